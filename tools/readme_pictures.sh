#!/usr/bin/env bash
# The README's pictures of the stations: the autoplay plays both lines with pictures, and one
# picture of each scene is scaled to 340x192 into docs/pictures/. Needs ImageMagick's convert
# (Debian: imagemagick) and a built game (./play or ./test builds it).
#   tools/readme_pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
SDL_VIDEODRIVER=offscreen build/release/atelier --autoplay all --screenshot-dir "$shots" --settings "$shots/settings.txt" >/dev/null 2>&1
# moment of the autoplay (its picture name after the line's number) -> picture of the README
while read -r moment name; do
  shot="$(ls "$shots" | grep -E "^[a-z]+_[0-9]{3}_${moment}\.png$" | head -1)"
  if [ -z "$shot" ]; then echo "no picture of $moment" >&2; exit 1; fi
  convert "$shots/$shot" -resize 340x192 -strip -colors 128 "docs/pictures/$name.png"
done <<'LIST'
MainMenu main_menu
Selection_unlock selection
JoggerSole_traced sneaker_sole
JoggerMidSole_traced sneaker_mid_sole
UperMaking_cutting_1 upper_cutting
JoggerUperJoint_stitching sneaker_joining
JogerMiniGame_drawing laces
JoggerDecoration_done sneaker_decoration
HeelSole_cutting heel_sole
HeelMidSole_cutting heel_mid_sole
HeelJoint_stitching heel_joining
HeelVamp_cutting vamp
HeelMiniGame_knitted knitting
HeelDecoration_done heel_decoration
LIST
echo "pictures in docs/pictures/: $(du -sh docs/pictures | cut -f1)"
