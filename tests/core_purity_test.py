#!/usr/bin/env python3
"""The core library keeps no state between checks and leaves the process to
its caller: no mutable global (nothing in a writable data section), and no
call that ends the process or prints.

Usage: core_purity_test.py LIBRARY.a
"""
import re
import subprocess
import sys

FORBIDDEN_CALLS = {"exit", "_exit", "_Exit", "abort", "quick_exit", "printf", "fprintf",
                   "vprintf", "vfprintf", "puts", "fputs", "putc", "fputc", "putchar",
                   "fwrite", "perror", "write"}
# The compiler's own references for exception handling (the personality
# routine, the types caught) are no program state.
COMPILER_DATA = "DW.ref."
# Writable sections; constant tables with relocations live in .data.rel.ro.
WRITABLE = re.compile(r"^\.(data|bss|tdata|tbss)(\.(?!rel\.ro)\S*)?$")


def main():
    library = sys.argv[1]
    failures = []
    symbols = subprocess.run(["objdump", "-t", library], capture_output=True, text=True,
                             check=True).stdout
    for line in symbols.splitlines():
        # address, flags, section, size, name
        sections = [f for f in line.split()[1:] if f.startswith(".")]
        if not sections or not WRITABLE.match(sections[0]):
            continue
        name = line.split()[-1]
        if name != sections[0] and not name.startswith(COMPILER_DATA):
            failures.append("mutable global %s in %s" % (name, sections[0]))
    undefined = subprocess.run(["nm", "-u", library], capture_output=True, text=True,
                               check=True).stdout
    for line in undefined.splitlines():
        name = line.split()[-1] if line.strip() else ""
        if name.split("@")[0] in FORBIDDEN_CALLS:
            failures.append("calls %s" % name)
    for failure in failures:
        print("FAIL", failure)
    print("%s: %d problems" % (library, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
