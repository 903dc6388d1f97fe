#!/usr/bin/env python3
"""Runs a real editor's language client against scrutex-lsp on the book of
this folder (a copy of it): doc.tex, which includes chapters/intro.tex.

Usage: run_editor.py neovim|emacs SCRUTEX_LSP EDITORS_DIR

The editor opens both files, gets the diagnostics of both, applies the quick
fix at the chapter's \\ref and waits for the warning to go (neovim.lua,
emacs.el); this compares what it saw with the book's warnings, traced by
hand below. Exits 77 when the editor (or eglot) is not installed.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# (code, line, first column, end column, message), lines from 0.
NEWS = ("missing-italic-correction", 3, 24, 28, 'you may need a \\/ before "news"')
EG = ("missing-control-space", 0, 4, 8, "missing `\\ ' after \"e.g.\"")
REF = ("missing-tie", 0, 20, 24, "perhaps you should insert a `~' before \"\\ref\"")
EXPECTED = {
    "doc": [NEWS],
    "intro": [EG, REF],
    "action": 'Replace the space before "\\ref" with `~`',
    "fixed": "See e.g. the figure~\\ref{one}.\n",
    "after": [EG],
}

COMMANDS = {
    "neovim": ("nvim", lambda here: ["nvim", "--headless", "--clean", "-c",
                                     "luafile " + os.path.join(here, "neovim.lua")]),
    "emacs": ("emacs", lambda here: ["emacs", "--batch", "-Q", "-l", os.path.join(here, "emacs.el")]),
}


def normalised(editor, seen):
    """The editor's own report in the form of EXPECTED."""
    if editor == "neovim":
        seen["fixed"] = "".join(line + "\n" for line in seen.get("fixed", []))
        convert = lambda d: tuple(d[:5])
    else:
        def convert(d):
            match = re.match(r"scrutex \[([a-z-]+)\]: (.*)", d[0], re.S)
            return (match.group(1), d[1], d[2], d[3], match.group(2)) if match else tuple(d)
    for key in ("doc", "intro", "after"):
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
        env = dict(os.environ, SCRUTEX_LSP=os.path.abspath(server), BOOK=book, RESULT=result_file,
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
    if "error" in seen:
        print("%s failed: %s\n%s" % (program, seen["error"], run.stderr))
        return 1
    seen = normalised(editor, seen)
    failures = 0
    for key, wanted in EXPECTED.items():
        got = seen.get(key)
        wanted = [tuple(d) for d in wanted] if isinstance(wanted, list) else wanted
        if got != wanted:
            failures += 1
            print("FAIL %s:\n  got    %r\n  wanted %r" % (key, got, wanted))
    print("%s: %d failures" % (program, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
