#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need, if any are missing.
# Uses sudo when not run as root. Safe to run again: it does nothing when all are there.
#   tools/install_deps.sh          what ./play and ./test need
#   tools/install_deps.sh --fuzz   also clang 14 and its libFuzzer runtime, for ./test --fuzz
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  fonts-dejavu-core
  libegl1 libegl-mesa0 libgl1-mesa-dri libgles2
)
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then SUDO=(sudo); else
    echo "error: these packages are missing and sudo is not available: ${missing[*]}" >&2
    echo "       install them as root with: apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
