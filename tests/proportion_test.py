#!/usr/bin/env python3
"""Checks that what a check prints and holds grows in proportion to its
input where every closer of a line fails to match one opener with a long
name: \\begin{x, N letters and N closing braces on one line. Each closer's
pair names the opener, so a report that showed the whole name, or records
that each held a copy of it, would grow with N * N. The command line and the
language server check the document at N and at FACTOR * N; the report's
bytes, the peak memory and the processor time (the least of RUNS runs) may
grow at most LIMIT times as much as the input did (the square would be
FACTOR times more). Only these ratios are judged. Each run may use at most
MEMORY bytes, and the larger document at most PATIENCE times the smaller's
time, so that a cost with the square of N (gigabytes and a minute at this
size) fails at once instead of filling the machine.

usage: proportion_test.py SCRUTEX SCRUTEX_LSP
"""
import json
import os
import resource
import subprocess
import sys
import tempfile
import threading
import time

N = 20000
FACTOR = 4
LIMIT = 1.5      # times FACTOR: a linear cost plus a fixed part
MEMORY = 2 << 30
RUNS = 3
PATIENCE = 50


def document(n):
    return b"\\begin{x" + b"a" * n + b"}" * n + b"\n"


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY, MEMORY))


def run(command, cwd, stdin=None, deadline=None):
    """(the bytes written to standard output, the peak memory in KiB, the
    processor seconds, the wall-clock seconds); stdin writes the standard
    input, if any, reading what the program answers. A run past the deadline
    (wall-clock seconds) is stopped and fails."""
    start = time.monotonic()
    child = subprocess.Popen(command, cwd=cwd, stdin=subprocess.PIPE if stdin else None,
                             stdout=subprocess.PIPE, preexec_fn=limit_memory)
    timer = threading.Timer(deadline, child.kill) if deadline else None
    if timer:
        timer.start()
    output = stdin(child) if stdin else child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    if timer:
        timer.cancel()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} ended with status {os.waitstatus_to_exitcode(status)}"
                 f" after {time.monotonic() - start:.1f} s")
    return output, usage.ru_maxrss, usage.ru_utime + usage.ru_stime, time.monotonic() - start


def command_line(binary, work, text, deadline):
    with open(os.path.join(work, "doc.tex"), "wb") as f:
        f.write(text)
    output, memory, cpu, wall = run([binary, "doc.tex"], work, deadline=deadline)
    return len(output), memory, cpu, wall


def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def read_frame(stream):
    header = b""
    while not header.endswith(b"\r\n\r\n"):
        byte = stream.read(1)
        if not byte:
            return None
        header += byte
    length = int(header.split(b"Content-Length: ")[1].split(b"\r\n")[0])
    return stream.read(length)


def language_server(binary, work, text, deadline):
    """Opens the document in the server and waits for its diagnostics; the
    bytes of the diagnostics, and the server's peak memory."""
    uri = "file://" + os.path.join(work, "doc.tex")
    with open(os.path.join(work, "doc.tex"), "wb") as f:
        f.write(text)

    def session(child):
        def send(*messages):
            child.stdin.write(b"".join(frame(m) for m in messages))
            child.stdin.flush()
        send({"jsonrpc": "2.0", "id": 1, "method": "initialize",
              "params": {"capabilities": {}, "rootUri": "file://" + work}},
             {"jsonrpc": "2.0", "method": "initialized", "params": {}},
             {"jsonrpc": "2.0", "method": "textDocument/didOpen",
              "params": {"textDocument": {"uri": uri, "languageId": "latex", "version": 1,
                                          "text": text.decode("latin-1")}}})
        diagnostics = b""
        while True:
            body = read_frame(child.stdout)
            if body is None:
                sys.exit("the language server ended before its diagnostics")
            message = json.loads(body)
            if message.get("method") == "textDocument/publishDiagnostics" and \
                    message["params"]["diagnostics"]:
                diagnostics = body
                break
        send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"},
             {"jsonrpc": "2.0", "method": "exit"})
        child.stdin.close()
        child.stdout.read()
        return diagnostics

    output, memory, cpu, wall = run([binary], work, session, deadline)
    return len(output), memory, cpu, wall


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    programs = {"command line": (command_line, os.path.abspath(sys.argv[1])),
                "language server": (language_server, os.path.abspath(sys.argv[2]))}
    failures = 0
    for name, (measure, binary) in programs.items():
        with tempfile.TemporaryDirectory(prefix="scrutex-proportion-") as work:
            smalls, larges = [], []
            for _ in range(RUNS):  # taking turns
                smalls.append(measure(binary, work, document(N), None))
                deadline = PATIENCE * max(1.0, max(small[3] for small in smalls))
                larges.append(measure(binary, work, document(FACTOR * N), deadline))
        small, large = smalls[0], larges[0]
        for what, before, after in (("output", small[0], large[0]),
                                    ("peak memory", small[1], large[1]),
                                    ("processor time", min(s[2] for s in smalls),
                                     min(l[2] for l in larges))):
            ratio = after / before
            verdict = "ok" if ratio <= FACTOR * LIMIT else "FAIL"
            failures += verdict == "FAIL"
            print(f"{verdict} {name}, {what}: {before} and {after} at {N} and "
                  f"{FACTOR * N}, {ratio:.2f} times")
    print(f"{6 - failures} of 6 measures passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
