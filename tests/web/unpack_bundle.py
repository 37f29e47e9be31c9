#!/usr/bin/env python3
"""Writes the files of one of the page's bundles (atelier.content, atelier.sounds: a line of JSON
listing {"path", "size"}, then the bodies) into FOLDER, as the page writes them into the game's
file system, with the bundle's mount point (/content) taken as FOLDER.

    unpack_bundle.py BUNDLE FOLDER
"""
import json
import os
import sys

MOUNT = "/content/"

bundle, folder = sys.argv[1:]
with open(bundle, "rb") as f:
    data = f.read()
end = data.index(b"\n")
at = end + 1
for entry in json.loads(data[:end]):
    if not entry["path"].startswith(MOUNT):
        sys.exit(f"unpack_bundle.py: {entry['path']} is not under {MOUNT}")
    path = os.path.join(folder, entry["path"][len(MOUNT):])
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data[at:at + entry["size"]])
    at += entry["size"]
if at != len(data):
    sys.exit(f"unpack_bundle.py: the files of {bundle} do not add up to its length")
