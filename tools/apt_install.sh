#!/usr/bin/env bash
# Installs the Debian packages named on the command line, with sudo when not run as root; the
# installers of the desktop build and of the browser build both end here.
#   tools/apt_install.sh [--for WHAT] PACKAGE...
set -euo pipefail
what=""
if [ "${1:-}" = "--for" ]; then
  what=" for $2"
  shift 2
fi
[ $# -eq 0 ] && exit 0
echo "Installing missing packages$what: $*"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then SUDO=(sudo); else
    echo "error: these packages are missing and sudo is not available: $*" >&2
    echo "       install them as root with: apt-get install $*" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "$@"
