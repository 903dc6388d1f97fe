#!/bin/sh
# Installs the build with `cmake --install` and runs what it installed; then
# makes the Debian packages scrutex and libscrutex-dev with cpack, installs
# both with dpkg into a throwaway root, runs the programs and builds the
# library's example from there, and has lintian look the packages over.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -eu
build=$1 source=$2 version=$3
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
  [ "$page" = "$1/share/man/man1/scrutex-lsp.1.gz" ] || fail "man finds $page"
}

# The manual page must be where man looks for it under the prefix, and its
# SEE ALSO must name the documentation as installed under the prefix the
# user chose (given second, when the files lie elsewhere in a scratch root).
check_manual() {
  page=$(MANPATH="$1/share/man" man -w scrutex) || fail "man does not find the page under $1"
  [ "$page" = "$1/share/man/man1/scrutex.1.gz" ] || fail "man finds $page"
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

# A package's documentation folder holds the licence of LICENSE as Debian's
# machine-readable copyright file has it (indented, a blank line as " ."),
# and the changelog with an entry for this version.
check_package_docs() {
  copyright=$1/copyright
  head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "$copyright is not in the machine-readable format"
  sed '1,/^License: Expat$/d; s/^ //; s/^\.$//' "$copyright" > "$scratch/licence"
  sed '1,/^Copyright /d' "$source/LICENSE" | sed '1{/^$/d;}' |
    diff - "$scratch/licence" > /dev/null || fail "$copyright does not hold the licence of LICENSE"
  gzip -dc "$1/changelog.gz" | head -n 1 | grep -q "^scrutex ($version) " ||
    fail "$1/changelog.gz has no entry for $version first"
}

# The files of a package, one path a line without the leading ./
package_files() {
  dpkg-deb -c "$1" | awk '{ print $NF }' | sed 's|^\./||'
}

cmake --install "$build" --prefix "$scratch/prefix" > /dev/null
for file in bin/scrutex bin/scrutex-lsp share/doc/scrutex/README.md \
            share/doc/scrutex/docs/warnings.md share/doc/scrutex/docs/editors.md \
            share/doc/scrutex/examples/scrutex-matcher.json; do
  [ -f "$scratch/prefix/$file" ] || fail "cmake --install did not install $file"
done
check_program "$scratch/prefix/bin/scrutex"
check_server "$scratch/prefix"
check_manual "$scratch/prefix"
check_readme_links "$scratch/prefix/share/doc/scrutex"

# The packages come from a build configured for /usr, where the folders of
# the library (the multiarch lib folder) are settled: this build when it is
# one, else one of the same sources made beside it, kept for the next run.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
package_build=$build
if [ "$(cached CMAKE_INSTALL_PREFIX)" != /usr ]; then
  package_build=$build/package-build
  cmake -S "$source" -B "$package_build" -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
        -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)" -DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)" \
        > "$scratch/build.log" 2>&1 &&
    cmake --build "$package_build" --parallel 4 >> "$scratch/build.log" 2>&1 ||
    { cat "$scratch/build.log"; fail "the build for /usr failed"; }
fi
cpack --config "$package_build/CPackConfig.cmake" -B "$scratch/package" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
tool=$scratch/package/scrutex_${version}_$arch.deb
dev=$scratch/package/libscrutex-dev_${version}_$arch.deb
[ -f "$tool" ] && [ -f "$dev" ] || fail "cpack made $(ls "$scratch/package"), not the two packages"

dpkg-deb -f "$tool" Depends | grep -q 'libc6' || fail "scrutex declares no dependency on libc6"
if package_files "$tool" | grep -E '^usr/(include|lib)/'; then
  fail "scrutex holds the library's files above"
fi
if package_files "$dev" | grep -E '^usr/(bin|share/man)/'; then
  fail "libscrutex-dev holds the programs' files above"
fi

# dpkg refuses a file that both packages hold; the root knows no other
# package, so the dependencies on libc6 and the like are not looked for.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: > "$root/var/lib/dpkg/status"
PATH=$PATH:/usr/sbin:/sbin dpkg --root="$root" --force-not-root --force-depends --log=/dev/null \
  -i "$tool" "$dev" > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -i failed"; }
check_program "$root/usr/bin/scrutex"
check_server "$root/usr"
check_manual "$root/usr" /usr
check_readme_links "$root/usr/share/doc/scrutex"
check_package_docs "$root/usr/share/doc/scrutex"
check_package_docs "$root/usr/share/doc/libscrutex-dev"
sh "$source/tests/library_example.sh" "$root/usr" "lib/$multiarch" "$source"

lintian --fail-on error,warning "$tool" "$dev" > "$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log"; fail "lintian finds errors or warnings in the packages"; }
echo "packages $(basename "$tool") and $(basename "$dev") install, run and pass lintian"
