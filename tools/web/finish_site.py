#!/usr/bin/env python3
"""Finishes the browser build's site after the link: the page, its service worker, its manifest
and icons, and a compressed copy of every file a browser downloads.

    finish_site.py --site BUILD_DIR --page app/web --content content

- index.html: the page with the loading screen's art (the game's own SVGs) inlined, so the first
  bytes already draw it, and the build's file sizes, which drive its bar (a compressed download
  does not tell the page how long the file it unpacks is).
- sw.js: the service worker, naming this build's files (with the SHA-256 of each, so that it keeps
  the files of this build and no other) and a version made from their contents: a new build
  replaces the kept copy, an unchanged one keeps it.
- version.json: that version, which the worker asks the server for when the page is opened, so
  that a visit with the network starts the build the server has.
- manifest.webmanifest and icon-192.png, icon-512.png: drawn from the sneaker card's art.
- FILE.gz (zopfli) and FILE.br (brotli) beside each file: tools/web/serve.py sends the one the
  browser accepts.
Files are written only when their content changes, so a rebuild that changes nothing leaves the
site as it was.
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# What the page downloads: the bar counts the wasm and the data, the rest of the content and the
# sounds come in after them.
GAME_FILES = ["atelier.wasm", "atelier.data", "atelier.content", "atelier.sounds", "atelier.js"]
ICON_SIZES = [192, 512]
ART_TAG = re.compile(r"<!--art:([a-z0-9_]+\.svg)-->")


def fail(text):
    sys.exit(f"finish_site.py: {text}")


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        fail(f"cannot read {path}: {e.strerror}")


def inline_svg(content, name):
    """An art file of the game as an element of the page (its XML declaration dropped)."""
    text = read(os.path.join(content, "art", name))
    text = re.sub(r"^\s*<\?xml[^>]*\?>\s*", "", text)
    if not text.startswith("<svg"):
        fail(f"content/art/{name} does not start with an <svg> element")
    return text.strip()


def icon_svg(content):
    """The app's icon: the sneaker of the selection card on the game's teal, full bleed (the
    launcher cuts its own shape out of it)."""
    card = inline_svg(content, "selection_card_sneaker.svg")
    # The card's picture box, the sneaker in it, fitted in the middle of the square.
    picture = re.sub(r"<svg\b[^>]*>", '<svg x="48" y="101" width="416" height="310" viewBox="24 24 372 318">', card, count=1)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">\n'
            '<rect width="512" height="512" fill="#2BB3A3"/>\n'
            '<circle cx="256" cy="256" r="236" fill="#6FD3C7" opacity="0.45"/>\n'
            f"{picture}\n</svg>\n")


def compress(path):
    """path.gz and path.br, remade when path is newer than they are."""
    for suffix, command in ((".gz", ["zopfli", "--i5", "-c", path]), (".br", ["brotli", "-q", "11", "-c", path])):
        out = path + suffix
        if os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(path):
            continue
        if not shutil.which(command[0]):
            fail(f"{command[0]} is missing (tools/web/install_deps.sh installs it)")
        data = subprocess.run(command, check=True, stdout=subprocess.PIPE).stdout
        tmp = out + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, out)


def package_pictures(site):
    """The SVG pictures atelier.data carries, by path, as [start, end] in its bytes: the page reads
    the first scene's out of the download to have the browser draw them (index.html,
    atelierPictures). Taken from the list the link wrote into atelier.js for unpacking the data."""
    js = read(os.path.join(site, "atelier.js"))
    at = js.find("loadPackage({")
    if at < 0:
        fail(f"{site}/atelier.js names no packaged files (no loadPackage call)")
    try:
        listing, _ = json.JSONDecoder().raw_decode(js, at + len("loadPackage("))
        files = listing["files"]
    except (ValueError, KeyError) as e:
        fail(f"{site}/atelier.js: its list of packaged files cannot be read: {e}")
    return {f["filename"]: [f["start"], f["end"]] for f in files if f["filename"].endswith(".svg")}


def read_data(path):
    """A scene or prefab file: JSON with // comments and trailing commas."""
    text, out, i, n = read(path), [], 0, 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        else:
            out.append(c)
            i += 1
    try:
        return json.loads(re.sub(r",(\s*[\]}])", r"\1", "".join(out)))
    except ValueError as e:
        fail(f"{path}: cannot be read as a scene's data: {e}")


def first_pictures(content):
    """The pictures the build's first scene may draw at its start: those its objects name, and
    those of the prefabs it places, except where a placement starts inactive (the menu's shelves
    hold the decorated shoes that way, shown only once the player has made them). The page has
    them decoded before the game starts; every other picture is the SVG loader's."""
    scenes = read_data(os.path.join(content, "scenes", "build.json"))["scenes"]
    prefabs = {}
    for name in sorted(os.listdir(os.path.join(content, "prefabs"))):
        if name.endswith(".prefab"):
            prefabs.update(read_data(os.path.join(content, "prefabs", name)).get("prefabs", {}))
    found, placed = set(), set()

    def walk(value):
        if isinstance(value, str):
            if value.endswith(".svg"):
                found.add("/content/" + value)
        elif isinstance(value, list):
            for v in value:
                walk(v)
        elif isinstance(value, dict):
            name = value.get("prefab")
            if isinstance(name, str) and value.get("active") is not False and name in prefabs and name not in placed:
                placed.add(name)
                walk(prefabs[name])
            for k, v in value.items():
                if k != "prefab" and not (k == "children" and value.get("prefab") and value.get("active") is False):
                    walk(v)

    walk(read_data(os.path.join(content, "scenes", scenes[0] + ".scene")).get("objects", []))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--content", required=True)
    args = parser.parse_args()

    sizes = {}
    digest = hashlib.sha256()
    for name in GAME_FILES:
        path = os.path.join(args.site, name)
        if not os.path.isfile(path):
            fail(f"{path} is missing: the link did not make it")
        sizes[name] = os.path.getsize(path)
        with open(path, "rb") as f:
            digest.update(f.read())
    for name in ("index.html", "sw.js", "manifest.webmanifest"):
        digest.update(read(os.path.join(args.page, name)).encode("utf-8"))

    icon = icon_svg(args.content)
    digest.update(icon.encode("utf-8"))
    version = digest.hexdigest()[:16]

    page = read(os.path.join(args.page, "index.html"))
    page = ART_TAG.sub(lambda m: inline_svg(args.content, m.group(1)), page)
    if "@ATELIER_BUILD@" not in page:
        fail(f"{args.page}/index.html has no @ATELIER_BUILD@ for the build's sizes")
    # The first scene's pictures in the data, by path, as [start, end] in its bytes.
    packaged = package_pictures(args.site)
    pictures = {p: packaged[p] for p in sorted(first_pictures(args.content)) if p in packaged}
    build = {"version": version, "sizes": sizes, "pictures": pictures}
    page = page.replace("@ATELIER_BUILD@", json.dumps(build, sort_keys=True, separators=(",", ":")))

    icons = [f"icon-{n}.png" for n in ICON_SIZES]
    write_if_changed(os.path.join(args.site, "index.html"), page)
    write_if_changed(os.path.join(args.site, "manifest.webmanifest"), read(os.path.join(args.page, "manifest.webmanifest")))
    icon_path = os.path.join(args.site, "icon.svg")
    if write_if_changed(icon_path, icon) or not all(os.path.exists(os.path.join(args.site, i)) for i in icons):
        if not shutil.which("rsvg-convert"):
            fail("rsvg-convert is missing (tools/web/install_deps.sh installs librsvg2-bin)")
        for n, name in zip(ICON_SIZES, icons):
            subprocess.run(["rsvg-convert", "-w", str(n), "-h", str(n), icon_path, "-o", os.path.join(args.site, name)], check=True)

    # The worker last, with what the site's files now hold. The page is checked by the version
    # it names instead of its bytes: a host may add to a page it serves.
    kept = {"./": None}
    for name in ["manifest.webmanifest", *GAME_FILES, *icons]:
        with open(os.path.join(args.site, name), "rb") as f:
            kept[name] = hashlib.sha256(f.read()).hexdigest()
    worker = read(os.path.join(args.page, "sw.js"))
    worker = worker.replace("@ATELIER_VERSION@", version).replace("@ATELIER_FILES@", json.dumps(kept, indent=2))
    write_if_changed(os.path.join(args.site, "sw.js"), worker)
    write_if_changed(os.path.join(args.site, "version.json"), json.dumps({"version": version}) + "\n")

    for name in ["index.html", "sw.js", "manifest.webmanifest", *GAME_FILES]:
        compress(os.path.join(args.site, name))


if __name__ == "__main__":
    main()
