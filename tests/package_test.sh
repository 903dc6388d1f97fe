#!/bin/sh
# Installs the build with `cmake --install`, makes the Debian package with
# cpack, unpacks it into a scratch root with `dpkg -x`, and runs the installed
# program on a document. Usage: package_test.sh BUILD_DIR VERSION
set -eu
build=$1 version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL $*"; exit 1; }

# The installed program checks a document and its included file.
check_program() {
  mkdir -p "$scratch/doc"
  printf 'see e.g. the list\n\\input{chap}\n' > "$scratch/doc/doc.tex"
  printf '\\begin{itemize}\n' > "$scratch/doc/chap.tex"
  expected='"doc.tex", line 1: missing `\ '"'"' after "e.g."
** chap:
"chap.tex", line 2: <- unmatched "end of file chap.tex"
"chap.tex", line 1: -> unmatched "\begin{itemize}"'
  got=$(cd "$scratch/doc" && "$1" doc) || fail "$1 exited with status $?"
  [ "$got" = "$expected" ] || fail "$1 printed:
$got"
}

# The language server starts and names its version.
check_server() {
  got=$("$1" --version) || fail "$1 --version exited with status $?"
  [ "$got" = "scrutex-lsp $version" ] || fail "$1 --version printed: $got"
}

# The manual pages must be where man looks for them under the prefix.
check_manual() {
  for name in scrutex scrutex-lsp; do
    page=$(MANPATH="$1/share/man" man -w $name) || fail "man does not find $name under $1"
    [ "$page" = "$1/share/man/man1/$name.1" ] || fail "man finds $page"
  done
}

cmake --install "$build" --prefix "$scratch/prefix" > /dev/null
for file in bin/scrutex bin/scrutex-lsp share/man/man1/scrutex.1 share/man/man1/scrutex-lsp.1 \
            share/doc/scrutex/warnings.md \
            share/doc/scrutex/editors.md share/doc/scrutex/examples/scrutex-matcher.json; do
  [ -f "$scratch/prefix/$file" ] || fail "cmake --install did not install $file"
done
check_program "$scratch/prefix/bin/scrutex"
check_server "$scratch/prefix/bin/scrutex-lsp"
check_manual "$scratch/prefix"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
set -- "$scratch"/package/scrutex_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single .deb package"
deb=$1
[ "$(dpkg-deb -f "$deb" Package)" = scrutex ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "package declares no dependency on libc6"
dpkg -x "$deb" "$scratch/root"
[ -x "$scratch/root/usr/bin/scrutex" ] || fail "the package holds no /usr/bin/scrutex"
check_program "$scratch/root/usr/bin/scrutex"
check_server "$scratch/root/usr/bin/scrutex-lsp"
check_manual "$scratch/root/usr"
echo "package $(basename "$deb") installs and runs"
