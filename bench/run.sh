#!/bin/sh
# The benchmark: builds a Release scrutex and the floor scanner in build-bench/
# and prints throughput and peak memory; see bench/README.md.
exec python3 "$(dirname "$0")/bench.py" "$@"
