#!/usr/bin/env bash
# The browser test (./test --web): builds the browser build and the desktop build, installs the
# test's npm packages (tests/web/package.json) into a cache outside the clone, and runs
# tests/web/phone_test.js in headless chromium. Its pictures and figures land in build/web-test.
#   ATELIER_WEB_CACHE   the cache folder (default ${XDG_CACHE_HOME:-~/.cache}/shoe-atelier/web)
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/build.sh
jobs="${ATELIER_JOBS:-2}"
cmake --preset release >/dev/null
cmake --build --preset release --target atelier -- -j"$jobs"

cache="${ATELIER_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/shoe-atelier/web}"
modules="$cache/npm-$(sha256sum tests/web/package.json | cut -c1-12)"
if [ ! -f "$modules/done" ]; then
  echo "browser test: installing its npm packages into $modules"
  rm -rf "$modules"
  mkdir -p "$modules"
  cp tests/web/package.json "$modules/"
  # puppeteer-core drives the installed chromium and downloads no browser of its own.
  (cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error >/dev/null)
  touch "$modules/done"
fi
rm -rf build/web-test
NODE_PATH="$modules/node_modules" node tests/web/phone_test.js --site build/web --atelier build/release/atelier --out build/web-test
NODE_PATH="$modules/node_modules" node tests/web/fps_test.js --site build/web --out build/web-test
