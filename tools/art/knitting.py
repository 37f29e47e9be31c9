"""The knitting and stitching station's sprites: the knitting control, the node's rail and its
target zone, per yarn colour the node, the knitted piece's tile and the yarn roll, the knitting
needle, the socks (to stitch and finished), the stitch, the design cards and their shelf.

The sock's seam is one path, SOCK_SEAM, drawn once: the sock to stitch draws it as the dashed
guide line, sock_seam.svg carries it by id for the stitches that the scene repeats along it."""
import math
from common import *

# The sock designs, each knitted in two yarn colours (first colour: leg and foot; second: cuff,
# heel and toe). Names are the files' suffixes; indices are the design buttons'.
YARNS = {
    "rose": (C["rose"], "#C24C74", "#F7A3BF"),
    "cream": (C["cream"], "#E3CFAE", "#FFFFFF"),
    "noir": (C["black"], "#1B1B21", "#6A6A7C"),
    "gold": (C["gold"], C["gold_d"], C["gold_l"]),
    "mint": (C["teal"], C["teal_d"], C["teal_l"]),
    "sun": (C["yellow"], C["yellow_d"], "#FFE98A"),
}
DESIGNS = [("rose", "cream"), ("noir", "gold"), ("mint", "sun")]

TILE_W = 27          # one hit knits one column: 0.27 world units
BAND_H = 130         # the knitted piece's height

# The sock, side view, cuff up and toe to the right; origin at the sprite's centre.
SOCK_W, SOCK_H = 480, 430
SOCK_PTS = [(-150, -200), (-20, -200), (-20, -60), (10, -5), (90, 20), (175, 45), (222, 95),
            (220, 150), (185, 185), (100, 195), (-40, 195), (-120, 190), (-175, 150), (-195, 80),
            (-190, -40)]
# The seam, from under the cuff down the front of the leg and along the top of the foot to the toe.
SOCK_SEAM = "M -40 -120 C -40 -90 -40 -70 -36 -50 C -28 -14 4 10 50 24 C 100 40 150 52 186 80 C 204 96 208 118 204 140"


def shade(hex_, k):
    r, g_, b = int(hex_[1:3], 16), int(hex_[3:5], 16), int(hex_[5:7], 16)
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(v * k))) for v in (r, g_, b))


# --- The knitting stage ------------------------------------------------------------------------

def knit_control():
    """A round teal button with crossed needles and a yarn ball; a needle points down from it to
    the rail's target zone. The object's origin is the picture's centre; the scene places it."""
    w, h = 160, 220
    cy = -44  # the button's centre, above the picture's centre
    r = 66
    b = soft_shadow_ellipse(0, cy + r + 8, r * 0.9, 12, 0.18)
    # the pointer needle down to the rail
    b += rect(-7, cy + 40, 14, 72, 7, C["gold"], OUT, 4)
    b += P(f"M -7 {cy+108} L 0 {cy+125} L 7 {cy+108} Z", C["gold_d"], OUT, 4)
    b += line(-2, cy + 70, -2, cy + 104, C["gold_l"], 3)
    # the button: bottom edge, face, highlight
    b += circle(0, cy + 5, r, C["teal_dd"], OUT, SW_UI)
    b += circle(0, cy, r, C["teal"], OUT, SW_UI)
    b += P(f"M {-r*0.7} {cy-r*0.35} C {-r*0.5} {cy-r*0.85} {r*0.3} {cy-r*0.95} {r*0.62} {cy-r*0.5}", "none", C["teal_l"], 7)
    # yarn ball and crossed needles in white
    b += circle(0, cy + 10, 24, C["white"], OUT, 3.5)
    for k in (-1, 1):
        b += P(f"M {-18} {cy+k*6+10} C {-6} {cy+k*16+10} {6} {cy+k*16+10} 18 {cy+k*6+10}", "none", C["teal_d"], 3)
    for sx in (-1, 1):
        b += line(sx * -40, cy - 38, sx * 30, cy + 40, C["white"], 7)
        b += circle(sx * -40, cy - 38, 8, C["white"], OUT, 3)
    return doc(-w / 2, -h / 2, w, h, b)


def knit_rail():
    """The rail the node sweeps along: a wooden groove with ticks; 5.4 x 0.5 world units."""
    w, h = 540, 50
    b = soft_shadow_ellipse(0, 16, 262, 10, 0.16)
    b += rect(-266, -16, 532, 32, 16, C["bench_d"], OUT, SW_W)
    b += rect(-258, -8, 516, 14, 7, "#8C5B36")
    b += line(-250, -11, 250, -11, "#F0D3AA", 3)
    for i in range(13):
        x = -240 + i * 40
        b += line(x, 9, x, 13, "#8C5B36", 3)
    return doc(-w / 2, -h / 2, w, h, b)


def knit_target():
    """The target zone on the rail under the control: where the node must be for a hit."""
    w, h = 170, 70
    defs = ("<radialGradient id=\"glow\" cx=\"50%\" cy=\"50%\" r=\"50%\">"
            "<stop offset=\"0\" stop-color=\"#FFF6B0\" stop-opacity=\"0.9\"/>"
            "<stop offset=\"0.7\" stop-color=\"#FFD23F\" stop-opacity=\"0.45\"/>"
            "<stop offset=\"1\" stop-color=\"#FFD23F\" stop-opacity=\"0\"/></radialGradient>\n")
    b = ellipse(0, 0, 84, 34, "url(#glow)")
    b += rect(-78, -22, 156, 44, 22, "none", C["orange"], 5, 'stroke-dasharray="14 9"')
    return doc(-w / 2, -h / 2, w, h, b, defs)


def knit_node(name):
    """The node: a yarn bead with a white shine and a little arrow up to the control."""
    base, dark, light = YARNS[name]
    w, h = 60, 70
    b = ellipse(0, 26, 20, 6, "#000000", extra='opacity="0.18"')
    b += P("M -9 -22 L 0 -33 L 9 -22 Z", C["orange"], OUT, 3)
    b += circle(0, 2, 22, base, OUT, 4)
    b += P("M -22 2 C -22 14 -12 24 0 24 C 12 24 22 14 22 2 C 14 12 -14 12 -22 2 Z", dark)
    b += circle(0, 2, 22, "none", OUT, 4)
    b += circle(-8, -6, 6, light)
    b += circle(-8, -6, 3, C["white"])
    return doc(-w / 2, -h / 2, w, h, b)


def knit_piece(name):
    """One column of knitted stitches (a stack of Vs), tiled along X as the piece grows."""
    base, dark, light = YARNS[name]
    w, h = TILE_W, BAND_H
    b = rect(-w / 2, -h / 2, w, h, 0, base)
    rows = 6
    rh = (h - 16) / rows
    for i in range(rows):
        y0 = -h / 2 + 8 + i * rh
        for sx in (-1, 1):
            d = f"M 0 {f(y0 + rh)} C {f(sx*3)} {f(y0 + rh*0.55)} {f(sx*8)} {f(y0 + rh*0.2)} {f(sx*12)} {f(y0)}"
            b += P(d, "none", dark, 7)
            b += P(d, "none", light, 2.4)
    # the edges of the fabric, top and bottom
    b += rect(-w / 2, -h / 2, w, 7, 0, dark) + rect(-w / 2, h / 2 - 7, w, 7, 0, dark)
    b += line(-w / 2, -h / 2 + 1.5, w / 2, -h / 2 + 1.5, OUT, 3) + line(-w / 2, h / 2 - 1.5, w / 2, h / 2 - 1.5, OUT, 3)
    return doc(-w / 2, -h / 2, w, h, b)


def yarn_roll(name):
    """A ball of yarn, centred so that it turns without wobble; 1.4 world units across."""
    base, dark, light = YARNS[name]
    w = h = 150
    r = 66
    b = circle(0, 0, r, base, OUT, SW_W)
    b += P(f"M {-r} 0 C {-r} {r*0.6} {-r*0.5} {r} 0 {r} C {r*0.3} {r} {r*0.8} {r*0.5} {r*0.9} {r*0.1} "
           f"C {r*0.4} {r*0.5} {-r*0.4} {r*0.55} {-r} 0 Z", dark)
    for k in range(-3, 4):
        b += P(f"M {f(-r*0.92)} {f(k*16 - 10)} C {f(-r*0.3)} {f(k*16 - 40)} {f(r*0.3)} {f(k*16 + 20)} {f(r*0.92)} {f(k*16 - 8)}",
               "none", dark if k % 2 else light, 4)
    for k in (-1, 1):
        b += P(f"M {f(k*18)} {f(-r*0.95)} C {f(k*50)} {f(-r*0.3)} {f(k*40)} {f(r*0.4)} {f(k*8)} {f(r*0.97)}", "none", light, 3.5)
    b += circle(0, 0, r, "none", OUT, SW_W)
    b += circle(-28, -30, 9, C["white"], extra='opacity="0.7"')
    # the loose end, leaving to the right
    b += P(f"M {r*0.7} {-r*0.7} C {r*0.95} {-r*0.95} {r*1.05} {-r*0.5} {r*1.08} {-r*0.2}", "none", dark, 6)
    return doc(-w / 2, -h / 2, w, h, b)


def yarn_strand(name):
    """The strand from the yarn roll up to the knitted piece, 1 world unit long."""
    base, dark, light = YARNS[name]
    w, h = 110, 40
    d = "M -50 8 C -34 -12 -20 12 -4 -2 C 12 -14 26 10 38 0 C 44 -5 48 -3 50 0"
    return doc(-w / 2, -h / 2, w, h, P(d, "none", OUT, 9) + P(d, "none", base, 5) + P(d, "none", light, 1.5))


def spindle():
    """The wooden stand the yarn roll turns on."""
    w, h = 150, 120
    b = soft_shadow_ellipse(0, 48, 60, 10, 0.2)
    b += P("M -46 50 L -10 -8 L 10 -8 L 46 50 Z", C["bench_d"], OUT, SW_W)
    b += P("M -30 50 L -6 6 L 0 6 L -16 50 Z", "#E9B987")
    b += rect(-56, 40, 112, 16, 8, "#A8703F", OUT, SW_W)
    b += circle(0, -10, 12, C["gold"], OUT, 4)
    return doc(-w / 2, -h / 2, w, h, b)


def knitting_needle():
    """The long needle the knitted piece hangs from; 5.8 x 0.4 world units."""
    w, h = 580, 40
    b = rect(-270, -6, 540, 12, 6, C["gold"], OUT, 4)
    b += line(-262, -2, 250, -2, C["gold_l"], 3)
    b += P("M 270 -6 L 288 0 L 270 6 Z", C["gold_d"], OUT, 3)
    b += circle(-272, 0, 15, C["rose"], OUT, 4)
    b += circle(-276, -4, 5, C["rose_l"])
    return doc(-w / 2, -h / 2, w, h, b)


# --- The sock ----------------------------------------------------------------------------------

def sock_shape():
    return closed_d(SOCK_PTS, 0.9)


def sock_body(first, second, with_stitches):
    a, ad, al = YARNS[first]
    s, sd, sl = YARNS[second]
    outline = sock_shape()
    b = soft_shadow_ellipse(20, 200, 200, 18, 0.2)
    b += P(outline, a)
    # shade along the sole and the back
    b += P("M -195 80 C -180 160 -120 195 -40 196 L 100 196 C 160 194 205 180 218 140 C 180 170 120 176 40 174 "
           "C -60 172 -150 160 -195 80 Z", ad)
    # knit ribs down the leg and along the foot
    for x in range(-160, -30, 26):
        b += P(f"M {x} -130 C {x+2} -60 {x} 0 {x-6} 80", "none", ad, 3, 'opacity="0.55"')
    # heel and toe patches in the second colour
    b += P("M -195 60 C -196 120 -170 170 -120 188 C -100 150 -110 100 -150 70 C -166 60 -182 56 -195 60 Z", s)
    b += P("M 150 40 C 190 56 222 90 221 140 C 218 170 196 186 170 192 C 176 150 176 90 150 40 Z", s)
    # the cuff: ribbed band in the second colour
    b += rect(-160, -205, 150, 80, 16, s, OUT, SW_W)
    for x in range(-146, -20, 16):
        b += line(x, -196, x, -134, sd, 5)
        b += line(x + 3, -196, x + 3, -150, sl, 2)
    b += P(outline, "none", OUT, SW_W)
    b += rect(-160, -205, 150, 80, 16, "none", OUT, SW_W)
    b += P("M -150 -120 C -120 -112 -60 -112 -24 -120", "none", al, 6, 'opacity="0.8"')
    if with_stitches:
        b += seam_stitches()
    else:
        # the line to stitch along, dashed
        b += P(SOCK_SEAM, "none", C["white"], 8, 'stroke-dasharray="12 10" opacity="0.9"')
        b += P(SOCK_SEAM, "none", OUT, 3.5, 'stroke-dasharray="12 10"')
    return b


def seam_stitches():
    """The finished seam, as the stitches would leave it (the finished sock draws it in)."""
    d = SOCK_SEAM
    return P(d, "none", OUT, 12, 'stroke-dasharray="18 8"') + P(d, "none", C["white"], 6, 'stroke-dasharray="18 8"')


def sock(first, second, done):
    w, h = SOCK_W, 500
    b = sock_body(first, second, done)
    if done:
        # a little bow at the cuff and two sparkles
        b += P("M -90 -206 C -120 -236 -136 -196 -96 -196 Z", C["rose"], OUT, 4)
        b += P("M -80 -206 C -50 -236 -34 -196 -74 -196 Z", C["rose"], OUT, 4)
        b += circle(-85, -203, 9, C["rose_d"], OUT, 4)
        for (x, y, r) in ((150, -60, 16), (60, -150, 11)):
            b += P(f"M {x} {y-r} L {x+r*0.3} {y-r*0.3} L {x+r} {y} L {x+r*0.3} {y+r*0.3} L {x} {y+r} "
                   f"L {x-r*0.3} {y+r*0.3} L {x-r} {y} L {x-r*0.3} {y-r*0.3} Z", C["yellow"], OUT, 3)
    return doc(-w / 2, -h / 2, w, h, b)


def sock_seam_file():
    """The seam by id, for the stitches repeated along it (same coordinates as the sock)."""
    w, h = SOCK_W, 500
    return doc(-w / 2, -h / 2, w, h, f'<path id="seam" d="{SOCK_SEAM}" fill="none" stroke="none"/>\n')


def stitch():
    """One stitch of thread across the seam, drawn along +x (the repeat turns it along the seam)."""
    w, h = 40, 30
    b = P("M -14 6 C -6 -8 6 -8 14 6", "none", OUT, 11) + P("M -14 6 C -6 -8 6 -8 14 6", "none", C["white"], 6)
    b += circle(-14, 6, 4, C["red"]) + circle(14, 6, 4, C["red"])
    return doc(-w / 2, -h / 2, w, h, b)


def thread_spool():
    """A spool of white thread with a needle through it, for the stitching bench."""
    w, h = 150, 170
    b = soft_shadow_ellipse(0, 72, 62, 12, 0.2)
    b += rect(-56, 44, 112, 24, 10, "#A8703F", OUT, SW_W)
    b += rect(-40, -50, 80, 96, 8, C["white"], OUT, SW_W)
    for y in range(-40, 44, 12):
        b += line(-36, y, 36, y + 6, "#DCDCE4", 3)
    b += rect(-56, -70, 112, 24, 10, "#C68B55", OUT, SW_W)
    b += line(-30, -80, 48, 40, "#C9CCD2", 6) + line(-30, -80, 48, 40, OUT, 1.5)
    b += circle(-30, -80, 6, "none", OUT, 3)
    return doc(-w / 2, -h / 2, w, h, b)


# --- The design choice (canvas px) ---------------------------------------------------------------

def sock_mini(first, second):
    """The sock at card size: the same shape, scaled."""
    return g(sock_body(first, second, True), "scale(0.24)")


def sock_card(first, second):
    w, h = 150, 150
    b = rect(-71, -67, 142, 142, 20, C["orange_dd"], OUT, SW_UI)
    b += rect(-71, -73, 142, 142, 20, C["cream"], OUT, SW_UI)
    b += rect(-61, -63, 122, 122, 14, "none", C["cream_d"], 3, 'stroke-dasharray="8 6"')
    b += g(sock_mini(first, second), "translate(0 -4)")
    return doc(-w / 2, -h / 2, w, h, b)


def design_shelf():
    """The wooden shelf the design cards stand on; 600 x 150 canvas px."""
    w, h = 600, 150
    b = rect(-292, -60, 584, 128, 26, "#C8925F", OUT, SW_UI)
    b += rect(-282, -50, 564, 106, 20, "#E9C9A0")
    for y in (-20, 12, 40):
        b += P(f"M -270 {y} C -120 {y-6} 60 {y+6} 270 {y}", "none", "#D9A877", 3)
    b += rect(-292, 48, 584, 22, 11, "#A8703F", OUT, SW_UI)
    return doc(-w / 2, -h / 2, w, h, b)


if __name__ == "__main__":
    write("knit_control.svg", knit_control())
    write("knit_rail.svg", knit_rail())
    write("knit_target.svg", knit_target())
    write("knitting_needle.svg", knitting_needle())
    write("yarn_spindle.svg", spindle())
    for name in YARNS:
        write(f"knit_node_{name}.svg", knit_node(name))
        write(f"knit_piece_{name}.svg", knit_piece(name))
        write(f"yarn_roll_{name}.svg", yarn_roll(name))
        write(f"yarn_strand_{name}.svg", yarn_strand(name))
    for first, second in DESIGNS:
        write(f"sock_{first}_{second}.svg", sock(first, second, False))
        write(f"sock_{first}_{second}_done.svg", sock(first, second, True))
        write(f"sock_card_{first}_{second}.svg", sock_card(first, second))
    write("sock_seam.svg", sock_seam_file())
    write("stitch.svg", stitch())
    write("thread_spool.svg", thread_spool())
    write("design_shelf.svg", design_shelf())
