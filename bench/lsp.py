#!/usr/bin/env python3
"""The language server against the command line on the same document tree.

Builds a Release scrutex and scrutex-lsp in a build directory of its own
(build-bench/ by default, as bench.py), starts the server on a workspace,
opens the document's main file and then, edit by edit, measures side by
side, taking turns:

  cli      `scrutex MAIN` run in the document's folder, through bench_spawn
           (start-up, the check of every file, the output)
  server   the time from sending a didChange of the main file to receiving
           the publishDiagnostics for it, which the server sends last of the
           check's lists (it sends only the lists that have changed)

Figures: the median and the quartiles of each, their ratio, and the
server's resident set size (VmRSS) over a long session of edits, each
waited for. Nothing here fails on a time.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time
import urllib.parse

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from corpus import DEFAULT_TREE, REPO, tree_or_exit  # noqa: E402


def build(build_dir):
    subprocess.run(["cmake", "-S", REPO, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DBUILD_TESTING=OFF", "-DSCRUTEX_BENCH=ON"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(min(6, os.cpu_count() or 2)),
                    "--target", "scrutex", "scrutex-lsp", "bench_spawn"], check=True,
                   stdout=subprocess.DEVNULL)
    return (os.path.join(build_dir, "scrutex"), os.path.join(build_dir, "src", "lsp", "scrutex-lsp"),
            os.path.join(build_dir, "bench", "bench_spawn"))


class Client:
    """A minimal client: Content-Length framing over the server's pipes."""

    def __init__(self, program):
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def send(self, message):
        body = json.dumps(message).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.process.stdin.flush()

    def receive_bytes(self):
        length = None
        while True:
            line = self.process.stdout.readline()
            if line in (b"\r\n", b""):
                break
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        return self.process.stdout.read(length)

    def receive(self):
        return json.loads(self.receive_bytes())

    def wait_for_diagnostics(self, uri):
        """Reads until the list published for uri; the number of lists. The
        server writes the URI first, so the lists are told apart by their
        first bytes, and the time measured is the server's, not the time
        this script would take to parse them."""
        publish = b'{"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":'
        wanted = publish + json.dumps(uri).encode()
        lists = 0
        while True:
            body = self.receive_bytes()
            if body.startswith(publish):
                lists += 1
                if body.startswith(wanted):
                    return lists

    def rss_kib(self):
        with open("/proc/%d/status" % self.process.pid) as f:
            return next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))

    def close(self):
        self.send({"jsonrpc": "2.0", "id": 99, "method": "shutdown"})
        self.send({"jsonrpc": "2.0", "method": "exit"})
        self.process.stdin.close()
        self.process.wait(timeout=60)


def edit(uri, version):
    """A didChange that adds a comment line at the top, or takes it away."""
    at = {"line": 0, "character": 0}
    if version % 2 == 0:
        change = {"range": {"start": at, "end": at}, "text": "% edit\n"}
    else:
        change = {"range": {"start": at, "end": {"line": 1, "character": 0}}, "text": ""}
    return {"jsonrpc": "2.0", "method": "textDocument/didChange",
            "params": {"textDocument": {"uri": uri, "version": version}, "contentChanges": [change]}}


def start(program, tree, main):
    client = Client(program)
    uri = "file://" + urllib.parse.quote(os.path.join(tree, main))
    client.send({"jsonrpc": "2.0", "id": 1, "method": "initialize",
                 "params": {"capabilities": {}, "workspaceFolders": [
                     {"uri": "file://" + urllib.parse.quote(tree), "name": "tree"}]}})
    client.receive()
    client.send({"jsonrpc": "2.0", "method": "initialized", "params": {}})
    with open(os.path.join(tree, main), encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    client.send({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
        "uri": uri, "languageId": "latex", "version": 1, "text": text}}})
    lists = client.wait_for_diagnostics(uri)
    return client, uri, lists


def quartiles(values):
    q = statistics.quantiles(values, n=4)
    return "median %.1f ms (quartiles %.1f-%.1f)" % (statistics.median(values) * 1e3, q[0] * 1e3, q[2] * 1e3)


def latency(scrutex, server, spawn, tree, main, edits):
    client, uri, lists = start(server, tree, main)
    cli, lsp = [], []
    for version in range(2, edits + 2):
        wall = float(subprocess.run([spawn, scrutex, main], cwd=tree, check=True,
                                    stdout=subprocess.PIPE).stdout.split()[0])
        cli.append(wall)
        begin = time.perf_counter()
        client.send(edit(uri, version))
        client.wait_for_diagnostics(uri)
        lsp.append(time.perf_counter() - begin)
    client.close()
    print("%s in %s: %d files' lists published when it was opened, %d edits"
          % (main, tree, lists, edits))
    print("  command line        %s" % quartiles(cli))
    print("  didChange -> publish %s" % quartiles(lsp))
    print("  server / command line: %.2f" % (statistics.median(lsp) / statistics.median(cli)))


def memory(server, tree, main, edits, every):
    client, uri, _ = start(server, tree, main)
    figures = [(0, client.rss_kib())]
    for version in range(2, edits + 2):
        client.send(edit(uri, version))
        client.wait_for_diagnostics(uri)
        if (version - 1) % every == 0:
            figures.append((version - 1, client.rss_kib()))
    client.close()
    print("  resident set size after N edits (KiB): " + ", ".join("%d: %d" % f for f in figures))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build-bench"))
    parser.add_argument("--tree", default=DEFAULT_TREE, help="the document's folder (the pgf manual)")
    parser.add_argument("--main", default="pgfmanual.tex", help="its main file, in that folder")
    parser.add_argument("--edits", type=int, default=50, help="edits timed side by side (default 50)")
    parser.add_argument("--memory-edits", type=int, default=10000,
                        help="edits of the long session (default 10000; 0 leaves it out)")
    parser.add_argument("--memory-tree", help="another folder for the long session")
    parser.add_argument("--memory-main", help="and its main file")
    args = parser.parse_args()
    tree_or_exit(args.tree, args.main, "bench/lsp.py")
    if args.memory_edits:
        tree_or_exit(args.memory_tree or args.tree, args.memory_main or args.main, "bench/lsp.py")
    scrutex, server, spawn = build(args.build)
    latency(scrutex, server, spawn, args.tree, args.main, args.edits)
    if args.memory_edits:
        tree, main = args.memory_tree or args.tree, args.memory_main or args.main
        print("%s in %s, %d edits" % (main, tree, args.memory_edits))
        memory(server, tree, main, args.memory_edits, max(1, args.memory_edits // 10))
    return 0


if __name__ == "__main__":
    sys.exit(main())
