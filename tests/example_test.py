#!/usr/bin/env python3
"""Checks the bundled example document as tools/example.sh does, from its own
folder, against examples/thesis.expected; the README shows that output as its
sample, so the sample is checked to be the same.

usage: example_test.py SCRUTEX EXAMPLES_DIR README
"""
import difflib
import os
import subprocess
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    binary, folder, readme = sys.argv[1:]
    binary = os.path.abspath(binary)
    done = subprocess.run([binary, "thesis"], cwd=folder, capture_output=True,
                          timeout=60)
    with open(os.path.join(folder, "thesis.expected"), "rb") as f:
        wanted = f.read()
    with open(readme, "rb") as f:
        if wanted not in f.read():
            sys.exit("README.md does not show examples/thesis.expected")
    if (done.stdout, done.stderr, done.returncode) == (wanted, b"", 0):
        return
    print(f"status {done.returncode}, stderr {done.stderr!r}")
    sys.stdout.writelines(difflib.unified_diff(
        wanted.decode("latin-1").splitlines(True),
        done.stdout.decode("latin-1").splitlines(True),
        "thesis.expected", "scrutex thesis"))
    sys.exit(1)


if __name__ == "__main__":
    main()
