#!/usr/bin/env python3
"""Writes the clips of the trace-and-cut scenes (the sneaker line's JoggerSole and JoggerMidSole,
the heel line's HeelSole, HeelMidSole and HeelVamp) from one table of passes, so that every
station keeps the same rhythm and the same way of moving its tools.

The outlines themselves are not copied anywhere: the pencil and scissors follow the SVG paths
through "keysFromSvg" in the clips, and the scenes lay their masks along the same paths (the
stations' prefabs under content/prefabs/, given the piece as parameters).

Each clip animates the tools under the object that carries the Animator: "PencilArm/Pencil" runs
along the path inside its arm, and "ScissorsArm/Tip" (the scissors' tip, with the scissors and
their paper shavings under it) runs along the path and turns with its heading, so the blades
point the way they cut; an arm lifts its tool away after a station's last pass of that tool, and a station's first pass of a tool brings its arm in and
shows the start badge ("TraceStart" or "CutStart") at the clip's first frame, hiding it as soon
as the tool moves.

Run from the repository root:  python3 tools/gen_trace_cut_clips.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# Tool tips from the sprites' centres (content/art/README.md): a sprite goes at point - offset.
# The scissors' sprite sits under a tip object of its own, placed in the scene.
TIPS = {"pencil": (-1.005, -1.25), "scissors": (0, 0)}
ARMS = {"pencil": ("PencilArm", "Pencil", "TraceStart"), "scissors": ("ScissorsArm", "Scissors", "CutStart")}
LIFTS = {"pencil": [8, 3, 0], "scissors": [9, -1, 0]}  # where an arm takes its tool after its last pass


def trace(name, comment, path, path_end, length, event, first=False, lift_from=None):
    return dict(name=name, comment=comment, tool="pencil", path=path, path_end=path_end, length=length,
                event=event, first=first, lift_from=lift_from)


def cut(name, comment, path, path_end, length, event, first=False, lift_from=None):
    return dict(trace(name, comment, path, path_end, length, event, first, lift_from), tool="scissors")


# Timing, seconds: the tool runs along the path, rests on its last point so that the last masks
# are reached, and (after its last pass) lifts away before the end event.
def two_outline_passes(prefix, event):
    return [
        trace(f"{prefix}_trace1", "The pencil traces the outer edge", "outline", 5.0, 5.25, event, first=True),
        trace(f"{prefix}_trace2", "The pencil traces the inner line", "outline2", 4.5, 5.2, event, lift_from=4.65),
        cut(f"{prefix}_cut1", "The scissors cut along the outer edge", "outline", 4.0, 4.2, event, first=True),
        cut(f"{prefix}_cut2", "The scissors cut along the inner line", "outline2", 3.6, 4.3, event, lift_from=3.75),
    ]


def one_outline_passes(prefix):
    return [
        trace(f"{prefix}_trace", "The pencil traces the outline", "outline", 5.0, 5.8, "TraceComplete", first=True, lift_from=5.25),
        cut(f"{prefix}_cut", "The scissors cut along the outline", "outline", 4.2, 5.0, "CuttingComplete", first=True, lift_from=4.45),
    ]


# The vamp: three outlines traced one after another (the edge, the throat, the heart), then cut
# inside out (the throat, the heart, then the edge), every clip end counted by AnimationComplete.
VAMP_PASSES = [
    trace("vamp_trace1", "The pencil traces the vamp's edge", "outline", 5.0, 5.25, "AnimationComplete", first=True),
    trace("vamp_trace2", "The pencil traces the throat", "outline2", 2.2, 2.45, "AnimationComplete"),
    trace("vamp_trace3", "The pencil traces the heart", "outline3", 1.5, 2.3, "AnimationComplete", lift_from=1.75),
    cut("vamp_cut1", "The scissors cut the throat out", "outline2", 2.0, 2.2, "AnimationComplete", first=True),
    cut("vamp_cut2", "The scissors cut the heart out", "outline3", 1.4, 1.6, "AnimationComplete"),
    cut("vamp_cut3", "The scissors cut along the vamp's edge", "outline", 4.2, 5.0, "AnimationComplete", lift_from=4.45),
]

STATIONS = [
    ("jogger", "art/outline_sneaker_sole.svg", two_outline_passes("sole", "AnimationEnd")),
    ("jogger", "art/outline_sneaker_midsole.svg", two_outline_passes("midsole", "AnimationEnd")),
    ("heel_sole", "art/outline_heel_sole.svg", one_outline_passes("sole")),
    ("heel_sole", "art/outline_heel_midsole.svg", one_outline_passes("midsole")),
    ("heel_vamp", "art/outline_heel_vamp.svg", VAMP_PASSES),
]


def dump(value):
    return json.dumps(value, separators=(", ", ": "))


def along(outline, p, offset):
    return {"svg": outline, "path": p["path"], "start": 0, "end": p["path_end"], "samples": 160,
            "offset": [round(offset[0], 3), round(offset[1], 3), 0]}


def tracks_of(p, outline):
    arm, tool, badge = ARMS[p["tool"]]
    tip = TIPS[p["tool"]]
    tracks = []
    if p["first"] and p["tool"] == "scissors":
        tracks.append({"path": "PencilArm", "property": "active", "keys": [[0, False]]})
    tracks.append({"path": arm, "property": "active", "keys": [[0, True]]})
    if p["lift_from"] is None:
        tracks.append({"path": arm, "property": "localPosition", "keys": [[0, [0, 0, 0]]]})
    else:
        tracks.append({"path": arm, "property": "localPosition",
                       "keys": [[0, [0, 0, 0]], [p["lift_from"], [0, 0, 0]], [p["length"], LIFTS[p["tool"]]]]})
    if p["first"] and p["tool"] == "pencil":
        tracks.append({"path": "ScissorsArm", "property": "active", "keys": [[0, False]]})
    if p["first"]:
        tracks.append({"path": badge, "property": "active", "keys": [[0, True], [0.02, False]]})
    if p["tool"] == "pencil":
        tracks.append({"path": f"{arm}/{tool}", "property": "localPosition",
                       "keysFromSvg": along(outline, p, (-tip[0], -tip[1]))})
    else:
        tracks.append({"path": f"{arm}/Tip", "property": "localPosition", "keysFromSvg": along(outline, p, (0, 0))})
        # The blades point left in their sprite: half a turn on from the path's heading points
        # them the way they cut.
        tracks.append({"path": f"{arm}/Tip", "property": "rotation", "keysFromSvg": dict(along(outline, p, (0, 0)), offset=180)})
    return tracks


def clip_text(p, outline):
    comment = p["comment"]
    if p["first"]:
        comment += "; the start badge goes as soon as the tool moves"
    if p["lift_from"] is not None:
        comment += ", then the tool lifts away"
    lines = ["// " + comment + " (written by tools/gen_trace_cut_clips.py)", "{"]
    lines.append('  "length": %s,' % p["length"])
    lines.append('  "tracks": [')
    for t in tracks_of(p, outline):
        lines.append("    " + dump(t) + ",")
    lines.append("  ],")
    lines.append('  "events": [' + dump({"time": p["length"], "operation": p["event"]}) + "],")
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    for folder, outline, passes in STATIONS:
        os.makedirs(os.path.join(ROOT, "clips", folder), exist_ok=True)
        for p in passes:
            with open(os.path.join(ROOT, "clips", folder, p["name"] + ".clip"), "w") as f:
                f.write(clip_text(p, outline))


if __name__ == "__main__":
    main()
