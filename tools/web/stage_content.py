#!/usr/bin/env python3
"""Splits the browser build's content in three: what the first scenes are built from, the rest of
the content, and the sounds. The page downloads the first part before the game starts and the
other two while it starts, and writes them into the game's file system.

    stage_content.py [--with SCENE]... [--code DIR]... CONTENT_DIR OUT_DIR SOUNDS_FILE LATER_FILE WAITING_FILE

- OUT_DIR: the files the first scenes read, packaged into atelier.data: the build's first scene
  and each --with SCENE, with every file they name and every file those name in turn (a string
  of a scene, prefab, clip or list that is the path of a content file), the files the code
  under each --code DIR names the same way (the app's config, art an engine part draws by
  itself), every scene file (the build's list is checked against them at start) and every sound
  as its stand-in. README.md files are left out, as an installed game leaves them out.
- LATER_FILE: every other file of the content folder, for the page to write in once it is in.
- WAITING_FILE: {"scenes": [...]}, the scenes of the build that name a file of LATER_FILE: a
  load of one of them waits for it.
- SOUNDS_FILE: the sounds whole, for the page to write over their stand-ins before the game
  opens its sound. Each Ogg Vorbis sound is cut down to its first page and the header of its
  last one, with no audio: the identification header (channels, rate) and the last granule
  position (the length) are all a scene reads of a sound when it is built, and they are the
  full file's. A sound this script cannot read as Ogg pages stays whole in OUT_DIR.

LATER_FILE and SOUNDS_FILE: one line of JSON, the list of {"path", "size"} (the path in the
page's file system), then the files' bytes one after the other in that order.

Files are written only when their content changes, and files that are no longer in the content
folder are removed, so a rebuild that changes nothing leaves every output as it was.
"""
import argparse
import json
import os
import re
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


# A string literal of a data file or of the code: "..." with its escapes.
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
DATA_FILES = (".scene", ".prefab", ".clip", ".json")


def named_files(text, content):
    """The content files that strings of `text` name by their path under `content`."""
    found = set()
    for m in STRING.finditer(text):
        name = m.group(1)
        if name and not name.startswith("/") and ".." not in name.split("/") and os.path.isfile(os.path.join(content, name)):
            found.add(os.path.normpath(name))
    return found


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except (OSError, UnicodeDecodeError) as e:
        fail(f"cannot read {path}: {getattr(e, 'strerror', None) or e}")


def closure(roots, content):
    """`roots` and every file they name, and those name in turn."""
    seen, stack = set(), list(roots)
    while stack:
        name = stack.pop()
        if name in seen:
            continue
        seen.add(name)
        if name.endswith(DATA_FILES):
            stack.extend(named_files(read_text(os.path.join(content, name)), content) - seen)
    return seen


def code_names(folders, content):
    found = set()
    for folder in folders:
        if not os.path.isdir(folder):
            fail(f"{folder} is not a folder of code")
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    found |= named_files(read_text(os.path.join(root, name)), content)
    return found


def build_scenes(content):
    try:
        with open(os.path.join(content, "scenes", "build.json"), encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        fail(f"cannot read {content}/scenes/build.json: {e.strerror}")
    # The list's only strings are its key and the scene names.
    names = [m.group(1) for m in STRING.finditer(re.sub(r"//[^\n]*", "", text))]
    if len(names) < 2 or names[0] != "scenes":
        fail(f"{content}/scenes/build.json: expected {{\"scenes\": [\"Name\", ...]}}")
    return names[1:]


def bundle(entries):
    """The page's format: the JSON list of {"path", "size"}, a newline, the bodies."""
    index = [{"path": f"{MOUNT}/{relative}", "size": len(data)} for relative, data in entries]
    return json.dumps(index, separators=(",", ":")).encode("utf-8") + b"\n" + b"".join(data for _, data in entries)


def main():
    parser = argparse.ArgumentParser(description="Splits the browser build's content.")
    parser.add_argument("--with", dest="scenes", action="append", default=[], metavar="SCENE")
    parser.add_argument("--code", action="append", default=[], metavar="DIR")
    parser.add_argument("content")
    parser.add_argument("out")
    parser.add_argument("sounds_file")
    parser.add_argument("later_file")
    parser.add_argument("waiting_file")
    args = parser.parse_args()
    content, out = args.content, args.out
    if not os.path.isfile(os.path.join(content, "scenes", "build.json")):
        fail(f"{content} is not a content folder (no scenes/build.json)")
    scenes = build_scenes(content)
    for scene in args.scenes:
        if scene not in scenes:
            fail(f"--with {scene}: not a scene of {content}/scenes/build.json")
    def scene_file(scene):
        return f"scenes/{scene}.scene"
    for scene in scenes:
        if not os.path.isfile(os.path.join(content, scene_file(scene))):
            fail(f"{content}/scenes/build.json lists '{scene}', which has no file")
    first = closure([scene_file(s) for s in [scenes[0], *args.scenes]] + sorted(code_names(args.code, content)), content)

    staged = set()
    later, sounds = [], []
    for root, dirs, files in os.walk(content):
        dirs.sort()
        for name in sorted(files):
            if name == "README.md":
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, content).replace(os.sep, "/")
            try:
                with open(path, "rb") as f:
                    data = f.read()
            except OSError as e:
                fail(f"cannot read {path}: {e.strerror}")
            short = stand_in(data) if name.endswith(".ogg") else None
            if short is not None:
                sounds.append((relative, data))
                data = short
            elif relative not in first and not (relative.startswith("scenes/") and name.endswith(".scene")):
                later.append((relative, data))
                continue
            write_if_changed(os.path.join(out, relative), data)
            staged.add(os.path.normpath(os.path.join(out, relative)))
    for root, _, files in os.walk(out):
        for name in files:
            path = os.path.normpath(os.path.join(root, name))
            if path not in staged:
                os.remove(path)
    coming = {relative for relative, _ in later}
    waiting = [scene for scene in scenes if closure([scene_file(scene)], content) & coming]
    write_if_changed(args.sounds_file, bundle(sounds))
    write_if_changed(args.later_file, bundle(later))
    write_if_changed(args.waiting_file, json.dumps({"scenes": waiting}).encode("utf-8") + b"\n")


if __name__ == "__main__":
    main()
