"""The corpus projects that have a main file, as MANIFEST.tsv lists them,
for the tests that check each one as its author would run it."""
import os


def main_documents(corpus):
    """(folder, cwd, document) for each project that has a main file: the
    folder LaTeX runs in, and the main file named from there."""
    with open(os.path.join(corpus, "MANIFEST.tsv")) as stream:
        rows = [line.split("\t") for line in stream.read().splitlines()[1:]]
    for row in rows:
        folder, main, run_dir = row[0], row[4], row[8]
        if main != "-":
            cwd = os.path.join(corpus, folder, run_dir)
            yield folder, cwd, os.path.relpath(os.path.join(corpus, folder, main), cwd)
