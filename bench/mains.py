#!/usr/bin/env python3
"""Warnings per main document of the corpus, for judging a change to what is
reported: each project with a main file is checked from its run_dir, as an
author would, and the warning lines and the unmatched lines are counted.

  bench/mains.py BUILD/scrutex [OTHER/scrutex] [--save DIR]

With two programs the table has both side by side; --save writes each
document's output to DIR/<folder>.<n>.txt (n = 1 or 2) for a diff by hand.
"""
import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from corpus import DEFAULT_CORPUS, corpus_or_exit, main_documents  # noqa: E402


def counts(output):
    """Warning lines (not the `** file:` lines) and the unmatched among them."""
    lines = [line for line in output.split(b"\n") if line.startswith(b'"')]
    return len(lines), sum(b"unmatched" in line for line in lines)


def run(program, cwd, document):
    return subprocess.run([os.path.abspath(program), document], cwd=cwd,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--corpus", default=DEFAULT_CORPUS)
    parser.add_argument("--save")
    args = parser.parse_args()
    corpus_or_exit(args.corpus, "bench/mains.py")
    totals = [[0, 0] for _ in args.programs]
    heads = "".join(f" | warnings {n} | unmatched {n}" for n in range(1, len(args.programs) + 1))
    print(f"| main document{heads} |")
    print("|---" + "|---:" * 2 * len(args.programs) + "|")
    for folder, cwd, document in main_documents(args.corpus):
        cells = ""
        for n, program in enumerate(args.programs):
            output = run(program, cwd, document)
            if args.save:
                os.makedirs(args.save, exist_ok=True)
                with open(os.path.join(args.save, f"{folder}.{n + 1}.txt"), "wb") as out:
                    out.write(output)
            warnings, unmatched = counts(output)
            totals[n][0] += warnings
            totals[n][1] += unmatched
            cells += f" | {warnings} | {unmatched}"
        print(f"| {folder}{cells} |")
    print("| **total**" + "".join(f" | **{w}** | **{u}**" for w, u in totals) + " |")


if __name__ == "__main__":
    sys.exit(main())
