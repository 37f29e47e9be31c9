#!/usr/bin/env bash
# Installs what the browser build and its test need, if any of it is missing: the compiler
# (emscripten), the float reader its libc++ lacks (libfast-float-dev), the site's tools (fontTools
# to cut the UI font down, rsvg-convert for the icons, zopfli and brotli to compress), chromium for the browser
# test (with its setuid sandbox, for a user's runs where user namespaces are not allowed, as in a
# chroot or a container), and the tools that fetch Debian source packages. Uses sudo when not run
# as root. Safe to run again: it does nothing when everything is there.
#   install_deps.sh --check   installs nothing: exit 0 when everything is there or can be installed
#                             here (apt offers every missing package, and we are root or have
#                             sudo, and Debian's archive answers), else 1 with the reason
set -euo pipefail
check=0
[ "${1:-}" = "--check" ] && check=1

PACKAGES=(emscripten libfast-float-dev chromium chromium-sandbox dpkg-dev python3 nodejs npm gzip
  python3-fonttools librsvg2-bin zopfli brotli)

missing=()
for p in "${PACKAGES[@]}"; do
  # Read whole before matching: grep -q would close the pipe early, and with pipefail the
  # writer's SIGPIPE would count as "not installed".
  status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
  if [[ "$status" != *"install ok installed"* ]]; then
    # node and npm may come from elsewhere than Debian; what counts is that they run.
    case "$p" in
      nodejs) command -v node >/dev/null && continue ;;
      npm) command -v npm >/dev/null && continue ;;
    esac
    missing+=("$p")
  fi
done
if [ "$check" = 1 ]; then
  # Debian's source packages are fetched on the first build of the libraries.
  if ! timeout 10 python3 -c 'import urllib.request; urllib.request.urlopen("http://deb.debian.org/debian/dists/bookworm/Release", timeout=8)' 2>/dev/null; then
    echo "the browser toolchain cannot be installed here: Debian's archive (deb.debian.org) does not answer" >&2
    exit 1
  fi
  [ ${#missing[@]} -eq 0 ] && exit 0
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    echo "the browser toolchain cannot be installed here: missing ${missing[*]}, and no root or sudo" >&2
    exit 1
  fi
  for p in "${missing[@]}"; do
    policy="$(apt-cache policy "$p" 2>/dev/null || true)"
    if [[ ! "$policy" =~ Candidate:\ [0-9] ]]; then
      echo "the browser toolchain cannot be installed here: apt offers no package $p" >&2
      exit 1
    fi
  done
  exit 0
fi
[ ${#missing[@]} -eq 0 ] && exit 0
exec "$(dirname "$0")/../apt_install.sh" --for "the web build" "${missing[@]}"
