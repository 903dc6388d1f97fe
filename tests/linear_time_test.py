#!/usr/bin/env python3
"""Checks that NUL bytes cost no more than letters inside the tokens that can
grow long. For each shape of bench/pathological.py, the document with 1 MiB
of NUL bytes and the same document with 1 MiB of letters are checked in
turn, and the shape fails when the NUL form takes more than LIMIT times the
processor time of the letter form (the fastest run of each). Only that ratio
is judged. A NUL run that goes on far beyond it (PATIENCE times the letter
form's slowest run) is stopped and fails, so that a cost that grows with the
square of the length (some 18 minutes at this size) fails in seconds.

usage: linear_time_test.py SCRUTEX
"""
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "bench"))
from pathological import LETTER, NUL, SHAPES, document  # noqa: E402

SIZE = 1 << 20
RUNS = 5        # of each form, taking turns
# A linear scan takes about as long either way, up to 3 times as long where
# each byte is a token of its own (\verb text); a cost that grows with the
# square of the length takes thousands of times as long.
LIMIT = 5
PATIENCE = 50   # times the letter form's slowest run before a NUL run is stopped


def check_once(binary, cwd, deadline=None):
    """(processor seconds, wall-clock seconds) of one check of doc.tex in cwd;
    None when it ran past the deadline (wall-clock seconds) and was stopped."""
    start = time.monotonic()
    child = subprocess.Popen([binary, "doc.tex"], cwd=cwd, stdout=subprocess.DEVNULL)
    timer = threading.Timer(deadline, child.kill) if deadline else None
    if timer:
        timer.start()
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if timer:
        timer.cancel()
    if child.returncode == -signal.SIGKILL:
        return None
    if child.returncode < 0:
        sys.exit(f"{binary} ended by signal {-child.returncode}")
    return usage.ru_utime + usage.ru_stime, time.monotonic() - start


def measure(binary, shape, work):
    """The fastest processor time of the letter form and of the NUL form, or
    None for the NUL form when a run of it was stopped."""
    forms = {}
    for filler in (LETTER, NUL):
        forms[filler] = os.path.join(work, "nul" if filler == NUL else "letters")
        os.mkdir(forms[filler])
        with open(os.path.join(forms[filler], "doc.tex"), "wb") as f:
            f.write(document(shape, filler, SIZE))
    letters, nuls = [], []
    for _ in range(RUNS):
        letters.append(check_once(binary, forms[LETTER]))
        deadline = PATIENCE * max(wall for _, wall in letters)
        outcome = check_once(binary, forms[NUL], deadline)
        if outcome is None:
            return min(cpu for cpu, _ in letters), None
        nuls.append(outcome)
    return min(cpu for cpu, _ in letters), min(cpu for cpu, _ in nuls)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    binary = os.path.abspath(sys.argv[1])
    failures = 0
    for shape in SHAPES:
        with tempfile.TemporaryDirectory(prefix="scrutex-linear-") as work:
            letters, nuls = measure(binary, shape, work)
        if nuls is None:
            failures += 1
            print(f"FAIL {shape[0]}: the NUL form was stopped after {PATIENCE} times "
                  f"the letter form's time ({letters * 1000:.1f} ms)")
            continue
        ratio = nuls / max(letters, 1e-6)
        verdict = "ok  " if ratio <= LIMIT else "FAIL"
        failures += ratio > LIMIT
        print(f"{verdict} {shape[0]}: NUL bytes {nuls * 1000:.1f} ms, "
              f"letters {letters * 1000:.1f} ms, ratio {ratio:.2f} (limit {LIMIT})")
    print(f"{len(SHAPES) - failures} of {len(SHAPES)} shapes passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
