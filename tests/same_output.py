#!/usr/bin/env python3
"""Checks that two builds of the checker print the same bytes.

Usage: same_output.py SCRUTEX REFERENCE [--documents N] [--seed S] [--jobs J]
                      [--corpus DIR]

Both programs check the same documents, and their standard output, standard
error and exit status must be identical: N random documents from
random_documents.py (seeds S to S+N-1), and with --corpus every run over the
corpus that the benchmark makes. The test build compares scrutex with the
build whose scanner has no fast-path rules. On the first difference the
document is kept in a folder that is named, and the test fails.
"""
import argparse
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "bench"))
import random_documents  # noqa: E402


def outcome(program, document, cwd):
    result = subprocess.run([program, document], cwd=cwd, capture_output=True, timeout=60)
    return result.stdout, result.stderr, result.returncode


def differs(programs, document, cwd):
    """A description of the first difference between the programs' outcomes."""
    first, second = (outcome(program, document, cwd) for program in programs)
    for part, a, b in zip(("stdout", "stderr", "exit status"), first, second):
        if a != b:
            return f"{part} differs: {a[:300]!r} against {b[:300]!r}"
    return None


def check_seeds(task):
    programs, seeds = task
    with tempfile.TemporaryDirectory(prefix="scrutex-same-") as scratch:
        for seed in seeds:
            document = random_documents.write(seed, scratch)
            difference = differs(programs, document, scratch)
            if difference:
                kept = tempfile.mkdtemp(prefix=f"scrutex-seed-{seed}-")
                shutil.copytree(scratch, kept, dirs_exist_ok=True)
                return f"seed {seed} ({kept}/{document}): {difference}"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("programs", nargs=2)
    parser.add_argument("--documents", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    parser.add_argument("--corpus")
    args = parser.parse_args()
    programs = [os.path.abspath(p) for p in args.programs]

    faults = []
    if args.corpus:
        from corpus import documents
        runs = documents(args.corpus)
        for cwd, document in runs:
            difference = differs(programs, document, cwd)
            if difference:
                faults.append(f"{os.path.join(cwd, document)}: {difference}")
        print(f"corpus: {len(runs)} runs compared")

    seeds = range(args.seed, args.seed + args.documents)
    chunks = [(programs, seeds[i::args.jobs * 8]) for i in range(args.jobs * 8)]
    with multiprocessing.Pool(args.jobs) as pool:
        faults += [fault for fault in pool.imap_unordered(check_seeds, chunks) if fault]
    print(f"{args.documents} generated documents compared (seeds {seeds.start} to {seeds.stop - 1})")

    for fault in faults:
        print("DIFFERENT:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
