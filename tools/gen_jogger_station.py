#!/usr/bin/env python3
"""Writes the two trace-and-cut scenes of the sneaker line (JoggerSole, JoggerMidSole) and their
clips from one layout, so that both stay the same station with different pieces.

The outlines themselves are not copied anywhere: the masks are laid along the SVG paths by the
scene loader ("repeat" along an svg path) and the pencil and scissors follow the same paths
through "keysFromSvg" in the clips. This script only writes what the engine cannot repeat on its
own: the lists of mask paths the station manager needs, and the per-piece file names and counts.

Run from the repository root:  python3 tools/gen_jogger_station.py
"""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# Where the work happens: the items come to X 2.5 (the station's rule); the board inside each
# item sits 0.5 to the right of the item's origin so that an item at X 12 is wholly off screen.
ITEM_Y = -0.35
BOARD_DX = 0.5
WORK_X = 2.5
START_X = 14.0  # the items wait here, off screen to the right

# Tool tips from the sprites' centres (content/art/README.md): a sprite goes at point - offset.
PENCIL_TIP = (-1.005, -1.25)
SCISSORS_TIP = (-0.961, 0.0)

PIECES = {
    "JoggerSole": {
        "scene_number_next": 3,
        "piece": "art/sneaker_sole.svg",
        "outline": "art/outline_sneaker_sole.svg",
        "clip_prefix": "sole",
        "masks": (58, 52),  # about one mask per 0.2 world units of outline
        "comment": "Scene 2: the sneaker's rubber sole is traced on a sheet, then cut out.",
    },
    "JoggerMidSole": {
        "scene_number_next": 4,
        "piece": "art/sneaker_midsole.svg",
        "outline": "art/outline_sneaker_midsole.svg",
        "clip_prefix": "midsole",
        "masks": (55, 48),
        "comment": "Scene 3: the same station with the foam mid-sole.",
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


def pretty(value, indent):
    """Indented JSON with short lists of numbers (positions, colours, keys) kept on one line."""
    text = json.dumps(value, indent=2)
    text = re.sub(r"\[\s*(-?[\d.e]+(?:,\s*-?[\d.e]+)*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)
    return text.replace("\n", "\n" + " " * indent)


def along(outline, path_id, start, end, offset):
    return {"svg": outline, "path": path_id, "start": start, "end": end, "samples": 160,
            "offset": [round(offset[0], 3), round(offset[1], 3), 0]}


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def clips(name, layout):
    prefix = layout["clip_prefix"]
    outline = layout["outline"]
    pencil_at = (-PENCIL_TIP[0], -PENCIL_TIP[1])
    scissors_at = (-SCISSORS_TIP[0], -SCISSORS_TIP[1])
    files = {}

    def clip(comment, length, tracks, event=True):
        body = {"length": length, "tracks": tracks}
        if event:
            body["events"] = [{"time": length, "operation": "AnimationEnd"}]
        lines = ["// " + comment + " (written by tools/gen_jogger_station.py)", "{"]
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
            {"path": "ScissorsArm/Scissors", "property": "localPosition",
             "keysFromSvg": along(outline, "outline", 0, CUT1["path_end"], scissors_at)},
        ])
    files[f"{prefix}_cut2.clip"] = clip(
        "The scissors cut along the inner line, then move off to the right", CUT2["length"], [
            {"path": "ScissorsArm", "property": "active", "keys": [[0, True]]},
            {"path": "ScissorsArm", "property": "localPosition",
             "keys": [[0, [0, 0, 0]], [CUT2["lift_from"], [0, 0, 0]], [CUT2["length"], [9, -1, 0]]]},
            {"path": "ScissorsArm/Scissors", "property": "localPosition",
             "keysFromSvg": along(outline, "outline2", 0, CUT2["path_end"], scissors_at)},
        ])
    for fname, text in files.items():
        write(os.path.join(ROOT, "clips", "jogger", fname), text)
    return prefix


def mask_list(item, group, count):
    return [f"{item}/Board/{group}/Mask{i}" for i in range(count)]


def mask_group(group, outline, path_id, count):
    # Mask0 sits on the path's start with its collider on; Mask1.. follow evenly round the loop.
    along_ = {"svg": outline, "path": path_id}
    first = {"prefab": "JoggerFirstMask",
             "repeat": {"count": 1, "along": along_, "start": 0, "end": 0, "name": "Mask0"}}
    rest = {"prefab": "JoggerMask",
            "repeat": {"count": count - 1, "along": along_, "start": 1 / count, "end": (count - 1) / count,
                       "name": "Mask{n}"}}
    return {"name": group, "children": [first, rest]}


def scene(name, layout):
    prefix = layout["clip_prefix"]
    piece, outline = layout["piece"], layout["outline"]
    n1, n2 = layout["masks"]
    board_x = WORK_X + BOARD_DX
    o = []
    o.append({"name": "Main Camera", "position": [0, 0, -10]})
    o.append({"name": "Background", "scale": [1.30208, 1.30208],
              "components": [{"type": "SpriteRenderer", "sprite": "art/background_workshop.svg", "sortingOrder": -100}]})
    # The manager and its advance component.
    o.append({"name": "JoggerManager", "components": [
        {"type": "JoggerManager",
         "Items": ["TraceItem", "CutItem"],
         "PencilMasks1": mask_list("TraceItem", "Masks1", n1),
         "PencilMasks2": mask_list("TraceItem", "Masks2", n2),
         "CuttingItems": ["OuterSheet", "Tools/CutStart"],
         "Traces": ["TraceItem/Board/Trace1", "TraceItem/Board/Trace2"],
         "ItemToHid": ["CutItem/Board/Sheet", "Tools/PencilArm"],
         "PencilTip": "Tools/PencilArm/Pencil/Tip",
         "AnimatorObject": "Tools",
         "OuterSheet": "OuterSheet",
         "Indicator": "Indicator",
         "Nextbtn": "Nextbtn",
         "Level": "Confetti"},
        {"type": "GoToNextSceneScript", "sceneNumber": layout["scene_number_next"], "showAdNext": True, "Sound": False},
    ]})
    # The item traced on: a sheet with the piece laid on it as a template, the two traced lines
    # (revealed where their masks are erased) and the masks.
    o.append({"name": "TraceItem", "position": [START_X, ITEM_Y, 0], "children": [
        {"name": "Board", "position": [BOARD_DX, 0, 0], "children": [
            {"name": "Sheet", "components": [{"type": "SpriteRenderer", "sprite": "art/paper_sheet.svg", "sortingOrder": 0}]},
            {"name": "Template", "components": [{"type": "SpriteRenderer", "sprite": piece, "sortingOrder": 1,
                                                 "color": [1, 1, 1, 0.45]}]},
            {"name": "Trace1", "components": [{"type": "SpriteRenderer", "sprite": outline, "sortingOrder": 5,
                                               "maskInteraction": "visibleOutside"}]},
            {"name": "Trace2", "components": [{"type": "SpriteRenderer", "sprite": outline, "sortingOrder": 5,
                                               "maskInteraction": "visibleOutside"}]},
            mask_group("Masks1", outline, "outline", n1),
            mask_group("Masks2", outline, "outline2", n2),
        ]},
    ]})
    # The item that is cut: the piece with its lines on a sheet. When cutting begins its sheet
    # is swapped for the outer sheet (which has the piece's shape cut out of it and stays behind).
    o.append({"name": "CutItem", "position": [START_X, ITEM_Y, 0], "children": [
        {"name": "Board", "position": [BOARD_DX, 0, 0], "children": [
            {"name": "Sheet", "components": [{"type": "SpriteRenderer", "sprite": "art/paper_sheet.svg", "sortingOrder": 0}]},
            {"name": "Piece", "components": [{"type": "SpriteRenderer", "sprite": piece, "sortingOrder": 2}]},
            {"name": "CutLines", "components": [{"type": "SpriteRenderer", "sprite": outline, "sortingOrder": 5}]},
        ]},
    ]})
    o.append({"name": "OuterSheet", "active": False, "position": [board_x, ITEM_Y, 0],
              "components": [{"type": "SpriteRenderer", "sprite": "art/paper_sheet.svg", "sortingOrder": -2,
                              "maskInteraction": "visibleOutside"}],
              "children": [{"name": "Hole", "components": [
                  {"type": "SpriteMask", "sprite": piece, "alphaCutoff": 0.5, "backSortingOrder": -2, "frontSortingOrder": -2}]}]})
    # The animated tools. The clips move the pencil and the scissors inside their arms; the arms
    # lift the tools away at the end of each phase. The start badges are the touch targets.
    pencil_at = [-PENCIL_TIP[0], -PENCIL_TIP[1], 0]
    scissors_at = [-SCISSORS_TIP[0], -SCISSORS_TIP[1], 0]
    o.append({"name": "Tools", "position": [board_x, ITEM_Y, 0], "components": [
        {"type": "Animator", "defaultState": "Empty", "states": [
            {"name": "TracingAnimation1", "clip": f"clips/jogger/{prefix}_trace1.clip"},
            {"name": "TracingAnimation2", "clip": f"clips/jogger/{prefix}_trace2.clip"},
            {"name": "CuttingAnimation2", "clip": f"clips/jogger/{prefix}_cut1.clip"},
            {"name": "CuttingAnimation", "clip": f"clips/jogger/{prefix}_cut2.clip"},
            {"name": "Empty", "clip": "clips/jogger/empty.clip"}]},
        {"type": "AnimationHandler"}], "children": [
        {"name": "TraceStart", "tag": "Player", "active": False, "position": [-BOARD_DX, 0, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "art/start_marker_trace.svg", "sortingOrder": 8},
            {"type": "CircleCollider2D", "radius": 0.45}]},
        {"name": "CutStart", "tag": "Finish", "active": False, "position": [-BOARD_DX, 0, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "art/start_marker_cut.svg", "sortingOrder": 8},
            {"type": "CircleCollider2D", "radius": 0.45}]},
        {"name": "PencilArm", "active": False, "children": [
            {"name": "Pencil", "position": pencil_at,
             "components": [{"type": "SpriteRenderer", "sprite": "art/pencil.svg", "sortingOrder": 12}],
             "children": [{"name": "Tip", "position": [PENCIL_TIP[0], PENCIL_TIP[1], 0],
                           "components": [{"type": "BoxCollider2D", "size": [0.1, 0.1]}]}]}]},
        {"name": "ScissorsArm", "active": False, "children": [
            {"name": "Scissors", "position": scissors_at,
             "components": [{"type": "SpriteRenderer", "sprite": "art/scissors.svg", "sortingOrder": 12}]}]},
    ]})
    o.append({"prefab": "JoggerIndicator"})
    o.append({"prefab": "JoggerNextButton", "components": [
        {"type": "Button", "onClick": [{"target": "JoggerManager", "operation": "Nextlevel"}]}]})
    o.append({"prefab": "JoggerConfetti"})
    o.append({"prefab": "Fader"})

    lines = ["// " + layout["comment"], "// Written by tools/gen_jogger_station.py from one layout shared with the other piece.", "{",
             '  "camera": {"size": 5, "aspect": 1.7708334},',
             '  "include": ["prefabs/fader.prefab", "prefabs/jogger_station.prefab"],',
             '  "objects": [']
    for obj in o:
        lines.append("    " + pretty(obj, 4) + ",")
    lines += ["  ],", "}"]
    write(os.path.join(ROOT, "scenes", name + ".scene"), "\n".join(lines) + "\n")


def main():
    os.makedirs(os.path.join(ROOT, "clips", "jogger"), exist_ok=True)
    for name, layout in PIECES.items():
        clips(name, layout)
        scene(name, layout)


if __name__ == "__main__":
    main()
