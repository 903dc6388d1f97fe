#!/bin/sh
# Installs the Debian packages that are missing: with `build`, those that
# building scrutex needs (build-packages.txt); without it, those and the ones
# the tests need (packages.txt), with the libFuzzer runtime of whichever clang
# that installs. With apt-get as root, through sudo otherwise.
set -eu
cd "$(dirname "$0")"
if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
updated=""

update_once() {
  [ -n "$updated" ] && return
  $as_root apt-get update -qq
  updated=yes
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

install_missing() {
  missing=""
  for package; do
    installed "$package" || missing="$missing $package"
  done
  [ -z "$missing" ] && return
  echo "Installing:$missing"
  update_once
  # shellcheck disable=SC2086
  $as_root apt-get install -y -qq --no-install-recommends $missing
}

# The runtime is packaged per clang release (libclang-rt-14-dev for clang 14,
# libclang-rt-19-dev for clang 19); a release that packages it otherwise only
# loses the fuzz runs, which then say they are skipped.
install_fuzzer_runtime() {
  command -v clang > /dev/null || return 0
  runtime=libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev
  installed "$runtime" && return
  update_once
  if apt-cache show "$runtime" > /dev/null 2>&1; then
    install_missing "$runtime"
  else
    echo "No package $runtime for $(clang --version | head -n 1): the fuzz runs are skipped"
  fi
}

# The web page's build fetches its JavaScript libraries with npm. A Node.js
# installed from elsewhere brings its own npm (and refuses Debian's), so
# Debian's is installed only where there is none.
install_npm() {
  command -v npm > /dev/null || install_missing npm
}

# The SARIF Multitool, whose validator the tests run on the command line's
# SARIF logs, is an npm package of its own, installed beside its package.json.
install_sarif_multitool() {
  (cd sarif && npm ci --no-audit --no-fund --loglevel=error)
}

lists=build-packages.txt
[ "${1-}" = build ] || lists="$lists packages.txt"
# shellcheck disable=SC2046,SC2086
install_missing $(grep -hv '^#' $lists)
[ "${1-}" = build ] || { install_fuzzer_runtime; install_npm; install_sarif_multitool; }
