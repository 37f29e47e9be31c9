#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need, if any are missing.
# Uses sudo when not run as root. Safe to run again: it does nothing when all are there.
#   tools/install_deps.sh          what ./play and ./test need
#   tools/install_deps.sh --fuzz   also clang 14 and its libFuzzer runtime, for ./test --fuzz
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev libfast-float-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libvorbis-dev
  fonts-dejavu-core
  libegl1 libegl-mesa0 libgl1-mesa-dri libgles2
)
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  # Read whole before matching: grep -q would close the pipe early, and with pipefail the
  # writer's SIGPIPE would count as "not installed".
  status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
  if [[ "$status" != *"install ok installed"* ]]; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
exec "$(dirname "$0")/apt_install.sh" "${missing[@]}"
