#!/usr/bin/env python3
"""Splits the browser build's content in two: what the first scene is built from, and the sounds,
which the page fetches while the game starts and writes over their short stand-ins.

    stage_content.py CONTENT_DIR OUT_DIR SOUNDS_FILE

- OUT_DIR: a copy of the content folder (its README.md files left out, as an installed game
  leaves them out), packaged into atelier.data. Each Ogg Vorbis sound in it is cut down to its
  first page and the header of its last one, with no audio: the identification header (channels,
  rate) and the last granule position (the length) are all a scene reads of a sound when it is
  built, and they are the full file's.
- SOUNDS_FILE: the sounds whole, for the page to write over the cut-down ones before the game
  opens its sound. One line of JSON, the list of {"path", "size"} (the path in the page's file
  system), then the files' bytes one after the other in that order.

A sound this script cannot read as Ogg pages stays whole in OUT_DIR. Files are written only when
their content changes, and files that are no longer in the content folder are removed, so a
rebuild that changes nothing leaves both as they were.
"""
import json
import os
import sys

MOUNT = "/content"


def fail(text):
    sys.exit(f"stage_content.py: {text}")


def ogg_pages(data):
    """The (start, end) of each Ogg page of `data`, or None when it is not a chain of Ogg pages."""
    pages = []
    at = 0
    while at < len(data):
        if data[at:at + 4] != b"OggS" or len(data) - at < 27:
            return None
        segments = data[at + 26]
        body = at + 27 + segments
        if body > len(data):
            return None
        end = body + sum(data[at + 27:body])
        if end > len(data):
            return None
        pages.append((at, end))
        at = end
    return pages


def ogg_crc(page):
    """The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, unreflected, of the page with
    its checksum field zeroed."""
    crc = 0
    for byte in page:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def stand_in(data):
    """The sound's first page and the header of its last page, with no audio, or None when it
    cannot be cut down. The last page keeps its granule position, serial number and sequence
    number; its checksum is made anew for the empty body."""
    pages = ogg_pages(data)
    if not pages or len(pages) < 3:
        return None
    first, last = pages[0], pages[-1]
    header = bytearray(data[last[0]:last[0] + 27])
    header[22:26] = b"\0\0\0\0"
    header[26] = 0  # no segments
    header[22:26] = ogg_crc(header).to_bytes(4, "little")
    return data[first[0]:first[1]] + bytes(header)


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 4:
        fail("usage: stage_content.py CONTENT_DIR OUT_DIR SOUNDS_FILE")
    content, out, sounds_file = sys.argv[1:]
    if not os.path.isfile(os.path.join(content, "scenes", "build.json")):
        fail(f"{content} is not a content folder (no scenes/build.json)")
    staged = set()
    index, bodies = [], []
    for root, dirs, files in os.walk(content):
        dirs.sort()
        for name in sorted(files):
            if name == "README.md":
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, content)
            try:
                with open(path, "rb") as f:
                    data = f.read()
            except OSError as e:
                fail(f"cannot read {path}: {e.strerror}")
            short = stand_in(data) if name.endswith(".ogg") else None
            if short is not None:
                index.append({"path": f"{MOUNT}/{relative}", "size": len(data)})
                bodies.append(data)
                data = short
            write_if_changed(os.path.join(out, relative), data)
            staged.add(os.path.normpath(os.path.join(out, relative)))
    for root, _, files in os.walk(out):
        for name in files:
            path = os.path.normpath(os.path.join(root, name))
            if path not in staged:
                os.remove(path)
    write_if_changed(sounds_file, json.dumps(index, separators=(",", ":")).encode("utf-8") + b"\n" + b"".join(bodies))


if __name__ == "__main__":
    main()
