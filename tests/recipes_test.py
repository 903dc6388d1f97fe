#!/usr/bin/env python3
"""Runs the README's recipes in a scratch git repository.

Usage: recipes_test.py SCRUTEX README.md

The CI gates and the code-scanning and code-quality recipes run on a
document at the top and on one in a folder whose name holds a blank.
Each recipe is the sh block after a `<!-- recipe: NAME -->` line. Exits 77
(skipped) when git is not installed.

Every expected output below is derived from the documents the case writes.
"""
import functools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

CLEAN = "\\documentclass{article}\n\\begin{document}\nFine.\n\\end{document}\n"
WARNS = "\\documentclass{article}\n\\begin{document}\nsee e.g. the list\n\\end{document}\n"


def recipes(readme):
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    return dict(re.findall(r"^<!-- recipe: (\S+) -->\n```sh\n(.*?)^```$", text, re.M | re.S))


class Scratch:
    """A git repository in a temporary directory, with scrutex on the PATH."""

    def __init__(self, directory, scrutex):
        self.root = directory
        self.env = dict(os.environ, HOME=directory, GIT_CONFIG_NOSYSTEM="1",
                        GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@example.org",
                        GIT_COMMITTER_NAME="t", GIT_COMMITTER_EMAIL="t@example.org",
                        PATH=os.path.dirname(scrutex) + os.pathsep + os.environ["PATH"])
        self.env.pop("DOC", None)  # the recipes' own variable, set per run
        self.run("git", "init", "-q")

    def write(self, path, text):
        path = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def run(self, *command, folder=".", **variables):
        return subprocess.run(command, cwd=os.path.join(self.root, folder),
                              env=dict(self.env, **variables), capture_output=True, text=True)

    def install(self, path, script):
        """The script saved at the path and made executable, as the README says."""
        self.write(path, script)
        os.chmod(os.path.join(self.root, path), 0o755)


def expect(label, got, wanted, failures):
    if got != wanted:
        failures.append("%s:\n  expected %r\n  got      %r" % (label, wanted, got))


# The warning of "see e.g. the list" and the like.
EG_WARNING = 'missing `\\ \' after "e.g."'


def check_refuses_no_document(label, scratch, recipe, failures):
    """Unset or empty, DOC stops the recipe with a message."""
    for variables in ({}, {"DOC": ""}):
        result = scratch.run("sh", "-c", recipe, **variables)
        expect("%s with DOC %s: status" % (label, "empty" if variables else "unset"),
               (result.returncode != 0, "DOC" in result.stderr), (True, True), failures)


def matcher_regexp(readme):
    """The GitHub Actions problem matcher that sits beside the README."""
    path = os.path.join(os.path.dirname(readme), ".github", "scrutex-matcher.json")
    with open(path) as f:
        return re.compile(json.load(f)["problemMatcher"][0]["pattern"][0]["regexp"])


def check_found_from_top(label, scratch, output, matcher, failures):
    """A problem matcher and an editor run at the top take each warning's
    file from there, so every file the output names must be there."""
    for line in output.splitlines():
        m = matcher.search(line)
        if m and not os.path.isfile(os.path.join(scratch.root, m.group(1))):
            failures.append("%s: %r names no file from the top" % (label, line))


def check_ci_gate(scratch, recipes, failures, folder, matcher):
    recipe, doc = recipes["ci-gate"], folder + "thesis.tex"
    label = "gate on %s" % doc
    # An include by its absolute name keeps that name.
    shared = os.path.join(scratch.root, "shared", "macros")
    scratch.write(doc, CLEAN.replace("Fine.", "\\input{chap}\n\\input{%s}" % shared))
    scratch.write(folder + "chap.tex", "Fine.\n")
    scratch.write("shared/macros.tex", "Fine.\n")
    result = scratch.run("sh", "-c", recipe, DOC=doc)
    expect(label + " whose includes give no warning", result.returncode, 0, failures)
    scratch.write(folder + "chap.tex", "see e.g. the list\n")
    scratch.write("shared/macros.tex", "i.e. this\n")
    result = scratch.run("sh", "-c", recipe, DOC=doc)
    expect(label + " with warnings: status", result.returncode, 1, failures)
    expect(label + " with warnings: summary", result.stderr, "scrutex: 2 warnings\n", failures)
    expect(label + " with warnings: log shown", result.stdout,
           '** chap:\n"%schap.tex", line 1: %s\n** %s:\n"%s.tex", line 1: %s\n'
           % (folder, EG_WARNING, shared, shared, EG_WARNING.replace("e.g.", "i.e.")),
           failures)
    check_found_from_top(label, scratch, result.stdout, matcher, failures)
    check_refuses_no_document("gate", scratch, recipe, failures)
    os.remove(os.path.join(scratch.root, doc))
    for missing in (doc, "no such folder/thesis.tex"):
        expect("gate on a missing " + missing,
               scratch.run("sh", "-c", recipe, DOC=missing).returncode, 2, failures)


def write_document_with_includes(scratch, folder):
    """A document with a warning in a chapter beside it and one in a file it
    includes by its absolute name; the warnings' files from the top."""
    doc = folder + "thesis.tex"
    shared = os.path.join(scratch.root, "shared", "macros")
    scratch.write(doc, CLEAN.replace("Fine.", "\\input{chap}\n\\input{%s}" % shared))
    scratch.write(folder + "chap.tex", "see e.g. the list\n")
    scratch.write("shared/macros.tex", "i.e. this\n")
    return doc, [(folder + "chap.tex", 1, "missing-control-space"),
                 (shared + ".tex", 1, "missing-control-space")]


def check_sarif_log(scratch, recipes, failures, folder, matcher):
    """Every result of the log names its file from the top, where the upload
    step runs, by a URI reference."""
    recipe = recipes["sarif-log"]
    doc, wanted = write_document_with_includes(scratch, folder)
    label = "SARIF log of %s" % doc
    result = scratch.run("sh", "-c", recipe, DOC=doc)
    expect(label + ": status", result.returncode, 0, failures)
    with open(os.path.join(scratch.root, "scrutex.sarif")) as f:
        run = json.load(f)["runs"][0]
    rules = [rule["id"] for rule in run["tool"]["driver"]["rules"]]
    found = []
    for r in run["results"]:
        location = r["locations"][0]["physicalLocation"]
        uri = location["artifactLocation"]["uri"]
        path = urllib.parse.unquote(uri[len("file://"):] if uri.startswith("file://") else uri)
        found.append((path, location["region"]["startLine"], rules[r["ruleIndex"]]))
    expect(label + ": results' files, lines and rules", found, wanted, failures)
    check_refuses_no_document("SARIF log", scratch, recipe, failures)
    expect("SARIF log of a missing document",
           scratch.run("sh", "-c", recipe, DOC="no such folder/thesis.tex").returncode, 2, failures)


def check_code_quality(scratch, recipes, failures, folder, matcher):
    """GitLab's report: an issue for each warning with its file from the top,
    and fingerprints that tell them apart."""
    recipe = recipes["code-quality"]
    doc, wanted = write_document_with_includes(scratch, folder)
    scratch.write(folder + "thesis.tex", scratch_text(scratch, folder + "thesis.tex")
                  + "\\input{chap}\n")  # the chapter twice: its warning once
    label = "code-quality report of %s" % doc
    result = scratch.run("sh", "-c", recipe, DOC=doc)
    expect(label + ": status", (result.returncode, result.stderr), (0, ""), failures)
    with open(os.path.join(scratch.root, "gl-code-quality-report.json")) as f:
        issues = json.load(f)
    expect(label + ": files, lines and checks",
           sorted((i["location"]["path"], i["location"]["lines"]["begin"], i["check_name"])
                  for i in issues), sorted(wanted), failures)
    expect(label + ": descriptions", sorted(i["description"] for i in issues),
           sorted([EG_WARNING + " [missing-control-space]",
                   EG_WARNING.replace("e.g.", "i.e.") + " [missing-control-space]"]), failures)
    expect(label + ": fingerprints apart", len({i["fingerprint"] for i in issues}),
           len(issues), failures)
    expect(label + ": severity", {i["severity"] for i in issues}, {"minor"}, failures)
    check_refuses_no_document("code-quality report", scratch, recipe, failures)


def scratch_text(scratch, path):
    with open(os.path.join(scratch.root, path)) as f:
        return f.read()


def check_parallel(scratch, recipes, failures):
    recipe = recipes["parallel"]
    scratch.write("paper/main.tex", CLEAN.replace("Fine.", "\\input{chap}"))
    scratch.write("paper/chap.tex", "see e.g. the list\n")
    scratch.write("talk/slides.tex", CLEAN)
    scratch.write("top.tex", WARNS)
    scratch.write("notes/part.tex", "no document, not checked: e.g. this\n")
    scratch.run("git", "add", ".")
    result = scratch.run("sh", "-c", recipe)
    expect("parallel: status with warnings", result.returncode, 1, failures)
    logs = sorted(os.listdir(os.path.join(scratch.root, ".scrutex")))
    expect("parallel: one log per document", logs,
           ["paper_main.tex.log", "talk_slides.tex.log", "top.tex.log"], failures)
    expect("parallel: warnings named from the top", sorted(result.stdout.splitlines()), sorted([
        "** chap:",
        '"paper/chap.tex", line 1: ' + EG_WARNING,
        '"top.tex", line 3: ' + EG_WARNING]), failures)
    # The log of a document renamed since must not fail the run.
    scratch.run("git", "mv", "top.tex", "intro.tex")
    scratch.write("paper/chap.tex", "Fine.\n")
    result = scratch.run("sh", "-c", recipe)
    expect("parallel after a rename: logs", sorted(os.listdir(os.path.join(scratch.root,
           ".scrutex"))), ["intro.tex.log", "paper_main.tex.log", "talk_slides.tex.log"],
           failures)
    expect("parallel after a rename: warnings", result.stdout.splitlines(),
           ['"intro.tex", line 3: ' + EG_WARNING, "** chap:"], failures)  # logs in name order
    scratch.write("intro.tex", CLEAN)
    expect("parallel: status without warnings",
           scratch.run("sh", "-c", recipe).returncode, 0, failures)


def commit(scratch, message):
    return scratch.run("git", "commit", "-q", "-m", message)


def check_pre_commit(scratch, recipes, failures):
    scratch.install(".git/hooks/pre-commit", recipes["pre-commit"])
    scratch.write("paper/main.tex", CLEAN.replace("Fine.", "\\input{chapters/chap}"))
    scratch.write("paper/chapters/chap.tex", "Fine.\n")
    # Old warnings in another document, whose folder name begins like the first's.
    scratch.write("paperback/main.tex", WARNS)
    scratch.run("git", "add", ".")
    expect("hook refuses a commit of a document with warnings",
           commit(scratch, "all").returncode, 1, failures)
    scratch.run("git", "commit", "-q", "--no-verify", "-m", "old warnings")
    scratch.write("paper/chapters/chap.tex", "Better.\n")
    scratch.run("git", "add", ".")
    expect("hook passes a clean document while another one has old warnings",
           commit(scratch, "clean").returncode, 0, failures)
    scratch.write("paper/chapters/chap.tex", "see e.g. the list\n")
    scratch.run("git", "add", ".")
    scratch.write("paper/chapters/chap.tex", "Fine again.\n")  # fixed, but not staged
    result = commit(scratch, "warns")
    expect("hook refuses a staged warning", result.returncode, 1, failures)
    expect("hook names the document", result.stderr.splitlines(), [
        "scrutex: warnings in paper/main.tex:", "** chapters/chap:",
        '"chapters/chap.tex", line 1: ' + EG_WARNING], failures)
    scratch.run("git", "add", ".")
    expect("hook passes once the fix is staged", commit(scratch, "fixed").returncode, 0,
           failures)
    scratch.write("paperback/main.tex", WARNS.replace("list", "lists"))
    scratch.run("git", "add", ".")
    expect("hook refuses an edit to the document with old warnings",
           commit(scratch, "edit").stderr.splitlines()[:1],
           ["scrutex: warnings in paperback/main.tex:"], failures)


# A document whose warnings are recorded: one of each kind of line, a
# context that holds a line end, and a warning in an included file.
OLD = ("\\documentclass{article}\n\\begin{document}\n"
       "see e.g. the list\nThis is the end\n.\n\\input{chap}\n\\end{document}\n")
CHAP = "Some { text}\n"
# The same, with two lines more above the old warnings.
SHIFTED = OLD.replace("\\begin{document}\n", "\\begin{document}\nA new line\n\n")
# And with a second copy of an old warning (line 8) and a new context that
# holds a line end (its mark on line 10).
GROWN = SHIFTED.replace(".\n\\input", ".\nso e.g. again\nand the end\n!\n\\input")
NEW_IN_GROWN = ('"thesis.tex", line 8: %s\n'
                '"thesis.tex", line 10: Whitespace before punctation mark in " !"\n' % EG_WARNING)


def check_ci_gate_baseline(scratch, recipes, failures, folder, matcher):
    scratch.install("bin/scrutex-new", recipes["scrutex-new"])
    gate, doc = recipes["ci-gate-baseline"], folder + "thesis.tex"
    expect("gate without a baseline: refused",
           scratch.run("sh", "-c", gate, DOC=doc).returncode != 0, True, failures)
    scratch.write(doc, OLD)
    scratch.write(folder + "chap.tex", CHAP)
    check_refuses_no_document("recording the baseline", scratch, recipes["baseline"], failures)
    recorded = scratch.run("sh", "-c", recipes["baseline"], DOC=doc)
    expect("baseline of %s recorded and staged beside it" % doc, (recorded.returncode, scratch.run(
        "git", "diff", "--cached", "--name-only").stdout), (0, folder + "scrutex.baseline\n"),
        failures)
    for label, text in [("the recorded document", OLD), ("lines moved", SHIFTED)]:
        scratch.write(doc, text)
        result = scratch.run("sh", "-c", gate, DOC=doc)
        expect("gate with a baseline, %s" % label, (result.returncode, result.stdout),
               (0, ""), failures)
    scratch.write(doc, GROWN)
    result = scratch.run("sh", "-c", gate, DOC=doc)
    expect("gate with a baseline on new warnings in " + doc,
           (result.returncode, result.stdout, result.stderr),
           (1, NEW_IN_GROWN.replace('"thesis.tex"', '"%sthesis.tex"' % folder),
            "scrutex: 2 new warnings\n"), failures)
    check_found_from_top("gate with a baseline", scratch, result.stdout, matcher, failures)
    check_refuses_no_document("gate with a baseline", scratch, gate, failures)


def check_pre_commit_baseline(scratch, recipes, failures):
    scratch.install("bin/scrutex-new", recipes["scrutex-new"])
    scratch.install(".git/hooks/pre-commit", recipes["pre-commit-baseline"])
    scratch.write("paper/thesis.tex", OLD)
    scratch.write("paper/chap.tex", CHAP)
    scratch.run("sh", "-c", recipes["baseline"], folder="paper", DOC="thesis.tex")
    scratch.run("git", "add", ".")
    expect("hook with a baseline passes the recorded document",
           commit(scratch, "baseline").returncode, 0, failures)
    scratch.write("paper/thesis.tex", SHIFTED)
    scratch.run("git", "add", ".")
    expect("hook with a baseline passes moved lines", commit(scratch, "moved").returncode, 0,
           failures)
    scratch.write("paper/thesis.tex", GROWN)
    scratch.run("git", "add", ".")
    result = commit(scratch, "grown")
    expect("hook with a baseline refuses new warnings", (result.returncode, result.stderr),
           (1, "scrutex: 2 new warnings\nscrutex: new warnings in paper/thesis.tex:\n"
            + NEW_IN_GROWN), failures)
    scratch.run("git", "reset", "-q", "--hard")
    scratch.write("notes/main.tex", WARNS)
    scratch.run("git", "add", ".")
    result = commit(scratch, "no baseline")
    expect("hook with a baseline: a document without one has no old warnings",
           (result.returncode, result.stderr.splitlines()[1:]),
           (1, ["scrutex: new warnings in notes/main.tex:", '"main.tex", line 3: ' + EG_WARNING]),
           failures)


def main():
    scrutex, readme = os.path.abspath(sys.argv[1]), sys.argv[2]
    if shutil.which("git") is None:
        print("SKIPPED: git is not installed")
        return 77
    found = recipes(readme)
    failures = []
    wanted = ["ci-gate", "parallel", "pre-commit", "baseline", "scrutex-new",
              "ci-gate-baseline", "pre-commit-baseline", "sarif-log", "code-quality"]
    missing = [name for name in wanted if name not in found]
    if missing:
        failures.append("the README has no recipes %s" % ", ".join(missing))
    else:
        matcher = matcher_regexp(readme)
        # The gates run at the top, on a document there and on one in a
        # folder below, whose name has a blank.
        gates = [functools.partial(check, folder=folder, matcher=matcher)
                 for check in (check_ci_gate, check_ci_gate_baseline, check_sarif_log,
                               check_code_quality)
                 for folder in ("", "my thesis/")]
        for check in gates + [check_parallel, check_pre_commit, check_pre_commit_baseline]:
            with tempfile.TemporaryDirectory() as directory:
                check(Scratch(directory, scrutex), found, failures)
    for failure in failures:
        print("FAIL", failure)
    print("recipes: %d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
