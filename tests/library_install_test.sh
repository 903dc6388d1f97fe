#!/bin/sh
# Installs the build into a scratch prefix and builds the example program of
# examples/library against it twice, through the CMake package and through
# pkg-config, then checks the bundled example document with each.
# Usage: library_install_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1 source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL $*"; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" > /dev/null
for file in include/scrutex/check.h lib/libscrutex.a lib/cmake/scrutex/scrutexConfig.cmake \
            lib/pkgconfig/scrutex.pc; do
  [ -f "$scratch/prefix/$file" ] || fail "cmake --install did not install $file"
done

cmake -S "$source/examples/library" -B "$scratch/example" \
      -DCMAKE_PREFIX_PATH="$scratch/prefix" > "$scratch/log" 2>&1 &&
  cmake --build "$scratch/example" >> "$scratch/log" 2>&1 ||
  { cat "$scratch/log"; fail "the example does not build with find_package(scrutex)"; }

PKG_CONFIG_PATH="$scratch/prefix/lib/pkgconfig" pkg-config --exists scrutex ||
  fail "pkg-config does not find scrutex"
# shellcheck disable=SC2046
c++ -std=c++20 -o "$scratch/by-pkg-config" "$source/examples/library/check_document.cc" \
    $(PKG_CONFIG_PATH="$scratch/prefix/lib/pkgconfig" pkg-config --cflags --libs scrutex) ||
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
echo "the installed library builds the example both ways, and it checks the example"
