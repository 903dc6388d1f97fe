"""The corpus as the benchmark and the equivalence test read it: the runs an
author would make over each project, and the big document made of it."""
import os
import re
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Beside the repository, where the shared checkout keeps it, unless
# SCRUTEX_CORPUS names another folder.
DEFAULT_CORPUS = os.environ.get("SCRUTEX_CORPUS") or os.path.join(os.path.dirname(REPO), "shared", "corpus")


def corpus_or_exit(corpus, program):
    """The corpus folder, once its MANIFEST.tsv is seen; else one line that
    says where it was looked for and how to name another, and status 1."""
    if os.path.isfile(os.path.join(corpus, "MANIFEST.tsv")):
        return corpus
    sys.exit(f"{program}: no corpus at {os.path.abspath(corpus)} (no MANIFEST.tsv there); "
             f"name its folder with --corpus DIR or SCRUTEX_CORPUS=DIR")


def no_corpus(place, what="corpus"):
    """The line a test prints when it is skipped for want of the corpus."""
    return f"skipped: no {what} at {place}; point the tests at one with -DSCRUTEX_CORPUS=DIR"


# The document tree the language server's and the page's benchmarks take by
# default: the corpus's largest document.
DEFAULT_TREE = os.path.join(DEFAULT_CORPUS, "pgf-tikz-pgf")


def tree_or_exit(tree, main, program):
    """The document's folder, once its main file is seen there; else one line
    that says where it was looked for and how to name another, and status 1."""
    if os.path.isfile(os.path.join(tree, main)):
        return tree
    sys.exit(f"{program}: no {main} in {os.path.abspath(tree)}; name the folder with --tree DIR "
             f"and its main file with --main FILE, or the corpus with SCRUTEX_CORPUS=DIR")


def corpus_files(corpus):
    """The .tex files inside the project folders, in bytewise path order."""
    found = []
    for top in sorted(os.listdir(corpus)):
        if top == "bench" or not os.path.isdir(os.path.join(corpus, top)):
            continue
        for root, dirs, files in os.walk(os.path.join(corpus, top)):
            for name in files:
                path = os.path.join(root, name)
                if name.endswith(".tex") and not os.path.islink(path) \
                        and os.path.isfile(path):
                    found.append(os.path.relpath(path, corpus))
    return sorted(found, key=os.fsencode)


INCLUDE_LINE = re.compile(rb"(?m)^[^\n]*\\in(?:put|clude)(?![A-Za-z@])[^\n]*(?:\n|\Z)")


# A line that defines a macro or an environment.
DEFINITION_LINE = re.compile(
    rb"(?m)^[^\n]*\\(?:[egx]?def|(?:new|renew|provide)command|(?:re)?newenvironment)"
    rb"(?![A-Za-z])[^\n]*(?:\n|\Z)")


def make_big(corpus, target, out, leave_out=(INCLUDE_LINE,)):
    """Writes the corpus's big.tex: the files whose verbatim environments are
    balanced, without the lines that \\input or \\include a file, each after a
    comment line naming it, taken round and round up to the target size."""
    pieces = []
    for path in corpus_files(corpus):
        text = open(os.path.join(corpus, path), "rb").read()
        if text.count(rb"\begin{verbatim}") != text.count(rb"\end{verbatim}"):
            continue
        for lines in leave_out:
            text = lines.sub(b"", text)
        if text and not text.endswith(b"\n"):
            text += b"\n"
        pieces.append(b"% ==== big.tex piece: " + os.fsencode(path) + b" ====\n" + text)
    size = 0
    with open(out, "wb") as stream:
        while True:
            for piece in pieces:
                if size + len(piece) > target:
                    return size
                stream.write(piece)
                size += len(piece)


def make_prose(corpus, target, out):
    """big.tex without the lines that define macros or environments: the
    text of the corpus as it is read, where big.tex is mostly skipped
    definition bodies."""
    return make_big(corpus, target, out, (INCLUDE_LINE, DEFINITION_LINE))


def projects(corpus):
    """(folder, main, run_dir) for each project MANIFEST.tsv lists; main is
    "-" where the project has no main file."""
    with open(os.path.join(corpus, "MANIFEST.tsv")) as stream:
        rows = [line.split("\t") for line in stream.read().splitlines()[1:]]
    return [(row[0], row[4], row[8]) for row in rows]


def main_run(corpus, folder, main, run_dir):
    """(cwd, document): the folder LaTeX runs in, and the main file named
    from there, as the project's author would run it."""
    cwd = os.path.join(corpus, folder, run_dir)
    return cwd, os.path.relpath(os.path.join(corpus, folder, main), cwd)


def main_documents(corpus):
    """(folder, cwd, document) for each project that has a main file."""
    for folder, main, run_dir in projects(corpus):
        if main != "-":
            yield (folder, *main_run(corpus, folder, main, run_dir))


def documents(corpus):
    """(cwd, document) for every run over the corpus: each project from its
    main file in its run_dir (MANIFEST.tsv), else each of its files alone."""
    runs = []
    for folder, main, run_dir in projects(corpus):
        if main == "-":
            top = os.path.join(corpus, folder)
            runs += [(top, os.path.relpath(os.path.join(corpus, path), top))
                     for path in corpus_files(corpus) if path.startswith(folder + os.sep)]
        else:
            runs.append(main_run(corpus, folder, main, run_dir))
    return runs
