#!/usr/bin/env python3
"""Runs a table of end-to-end cases against the scrutex binary.

A case file holds cases one after another:

    === what the case shows
    --- file doc.tex            a file of the case (any number; paths may
    text of the file            hold folders and blanks)
    --- dir chapters            an empty folder
    --- chmod 000 doc.tex       permissions of a file made above
    --- args doc.tex extra      the command line after the program name, split
                                as a shell would (default: the first file)
    --- stdin                   the bytes given on standard input (default:
                                none)
    --- stdout                  the exact standard output (default: empty)
    --- stderr                  the exact standard error (default: empty)
    --- status 2                the exit status (default: 0)

Lines before the first case and lines starting with '#' between sections are
comments. In a body, every line ends with a line end; trailing empty lines are
dropped so that cases can be spaced out. Bytes that do not show in plain text
are written as escapes: ⟨tab⟩, ⟨nl⟩ (a line end inside a line), ⟨noeol⟩ (at the
end of a line: no line end after it), ⟨xHH⟩ (the byte of hexadecimal value HH)
and ⟨sp⟩ (a blank, for trailing blanks that editors would strip).
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

ESCAPE = re.compile("⟨(tab|nl|noeol|sp|x[0-9A-Fa-f]{2})⟩")


def decode(lines):
    """Turns the lines of a body into the exact bytes they stand for."""
    while lines and lines[-1] == "":
        lines.pop()
    out = bytearray()
    for line in lines:
        end = b"\n"
        if line.endswith("⟨noeol⟩"):
            line, end = line[: -len("⟨noeol⟩")], b""
        pos = 0
        for m in ESCAPE.finditer(line):
            out += line[pos:m.start()].encode("utf-8")
            word = m.group(1)
            out += {"tab": b"\t", "nl": b"\n", "sp": b" ", "noeol": b""}.get(
                word, bytes([int(word[1:], 16)]) if word.startswith("x") else b"")
            pos = m.end()
        out += line[pos:].encode("utf-8") + end
    return bytes(out)


class Case:
    def __init__(self, name, line):
        self.name, self.line = name, line
        self.files = []      # (path, body lines)
        self.dirs = []
        self.chmods = []     # (mode, path)
        self.args = None
        self.stdin = None
        self.stdout, self.stderr, self.status = [], [], 0


def parse(path):
    cases, case, body = [], None, None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if line.startswith("=== "):
                case, body = Case(line[4:].strip(), number), None
                cases.append(case)
                continue
            if case is None:
                continue
            if line.startswith("--- "):
                word, _, rest = line[4:].partition(" ")
                body = None
                if word == "file":
                    body = []
                    case.files.append((rest, body))
                elif word == "dir":
                    case.dirs.append(rest)
                elif word == "chmod":
                    mode, _, target = rest.partition(" ")
                    case.chmods.append((int(mode, 8), target))
                elif word == "args":
                    case.args = shlex.split(rest)
                elif word in ("stdout", "stderr"):
                    body = getattr(case, word)
                elif word == "stdin":
                    body = case.stdin = []
                elif word == "status":
                    case.status = int(rest)
                else:
                    sys.exit(f"{path}:{number}: unknown section '{word}'")
                continue
            if body is not None:
                body.append(line)
            elif line and not line.startswith("#"):
                sys.exit(f"{path}:{number}: text outside a section")
    return cases


def run(binary, case, convert=lambda data: data):
    """Runs the case, its files' bytes passed through convert first."""
    with tempfile.TemporaryDirectory() as work:
        for d in case.dirs:
            os.makedirs(os.path.join(work, d), exist_ok=True)
        for name, body in case.files:
            target = os.path.join(work, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(convert(decode(list(body))))
        for mode, name in case.chmods:
            os.chmod(os.path.join(work, name), mode)
        args = case.args if case.args is not None else (
            [case.files[0][0]] if case.files else [])
        stdin = convert(decode(list(case.stdin))) if case.stdin is not None else b""
        done = subprocess.run([binary] + args, cwd=work, input=stdin, capture_output=True,
                              timeout=60)
        for mode, name in case.chmods:
            os.chmod(os.path.join(work, name), 0o644)
        return done


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: run_cases.py SCRUTEX CASEFILE... [--only NAME]")
    binary = os.path.abspath(sys.argv[1])
    files, only = sys.argv[2:], None
    if "--only" in files:
        i = files.index("--only")
        only, files = files[i + 1], files[:i]
    failures = total = 0
    for path in files:
        for case in parse(path):
            if only and only not in case.name:
                continue
            total += 1
            done = run(binary, case)
            want = (decode(list(case.stdout)), decode(list(case.stderr)),
                    case.status)
            got = (done.stdout, done.stderr, done.returncode)
            if got != want:
                failures += 1
                print(f"FAIL {path}:{case.line}: {case.name}")
                for label, w, g in zip(("stdout", "stderr", "status"), want, got):
                    if w != g:
                        print(f"  {label} wanted: {w!r}\n  {label} got:    {g!r}")
    print(f"{total - failures} of {total} cases passed")
    sys.exit(1 if failures or total == 0 else 0)


if __name__ == "__main__":
    main()
