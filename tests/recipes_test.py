#!/usr/bin/env python3
"""Runs the README's recipes in a scratch git repository.

Usage: recipes_test.py SCRUTEX README.md

Each recipe is the sh block after a `<!-- recipe: NAME -->` line. Exits 77
(skipped) when git is not installed.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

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
        self.run("git", "init", "-q")

    def write(self, path, text):
        path = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def run(self, *command):
        return subprocess.run(command, cwd=self.root, env=self.env,
                              capture_output=True, text=True)


def expect(label, got, wanted, failures):
    if got != wanted:
        failures.append("%s:\n  expected %r\n  got      %r" % (label, wanted, got))


def check_ci_gate(scratch, recipe, failures):
    scratch.write("thesis.tex", CLEAN.replace("Fine.", "\\input{chap}"))
    scratch.write("chap.tex", "Fine.\n")
    result = scratch.run("sh", "-c", recipe)
    expect("gate on a document whose include gives no warning", result.returncode, 0, failures)
    scratch.write("chap.tex", "see e.g. the list\n")
    result = scratch.run("sh", "-c", recipe)
    expect("gate on warnings: status", result.returncode, 1, failures)
    expect("gate on warnings: summary", result.stderr, "scrutex: 1 warnings\n", failures)
    expect("gate on warnings: log shown", result.stdout,
           '** chap:\n"chap.tex", line 1: missing `\\ \' after "e.g."\n', failures)
    os.remove(os.path.join(scratch.root, "thesis.tex"))
    expect("gate on a missing document", scratch.run("sh", "-c", recipe).returncode, 2, failures)


def check_parallel(scratch, recipe, failures):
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
        '"paper/chap.tex", line 1: missing `\\ \' after "e.g."',
        '"top.tex", line 3: missing `\\ \' after "e.g."']), failures)
    scratch.write("top.tex", CLEAN)
    scratch.write("paper/chap.tex", "Fine.\n")
    expect("parallel: status without warnings",
           scratch.run("sh", "-c", recipe).returncode, 0, failures)


def check_pre_commit(scratch, recipe, failures):
    hook = os.path.join(scratch.root, ".git", "hooks", "pre-commit")
    with open(hook, "w") as f:
        f.write(recipe)
    os.chmod(hook, 0o755)
    scratch.write("paper/main.tex", CLEAN.replace("Fine.", "\\input{chap}"))
    scratch.write("paper/chap.tex", "Fine.\n")
    scratch.run("git", "add", ".")
    expect("hook lets a clean document pass",
           scratch.run("git", "commit", "-q", "-m", "clean").returncode, 0, failures)
    scratch.write("paper/chap.tex", "see e.g. the list\n")
    scratch.run("git", "add", ".")
    scratch.write("paper/chap.tex", "Fine again.\n")  # fixed, but not staged
    result = scratch.run("git", "commit", "-q", "-m", "warns")
    expect("hook refuses a staged warning", result.returncode, 1, failures)
    expect("hook names the document", result.stderr.splitlines()[:3], [
        "scrutex: warnings in paper/main.tex:", "** chap:",
        '"chap.tex", line 1: missing `\\ \' after "e.g."'], failures)
    scratch.run("git", "add", ".")
    expect("hook passes once the fix is staged",
           scratch.run("git", "commit", "-q", "-m", "fixed").returncode, 0, failures)


def main():
    scrutex, readme = os.path.abspath(sys.argv[1]), sys.argv[2]
    if shutil.which("git") is None:
        print("SKIPPED: git is not installed")
        return 77
    found = recipes(readme)
    failures = []
    for name, check in [("ci-gate", check_ci_gate), ("parallel", check_parallel),
                        ("pre-commit", check_pre_commit)]:
        if name not in found:
            failures.append("the README has no recipe %r" % name)
            continue
        with tempfile.TemporaryDirectory() as directory:
            check(Scratch(directory, scrutex), found[name], failures)
    for failure in failures:
        print("FAIL", failure)
    print("recipes: %d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
