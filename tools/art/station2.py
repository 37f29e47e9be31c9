from common import *
import random

def paper_sheet():
    vb = (-360, -262, 720, 524)
    W, H = 690, 490
    x0, y0 = -W/2, -H/2
    body = ""
    # soft drop shadow on the bench
    # sheet with the lower-right corner folded up
    fold = 58
    sheet = (f"M {f(x0+10)} {f(y0)} L {f(x0+W-10)} {f(y0)} C {f(x0+W-4)} {f(y0)} {f(x0+W)} {f(y0+4)} {f(x0+W)} {f(y0+10)} "
             f"L {f(x0+W)} {f(y0+H-fold)} L {f(x0+W-fold)} {f(y0+H)} L {f(x0+10)} {f(y0+H)} "
             f"C {f(x0+4)} {f(y0+H)} {f(x0)} {f(y0+H-4)} {f(x0)} {f(y0+H-10)} L {f(x0)} {f(y0+10)} "
             f"C {f(x0)} {f(y0+4)} {f(x0+4)} {f(y0)} {f(x0+10)} {f(y0)} Z")
    body += P(sheet, "#000000", extra='transform="translate(10 13)" opacity="0.08"')
    body += P(sheet, "#000000", extra='transform="translate(5 8)" opacity="0.11"')
    body += P(sheet, "#E4EEEC")
    body += P(sheet, "#F3F8F6", extra='transform="translate(-4 -5) scale(0.992)"')
    # grid: fine lines every 25, stronger every 100
    grid = ""
    for i in range(1, int(W/25)):
        x = x0 + i*25
        if i % 2: continue
        if x > x0+W-fold and False: pass
        strong = (i % 4 == 0)
        ybot = y0+H-4 if x < x0+W-fold else y0+H-fold+(x0+W-x)-(fold) + fold - 8 - (x-(x0+W-fold))
        ybot = min(y0+H-6, y0+H-6 - max(0, x-(x0+W-fold)))
        grid += line(x, y0+8, x, ybot, "#CBDFDB" if strong else "#DDEBE8", 2 if strong else 1.5)
    for j in range(1, int(H/25)):
        y = y0 + j*25
        if j % 2: continue
        strong = (j % 4 == 0)
        xr = min(x0+W-6, x0+W-6 - max(0, y-(y0+H-fold)))
        grid += line(x0+8, y, xr, y, "#CBDFDB" if strong else "#DDEBE8", 2 if strong else 1.5)
    body += g(grid)
    # margin rule and ruler ticks along the top edge
    body += line(x0+34, y0+8, x0+34, y0+H-8, "#F2A7A7", 2)
    for i in range(0, 27):
        x = x0 + 50 + i*24
        body += line(x, y0+8, x, y0+(22 if i % 5 == 0 else 15), "#8FB3AD", 2)
    # folded corner
    body += P(f"M {f(x0+W)} {f(y0+H-fold)} L {f(x0+W-fold)} {f(y0+H)} L {f(x0+W-fold+6)} {f(y0+H-fold+6)} Z", "#C9DAD6", OUT, 3.5)
    body += P(f"M {f(x0+W-fold+10)} {f(y0+H-fold+12)} L {f(x0+W-14)} {f(y0+H-fold+3)}", "none", "#E9F2F0", 3)
    body += P(sheet, "none", OUT, SW_W)
    # tape strips holding the sheet down
    for (tx, ty, a) in ((x0+30, y0+18, -34), (x0+W-30, y0+18, 34), (x0+30, y0+H-18, 34)):
        t = rect(-40, -13, 80, 26, 3, "#F6E3A6", OUT, 2.5, 'opacity="0.9"')
        t += line(-34, -6, 30, -6, "#FFF5D2", 3)
        body += g(t, f"translate({f(tx)} {f(ty)}) rotate({a})")
    write("paper_sheet.svg", doc(*vb, body))

def pencil_icon(scale=1.0):
    # small pencil pointing to the lower left, centred on the origin
    b = ""
    b += P("M -14 14 L -10 4 L 10 -16 L 16 -10 L -4 10 Z", C["yellow"], OUT, 3)
    b += P("M -10 4 L -4 10 L -14 14 Z", "#F5CF98", OUT, 3)
    b += P("M -14 14 L -12 9 L -9 12 Z", "#45454F")
    b += P("M 10 -16 L 13 -19 C 15 -21 17 -21 19 -19 C 21 -17 21 -15 19 -13 L 16 -10 Z", "#F48FB1", OUT, 3)
    b += line(-6, 2, 8, -12, "#FFF0B0", 2.2)
    return g(b, f"scale({scale})")

def scissors_icon(scale=1.0):
    b = ""
    # blades cross at the pivot and point left
    b += P("M 10 -8 L -19 6", "none", OUT, 9) + P("M 10 8 L -19 -6", "none", OUT, 9)
    b += P("M 8 -7 L -18 5.5", "none", "#DDE2E8", 4) + P("M 8 7 L -18 -5.5", "none", "#DDE2E8", 4)
    b += P("M 8 7 L -6 0.5", "none", "#FFFFFF", 1.6)
    b += circle(14, -10, 5.5, "none", OUT, 9) + circle(14, -10, 5.5, "none", C["red"], 4)
    b += circle(14, 10, 5.5, "none", OUT, 9) + circle(14, 10, 5.5, "none", C["red"], 4)
    b += circle(-1.5, 0, 2.6, OUT)
    return g(b, f"scale({scale})")

def start_marker(name, icon):
    vb = (-45, -45, 90, 90)
    b = ""
    b += circle(0, 0, 43, C["orange_l"], extra='opacity="0.45"')
    b += circle(0, 2.5, 34, C["orange_d"], OUT, 3.5)
    b += circle(0, 0, 34, C["orange"], OUT, 3.5)
    b += P("M -24 -14 A 28 28 0 0 1 6 -28", "none", C["orange_l"], 4)
    b += circle(0, 0, 24, "#FFFFFF", OUT, 3)
    b += P("M -18 10 A 20 20 0 0 0 18 10", "none", "#F3E6D6", 4)
    b += icon
    # a little play-style notch ring made of ticks, reads as "start"
    write(name, doc(*vb, b))

def hint_indicator():
    vb = (-50, -60, 100, 120)
    defs = ('<radialGradient id="glow" cx="50%" cy="50%" r="50%">'
            '<stop offset="0" stop-color="#FFF6C8" stop-opacity="0.95"/>'
            '<stop offset="0.5" stop-color="#FFE680" stop-opacity="0.6"/>'
            '<stop offset="1" stop-color="#FFE680" stop-opacity="0"/></radialGradient>\n')
    b = ""
    b += circle(0, -6, 50, "url(#glow)")
    # landing ring under the tip
    b += ellipse(0, 50, 26, 8, "none", "#FFFFFF", 4, 'opacity="0.95"')
    b += ellipse(0, 52, 26, 8, "none", C["orange_d"], 2, 'opacity="0.6"')
    arrow = ("M -13 -50 L 13 -50 C 16 -50 17 -48 17 -45 L 17 0 L 33 0 C 38 0 40 5 37 9 "
             "L 5 42 C 2 45 -2 45 -5 42 L -37 9 C -40 5 -38 0 -33 0 L -17 0 L -17 -45 C -17 -48 -16 -50 -13 -50 Z")
    b += P(arrow, C["orange_d"], OUT, 4, 'transform="translate(0 4)"')
    b += P(arrow, C["orange"], OUT, 4)
    b += P("M 5 -46 L 13 -46 L 13 4 L 30 4 L 2 34 L -2 30 L 20 8 L 5 8 Z", C["orange_d"], extra='opacity="0.55"')
    b += P("M -10 -42 L -10 -6", "none", C["orange_l"], 5)
    b += P("M -29 7 L -14 22", "none", C["orange_l"], 5)
    b += P(arrow, "none", OUT, 4)
    write("hint_indicator.svg", doc(*vb, b, defs))

SNEAKER_CONFETTI = {
    "confetti_red": (C["red"], C["red_d"], "rect"),
    "confetti_blue": (C["blue"], C["blue_d"], "curl"),
    "confetti_yellow": (C["yellow"], C["yellow_d"], "circle"),
    "confetti_teal": (C["teal"], C["teal_d"], "tri"),
}

def confetti_pieces(sets):
    """one 0.28 x 0.28 piece per entry: name -> (colour, its shade, rect | curl | circle | tri)"""
    vb = (-14, -14, 28, 28)
    for name, (col, dark, kind) in sets.items():
        b = ""
        if kind == "rect":
            b += g(rect(-6, -11, 12, 22, 2.5, dark, OUT, 2.2) + rect(-6, -11, 12, 14, 2.5, col) +
                   rect(-6, -11, 12, 22, 2.5, "none", OUT, 2.2) + line(-2.5, -7, -2.5, 0, "#FFFFFF", 2, 'opacity="0.6"'), "rotate(24)")
        elif kind == "curl":
            d = "M -11 6 C -8 -6 -2 -6 0 0 C 2 6 8 6 11 -6"
            b += P(d, "none", OUT, 9.5) + P(d, "none", dark, 5.5) + P(d, "none", col, 3, 'transform="translate(0 -1)"')
        elif kind == "circle":
            b += circle(0, 0, 10, dark, OUT, 2.2) + circle(-1, -1.5, 8, col) + circle(-3.5, -4, 2.6, "#FFF6C8")
            b += circle(0, 0, 10, "none", OUT, 2.2)
        else:
            b += P("M 0 -11 L 11 9 L -11 9 Z", dark, OUT, 2.2) + P("M 0 -7 L 7.5 6 L -7.5 6 Z", col)
            b += P("M 0 -11 L 11 9 L -11 9 Z", "none", OUT, 2.2) + line(-1.5, -5, -5, 2, "#D8FFF8", 2)
        write(name + ".svg", doc(*vb, b))

def confetti():
    confetti_pieces(SNEAKER_CONFETTI)
    # sparkle
    vb = (-15, -15, 30, 30)
    star = "M 0 -14 C 1.5 -4 4 -1.5 14 0 C 4 1.5 1.5 4 0 14 C -1.5 4 -4 1.5 -14 0 C -4 -1.5 -1.5 -4 0 -14 Z"
    b = P(star, C["gold"], OUT, 2) + P("M 0 -8 C 0.8 -2.5 2.5 -0.8 8 0 C 2.5 0.8 0.8 2.5 0 8 C -0.8 2.5 -2.5 0.8 -8 0 C -2.5 -0.8 -0.8 -2.5 0 -8 Z", "#FFF6C8")
    b += circle(0, 0, 2.2, "#FFFFFF")
    write("star_sparkle.svg", doc(*vb, b))

if __name__ == "__main__":
    paper_sheet()
    start_marker("start_marker_trace.svg", pencil_icon(1.05))
    start_marker("start_marker_cut.svg", scissors_icon(1.05))
    hint_indicator()
    confetti()
