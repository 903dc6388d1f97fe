#!/bin/sh
# Builds the example program of examples/library twice against the library
# installed under PREFIX (by `cmake --install` or from the package
# libscrutex-dev), through the CMake package and through pkg-config, then
# checks the bundled example document with each.
# Usage: library_example.sh PREFIX LIBDIR SOURCE_DIR, LIBDIR relative to PREFIX.
set -eu
prefix=$1 libdir=$2 source=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL $*"; exit 1; }

for file in include/scrutex/check.h "$libdir/libscrutex.a" "$libdir/cmake/scrutex/scrutexConfig.cmake" \
            "$libdir/pkgconfig/scrutex.pc"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed under $prefix"
done

cmake -S "$source/examples/library" -B "$scratch/example" \
      -DCMAKE_PREFIX_PATH="$prefix" > "$scratch/log" 2>&1 &&
  cmake --build "$scratch/example" >> "$scratch/log" 2>&1 ||
  { cat "$scratch/log"; fail "the example does not build with find_package(scrutex)"; }

export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
pkg-config --exists scrutex || fail "pkg-config does not find scrutex"
# shellcheck disable=SC2046
c++ -std=c++20 -o "$scratch/by-pkg-config" "$source/examples/library/check_document.cc" \
    $(pkg-config --cflags --libs scrutex) ||
  fail "the example does not build with pkg-config"

expected='reading chapters/method
chapters/method.tex:5: [missing-at-before-mark] bytes'
for program in "$scratch/example/check_document" "$scratch/by-pkg-config"; do
  got=$(cd "$source/examples" && "$program" thesis.tex) || fail "$program exited with $?"
  case "$got" in
    *"$expected"*) ;;
    *) fail "$program printed:
$got" ;;
  esac
  [ "$(printf '%s\n' "$got" | grep -c '^thesis.tex:\|^chapters/')" -eq 9 ] ||
    fail "$program did not print the example's 9 warnings:
$got"
done
