#!/usr/bin/env python3
"""Checks the command line's formats on real documents, with the tools that
read them.

Usage: formats_test.py SCRUTEX SCRUTEX_LSP MULTITOOL --fixture DIR DOCUMENT
       formats_test.py SCRUTEX SCRUTEX_LSP MULTITOOL --corpus DIR

For each document (the one given, run in its folder, or every corpus project
with a main file, run where the corpus says LaTeX runs):
- plain prints what the command line prints without an option, byte for byte,
  with the same status;
- every gcc line is a warning or a note in gcc's form, and the warnings are
  the JSON records' places and codes in the same order;
- every JSON record's byte range lies inside its file, its context is the
  range's bytes, and its places in lines and columns are those of the
  language server's diagnostics for the same file (with UTF-8 positions);
- the SARIF log passes the SARIF Multitool's validator without an error, run
  without a network, and every result names a rule of the log by its id and
  index;
- the document piped to standard input with --stdin-filename gives the same
  warnings as the file itself.
Emacs' and Vim's own parsers read the gcc lines in editors_test.py. Exits 77
when the corpus is absent, or when the validator is not installed (after the
rest has passed).
"""
import json
import os
import queue
import re
import subprocess
import sys
import tempfile
import threading
import urllib.parse

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "bench"))
from corpus import main_documents, no_corpus  # noqa: E402

SKIPPED = 77
GCC_LINE = re.compile(r"^(.+?):(\d+):(\d+): (warning|note): (.*?)(?: \[([a-z0-9-]+)\])?$")


def run(command, cwd, stdin=None):
    return subprocess.run(command, cwd=cwd, input=stdin, capture_output=True, timeout=300)


def records_of(scrutex, cwd, document):
    done = run([scrutex, "--format=json", document], cwd)
    return [json.loads(line) for line in done.stdout.decode().split("\n")[:-1]]


def check_plain(scrutex, cwd, document, faults):
    without = run([scrutex, document], cwd)
    plain = run([scrutex, "--format=plain", document], cwd)
    if (without.stdout, without.stderr, without.returncode) != \
            (plain.stdout, plain.stderr, plain.returncode):
        faults.append("plain differs from the output without an option")


def check_gcc(scrutex, cwd, document, records, faults):
    # A context's bytes need not be UTF-8, and only a line feed ends a line.
    out = run([scrutex, "--format=gcc", document], cwd).stdout
    lines = out.decode("utf-8", "surrogateescape").split("\n")[:-1]
    warnings = []
    for line in lines:
        m = GCC_LINE.match(line)
        if not m or (m.group(4) == "warning") != (m.group(6) is not None):
            faults.append("not a gcc line: %r" % line)
            continue
        if m.group(4) == "warning":
            warnings.append((m.group(1), int(m.group(2)), int(m.group(3)), m.group(6)))
    wanted = [(r["file"], r["line"], r["column"], r["code"]) for r in records]
    if warnings != wanted:
        faults.append("gcc warnings are not the JSON records' places")
    notes = sum(1 for line in lines if ": note: " in line)
    if notes != sum(1 for r in records if "partner" in r):
        faults.append("a note for each pair's partner wanted")


def check_ranges(cwd, records, faults):
    for r in records:
        with open(os.path.join(cwd, r["file"]), "rb") as f:
            data = f.read()
        if not 0 <= r["begin"] <= r["end"] <= len(data):
            faults.append("range outside its file: %s" % r)
        elif data[r["begin"]:r["end"]].decode("utf-8", "replace") != r["context"]:
            faults.append("context is not the range's bytes: %s" % r)


class Server:
    """scrutex-lsp on pipes, its messages read as they come."""

    def __init__(self, program, root):
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.messages = queue.Queue()
        threading.Thread(target=self.read, daemon=True).start()
        self.send({"id": 1, "method": "initialize", "params": {
            "processId": None, "rootUri": uri_of(root),
            "workspaceFolders": [{"uri": uri_of(root), "name": "corpus"}],
            "capabilities": {"general": {"positionEncodings": ["utf-8"]}}}})
        self.initialized = self.wait(lambda m: m.get("id") == 1)
        self.send({"method": "initialized", "params": {}})

    def send(self, message):
        body = json.dumps(dict(message, jsonrpc="2.0")).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.process.stdin.flush()

    def read(self):
        stream = self.process.stdout
        while True:
            header = stream.readline()
            if not header:
                return
            if header.startswith(b"Content-Length: "):
                length = int(header.split(b":")[1])
                stream.readline()
                self.messages.put(json.loads(stream.read(length)))

    def wait(self, wanted, seen=None):
        while True:
            message = self.messages.get(timeout=120)
            if seen is not None:
                seen.append(message)
            if wanted(message):
                return message

    def close(self):
        self.send({"id": 2, "method": "shutdown"})
        self.send({"method": "exit"})
        self.process.wait(timeout=60)


def uri_of(path):
    return "file://" + urllib.parse.quote(os.path.abspath(path))


def diagnostics_of(lsp, cwd, document):
    """The server's diagnostics once the document is opened: by path from
    cwd, the set of places and codes."""
    path = os.path.join(cwd, document)
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    # A workspace of nothing else, where no other main document may claim a
    # document without \documentclass (one that inputs its preamble): the
    # server checks the document itself, as the command line does.
    with tempfile.TemporaryDirectory(prefix="scrutex-workspace-") as workspace:
        return server_diagnostics(lsp, workspace, cwd, path, text)


def server_diagnostics(lsp, workspace, cwd, path, text):
    server = Server(lsp, workspace)
    if server.initialized["result"]["capabilities"].get("positionEncoding") != "utf-8":
        raise AssertionError("the server did not take UTF-8 positions")
    server.send({"method": "textDocument/didOpen", "params": {"textDocument": {
        "uri": uri_of(path), "languageId": "latex", "version": 1, "text": text}}})
    seen = []
    server.wait(lambda m: m.get("method") == "textDocument/publishDiagnostics"
                and m["params"]["uri"] == uri_of(path), seen)
    server.close()
    found = set()
    for m in seen:
        if m.get("method") != "textDocument/publishDiagnostics":
            continue
        name = os.path.relpath(urllib.parse.unquote(m["params"]["uri"][len("file://"):]), cwd)
        for d in m["params"]["diagnostics"]:
            start, end = d["range"]["start"], d["range"]["end"]
            found.add((os.path.normpath(name), start["line"] + 1, start["character"] + 1,
                       end["line"] + 1, end["character"] + 1, d["code"]))
    return found


def check_against_server(lsp, cwd, document, records, faults):
    try:
        found = diagnostics_of(lsp, cwd, document)
    except UnicodeDecodeError:
        print("%s: not UTF-8, which a client cannot send; not compared with the server" % document)
        return
    mine = {(os.path.normpath(r["file"]), r["line"], r["column"], r["end_line"], r["end_column"],
             r["code"]) for r in records}
    if mine != found:
        faults.append("JSON and the server differ: only JSON %s, only the server %s"
                      % (sorted(mine - found)[:3], sorted(found - mine)[:3]))


def validator_errors(multitool, log):
    """The validator's errors on the log, run without a network where the
    system lets a process have none."""
    with tempfile.TemporaryDirectory(prefix="scrutex-sarif-") as scratch:
        path, out = os.path.join(scratch, "log.sarif"), os.path.join(scratch, "out.sarif")
        with open(path, "wb") as f:
            f.write(log)
        command = [multitool, "validate", path, "--output", out]
        offline = subprocess.run(["unshare", "-rn", "true"], capture_output=True).returncode == 0
        done = subprocess.run((["unshare", "-rn"] if offline else []) + command,
                              capture_output=True, text=True, timeout=300)
        if not os.path.exists(out):
            return ["the validator wrote nothing: " + done.stdout + done.stderr]
        with open(out) as f:
            results = json.load(f)["runs"][0].get("results", [])
        return [r["message"].get("text", r["ruleId"]) for r in results if r.get("level") == "error"]


def check_sarif(scrutex, multitool, cwd, document, records, faults):
    log = run([scrutex, "--format=sarif", document], cwd).stdout
    run_ = json.loads(log)["runs"][0]
    rules = [rule["id"] for rule in run_["tool"]["driver"]["rules"]]
    for result in run_["results"]:
        if rules[result["ruleIndex"]] != result["ruleId"]:
            faults.append("a result's rule is not in the log: %s" % result["ruleId"])
    if len(run_["results"]) != len(records):
        faults.append("a SARIF result for each warning wanted")
    if multitool:
        faults.extend("SARIF validator: " + e for e in validator_errors(multitool, log))


def check_stdin(scrutex, cwd, document, faults):
    with open(os.path.join(cwd, document), "rb") as f:
        text = f.read()
    from_file = run([scrutex, "--format=plain", document], cwd)
    piped = run([scrutex, "--stdin-filename=" + document, "-"], cwd, stdin=text)
    if (from_file.stdout, from_file.returncode) != (piped.stdout, piped.returncode):
        faults.append("standard input gives other warnings than the file")


def check_document(tools, cwd, document):
    scrutex, lsp, multitool = tools
    faults = []
    records = records_of(scrutex, cwd, document)
    check_plain(scrutex, cwd, document, faults)
    check_gcc(scrutex, cwd, document, records, faults)
    check_ranges(cwd, records, faults)
    check_against_server(lsp, cwd, document, records, faults)
    check_sarif(scrutex, multitool, cwd, document, records, faults)
    check_stdin(scrutex, cwd, document, faults)
    print("%s: %d warnings, %s" % (document, len(records), "faults" if faults else "fine"))
    return ["%s: %s" % (document, f) for f in faults]


def main():
    if len(sys.argv) < 6 or sys.argv[4] not in ("--fixture", "--corpus"):
        sys.exit(__doc__.split("\n\n")[1])
    scrutex, lsp = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    multitool = sys.argv[3] if os.access(sys.argv[3], os.X_OK) else None
    if sys.argv[4] == "--fixture":
        documents = [(sys.argv[5], sys.argv[6])]
    elif os.path.isfile(os.path.join(sys.argv[5], "MANIFEST.tsv")):
        documents = [(cwd, document) for _, cwd, document in main_documents(sys.argv[5])]
    else:
        print(no_corpus(sys.argv[5]))
        return SKIPPED
    faults = []
    for cwd, document in documents:
        faults += check_document((scrutex, lsp, multitool), cwd, document)
    for fault in faults:
        print("FAIL", fault)
    if faults:
        return 1
    if not multitool:
        print("skipped: the SARIF validator is not at %s (tools/install-deps.sh installs it)"
              % sys.argv[3])
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
