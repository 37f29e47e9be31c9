"""The joining stations' sprites: the sneaker upper and the pump, each as a base piece with its
parts, the seam the piece is stitched along, and the needle.

Every shape of a piece is drawn once, in the piece's own frame (SVG units, origin = the piece's
pivot, y down). The base piece's sprite is centred on that origin; each part's sprite is centred
on its own bounding box, and the part's target sits at that centre in the piece (the scene's
target positions are printed by this script). The seam path is written into the seam sprite
verbatim, so the stitch marks placed along it (repeat along the path) and the stitches drawn
along it are the same curve.
"""
import math
from common import *

SW = SW_W


def closed(pts):
    return closed_d(pts)


def bbox(pts, pad=8):
    xs = [p[0] for p in pts]; ys = [p[1] for p in pts]
    return (min(xs)-pad, min(ys)-pad, max(xs)+pad, max(ys)+pad)


def centred_doc(box, body, defs=""):
    """a sprite whose pivot (the viewBox centre) is the centre of `box`"""
    x0, y0, x1, y1 = box
    return doc(x0, y0, x1-x0, y1-y0, body, defs)


def seam_d(points):
    """an open path through points: M, then C segments of a Catmull-Rom curve"""
    n = len(points)
    d = "M " + pt(points[0])
    for i in range(n-1):
        p0 = points[max(i-1, 0)]; p1 = points[i]; p2 = points[i+1]; p3 = points[min(i+2, n-1)]
        c1 = (p1[0] + (p2[0]-p0[0])/6, p1[1] + (p2[1]-p0[1])/6)
        c2 = (p2[0] - (p3[0]-p1[0])/6, p2[1] - (p3[1]-p1[1])/6)
        d += " C " + pt(c1) + " " + pt(c2) + " " + pt(p2)
    return d


def part_sprite(name, pts, fill, shade, light, extra="", thread=None):
    d = closed(pts)
    box = bbox(pts)
    # the shade shows as a rim along the lower edges: the face is the shape inset and lifted
    b = P(d, shade)
    face = translate(inset_pts(pts, 7, 120), 0, -5)
    b += P(poly_d(face), fill)
    b += extra
    if thread:
        inner = inset_pts(pts, 13, 90)
        b += P(poly_d(inner), "none", thread, 3, 'stroke-dasharray="9 7" opacity="0.85"')
    b += P(d, "none", OUT, SW)
    write(name, centred_doc(box, b))
    cx = (box[0]+box[2])/2; cy = (box[1]+box[3])/2
    return (cx/100, -cy/100, (box[2]-box[0])/100, (box[3]-box[1])/100)


# --- The sneaker upper ---------------------------------------------------------------------------
# Toe to the right. The base piece is the white upper on its sole; the toe cap, the tongue and the
# heel counter are placed on it; the seam joins the upper to the sole, run from the toe back to
# the heel (the piece is fed to the right under the needle).

UPPER = [(-208, 88), (-216, 30), (-206, -40), (-186, -78), (-150, -70), (-112, -52), (-78, -58),
         (-52, -84), (-20, -70), (40, -44), (110, -16), (168, 8), (206, 40), (222, 72), (214, 96),
         (120, 100), (0, 100), (-120, 100)]
TOE_CAP = [(118, 98), (122, 60), (146, 30), (180, 24), (206, 40), (222, 72), (214, 96), (170, 100)]
TONGUE = [(-70, -56), (-76, -104), (-58, -136), (-24, -142), (0, -126), (4, -96), (-12, -62), (-40, -48)]
HEEL_COUNTER = [(-208, 88), (-216, 30), (-208, -30), (-186, -40), (-160, -6), (-140, 46), (-128, 96)]
SNEAKER_SEAM = [(196, 82), (150, 84), (100, 85), (50, 86), (0, 86), (-50, 86), (-100, 85), (-150, 84), (-196, 80)]


def sneaker_base():
    b = ""
    box = (-236, -160, 236, 160)
    b += soft_shadow_ellipse(0, 136, 220, 14, 0.22)
    # lining seen at the collar, and the throat opening behind the tongue
    b += P(closed([(-186, -78), (-150, -92), (-110, -70), (-78, -76), (-52, -100), (-36, -80), (-78, -50), (-150, -58)]), C["blue_d"], OUT, 3)
    up = closed(UPPER)
    b += P(up, "#E3E8EF")
    b += P(poly_d(translate(inset_pts(UPPER, 10, 160), 0, -8)), "#FFFFFF")
    b += P("M -150 -46 C -110 -30 -60 -34 -30 -48", "none", C["grey_l"], 4)
    # eyestay with eyelets (the laces come later)
    eye = closed([(-52, -84), (-20, -70), (40, -44), (110, -16), (102, 2), (34, -24), (-26, -48), (-48, -62)])
    b += P(eye, C["blue"], OUT, 3)
    for t in (0.15, 0.38, 0.61, 0.84):
        x = -40 + 140*t; y = -70 + 66*t
        b += circle(x, y+8, 5, "#FFFFFF", OUT, 2.5)
    # side panel
    b += P(closed([(-110, 96), (-70, 40), (10, 22), (90, 40), (120, 96)]), C["blue"], OUT, 3)
    b += P("M -80 60 C -40 40 20 34 80 46", "none", C["blue_l"], 5)
    # the guide for the seam: where the stitches go
    b += P(seam_d(SNEAKER_SEAM), "none", C["grey_d"], 3, 'stroke-dasharray="4 10" opacity="0.9"')
    b += P(up, "none", OUT, SW)
    # the sole it is joined to
    mid = closed([(-214, 98), (0, 102), (218, 98), (232, 112), (222, 126), (0, 126), (-214, 124), (-226, 110)])
    b += P(mid, "#F4EEE4", OUT, SW)
    b += P("M -206 116 L 214 116", "none", C["red"], 5)
    out = "M -214 124 L 222 124 C 224 134 214 142 200 142 L -196 142 C -210 142 -218 134 -214 124 Z"
    b += P(out, C["grey_d"], OUT, SW)
    for x in range(-180, 200, 30):
        b += rect(x, 132, 14, 8, 2, C["grey_dd"])
    b += P(out, "none", OUT, SW)
    write("joining_sneaker_upper.svg", centred_doc(box, b))


def sneaker_parts():
    out = {}
    out["ToeCap"] = part_sprite("joining_sneaker_toe_cap.svg", TOE_CAP, C["red"], C["red_d"], C["red_l"],
                                P("M 140 52 C 156 38 176 34 196 42", "none", C["red_l"], 6), thread="#FFFFFF")
    out["Tongue"] = part_sprite("joining_sneaker_tongue.svg", TONGUE, C["blue_l"], C["blue"], "#FFFFFF",
                                P("M -58 -120 C -44 -132 -26 -134 -12 -124", "none", "#FFFFFF", 6) +
                                rect(-52, -110, 36, 20, 5, C["red"], OUT, 2.5), thread=C["blue_d"])
    out["HeelCounter"] = part_sprite("joining_sneaker_heel_counter.svg", HEEL_COUNTER, C["red"], C["red_d"], C["red_l"],
                                     P("M -200 60 C -206 30 -204 0 -196 -20", "none", C["red_l"], 6), thread="#FFFFFF")
    return out


# --- The pump --------------------------------------------------------------------------------------
# Toe to the right. The base piece is the rose upper; the stiletto and the patent outsole are
# placed on it; the seam runs along the topline, from the toe back to the heel.

PUMP = [(-196, 10), (-204, -40), (-192, -70), (-170, -58), (-120, -10), (-40, 30), (60, 44), (150, 62),
        (214, 88), (206, 104), (120, 100), (20, 84), (-80, 60), (-160, 40)]
STILETTO = [(-198, 14), (-128, 34), (-146, 70), (-158, 118), (-160, 150), (-184, 150), (-186, 100), (-192, 50)]
OUTSOLE = [(-150, 44), (-80, 66), (20, 92), (120, 106), (206, 106), (214, 96), (206, 118), (120, 120), (16, 106), (-86, 80), (-156, 56)]
PUMP_SEAM = [(176, 72), (120, 60), (60, 52), (0, 42), (-60, 24), (-110, 4), (-150, -26), (-178, -52)]


def pump_base():
    box = (-230, -170, 230, 170)
    b = soft_shadow_ellipse(0, 156, 210, 12, 0.22)
    # lining and insole seen through the opening
    b += P(closed([(-192, -70), (-150, -66), (-60, -8), (60, 24), (150, 48), (120, 56), (40, 38), (-80, 6), (-170, -50)]), C["rose_d"], OUT, 3)
    b += P("M -170 -56 C -120 -30 -40 6 60 26", "none", C["gold"], 6)
    d = closed(PUMP)
    b += P(d, C["rose_d"])
    b += P(poly_d(translate(inset_pts(PUMP, 8, 160), 0, -6)), C["rose"])
    b += P("M 60 60 C 110 66 160 76 196 90", "none", C["rose_l"], 5)
    b += P("M -180 -30 C -176 -10 -170 6 -160 20", "none", C["rose_l"], 5)
    b += P(seam_d(PUMP_SEAM), "none", "#A63A60", 3, 'stroke-dasharray="4 10" opacity="0.9"')
    b += P(d, "none", OUT, SW)
    # a gold bow on the throat
    bx, by = 128, 70
    bow = (f"M {bx} {by} C {bx-14} {by-14} {bx-24} {by-6} {bx-20} {by+4} C {bx-16} {by+12} {bx-6} {by+8} {bx} {by} "
           f"C {bx+8} {by-12} {bx+22} {by-6} {bx+20} {by+4} C {bx+18} {by+14} {bx+6} {by+10} {bx} {by} Z")
    b += P(bow, C["gold"], OUT, 3)
    b += circle(bx, by+1, 5, C["gold_d"], OUT, 2.5)
    write("joining_pump_upper.svg", centred_doc(box, b))


def pump_parts():
    out = {}
    out["Stiletto"] = part_sprite("joining_pump_stiletto.svg", STILETTO, C["black"], C["black_l"], C["black_h"],
                                  P("M -180 40 C -176 70 -172 100 -172 138", "none", C["black_h"], 5) +
                                  rect(-184, 140, 26, 12, 3, C["gold"], OUT, 3))
    out["Outsole"] = part_sprite("joining_pump_outsole.svg", OUTSOLE, C["black"], C["black_l"], C["black_h"],
                                 P("M -120 62 C -40 84 60 104 190 110", "none", C["black_h"], 3))
    return out


# --- Shared: the seams, the needle ---------------------------------------------------------------

def seam_sprite(name, points, box, thread):
    """the stitches along the seam; its path is the one the marks are placed along"""
    d = seam_d(points)
    b = P(d, "none", OUT, 9, 'stroke-dasharray="14 8"')
    b += P(d, "none", thread, 5, 'stroke-dasharray="14 8"')
    b += f'<path id="seam" d="{d}" fill="none" stroke="none"/>\n'
    write(name, centred_doc(box, b))


def seam_guide_sprite(name, points, box, dots):
    """the line to sew along, drawn only where the seam is not stitched yet (the scene shows it
    inside the marks): a cream band with a dark edge and a row of stitch dots, clear on any
    leather"""
    d = seam_d(points)
    b = P(d, "none", OUT, 15, 'stroke-linecap="round" opacity="0.9"')
    b += P(d, "none", "#FFF6E0", 10, 'stroke-linecap="round"')
    b += P(d, "none", dots, 4, 'stroke-linecap="round" stroke-dasharray="1 11"')
    write(name, centred_doc(box, b))


def next_mark():
    """the ring round the stitch mark to sew next: a bright gold ring with a dark edge"""
    b = circle(0, 0, 20, "none", OUT, 10)
    b += circle(0, 0, 20, "none", "#FFD23F", 6)
    b += circle(0, 0, 20, "none", "#FFFFFF", 1.5, 'opacity="0.8"')
    write("joining_next_mark.svg", doc(-28, -28, 56, 56, b))


def needle():
    """a sewing needle standing on its point, thread through the eye; the point is the sprite's
    bottom centre (0, +120), a glowing ring marks where the seam must pass"""
    b = ellipse(0, 116, 26, 10, "#FFE680", extra='opacity="0.55"')
    b += ellipse(0, 116, 18, 6, "none", "#FFFFFF", 3, 'opacity="0.9"')
    body = "M -7 -100 C -7 -112 7 -112 7 -100 L 6 60 L 0 118 L -6 60 Z"
    b += P(body, "#D6DCE4", OUT, 4)
    b += P("M -2 -96 L -2 60", "none", "#FFFFFF", 3)
    b += ellipse(0, -86, 2.6, 9, C["plum"])
    # the thread from the eye up and away in a loose curl
    b += P("M 0 -86 C 24 -100 40 -70 30 -40 C 22 -16 40 0 56 -8", "none", OUT, 7)
    b += P("M 0 -86 C 24 -100 40 -70 30 -40 C 22 -16 40 0 56 -8", "none", C["red"], 4)
    write("joining_needle.svg", doc(-60, -120, 120, 240, b))


if __name__ == "__main__":
    sneaker_base()
    pump_base()
    seam_sprite("joining_sneaker_seam.svg", SNEAKER_SEAM, (-236, -160, 236, 160), C["red"])
    seam_sprite("joining_pump_seam.svg", PUMP_SEAM, (-230, -170, 230, 170), C["gold"])
    seam_guide_sprite("joining_sneaker_seam_guide.svg", SNEAKER_SEAM, (-236, -160, 236, 160), C["red"])
    seam_guide_sprite("joining_pump_seam_guide.svg", PUMP_SEAM, (-230, -170, 230, 170), "#A63A60")
    next_mark()
    needle()
    for name, (x, y, w, h) in list(sneaker_parts().items()) + list(pump_parts().items()):
        print(f"{name}: centre ({x:.2f}, {y:.2f}) size ({w:.2f}, {h:.2f})")
