#!/usr/bin/env bash
# Builds the browser build into build/web (index.html, atelier.js, atelier.wasm, atelier.data):
# installs what is missing, builds the WebAssembly libraries once into their cache, then the
# web preset. Prints nothing but progress; the files' folder is build/web.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install_deps.sh
tools/web/install_deps.sh
# The libraries say their progress on stderr; their prefix is the last line of stdout.
prefix="$(tools/web/build_libs.sh | tail -1)"
export NODE_PATH=/usr/share/nodejs
cmake --preset web -DATELIER_WEB_PREFIX="$prefix" >/dev/null
jobs="${ATELIER_JOBS:-2}"
[ "$jobs" -gt 4 ] && jobs=4
cmake --build --preset web -- -j"$jobs"
