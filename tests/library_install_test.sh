#!/bin/sh
# Installs the build into a scratch prefix and builds the example program of
# examples/library against it both ways (library_example.sh).
# Usage: library_install_test.sh BUILD_DIR SOURCE_DIR LIBDIR
set -eu
build=$1 source=$2 libdir=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" > /dev/null
sh "$source/tests/library_example.sh" "$scratch/prefix" "$libdir" "$source"
echo "the installed library builds the example both ways, and it checks the example"
