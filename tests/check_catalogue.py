#!/usr/bin/env python3
"""Runs every example of the message catalogue and compares the output.

Usage: check_catalogue.py SCRUTEX CATALOGUE.md SOURCE_DIR

The catalogue's layout (described in its own introduction):
- a ```latex block is a file of the next example, doc.tex unless the info
  string names another file (```latex chap1.tex);
- a ```text block after one or more latex blocks is the exact standard output
  of `scrutex doc.tex` run beside those files; standard error must be empty
  and the exit status 0;
- a ```console block is a shell session, run beside the files of the latex
  blocks before it (if any): each line that begins with "$ " is a command run
  by sh, the lines up to the next command are its output, standard output and
  standard error together.
A text block that follows no latex block is an illustration and is not run.

Besides, every message that the sources print must be shown in the output of
some example,
or, for messages that no document can provoke, be named in a heading.
"""
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from messages import program_messages  # noqa: E402

FENCE = re.compile(r"^```(\S*)[ \t]*(.*)$")


def blocks(path):
    """Yields (line number, language, info, body) for every fenced block,
    and (line number, "heading", text, None) for every heading."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        if lines[i].startswith("#"):
            yield i + 1, "heading", lines[i].lstrip("#").strip(), None
        m = FENCE.match(lines[i])
        if m and m.group(1):
            start, body = i + 1, []
            i += 1
            while lines[i] != "```":
                body.append(lines[i])
                i += 1
            yield start, m.group(1), m.group(2), body
        i += 1


def text_of(body):
    return "".join(line + "\n" for line in body)


def write_files(directory, files):
    for name, body in files:
        path = os.path.join(directory, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)  # a chapter in its folder
        with open(path, "w", encoding="utf-8") as f:
            f.write(text_of(body))


def run_text_example(scrutex, files, expected):
    with tempfile.TemporaryDirectory() as directory:
        write_files(directory, files)
        result = subprocess.run([scrutex, "doc.tex"], cwd=directory,
                                capture_output=True, text=True)
    problems = []
    if result.stdout != expected:
        problems.append("standard output differs:\n--- expected\n%s--- got\n%s"
                        % (expected, result.stdout))
    if result.stderr or result.returncode != 0:
        problems.append("status %d, standard error %r"
                        % (result.returncode, result.stderr))
    return problems


def session(body):
    """Splits a console block into (command, expected output) pairs."""
    steps = []
    for line in body:
        if line.startswith("$ "):
            steps.append((line[2:], []))
        elif steps:
            steps[-1][1].append(line)
        else:
            raise ValueError("console block does not begin with a command")
    return [(command, text_of(output)) for command, output in steps]


def run_console_example(scrutex, files, body):
    """Runs the session's commands in one shell, so that `echo $?` sees the
    status of the command before it, and splits the output at markers."""
    marker = "@@ next command @@"
    steps = session(body)
    script = "exec 2>&1\nstatus=0\n" + "".join(
        "echo '%s'\n(exit $status)\n%s\nstatus=$?\n" % (marker, command)
        for command, _ in steps)
    env = dict(os.environ, PATH=os.path.dirname(os.path.abspath(scrutex))
               + os.pathsep + os.environ.get("PATH", ""))
    with tempfile.TemporaryDirectory() as directory:
        write_files(directory, files)
        got = subprocess.run(["sh", "-c", script], cwd=directory, env=env,
                             capture_output=True, text=True).stdout
    outputs = got.split(marker + "\n")[1:]
    problems = []
    for (command, expected), output in zip(steps, outputs + [""] * len(steps)):
        if output != expected:
            problems.append("output of %r differs:\n--- expected\n%s--- got\n%s"
                            % (command, expected, output))
    return problems


def main():
    scrutex, catalogue, source_dir = sys.argv[1:4]
    failures, examples, outputs, headings = [], 0, "", ""
    files = []
    for number, language, info, body in blocks(catalogue):
        where = "%s:%d" % (catalogue, number)
        if language == "heading":
            headings += info + "\n"
        elif language == "latex":
            files.append((info or "doc.tex", body))
        elif language in ("text", "console") and (files or language == "console"):
            examples += 1
            if language == "text":
                shown = text_of(body)
                problems = run_text_example(scrutex, files, shown)
            else:
                shown = "".join(output for _, output in session(body))
                problems = run_console_example(scrutex, files, body)
            outputs += shown
            failures += ["%s: %s" % (where, p) for p in problems]
            files = []
    if files:
        failures.append("%s: latex blocks at the end with no output after them"
                        % catalogue)

    for message in program_messages(source_dir):
        if message.regex().search(outputs):
            continue
        if message.kind == "fatal" and message.format.strip() in headings:
            continue
        failures.append("message of %s shown by no example: %r"
                        % (message.source, message.format))

    for failure in failures:
        print("FAIL", failure)
    print("%d examples checked, %d failures" % (examples, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
