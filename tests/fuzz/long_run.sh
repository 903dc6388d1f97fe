#!/bin/sh
# A long fuzz run of the checker on every core: the document and files
# targets side by side, each on half the cores, in libFuzzer's fork mode,
# which goes on after a crash, a timeout or a slow unit and keeps each one as
# an artifact. See tests/fuzz/README.md.
#
# usage: tests/fuzz/long_run.sh [HOURS [BUILD]]   (default: 8 hours, build/)
set -eu
hours=${1:-8}
build=${2:-build}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target fuzz_targets
fuzz=$build/tests/fuzz
jobs=$(( $(nproc) / 2 ))
[ "$jobs" -ge 1 ] || jobs=1
for mode in document files; do
  mkdir -p "$fuzz/corpus/$mode" "$fuzz/long-run/$mode"
  "$fuzz/fuzz_$mode" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -max_total_time=$((hours * 3600)) -timeout=10 -max_len=1048576 \
      -report_slow_units=1 -dict="$here/scrutex.dict" \
      -artifact_prefix="$fuzz/long-run/$mode/" \
      "$fuzz/corpus/$mode" "$here/seeds/$mode" > "$fuzz/long-run/$mode.log" 2>&1 &
done
wait
echo "artifacts (crash-, timeout-, slow-unit-...): $fuzz/long-run/document, $fuzz/long-run/files"
