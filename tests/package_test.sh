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

# The language server under the root given starts and names its version,
# and man finds its page.
check_server() {
  got=$("$1/bin/scrutex-lsp" --version) || fail "scrutex-lsp --version exited with status $?"
  [ "$got" = "scrutex-lsp $version" ] || fail "scrutex-lsp --version printed: $got"
  page=$(MANPATH="$1/share/man" man -w scrutex-lsp) || fail "man does not find scrutex-lsp under $1"
  [ "$page" = "$1/share/man/man1/scrutex-lsp.1" ] || fail "man finds $page"
}

# The manual page must be where man looks for it under the prefix, and its
# SEE ALSO must name the documentation as installed under the prefix the
# user chose (given second, when the files lie elsewhere in a scratch root).
check_manual() {
  page=$(MANPATH="$1/share/man" man -w scrutex) || fail "man does not find the page under $1"
  [ "$page" = "$1/share/man/man1/scrutex.1" ] || fail "man finds $page"
  docdir=${2:-$1}/share/doc/scrutex
  MANPATH="$1/share/man" MANWIDTH=300 man scrutex 2> /dev/null | grep -q "under $docdir\.$" ||
    fail "the manual page does not name $docdir"
}

# Every relative link of the installed README leads to an installed file.
check_readme_links() {
  grep -o '](\([^)]*\))' "$1/README.md" | sed 's/^](//; s/)$//; s/#.*//' > "$scratch/links"
  while read -r target; do
    case $target in ''|*://*) continue ;; esac
    [ -e "$1/$target" ] || fail "the installed README links $target, which is not installed"
  done < "$scratch/links"
}

cmake --install "$build" --prefix "$scratch/prefix" > /dev/null
for file in bin/scrutex bin/scrutex-lsp share/man/man1/scrutex.1 share/man/man1/scrutex-lsp.1 \
            share/doc/scrutex/README.md \
            share/doc/scrutex/docs/warnings.md share/doc/scrutex/docs/editors.md \
            share/doc/scrutex/examples/scrutex-matcher.json; do
  [ -f "$scratch/prefix/$file" ] || fail "cmake --install did not install $file"
done
check_program "$scratch/prefix/bin/scrutex"
check_server "$scratch/prefix"
check_manual "$scratch/prefix"
check_readme_links "$scratch/prefix/share/doc/scrutex"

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
check_server "$scratch/root/usr"
check_manual "$scratch/root/usr" /usr
check_readme_links "$scratch/root/usr/share/doc/scrutex"
echo "package $(basename "$deb") installs and runs"
