#!/bin/sh
# Builds scrutex twice, plainly and under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the web page, and runs every test in both
# builds.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
cmake --build build -j "$jobs"
JOBS=$jobs web/build.sh  # the web page, which the plain build's browser tests load
ctest --test-dir build --output-on-failure -j "$jobs"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSCRUTEX_SANITIZE=ON -DBUILD_TESTING=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
