#!/usr/bin/env python3
"""Checks that editors and CI find every warning at its file and line.

Usage: editors_test.py emacs|vim|matchers SCRUTEX SOURCE_DIR

The document tests/editors/doc.tex includes a file from a subdirectory and
gives warnings in both files, warnings whose context runs over two lines,
mismatch pairs whose second line points back to an earlier line, and
several warnings on one line. Emacs and Vim run the program themselves; the
VS Code and GitHub Actions problem matchers are applied to its output by the
rules of their documentation. Exits 77 (skipped) when an editor is missing.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Every warning of the document, in output order: file, line, and the
# message, over two lines where the context holds a line end.
EXPECTED = [
    ("doc.tex", 3, "missing `\\ ' after \"e.g.\""),
    ("doc.tex", 3, "you may need a \\/ before \"one\""),
    ("chapters/intro.tex", 1, "possible unwanted space at \"{\""),
    ("chapters/intro.tex", 2, "you may need a \\/ before \"text\""),
    ("chapters/intro.tex", 3, "Use ` to begin quotation, not ' \" 'hello\""),
    ("chapters/intro.tex", 3, "Dots should be ellipsis \"...\""),
    ("chapters/intro.tex", 5, "<- unmatched \"end of file chapters/intro.tex\""),
    ("chapters/intro.tex", 4, "-> unmatched \"\\begin{center}\""),
    ("doc.tex", 5, "Whitespace before punctation mark in \"\n.\""),
    ("doc.tex", 7, "double space at \"~\n\""),
    ("doc.tex", 8, "double space at \" ~\""),
    ("doc.tex", 9, "<- unmatched \"\\end{itemize}\""),
    ("doc.tex", 2, "-> unmatched \"\\begin{document}\""),
    ("doc.tex", 10, "<- unmatched \"\\end{document}\""),
    ("doc.tex", 1, "-> unmatched \"beginning of file doc.tex\""),
    ("doc.tex", 11, "\"end of file doc.tex\" found at top level"),
]
# The lines that are no warnings and must give none.
OTHER_LINES = ["** chapters/intro:", '."', '"']

# Stepping with next-error in Emacs stops once at each place.
PLACES = list(dict.fromkeys((f, l) for f, l, _ in EXPECTED))
# Editors that read the output line by line show a message's first line.
FIRST_LINES = [(f, l, m.split("\n")[0]) for f, l, m in EXPECTED]

EMACS_CHECK = r"""
(let ((top default-directory)
      (buffer (compile "scrutex doc.tex")))
  (while (get-buffer-process buffer) (accept-process-output nil 0.1))
  (with-current-buffer buffer
    ;; Messages are parsed lazily, as the buffer is shown; parse it all.
    (compilation--ensure-parse (point-max))
    (goto-char (point-min))
    (while (not (eobp))
      (let ((message (get-text-property (point) 'compilation-message)))
        (when message
          (let ((loc (compilation--message->loc message)))
            (princ (format "parsed\t%s\t%d\t%s\n"
                           (caar (compilation--loc->file-struct loc))
                           (compilation--loc->line loc)
                           (buffer-substring (line-beginning-position)
                                             (line-end-position)))))))
      (forward-line 1)))
  (condition-case nil
      (progn
        (first-error)
        (while t
          ;; next-error shows the file in the selected window.
          (with-current-buffer (window-buffer)
            (princ (format "visited\t%s\t%d\n"
                           (file-relative-name buffer-file-name top)
                           (line-number-at-pos (window-point)))))
          (next-error)))
    (user-error nil)))
"""

VIM_CHECK = r"""
source editors.vim
silent make!
let s:out = []
for s:e in getqflist()
  call add(s:out, join(['entry', bufname(s:e.bufnr), s:e.lnum, s:e.valid, s:e.type, s:e.text], "\t"))
endfor
for s:i in range(1, len(filter(getqflist(), 'v:val.valid')))
  execute 'cc' s:i
  call add(s:out, join(['visited', expand('%'), line('.')], "\t"))
endfor
call writefile(s:out, 'vim.out')
qall!
"""


def fenced_block(markdown, language, containing=""):
    """The first block of the language in the markdown that holds the text."""
    for m in re.finditer(r"^```%s\n(.*?)^```$" % re.escape(language), markdown,
                         re.M | re.S):
        if containing in m.group(1):
            return m.group(1)
    raise LookupError("no %s block with %r in docs/editors.md" % (language, containing))


def expect(label, got, wanted, failures):
    if got != wanted:
        failures.append("%s:\n  expected %s\n  got      %s" % (label, wanted, got))


def check_emacs(work, env, failures):
    result = subprocess.run(["emacs", "--batch", "-Q", "--eval", "(require 'compile)",
                             "--eval", EMACS_CHECK],
                            cwd=work, env=env, capture_output=True, text=True)
    rows = [line.split("\t") for line in result.stdout.splitlines()]
    parsed = [(r[1], int(r[2])) for r in rows if r[0] == "parsed"]
    texts = [r[3] for r in rows if r[0] == "parsed"]
    visited = [(r[1], int(r[2])) for r in rows if r[0] == "visited"]
    expect("warnings parsed by compilation-mode", parsed,
           [(f, l) for f, l, _ in EXPECTED], failures)
    expect("lines taken for warnings", [t.split(": ", 1)[-1] for t in texts],
           [m for _, _, m in FIRST_LINES], failures)
    expect("places visited by next-error", visited, PLACES, failures)
    if result.returncode != 0:
        failures.append("emacs failed: " + result.stderr)


def check_vim(work, env, editors_doc, failures):
    with open(os.path.join(work, "editors.vim"), "w") as f:
        f.write(fenced_block(editors_doc, "vim", "errorformat"))
    with open(os.path.join(work, "check.vim"), "w") as f:
        f.write(VIM_CHECK)
    subprocess.run(["vim", "-es", "-N", "-u", "NONE", "-i", "NONE", "doc.tex",
                    "-S", "check.vim"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                   capture_output=True, text=True, timeout=60)
    try:
        with open(os.path.join(work, "vim.out")) as f:
            rows = [line.split("\t", 5) for line in f.read().splitlines()]
    except FileNotFoundError:
        failures.append("vim wrote no result")
        return
    entries = [r for r in rows if r[0] == "entry"]
    for r in entries:
        r[5] = r[5].replace("\0", "\n")  # writefile() writes line ends as NULs
    valid = [(r[1], int(r[2]), r[4], r[5]) for r in entries if r[3] == "1"]
    expect("quickfix warnings", valid, [(f, l, "W", m) for f, l, m in EXPECTED], failures)
    expect("quickfix entries that are no warnings",
           [r for r in entries if r[3] != "1"], [], failures)
    # The end of a file is reported on the line after its last; Vim puts the
    # cursor on the last line there.
    def last_line(name):
        with open(os.path.join(work, name)) as f:
            return len(f.readlines())
    expect("places visited by :cc", [(r[1], int(r[2])) for r in rows if r[0] == "visited"],
           [(f, min(l, last_line(f))) for f, l, _ in EXPECTED], failures)


def apply_matcher(label, pattern, output, base, failures):
    """A problem matcher tries its regexp on each line of the output; the
    file is taken relative to base, and a file that does not exist gives
    no location."""
    regexp = re.compile(pattern["regexp"])
    found, others = [], []
    for line in output.splitlines():
        m = regexp.search(line)
        if not m:
            others.append(line)
            continue
        file = m.group(pattern["file"])
        if not os.path.isfile(os.path.join(base, file)):
            failures.append("%s: file %r does not exist" % (label, file))
        found.append((file, int(m.group(pattern["line"])), m.group(pattern["message"])))
    expect(label + ": warnings", found, FIRST_LINES, failures)
    expect(label + ": lines that are no warnings", others, OTHER_LINES, failures)


def check_matchers(work, scrutex, source_dir, editors_doc, failures):
    output = subprocess.run([scrutex, "doc.tex"], cwd=work, capture_output=True,
                            text=True, check=True).stdout

    tasks = json.loads(fenced_block(editors_doc, "json", "problemMatcher"))
    matcher = tasks["tasks"][0]["problemMatcher"]
    expect("VS Code: file location", matcher["fileLocation"],
           ["relative", "${fileDirname}"], failures)
    expect("VS Code: task runs in the file's directory",
           tasks["tasks"][0]["options"]["cwd"], "${fileDirname}", failures)
    apply_matcher("VS Code", matcher["pattern"], output, work, failures)

    path = os.path.join(source_dir, ".github", "scrutex-matcher.json")
    with open(path) as f:
        github = json.load(f)["problemMatcher"]
    expect("GitHub: one matcher with one pattern",
           [len(m["pattern"]) for m in github], [1], failures)
    expect("GitHub: owner and severity", (github[0]["owner"], github[0]["severity"]),
           ("scrutex", "warning"), failures)
    apply_matcher("GitHub", github[0]["pattern"][0], output, work, failures)
    workflow = fenced_block(editors_doc, "yaml", "add-matcher")
    if "::add-matcher::.github/scrutex-matcher.json" not in workflow:
        failures.append("the workflow in docs/editors.md names another matcher file")


def main():
    client, scrutex, source_dir = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    program = {"emacs": "emacs", "vim": "vim"}.get(client)
    if program and shutil.which(program) is None:
        print("SKIPPED: %s is not installed (tools/packages.txt lists it)" % program)
        return 77
    with open(os.path.join(source_dir, "docs", "editors.md"), encoding="utf-8") as f:
        editors_doc = f.read()
    env = dict(os.environ, PATH=os.path.dirname(scrutex) + os.pathsep + os.environ["PATH"])
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.join(scratch, "document")
        shutil.copytree(os.path.join(source_dir, "tests", "editors"), work)
        if client == "emacs":
            check_emacs(work, env, failures)
        elif client == "vim":
            check_vim(work, env, editors_doc, failures)
        else:
            check_matchers(work, scrutex, source_dir, editors_doc, failures)
    for failure in failures:
        print("FAIL", failure)
    print("%s: %d failures" % (client, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
