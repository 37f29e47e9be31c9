#!/usr/bin/env python3
"""Writes the browser build's UI font: the game's font cut down to the characters it can draw.

    subset_font.py FONT CONTENT_DIR OUT

The game draws the texts of its scenes and prefabs and texts it puts together from ASCII (counts,
percentages). The font keeps printable ASCII, Latin-1 and the common typographic punctuation,
and every other character any content file holds, so a text added to a scene is never drawn with
missing glyphs; the thousands of other glyphs stay out of the download. Hinting is kept: the
page's letters are the same as the desktop's.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Printable ASCII, Latin-1 letters and signs, and the punctuation texts are typed with.
BASE = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) | {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122}


def content_characters(folder):
    found = set()
    for root, _, files in os.walk(folder):
        for name in files:
            if not name.endswith((".json", ".txt", ".script")):
                continue
            path = os.path.join(root, name)
            try:
                with open(path, encoding="utf-8") as f:
                    found.update(ord(c) for c in f.read() if ord(c) >= 0x20)
            except UnicodeDecodeError as e:
                sys.exit(f"subset_font.py: {path} is not UTF-8 text ({e})")
    return found


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: subset_font.py FONT CONTENT_DIR OUT")
    font_path, content, out = sys.argv[1:]
    wanted = BASE | content_characters(content)
    font = TTFont(font_path)
    cmap = font.getBestCmap()
    missing = sorted(c for c in wanted - BASE if c not in cmap)
    if missing:
        sys.exit(f"subset_font.py: {font_path} has no glyph for {', '.join(f'U+{c:04X}' for c in missing)} "
                 f"used in {content}")
    options = subset.Options()
    options.hinting = True
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[c for c in wanted if c in cmap])
    subsetter.subset(font)
    tmp = out + ".tmp"
    font.save(tmp)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
