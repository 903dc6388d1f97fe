#!/usr/bin/env python3
"""Checks that lines and tokens far longer than the scanner's 16 KiB buffer
are scanned like any other. Each document is made here and holds a line or
token of 1 MiB; most end with a brace left open, whose report shows that
scanning went on after it and counted its line ends.

usage: long_tokens_test.py SCRUTEX
"""
import os
import subprocess
import sys
import tempfile

MIB = 1 << 20
TAIL = b"\na{b\n"


def open_brace_report(line):
    """The report of the brace that TAIL leaves open on the given line."""
    return (f'"doc.tex", line {line + 1}: <- unmatched "end of file doc.tex"\n'
            f'"doc.tex", line {line}: -> unmatched "{{"\n').encode()


CASES = [
    ("a 1 MiB comment line",
     b"%" + b"x" * MIB + TAIL,
     open_brace_report(2)),
    ("a 1 MiB line of ordinary text",
     b"the quick brown fox jumps over the lazy dog, " * (MIB // 45) + TAIL,
     open_brace_report(2)),
    ("a word of 1 MiB",
     b"see " + b"w" * MIB + b" here" + TAIL,
     open_brace_report(2)),
    # One token of 1 MiB line ends and the mark: the warning shows its first
    # 256 bytes, each line end as a blank, and names the line of the mark.
    ("white space of 1 MiB before a sentence mark",
     b"x" + b"\n" * MIB + b"." + TAIL,
     b'"doc.tex", line %d: Whitespace before punctation mark in "' % (MIB + 1)
     + b" " * 256 + b'..."\n' + open_brace_report(MIB + 2)),
    ("a definition head of 1 MiB line ends",
     b"\\def" + b"\n" * MIB + b"{x}" + TAIL,
     open_brace_report(MIB + 2)),
    # The abbreviation and capitals checks look past the white space after a
    # word to the next letter, so their match grows with that white space.
    ("blank lines of 1 MiB after an abbreviation",
     b"see e.g." + b"\n" * MIB + b"the end. the\n",
     b'"doc.tex", line 1: missing `\\ \' after "e.g."\n'
     b'"doc.tex", line %d: missing `\\ \' after "end."\n' % (MIB + 1)),
    ("blanks of 1 MiB after capitals",
     b"a ABC." + b" " * MIB + b"The\nsee e.g. the\n",
     b'"doc.tex", line 1: missing `\\@\' before punctuation mark in "ABC."\n'
     b'"doc.tex", line 2: missing `\\ \' after "e.g."\n'),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    binary = os.path.abspath(sys.argv[1])
    failures = 0
    for name, document, stdout in CASES:
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "doc.tex"), "wb") as f:
                f.write(document)
            done = subprocess.run([binary, "doc.tex"], cwd=work,
                                  capture_output=True, timeout=300)
        got = (done.stdout, done.stderr, done.returncode)
        if got != (stdout, b"", 0):
            failures += 1
            print(f"FAIL {name}: status {done.returncode}, "
                  f"stderr {done.stderr[:200]!r}, stdout {len(done.stdout)} "
                  f"bytes, wanted {len(stdout)}: {done.stdout[-200:]!r}")
    print(f"{len(CASES) - failures} of {len(CASES)} cases passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
