#!/usr/bin/env python3
"""Lints the manual page and checks that it names every message.

Usage: check_manual.py PAGE SOURCE_DIR VERSION

A SOURCE_DIR of "-" is for a page of a program that prints no messages of
the checker's own (scrutex-lsp): it is linted only.

The page's title line must name the project's version. groff must format the page without a single warning (all warnings on, as
`man -l` would show them), and the formatted page must hold the fixed text of
every message that the sources print, on one line, in order. A line of the
formatted page that starts with {" is an example setting and must be JSON.
"""
import json
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from messages import CONVERSION, program_messages  # noqa: E402

POSITION = re.compile(r'^"%s", line %[di]: ')


def main():
    page, source_dir, version = sys.argv[1:4]
    failures = []
    with open(page, encoding="utf-8") as f:
        title = next(line for line in f if line.startswith(".TH "))
    if '"Scrutex %s"' % version not in title:
        failures.append("the title line does not name version %s: %s" % (version, title))
    lint = subprocess.run(["groff", "-ww", "-man", "-z", page],
                          capture_output=True, text=True)
    if lint.returncode != 0 or lint.stderr:
        failures.append("groff warns:\n" + lint.stderr)

    # Long lines and no hyphenation, so that no message is broken up.
    formatted = subprocess.run(
        ["groff", "-man", "-Tascii", "-rLL=300n", "-rHY=0",
         "-P-c", "-P-b", "-P-o", "-P-u", page],
        capture_output=True, text=True, check=True).stdout
    lines = [" ".join(line.split()) for line in formatted.splitlines()]

    checked = 0
    for message in program_messages(source_dir) if source_dir != "-" else []:
        if message.kind == "usage":
            continue
        checked += 1
        text = POSITION.sub("", message.format).rstrip("\n")
        pattern = re.compile(".*?".join(
            re.escape(part) for part in CONVERSION.split(text) if part))
        if not any(pattern.search(line) for line in lines):
            failures.append("the page does not name the message %r" % text)

    # A setting shown as an example is written into the client's set-up as
    # it stands: it must be JSON as formatted (the quotes of a macro's
    # argument are easily lost).
    for line in lines:
        if line.startswith("{\""):
            try:
                json.loads(line)
            except ValueError:
                failures.append("the example is not JSON as formatted: " + line)

    for failure in failures:
        print("FAIL", failure)
    print("%d messages checked, %d failures" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
