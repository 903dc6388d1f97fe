#!/usr/bin/env python3
"""Checks that editors and CI find every warning at its file and line.

Usage: editors_test.py emacs|auctex|vim|matchers|emacs-gcc|vim-gcc|flymake SCRUTEX SOURCE_DIR

The document tests/editors/doc.tex includes a file from a subdirectory, one
from a sub-subdirectory and one from a subdirectory whose name holds a
blank, and gives warnings in all four files, warnings whose context holds
a line end or a carriage return alone (one line all the same), mismatch pairs whose second line points back to an earlier
line, and several warnings on one line. It is copied into a folder whose
name holds a blank, below the folder the editor starts in, as a thesis lies
in its repository. Emacs (with its own LaTeX mode, and with
AUCTeX) and Vim are set up with the blocks of docs/editors.md and run the
program themselves, on the document and on the included chapter of the
sub-subdirectory, whose first command is not one of LaTeX's own. The VS Code
and GitHub Actions problem matchers are applied to the program's output by
the rules of their documentation. Stock Emacs and Vim, without any set-up,
read the gcc format run from the top folder: Emacs' compilation mode steps
to every warning and note at its line and column, and Vim's default
errorformat takes every line as an entry there. Emacs' Flymake, set up with
the backend of docs/editors.md, marks the warnings of the unsaved buffer of
the document. Exits 77 (skipped) when an editor is missing.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Every warning of the document, in output order: file, line, and the
# message, where a line end of the context shows as a blank.
EXPECTED = [
    ("doc.tex", 3, "missing `\\ ' after \"e.g.\""),
    ("doc.tex", 3, "you may need a \\/ before \"one\""),
    ("chapters/intro.tex", 1, "possible unwanted space at \"{\""),
    ("chapters/intro.tex", 2, "you may need a \\/ before \"text\""),
    ("chapters/intro.tex", 3, "Use ` to begin quotation, not ' \" 'hello\""),
    ("chapters/intro.tex", 3, "Dots should be ellipsis \"...\""),
    ("chapters/intro.tex", 5, "<- unmatched \"end of file chapters/intro.tex\""),
    ("chapters/intro.tex", 4, "-> unmatched \"\\begin{center}\""),
    ("doc.tex", 6, "Whitespace before punctation mark in \" .\""),
    ("doc.tex", 7, "double space at \"~ \""),
    ("doc.tex", 8, "double space at \" ~\""),
    ("chapters/part/end.tex", 1, "perhaps you should insert a `~' before \"\\ref\""),
    ("chapters/related work/survey.tex", 1, "missing `\\ ' after \"e.g.\""),
    ("chapters/related work/survey.tex", 1, "missing `\\ ' after \"i.e.\""),
    ("chapters/related work/survey.tex", 2, "you may need a \\/ before \"one\""),
    # After a carriage return alone, which the checker reads as an ordinary
    # byte and Emacs' compilation mode as the start of the line again.
    ("chapters/related work/survey.tex", 3, "Fontspecifiers don't take arguments. \" \\sf\""),
    ("doc.tex", 10, "<- unmatched \"\\end{itemize}\""),
    ("doc.tex", 2, "-> unmatched \"\\begin{document}\""),
    ("doc.tex", 11, "<- unmatched \"\\end{document}\""),
    ("doc.tex", 1, "-> unmatched \"beginning of file doc.tex\""),
    ("doc.tex", 12, "\"end of file doc.tex\" found at top level"),
]
# The lines that are no warnings and must give none.
OTHER_LINES = ["** chapters/intro:", "** chapters/part/end:",
               "** chapters/related work/survey:"]

# Where the editor starts, the document lies in this folder.
FOLDER = "my thesis"
# The chapter checked on its own from its folder, which names it without
# its folders; Vim opens a copy whose name holds a blank.
CHAPTER = "chapters/part/end.tex"
CHAPTER_WITH_BLANK = "chapters/part/the end.tex"
CHAPTER_WARNING = "perhaps you should insert a `~' before \"\\ref\""


# Emacs as a user runs it: visit the file, M-x compile with the command the
# set-up chose, then next-error (C-x `) from the first warning to the last.
EMACS_CHECK = r"""
(let ((top default-directory))
  (find-file (car command-line-args-left))
  ;; AUCTeX's LaTeX mode comes with its feature latex.
  (princ (format "command\t%s\nauctex\t%s\n" compile-command (featurep 'latex)))
  (let ((buffer (compile compile-command)))
    (while (get-buffer-process buffer) (accept-process-output nil 0.1))
    (condition-case nil
        (progn
          (next-error 1 t)
          (while t
            ;; next-error shows the file in the selected window and puts
            ;; point on the warning's line in the compilation buffer.
            (with-current-buffer (window-buffer)
              (princ (format "visited\t%s\t%d\t%s\n"
                             (file-relative-name buffer-file-name top)
                             (line-number-at-pos (window-point))
                             (with-current-buffer next-error-last-buffer
                               (buffer-substring (line-beginning-position)
                                                 (line-end-position))))))
            (next-error)))
      (user-error nil))))
"""

VIM_CHECK = r"""
silent make!
let s:out = [join(['filetype', &filetype], "\t")]
for s:e in getqflist()
  call add(s:out, join(['entry', fnamemodify(bufname(s:e.bufnr), ':.'), s:e.lnum,
        \ s:e.valid, s:e.type, s:e.text], "\t"))
endfor
for s:i in range(1, len(getqflist()))
  if getqflist()[s:i - 1].valid
    execute 'cc' s:i
    call add(s:out, join(['visited', expand('%:.'), line('.')], "\t"))
  endif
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


def checked_files(chapter):
    """What an editor opens from the top folder: the file, the folder the
    program runs in, and the warnings it gives there."""
    chapter_folder, chapter_name = os.path.split(os.path.join(FOLDER, chapter))
    return [(os.path.join(FOLDER, "doc.tex"), FOLDER, EXPECTED),
            (os.path.join(FOLDER, chapter), chapter_folder,
             [(chapter_name, 1, CHAPTER_WARNING)])]


def first_warning_at_each_place(folder, warnings):
    """Stepping with next-error in Emacs stops once at each place, at the
    first warning line of that place."""
    stops = {}
    for f, l, m in warnings:
        stops.setdefault((f, l), '"%s", line %d: %s' % (f, l, m))
    return [(os.path.join(folder, f), l, line) for (f, l), line in stops.items()]


def check_emacs(top, env, editors_doc, with_auctex, failures):
    """Emacs's own LaTeX mode runs latex-mode-hook, AUCTeX's runs
    LaTeX-mode-hook: the set-up must serve both."""
    with open(os.path.join(top, "init.el"), "w") as f:
        f.write(fenced_block(editors_doc, "elisp", "compilation-error-regexp-alist"))
        f.write(fenced_block(editors_doc, "elisp", "compile-command"))
    with open(os.path.join(top, "check.el"), "w") as f:
        f.write(EMACS_CHECK)
    # -Q leaves out the site files, through which Debian loads AUCTeX.
    emacs = ["emacs", "--batch"] + ([] if with_auctex else ["-Q"])
    for document, folder, warnings in checked_files(CHAPTER):
        result = subprocess.run(emacs + ["-l", "init.el", "-l", "check.el", document],
                                cwd=top, env=env, capture_output=True, text=True,
                                timeout=120)
        rows = [line.split("\t") for line in result.stdout.splitlines()]
        expect(document + ": compile-command", [r[1] for r in rows if r[0] == "command"],
               ["scrutex " + os.path.basename(document)], failures)
        expect(document + ": AUCTeX's mode", [r[1] for r in rows if r[0] == "auctex"],
               ["t" if with_auctex else "nil"], failures)
        expect(document + ": places and lines visited by next-error",
               [(r[1], int(r[2]), r[3]) for r in rows if r[0] == "visited"],
               first_warning_at_each_place(folder, warnings), failures)
        if result.returncode != 0:
            failures.append("emacs failed: " + result.stderr)


def check_vim(top, env, editors_doc, failures):
    """The vimrc block and the ftplugin block where the documentation puts
    them, in the home folder Vim reads them from."""
    vim_dir = os.path.join(env["HOME"], ".vim", "after", "ftplugin")
    os.makedirs(vim_dir)
    vimrc = os.path.join(env["HOME"], ".vimrc")
    with open(vimrc, "w") as f:
        f.write(fenced_block(editors_doc, "vim", "tex_flavor"))
    with open(os.path.join(vim_dir, "tex.vim"), "w") as f:
        f.write(fenced_block(editors_doc, "vim", "errorformat"))
    with open(os.path.join(top, "check.vim"), "w") as f:
        f.write(VIM_CHECK)
    shutil.copy(os.path.join(top, FOLDER, CHAPTER),
                os.path.join(top, FOLDER, CHAPTER_WITH_BLANK))
    for document, folder, warnings in checked_files(CHAPTER_WITH_BLANK):
        check_vim_on(top, env, vimrc, document, folder, warnings, failures)


def check_vim_on(top, env, vimrc, document, folder, warnings, failures):
    # Silent Ex mode reads only the vimrc given with -u.
    subprocess.run(["vim", "-es", "-N", "-u", vimrc, "-i", "NONE", document,
                    "-S", "check.vim"], cwd=top, env=env, stdin=subprocess.DEVNULL,
                   capture_output=True, text=True, timeout=60)
    try:
        with open(os.path.join(top, "vim.out")) as f:
            rows = [line.split("\t", 5) for line in f.read().splitlines()]
        os.remove(os.path.join(top, "vim.out"))
    except FileNotFoundError:
        failures.append(document + ": vim wrote no result")
        return
    expect(document + ": filetype", [r[1] for r in rows if r[0] == "filetype"], ["tex"],
           failures)
    entries = [r for r in rows if r[0] == "entry"]
    for r in entries:
        r[5] = r[5].replace("\0", "\n")  # writefile() writes line ends as NULs
    valid = [(r[1], int(r[2]), r[4], r[5]) for r in entries if r[3] == "1"]
    expect(document + ": quickfix warnings", valid,
           [(os.path.join(folder, f), l, "W", m) for f, l, m in warnings], failures)
    others = [r[5] for r in entries if r[3] != "1"]
    if len(others) != 1 or not others[0].endswith(os.path.join(top, folder) + "'"):
        failures.append("%s: the only quickfix entry that is no warning should name the "
                        "folder the program ran in, not %r" % (document, others))
    # The end of a file is reported on the line after its last; Vim puts the
    # cursor on the last line there.
    def last_line(name):
        with open(os.path.join(top, name)) as f:
            return len(f.readlines())
    expect(document + ": places visited by :cc",
           [(r[1], int(r[2])) for r in rows if r[0] == "visited"],
           [(os.path.join(folder, f), min(l, last_line(os.path.join(folder, f))))
            for f, l, _ in warnings], failures)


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
    expect(label + ": warnings", found, EXPECTED, failures)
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


# Emacs' next-error through gcc lines, notes included; a message at the place
# of the one before is no stop of its own.
EMACS_GCC_CHECK = r"""
(let ((top default-directory))
  (setq compilation-skip-threshold 0)
  (let ((buffer (compile (car command-line-args-left))))
    (while (get-buffer-process buffer) (accept-process-output nil 0.1))
    (condition-case nil
        (progn
          (next-error 1 t)
          (while t
            (let ((type (with-current-buffer next-error-last-buffer
                          (compilation--message->type
                           (get-text-property (point) 'compilation-message)))))
              (with-current-buffer (window-buffer)
                (princ (format "visited\t%s\t%d\t%d\t%d\n"
                               (file-relative-name buffer-file-name top)
                               (line-number-at-pos (window-point))
                               (save-excursion (goto-char (window-point)) (1+ (current-column)))
                               type))))
            (next-error)))
      (user-error nil))))
"""

VIM_GCC_CHECK = r"""
cgetfile gcc.out
let s:out = []
for s:e in getqflist()
  call add(s:out, join([bufname(s:e.bufnr), s:e.lnum, s:e.col, s:e.valid, s:e.text], "\t"))
endfor
call writefile(s:out, 'vim.out')
qall!
"""


# Flymake on the document's buffer with a line added and not saved.
UNSAVED_LINE = "Unsaved, see e.g. this.\n"
FLYMAKE_CHECK = r"""
(find-file (car command-line-args-left))
(goto-char (point-min))
(insert "%s")
(flymake-start)
(let ((deadline (+ (float-time) 60)))
  (while (and (null (flymake-diagnostics)) (< (float-time) deadline))
    (accept-process-output nil 0.1)))
(dolist (d (flymake-diagnostics))
  (save-excursion
    (goto-char (flymake-diagnostic-beg d))
    (princ (format "diagnostic\t%%d\t%%d\t%%s\n" (line-number-at-pos) (1+ (current-column))
                   (replace-regexp-in-string "\n" "\\\\n" (flymake-diagnostic-text d))))))
""" % UNSAVED_LINE.replace("\n", "\\n")


def check_flymake(top, scrutex, env, editors_doc, failures):
    with open(os.path.join(top, "init.el"), "w") as f:
        f.write(fenced_block(editors_doc, "elisp", "flymake-diagnostic-functions"))
    with open(os.path.join(top, "check.el"), "w") as f:
        f.write(FLYMAKE_CHECK)
    with open(os.path.join(top, FOLDER, "doc.tex")) as f:
        unsaved = UNSAVED_LINE + f.read()
    records = [json.loads(line) for line in subprocess.run(
        [scrutex, "--format=json", "--stdin-filename=doc.tex", "-"], cwd=os.path.join(top, FOLDER),
        input=unsaved, capture_output=True, text=True, check=True).stdout.splitlines()]
    # The document is ASCII: a byte is a character. A point at the end of the
    # text marks the last character.
    def place(begin):
        begin = min(begin, len(unsaved) - 1)
        return unsaved.count("\n", 0, begin) + 1, begin - unsaved.rfind("\n", 0, begin)
    wanted = sorted(place(r["begin"]) + ("%s [%s]" % (r["message"], r["code"]),)
                    for r in records if r["file"] == "doc.tex")
    result = subprocess.run(["emacs", "--batch", "-Q", "-l", "init.el", "-l", "check.el",
                             os.path.join(FOLDER, "doc.tex")], cwd=top, env=env,
                            capture_output=True, text=True, timeout=120)
    rows = [line.split("\t") for line in result.stdout.splitlines()]
    got = sorted((int(r[1]), int(r[2]), r[3].replace("\\n", "\n")) for r in rows
                 if r[0] == "diagnostic")
    expect("Flymake: the unsaved buffer's warnings", got, wanted, failures)
    if not any(line == 1 for line, _, _ in got):
        failures.append("Flymake: no warning on the unsaved line: " + result.stderr[-500:])


def gcc_entries(top, scrutex):
    """Each gcc line's place and kind, from the JSON records of the same run:
    a warning, and after a pair's line the note at its partner."""
    document = os.path.join(FOLDER, "doc.tex")
    records = [json.loads(line) for line in subprocess.run(
        [scrutex, "--format=json", document], cwd=top, capture_output=True, text=True,
        check=True).stdout.splitlines()]
    entries = []
    for r in records:
        entries.append((r["file"], r["line"], r["column"], "warning"))
        if "partner" in r:
            p = r["partner"]
            entries.append((p["file"], p["line"], p["column"], "note"))
    return document, entries


def check_emacs_gcc(top, scrutex, env, failures):
    document, entries = gcc_entries(top, scrutex)
    with open(os.path.join(top, "check.el"), "w") as f:
        f.write(EMACS_GCC_CHECK)
    command = "%s --format=gcc '%s'" % (scrutex, document)
    result = subprocess.run(["emacs", "--batch", "-Q", "-l", "check.el", command], cwd=top,
                            env=env, capture_output=True, text=True, timeout=120)
    stops = []
    for f, l, c, kind in entries:
        if not stops or stops[-1][:3] != (f, l, c):
            stops.append((f, l, c, {"warning": 1, "note": 0}[kind]))
    rows = [line.split("\t") for line in result.stdout.splitlines()]
    expect("Emacs: places and kinds visited by next-error",
           [(r[1], int(r[2]), int(r[3]), int(r[4])) for r in rows if r[0] == "visited"],
           stops, failures)


def check_vim_gcc(top, scrutex, env, failures):
    document, entries = gcc_entries(top, scrutex)
    with open(os.path.join(top, "gcc.out"), "w") as f:
        f.write(subprocess.run([scrutex, "--format=gcc", document], cwd=top,
                               capture_output=True, text=True, check=True).stdout)
    with open(os.path.join(top, "check.vim"), "w") as f:
        f.write(VIM_GCC_CHECK)
    subprocess.run(["vim", "-es", "-N", "-u", "NONE", "-i", "NONE", "-S", "check.vim"],
                   cwd=top, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    with open(os.path.join(top, "vim.out")) as f:
        rows = [line.split("\t", 4) for line in f.read().splitlines()]
    expect("Vim: quickfix entries of the default errorformat",
           [(r[0], int(r[1]), int(r[2]), r[3], r[4].split(":")[0].strip()) for r in rows],
           [(f, l, c, "1", kind) for f, l, c, kind in entries], failures)


def editor_missing(client):
    """Why the client's editor cannot run here, or None."""
    program = {"emacs": "emacs", "auctex": "emacs", "vim": "vim", "emacs-gcc": "emacs",
               "vim-gcc": "vim", "flymake": "emacs"}.get(client)
    if program and shutil.which(program) is None:
        return "%s is not installed (tools/packages.txt lists it)" % program
    if client == "auctex" and subprocess.run(
            ["emacs", "--batch", "--eval", '(kill-emacs (if (locate-library "tex-site") 0 1))'],
            capture_output=True).returncode != 0:
        return "AUCTeX is not installed (tools/packages.txt lists it)"
    return None


def main():
    client, scrutex, source_dir = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    missing = editor_missing(client)
    if missing:
        print("SKIPPED: " + missing)
        return 77
    with open(os.path.join(source_dir, "docs", "editors.md"), encoding="utf-8") as f:
        editors_doc = f.read()
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ, HOME=os.path.join(scratch, "home"),
                   PATH=os.path.dirname(scrutex) + os.pathsep + os.environ["PATH"])
        os.mkdir(env["HOME"])
        top = os.path.join(scratch, "repository")
        work = os.path.join(top, FOLDER)
        shutil.copytree(os.path.join(source_dir, "tests", "editors"), work)
        if client in ("emacs", "auctex"):
            check_emacs(top, env, editors_doc, client == "auctex", failures)
        elif client == "vim":
            check_vim(top, env, editors_doc, failures)
        elif client == "emacs-gcc":
            check_emacs_gcc(top, scrutex, env, failures)
        elif client == "vim-gcc":
            check_vim_gcc(top, scrutex, env, failures)
        elif client == "flymake":
            check_flymake(top, scrutex, env, editors_doc, failures)
        else:
            check_matchers(work, scrutex, source_dir, editors_doc, failures)
    for failure in failures:
        print("FAIL", failure)
    print("%s: %d failures" % (client, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
