"""The upper cutting station (scene UperMaking): three leather designs, each a hide with an upper
piece marked on it, and the three cutting clips that run the scissors round those pieces.

Each design's outline is one closed path, drawn once here. It goes verbatim into the piece's
sprite (its silhouette), the hole of the offcut, the seam's dots (placed along it), and the cut line file, whose
`<path id="outline">` the clip follows through "keysFromSvg". The only thing the clip takes from
this script rather than from the path is the scissors' turn along it (rotation keys), computed from
the same curve by arc length, so position and angle agree.

Run from the repository root:  python3 tools/art/uper_making.py
"""
import json
import os

from common import *
from station import dashes, parse_closed_d

CLIPS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "clips", "uper_making")

# One viewBox for every sprite of a design, centred on the design's origin (= the sprites' pivot).
VB = (-400, -250, 800, 500)

# The scene's numbers (content/scenes/UperMaking.scene): the design's origin and the scissors'
# working point (where they stand when a cut begins, X 5 as the station slides them).
DESIGN_AT = (1.7, 0.0)
SCISSORS_AT = (5.0, 0.0)
SCISSORS_LOW_Y = -2.7  # where the station drops them after each cut
CUT_SPEED = 3.6  # world units per second along the outline
LEAD = 0.4       # seconds to rise onto the outline (and back down) for the later designs

# Outline control points (SVG units, y down), each starting at its rightmost point, (330, 0): the
# point where the scissors stand, running up and to the left first (the blades point left).
DESIGNS = {
    # The quarter: the whole side of the upper laid flat, toe to the right, collar dip on top.
    "red": {
        "pts": [(330, 0), (312, -40), (262, -66), (190, -88), (122, -118), (68, -152), (34, -170), (4, -128),
                (-34, -152), (-70, -136), (-132, -100), (-202, -118), (-262, -152), (-304, -128), (-320, -56),
                (-322, 40), (-298, 118), (-200, 148), (0, 150), (180, 146), (280, 118), (322, 60)],
        "base": C["red"], "shade": C["red_d"], "light": C["red_l"], "hide_rim": "#A82C2C",
        "chalk": C["cream"], "state": "UperDesginAnimationRed", "name": "Red",
    },
    # The vamp: the toe piece, with the throat notch where the tongue will sit.
    "white": {
        "pts": [(330, 0), (292, -92), (176, -146), (20, -154), (-130, -134), (-270, -96), (-226, -30),
                (-228, 36), (-284, 104), (-140, 140), (10, 152), (170, 140), (290, 88)],
        "base": "#FBFAF7", "shade": "#DCD6CE", "light": "#FFFFFF", "hide_rim": "#C9C1B5",
        "chalk": C["blue"], "state": "UperDesginAnimationWhite", "name": "White",
    },
    # The heel counter: a broad crescent that wraps the back of the shoe.
    "blue": {
        "pts": [(330, 0), (262, -70), (130, -118), (-30, -140), (-190, -124), (-298, -66), (-326, 36),
                (-268, 124), (-170, 100), (-60, 64), (80, 56), (210, 76), (300, 56)],
        "base": C["blue"], "shade": C["blue_d"], "light": C["blue_l"], "hide_rim": "#234C8C",
        "chalk": C["cream"], "state": "UperDesginAnimationBlue", "name": "Blue",
    },
}


def hide_points(seed):
    """A leather hide: a rounded rectangle with soft bumps, well outside every piece."""
    import random
    rnd = random.Random(seed)
    pts = []
    n = 28
    for i in range(n):
        a = 2 * math.pi * i / n
        c, s = math.cos(a), math.sin(a)
        # superellipse, rx 385 ry 236
        r = (abs(c) ** 3 + abs(s) ** 3) ** (-1 / 3)
        wob = 1 + rnd.uniform(-0.025, 0.02)
        pts.append((385 * r * c * wob, 236 * r * s * wob))
    return pts


def pebbles(rnd, outline, avoid, count, col):
    out = ""
    for _ in range(count):
        p = (rnd.uniform(-380, 380), rnd.uniform(-230, 230))
        if inside(outline, p) and dist_to_poly(outline, p) > 14 and (avoid is None or dist_to_poly(avoid, p) > 16):
            out += circle(p[0], p[1], rnd.uniform(2.2, 4.2), col, extra='opacity="0.35"')
    return out


def piece_svg(key, d, pts):
    design = DESIGNS[key]
    dense = sample(pts, 30)
    b = ""
    # shadow of the piece once it lies alone on the bench (under the seam band until the cut)
    b += P(d, "#000000", extra='transform="translate(4 6)" opacity="0.14"')
    b += P(d, design["shade"])
    b += P(closed_d(translate(inset_pts(pts, 6, 48), -2, -4)), design["base"])
    # a soft highlight band along the upper edge
    hi = inset_pts(pts, 26, 48)
    b += P(closed_d(translate(hi, -4, -10)), design["light"], extra='opacity="0.35"')
    b += P(closed_d(inset_pts(pts, 34, 48)), design["base"])
    # stitch guide round the edge, and the perforations of the design
    b += P(closed_d(inset_pts(pts, 18, 64)), "none", design["shade"], 3, 'stroke-dasharray="9 7"')
    import random
    rnd = random.Random(len(key) * 17)
    rows = {"red": [(120, -10), (170, 10), (120, 40), (170, 60), (70, 20), (70, 70)],
            "white": [(120, -70), (170, -40), (220, -10), (120, -10), (170, 20), (220, 50), (120, 50), (170, 80)],
            "blue": [(-220, -40), (-180, -70), (-130, -90), (-80, -100), (-30, -104)]}[key]
    for (x, y) in rows:
        if inside(dense, (x, y)) and dist_to_poly(dense, (x, y)) > 30:
            b += circle(x, y, 6.5, design["shade"], OUT, 2)
            b += circle(x - 1.5, y - 1.5, 2.2, design["light"], extra='opacity="0.7"')
    # a small embossed badge on the red and blue, a lace-eye row on the white
    if key == "red":
        for i in range(4):
            x, y = 60 + i * 34, -108 + i * 18
            b += circle(x, y, 8, C["grey_l"], OUT, 2.5) + circle(x, y, 3.2, OUT)
        b += P("M 236 130 C 226 80 240 20 300 -20", "none", design["shade"], 4, 'opacity="0.8"')
        b += ellipse(-150, 30, 46, 26, design["shade"], OUT, 3)
        b += ellipse(-150, 30, 32, 15, "none", "#FFFFFF", 2.5, 'stroke-dasharray="5 4" opacity="0.85"')
        b += circle(-150, 30, 5, C["blue"], OUT, 1.5)
    if key == "blue":
        b += P("M -170 40 C -90 6 40 -6 170 20", "none", design["light"], 8, 'opacity="0.6"')
        b += P("M -170 40 C -90 6 40 -6 170 20", "none", OUT, 2.5, 'stroke-dasharray="7 6" opacity="0.5"')
    if key == "white":
        for i in range(4):
            x, y = -190 + i * 18, -60 + i * 34
            b += circle(x, y, 8, C["grey_l"], OUT, 2.5) + circle(x, y, 3.2, OUT)
    b += pebbles(rnd, dense, None, 60, design["shade"])
    b += P(d, "none", OUT, SW_W)
    write(f"upper_{key}_piece.svg", doc(*VB, b))


def hide_svg(key, d, pts):
    design = DESIGNS[key]
    hp = hide_points({"red": 3, "white": 5, "blue": 8}[key])
    hd = closed_d(hp)
    b = ""
    b += P(hd, "#000000", extra='transform="translate(9 12)" opacity="0.10"')
    b += P(hd, "#000000", extra='transform="translate(4 6)" opacity="0.12"')
    # the hide with the piece's shape cut out of it (even-odd: the outline is a hole)
    ring = hd + " " + d
    b += P(ring, design["hide_rim"], extra='fill-rule="evenodd"')
    inner = closed_d(inset_pts(hp, 12, 56))
    b += P(inner + " " + d, design["shade"], extra='fill-rule="evenodd"')
    b += P(closed_d(translate(inset_pts(hp, 18, 56), -3, -5)) + " " + d, design["base"], extra='fill-rule="evenodd"')
    import random
    rnd = random.Random(len(key) * 31)
    dense_h = sample(hp, 20)
    b += pebbles(rnd, dense_h, sample(pts, 30), 140, design["shade"])
    # stitched edge of the hide
    b += P(closed_d(inset_pts(hp, 26, 64)), "none", design["shade"], 3, 'stroke-dasharray="10 8" opacity="0.8"')
    b += P(hd, "none", OUT, SW_W)
    b += P(d, "none", OUT, SW_W)
    write(f"upper_{key}_hide.svg", doc(*VB, b))


SEAM_SPACING = 0.16  # world units between the seam's dots along the outline
SEAM_R = 12          # a dot's radius (SVG units): overlapping, the dots cover 0.09 either side of the line


def seam_svg(key):
    # Until the scissors pass, piece and hide read as one hide: a chain of dots of the leather's
    # colour covers both cut edges; each dot goes as the blade passes it (the clip hides it), so
    # the cut edge shows behind the scissors.
    design = DESIGNS[key]
    r = SEAM_R
    write(f"upper_{key}_seam_dot.svg", doc(-r, -r, 2 * r, 2 * r, circle(0, 0, r, design["base"])))


def seam_count(total):
    return int(round(total / SEAM_SPACING))


def cutline_svg(key, d):
    design = DESIGNS[key]
    hidden = 'fill="none" stroke="none"'
    dd = dashes(d, 16, 11)
    body = (f'<path id="outline" d="{d}" {hidden}/>\n' + P(dd, "none", OUT, 9) + P(dd, "none", design["chalk"], 4.5))
    write(f"upper_{key}_cutline.svg", doc(*VB, body))


def path_samples(d, per=64):
    """Points along the path in world units (y up), with their cumulative arc length."""
    pts = []
    for seg in parse_closed_d(d):
        for k in range(per):
            x, y = bez(*seg, k / per)
            pts.append((x / 100, -y / 100))
    pts.append(pts[0])
    acc = [0.0]
    for a, b in zip(pts, pts[1:]):
        acc.append(acc[-1] + math.dist(a, b))
    return pts, acc


def clip(key, d):
    design = DESIGNS[key]
    pts, acc = path_samples(d)
    total = acc[-1]
    cut_time = round(total / CUT_SPEED, 2)
    # The scissors rest at the working point's height for the first design only: after each cut
    # the station drops them to Y -2.7 and brings them back at that height. From there the Lift
    # raises them onto the outline's first point before the cut and lowers them after it.
    lift = 0.0 if key == "red" else SCISSORS_AT[1] - SCISSORS_LOW_Y
    lead = LEAD if lift else 0.0
    path_start, path_end = lead, round(lead + cut_time, 2)
    length = round(path_end + (lead if lift else 0.2), 2)
    # the blades point left (180 degrees): turn them to the direction of travel, unwrapped
    keys = []
    prev = None
    n = 96
    j = 0
    for i in range(n + 1):
        s = total * i / n
        while j + 1 < len(acc) - 1 and acc[j + 1] < s:
            j += 1
        a0 = pts[max(0, j - 2)]
        a1 = pts[min(len(pts) - 1, j + 3)]
        ang = math.degrees(math.atan2(a1[1] - a0[1], a1[0] - a0[0])) - 180
        if prev is not None:
            while ang - prev > 180: ang -= 360
            while ang - prev < -180: ang += 360
        prev = ang
        keys.append([round(path_start + cut_time * i / n, 3), round(ang, 1)])
    # the scissors rest pointing left and turn onto the line in the first quarter second
    first = next(k for k in keys if k[0] >= path_start + 0.25)
    shift = round((first[1] + 180) // 360) * 360
    keys = [[0, 0], [path_start, 0]] + [[t, round(a - shift, 1)] for t, a in keys if t >= first[0]]
    rest = round(keys[-1][1] / 360) * 360
    if lift:
        keys.append([length, rest])  # back to the resting pose on the way down
    else:
        keys.append([length, keys[-1][1]])
    if keys[1][0] == keys[0][0]:
        keys.pop(1)
    offset = [round(DESIGN_AT[0] - SCISSORS_AT[0], 3), round(DESIGN_AT[1] - SCISSORS_AT[1], 3), 0]
    lift_keys = [[0, [0, 0]]]
    if lift:
        lift_keys = [[0, [0, 0]], [path_start, [0, lift]], [path_end, [0, lift]], [length, [0, 0]]]
    tracks = [
        {"path": "Scissor/Lift", "property": "localPosition", "keys": lift_keys},
        {"path": "Scissor/Lift/Cutter", "property": "localPosition",
         "keysFromSvg": {"svg": f"art/upper_{key}_cutline.svg", "path": "outline", "start": path_start, "end": path_end,
                         "samples": 200, "offset": offset}},
        {"path": "Scissor/Lift/Cutter", "property": "rotation", "keys": keys},
    ]
    # The seam's dots lie evenly round the outline from its first point (the scene repeats them
    # along the same path), so the blade reaches dot i at the same fraction i / n of the cut.
    n = seam_count(total)
    for i in range(n):
        gone = max(0.02, round(path_start + cut_time * i / n + 0.04, 3))
        tracks.append({"path": f"Designs/{design['name']}/Seam/Dot{i}", "property": "active",
                       "keys": [[0, True], [gone, False]]})
    if key == "red":
        # the start badge goes as soon as the first cut moves
        tracks.append({"path": "Designs/Red/CutStart", "property": "active", "keys": [[0, True], [0.02, False]]})
    what = "turning along its outline" + (", rising to it from where they rest and back" if lift else "")
    lines = [f"// The scissors cut round the {design['name'].lower()} design, {what} "
             "(written by tools/art/uper_making.py)", "{", f'  "length": {length},', '  "tracks": [']
    for t in tracks:
        lines.append("    " + json.dumps(t, separators=(", ", ": ")) + ",")
    lines += ["  ],", f'  "events": [{{"time": {length}, "operation": "AnimationComplete"}}],', "}"]
    with open(os.path.join(CLIPS, f"{key}.clip"), "w") as fh:
        fh.write("\n".join(lines) + "\n")
    return total, length


def main():
    os.makedirs(CLIPS, exist_ok=True)
    for key, design in DESIGNS.items():
        pts = design["pts"]
        d = closed_d(pts)
        piece_svg(key, d, pts)
        hide_svg(key, d, pts)
        seam_svg(key)
        cutline_svg(key, d)
        total, length = clip(key, d)
        print(f"{key}: outline {total:.2f} world units, clip {length} s, {seam_count(total)} seam dots")
    with open(os.path.join(CLIPS, "empty.clip"), "w") as fh:
        fh.write("// No cut shown: the state between designs (written by tools/art/uper_making.py)\n{\"length\": 0.1}\n")


if __name__ == "__main__":
    main()
