#!/usr/bin/env python3
"""Writes the clips of the two trace-and-cut scenes of the sneaker line (JoggerSole,
JoggerMidSole) from one timing table, so that the eight clips keep the same rhythm.

The outlines themselves are not copied anywhere: the pencil and scissors follow the SVG paths
through "keysFromSvg" in the clips, and the scenes lay their masks along the same paths (the
station's prefabs in content/prefabs/jogger_station.prefab, given the piece as parameters).

Run from the repository root:  python3 tools/gen_jogger_clips.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# Tool tips from the sprites' centres (content/art/README.md): a sprite goes at point - offset.
PENCIL_TIP = (-1.005, -1.25)
SCISSORS_TIP = (-0.961, 0.0)

PIECES = {
    "JoggerSole": {
        "outline": "art/outline_sneaker_sole.svg",
        "clip_prefix": "sole",
    },
    "JoggerMidSole": {
        "outline": "art/outline_sneaker_midsole.svg",
        "clip_prefix": "midsole",
    },
}

# Clip timing, seconds: the tool runs along the path, rests on its first point so that the last
# masks are reached, and (after the second outline) lifts away before the end event.
TRACE1 = {"path_end": 5.0, "length": 5.25}
TRACE2 = {"path_end": 4.5, "length": 5.2, "lift_from": 4.65}
CUT1 = {"path_end": 4.0, "length": 4.2}
CUT2 = {"path_end": 3.6, "length": 4.3, "lift_from": 3.75}


def dump(value):
    return json.dumps(value, separators=(", ", ": "))


def along(outline, path_id, start, end, offset):
    return {"svg": outline, "path": path_id, "start": start, "end": end, "samples": 160,
            "offset": [round(offset[0], 3), round(offset[1], 3), 0]}


def heading(outline, path_id, start, end):
    # The scissors' blades point left in their sprite: half a turn on from the path's heading
    # points them the way they cut.
    return {"svg": outline, "path": path_id, "start": start, "end": end, "samples": 160, "offset": 180}


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def clips(name, layout):
    prefix = layout["clip_prefix"]
    outline = layout["outline"]
    pencil_at = (-PENCIL_TIP[0], -PENCIL_TIP[1])
    files = {}

    def clip(comment, length, tracks, event=True):
        body = {"length": length, "tracks": tracks}
        if event:
            body["events"] = [{"time": length, "operation": "AnimationEnd"}]
        lines = ["// " + comment + " (written by tools/gen_jogger_clips.py)", "{"]
        lines.append('  "length": %s,' % length)
        lines.append('  "tracks": [')
        for t in tracks:
            lines.append("    " + dump(t) + ",")
        lines.append("  ],")
        if event:
            lines.append('  "events": [' + dump(body["events"][0]) + "],")
        lines.append("}")
        return "\n".join(lines) + "\n"

    files[f"{prefix}_trace1.clip"] = clip(
        "The pencil traces the outer edge; the start badge goes as soon as it moves", TRACE1["length"], [
            {"path": "PencilArm", "property": "active", "keys": [[0, True]]},
            {"path": "PencilArm", "property": "localPosition", "keys": [[0, [0, 0, 0]]]},
            {"path": "ScissorsArm", "property": "active", "keys": [[0, False]]},
            {"path": "TraceStart", "property": "active", "keys": [[0, True], [0.02, False]]},
            {"path": "PencilArm/Pencil", "property": "localPosition",
             "keysFromSvg": along(outline, "outline", 0, TRACE1["path_end"], pencil_at)},
        ])
    files[f"{prefix}_trace2.clip"] = clip(
        "The pencil traces the inner line, then lifts away to the right", TRACE2["length"], [
            {"path": "PencilArm", "property": "active", "keys": [[0, True]]},
            {"path": "PencilArm", "property": "localPosition",
             "keys": [[0, [0, 0, 0]], [TRACE2["lift_from"], [0, 0, 0]], [TRACE2["length"], [8, 3, 0]]]},
            {"path": "PencilArm/Pencil", "property": "localPosition",
             "keysFromSvg": along(outline, "outline2", 0, TRACE2["path_end"], pencil_at)},
        ])
    files[f"{prefix}_cut1.clip"] = clip(
        "The scissors cut along the outer edge; the cut badge goes as soon as they move", CUT1["length"], [
            {"path": "PencilArm", "property": "active", "keys": [[0, False]]},
            {"path": "ScissorsArm", "property": "active", "keys": [[0, True]]},
            {"path": "ScissorsArm", "property": "localPosition", "keys": [[0, [0, 0, 0]]]},
            {"path": "CutStart", "property": "active", "keys": [[0, True], [0.02, False]]},
            {"path": "ScissorsArm/Tip", "property": "localPosition",
             "keysFromSvg": along(outline, "outline", 0, CUT1["path_end"], (0, 0))},
            {"path": "ScissorsArm/Tip", "property": "rotation",
             "keysFromSvg": heading(outline, "outline", 0, CUT1["path_end"])},
        ])
    files[f"{prefix}_cut2.clip"] = clip(
        "The scissors cut along the inner line, then move off to the right", CUT2["length"], [
            {"path": "ScissorsArm", "property": "active", "keys": [[0, True]]},
            {"path": "ScissorsArm", "property": "localPosition",
             "keys": [[0, [0, 0, 0]], [CUT2["lift_from"], [0, 0, 0]], [CUT2["length"], [9, -1, 0]]]},
            {"path": "ScissorsArm/Tip", "property": "localPosition",
             "keysFromSvg": along(outline, "outline2", 0, CUT2["path_end"], (0, 0))},
            {"path": "ScissorsArm/Tip", "property": "rotation",
             "keysFromSvg": heading(outline, "outline2", 0, CUT2["path_end"])},
        ])
    for fname, text in files.items():
        write(os.path.join(ROOT, "clips", "jogger", fname), text)
    return prefix


def main():
    os.makedirs(os.path.join(ROOT, "clips", "jogger"), exist_ok=True)
    for name, layout in PIECES.items():
        clips(name, layout)


if __name__ == "__main__":
    main()
