#!/usr/bin/env bash
# The shipped game in one folder: dist/shoe-atelier/ with the stripped binary and its content
# beside it. The folder runs from anywhere (the binary finds content/ next to itself); it needs
# the SDL2, SDL2_image, SDL2_mixer, SDL2_ttf and pugixml runtime libraries and the DejaVu fonts
# (Debian: the packages tools/install_deps.sh installs).
#   tools/package.sh [OUT]     (default: dist/shoe-atelier)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-dist/shoe-atelier}"
cmake --preset release >/dev/null
cmake --build --preset release --target atelier -- -j"${ATELIER_JOBS:-2}"
rm -rf "$out"
cmake --install build/release --prefix "$out" --strip >/dev/null
echo "packaged in $out: $(du -sh "$out" | cut -f1) (binary $(du -h "$out/atelier" | cut -f1), content $(du -sh "$out/content" | cut -f1))"
