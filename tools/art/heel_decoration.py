"""The heel decoration station: the glue gun and its glue spots, the pump as the joining station
left it (the unfinished shoe) with the outlines of the two parts glued on here, the finished high
heel in layers (upper, details, heel), and the six rows of options: colours, heels, ornaments,
buckles, flaps and backgrounds, with the category buttons for heel, buckle and flap.

The pump is the joining station's (PUMP, STILETTO and OUTSOLE of joining.py), so the shoe is the
same one down the line. Every shoe layer shares one viewBox (SHOE_VB, 100 units = 1 world unit,
toe to the right, SVG y down) so that layers placed on the same object line up; ornaments,
buckles and flaps are small sprites of their own, placed on the shoe by the scene, and serve as
their own option icons. What the two decoration stations share (tiles, board, lights, studio,
the colour, ornament and background category buttons) is decoration.py's.
"""
import random
from common import *
from ui import round_button
from joining import PUMP, STILETTO, OUTSOLE, closed, bbox, centred_doc, seam_d, part_sprite
from decoration import backdrop_doc, thumb_doc, star_shape, heart_shape, clear_of_finale

SW = SW_W
SHOE_VB = (-240, -180, 480, 360)

# The two parts glued on here: a patent toe cap over the front of the vamp and a gold heel
# counter round the back, each a piece of the pump's own outline.
TOE_CAP = [(120, 100), (128, 74), (150, 62), (182, 72), (214, 88), (206, 104), (160, 104)]
COUNTER = [(-196, 10), (-204, -40), (-192, -70), (-170, -58), (-150, -36), (-146, 0), (-150, 34), (-160, 40)]
# The glue spots, where the parts go (their centres): counter first, then the toe.
GLUE_AT = [(-178, -16), (170, 86)]
PUMP_TOPLINE = [(-192, -70), (-170, -58), (-120, -10), (-40, 30), (60, 44)]


def shoe_doc(name, body, defs=""):
    write(name, doc(*SHOE_VB, body, defs))


def centre_of(pts):
    x0, y0, x1, y1 = bbox(pts, 0)
    return ((x0 + x1) / 2, (y0 + y1) / 2)


# --- The unfinished pump, the glue and the parts ---------------------------------------------------

def lining(fill):
    """the inside of the shoe seen through the opening, with the insole's gold edge"""
    b = P(closed([(-192, -70), (-150, -66), (-60, -8), (60, 24), (150, 48), (120, 56), (40, 38), (-80, 6), (-170, -50)]), fill, OUT, 3)
    return b + P("M -170 -56 C -120 -30 -40 6 60 26", "none", C["gold"], 6)


def upper_layer(base_c, shade, light, lining_c, extra=""):
    """the upper in one colour: shade rim, face, shine; the lining behind"""
    b = lining(lining_c)
    b += P(closed(PUMP), shade)
    b += P(poly_d(translate(inset_pts(PUMP, 8, 160), 0, -6)), base_c)
    b += extra
    b += P("M 60 60 C 110 66 160 76 196 90", "none", light, 5, 'opacity="0.85"')
    b += P("M -180 -30 C -176 -10 -170 6 -160 20", "none", light, 5, 'opacity="0.85"')
    return b


def outsole():
    b = P(closed(OUTSOLE), C["black"], OUT, SW)
    return b + P("M -120 62 C -40 84 60 104 190 110", "none", C["black_h"], 3)


def assembling():
    """the pump as it comes from the joining line: rose upper, patent sole and stiletto, no toe cap
    and no counter yet, its seams plain"""
    b = soft_shadow_ellipse(0, 156, 210, 12, 0.22)
    b += stiletto_body(C["black"], C["black_l"], C["black_h"], C["gold"])
    b += upper_layer(C["rose"], C["rose_d"], C["rose_l"], C["rose_d"])
    b += P(seam_d(PUMP_TOPLINE), "none", "#A63A60", 3, 'stroke-dasharray="4 10" opacity="0.9"')
    b += P(closed(PUMP), "none", OUT, SW)
    b += outsole()
    shoe_doc("heel_deco_pump_unfinished.svg", b)


def parts():
    """the toe cap and the counter: each part's sprite is centred on its own box; its outline on the
    shoe (the placement target) uses the same sprite in a ghost tint until it is filled"""
    out = {}
    out["ToeCap"] = part_sprite("heel_deco_part_toecap.svg", TOE_CAP, C["black"], C["black_l"], C["black_h"],
                                P("M 140 72 C 160 70 180 76 200 88", "none", C["black_h"], 5), thread=C["gold"])
    out["Counter"] = part_sprite("heel_deco_part_counter.svg", COUNTER, C["gold"], C["gold_d"], C["gold_l"],
                                 P("M -192 -50 C -194 -30 -190 -6 -180 14", "none", C["gold_l"], 5), thread=C["gold_d"])
    return out


def glue_spot():
    """a puddle of hot glue on a dashed ring: clear and honey-tinted, the leather showing through,
    with a bead in the middle, a wet rim and bright glints; the station shows it faint until it
    is glued"""
    b = circle(0, 0, 34, "none", OUT, 3, 'stroke-dasharray="8 7" opacity="0.7"')
    blob = closed([(-26, -2), (-18, -18), (0, -23), (18, -17), (27, 0), (20, 17), (2, 24), (-19, 18)])
    b += P(blob, "#FFD873", extra='opacity="0.5"')
    b += P(blob, "none", "#C98A1E", 3, 'opacity="0.9"')
    b += P(closed([(-12, -4), (-6, -13), (6, -13), (12, -3), (8, 8), (-6, 9)]), "#FFE9A6", extra='opacity="0.8"')
    b += P("M -19 6 C -16 14 -6 19 6 18", "none", "#FFFFFF", 3, 'stroke-linecap="round" opacity="0.85"')
    b += ellipse(-8, -10, 7, 4, "#FFFFFF", extra='opacity="0.95"')
    b += circle(10, -12, 2.5, "#FFFFFF")
    write("heel_deco_glue_spot.svg", doc(-40, -40, 80, 80, b))


def glue_gun():
    """a hot-glue gun pointing left, nozzle tip at (-126, 6) (world (-1.26, -0.06) from the
    sprite's centre), a glue stick out of its back, the trigger under the barrel"""
    b = ellipse(0, 92, 110, 12, "#000000", extra='opacity="0.16"')
    # glue stick out of the back
    b += rect(96, -34, 44, 22, 8, "#F4F0E4", OUT, 4) + rect(100, -30, 36, 6, 3, "#FFFFFF")
    # handle
    handle = "M 20 -6 L 70 -6 C 84 30 88 64 82 84 C 78 94 56 96 46 88 C 38 60 30 28 20 -6 Z"
    b += P(handle, C["teal_d"], OUT, 4)
    b += P("M 34 0 L 62 0 C 72 30 76 60 72 78 C 66 84 58 84 54 80 C 48 56 42 26 34 0 Z", C["teal"])
    b += P("M 44 10 C 52 34 58 56 60 72", "none", C["teal_l"], 5)
    # trigger
    b += P("M 6 -4 C 6 18 14 30 26 36 L 30 26 C 22 20 18 8 18 -4 Z", C["orange"], OUT, 3.5)
    # barrel
    barrel = "M -70 -40 L 100 -40 C 112 -40 112 4 100 4 L -70 4 C -80 4 -80 -40 -70 -40 Z"
    b += P(barrel, C["orange_d"], OUT, 4)
    b += P("M -68 -38 L 98 -38 C 106 -38 106 -10 98 -10 L -68 -10 Z", C["orange"])
    b += P("M -56 -30 L 80 -30", "none", C["orange_l"], 5)
    for x in (-30, -10, 10):
        b += line(x, -34, x, -2, C["orange_dd"], 3)
    # nozzle: a brass cone to the tip, a bead of glue hanging there
    b += P("M -72 -28 L -112 -2 L -126 6 L -112 12 L -72 -6 Z", C["gold"], OUT, 3.5)
    b += P("M -78 -22 L -108 -2", "none", C["gold_l"], 3)
    b += circle(-124, 14, 6, "#F4F0E4", OUT, 2.5)
    write("heel_deco_glue_gun.svg", doc(-140, -70, 290, 180, b))


# --- The finished high heel ------------------------------------------------------------------------

COLOURS = [  # name, base, shade, highlight, lining
    ("rose", C["rose"], C["rose_d"], C["rose_l"], C["rose_d"]),
    ("patent", C["black"], "#1C1C22", C["black_h"], C["black_l"]),
    ("gold", C["gold"], C["gold_d"], C["gold_l"], C["gold_d"]),
    ("ruby", "#C8283C", "#961C2C", "#F0707E", "#961C2C"),
    ("mint", "#5CCFB0", "#36A689", "#A8EEDB", "#36A689"),
    ("lilac", "#A98BE0", "#8064BE", "#D6C6F6", "#8064BE"),
]


# The opening of the pump, between the lining's top edge and the topline: where the knitted sock
# shows as the pump's lining.
OPENING_TOP = [(-192, -70), (-150, -66), (-60, -8), (60, 24), (150, 48)]
OPENING_BOTTOM = [(-170, -58), (-120, -10), (-40, 30), (60, 44), (150, 62)]


def sock_lining(name, first, second):
    """the sock knitted at the knitting station as the pump's lining: the first yarn with ribs of
    the second, seen through the opening; the insole's gold edge over it"""
    from knitting import YARNS
    base, dark, _ = YARNS[first]
    rib, rib_d, _ = YARNS[second]
    def y_at(pts, x):
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            if x0 <= x <= x1:
                return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
        return pts[-1][1]
    b = P(closed(OPENING_TOP + OPENING_BOTTOM[::-1]), base, OUT, 3)
    for x in range(-160, 150, 16):
        top, bottom = y_at(OPENING_TOP, x), y_at(OPENING_BOTTOM, max(x, -170))
        if bottom - top > 10:
            b += line(x, top + 4, x + 3, bottom - 3, rib, 4.5, 'stroke-linecap="round"')
    b += P("M -190 -68 C -150 -64 -60 -6 150 48", "none", rib_d, 3, 'opacity="0.6"')
    b += P("M -170 -56 C -120 -30 -40 6 60 26", "none", C["gold"], 6)
    shoe_doc(name, b)


SOCK_LININGS = [("heel_deco_lining_rose_cream.svg", "rose", "cream"), ("heel_deco_lining_noir_gold.svg", "noir", "gold"),
                ("heel_deco_lining_mint_sun.svg", "mint", "sun")]


def finished_base():
    """ReadySole's own picture: the upper in rose; a colour choice turns it off for a colour layer"""
    name, base_c, shade, light, lin = COLOURS[0]
    shoe_doc("heel_deco_shoe_base.svg", soft_shadow_ellipse(0, 156, 210, 12, 0.22) + upper_layer(base_c, shade, light, lin))


def colour_layer(name, base_c, shade, light, lin):
    extra = ""
    if name == "patent":  # patent leather: a long white gleam
        extra = P("M -150 -20 C -90 20 0 50 120 66", "none", "#FFFFFF", 6, 'opacity="0.45"')
    shoe_doc(f"heel_deco_color_{name}.svg", soft_shadow_ellipse(0, 156, 210, 12, 0.22) + upper_layer(base_c, shade, light, lin, extra))


def colour_icon(name, base_c, shade, light, lin):
    """the option icon: a little pump silhouette in the colour, on a round swatch; 120 x 120"""
    b = circle(60, 62, 50, C["cream"], OUT, SW_UI)
    d = ("M 18 74 C 16 60 18 48 22 42 C 26 40 29 41 30 44 C 40 62 62 72 84 74 C 96 76 104 80 106 88 "
         "L 104 92 C 90 94 70 90 52 82 C 46 92 44 100 44 106 L 38 106 C 38 96 36 86 30 78 Z")
    b += P(d, base_c, OUT, SW_UI)
    b += P("M 34 56 C 46 66 64 74 84 78", "none", light, 4)
    b += P("M 30 78 C 50 86 80 94 104 92", "none", shade, 4)
    write(f"heel_deco_opt_color_{name}.svg", doc(0, 0, 120, 120, b))


def details():
    """over the colour: the patent toe cap and the gold counter (the parts placed here), the gold
    piping along the topline, the stitching, the outline and the patent outsole"""
    b = P(closed(PUMP), "none", OUT, SW)
    for pts, fill, shade, light in ((TOE_CAP, C["black"], C["black_l"], C["black_h"]), (COUNTER, C["gold"], C["gold_d"], C["gold_l"])):
        b += P(closed(pts), shade)
        b += P(poly_d(translate(inset_pts(pts, 6, 100), 0, -4)), fill)
        b += P(poly_d(inset_pts(pts, 12, 90)), "none", C["gold"] if fill == C["black"] else C["gold_d"], 3, 'stroke-dasharray="8 7" opacity="0.85"')
        b += P(closed(pts), "none", OUT, 3.5)
    b += P("M 140 72 C 160 70 180 76 200 88", "none", C["black_h"], 5)
    b += P(seam_d(PUMP_TOPLINE), "none", C["gold"], 6)
    b += P(seam_d(PUMP_TOPLINE), "none", OUT, 2)
    b += outsole()
    shoe_doc("heel_deco_shoe_details.svg", b)


def stiletto_body(fill, shade, light, lift):
    """the pump's stiletto, its top lift at the bottom"""
    b = P(closed(STILETTO), shade, OUT, SW)
    b += P(poly_d(translate(inset_pts(STILETTO, 6, 80), -3, 0)), fill)
    b += P("M -180 40 C -176 70 -172 100 -172 138", "none", light, 5)
    return b + rect(-184, 140, 26, 12, 3, lift, OUT, 3)


# Heels: each drawn under the same heel seat and down to the same ground (y 152), so each one
# carries the shoe at the pitch of the stiletto it replaces.
def heel_block():
    pts = [(-198, 14), (-130, 34), (-138, 80), (-142, 150), (-190, 150), (-194, 80)]
    b = P(poly_d(pts), C["rose_d"], OUT, SW)
    b += P(poly_d([(-190, 20), (-138, 38), (-144, 80), (-148, 144), (-184, 144), (-188, 80)]), C["rose"])
    b += rect(-194, 96, 54, 14, 3, C["gold"], OUT, 3)
    b += P("M -180 36 L -182 140", "none", C["rose_l"], 5)
    return b + rect(-192, 142, 52, 10, 3, C["black"], OUT, 3)


def heel_wedge():
    pts = [(-198, 14), (-150, 46), (-86, 70), (16, 98), (70, 108), (66, 120), (20, 126), (-60, 136), (-196, 152), (-200, 80)]
    b = P(closed(pts), "#C9955E", OUT, SW)
    for k in range(9):  # cork grain
        x = -180 + k * 26
        b += line(x, 60 + k * 6, x - 8, 134 - k * 2, "#A9763F", 3, 'opacity="0.6"')
    b += P("M -196 146 C -120 136 -40 128 60 120", "none", C["gold"], 6)
    return b


def heel_spool():
    """narrow in the middle, flared at both ends, pearl white with gold rings"""
    pts = [(-198, 14), (-130, 34), (-146, 70), (-156, 100), (-144, 150), (-194, 150), (-182, 100), (-190, 60)]
    b = P(closed(pts), "#E9E2D6", OUT, SW)
    b += P("M -182 40 C -176 64 -172 84 -170 100", "none", "#FFFFFF", 6)
    b += P("M -186 96 L -154 98", "none", C["gold"], 7) + P("M -186 96 L -154 98", "none", OUT, 2)
    return b + rect(-194, 140, 50, 12, 3, C["gold"], OUT, 3)


def heel_cone():
    """a tapering cone in black patent with gold bands"""
    pts = [(-198, 14), (-128, 34), (-150, 90), (-166, 150), (-186, 150), (-196, 80)]
    b = P(poly_d(pts), C["black"], OUT, SW)
    for y in (60, 92, 122):
        b += P(f"M -200 {y} L -136 {y + 8}", "none", C["gold"], 6)
    b += P("M -182 36 L -178 140", "none", C["black_h"], 4)
    return b + rect(-188, 142, 24, 10, 3, C["gold"], OUT, 3)


def heel_crystal():
    """a clear stiletto: pale, see-through, with sparkles"""
    b = P(closed(STILETTO), "#CFEFFF", OUT, SW, 'fill-opacity="0.7"')
    b += P("M -184 36 C -178 70 -174 100 -174 136", "none", "#FFFFFF", 6)
    b += star_shape(-164, 64, 9, 3.5, "#FFFFFF") + star_shape(-170, 108, 7, 3, "#FFFFFF")
    return b + rect(-184, 140, 26, 12, 3, C["grey_l"], OUT, 3)


HEELS = [
    ("gold", lambda: stiletto_body(C["gold"], C["gold_d"], C["gold_l"], C["black"])),
    ("crystal", heel_crystal),
    ("block", heel_block),
    ("wedge", heel_wedge),
    ("spool", heel_spool),
    ("cone", heel_cone),
]


def heel_layers():
    # ReadySole's child 0: the heel the finished shoe comes with, the joining station's stiletto
    shoe_doc("heel_deco_heel_default.svg", stiletto_body(C["black"], C["black_l"], C["black_h"], C["gold"]))
    for name, body in HEELS:
        shoe_doc(f"heel_deco_heel_{name}.svg", body())
        # the option icon: the heel alone, cut out of the shoe's box
        write(f"heel_deco_opt_heel_{name}.svg", doc(-260, -10, 200, 180, body()))


# --- Ornaments (at the toe), buckles and flaps (at the throat) ------------------------------------

def small(name, box, body):
    write(name, doc(*box, body))


def orn_bow():
    b = P("M 0 0 C -16 -22 -42 -16 -38 2 C -34 18 -14 14 0 0 Z", C["gold"], OUT, 3.5)
    b += P("M 0 0 C 16 -22 42 -16 38 2 C 34 18 14 14 0 0 Z", C["gold"], OUT, 3.5)
    b += P("M -4 4 L -16 30 L -2 24 Z", C["gold_d"], OUT, 3) + P("M 4 4 L 16 30 L 2 24 Z", C["gold_d"], OUT, 3)
    b += P("M -28 -6 C -24 -12 -16 -12 -10 -8", "none", C["gold_l"], 3)
    return b + circle(0, 1, 7, C["gold_d"], OUT, 3)


def orn_flower():
    b = ""
    for k in range(5):
        a = math.radians(-90 + 72 * k)
        b += circle(18 * math.cos(a), 18 * math.sin(a), 14, C["rose_l"], OUT, 3)
    return b + circle(0, 0, 11, C["gold"], OUT, 3) + circle(-3, -3, 4, C["gold_l"])


def orn_gem():
    pts = [(-26, -8), (-14, -22), (14, -22), (26, -8), (0, 26)]
    b = P(poly_d(pts), "#5BC8E8", OUT, 3.5)
    b += P("M -26 -8 L 26 -8 M -14 -22 L -6 -8 L 0 26 L 6 -8 L 14 -22", "none", "#2E8FB5", 2.5)
    b += P(poly_d([(-14, -20), (-6, -10), (-20, -10)]), "#FFFFFF", extra='opacity="0.8"')
    return b + star_shape(20, -22, 7, 2.5, "#FFFFFF")


def orn_pearls():
    b = ""
    for x, y, r in ((-16, 6, 10), (0, -4, 12), (16, 6, 10), (0, 16, 9)):
        b += circle(x, y, r, "#F6F1E8", OUT, 3) + circle(x - r * 0.35, y - r * 0.35, r * 0.3, "#FFFFFF")
    return b


def orn_heart():
    b = heart_shape(0, 0, 22, C["red"], stroke=OUT, sw=3.5)
    b += P("M -16 -10 C -14 -16 -8 -18 -4 -14", "none", C["red_l"], 4)
    return b


def orn_star():
    b = star_shape(0, 2, 28, 12, C["gold"], 0, OUT, 3.5)
    b += star_shape(0, 2, 16, 7, C["gold_l"])
    return b


ORNAMENTS = [("bow", orn_bow), ("flower", orn_flower), ("gem", orn_gem), ("pearls", orn_pearls), ("heart", orn_heart), ("star", orn_star)]


def bk_square(col, shade, light):
    b = rect(-24, -18, 48, 36, 6, col, OUT, 3.5) + rect(-14, -9, 28, 18, 3, C["plum"], extra='opacity="0.0"')
    b += rect(-13, -8, 26, 16, 3, "#FFFFFF", OUT, 3)
    b += line(0, -8, 0, 8, shade, 4) + line(-18, -13, 10, -13, light, 3)
    return b


def bk_round(col, shade, light):
    b = circle(0, 0, 22, col, OUT, 3.5) + circle(0, 0, 11, "#FFFFFF", OUT, 3)
    return b + line(-11, 0, 11, 0, shade, 4) + P("M -16 -8 C -12 -16 -4 -18 4 -18", "none", light, 3)


def bk_heart(col, shade, light):
    b = heart_shape(0, 0, 20, col, stroke=OUT, sw=3.5) + heart_shape(0, -2, 9, "#FFFFFF", stroke=OUT, sw=3)
    return b + line(0, -10, 0, 6, shade, 3)


def bk_oval(col, shade, light):
    b = ellipse(0, 0, 28, 18, col, OUT, 3.5) + ellipse(0, 0, 16, 8, "#FFFFFF", OUT, 3)
    for k in range(8):
        a = math.radians(45 * k)
        b += circle(23 * math.cos(a), 14 * math.sin(a), 3, "#FFFFFF")
    return b


def bk_star(col, shade, light):
    return star_shape(0, 2, 26, 13, col, 0, OUT, 3.5) + circle(0, 2, 8, "#FFFFFF", OUT, 3)


def bk_double(col, shade, light):
    b = rect(-26, -16, 52, 32, 8, col, OUT, 3.5)
    b += rect(-18, -8, 14, 16, 3, "#FFFFFF", OUT, 2.5) + rect(4, -8, 14, 16, 3, "#FFFFFF", OUT, 2.5)
    return b + line(-20, -11, 18, -11, light, 3)


BUCKLES = [("square", bk_square, C["gold"], C["gold_d"], C["gold_l"]), ("round", bk_round, C["grey_l"], C["grey_d"], "#FFFFFF"),
           ("heart", bk_heart, C["rose"], C["rose_d"], C["rose_l"]), ("oval", bk_oval, C["black"], C["black_l"], C["black_h"]),
           ("star", bk_star, C["gold"], C["gold_d"], C["gold_l"]), ("double", bk_double, C["teal"], C["teal_d"], C["teal_l"])]


# Flaps lie over the throat, along the vamp: drawn level, the scene turns them with the vamp.
def flap(shape_d, fill, shade, light, extra=""):
    b = P(shape_d, shade, OUT, 3.5)
    b += g(P(shape_d, fill), "translate(0 -3) scale(0.94)")
    b += extra
    return b + P(shape_d, "none", OUT, 3.5)


def fl_scallop():
    d = ("M -50 -14 L 50 -14 L 50 6 C 44 18 34 18 30 8 C 24 20 14 20 10 8 C 4 20 -4 20 -10 8 "
         "C -14 20 -24 20 -30 8 C -34 18 -44 18 -50 6 Z")
    return flap(d, C["cream"], C["cream_d"], "#FFFFFF", P("M -42 -6 L 42 -6", "none", C["rose"], 3, 'stroke-dasharray="6 6"'))


def fl_point():
    d = "M -46 -16 L 46 -16 L 46 0 L 0 26 L -46 0 Z"
    return flap(d, C["black"], "#1C1C22", C["black_h"], P("M -34 -8 L 0 12 L 34 -8", "none", C["gold"], 3, 'stroke-dasharray="6 6"'))


def fl_round():
    d = "M -44 -16 L 44 -16 L 44 -2 C 44 22 -44 22 -44 -2 Z"
    return flap(d, C["gold"], C["gold_d"], C["gold_l"], P("M -30 -8 C -20 -12 -10 -12 0 -12", "none", C["gold_l"], 4))


def fl_fringe():
    d = "M -48 -16 L 48 -16 L 48 -4 L -48 -4 Z"
    b = flap(d, C["rose"], C["rose_d"], C["rose_l"])
    for k in range(9):
        x = -42 + k * 10.5
        b += P(f"M {f(x - 4)} -6 L {f(x + 4)} -6 L {f(x + 2)} 22 L {f(x - 2)} 22 Z", C["rose"], OUT, 2.5)
    return b


def fl_bowtie():
    d = "M 0 -4 L -44 -20 C -52 -4 -52 12 -44 24 L 0 8 L 44 24 C 52 12 52 -4 44 -20 Z"
    return flap(d, C["teal"], C["teal_d"], C["teal_l"], rect(-9, -9, 18, 20, 5, C["teal_d"], OUT, 3))


def fl_petal():
    d = "M -48 -14 L 48 -14 C 44 4 30 18 16 14 C 10 24 -10 24 -16 14 C -30 18 -44 4 -48 -14 Z"
    return flap(d, "#A98BE0", "#8064BE", "#D6C6F6", circle(0, 4, 6, C["gold"], OUT, 2.5))


FLAPS = [("scallop", fl_scallop), ("point", fl_point), ("round", fl_round), ("fringe", fl_fringe), ("bowtie", fl_bowtie), ("petal", fl_petal)]


# --- Backgrounds (canvas px, 1360 x 768, placed at world scale like the studio) -------------------

def bg_boutique(rnd):
    defs = lingrad("bq", [(0, "#FCE3EC"), (1, "#F6C6D6")])
    b = rect(0, 0, 1360, 768, 0, "url(#bq)")
    for x in range(0, 1360, 80):
        b += rect(x, 0, 40, 600, 0, "#FFFFFF", extra='opacity="0.25"')
    for x in (300, 590):  # arched shelves with shoe silhouettes, clear of the next button
        b += P(f"M {x - 110} 600 L {x - 110} 250 C {x - 110} 150 {x + 110} 150 {x + 110} 250 L {x + 110} 600 Z", "#F7A3BF", OUT, 4)
        for y in (300, 420, 540):
            b += rect(x - 100, y, 200, 12, 4, C["gold"], OUT, 3)
            b += P(f"M {x - 60} {y} C {x - 62} {y - 20} {x - 58} {y - 34} {x - 52} {y - 36} C {x - 30} {y - 10} {x} {y - 10} {x + 40} {y} Z", C["rose_d"], OUT, 3)
    b += rect(0, 600, 1360, 168, 0, "#E8C6A8")
    for k in range(0, 1360, 120):
        b += P(f"M {k} 768 L {k + 60} 600", "none", "#D9A877", 3, 'opacity="0.6"')
    b += rect(0, 592, 1360, 14, 0, C["gold"], OUT, 3)
    return b, defs


def bg_runway(rnd):
    defs = lingrad("rw", [(0, "#2A1B2E"), (1, "#4B2B4F")]) + lingrad("beam2", [(0, "#FFF6C8", 0.55), (1, "#FFF6C8", 0)])
    b = rect(0, 0, 1360, 768, 0, "url(#rw)")
    for x in range(40, 1360, 90):  # the audience's camera flashes
        b += star_shape(x + rnd.uniform(-20, 20), rnd.uniform(380, 520), rnd.uniform(6, 12), 3, "#FFFFFF", 0, extra=f'opacity="{f(rnd.uniform(0.4, 0.9))}"')
    b += P("M 520 560 L 840 560 L 1160 768 L 200 768 Z", "#E86A92", OUT, 4)
    b += P("M 600 560 L 760 560 L 900 768 L 460 768 Z", "#F7A3BF", extra='opacity="0.6"')
    for x in (300, 680, 1060):
        b += P(f"M {x - 20} 100 L {x + 20} 100 L {x + 140} 620 L {x - 140} 620 Z", "url(#beam2)")
        b += rect(x - 30, 84, 60, 26, 8, C["black"], OUT, 3)
    return b, defs


def bg_ballroom(rnd):
    defs = lingrad("br", [(0, "#F8DC8E"), (1, "#E8B84A")])
    b = rect(0, 0, 1360, 768, 0, "url(#br)")
    for x in (0, 1160):  # red curtains
        b += P(f"M {x} 0 L {x + 200} 0 C {x + 170} 200 {x + 190} 420 {x + 200} 640 L {x} 640 Z", "#B8283C", OUT, 4)
        for k in range(1, 4):
            b += P(f"M {x + k * 50} 0 C {x + k * 50 - 10} 220 {x + k * 50 + 6} 430 {x + k * 50} 640", "none", "#8E1C2C", 4)
    cx = 400  # the chandelier, left of the finale's lights (its arms reach 160 px either way)
    assert clear_of_finale(cx - 160, 0, cx + 160, 270)
    b += line(cx, 0, cx, 110, OUT, 4)
    b += P(f"M {cx - 160} 150 C {cx - 80} 210 {cx + 80} 210 {cx + 160} 150", "none", C["gold_d"], 8)
    for k in range(7):
        x = cx - 150 + k * 50
        b += line(x, 170 + 20 * math.sin(k / 6 * math.pi), x, 230, "#FFFFFF", 3)
        b += P(f"M {x} 232 L {x - 8} 250 L {x} 270 L {x + 8} 250 Z", "#CFEFFF", OUT, 2)
    b += circle(cx, 130, 24, C["gold"], OUT, 3)
    b += rect(0, 640, 1360, 128, 0, "#7A4A2E")
    for x in range(0, 1360, 100):
        b += P(f"M {x} 640 L {x + 50} 640 L {x + 25} 768 L {x - 25} 768 Z", "#8F5A38")
    return b, defs


def bg_garden(rnd):
    defs = lingrad("gd", [(0, "#BDE8F7"), (1, "#FCE7F0")])
    b = rect(0, 0, 1360, 768, 0, "url(#gd)")
    b += P("M 0 470 C 300 420 600 460 900 430 C 1100 410 1250 440 1360 430 L 1360 768 L 0 768 Z", "#9BD48E", OUT, 3)
    for x in (150, 470):  # rose arches, clear of the next button and the lights
        b += P(f"M {x - 110} 620 L {x - 110} 300 C {x - 110} 160 {x + 110} 160 {x + 110} 300 L {x + 110} 620", "none", "#6FAE5F", 18)
        for _ in range(14):
            a = rnd.uniform(0, math.pi)
            px, py = x - 110 * math.cos(a), 300 - 130 * math.sin(a)
            if rnd.random() < 0.4:
                py = rnd.uniform(310, 600); px = x + rnd.choice((-110, 110))
            b += circle(px, py, 13, rnd.choice([C["rose"], C["rose_l"], "#FFFFFF"]), OUT, 2.5)
    b += P("M 0 640 C 400 600 900 620 1360 600 L 1360 768 L 0 768 Z", "#7BC67B")
    for _ in range(50):
        b += circle(rnd.uniform(0, 1360), rnd.uniform(650, 760), 5, rnd.choice(["#FFFFFF", C["yellow"], C["rose_l"]]))
    return b, defs


def bg_night(rnd):
    defs = lingrad("nt", [(0, "#1B1F4A"), (1, "#5B3F7A")])
    b = rect(0, 0, 1360, 768, 0, "url(#nt)")
    for _ in range(70):
        b += circle(rnd.uniform(0, 1360), rnd.uniform(0, 380), rnd.uniform(1.2, 3), "#FFFFFF", extra=f'opacity="{f(rnd.uniform(0.4, 1))}"')
    b += circle(1272, 56, 40, "#FFF3C4")  # the moon above the finale's lamps
    x = 0
    while x < 1360:  # the skyline, lit windows
        w = rnd.uniform(70, 140); h = rnd.uniform(160, 360)
        b += rect(x, 620 - h, w, h + 148, 0, "#2B2B4F", OUT, 3)
        for wy in range(int(640 - h), 600, 34):
            for wx in range(int(x + 12), int(x + w - 16), 26):
                if rnd.random() < 0.5:
                    b += rect(wx, wy, 12, 16, 2, C["yellow"], extra='opacity="0.85"')
        x += w + rnd.uniform(4, 18)
    b += rect(0, 640, 1360, 128, 0, "#1A1A30")
    return b, defs


def bg_beach(rnd):
    defs = lingrad("sun", [(0, "#FFB36B"), (0.6, "#FFD6A0"), (1, "#FFE9C7")])
    b = rect(0, 0, 1360, 768, 0, "url(#sun)")
    b += circle(560, 420, 130, "#FFE066", OUT, 3)  # left of the shoe, clear of the beams
    b += rect(0, 440, 1360, 160, 0, "#4FB3D9")
    for y in (470, 510, 550):
        b += P(f"M 0 {y} " + " ".join(f"Q {x + 40} {y - 10} {x + 80} {y}" for x in range(0, 1360, 80)), "none", "#9FDBF0", 4)
    b += P("M 0 600 C 400 570 900 590 1360 575 L 1360 768 L 0 768 Z", "#F4D7A0", OUT, 3)
    for _ in range(30):
        b += circle(rnd.uniform(0, 1360), rnd.uniform(620, 760), 3, "#E2B97E")
    for x in (120, 520):  # palms, clear of the next button and the beams
        b += P(f"M {x} 620 C {x + 10} 500 {x + 30} 380 {x + 60} 300", "none", "#8B5A3C", 18)
        for a in (-150, -110, -60, -20, 20):
            r = math.radians(a)
            b += P(f"M {x + 60} 300 Q {f(x + 60 + 80 * math.cos(r))} {f(300 + 80 * math.sin(r) - 40)} {f(x + 60 + 150 * math.cos(r))} {f(300 + 150 * math.sin(r) + 20)}",
                   "none", "#3E9A58", 16)
    return b, defs


BACKGROUNDS = [("boutique", bg_boutique), ("runway", bg_runway), ("ballroom", bg_ballroom), ("garden", bg_garden), ("night", bg_night), ("beach", bg_beach)]


# --- Category buttons (canvas px) -------------------------------------------------------------

def sym_heel(col, bg):
    d = "M -30 -26 C -8 -20 8 -6 16 10 L 30 12 L 30 20 L 12 20 C 4 6 -10 -4 -22 -8 C -24 8 -24 22 -22 32 L -30 32 Z"
    return P(d, col, col, 4)


def sym_buckle(col, bg):
    return rect(-28, -22, 56, 44, 8, col) + rect(-14, -10, 28, 20, 4, bg) + rect(-3, -24, 6, 34, 2, col)


def sym_flap(col, bg):
    d = "M -32 -20 L 32 -20 L 32 2 C 24 16 14 16 10 6 C 4 18 -4 18 -10 6 C -14 16 -24 16 -32 2 Z"
    return P(d, col, col, 4) + P("M -24 -10 L 24 -10", "none", bg, 4, 'stroke-dasharray="6 6"')


if __name__ == "__main__":
    assembling()
    for name, (x, y, w, h) in parts().items():
        print(f"{name}: centre ({x:.3f}, {y:.3f}) size ({w:.2f}, {h:.2f})")
    glue_spot(); glue_gun()
    finished_base(); details(); heel_layers()
    for lining_ in SOCK_LININGS:
        sock_lining(*lining_)
    for c in COLOURS:
        colour_layer(*c); colour_icon(*c)
    for name, body in ORNAMENTS:
        small(f"heel_deco_ornament_{name}.svg", (-46, -40, 92, 80), body())
    for name, body, col, shade, light in BUCKLES:
        small(f"heel_deco_buckle_{name}.svg", (-34, -28, 68, 56), body(col, shade, light))
    for name, body in FLAPS:
        small(f"heel_deco_flap_{name}.svg", (-58, -28, 116, 60), body())
    for i, (name, fn) in enumerate(BACKGROUNDS):
        body, defs = fn(random.Random(40 + i))
        backdrop_doc(f"heel_deco_bg_{name}.svg", body, defs)
        thumb_doc(f"heel_deco_thumb_{name}.svg", body, defs)
    for name, scheme, sym in (("heel", "orange", sym_heel), ("buckle", "teal", sym_buckle), ("flap", "orange", sym_flap)):
        round_button(f"heel_deco_category_{name}.svg", 112, scheme, sym)
    for i, (x, y) in enumerate(GLUE_AT):
        print(f"glue spot {i}: ({x / 100:.2f}, {-y / 100:.2f})")
