#!/bin/sh
# The benchmark: builds a Release scrutex and the floor scanner in build-bench/
# and prints throughput and peak memory; see bench/README.md.
set -eu
here=$(dirname "$0")
"$here/../tools/install-deps.sh"
exec python3 "$here/bench.py" "$@"
