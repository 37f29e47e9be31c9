"""The sneaker decoration station: the finished sneaker in layers (base, colour, texture, details),
its stickers, ornaments and backgrounds, the finale's lights, and the UI of the station (category
buttons, option tiles and swatches, the strip and the board).

Shoe layers share one viewBox (-320 -190 640 380, 100 units = 1 world unit) so that they line up
when placed on the same object. The upper's outline is drawn once (UPPER) and gives the white
leather of the base, every colour layer, the texture mask and the outline of the details layer.
"""
import random
from common import *
from ui import round_button, SCHEMES, LIP

SHOE_VB = (-320, -190, 640, 380)

# The upper's outline, toe to the right, SVG y down; the sole covers its bottom edge.
UPPER_PTS = [(-286, 100), (-298, 30), (-292, -50), (-272, -104), (-240, -100), (-204, -82),
             (-164, -80), (-134, -102), (-108, -126), (-70, -104), (-20, -76), (40, -42),
             (110, -8), (180, 20), (240, 40), (282, 66), (298, 98), (150, 108), (-100, 108)]
UPPER = closed_d(UPPER_PTS, 0.9)
UPPER_POLY = sample(UPPER_PTS, 30, 0.9)
TONGUE = closed_d([(-146, -70), (-144, -136), (-126, -164), (-94, -168), (-70, -146), (-62, -80)], 0.9)

def halfplane(a, b, far=2000):
    """a convex quad on the left of the directed line a->b (screen coords)"""
    dx, dy = b[0]-a[0], b[1]-a[1]
    L = math.hypot(dx, dy); nx, ny = dy/L, -dx/L
    return [(a[0]-dx*far/L, a[1]-dy*far/L), (b[0]+dx*far/L, b[1]+dy*far/L),
            (b[0]+dx*far/L+nx*far, b[1]+dy*far/L+ny*far), (a[0]-dx*far/L+nx*far, a[1]-dy*far/L+ny*far)]

TOE_CAP = clip_convex(UPPER_POLY, halfplane((150, 140), (214, -30)))
HEEL_CAP = clip_convex(UPPER_POLY, halfplane((-256, -140), (-176, 140)))
EYESTAY = [(-116, -118), (-70, -96), (-20, -70), (40, -36), (108, -2), (96, 26), (30, -4), (-28, -36), (-76, -60), (-118, -80)]

def shoe_doc(name, body, defs=""):
    write(name, doc(*SHOE_VB, body, defs))

def sole():
    b = ""
    mid = closed_d([(-300, 96), (-100, 98), (150, 96), (300, 88), (318, 112), (300, 134), (150, 138), (-100, 138), (-296, 136), (-312, 116)], 0.8)
    b += P(mid, "#F4EEE4", OUT, SW_W)
    b += P("M -292 108 C -100 110 150 108 300 100", "none", "#FFFFFF", 5)
    b += P("M -296 124 C -100 127 150 126 304 118", "none", C["red"], 6)
    out = "M -298 134 L 302 130 C 306 142 298 156 284 158 L -282 158 C -296 158 -302 146 -298 134 Z"
    b += P(out, C["grey_d"], OUT, SW_W)
    for x in range(-262, 280, 34):
        b += rect(x, 147, 18, 10, 3, C["grey_dd"])
    b += P(out, "none", OUT, SW_W)
    return b

def stand():
    """the round display podium under the shoe; 7.6 x 1.9"""
    b = soft_shadow_ellipse(0, 72, 372, 22, 0.25)
    b += P("M -360 -10 L -360 40 C -360 80 360 80 360 40 L 360 -10 Z", "#D9C3E8", OUT, SW_W)
    b += P("M -360 14 C -360 54 360 54 360 14 L 360 40 C 360 80 -360 80 -360 40 Z", "#BFA3D4")
    b += P("M -360 -10 L -360 40 C -360 80 360 80 360 40 L 360 -10", "none", OUT, SW_W)
    b += ellipse(0, -10, 360, 40, "#F3E8FA", OUT, SW_W)
    b += ellipse(0, -10, 320, 30, "none", "#E2CFEF", 6)
    b += P("M -250 -30 C -150 -44 40 -46 150 -40", "none", "#FFFFFF", 6, 'opacity="0.8"')
    write("deco_stand.svg", doc(-380, -60, 760, 150, b))

def base():
    """the sneaker as the line made it: white leather, cream tongue, sole"""
    b = soft_shadow_ellipse(0, 160, 300, 18, 0.2)
    b += P(TONGUE, "#FFF4E0", OUT, SW_W)
    b += P("M -130 -140 C -120 -156 -104 -162 -90 -160", "none", "#FFFFFF", 5)
    b += P(UPPER, "#FFFFFF")
    b += P(poly_d(TOE_CAP), "#EEF1F5") + P(poly_d(HEEL_CAP), "#EEF1F5")
    b += P("M -280 78 C -100 70 100 72 290 84 L 298 98 L -286 100 Z", "#E3E8EF")
    b += sole()
    shoe_doc("deco_sneaker_base.svg", b)

def upper_mask():
    shoe_doc("deco_upper_mask.svg", P(UPPER, "#000000"))

COLOURS = [  # name, base, shade, highlight
    ("red", C["red"], C["red_d"], C["red_l"]),
    ("blue", C["blue"], C["blue_d"], C["blue_l"]),
    ("teal", C["teal"], C["teal_d"], C["teal_l"]),
    ("yellow", C["yellow"], C["yellow_d"], "#FFE98A"),
    ("purple", "#9B6AD8", "#7447B0", "#C6A6F0"),
    ("black", "#3A3A44", "#25252C", "#6E6E80"),
]

def colour_layer(name, base_c, shade, light):
    b = P(UPPER, base_c)
    b += P("M -280 74 C -100 66 100 68 290 80 L 298 98 L -286 100 Z", shade, extra='opacity="0.55"')
    b += P(poly_d(TOE_CAP), shade) + P(poly_d(HEEL_CAP), shade)
    b += P("M -276 -60 C -268 -20 -266 30 -270 70", "none", light, 8, 'opacity="0.7"')
    b += P("M -180 -26 C -120 -20 -60 -8 0 10", "none", light, 7, 'opacity="0.6"')
    b += P("M 200 50 C 230 56 256 66 274 80", "none", light, 7, 'opacity="0.7"')
    shoe_doc(f"deco_color_{name}.svg", b)

def colour_swatch(name, base_c, shade, light):
    """the option icon: a paint drop with a shine; 120 x 120"""
    drop = "M 60 10 C 78 36 100 56 100 78 C 100 100 82 114 60 114 C 38 114 20 100 20 78 C 20 56 42 36 60 10 Z"
    b = P(drop, shade, OUT, SW_UI)
    b += P("M 60 18 C 76 40 94 58 94 78 C 94 96 80 106 60 106 C 42 106 28 98 26 84 C 40 90 70 88 84 64 C 76 50 66 34 60 18 Z", base_c)
    b += P("M 40 72 C 40 62 46 52 52 46", "none", light, 7)
    b += P(drop, "none", OUT, SW_UI)
    write(f"deco_opt_color_{name}.svg", doc(0, 0, 120, 120, b))

# Textures: each a pattern over the upper's box, cut to the upper by the mask in the scene.
def pattern(kind, x0, y0, x1, y1, rnd):
    b = ""
    if kind == "dots":
        for j, y in enumerate(range(int(y0), int(y1), 34)):
            for x in range(int(x0) + (17 if j % 2 else 0), int(x1), 34):
                b += circle(x, y, 8, "#FFFFFF", extra='opacity="0.85"')
    elif kind == "stripes":
        for x in range(int(x0) - 400, int(x1), 44):
            b += P(f"M {x} {y1} L {x+(y1-y0)} {y0} L {x+(y1-y0)+18} {y0} L {x+18} {y1} Z", "#FFFFFF", extra='opacity="0.6"')
    elif kind == "checks":
        for j, y in enumerate(range(int(y0), int(y1), 30)):
            for i, x in enumerate(range(int(x0), int(x1), 30)):
                if (i + j) % 2 == 0:
                    b += rect(x, y, 30, 30, 0, "#2A1B2E", extra='opacity="0.28"')
    elif kind == "stars":
        for j, y in enumerate(range(int(y0) + 10, int(y1), 46)):
            for x in range(int(x0) + (23 if j % 2 else 0), int(x1), 46):
                b += star_shape(x, y, 13, 6, C["gold_l"], rot=rnd.uniform(-20, 20), extra='opacity="0.95"')
    elif kind == "zigzag":
        for y in range(int(y0), int(y1), 36):
            d = f"M {x0} {y}"
            for k, x in enumerate(range(int(x0) + 18, int(x1) + 18, 18)):
                d += f" L {x} {y + (12 if k % 2 == 0 else 0)}"
            b += P(d, "none", "#FFFFFF", 6, 'opacity="0.8"')
    elif kind == "hearts":
        for j, y in enumerate(range(int(y0) + 10, int(y1), 44)):
            for x in range(int(x0) + (22 if j % 2 else 0), int(x1), 44):
                b += heart_shape(x, y, 11, C["rose_l"], 'opacity="0.95"')
    return b

TEXTURES = ["dots", "stripes", "checks", "stars", "zigzag", "hearts"]

def texture_layer(kind):
    shoe_doc(f"deco_texture_{kind}.svg", pattern(kind, -310, -120, 310, 112, random.Random(3)))

def texture_swatch(kind):
    """the option icon: a rounded leather square with the pattern; 120 x 120"""
    sq = [(14, 14), (106, 14), (106, 106), (14, 106)]
    b = rect(14, 18, 92, 92, 16, C["grey_d"], OUT, SW_UI)
    b += rect(14, 14, 92, 92, 16, "#6C8CC8")
    inner = pattern(kind, 20, 20, 100, 100, random.Random(3))
    if kind == "stripes":  # cut the long bands to the square
        inner = ""
        for x in range(-80, 100, 22):
            band = clip_convex([(x, 100), (x + 80, 20), (x + 89, 20), (x + 9, 100)], sq)
            if len(band) > 2:
                inner += P(poly_d(band), "#FFFFFF", extra='opacity="0.6"')
    b += inner
    b += rect(14, 14, 92, 92, 16, "none", OUT, SW_UI)
    write(f"deco_opt_texture_{kind}.svg", doc(0, 0, 120, 120, b))

def star_shape(cx, cy, r, ri, fill, rot=0, stroke=None, sw=None, extra=""):
    pts = []
    for i in range(10):
        a = math.radians(-90 + rot + 36 * i); rr = r if i % 2 == 0 else ri
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return P(poly_d(pts), fill, stroke, sw, extra)

def heart_shape(cx, cy, s, fill, extra="", stroke=None, sw=None):
    d = (f"M {f(cx)} {f(cy+s)} C {f(cx-s*1.6)} {f(cy)} {f(cx-s*1.1)} {f(cy-s*1.3)} {f(cx)} {f(cy-s*0.5)} "
         f"C {f(cx+s*1.1)} {f(cy-s*1.3)} {f(cx+s*1.6)} {f(cy)} {f(cx)} {f(cy+s)} Z")
    return P(d, fill, stroke, sw, extra)

LACE_HOLES = [(-98, -96), (-56, -74), (-12, -50), (32, -24), (74, -4)]

def lace_layer(name, col, design):
    """the laces drawn at the lace station, seen from the side: a bar over each eyelet in the
    lace's colour and the design's crossings between them, and a small bow at the top"""
    def seg(a, b):
        d = f"M {f(a[0])} {f(a[1])} L {f(b[0])} {f(b[1])}"
        return P(d, "none", OUT, 12, 'stroke-linecap="round"'), P(d, "none", col, 6.5, 'stroke-linecap="round"')
    left = [(x - 18, y - 14) for (x, y) in LACE_HOLES]
    right = [(x + 16, y + 4) for (x, y) in LACE_HOLES]
    segs = [(left[i], right[i]) for i in range(len(LACE_HOLES))]
    n = len(LACE_HOLES)
    if design == "crisscross":
        for i in range(n - 1):
            segs += [(left[i], right[i + 1]), (right[i], left[i + 1])]
    elif design == "zigzag":
        for i in range(n - 1):
            segs.append((right[i], left[i + 1]) if i % 2 == 0 else (left[i], right[i + 1]))
    elif design == "boxcross":
        segs += [(left[0], right[-1]), (right[0], left[-1])]
    outs = "".join(seg(a, b)[0] for a, b in segs)
    fills = "".join(seg(a, b)[1] for a, b in segs)
    bx, by = LACE_HOLES[0][0] - 6, LACE_HOLES[0][1] - 22
    bow = (f"M {bx} {by} C {bx-16} {by-18} {bx-30} {by-6} {bx-22} {by+6} C {bx-16} {by+12} {bx-6} {by+6} {bx} {by} "
           f"C {bx+10} {by-16} {bx+28} {by-10} {bx+24} {by+2} C {bx+20} {by+12} {bx+8} {by+8} {bx} {by} Z")
    tails = P(f"M {bx} {by} C {bx-4} {by+14} {bx-12} {by+22} {bx-18} {by+30} M {bx} {by} C {bx+6} {by+14} {bx+14} {by+20} {bx+22} {by+26}",
              "none", OUT, 10, 'stroke-linecap="round"')
    tails += P(f"M {bx} {by} C {bx-4} {by+14} {bx-12} {by+22} {bx-18} {by+30} M {bx} {by} C {bx+6} {by+14} {bx+14} {by+20} {bx+22} {by+26}",
               "none", col, 5, 'stroke-linecap="round"')
    b = outs + fills + tails + P(bow, col, OUT, 3) + circle(bx, by, 5, col, OUT, 2.5)
    shoe_doc(name, b)

# The lace station's designs, in the order of its design buttons.
LACES = [("deco_laces_crisscross.svg", C["red"], "crisscross"), ("deco_laces_bars.svg", C["blue"], "bars"),
         ("deco_laces_zigzag.svg", C["yellow"], "zigzag"), ("deco_laces_boxcross.svg", C["teal"], "boxcross")]

def details():
    """what lies over colour and texture: eyestay, eyelets, laces, stitching, lines, outline"""
    b = P(poly_d(TOE_CAP), "none", OUT, 3.5) + P(poly_d(HEEL_CAP), "none", OUT, 3.5)
    cap_in = offset(TOE_CAP, 12)
    b += P(poly_d(cap_in), "none", OUT, 2.5, 'stroke-dasharray="7 7" opacity="0.5"')
    b += P(poly_d(offset(HEEL_CAP, 12)), "none", OUT, 2.5, 'stroke-dasharray="7 7" opacity="0.5"')
    b += P(closed_d(EYESTAY, 0.6), "#F4F6FA", OUT, 3.5)
    holes = LACE_HOLES
    for (x, y) in holes:
        b += circle(x, y, 7, "#FFFFFF", OUT, 3) + circle(x, y, 3, OUT)
    for (x, y) in holes:
        b += P(f"M {f(x-18)} {f(y-14)} L {f(x+16)} {f(y+4)}", "none", OUT, 12)
        b += P(f"M {f(x-18)} {f(y-14)} L {f(x+16)} {f(y+4)}", "none", "#FFFFFF", 6.5)
    b += P("M -120 -66 C -80 -40 40 20 150 58", "none", OUT, 2.5, 'stroke-dasharray="7 7" opacity="0.45"')
    # heel pull tab
    b += P("M -288 -70 C -306 -100 -296 -128 -274 -124 C -262 -122 -258 -108 -262 -98", "none", OUT, 13)
    b += P("M -288 -70 C -306 -100 -296 -128 -274 -124 C -262 -122 -258 -108 -262 -98", "none", C["red"], 6)
    b += P(UPPER, "none", OUT, SW_W)
    b += sole()
    shoe_doc("deco_sneaker_details.svg", b)

# Stickers: die-cut, with a white border and a soft shadow; 100 x 100 (1 world unit).
def sticker(name, shape):
    b = g(shape("#000000", 14), "translate(3 5)", 0.18)
    b += shape("#FFFFFF", 14, OUT, 3.5)
    b += shape("#FFFFFF", 14)
    b += shape(None, 0)
    write(f"deco_sticker_{name}.svg", doc(0, 0, 100, 100, b))

def st_star(border_col, grow, stroke=None, sw=None):
    if border_col is not None:
        return star_shape(50, 53, 38 + grow * 0.6, 18 + grow * 0.6, border_col, 0, stroke, sw)
    return star_shape(50, 53, 36, 16, C["yellow"], 0, OUT, 3) + P("M 40 40 L 50 22", "none", "#FFF3A8", 5)

def st_heart(border_col, grow, stroke=None, sw=None):
    if border_col is not None:
        return heart_shape(50, 52, 28 + grow * 0.45, border_col, "", stroke, sw)
    return heart_shape(50, 52, 27, C["red"], "", OUT, 3) + P("M 28 40 C 30 32 36 28 42 30", "none", C["red_l"], 5)

def st_bolt(border_col, grow, stroke=None, sw=None):
    if border_col is not None:
        return circle(50, 50, 36 + grow * 0.5, border_col, stroke, sw)
    b = circle(50, 50, 35, C["blue"], OUT, 3)
    b += P("M 56 18 L 32 56 L 48 56 L 42 84 L 68 44 L 52 44 Z", C["yellow"], OUT, 3)
    return b

def st_smile(border_col, grow, stroke=None, sw=None):
    if border_col is not None:
        return circle(50, 50, 36 + grow * 0.5, border_col, stroke, sw)
    b = circle(50, 50, 35, C["yellow"], OUT, 3)
    b += ellipse(38, 42, 5, 8, OUT) + ellipse(62, 42, 5, 8, OUT)
    b += P("M 32 58 C 40 72 60 72 68 58", "none", OUT, 5)
    b += circle(28, 58, 5, C["rose_l"]) + circle(72, 58, 5, C["rose_l"])
    return b

def st_flame(border_col, grow, stroke=None, sw=None):
    d = "M 50 12 C 58 30 78 40 78 62 C 78 80 64 90 50 90 C 36 90 22 80 22 62 C 22 48 32 40 36 28 C 42 38 44 44 46 48 C 50 36 50 24 50 12 Z"
    if border_col is not None:
        return g(P(d, border_col, stroke, sw), f"translate(50 52) scale({f(1 + grow/40)}) translate(-50 -52)")
    b = P(d, C["orange"], OUT, 3)
    b += P("M 50 46 C 56 56 64 62 64 72 C 64 82 58 86 50 86 C 42 86 36 82 36 72 C 36 64 44 58 50 46 Z", C["yellow"])
    return b

def st_rainbow(border_col, grow, stroke=None, sw=None):
    if border_col is not None:
        return P(f"M {f(10-grow*0.6)} 70 A {f(40+grow*0.6)} {f(40+grow*0.6)} 0 0 1 {f(90+grow*0.6)} 70 Z", border_col, stroke, sw)
    b = ""
    for r, col in ((38, C["red"]), (31, C["orange"]), (24, C["yellow"]), (17, C["teal"]), (10, C["blue"])):
        b += P(f"M {50-r} 70 A {r} {r} 0 0 1 {50+r} 70 Z", col)
    b += P("M 12 70 A 38 38 0 0 1 88 70 Z", "none", OUT, 3)
    b += ellipse(24, 72, 13, 8, "#FFFFFF", OUT, 2.5) + ellipse(76, 72, 13, 8, "#FFFFFF", OUT, 2.5)
    return b

STICKERS = [("star", st_star), ("heart", st_heart), ("bolt", st_bolt), ("smile", st_smile), ("flame", st_flame), ("rainbow", st_rainbow)]

# Ornaments: 140 x 140 each (1.4 world units), drawn at the place the scene gives them.
def ornament(name, body):
    write(f"deco_ornament_{name}.svg", doc(0, 0, 140, 140, body))

def orn_bow():
    b = P("M 70 70 C 46 40 14 44 18 70 C 22 96 50 96 70 70 Z", C["rose"], OUT, 4)
    b += P("M 70 70 C 94 40 126 44 122 70 C 118 96 90 96 70 70 Z", C["rose"], OUT, 4)
    b += P("M 64 76 L 48 118 L 62 112 L 68 124 L 74 80 Z", C["rose_d"], OUT, 4)
    b += P("M 76 76 L 92 118 L 78 112 L 72 124 L 66 80 Z", C["rose_d"], OUT, 4)
    b += P("M 30 62 C 34 54 44 52 52 58", "none", C["rose_l"], 5) + P("M 110 62 C 106 54 96 52 88 58", "none", C["rose_l"], 5)
    b += ellipse(70, 70, 12, 14, C["rose_d"], OUT, 4)
    return b

def orn_wings():
    """a white wing: long feathers fanning to the right from a round shoulder at the left"""
    b = ""
    sx, sy = 34, 84
    for ang, ln, col in ((-32, 100, "#E6ECF5"), (-18, 92, "#EEF2F8"), (-4, 80, "#F6F8FB"), (10, 66, "#FFFFFF"), (24, 50, "#FFFFFF")):
        a = math.radians(ang)
        cx, cy = sx + ln / 2 * math.cos(a), sy + ln / 2 * math.sin(a)
        b += ellipse(cx, cy, ln / 2, 11, col, OUT, 4, f'transform="rotate({f(ang)} {f(cx)} {f(cy)})"')
    b += P("M 22 78 C 30 52 62 40 92 44 C 80 58 62 72 40 90 Z", "#FFFFFF", OUT, 4)
    b += P("M 36 62 C 50 52 66 48 82 48", "none", C["gold_l"], 4)
    b += circle(28, 86, 11, C["gold"], OUT, 4) + circle(25, 83, 4, C["gold_l"])
    return b

def orn_charm():
    b = ""
    for i in range(5):
        b += ellipse(70, 12 + i * 11, 5, 7, "none", C["gold_d"], 3.5)
    b += star_shape(70, 94, 38, 17, C["gold"], 0, OUT, 4)
    b += star_shape(70, 94, 22, 10, C["gold_l"])
    b += circle(60, 84, 4, "#FFFFFF")
    return b

def orn_studs():
    b = ""
    for i in range(4):
        x = 22 + i * 32; y = 100 - i * 18
        b += P(f"M {x-14} {y+10} L {x} {y-22} L {x+14} {y+10} Z", C["gold"], OUT, 4)
        b += P(f"M {x-4} {y+4} L {x} {y-12}", "none", C["gold_l"], 4)
        b += ellipse(x, y + 11, 15, 5, C["gold_d"], OUT, 3)
    return b

def orn_flower():
    b = ""
    for i in range(6):
        a = math.radians(i * 60)
        b += ellipse(70 + 30 * math.cos(a), 70 + 30 * math.sin(a), 22, 22, "#FFFFFF", OUT, 4)
    for i in range(6):
        a = math.radians(i * 60)
        b += ellipse(70 + 30 * math.cos(a), 70 + 30 * math.sin(a), 15, 15, "#FFE6EE")
    b += circle(70, 70, 20, C["yellow"], OUT, 4) + circle(64, 64, 6, "#FFF3A8")
    return b

def orn_crown():
    d = "M 20 104 L 14 44 L 46 74 L 70 30 L 94 74 L 126 44 L 120 104 Z"
    b = P(d, C["gold"], OUT, 4)
    b += rect(18, 96, 104, 18, 6, C["gold_d"], OUT, 4)
    for x, col in ((44, C["red"]), (70, C["blue"]), (96, C["red"])):
        b += circle(x, 105, 6, col, OUT, 2.5)
    for x, y in ((14, 44), (70, 30), (126, 44)):
        b += circle(x, y, 8, C["gold_l"], OUT, 3.5)
    b += P("M 32 90 L 30 62", "none", C["gold_l"], 5)
    return b

ORNAMENTS = [("bow", orn_bow), ("wings", orn_wings), ("charm", orn_charm), ("studs", orn_studs), ("flower", orn_flower), ("crown", orn_crown)]

# Backdrops: canvas px (1360 x 768), placed in the world at scale 1.30208 like the workshop's.

# Where the finale draws over a backdrop (canvas px): the string of bulbs and its two lamps along
# the top right (lights() below), and the next button, which waits at world (7.3, 1) in both
# decoration stations (2.2 x 1.0 units). A backdrop's props keep out of both.
FINALE_LIGHTS = (585, 100, 1360, 205)
FINALE_NEXT_BUTTON = (1240.6 - 84.5, 307.2 - 38.4, 1240.6 + 84.5, 307.2 + 38.4)

def clear_of_finale(x0, y0, x1, y1, margin=8):
    """whether the box (x0, y0)-(x1, y1) keeps clear of the finale's lights and next button"""
    for bx0, by0, bx1, by1 in (FINALE_LIGHTS, FINALE_NEXT_BUTTON):
        if x0 < bx1 + margin and x1 > bx0 - margin and y0 < by1 + margin and y1 > by0 - margin:
            return False
    return True

def backdrop_doc(name, body, defs=""):
    write(name, doc(0, 0, 1360, 768, body, defs))

def thumb_doc(name, body, defs=""):
    """a background's option icon: the middle of the backdrop cut to the tile's window (140 x 108
    canvas px), with rounded corners in the tile's white and a dark edge, so it fills its card"""
    w, h = 996, 768
    x0 = (1360 - w) / 2
    r, k = 110, 0.45  # corner radius in backdrop px; k: how far the curve's handles reach
    x1, y1 = x0 + w, h
    inner = (f"M {f(x0 + r)} 0 H {f(x1 - r)} C {f(x1 - r*k)} 0 {f(x1)} {f(r*k)} {f(x1)} {f(r)} V {f(y1 - r)} "
             f"C {f(x1)} {f(y1 - r*k)} {f(x1 - r*k)} {f(y1)} {f(x1 - r)} {f(y1)} H {f(x0 + r)} "
             f"C {f(x0 + r*k)} {f(y1)} {f(x0)} {f(y1 - r*k)} {f(x0)} {f(y1 - r)} V {f(r)} C {f(x0)} {f(r*k)} {f(x0 + r*k)} 0 {f(x0 + r)} 0 Z")
    frame = f"M {f(x0 - 2)} -2 H {f(x1 + 2)} V {f(y1 + 2)} H {f(x0 - 2)} Z " + inner
    b = body + P(frame, "#FFFFFF", extra='fill-rule="evenodd"') + P(inner, "none", OUT, 22)
    write(name, doc(x0, 0, w, h, b, defs))

def studio():
    defs = ('<radialGradient id="spot" cx="50%" cy="40%" r="60%">'
            '<stop offset="0" stop-color="#FFF8EC"/><stop offset="1" stop-color="#F1D9C4"/></radialGradient>\n')
    b = rect(0, 0, 1360, 560, 0, "url(#spot)")
    for x in range(0, 1360, 90):
        b += rect(x, 0, 45, 560, 0, "#FFFFFF", extra='opacity="0.18"')
    b += rect(0, 540, 1360, 22, 0, "#E2B993", OUT, 3)
    b += rect(0, 562, 1360, 206, 0, "#D9A877")
    for y in (600, 650, 710):
        b += line(0, y, 1360, y, "#C8925F", 3)
    return b, defs

def bg_park(rnd):
    defs = lingrad("sky1", [(0, "#8FD3F4"), (1, "#D8F3FF")])
    b = rect(0, 0, 1360, 768, 0, "url(#sky1)")
    # the sun in the corner above the finale's lamps, beside the banner strip
    b += circle(1276, 56, 40, "#FFE066", OUT, 3) + circle(1276, 56, 29, "#FFF3A8")
    for cx, cy, s in ((820, 160, 1.0), (380, 230, 0.8), (1040, 300, 0.7)):
        b += g(P("M -80 20 C -90 -10 -50 -30 -30 -14 C -20 -46 30 -46 40 -12 C 70 -26 96 0 80 20 Z", "#FFFFFF", OUT, 3), f"translate({cx} {cy}) scale({s})")
    b += P("M 0 520 C 240 420 480 440 700 510 C 900 440 1160 420 1360 500 L 1360 768 L 0 768 Z", "#7BC67B", OUT, 3)
    b += P("M 0 600 C 300 540 700 560 1360 600 L 1360 768 L 0 768 Z", "#5FAE5F")
    # the right tree stands lower, under the next button's place
    for x, top in ((640, 380), (760, 380), (1290, 424)):
        b += rect(x - 10, top + 20, 20, 530 - top - 20, 4, "#8B5A3C", OUT, 3)
        b += circle(x, top, 56, "#4F9D4F", OUT, 3) + circle(x - 20, top - 14, 24, "#72BE72")
    for _ in range(40):
        x, y = rnd.uniform(0, 1360), rnd.uniform(620, 760)
        b += circle(x, y, 5, rnd.choice(["#FFFFFF", C["yellow"], C["rose_l"]]))
    return b, defs

def night_sky(id_, top, bottom, stars, star_bottom, rnd):
    """a gradient sky sprinkled with twinkling white stars"""
    defs = lingrad(id_, [(0, top), (1, bottom)])
    b = rect(0, 0, 1360, 768, 0, f"url(#{id_})")
    for _ in range(stars):
        b += circle(rnd.uniform(0, 1360), rnd.uniform(0, star_bottom), rnd.uniform(1.2, 3.4), "#FFFFFF", extra=f'opacity="{f(rnd.uniform(0.4, 1))}"')
    return b, defs

def bg_city(rnd):
    b, defs = night_sky("sky2", "#1F2350", "#5A4A8A", 60, 380, rnd)
    b += circle(1270, 56, 40, "#FFF4C8") + circle(1287, 45, 35, "#3A3572")
    x = 0
    while x < 1360:
        w = rnd.uniform(90, 160); h = rnd.uniform(220, 420); col = rnd.choice(["#2E2B5C", "#393468", "#443B78"])
        b += rect(x, 768 - h, w, h, 0, col, OUT, 3)
        for wy in range(int(768 - h + 24), 740, 40):
            for wx in range(int(x + 16), int(x + w - 20), 30):
                if rnd.random() < 0.55:
                    b += rect(wx, wy, 14, 20, 2, "#FFD86B")
        x += w + rnd.uniform(4, 20)
    return b, defs

def bg_beach(rnd):
    defs = lingrad("sky3", [(0, "#FFB48A"), (0.6, "#FFE0B8"), (1, "#FFF2DA")])
    b = rect(0, 0, 1360, 768, 0, "url(#sky3)")
    b += circle(640, 430, 110, "#FFD26B", extra='opacity="0.9"')
    b += rect(0, 430, 1360, 170, 0, "#3DA9D8")
    for y in (470, 510, 550):
        b += P(f"M 0 {y} " + " ".join(f"Q {x+40} {y-10} {x+80} {y}" for x in range(0, 1360, 80)), "none", "#8FD6F0", 5)
    b += P("M 0 600 C 300 570 900 580 1360 590 L 1360 768 L 0 768 Z", "#F6DDA4", OUT, 3)
    px = 560 - 1200  # the palm, moved left of the shoe
    b += g(rect(1200, 330, 22, 300, 8, "#9C6A42", OUT, 3, 'transform="rotate(8 1210 480)"'), f"translate({px} 0)")
    for a, ln in ((-160, 170), (-120, 150), (-70, 150), (-25, 170), (15, 150)):
        r = math.radians(a); top = (1196 + px, 326)
        tip = (top[0] + ln * math.cos(r), top[1] + ln * math.sin(r) + 70)
        mid = ((top[0] + tip[0]) / 2, (top[1] + tip[1]) / 2 - 34)
        nx, ny = -math.sin(r) * 16, math.cos(r) * 16
        leaf = [top, (mid[0] - nx, mid[1] - ny), tip, (mid[0] + nx, mid[1] + ny)]
        b += P(closed_d(leaf, 0.7), "#3E9B4F", OUT, 3)
        b += P(f"M {f(top[0])} {f(top[1])} Q {f(mid[0])} {f(mid[1])} {f(tip[0])} {f(tip[1])}", "none", "#2F7A3C", 3)
    b += circle(1196 + px, 328, 14, "#8B5A3C", OUT, 3)
    for _ in range(14):
        b += star_shape(rnd.uniform(620, 1340), rnd.uniform(640, 750), 10, 4, "#FF8C6B", rnd.uniform(0, 40), OUT, 2)
    return b, defs

def bg_space(rnd):
    b, defs = night_sky("sky4", "#140C2A", "#3A1E5C", 90, 768, rnd)
    for _ in range(8):
        b += star_shape(rnd.uniform(600, 1340), rnd.uniform(120, 700), 12, 4, C["gold_l"], 0)
    b += circle(420, 250, 90, "#E86A92", OUT, 3) + ellipse(420, 250, 150, 26, "none", "#F8DC8E", 8, 'transform="rotate(-14 420 250)"')
    b += circle(390, 220, 24, "#F7A3BF")
    b += circle(720, 640, 60, "#2BB3A3", OUT, 3) + circle(700, 620, 14, "#6FD3C7") + circle(740, 660, 10, "#1E8C7F")
    return b, defs

def bg_candy(rnd):
    b = rect(0, 0, 1360, 768, 0, "#FFD1E3")
    for i in range(24):
        a0 = math.radians(i * 15); a1 = math.radians(i * 15 + 7.5)
        if i % 2 == 0:
            b += P(f"M 980 380 L {f(980+1600*math.cos(a0))} {f(380+1600*math.sin(a0))} L {f(980+1600*math.cos(a1))} {f(380+1600*math.sin(a1))} Z", "#FFE8F1")
    # A ball drawn under the finale's lights or its next button goes to the next free place of
    # these instead: down the right edge, and on the left, which the finale leaves empty.
    free = iter([(1318, 690), (520, 240), (330, 560), (1318, 440), (180, 330)])
    for _ in range(16):
        x, y, r = rnd.uniform(620, 1340), rnd.uniform(80, 740), rnd.uniform(14, 26)
        if not clear_of_finale(x - r, y - r, x + r, y + r):
            x, y = next(free)
            assert clear_of_finale(x - r, y - r, x + r, y + r)
        col = rnd.choice([C["teal_l"], C["yellow"], C["orange_l"], C["blue_l"]])
        b += circle(x, y, r, col, OUT, 3) + P(f"M {f(x-r*0.5)} {f(y-r*0.4)} C {f(x-r*0.2)} {f(y-r*0.7)} {f(x+r*0.2)} {f(y-r*0.7)} {f(x+r*0.4)} {f(y-r*0.5)}", "none", "#FFFFFF", 4)
    return b, ""

def bg_court(rnd):
    b = rect(0, 0, 1360, 480, 0, "#5C8FD6")
    for y in range(40, 480, 60):
        b += line(0, y, 1360, y, "#4F7FC2", 4)
    # the hoop's backboard: left of the finale's lights and the next button, and low enough to
    # stay wholly behind the option board (its top at 183 px) until the finale clears it away
    hx, hy = 400, 200
    assert clear_of_finale(hx - 100, hy, hx + 100, hy + 230)
    b += rect(hx - 100, hy, 200, 140, 8, "#FFFFFF", OUT, 4) + rect(hx - 40, hy + 60, 80, 60, 4, "none", C["red"], 6)
    b += ellipse(hx, hy + 160, 46, 10, "none", C["orange"], 8)
    b += P(f"M {hx - 40} {hy + 166} L {hx - 24} {hy + 230} L {hx + 24} {hy + 230} L {hx + 40} {hy + 166}", "none", "#FFFFFF", 3, 'stroke-dasharray="6 6"')
    b += rect(0, 480, 1360, 288, 0, "#E7B07A", OUT, 3)
    for x in range(0, 1360, 120):
        b += line(x, 480, x - 160, 768, "#D39A63", 3)
    b += P("M 560 768 C 600 600 1000 560 1360 620", "none", "#FFFFFF", 8)
    b += circle(760, 700, 40, C["orange"], OUT, 3) + P("M 722 700 L 798 700 M 760 662 L 760 738", "none", OUT, 3)
    return b, ""

BACKGROUNDS = [("park", bg_park), ("city", bg_city), ("beach", bg_beach), ("space", bg_space), ("candy", bg_candy), ("court", bg_court)]

def lights():
    """the finale: two spotlight beams on the shoe and a string of bulbs under the banner strip"""
    defs = (lingrad("beam", [(0, "#FFF6C8", 0.75), (1, "#FFF6C8", 0)]))
    b = P("M 740 130 L 790 130 L 1080 640 L 820 640 Z", "url(#beam)")
    b += P("M 1210 130 L 1260 130 L 1140 640 L 880 640 Z", "url(#beam)")
    b += rect(725, 112, 80, 34, 10, C["black"], OUT, 3) + rect(1195, 112, 80, 34, 10, C["black"], OUT, 3)
    d = "M 600 150 " + " ".join(f"Q {x+50} {185} {x+100} 150" for x in range(600, 1360, 100))
    b += P(d, "none", OUT, 3)
    cols = [C["red"], C["yellow"], C["teal"], C["rose"], C["blue"], C["orange"]]
    for i, x in enumerate(range(625, 1360, 50)):
        y = 150 + 17 * (1 - ((x - 600) % 100 - 50) ** 2 / 2500)
        b += circle(x, y + 14, 13, cols[i % len(cols)], OUT, 3) + circle(x - 4, y + 10, 4, "#FFFFFF")
        b += rect(x - 6, y - 2, 12, 8, 2, C["grey_dd"])
    backdrop_doc("deco_lights.svg", b, defs)

# UI (canvas px).
def sym_palette(col, bg):
    d = "M -4 -30 C 22 -32 34 -14 32 4 C 30 18 16 16 10 20 C 4 24 12 34 0 34 C -20 34 -32 18 -32 0 C -32 -18 -22 -30 -4 -30 Z"
    b = P(d, col, col, 3)
    for x, y in ((-16, -4), (-8, -18), (8, -18), (18, -4)):
        b += circle(x, y, 6, bg)
    return b

def sym_sticker(col, bg):
    b = star_shape(0, 2, 30, 13, col, 0, col, 4)
    b += P("M 6 14 L 22 22 L 16 8 Z", bg)
    return b

def sym_ornament(col, bg):
    b = P("M 0 0 C -14 -18 -32 -14 -30 0 C -28 14 -12 14 0 0 Z", col, col, 4)
    b += P("M 0 0 C 14 -18 32 -14 30 0 C 28 14 12 14 0 0 Z", col, col, 4)
    b += P("M -4 4 L -14 28 L 0 22 L 14 28 L 4 4 Z", col, col, 3)
    b += circle(0, 0, 7, bg) + circle(0, 0, 4, col)
    return b

def sym_texture(col, bg):
    b = rect(-28, -28, 56, 56, 10, col)
    for j in range(3):
        for i in range(3):
            if (i + j) % 2 == 0:
                b += circle(-16 + i * 16, -16 + j * 16, 5, bg)
    return b

def sym_background(col, bg):
    b = rect(-32, -24, 64, 48, 8, col)
    b += P("M -26 18 L -8 -4 L 4 8 L 12 0 L 26 18 Z", bg)
    b += circle(14, -12, 6, bg)
    return b

def tile():
    """an option button: a cream tile with a pressable edge; 160 x 140"""
    W, H = 160, 140
    b = rect(6, 6 + LIP, W - 12, H - 12 - LIP, 22, "#D9BE94", OUT, SW_UI)
    b += rect(6, 6, W - 12, H - 12 - LIP, 22, "#FFFFFF")
    b += rect(12, 12, W - 24, H - 26 - LIP, 16, "none", "#EBD8B8", 3)
    b += rect(6, 6, W - 12, H - 12 - LIP, 22, "none", OUT, SW_UI)
    write("deco_option_tile.svg", doc(0, 0, W, H, b))

def chosen_ring():
    """over the tile of the option shown on the shoe: a thick gold frame with a dark edge and a
    small tick badge in its corner; 160 x 140, the tile's size"""
    W, H = 160, 140
    b = rect(3, 3, W - 6, H - 6 - LIP + 3, 24, "none", OUT, 12)
    b += rect(3, 3, W - 6, H - 6 - LIP + 3, 24, "none", "#FFC53D", 7)
    b += tick_badge(W - 22, 20, 17)
    write("deco_option_chosen.svg", doc(0, 0, W, H, b))

def tick_badge(cx, cy, r):
    return (circle(cx, cy, r, C["teal"], OUT, 3.5) +
            P(f"M {f(cx - r*0.48)} {f(cy + r*0.02)} L {f(cx - r*0.1)} {f(cy + r*0.4)} L {f(cx + r*0.5)} {f(cy - r*0.38)}",
              "none", "#FFFFFF", r * 0.32, 'stroke-linecap="round" stroke-linejoin="round"'))

def category_tick():
    """on a category button once the category is done: the tick badge; 48 x 48"""
    write("deco_category_tick.svg", doc(0, 0, 48, 48, tick_badge(24, 24, 20)))

def board():
    """the option board: a cream card with a teal header band; 400 x 570"""
    W, H, r, hb = 400, 570, 34, 78
    x, y, w, h = 6, 6, W - 12, H - 16
    b = rect(x, y + 6, w, h, r, "#D9BE94", OUT, SW_UI)
    b += rect(x, y, w, h, r, C["cream"])
    head = (f"M {x} {y+hb} L {x} {y+r} A {r} {r} 0 0 1 {x+r} {y} L {x+w-r} {y} A {r} {r} 0 0 1 {x+w} {y+r} L {x+w} {y+hb} Z")
    b += P(head, C["teal_d"])
    b += P(f"M {x} {y+hb-8} L {x} {y+r} A {r} {r} 0 0 1 {x+r} {y} L {x+w-r} {y} A {r} {r} 0 0 1 {x+w} {y+r} L {x+w} {y+hb-8} Z", C["teal"])
    b += P(f"M {x+26} {y+16} C {x+90} {y+10} {x+180} {y+10} {x+240} {y+11}", "none", C["teal_l"], 6)
    b += line(x, y + hb, x + w, y + hb, OUT, SW_UI)
    b += rect(x + 16, y + hb + 14, w - 32, h - hb - 30, r - 16, "none", "#C9A878", 3, 'stroke-dasharray="12 9"')
    b += rect(x, y, w, h, r, "none", OUT, SW_UI)
    write("deco_board.svg", doc(0, 0, W, H, b))

def strip():
    """the category strip behind the five category buttons; 140 x 570"""
    W, H = 140, 570
    b = rect(8, 14, W - 16, H - 22, 50, "#C8925F", OUT, SW_UI)
    b += rect(8, 8, W - 16, H - 22, 50, C["bench"])
    for k in range(5):
        yy = 60 + k * 104
        b += P(f"M 24 {yy} C 50 {yy-6} 90 {yy+6} 116 {yy}", "none", C["grain"], 3, 'opacity="0.8"')
    b += rect(18, 18, W - 36, H - 42, 42, "none", "#FFF6E6", 3, 'stroke-dasharray="10 8" opacity="0.8"')
    b += rect(8, 8, W - 16, H - 22, 50, "none", OUT, SW_UI)
    write("deco_strip.svg", doc(0, 0, W, H, b))

if __name__ == "__main__":
    stand(); base(); upper_mask(); details()
    for lace in LACES:
        lace_layer(*lace)
    for c in COLOURS:
        colour_layer(*c); colour_swatch(*c)
    for t in TEXTURES:
        texture_layer(t); texture_swatch(t)
    for name, shape in STICKERS:
        sticker(name, shape)
    for name, body in ORNAMENTS:
        ornament(name, body())
    body, defs = studio()
    backdrop_doc("deco_backdrop.svg", body, defs)
    for i, (name, fn) in enumerate(BACKGROUNDS):
        body, defs = fn(random.Random(20 + i))
        backdrop_doc(f"deco_bg_{name}.svg", body, defs)
        thumb_doc(f"deco_thumb_{name}.svg", body, defs)
    lights()
    for name, scheme, sym in (("color", "teal", sym_palette), ("sticker", "orange", sym_sticker), ("ornament", "teal", sym_ornament),
                              ("texture", "orange", sym_texture), ("background", "teal", sym_background)):
        round_button(f"deco_category_{name}.svg", 112, scheme, sym)
    tile(); chosen_ring(); category_tick(); board(); strip()
