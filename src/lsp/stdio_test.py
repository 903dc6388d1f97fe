#!/usr/bin/env python3
"""scrutex-lsp itself over real pipes: Content-Length framing both ways, a
message over 64 MiB refused while the server goes on, broken input, and the
exit statuses of the lifecycle.

Usage: stdio_test.py SCRUTEX_LSP
"""
import json
import subprocess
import sys
import threading

LIMIT = 64 << 20


def frame(message):
    body = message if isinstance(message, bytes) else json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def request(id, method, params=None):
    return {"jsonrpc": "2.0", "id": id, "method": method, "params": params or {}}


def notification(method, params=None):
    return {"jsonrpc": "2.0", "method": method, "params": params or {}}


def replies(output):
    """The messages in the server's output, checking their framing."""
    messages = []
    while output:
        header, _, rest = output.partition(b"\r\n\r\n")
        assert header.startswith(b"Content-Length: "), header
        length = int(header[len(b"Content-Length: "):])
        messages.append(json.loads(rest[:length]))
        output = rest[length:]
    return messages


def session(program, chunks):
    """Runs the server on the chunks of input; its status and messages."""
    process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    writer = threading.Thread(target=lambda: (process.stdin.writelines(chunks), process.stdin.close()))
    writer.start()
    output = process.stdout.read()
    writer.join()
    return process.wait(timeout=60), replies(output)


def errors(messages):
    return [(m.get("id"), m["error"]["code"]) for m in messages if "error" in m]


def main():
    program = sys.argv[1]
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append("%s: got %r, wanted %r" % (what, got, wanted))

    status, messages = session(program, [
        frame(request(1, "initialize", {"capabilities": {}})),
        frame(notification("initialized")),
        frame(b"{not json"),
        b"Content-Length: %d\r\n\r\n" % (LIMIT + 1),
        b"x" * (LIMIT + 1),
        b"Content-Type: text/plain\r\n\r\n",
        frame(request(2, "shutdown")),
        frame(notification("exit")),
    ])
    expect("status after shutdown and exit", status, 0)
    expect("first reply", messages[0].get("id"), 1)
    expect("errors", errors(messages), [(None, -32700), (None, -32600), (None, -32700)])
    expect("shutdown reply", messages[-1], {"jsonrpc": "2.0", "id": 2, "result": None})

    status, _ = session(program, [frame(request(1, "initialize")), frame(notification("exit"))])
    expect("status after exit without shutdown", status, 1)
    status, _ = session(program, [frame(request(1, "initialize"))])
    expect("status at the input's end without shutdown", status, 1)
    status, _ = session(program, [frame(request(1, "initialize")), frame(request(2, "shutdown")),
                                  b"Content-Length: 10\r\n\r\n{\"jsonrpc\""])
    expect("status at the input's end, cut short, after shutdown", status, 0)

    version = subprocess.run([program, "--version"], capture_output=True, text=True)
    expect("--version", (version.returncode, version.stdout.startswith("scrutex-lsp ")), (0, True))
    wrong = subprocess.run([program, "--port=1"], capture_output=True, text=True)
    expect("a wrong argument", (wrong.returncode, wrong.stdout, wrong.stderr.startswith("Usage:")),
           (2, "", True))

    for failure in failures:
        print("FAIL", failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
