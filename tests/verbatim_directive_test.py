#!/usr/bin/env python3
"""A directive comment declares an environment verbatim in a real document.

Usage: verbatim_directive_test.py SCRUTEX CORPUS

The pgf manual defines its codeexample environment in a file the corpus does
not hold, so the checker reads the TeX code of every example as text. The
manual is copied with one line added at the top of its main file,
"% scrutex: verbatim codeexample": the copy must give no warning inside a
code example, and keep the warnings outside. The figures are printed. Exits
77 when the corpus is absent.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "bench"))
from corpus import no_corpus  # noqa: E402

SKIPPED = 77
PROJECT = "pgf-tikz-pgf"
DIRECTIVE = b"% scrutex: verbatim codeexample\n"
WARNING = re.compile(rb'^"(.*)", line (\d+): ')
BEGIN = re.compile(r"^[^%]*\\begin\{codeexample\}")
END = re.compile(r"^[^%]*\\end\{codeexample\}")


def main_file(corpus):
    """The main file and run folder of the project, from the manifest."""
    with open(os.path.join(corpus, "MANIFEST.tsv"), encoding="utf-8") as manifest:
        for row in manifest.read().splitlines()[1:]:
            fields = row.split("\t")
            if fields[0] == PROJECT:
                return fields[4], fields[8]
    return None


def inside_lines(path):
    """The lines strictly between a \\begin{codeexample} and its \\end."""
    inside, open_at = set(), None
    with open(path, encoding="latin-1") as stream:
        for number, line in enumerate(stream, 1):
            if open_at is None and BEGIN.search(line):
                open_at = number
            elif open_at is not None and END.search(line):
                inside.update(range(open_at + 1, number))
                open_at = None
    return inside


def warnings(scrutex, run_folder, main):
    """(file, line) of every warning line, in order."""
    out = subprocess.run([scrutex, main], cwd=run_folder, stdout=subprocess.PIPE,
                         check=True).stdout
    found = []
    for line in out.split(b"\n"):
        m = WARNING.match(line)
        if m:
            found.append((m.group(1).decode("latin-1"), int(m.group(2))))
    return found


def in_examples(found, run_folder):
    ranges = {}
    for name, line in found:
        if name not in ranges:
            ranges[name] = inside_lines(os.path.join(run_folder, name))
    return [(name, line) for name, line in found if line in ranges[name]]


def main():
    scrutex, corpus = os.path.abspath(sys.argv[1]), sys.argv[2]
    located = main_file(corpus) if os.path.isdir(corpus) else None
    if located is None:
        print(no_corpus(corpus, "corpus with the pgf manual"))
        return SKIPPED
    main_name, run_dir = located
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, PROJECT)
        shutil.copytree(os.path.join(corpus, PROJECT), copy)
        run_folder = os.path.join(copy, run_dir)
        main = os.path.relpath(os.path.join(copy, main_name), run_folder)
        before = warnings(scrutex, run_folder, main)
        before_inside = in_examples(before, run_folder)
        with open(os.path.join(run_folder, main), "rb") as stream:
            text = stream.read()
        with open(os.path.join(run_folder, main), "wb") as stream:
            stream.write(DIRECTIVE + text)
        after = warnings(scrutex, run_folder, main)
        after_inside = in_examples(after, run_folder)
    print(f"pgf manual: {len(before)} warnings, {len(before_inside)} inside code examples")
    print(f"with the directive: {len(after)} warnings, {len(after_inside)} inside code examples")
    faults = []
    if not before_inside:
        faults.append("no warning inside a code example without the directive")
    if after_inside:
        faults.append(f"warnings inside code examples: {after_inside[:5]}")
    if not after or len(after) >= len(before):
        faults.append("the directive should leave the warnings outside the code examples")
    for fault in faults:
        print("FAIL", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
