#!/usr/bin/env python3
"""Runs a real editor's language client against scrutex-lsp on the book of
this folder (a copy of it): doc.tex, which includes chapters/intro.tex.

Usage: run_editor.py neovim|emacs SCRUTEX_LSP EDITORS_DIR

The editor opens both files, gets the diagnostics of both, applies the quick
fix at the chapter's \\ref, waits for the warning to go, silences the other
warning from the start of its line and hovers over the directive, fixes all
of the document, asks for fix all straight after an edit and ends the server
(neovim.lua, emacs.el); this compares what it saw with the book's warnings,
traced by hand below. Exits 77 when the editor (or eglot) is not installed.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# (code, line, first column, end column, message), lines from 0.
NEWS = ("missing-italic-correction", 3, 24, 28, 'you may need a \\/ before "news"')
EG = ("missing-control-space", 0, 4, 8, "missing `\\ ' after \"e.g.\"")
REF = ("missing-tie", 0, 20, 24, "perhaps you should insert a `~' before \"\\ref\"")
# A kind whose mend needs judgement: fix all leaves it.
BRACE = ("unwanted-space-after-brace", 4, 2, 4, 'possible unwanted space at "{"')
EXPECTED = {
    "doc": [BRACE, NEWS],
    "intro": [EG, REF],
    "action": 'Replace the space before "\\ref" with `~`',
    "fixed": "See e.g. the figure~\\ref{one}.\n",
    "after": [EG],
    # From column 0 of the line: the directive at its end silences it.
    "silence": "Silence missing-control-space on this line",
    "silenced": "See e.g. the figure~\\ref{one}. % scrutex: ignore missing-control-space\n",
    "after_silencing": [],
    # Neovim takes Markdown; eglot without markdown-mode asks for plain text.
    "hover": {"neovim": ("markdown", "**Scrutex directive** `ignore`"),
              "emacs": ("plaintext", "Scrutex directive ignore")},
    # Fix all, as on saving, mends the one warning that needs no judgement
    # and leaves the space after the brace to the writer.
    "fix_all": "Fix the 1 warning that needs no judgement",
    "all_fixed": "\\documentclass{article}\n\\begin{document}\n\\input{chapters/intro}\n"
                 "This is {\\it important\\/} news.\nA { word} and\n\\end{document}\n",
    "after_fix_all": [BRACE],
    # Asked for straight after an edit that adds two warnings, before the
    # edit's own check would have been made: it mends the missing tie and
    # leaves the missing control space, whose mend needs judgement.
    "fix_on_save": "Fix the 1 warning that needs no judgement",
    # Asked to end, the server ends at once, by itself, with status 0.
    "shutdown": "ended at once with status 0",
}
# Eglot waits 1.5 s for a server to end before it kills it.
AT_ONCE = 1.0

COMMANDS = {
    "neovim": ("nvim", lambda here: ["nvim", "--headless", "--clean", "-c",
                                     "luafile " + os.path.join(here, "neovim.lua")]),
    "emacs": ("emacs", lambda here: ["emacs", "--batch", "-Q", "-l", os.path.join(here, "emacs.el")]),
}


def shutdown(editor, seen, exited):
    """How the server ended, in the words of EXPECTED: by itself with the
    status record_exit.py saw, and, in Emacs, within the time eglot-shutdown
    took."""
    if exited is None:
        return "not seen to end"
    seconds = seen.get("shutdown") if editor == "emacs" else 0
    if seconds is None or seconds >= AT_ONCE:
        return "shut down after %r s" % seconds
    return "ended at once with status " + exited


def ended(exited_file):
    """The server's status, once its watcher has written it: the server may
    end after the editor (Neovim does not wait for it)."""
    for _ in range(100):
        if os.path.exists(exited_file):
            with open(exited_file) as f:
                return f.read()
        time.sleep(0.05)
    return None


def normalised(editor, seen, exited):
    """The editor's own report in the form of EXPECTED."""
    seen["shutdown"] = shutdown(editor, seen, exited)
    if editor == "neovim":
        for key in ("fixed", "silenced", "all_fixed"):
            seen[key] = "".join(line + "\n" for line in seen.get(key, []))
        convert = lambda d: tuple(d[:5])
    else:
        def convert(d):
            match = re.match(r"scrutex \[([a-z-]+)\]: (.*)", d[0], re.S)
            return (match.group(1), d[1], d[2], d[3], match.group(2)) if match else tuple(d)
    seen["hover"] = tuple(seen.get("hover") or ())
    for key in ("doc", "intro", "after", "after_silencing", "after_fix_all"):
        seen[key] = [convert(d) for d in seen.get(key) or []]
    return seen


def main():
    editor, server, here = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    program, command = COMMANDS[editor]
    if shutil.which(program) is None:
        print("%s is not installed: skipped" % program)
        return 77
    with tempfile.TemporaryDirectory() as scratch:
        book = os.path.join(scratch, "book")
        shutil.copytree(os.path.join(here, "book"), book)
        result_file = os.path.join(scratch, "result.json")
        exited_file = os.path.join(scratch, "exited")
        env = dict(os.environ, SCRUTEX_LSP=os.path.join(here, "record_exit.py"),
                   SCRUTEX_LSP_PROGRAM=os.path.abspath(server), BOOK=book, RESULT=result_file,
                   EXITED=exited_file,
                   HOME=scratch, XDG_CONFIG_HOME=scratch, XDG_DATA_HOME=scratch, XDG_STATE_HOME=scratch)
        run = subprocess.run(command(here), env=env, cwd=book, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=100)
        if run.returncode == 77:
            print("%s: skipped\n%s" % (program, run.stderr))
            return 77
        if not os.path.exists(result_file):
            print("%s wrote no result; status %d\n%s%s" % (program, run.returncode, run.stdout, run.stderr))
            return 1
        with open(result_file, encoding="utf-8") as f:
            seen = json.load(f)
        exited = ended(exited_file)
    if "error" in seen:
        print("%s failed: %s\n%s" % (program, seen["error"], run.stderr))
        return 1
    seen = normalised(editor, seen, exited)
    failures = 0
    for key, wanted in EXPECTED.items():
        got = seen.get(key)
        wanted = wanted[editor] if isinstance(wanted, dict) else wanted
        wanted = [tuple(d) for d in wanted] if isinstance(wanted, list) else wanted
        if got != wanted:
            failures += 1
            print("FAIL %s:\n  got    %r\n  wanted %r" % (key, got, wanted))
    print("%s: %d failures" % (program, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
