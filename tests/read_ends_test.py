#!/usr/bin/env python3
"""Checks the runs that the scanner takes ahead of its automaton where the
text read so far ends. The scanner's first read of a file is 8192 bytes, and
a run may not look past it; so each snippet below, which holds something a
run has to look ahead for (a word before a period, a backslash before a
brace, a CR before a LF, the line after a comment), is put in a document
once for every byte at which that first read can end inside it, and both
builds of the checker, with and without the fast paths, must print the same
bytes for each.

usage: read_ends_test.py SCRUTEX REFERENCE
"""
import os
import subprocess
import sys
import tempfile

FIRST_READ = 8192
FILLER = b"lorem ipsum dolor sit amet\n" * (FIRST_READ // 27 + 1)
# Declared before the filler, so that the bar is a short verb in the snippets.
PREAMBLE = b"\\MakeShortVerb{\\|}\n"

SNIPPETS = [
    # words and sentence ends
    b"so the end. next", b"THE END. Now", b"e.g. here", b"A.B. c", b"word, word",
    b"it\\/ x", b" x\\/ y", b"a ,\\cdots, b", b"a + \\ldots + b", b"a, ..., b",
    # white space and line ends
    b"a  .", b"a\r\n\r\n b", b"x\r\ny", b"a~~b", b"a~\\space b", b"see \\ref{a}",
    # commands
    b"\\textbf{x} \\leftarrow y", b"\\foo@bar", b"\\char`\\%", b"``x''", b"x\\bf {y}",
    b"\\\\\\bf{y}", b"\\begin{x}\\end{x}", b"\\it x\\/ y",
    # braces, formulas and comments
    b"{ x}", b"{x}y", b"{$}x", b"$$x$$.", b"$x$, y", b"\\{\\}\\$",
    b"% note\n   next", b"%scrutex: ignore\nx  .", b"%,\n\\cdots$, y",
    # skipped and verbatim text
    b"\\def\\x{a\\}b}c", b"\\def\\x{a%c\n  b}c", b"\\newenvironment{e}{\\VerbatimEnvironment}{}",
    b"a|b c|d", b"\\verb+x y+z", b"\\begin{verbatim}a\\b\tc\n\\end{verbatim}",
    b"\\begin{lstlisting}\\x\\end{lstlisting}",
    # NUL bytes, which the scanner reads as stand-ins
    b"% no\0te\n  next", b"\\verb\0a\0b .", b"\\verb|a\0b|c .", b"\\begin{a\0b}x\\end{a\0b} .",
    b"\\(x\\) \\[y\\]. z", b"a \\cdot \\ldots \\times b",
]


def outcome(program, path):
    result = subprocess.run([program, os.path.basename(path)], cwd=os.path.dirname(path),
                            capture_output=True, timeout=60)
    return result.stdout, result.stderr, result.returncode


def main():
    programs = [os.path.abspath(program) for program in sys.argv[1:3]]
    failures = []
    with tempfile.TemporaryDirectory(prefix="scrutex-read-ends-") as scratch:
        path = os.path.join(scratch, "doc.tex")
        for snippet in SNIPPETS:
            for cut in range(len(snippet) + 1):
                filler = FILLER[:FIRST_READ - len(PREAMBLE) - cut - 1] + b"\n"
                with open(path, "wb") as document:
                    document.write(PREAMBLE + filler + snippet + b"\nend\n")
                first, second = (outcome(program, path) for program in programs)
                if first != second:
                    failures.append(f"{snippet!r} read up to byte {cut}: "
                                    f"{first[0][-300:]!r} against {second[0][-300:]!r}")
    for failure in failures:
        print(failure)
    print(f"{len(SNIPPETS)} snippets at every end of the first read: "
          f"{len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
