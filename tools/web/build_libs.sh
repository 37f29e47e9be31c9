#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, FreeType, SDL2_image, SDL2_mixer, SDL2_ttf,
# pugixml) as static WebAssembly libraries, from Debian's source packages, into a cache outside the
# clone.
# Prints the cache's install prefix on its last line (stdout); its progress goes to stderr, a line
# for each step, so a first build says what it is doing. A prefix already built for the same
# compiler, the same versions and the same recipe (below) is reused without touching the
# network. Two builds at once share the cache: the second waits on the first's lock and then
# reuses what it built.
#
#   ATELIER_WEB_CACHE   the cache folder (default ${XDG_CACHE_HOME:-~/.cache}/shoe-atelier/web)
#   ATELIER_JOBS        parallel compile jobs (default 2)
set -euo pipefail
export NODE_PATH=/usr/share/nodejs   # emcc's JavaScript tools find Debian's node modules

# Upstream versions, as Debian 12 ships them. The cache is keyed by them.
declare -A VERSION=([libsdl2]=2.26.5 [freetype]=2.12.1 [libsdl2-image]=2.6.3 [libsdl2-mixer]=2.6.2 [libsdl2-ttf]=2.20.1 [pugixml]=1.13)
ORDER=(libsdl2 freetype libsdl2-image libsdl2-mixer libsdl2-ttf pugixml)
jobs="${ATELIER_JOBS:-2}"
[ "$jobs" -gt 4 ] && jobs=4

emcc_version="$(emcc --version 2>/dev/null | head -1 | sed 's/.* \([0-9][0-9.]*\) .*/\1/')"
[ -n "$emcc_version" ] || { echo "error: emcc does not run (tools/web/install_deps.sh installs it)" >&2; exit 1; }

source_dir() {  # the unpacked source tree of package $1, checked against the expected version
  local p="$1" dsc
  dsc="$(ls "$work/src/${p}_${VERSION[$p]}"*.dsc 2>/dev/null | head -1)"
  if [ -z "$dsc" ]; then
    echo "error: Debian's source of $p is not version ${VERSION[$p]}: $(ls "$work/src" | grep "^${p}_" | tr '\n' ' ')" >&2
    exit 1
  fi
  local dir="$work/src/$p"
  [ -d "$dir" ] || dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  echo "$dir"
}

build() {  # package, then its cmake options
  local p="$1"; shift
  local src; src="$(source_dir "$p")"
  say "building $p ${VERSION[$p]} ($((${#built[@]} + 1)) of ${#ORDER[@]}, $((SECONDS - started)) s so far)"
  emcmake cmake -S "$src" -B "$work/build/$p" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    "$@" >"$work/$p.configure.log" 2>&1 || { tail -30 "$work/$p.configure.log" >&2; exit 1; }
  cmake --build "$work/build/$p" -j"$jobs" >"$work/$p.build.log" 2>&1 || { tail -30 "$work/$p.build.log" >&2; exit 1; }
  cmake --install "$work/build/$p" >>"$work/$p.build.log" 2>&1 || { tail -30 "$work/$p.build.log" >&2; exit 1; }
  built+=("$p")
}
built=()

# What is built and how. The cache is keyed by this function and the two above, with the versions
# (not by the rest of this script, which only says, locks and fetches).
recipe() {
  # SDL without what a page never starts: joysticks, haptics, sensors, power, locales, its own 2D
  # renderer (the game draws with GL itself), the offscreen video and the disk and dummy drivers
  # (the desktop's pictures and tests use them, with the desktop's SDL). Its own text conversion
  # (UTF-8, UTF-16, UTF-32, Latin-1), not the C library's iconv, whose tables of East Asian
  # character sets alone would be a fifth of the download. And lean: no specialised blitters, RLE
  # or YUV, whose tables of functions would all be in the download for the one conversion the
  # renderer does by hand anyway (the generic blitter still converts, if slowly).
  build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
    -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_FILESYSTEM=OFF -DSDL_RENDER=OFF -DSDL_OFFSCREEN=OFF \
    -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_SYSTEM_ICONV=OFF -DCMAKE_C_FLAGS=-DSDL_LEAN_AND_MEAN=1
  # FreeType for the page's one font, a plain hinted TrueType file with a Unicode cmap (format 4):
  # no compressed or Mac resource-fork fonts, glyph names, variations, colour, SVG or embedded
  # bitmaps. Hinting and rasterising are as FreeType's defaults have them.
  local options; options="$(source_dir freetype)/include/freetype/config/ftoption.h"
  sed -i -E 's@^#define (FT_CONFIG_OPTION_(USE_LZW|USE_ZLIB|POSTSCRIPT_NAMES|ADOBE_GLYPH_LIST|MAC_FONTS|GUESSING_EMBEDDED_RFORK|INCREMENTAL|SVG)|TT_CONFIG_OPTION_(EMBEDDED_BITMAPS|COLOR_LAYERS|POSTSCRIPT_NAMES|GX_VAR_SUPPORT|BDF)|TT_CONFIG_CMAP_FORMAT_(0|2|6|8|10|13|14))$@/* #undef \1 */@' "$options"
  build freetype -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  # The content's pictures are all SVG, and a page writes no pictures: SDL_image reads SVG alone.
  build libsdl2-image -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=OFF -DSDL2IMAGE_SVG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DCMAKE_C_FLAGS=-DSDL_IMAGE_SAVE_PNG=0
  # The sounds are Ogg Vorbis.
  build libsdl2-mixer -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_WAVE=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF
  build libsdl2-ttf -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  build pugixml -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
}

script_sum="$(declare -f recipe build source_dir | sha256sum | cut -c1-12)"
versions=""
for p in "${ORDER[@]}"; do versions+="$p-${VERSION[$p]}_"; done
cache="${ATELIER_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/shoe-atelier/web}"
key="emcc-$emcc_version-$(echo "$versions" | sha256sum | cut -c1-8)-$script_sum"
prefix="$cache/$key/prefix"
if [ -f "$cache/$key/done" ]; then
  echo "$prefix"
  exit 0
fi
say() { echo "web libraries: $*" >&2; }
source "$(dirname "$0")/build_once.sh"

fetch_and_build() {  # into $prefix, from an empty $work (build_once's)
  started=$SECONDS
  mkdir -p "$work/src" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"

  # A sources list of our own with deb-src entries: the machine's apt set-up is left alone.
  cat >"$work/apt/sources.list" <<LIST
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian-security bookworm-security main
deb-src http://deb.debian.org/debian bookworm-updates main
LIST
  apt_opts=(-o "Dir::Etc::sourcelist=$work/apt/sources.list" -o Dir::Etc::sourceparts=/nonexistent
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
  say "fetching Debian's source packages into $work/src (once; later builds reuse the cache)"
  apt-get "${apt_opts[@]}" -qq update
  (cd "$work/src" && apt-get "${apt_opts[@]}" -qq source --download-only "${ORDER[@]}")
  recipe
  say "done in $((SECONDS - started)) s, in $prefix"
}

# One builder per key at a time: the work folder is removed and rebuilt from scratch, so a second
# build waits for the first and then reuses what it built.
build_once "$cache/$key" fetch_and_build
echo "$prefix"
