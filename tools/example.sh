#!/bin/sh
# Builds scrutex and checks the bundled example document with it.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
# Everything that `cmake --install build` installs, so that it works next.
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
cd examples
../build/scrutex thesis
