#!/usr/bin/env python3
"""Throughput and peak memory of scrutex against two per-byte floors.

Builds a Release scrutex and the floor scanner (bench/floor.l) in a build
directory of its own, then measures, on the same bytes and alternating the
programs run by run:

  corpus   every project of the corpus, checked from its main file in its
           run_dir (MANIFEST.tsv), or file by file where it has none; the
           floors read exactly the files that scrutex read (the document and
           every file it included)
  big      one document of about 50 MB made of corpus files, as the corpus's
           bench/make-big.sh makes it, written to a scratch directory
  prose    the same without the lines that define macros or environments:
           ordinary text, where big.tex is mostly skipped definition bodies
  huge     a 1 GiB document (big.tex repeated) streamed through a FIFO, so it
           is never stored; one run per program, for peak memory above all
  pathological
           documents of one long token of each shape that can grow without
           bound (bench/pathological.py), its long part 1 MiB of NUL bytes
           and, beside it, 1 MiB of letters

Figures: MB/s over wall-clock time and over CPU time (user + system), each
the median of the runs, the peak resident set size of one process, and the
throughput ratios of scrutex to each floor. Programs given with --extra (for
instance another build of scrutex) are measured side by side as well. Nothing
here fails on a time.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from corpus import DEFAULT_CORPUS, REPO, corpus_or_exit, documents, make_big, make_prose  # noqa: E402
from pathological import LETTER, NUL, SHAPES, document  # noqa: E402

MB = 1e6
SPAWN = None  # path of bench_spawn, set once it is built


def build(build_dir, tables):
    configure = ["cmake", "-S", REPO, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                 "-DBUILD_TESTING=OFF", "-DSCRUTEX_BENCH=ON"]
    # Without --tables the project's default table mode applies, whatever an
    # earlier run left in the cache.
    configure.append("-USCRUTEX_FLEX_TABLES" if tables is None
                     else "-DSCRUTEX_FLEX_TABLES=" + tables)
    subprocess.run(configure, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(os.cpu_count() or 2),
                    "--target", "scrutex", "flex_floor", "bench_spawn"], check=True,
                   stdout=subprocess.DEVNULL)
    cache = open(os.path.join(build_dir, "CMakeCache.txt")).read()
    mode = re.search(r"^SCRUTEX_FLEX_TABLES:STRING=(.*)$", cache, re.M).group(1)
    bench = os.path.join(build_dir, "bench")
    return (os.path.join(build_dir, "scrutex"), os.path.join(bench, "flex_floor"),
            os.path.join(bench, "bench_spawn"), mode or "default")


def run(argv, cwd=None):
    """Runs one process through bench_spawn, with its output discarded:
    wall seconds, CPU seconds, peak RSS in KiB and the exit status."""
    out = subprocess.run([SPAWN] + argv, cwd=cwd, check=True,
                         stdout=subprocess.PIPE).stdout.split()
    return float(out[0]), float(out[1]), int(out[2]), int(out[3])


# ---- inputs -----------------------------------------------------------------

def resolve(cwd, name):
    """The file that scrutex opens for a name: the name, else name.tex."""
    path = os.path.join(cwd, name)
    return path if os.path.isfile(path) else path + b".tex"


def files_read(scrutex, cwd, document):
    """Every file a run reads, in order: the document, then each included
    file, known from the header line printed before it is opened; a header
    followed by a warning that it could not be opened or is being read
    already stands for no file."""
    out = subprocess.run([scrutex, document], cwd=cwd, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout
    files = [resolve(os.fsencode(cwd), os.fsencode(document))]
    lines = out.split(b"\n")
    for i, line in enumerate(lines):
        header = re.fullmatch(rb"\*\* (.*):", line)
        if not header:
            continue
        name = header.group(1)
        refused = rb'", line \d+: (Could not open|Recursive \\input of) "' + \
            re.escape(name) + rb'"'
        if i + 1 < len(lines) and re.search(refused, lines[i + 1]):
            continue
        files.append(resolve(os.fsencode(cwd), name))
    return files


def corpus_runs(corpus, scrutex):
    """(cwd, document, files read) for every run over the corpus."""
    return [(cwd, document, files_read(scrutex, cwd, document))
            for cwd, document in documents(corpus)]


def stream_into_fifo(fifo, source, total):
    """Writes total bytes, source repeated, into the FIFO."""
    with open(fifo, "wb", buffering=0) as stream:
        left = total
        while left > 0:
            chunk = source[:left]
            stream.write(chunk)
            left -= len(chunk)


# ---- measuring ----------------------------------------------------------------

class Figures:
    def __init__(self):
        self.walls, self.cpus, self.peak = [], [], 0

    def add(self, wall, cpu, rss):
        self.walls.append(wall)
        self.cpus.append(cpu)
        self.peak = max(self.peak, rss)


def measure(label, size, programs, reps, jobs):
    """jobs(program) gives the (argv, cwd) list of one pass; the programs take
    turns job by job, in an order that rotates from pass to pass."""
    figures = {name: Figures() for name in programs}
    lists = {name: jobs(program) for name, program in programs.items()}
    for rep in range(reps):
        order = list(programs)[rep % len(programs):] + list(programs)[:rep % len(programs)]
        totals = {name: [0.0, 0.0, 0] for name in programs}
        for i in range(len(lists[order[0]])):
            for name in order:
                argv, cwd = lists[name][i]
                wall, cpu, rss, _ = run(argv, cwd)
                total = totals[name]
                total[0] += wall
                total[1] += cpu
                total[2] = max(total[2], rss)
        for name in programs:
            figures[name].add(*totals[name])
    report(label, size, figures, reps)


def report(label, size, figures, reps):
    print(f"\n{label}: {size / MB:.1f} MB, median of {reps} run(s)")
    print(f"  {'program':<14}{'MB/s wall':>11}{'MB/s CPU':>11}{'peak RSS':>12}")
    rates = {}
    for name, fig in figures.items():
        wall = size / statistics.median(fig.walls) / MB
        cpu = size / max(statistics.median(fig.cpus), 1e-9) / MB
        rates[name] = (wall, cpu)
        print(f"  {name:<14}{wall:>11.1f}{cpu:>11.1f}{fig.peak / 1024:>9.2f} MiB")
    for name in figures:
        if name in ("flex floor", "wc -l"):
            continue
        for floor in ("flex floor", "wc -l"):
            wall = rates[name][0] / rates[floor][0]
            cpu = rates[name][1] / rates[floor][1]
            print(f"  {name}/{floor}: {wall:.2f} (wall), {cpu:.2f} (CPU)")


def measure_pathological(programs, reps, size, scratch):
    """Each shape with its long part of NUL bytes and of letters, the programs
    taking turns as in measure(): the median wall-clock time of each form and
    the ratio of the two, per program."""
    forms = {}
    for index, shape in enumerate(SHAPES):
        for filler in (NUL, LETTER):
            path = os.path.join(scratch, f"pathological-{index}-{filler.hex()}.tex")
            with open(path, "wb") as f:
                f.write(document(shape, filler, size))
            forms[shape[0], filler] = path
    print(f"\npathological inputs: a long part of {size / MB:.2f} MB, "
          f"median wall-clock ms of {reps} run(s), NUL bytes / letters")
    print(f"  {'shape':<30}" + "".join(f"{name:>26}" for name in programs))
    for shape in SHAPES:
        walls = {(name, filler): [] for name in programs for filler in (NUL, LETTER)}
        for rep in range(reps):
            order = list(programs)[rep % len(programs):] + list(programs)[:rep % len(programs)]
            for name in order:
                for filler in (NUL, LETTER):
                    walls[name, filler].append(run(programs[name] + [forms[shape[0], filler]])[0])
        cells = []
        for name in programs:
            nul, letters = (statistics.median(walls[name, filler]) * 1000
                            for filler in (NUL, LETTER))
            cells.append(f"{nul:.1f} / {letters:.1f} = {nul / max(letters, 1e-3):.2f}")
        print(f"  {shape[0]:<30}" + "".join(f"{cell:>26}" for cell in cells))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build-bench"),
                        help="build directory (default: build-bench)")
    parser.add_argument("--corpus", default=DEFAULT_CORPUS,
                        help="the corpus folder (default: $SCRUTEX_CORPUS, else ../shared/corpus)")
    parser.add_argument("--runs", type=int, default=5, help="runs per input (default 5)")
    parser.add_argument("--tables", help="flex table flag to build with, e.g. -Cf")
    parser.add_argument("--big-bytes", type=int, default=52428800)
    parser.add_argument("--huge-bytes", type=int, default=1 << 30)
    parser.add_argument("--pathological-bytes", type=int, default=1 << 20)
    parser.add_argument("--only", choices=["corpus", "big", "prose", "huge", "pathological"],
                        action="append",
                        help="measure only these inputs (repeatable)")
    parser.add_argument("--extra", action="append", default=[], metavar="NAME=PATH",
                        help="one more checker binary to measure side by side")
    args = parser.parse_args()
    inputs = args.only or ["corpus", "big", "prose", "huge", "pathological"]
    if set(inputs) - {"pathological"}:  # the others are made of the corpus
        corpus_or_exit(args.corpus, "bench/run.sh")

    global SPAWN
    scrutex, floor, SPAWN, mode = build(args.build, args.tables)
    programs = {"scrutex": [scrutex]}
    for extra in args.extra:
        name, path = extra.split("=", 1)
        programs[name] = [os.path.abspath(path)]
    programs["flex floor"] = [floor]
    programs["wc -l"] = ["wc", "-l"]
    print(f"scrutex {scrutex}, flex tables: {mode}")

    if "corpus" in inputs:
        runs = corpus_runs(args.corpus, scrutex)
        size = sum(os.path.getsize(f) for _, _, files in runs for f in files)

        def corpus_jobs(program):
            if program[0] in (floor, "wc"):
                return [(program + files, cwd) for cwd, _, files in runs]
            return [(program + [document], cwd) for cwd, document, _ in runs]
        measure(f"corpus ({len(runs)} runs, {sum(len(r[2]) for r in runs)} files read)",
                size, programs, args.runs, corpus_jobs)

    with tempfile.TemporaryDirectory(prefix="scrutex-bench-") as scratch:
        big = os.path.join(scratch, "big.tex")
        size = make_big(args.corpus, args.big_bytes, big)
        if "big" in inputs:
            measure("big.tex", size, programs, args.runs,
                    lambda program: [(program + [big], None)])
        if "prose" in inputs:
            prose = os.path.join(scratch, "prose.tex")
            prose_size = make_prose(args.corpus, args.big_bytes, prose)
            measure("prose (big.tex without definitions)", prose_size, programs, args.runs,
                    lambda program: [(program + [prose], None)])
        if "huge" in inputs:
            source = open(big, "rb").read()
            figures = {}
            for name, program in programs.items():
                fifo = os.path.join(scratch, "huge.tex")
                os.mkfifo(fifo)
                writer = threading.Thread(target=stream_into_fifo,
                                          args=(fifo, source, args.huge_bytes))
                writer.start()
                figures[name] = Figures()
                figures[name].add(*run(program + [fifo])[:3])
                writer.join()
                os.unlink(fifo)
            report(f"{args.huge_bytes / 2**30:g} GiB through a FIFO (big.tex repeated)",
                   args.huge_bytes, figures, 1)
        if "pathological" in inputs:
            measure_pathological(programs, args.runs, args.pathological_bytes, scratch)


if __name__ == "__main__":
    sys.exit(main())
