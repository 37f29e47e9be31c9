"""The lace station's art, and the lace designs' pieces placed on the eyelets.

The eyelets are laid out once, here: the same points are drawn into the sneaker's sprite and give
every lace piece its start, direction and length in content/prefabs/laces_designs.prefab, so the
pieces always run from eyelet to eyelet.

World sprites: 100 SVG units = 1 world unit, pivot at the viewBox centre. UI sprites: canvas px.
"""
import json
import math
import os
from common import *
from station2 import start_marker

PREFABS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "prefabs")

# Eyelet pairs along the throat, from the toe end (right) to the collar (left), in SVG units
# about the sneaker's centre (y down). The two rows close in a little toward the toe.
EYELET_X = (118, 58, -2, -62)
def eyelet(row, i):
    y = 44 + 3.5 * i
    return (EYELET_X[i], -y if row == "T" else y)

# The designs: colour, and the pieces in drawing order as (from, to) eyelets.
def criss_cross():
    pieces = [(("B", 0), ("T", 0))]
    for i in range(3):
        pieces += [(("T", i), ("B", i + 1)), (("B", i), ("T", i + 1))]
    return pieces

def bars():
    return [(("B", i), ("T", i)) for i in range(4)]

def zigzag():
    pieces = [(("B", 0), ("T", 0))]
    row = "T"
    for i in range(3):
        other = "B" if row == "T" else "T"
        pieces.append(((row, i), (other, i + 1)))
        row = other
    return pieces

def box_cross():
    return [(("B", 0), ("T", 0)), (("T", 0), ("B", 3)), (("B", 0), ("T", 3)), (("B", 3), ("T", 3))]

DESIGNS = [
    # name, scene object name, colours (base, shade, highlight), pattern
    ("red", "CrissCross", (C["red"], C["red_d"], C["red_l"]), criss_cross()),
    ("blue", "Bars", (C["blue"], C["blue_d"], C["blue_l"]), bars()),
    ("yellow", "Zigzag", (C["yellow"], C["yellow_d"], "#FFF0A8"), zigzag()),
    ("teal", "BoxCross", (C["teal"], C["teal_d"], C["teal_l"]), box_cross()),
]
START_SCALE_X = 0.1   # the stub of each piece shown as soon as the design is chosen
BOW_AT = (-108, 0)    # where the lace ends meet, SVG units about the sneaker's centre
START_AT = (178, 0)   # the lace's start badge, on the toe box

# --- the sneaker, seen from above, toe to the right ------------------------------------------

UPPER_PTS = [(-372, 0), (-362, -62), (-320, -100), (-240, -112), (-150, -116), (-40, -124),
             (80, -136), (190, -140), (280, -126), (345, -88), (376, -34), (376, 34), (345, 88),
             (280, 126), (190, 140), (80, 136), (-40, 124), (-150, 116), (-240, 112), (-320, 100), (-362, 62)]

def eyestay_d(row):
    """The leather strip that carries one row of eyelets, with round ends."""
    sgn = -1 if row == "T" else 1
    pts = [eyelet(row, i) for i in range(4)]
    inner = [(x, y - sgn * 16) for x, y in pts]
    outer = [(x, y + sgn * 17) for x, y in pts]
    (x0, y0), (x3, y3) = pts[0], pts[3]
    d = f"M {f(inner[3][0])} {f(inner[3][1])}"
    d += f" L {f(inner[0][0])} {f(inner[0][1])}"
    d += f" C {f(x0 + 26)} {f(inner[0][1])} {f(x0 + 26)} {f(outer[0][1])} {f(outer[0][0])} {f(outer[0][1])}"
    d += f" L {f(outer[3][0])} {f(outer[3][1])}"
    d += f" C {f(x3 - 26)} {f(outer[3][1])} {f(x3 - 26)} {f(inner[3][1])} {f(inner[3][0])} {f(inner[3][1])} Z"
    return d

def sneaker_top():
    vb = (-400, -175, 800, 350)
    b = soft_shadow_ellipse(8, 20, 392, 150, 0.22)
    upper = closed_d(UPPER_PTS)
    # the sole's rim round the upper, then the white leather
    b += P(closed_d(scale(UPPER_PTS, 1.03, 1.1)), C["grey"], OUT, SW_W)
    b += P(closed_d(scale(UPPER_PTS, 1.03, 1.1)), "none", C["grey_l"], 4, 'opacity="0.8"')
    b += P(upper, "#FFFFFF", OUT, SW_W)
    b += P(closed_d(translate(scale(UPPER_PTS, 0.97, 0.5), 0, 64)), "#E3E8EF", extra='opacity="0.8"')
    # toe cap in red, with its perforations
    toe = "M 262 -130 C 320 -112 372 -70 376 0 C 372 70 320 112 262 130 C 290 80 294 -80 262 -130 Z"
    b += P(toe, C["red"], OUT, 4)
    b += P("M 300 -100 C 330 -84 352 -60 362 -30", "none", C["red_l"], 6)
    for (px, py) in ((222, -52), (236, -26), (240, 0), (236, 26), (222, 52), (206, -26), (210, 0), (206, 26)):
        b += circle(px, py, 4, C["grey_l"])
    # a blue stripe down each side and the red heel counter
    for sgn in (-1, 1):
        d = (f"M -300 {f(sgn*104)} C -200 {f(sgn*98)} -60 {f(sgn*104)} 60 {f(sgn*122)} "
             f"L 40 {f(sgn*132)} C -80 {f(sgn*118)} -200 {f(sgn*114)} -290 {f(sgn*112)} Z")
        b += P(d, C["blue"], OUT, 3)
    heel = "M -318 -101 C -350 -86 -372 -46 -372 0 C -372 46 -350 86 -318 101 C -334 60 -334 -60 -318 -101 Z"
    b += P(heel, C["red"], OUT, 4)
    # the collar: padded rim, lining and insole
    b += ellipse(-232, 0, 110, 82, C["blue"], OUT, SW_W)
    b += ellipse(-236, 0, 92, 66, C["blue_d"], OUT, 3)
    b += ellipse(-244, 2, 78, 54, C["cream"], OUT, 3)
    b += ellipse(-262, 6, 38, 24, C["cream_d"], extra='opacity="0.8"')
    b += P("M -318 -40 C -300 -66 -250 -78 -200 -74", "none", C["blue_l"], 6)
    # the tongue, from inside the collar to the toe end of the throat
    tongue = ("M -168 -44 C -140 -58 -60 -58 40 -54 C 130 -50 176 -40 182 0 C 176 40 130 50 40 54 "
              "C -60 58 -140 58 -168 44 C -186 28 -186 -28 -168 -44 Z")
    b += P(tongue, C["blue_l"], OUT, 4)
    b += P("M -160 -26 C -110 -40 0 -38 140 -28", "none", "#FFFFFF", 5, 'opacity="0.7"')
    b += P("M -150 36 C -60 44 60 44 150 32", "none", C["blue"], 5, 'opacity="0.5"')
    # the eyestays and their eyelets
    for row in ("T", "B"):
        b += P(eyestay_d(row), C["red"], OUT, 3.5)
        sgn = -1 if row == "T" else 1
        x0, y0 = eyelet(row, 0); x3, y3 = eyelet(row, 3)
        b += P(f"M {f(x3 - 8)} {f(y3 + sgn*11)} L {f(x0 + 8)} {f(y0 + sgn*11)}", "none", "#FFFFFF", 2.5,
               'stroke-dasharray="7 6" opacity="0.85"')
        for i in range(4):
            x, y = eyelet(row, i)
            b += circle(x, y, 10.5, C["grey_l"], OUT, 3)
            b += circle(x, y, 5, C["plum"])
    b += P(upper, "none", OUT, SW_W)
    write("sneaker_top.svg", doc(*vb, b))

# --- the laces -------------------------------------------------------------------------------

def lace(name, colours):
    """One world unit of cord lying along X; pieces stretch it to their length."""
    base, shade, light = colours
    vb = (-50, -12, 100, 24)
    b = rect(-50, -9, 100, 18, 9, shade, OUT, 3.5)
    b += rect(-50, -9, 100, 13, 7, base)
    b += line(-44, -3.5, 44, -3.5, light, 3.2, 'opacity="0.9"')
    b += rect(-50, -9, 100, 18, 9, "none", OUT, 3.5)
    write(f"lace_{name}.svg", doc(*vb, b))

def bow():
    """The bow the lace ends tie into, in gold satin, seen from above."""
    vb = (-75, -55, 150, 110)
    b = ellipse(2, 8, 64, 38, "#000000", extra='opacity="0.12"')
    for sgn in (-1, 1):
        loop = (f"M 0 0 C {f(sgn*20)} -40 {f(sgn*70)} -46 {f(sgn*68)} -8 C {f(sgn*66)} 26 {f(sgn*22)} 24 0 0 Z")
        b += P(loop, C["gold_d"], OUT, 4, f'transform="translate(0 4)"')
        b += P(loop, C["gold"], OUT, 4)
        b += P(f"M {f(sgn*14)} -12 C {f(sgn*28)} -30 {f(sgn*54)} -32 {f(sgn*58)} -14", "none", C["gold_l"], 5)
        tail = (f"M {f(sgn*4)} 6 C {f(sgn*14)} 22 {f(sgn*22)} 36 {f(sgn*34)} 48 L {f(sgn*20)} 52 C {f(sgn*12)} 40 {f(sgn*4)} 26 {f(-sgn*2)} 10 Z")
        b += P(tail, C["gold_d"], OUT, 3.5)
    b += P("M -12 -12 C -4 -16 4 -16 12 -12 C 15 -4 15 4 12 12 C 4 16 -4 16 -12 12 C -15 4 -15 -4 -12 -12 Z", C["gold"], OUT, 4)
    b += P("M -6 -8 C -2 -10 2 -10 6 -8", "none", C["gold_l"], 3)
    b += circle(44, -30, 4, "#FFFFFF", extra='opacity="0.9"')
    write("lace_bow.svg", doc(*vb, b))

def aglet_icon():
    """A lace end with its aglet, for the start badge."""
    cord = "M -19 17 C -16 6 -8 2 -1 0"
    b = P(cord, "none", OUT, 12)
    b += P(cord, "none", C["red"], 6.5)
    b += P("M -16 10 C -12 5 -8 3 -4 2", "none", C["red_l"], 2.2)
    tip = rect(-3, -6, 22, 12, 5, C["grey_l"], OUT, 3) + rect(1, -6, 4, 12, 0, C["grey_d"]) + rect(-3, -6, 22, 12, 5, "none", OUT, 3)
    b += g(tip, "rotate(-40 0 0)")
    return b

# --- the design panel (UI) -------------------------------------------------------------------

PANEL_W, PANEL_H = 270, 662
CHOICE = 124

def panel():
    w, h = PANEL_W, PANEL_H
    b = rect(6, 10, w - 12, h - 12, 26, "#000000", extra='opacity="0.18"')
    b += rect(4, 4, w - 8, h - 10, 24, C["cream_d"], OUT, SW_UI)
    b += rect(4, 4, w - 8, h - 16, 24, C["cream"], OUT, SW_UI)
    # header band for the title
    b += P(f"M 8 30 C 8 16 16 8 30 8 L {w-30} 8 C {w-16} 8 {w-8} 16 {w-8} 30 L {w-8} 56 L 8 56 Z", C["orange"])
    b += rect(8, 52, w - 16, 5, 0, C["orange_d"])
    b += rect(18, 68, w - 36, h - 96, 16, "none", C["cream_d"], 3, 'stroke-dasharray="8 7"')
    b += rect(4, 4, w - 8, h - 16, 24, "none", OUT, SW_UI)
    write("lace_panel.svg", doc(0, 0, w, h, b))

def choice(name, colours, pattern):
    """A design button: a little throat with the design laced in its colour."""
    s = CHOICE
    base, shade, light = colours
    b = rect(4, 8, s - 8, s - 10, 20, C["teal_dd"], OUT, SW_UI)
    b += rect(4, 4, s - 8, s - 12, 20, "#FFFFFF", OUT, SW_UI)
    b += rect(12, 12, s - 24, s - 28, 14, "#EAF6F4")
    # the eyelets of the sneaker, turned so the toe points down and the bow sits on top
    def at(row, i):
        x, y = eyelet(row, i)
        return (s / 2 + y * 0.62, s / 2 - 4 + x * 0.36 - 10)
    for (a, c) in pattern:
        p, q = at(*a), at(*c)
        b += line(p[0], p[1], q[0], q[1], OUT, 10)
        b += line(p[0], p[1], q[0], q[1], base, 5.5)
    for row in ("T", "B"):
        for i in range(4):
            x, y = at(row, i)
            b += circle(x, y, 5, C["grey_l"], OUT, 2.5)
    bx, by = s / 2, at("T", 3)[1] - 12
    for sgn in (-1, 1):
        b += P(f"M {f(bx)} {f(by)} C {f(bx+sgn*6)} {f(by-14)} {f(bx+sgn*20)} {f(by-14)} {f(bx+sgn*18)} {f(by-2)} C {f(bx+sgn*16)} {f(by+8)} {f(bx+sgn*6)} {f(by+6)} {f(bx)} {f(by)} Z",
               base, OUT, 2.5)
    b += circle(bx, by, 4, shade, OUT, 2)
    b += rect(4, 4, s - 8, s - 12, 20, "none", OUT, SW_UI)
    write(f"lace_choice_{name}.svg", doc(0, 0, s, s, b))

def choice_pointer():
    """The hint that runs up and down beside the design buttons: an orange arrow pointing left."""
    w, h = 72, 64
    arrow = "M 6 32 L 34 6 C 38 3 42 5 42 10 L 42 20 L 62 20 C 66 20 68 22 68 26 L 68 38 C 68 42 66 44 62 44 L 42 44 L 42 54 C 42 59 38 61 34 58 Z"
    b = P(arrow, C["orange_d"], OUT, SW_UI, 'transform="translate(0 4)"')
    b += P(arrow, C["orange"], OUT, SW_UI)
    b += P("M 16 30 L 34 14", "none", C["orange_l"], 5)
    b += P(arrow, "none", OUT, SW_UI)
    write("lace_choice_pointer.svg", doc(0, 0, w, h + 4, b))

# --- the designs' pieces, for the scene ------------------------------------------------------

def world(p):
    return (round(p[0] / 100, 4), round(-p[1] / 100, 4))

def designs_prefab():
    """Every design's root (hidden) with its pieces: each piece starts on its first eyelet and
    points at the second; its cord is as long as the way between them."""
    roots = []
    for name, obj, _, pattern in DESIGNS:
        pieces = []
        for n, (a, c) in enumerate(pattern):
            p, q = world(eyelet(*a)), world(eyelet(*c))
            dx, dy = q[0] - p[0], q[1] - p[1]
            pieces.append({"prefab": "LacePiece", "name": f"Piece{n}", "position": [p[0], p[1]],
                           "rotation": [0, 0, round(math.degrees(math.atan2(dy, dx)), 3)],
                           "scale": [START_SCALE_X, 1],
                           "with": {"lace": f"art/lace_{name}.svg", "length": round(math.hypot(dx, dy), 4),
                                    "half": round(math.hypot(dx, dy) / 2, 4)}})
        roots.append({"name": obj, "active": False, "children": pieces})
    text = ("// Written by tools/art/laces.py from the eyelets drawn in art/sneaker_top.svg: each design's\n"
            "// root (hidden until chosen) and its pieces in drawing order. Edit the script, not this file.\n"
            '{\n  "prefabs": {\n    "LaceDesigns": {"name": "Designs", "children": [\n')
    for root in roots:
        text += f'      {{"name": "{root["name"]}", "active": false, "children": [\n'
        text += "".join(f"        {json.dumps(piece)},\n" for piece in root["children"])
        text += "      ]},\n"
    text += "    ]},\n  },\n}\n"
    with open(os.path.join(PREFABS, "laces_designs.prefab"), "w") as fh:
        fh.write(text)

def points_note():
    bx, by = world(BOW_AT)
    sx, sy = world(START_AT)
    return bx, by, sx, sy

if __name__ == "__main__":
    sneaker_top()
    for name, _, colours, pattern in DESIGNS:
        lace(name, colours)
        choice(name, colours, pattern)
    bow()
    start_marker("lace_start_marker.svg", aglet_icon())
    panel()
    choice_pointer()
    designs_prefab()
    print("bow at %s %s, start badge at %s %s (world units about the sneaker)" % points_note())
