#!/usr/bin/env python3
"""Checks that every warning is one line, on the corpus' main documents.

Usage: warning_lines_test.py SCRUTEX CORPUS_DIR

Each corpus project that has a main file (MANIFEST.tsv) is checked from its
run_dir, as its author would run it. Every line of standard output must be
a warning line, `"FILE", line N: MESSAGE`, or the line `** NAME:` before an
included file: a line end inside a warning's context would leave a line of
neither form, which editors and scripts that read the output line by line
take for a stray line and a cut message. A CR alone is such a line end to
them too (the corpus has files whose line ends are CRs alone). Exits 77
when the corpus is absent.
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "bench"))
from corpus import main_documents, no_corpus  # noqa: E402

SKIPPED = 77
LINE = re.compile(rb'^("[^\r\n]*", line [0-9]+: [^\r\n]*|\*\* [^\r\n]*:)$')


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[1])
    binary, corpus = os.path.abspath(sys.argv[1]), sys.argv[2]
    if not os.path.isfile(os.path.join(corpus, "MANIFEST.tsv")):
        print(no_corpus(corpus))
        return SKIPPED
    faults, checked = [], 0
    for folder, cwd, document in main_documents(corpus):
        output = subprocess.run([binary, document], cwd=cwd, capture_output=True,
                                timeout=120).stdout
        checked += 1
        lines = output.split(b"\n")
        if lines[-1] != b"":
            faults.append(f"{folder}: the output does not end with a line end")
        faults += [f"{folder}, output line {number}: {line[:200]!r}"
                   for number, line in enumerate(lines[:-1], 1) if not LINE.match(line)]
    print(f"{checked} corpus main documents checked")
    for fault in faults:
        print("NOT A WARNING LINE:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
