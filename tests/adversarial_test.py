#!/usr/bin/env python3
"""Hostile inputs, made at run time: the checker must end normally on each,
with the output the rules define, in memory that does not grow with the
length of the input (only with what is open at once).

Usage: adversarial_test.py SCRUTEX plain|sanitized

A sanitized build needs far more memory and time, so it runs the lighter
parts only, with smaller sizes, and checks no memory figures.
"""
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

PROGRAM = sys.argv[1]
SANITIZED = sys.argv[2] == "sanitized"
failures = []
KIB = 1024
MIB = 1024 * KIB


def check(what, condition, detail=""):
    if not condition:
        failures.append(what + (": " + detail if detail else ""))
        print("FAIL", failures[-1])


# GNU time reports the checker's peak resident memory. The kernel's figure
# for a child of this script would include the pages of the forked Python
# process before the checker replaced it, which can be more than the checker
# ever uses; time's own child starts small.
TIME = shutil.which("time", path="/usr/bin:/bin")
MEASURED = TIME is not None and not SANITIZED


class Result:
    def __init__(self, status, stdout, stderr, peak_kib):
        self.status, self.stdout, self.stderr = status, stdout, stderr
        self.peak_kib = peak_kib  # the checker's maximum resident set, or None


def run(args, cwd, timeout=120, preexec_fn=None, program=PROGRAM):
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
            tempfile.NamedTemporaryFile("r") as peak:
        command = [program] + args
        if MEASURED:
            os.chmod(peak.name, 0o666)  # for a run as another user
            command = [TIME, "-f", "%M", "-o", peak.name] + command
        child = subprocess.Popen(command, cwd=cwd, stdout=out, stderr=err,
                                 preexec_fn=preexec_fn, start_new_session=True)
        try:
            child.wait(timeout)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()
        out.seek(0)
        err.seek(0)
        figure = peak.read().split()
        peak_kib = int(figure[-1]) if MEASURED and figure and figure[-1].isdigit() else None
        return Result(child.returncode, out.read(), err.read(), peak_kib)


def check_peak(what, result, bound_kib, base):
    """The peak memory of a run, against a bound made from the peak of an
    empty document (base), both in KiB."""
    if not MEASURED:
        return
    print("%s: peak memory %d KiB (an empty document: %d KiB)"
          % (what, result.peak_kib, base))
    check(what + ": peak memory", result.peak_kib <= bound_kib,
          "%d KiB, more than %d KiB" % (result.peak_kib, bound_kib))


def write(directory, name, data):
    path = os.path.join(os.fsencode(directory), os.fsencode(name))
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))
    return path


def expect(what, result, stdout=b"", stderr=b"", status=0):
    check(what + ": status", result.status == status, "%d" % result.status)
    check(what + ": stderr", result.stderr == stderr, repr(result.stderr[:300]))
    if result.stdout != stdout:
        at = next((i for i, (a, b) in enumerate(zip(result.stdout, stdout)) if a != b),
                  min(len(result.stdout), len(stdout)))
        check(what + ": stdout", False, "differs at byte %d: got %r, wanted %r"
              % (at, result.stdout[at:at + 120], stdout[at:at + 120]))


def feed_fifo(path, chunks):
    """Writes the chunks into the FIFO from a thread, once a reader opens it."""
    def writer():
        try:
            with open(path, "wb") as fifo:
                for chunk in chunks:
                    fifo.write(chunk)
        except BrokenPipeError:
            pass  # the reader ended early; its result says why
    thread = threading.Thread(target=writer, daemon=True)
    thread.start()
    return thread


def baseline(directory):
    write(directory, "empty.tex", b"")
    return run(["empty.tex"], directory).peak_kib or 0


# Prose that gives no warning: 128 bytes, two lines.
PROSE = (b"The quick brown fox jumps over the lazy dog, and $x+y=z$ holds.\n"
         b"Then more {text} follows here, and $a$ is small; so is $b$ too.\n")
HSKIP = b"\\hskip\n"  # one warning, as a marker of where the scan stands


def huge_document(directory, base):
    """1 GiB through a FIFO, so that it is never stored: one warning in each
    MiB, each at its own line; memory stays that of an empty document."""
    chunk = PROSE * (MIB // len(PROSE) - 1) + PROSE[:-len(HSKIP) - 1] + b"\n" + HSKIP
    assert len(chunk) == MIB
    lines_per_chunk = chunk.count(b"\n")
    fifo = os.path.join(directory, "huge.tex")
    os.mkfifo(fifo)
    writer = feed_fifo(fifo, (chunk for _ in range(1024)))
    result = run(["huge.tex"], directory, timeout=300)
    writer.join(5)
    wanted = b"".join(b'"huge.tex", line %d: Don\'t use "\\hskip" in LaTeX documents\n'
                      % ((i + 1) * lines_per_chunk) for i in range(1024))
    expect("1 GiB document", result, wanted)
    check_peak("1 GiB document", result, base + 4 * KIB, base)


def nested(directory, base):
    """Deep nesting, closed in order and left open: the reports come innermost
    first, each naming the line where its group opened."""
    braces = 100000 if SANITIZED else 1000000
    environments = 20000 if SANITIZED else 100000
    cases = [
        ("braces", braces, lambda i: b"{%\n", lambda i: b"}\n", lambda i: b"{", 80),
        ("environments", environments, lambda i: b"\\begin{e%d}\n" % i,
         lambda i: b"\\end{e%d}\n" % i, lambda i: b"\\begin{e%d}" % i, 80),
    ]
    for what, count, opener, closer, description, record in cases:
        openers = b"".join(opener(i) for i in range(count))
        closers = b"".join(closer(i) for i in reversed(range(count)))
        write(directory, "closed.tex", openers + closers)
        result = run(["closed.tex"], directory)
        expect("%d nested %s closed in order" % (count, what), result)
        # A record and the room the doubling array keeps spare, whatever the
        # input's length.
        check_peak("%d nested %s" % (count, what), result,
                   base + count * record * 3 // KIB + 4 * KIB, base)
        write(directory, "open.tex", openers)
        result = run(["open.tex"], directory)
        last = count + 1
        wanted = b"".join(
            b'"open.tex", line %d: <- unmatched "end of file open.tex"\n'
            b'"open.tex", line %d: -> unmatched "%s"\n' % (last, i + 1, description(i))
            for i in reversed(range(count)))
        expect("%d nested %s left open" % (count, what), result, wanted)


def long_lines(directory, base):
    """A 16 MiB line of prose and a 16 MiB comment (one token): the prose
    costs no memory, the token its own length and the buffer's growth."""
    size = 1 * MIB if SANITIZED else 16 * MIB
    prose = PROSE.replace(b"\n", b" ")
    line = prose * (size // len(prose))
    write(directory, "line.tex", line + b"\n" + HSKIP)
    result = run(["line.tex"], directory)
    expect("a %d MiB line" % (size // MIB), result,
           b'"line.tex", line 2: Don\'t use "\\hskip" in LaTeX documents\n')
    check_peak("a 16 MiB line", result, base + 4 * KIB, base)
    write(directory, "comment.tex", b"%" + line + b"\n" + HSKIP)
    result = run(["comment.tex"], directory)
    expect("a %d MiB comment" % (size // MIB), result,
           b'"comment.tex", line 2: Don\'t use "\\hskip" in LaTeX documents\n')
    check_peak("a 16 MiB comment", result, base + 3 * size // KIB, base)
    # Runs of one kind of byte, each a line of its own: every byte of such a
    # run starts a rule that looks far ahead.
    for run_of in [b"a", b"A", b" ", b"\t", b"A.", b".", b",", b"~", b"{}", b"\\\\"]:
        text = run_of * (size // 16 // len(run_of))
        write(directory, "run.tex", text + b"\n" + HSKIP)
        result = run(["run.tex"], directory, timeout=60)
        check("a line of %r: ends" % run_of, result.status == 0 and not result.stderr,
              "status %d" % result.status)
        check("a line of %r: its last line is read" % run_of,
              result.stdout.endswith(b'"run.tex", line 2: Don\'t use "\\hskip" in '
                                     b'LaTeX documents\n'), repr(result.stdout[-120:]))


# Text that leaves the scanner in each start condition at its end.
CONDITIONS = [
    ("INITIAL", b"text"), ("BEGIN_ARG", b"\\begin{"), ("END_ARG", b"\\end{"),
    ("VERBATIM_BODY", b"\\begin{verbatim}x"), ("FILE_ARG", b"\\input{"),
    ("VERB_BODY", b"\\verb|x"), ("DEF_BODY", b"\\def\\x{a"),
    ("POST_DISPLAY", b"\\[x\\]"), ("NEWENV_BODY", b"\\newenvironment{x}[1]{a"),
    ("AFTER_ITCORR", b"{\\it x}\\/"), ("NEED_ITCORR", b"{\\it x}"),
]


def start_conditions(directory, base):
    """Every byte value, NUL included, and every pair of them, from every
    start condition on; and a file that ends in each condition, as the
    document and as an included file, which ends no differently than at the
    end of a line and hands back ordinary text to the including file."""
    every_byte = bytes(range(256))
    every_pair = bytes(x for a in range(256) for b in range(256) for x in (a, b))
    for condition, text in CONDITIONS:
        write(directory, "bytes.tex", text + every_byte + text + every_pair)
        result = run(["bytes.tex"], directory, timeout=60)
        check("every byte and pair of bytes in %s: ends normally" % condition,
              result.status == 0 and not result.stderr,
              "status %d, stderr %r" % (result.status, result.stderr[:200]))
        write(directory, "cut.tex", text)
        expect("the document ends in %s" % condition, run(["cut.tex"], directory))
        write(directory, "doc.tex", b"\\input{cut}" + HSKIP)
        expect("an included file ends in %s" % condition, run(["doc.tex"], directory),
               b'** cut:\n"doc.tex", line 1: Don\'t use "\\hskip" in LaTeX documents\n')


def include_chain(directory, base):
    """2,000 files deep, the last including the first again. Each level keeps
    its file open; the run starts with a soft limit of 1024 open files, as
    many systems set it, which the checker raises to the hard limit."""
    depth = 2000
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if hard != resource.RLIM_INFINITY and hard < depth + 16:
        print("SKIP include chain: the hard limit of open files is %d" % hard)
        return
    for level in range(depth):
        inner = b"f%04d" % ((level + 1) % depth)
        write(directory, "f%04d.tex" % level, b"\\input{%s}\n%s" % (inner, HSKIP))

    def low_limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(1024, hard), hard))

    result = run(["f0000.tex"], directory, preexec_fn=low_limit)
    wanted = b"".join(b"** f%04d:\n" % level for level in range(1, depth))
    wanted += b'** f0000:\n"f1999.tex", line 1: Recursive \\input of "f0000" omitted.\n'
    wanted += b"".join(b'"f%04d.tex", line 2: Don\'t use "\\hskip" in LaTeX documents\n'
                       % level for level in reversed(range(depth)))
    expect("an include chain %d files deep" % depth, result, wanted)


def as_other_user(directory):
    """Files without read permission are readable to root, so root runs the
    checker as nobody, for whom the permission really keeps it out. The build
    may lie in a folder that nobody cannot enter (a clone under root's home,
    mode 0700), so nobody runs a copy of the program kept in the test's own
    folder. Returns the keyword arguments of run() for such a run, or the
    reason why nobody cannot run the checker even so."""
    if os.geteuid() != 0:
        return {}
    def drop():
        os.setgid(65534)
        os.setuid(65534)
    reachable = os.path.join(directory, "bin")
    os.mkdir(reachable)
    program = shutil.copy(PROGRAM, reachable)
    for path in (reachable, program):
        os.chmod(path, 0o755)
    as_nobody = {"preexec_fn": drop, "program": program}
    try:
        refused = run([], directory, **as_nobody).status != 0  # the usage text
    except PermissionError:
        refused = True
    if refused:
        return "nobody cannot run the checker in %s: a folder above it is closed " \
               "to other users; set TMPDIR to one that is open" % directory
    return as_nobody


def names_and_permissions(directory, base):
    os.chmod(directory, 0o755)
    document = b'my "doc" 100% \xe5.tex'
    included = b'it\'s "q" 50%\xe6'
    expect("a missing document with such a name", run([included + b"x"], directory),
           stderr=b"Scrutex: Could not open : " + included + b"x\n", status=2)
    as_nobody = as_other_user(directory)
    if isinstance(as_nobody, str):
        print("SKIP unreadable files and odd names: " + as_nobody)
        return
    write(directory, document, b"\\input{" + included + b"}\n\\input{secret}\n" + HSKIP)
    write(directory, included + b".tex", HSKIP)
    write(directory, "secret.tex", HSKIP)
    os.chmod(os.path.join(directory, "secret.tex"), 0)
    expect("names with blanks, quotes, percent signs and Latin-1 letters",
           run([document[:-4]], directory, **as_nobody),
           b"** " + included + b":\n"
           b'"' + included + b'.tex", line 1: Don\'t use "\\hskip" in LaTeX documents\n'
           b"** secret:\n"
           b'"' + document + b'", line 2: Could not open "secret"\n'
           b'"' + document + b'", line 3: Don\'t use "\\hskip" in LaTeX documents\n')
    expect("an unreadable document", run(["secret"], directory, **as_nobody),
           stderr=b"Scrutex: Could not open : secret\n", status=2)


def fifos(directory, base):
    """The document and an included file given as FIFOs."""
    os.mkfifo(os.path.join(directory, "pipe.tex"))
    os.mkfifo(os.path.join(directory, "part.tex"))
    document = feed_fifo(os.path.join(directory, "pipe.tex"),
                         [b"\\input{part}\n", b"{%\n" + HSKIP])
    part = feed_fifo(os.path.join(directory, "part.tex"), [b"a  ~b\n" * 3])
    result = run(["pipe"], directory, timeout=30)
    document.join(5)
    part.join(5)
    expect("a FIFO as the document and as an included file", result,
           b"** part:\n"
           + b"".join(b'"part.tex", line %d: double space at " ~"\n' % line
                      for line in (1, 2, 3))
           + b'"pipe.tex", line 3: Don\'t use "\\hskip" in LaTeX documents\n'
           b'"pipe.tex", line 4: <- unmatched "end of file pipe.tex"\n'
           b'"pipe.tex", line 2: -> unmatched "{"\n')


def main():
    if not MEASURED:
        print("SKIP memory figures: %s" % ("a sanitized build's memory says nothing "
              "about the checker's" if SANITIZED else "GNU time is not installed"))
    parts = [nested, long_lines, start_conditions, include_chain,
             names_and_permissions, fifos]
    if SANITIZED:
        print("SKIP 1 GiB document: a sanitized build is far too slow for it")
    else:
        parts.insert(0, huge_document)
    for part in parts:
        with tempfile.TemporaryDirectory() as directory:
            part(directory, baseline(directory))
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
