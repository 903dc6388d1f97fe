#!/usr/bin/env python3
"""The web page against the command line on the same document tree.

Builds a Release scrutex and bench_spawn (in build-bench/, as bench.py) and
the page (web/build.sh, into build-bench/web/), opens the page in headless
Chromium and gives it the tree as a zip, as a user would. Then, taking
turns, measures side by side:

  cli       `scrutex MAIN` run in the document's folder, through bench_spawn
            (start-up, the check of every file, the output)
  page      the check of the page that holds the project already, started
            as choosing the main document starts it, up to the warnings
            shown: the page's own measure "scrutex-check"

and, for the page, each of its steps as the page measures them: copying the
files into the checker's memory, the check itself in WebAssembly, making its
records ready for the page, and from the worker to the warnings shown. The
project's loading from the zip (reading and unzipping it) is measured apart,
with the whole check that follows it.

Figures: medians and quartiles, and the ratios of the medians to the
command line's, all from the same run. Nothing here fails on a time. Needs
Debian's chromium, chromium-driver and python3-selenium, so it runs under
/usr/bin/python3.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from bench import build  # noqa: E402
from corpus import DEFAULT_TREE, tree_or_exit  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "web", "tests"))
from page_browser import Browser, webdriver, zip_folder  # noqa: E402

STEPS = ["scrutex-copy", "scrutex-run", "scrutex-answer", "scrutex-show"]


def build_page(build_dir):
    subprocess.run([os.path.join(REPO, "web", "build.sh"), os.path.join(build_dir, "web")],
                   check=True, stdout=subprocess.DEVNULL, env={**os.environ, "JOBS": "4"})
    return os.path.join(build_dir, "web", "site")


def command_line_ms(spawn, scrutex, tree, main):
    out = subprocess.run([spawn, scrutex, main], cwd=tree, check=True, stdout=subprocess.PIPE).stdout
    return float(out.split()[0]) * 1e3


def measures(browser, names):
    """The page's measures of its last check, by name, in ms."""
    return browser.driver.execute_script(
        "return arguments[0].map((name) => performance.getEntriesByName(name)[0]?.duration ?? null)",
        names)


def check_again(browser):
    """Checks the project the page holds, as choosing its main document does."""
    browser.driver.execute_script('document.getElementById("main").dispatchEvent(new Event("change"))')
    browser.wait_for(lambda: browser.state() == "done", "the check to end")


def summary(values):
    q = statistics.quantiles(values, n=4) if len(values) > 1 else [values[0]] * 3
    return "median %7.1f ms (quartiles %.1f-%.1f)" % (statistics.median(values), q[0], q[2])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build-bench"))
    parser.add_argument("--site", help="a page built already (web/build.sh), instead of building one;"
                        " one built before the page measured its steps shows the whole check only")
    parser.add_argument("--tree", default=DEFAULT_TREE, help="the document's folder (the pgf manual)")
    parser.add_argument("--main", default="pgfmanual.tex", help="its main file, in that folder")
    parser.add_argument("--runs", type=int, default=21, help="checks timed side by side (default 21)")
    parser.add_argument("--loads", type=int, default=5, help="loads from the zip timed (default 5)")
    parser.add_argument("--warm-up", type=int, default=5,
                        help="checks left out first, while the page's code is compiled (default 5)")
    args = parser.parse_args()
    if webdriver is None:
        sys.exit("bench/page.py: Selenium is missing (Debian's python3-selenium, under /usr/bin/python3)")
    tree_or_exit(args.tree, args.main, "bench/page.py")
    scrutex, _, spawn, _ = build(args.build, None)
    site = args.site or build_page(args.build)

    scratch = Path(tempfile.mkdtemp(prefix="scrutex-page-bench-"))
    zip_path = zip_folder(Path(args.tree), scratch / "project.zip", Path(args.tree).name)
    browser = Browser(scratch, site)
    try:
        loads = []
        for _ in range(args.warm_up + args.loads):
            browser.give_files(zip_path)
            loads.append(measures(browser, ["scrutex-unpack", "scrutex-check"]))
        cli, page = [], []
        for turn in range(args.warm_up + args.runs):
            # Each goes first in every other turn.
            pair = [lambda: cli.append(command_line_ms(spawn, scrutex, args.tree, args.main)),
                    lambda: (check_again(browser), page.append(measures(browser, ["scrutex-check"] + STEPS)))]
            for measure in pair[::1 if turn % 2 else -1]:
                measure()
    finally:
        browser.close()
    loads, cli, page = loads[args.warm_up:], cli[args.warm_up:], page[args.warm_up:]

    command = statistics.median(cli)
    print("%s in %s, %d checks side by side, %d loads from a zip"
          % (args.main, args.tree, args.runs, args.loads))
    print("  command line                %s" % summary(cli))
    print("  page, project held          %s  page / command line: %.2f"
          % (summary([p[0] for p in page]), statistics.median(p[0] for p in page) / command))
    # A page built before it measured its steps has only the whole check.
    for index, step in enumerate(STEPS, 1):
        values = [p[index] for p in page]
        if None not in values:
            print("    %-25s %s  %.2f" % (step, summary(values), statistics.median(values) / command))
    print("  page, from the zip given    %s  %.2f"
          % (summary([load[1] for load in loads]), statistics.median(load[1] for load in loads) / command))
    if None not in (load[0] for load in loads):
        print("    %-25s %s" % ("scrutex-unpack", summary([load[0] for load in loads])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
