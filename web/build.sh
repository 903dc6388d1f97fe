#!/bin/sh
# Builds the web page into one folder, build-web/site by default (or
# FOLDER/site with `web/build.sh FOLDER`): the checker compiled to
# WebAssembly with Emscripten, the page's own files, and fflate (zip) and
# marked (Markdown) as web/package-lock.json pins them. The folder works
# from any static host:
#   python3 -m http.server -d build-web/site    # then open http://localhost:8000
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-web}" && cd "${1:-$root/build-web}" && pwd)
site=$out/site
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# Debian's Emscripten runs its JavaScript tools with whatever node is on the
# PATH, and they need Debian's acorn, which a node of another make lacks.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The checker ends a check on exhausted memory by catching what it threw;
# Emscripten leaves exceptions uncaught unless asked, at compile and at link.
# The whole project is configured, the language server too, which looks for
# its JSON library among the host's packages; only the page's module is built.
emcmake cmake -S "$root" -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS=-fexceptions -DCMAKE_EXE_LINKER_FLAGS=-fexceptions \
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH >/dev/null
cmake --build "$out/wasm" --target scrutex_web -j "$jobs"

# npm works in a copy of the package files, so the source tree stays clean.
command -v npm >/dev/null || { echo "web/build.sh: npm is needed (it comes with Node.js)" >&2; exit 1; }
mkdir -p "$out/npm"
cp "$root/web/package.json" "$root/web/package-lock.json" "$out/npm/"
(cd "$out/npm" && npm ci --no-audit --no-fund --loglevel=error)

rm -rf "$site"
mkdir -p "$site"
for file in "$root"/web/page/*; do
  case $file in *.test.js) ;; *) cp "$file" "$site/" ;; esac
done
cp "$out/npm/node_modules/fflate/esm/browser.js" "$site/fflate.js"
# Without its source map comment: the page asks for nothing it does not ship.
sed '/^\/\/# sourceMappingURL=/d' "$out/npm/node_modules/marked/lib/marked.esm.js" > "$site/marked.js"
cp "$out/wasm/web/scrutex.js" "$out/wasm/web/scrutex.wasm" "$site/"
echo "The page is in $site"
