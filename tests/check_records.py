#!/usr/bin/env python3
"""Checks the records behind the catalogue's examples, and the catalogue's
codes against the program's table of messages.

Usage: check_records.py RECORDS_TOOL CATALOGUE.md SOURCE_DIR

- Every message heading of the catalogue is followed by a line
  "Code: `NAME`" with the name the program gives that message, and every code
  of the program is documented once.
- For every example, each record's range holds the text the warning is about:
  where the message quotes a context, the range's bytes are that context
  from its first byte that is no white space (all of it if it is white
  space alone), each line end in it shown as a blank;
  for the lines of groups, the range's bytes end the description of the
  opener or closer (`\\begin{x}`, `$`, `{`), or are empty at the start or end
  of a file.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_catalogue import blocks, write_files  # noqa: E402
from messages import program_messages  # noqa: E402

TABLE = re.compile(r'MESSAGE\(\s*\w+,\s*"([a-z-]+)",\s*"((?:[^"\\\n]|\\.)*)",\s*\w+\)')
CODE_LINE = re.compile(r"^Codes?: ((?:`[a-z-]+`(?:, )?)+)$")
GROUP_CODES = {"unmatched-closer", "unmatched-opener", "closer-at-top-level"}


def message_codes(source_dir):
    """(regex of the message with its context as a group, code) for each
    entry of the table of messages."""
    with open(os.path.join(source_dir, "core", "messages.cc"), encoding="utf-8") as f:
        text = f.read()
    table = []
    for name, fmt in TABLE.findall(text):
        fmt = re.sub(r"\\(.)", r"\1", fmt)
        head, _, tail = fmt.partition("%s")
        pattern = re.escape(head) + ("(.*)" + re.escape(tail) if "%s" in fmt else "()")
        table.append((re.compile("^" + pattern + "$", re.S), name, fmt))
    return table


def heading_codes(catalogue, table):
    """Problems with the Code lines that follow the message headings. A
    heading names one message, or two joined by "and"; its Code line names
    their codes in the same order."""
    with open(catalogue, encoding="utf-8") as f:
        lines = f.read().split("\n")
    problems, documented = [], []
    for i, line in enumerate(lines):
        if not line.startswith("### "):
            continue
        shown = [m.strip("` ") for m in re.split(r"` and `", line[4:])]
        names = [next((n for _, n, fmt in table if heading_matches(text, fmt)), None)
                 for text in shown]
        following = next((l for l in lines[i + 1:] if l.strip()), "")
        code = CODE_LINE.match(following)
        if None in names:
            if code:
                problems.append("%s:%d: a Code line under a heading that is no warning"
                                % (catalogue, i + 1))
            continue
        wanted = ", ".join("`%s`" % n for n in names)
        if not code or code.group(1) != wanted:
            problems.append("%s:%d: heading %r wants the line 'Code%s: %s' after it"
                            % (catalogue, i + 1, line, "s" if len(names) > 1 else "", wanted))
        documented += names
    for _, name, _ in table:
        if documented.count(name) != 1:
            problems.append("code %s is documented %d times" % (name, documented.count(name)))
    return problems


def heading_matches(heading, fmt):
    """A heading shows a message with a placeholder or an example for its
    context (WORD, "CLOSER", "\\ref")."""
    head, sep, tail = fmt.partition("%s")
    if not sep:
        return heading == fmt
    return (len(heading) > len(head) + len(tail) and heading.startswith(head)
            and heading.endswith(tail))


def shown(text):
    """The text as a context shows it: a line end, LF or CR LF, as a blank."""
    return text.replace("\r\n", " ").replace("\n", " ")


def range_problems(record, files, table):
    at = record["at"]
    data = files.get(at["file"])
    if data is None:
        return ["a record names %r, which is not a file of the example" % at["file"]]
    if not 0 <= at["begin"] <= at["end"] <= len(data):
        return ["range %r is outside %s" % (at, at["file"])]
    got = data[at["begin"]:at["end"]].decode("latin-1")
    for regex, name, _ in table:
        m = regex.match(record["message"])
        if m and name == record["code"]:
            context = m.group(1)
            break
    else:
        return ["message %r does not belong to code %s" % (record["message"], record["code"])]
    if record["code"] in GROUP_CODES:
        if got == "" or context.endswith(got):
            return []
    elif not context or shown(got) == context.lstrip(" \t") or shown(got) == context:
        return []
    return ["%s: range holds %r, the message shows %r" % (record["code"], got, context)]


def main():
    tool, catalogue, source_dir = sys.argv[1:4]
    table = message_codes(source_dir)
    problems = heading_codes(catalogue, table)
    files, examples = [], 0
    for number, language, info, body in blocks(catalogue):
        if language == "latex":
            files.append((info or "doc.tex", body))
        elif language in ("text", "console") and files:
            examples += 1
            with tempfile.TemporaryDirectory() as directory:
                write_files(directory, files)
                contents = {}
                for name, _ in files:
                    with open(os.path.join(directory, name), "rb") as f:
                        contents[name] = f.read()
                out = subprocess.run([tool, "doc.tex"], cwd=directory,
                                     capture_output=True, text=True).stdout
            for line in out.splitlines():
                record = json.loads(line)
                if "code" in record:
                    problems += ["%s:%d: %s" % (catalogue, number, p)
                                 for p in range_problems(record, contents, table)]
            files = []
    for problem in problems:
        print("FAIL", problem)
    print("%d examples' records checked, %d failures" % (examples, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
