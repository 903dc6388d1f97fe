#!/usr/bin/env python3
"""Checks that what a check prints and holds grows in proportion to its
input where every closer of a line fails to match one opener with a long
name: \\begin{x, N letters and N closing braces on one line. Each closer's
pair names the opener, so a report that showed the whole name, or records
that each held a copy of it, would grow with N * N. The command line and the
language server check the document at N and at FACTOR * N; the report's
bytes and the peak memory may grow at most LIMIT times as much as the input
did (the square would be FACTOR times more). Only these ratios are judged.
Each run may use at most MEMORY bytes, so that a cost with the square of N
(gigabytes at this size) fails at once instead of filling the machine.

usage: proportion_test.py SCRUTEX SCRUTEX_LSP
"""
import json
import os
import resource
import subprocess
import sys
import tempfile
import threading

N = 20000
FACTOR = 4
LIMIT = 1.5      # times FACTOR: a linear cost plus a fixed part
MEMORY = 2 << 30


def document(n):
    return b"\\begin{x" + b"a" * n + b"}" * n + b"\n"


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY, MEMORY))


def run(command, cwd, stdin=None):
    """(the bytes written to standard output, the peak memory in KiB); feed
    writes the standard input, if any, reading what the program answers."""
    child = subprocess.Popen(command, cwd=cwd, stdin=subprocess.PIPE if stdin else None,
                             stdout=subprocess.PIPE, preexec_fn=limit_memory)
    output = stdin(child) if stdin else child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} ended with status {os.waitstatus_to_exitcode(status)}")
    return output, usage.ru_maxrss


def command_line(binary, work, text):
    with open(os.path.join(work, "doc.tex"), "wb") as f:
        f.write(text)
    output, memory = run([binary, "doc.tex"], work)
    return len(output), memory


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


def language_server(binary, work, text):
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

    output, memory = run([binary], work, session)
    return len(output), memory


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    programs = {"command line": (command_line, os.path.abspath(sys.argv[1])),
                "language server": (language_server, os.path.abspath(sys.argv[2]))}
    failures = 0
    for name, (measure, binary) in programs.items():
        with tempfile.TemporaryDirectory(prefix="scrutex-proportion-") as work:
            small = measure(binary, work, document(N))
            large = measure(binary, work, document(FACTOR * N))
        for what, before, after in (("output", small[0], large[0]),
                                    ("peak memory", small[1], large[1])):
            ratio = after / before
            verdict = "ok" if ratio <= FACTOR * LIMIT else "FAIL"
            failures += verdict == "FAIL"
            print(f"{verdict} {name}, {what}: {before} and {after} at {N} and "
                  f"{FACTOR * N}, {ratio:.2f} times")
    print(f"{4 - failures} of 4 measures passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
