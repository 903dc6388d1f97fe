#!/usr/bin/env python3
"""Checks sentence ends whose following word stands 1 MiB further on.

The abbreviation and capitals checks look past the white space after a word
to the next letter, so their token grows with that white space: a 1 MiB gap
is far beyond the scanner's 16 KiB buffer, which has to grow. The documents
are generated here rather than kept as data.

usage: sentence_gap.py SCRUTEX
"""
import os
import subprocess
import sys
import tempfile

GAP = 1 << 20

# (what the document shows, its bytes, the exact standard output)
DOCUMENTS = [
    ("blank lines after an abbreviation",
     b"see e.g." + b"\n" * GAP + b"the end. the\n",
     b'"doc.tex", line 1: missing `\\ \' after "e.g."\n'
     b'"doc.tex", line %d: missing `\\ \' after "end."\n' % (GAP + 1)),
    ("blanks after capitals",
     b"a ABC." + b" " * GAP + b"The\nsee e.g. the\n",
     b'"doc.tex", line 1: missing `\\@\' before punctuation mark in "ABC."\n'
     b'"doc.tex", line 2: missing `\\ \' after "e.g."\n'),
]


def main():
    binary = os.path.abspath(sys.argv[1])
    failures = 0
    for name, document, want in DOCUMENTS:
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "doc.tex"), "wb") as f:
                f.write(document)
            done = subprocess.run([binary, "doc.tex"], cwd=work,
                                  capture_output=True, timeout=60)
        got = (done.stdout, done.stderr, done.returncode)
        if got != (want, b"", 0):
            failures += 1
            print(f"FAIL {name}\n  wanted: {want!r}\n  got:    {got!r}")
    print(f"{len(DOCUMENTS) - failures} of {len(DOCUMENTS)} documents passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
