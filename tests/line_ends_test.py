#!/usr/bin/env python3
"""Checks that CR LF line ends give the same output as LF line ends.

Usage: line_ends_test.py SCRUTEX --cases DIR
       line_ends_test.py SCRUTEX --corpus DIR

Every document of the case tables whose files hold no carriage return, or
every corpus project that has a main file (MANIFEST.tsv), is checked twice:
with LF line ends and with every line end written as CR LF, in all its files.
Standard output, standard error and exit status must be the same bytes. A
corpus file that already has CR LF line ends is taken in its LF form for the
first run; a CR that stands alone is an ordinary byte and stays in both.
Exits 77 when the corpus is absent.
"""
import glob
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "bench"))
import run_cases  # noqa: E402
from corpus import no_corpus  # noqa: E402

SKIPPED = 77


def to_crlf(data):
    return data.replace(b"\n", b"\r\n")


def outcome(done):
    return done.stdout, done.stderr, done.returncode


def first_difference(lf, crlf):
    for part, a, b in zip(("stdout", "stderr", "exit status"), lf, crlf):
        if a != b:
            return f"{part}: LF gives {a[:300]!r}, CR LF gives {b[:300]!r}"
    return None


def check_cases(binary, cases_dir):
    faults, compared = [], 0
    for path in sorted(glob.glob(os.path.join(cases_dir, "*.cases"))):
        for case in run_cases.parse(path):
            if any(b"\r" in run_cases.decode(list(body)) for _, body in case.files):
                continue
            compared += 1
            difference = first_difference(outcome(run_cases.run(binary, case)),
                                           outcome(run_cases.run(binary, case, to_crlf)))
            if difference:
                faults.append(f"{path}:{case.line}: {case.name}: {difference}")
    print(f"{compared} case documents compared")
    return faults


def lf_form(data):
    """The file with LF line ends: the CR of every CR LF dropped. None when
    that leaves a CR before a LF (a CR CR LF), which has no LF form."""
    lf = data.replace(b"\r\n", b"\n")
    return None if b"\r\n" in lf else lf


def copy_project(source, lf_target, crlf_target):
    """Writes the LF form and the CR LF form of every file of the project;
    False when a file has no LF form."""
    for root, _, files in os.walk(source):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as stream:
                lf = lf_form(stream.read())
            if lf is None:
                return False
            relative = os.path.relpath(path, source)
            for target, data in ((lf_target, lf), (crlf_target, to_crlf(lf))):
                os.makedirs(os.path.dirname(os.path.join(target, relative)), exist_ok=True)
                with open(os.path.join(target, relative), "wb") as stream:
                    stream.write(data)
    return True


def check_corpus(binary, corpus):
    faults, compared = [], 0
    with open(os.path.join(corpus, "MANIFEST.tsv")) as stream:
        rows = [line.split("\t") for line in stream.read().splitlines()[1:]]
    for row in rows:
        folder, main, run_dir = row[0], row[4], row[8]
        if main == "-":
            continue
        with tempfile.TemporaryDirectory(prefix="scrutex-line-ends-") as scratch:
            lf, crlf = os.path.join(scratch, "lf"), os.path.join(scratch, "crlf")
            if not copy_project(os.path.join(corpus, folder), lf, crlf):
                print(f"{folder}: a file holds CR CR LF, not compared")
                continue
            runs = []
            for top in (lf, crlf):
                cwd = os.path.join(top, run_dir)
                document = os.path.relpath(os.path.join(top, main), cwd)
                runs.append(outcome(subprocess.run([binary, document], cwd=cwd,
                                                   capture_output=True, timeout=120)))
            compared += 1
            difference = first_difference(*runs)
            if difference:
                faults.append(f"{folder}/{main}: {difference}")
    print(f"{compared} corpus main files compared")
    return faults


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ("--cases", "--corpus"):
        sys.exit(__doc__.split("\n\n")[1])
    binary, kind, place = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    if kind == "--cases":
        faults = check_cases(binary, place)
    elif os.path.isfile(os.path.join(place, "MANIFEST.tsv")):
        faults = check_corpus(binary, place)
    else:
        print(no_corpus(place))
        return SKIPPED
    for fault in faults:
        print("DIFFERENT:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
