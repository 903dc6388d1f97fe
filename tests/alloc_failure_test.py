#!/usr/bin/env python3
"""Makes every allocation of a run fail in turn, on a document that reaches
every allocation site: the checker must end at once with the site's own
message and status, after printing only output that a full run prints too.

Usage: alloc_failure_test.py SCRUTEX_FAILING_ALLOC
(the checker linked with tests/failing_alloc.cc, which fails the Nth
allocation when SCRUTEX_FAIL_AT is N).
"""
import os
import subprocess
import sys
import tempfile

# Messages of the program's own allocations (status 3) and of the scanner's
# buffers (the scanner's fatal errors, status 1): making a buffer, its first
# table of buffers, and growing a buffer for a long token.
MEMORY = {"not enough memory for stacks", "out of memory", "stack out of memory",
          "\\input stack out of memory"}
SCANNER = {"out of dynamic memory in yy_create_buffer()",
           "out of dynamic memory in yyensure_buffer_stack()",
           "fatal error - scanner input buffer overflow"}

# Names longer than the strings kept inside a record, so that copying them
# allocates; more nested groups and included files than the stacks' first
# room; a mismatch with long descriptions; a comment longer than the
# scanner's buffer, with NUL bytes in it, whose places are kept.
DOCUMENT = "a-document-with-a-long-name.tex"
INCLUDED = "an-included-file-with-a-long-name-%02d"
DEPTH = 12


def make_files(directory):
    def write(name, text):
        with open(os.path.join(directory, name), "w") as f:
            f.write(text)
    write(DOCUMENT,
          "\\begin{an-environment-with-a-long-name}\n"
          + "{" * DEPTH + "\n"
          + "\\input{%s}\n" % (INCLUDED % 0)
          + "}" * DEPTH + "\n"
          + "\\end{another-environment-with-a-long-name}\n"
          + "%" + "x\0" * 20000 + "\n"
          + "A sentence ends here . \n")
    for level in range(DEPTH):
        inner = "\\input{%s}" % (INCLUDED % (level + 1)) if level + 1 < DEPTH else ""
        write(INCLUDED % level + ".tex", "{ level %d %s}\n" % (level, inner))


def run(program, directory, fail_at):
    environment = dict(os.environ, SCRUTEX_FAIL_AT=str(fail_at))
    if fail_at:
        # A run that a fatal error ends leaves its memory to the end of the
        # process, which a sanitized build would report as leaks.
        environment["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    return subprocess.run([program, DOCUMENT], cwd=directory, env=environment,
                          capture_output=True, timeout=60)


def main():
    program = sys.argv[1]
    failures = []
    seen = set()
    with tempfile.TemporaryDirectory() as directory:
        make_files(directory)
        full = run(program, directory, 0)
        if full.returncode != 0 or full.stderr or full.stdout.count(b"** ") != DEPTH:
            sys.exit("the run without a failure went wrong: %r" % (full,))
        fail_at = 1
        while True:
            result = run(program, directory, fail_at)
            if result.returncode == 0:
                break
            message = result.stderr.decode("latin-1")
            text = message[len("Scrutex: "):-1]
            wanted = 3 if text in MEMORY else 1 if text in SCANNER else None
            if (not message.startswith("Scrutex: ") or not message.endswith("\n")
                    or wanted is None or result.returncode != wanted):
                failures.append("allocation %d: status %d, stderr %r"
                                % (fail_at, result.returncode, message))
            elif not full.stdout.startswith(result.stdout):
                failures.append("allocation %d (%s): stdout is not the start of a "
                                "full run's: %r" % (fail_at, text, result.stdout[-200:]))
            seen.add(text)
            fail_at += 1
            if fail_at > 100000:
                sys.exit("no run succeeded up to allocation %d" % fail_at)
        if result.stdout != full.stdout or result.stderr:
            failures.append("the run past the last allocation differs from a full run")
    missing = (MEMORY | SCANNER) - seen
    if missing:
        failures.append("never failed: %s" % ", ".join(sorted(missing)))
    for failure in failures:
        print("FAIL", failure)
    print("%d allocations failed in turn; messages seen: %s"
          % (fail_at - 1, "; ".join(sorted(seen))))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
