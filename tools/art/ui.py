from common import *

SCHEMES = {
    "teal": (C["teal"], C["teal_d"], C["teal_dd"], C["teal_l"]),
    "orange": (C["orange"], C["orange_d"], C["orange_dd"], C["orange_l"]),
}
LIP = 4

def round_button(name, S, scheme, symbol):
    base, dark, ddark, light = SCHEMES[scheme]
    cx = S/2; r = S/2 - 5; cy = S/2 - LIP/2
    b = ""
    # pressable edge: the face's silhouette stretched 4 px down, in the darker tone
    lip = (f"M {f(cx-r)} {f(cy)} A {f(r)} {f(r)} 0 0 1 {f(cx+r)} {f(cy)} L {f(cx+r)} {f(cy+LIP)} "
           f"A {f(r)} {f(r)} 0 0 1 {f(cx-r)} {f(cy+LIP)} Z")
    b += P(lip, ddark, OUT, SW_UI)
    b += circle(cx, cy, r, dark)
    b += circle(cx, cy - r*0.07, r*0.93, base)
    # gloss
    b += P(f"M {f(cx-r*0.62)} {f(cy-r*0.38)} A {f(r*0.72)} {f(r*0.72)} 0 0 1 {f(cx+r*0.1)} {f(cy-r*0.72)}",
           "none", light, max(4, r*0.1))
    b += circle(cx + r*0.3, cy - r*0.68, r*0.055, light)
    b += circle(cx, cy, r, "none", OUT, SW_UI)
    # symbol: white with a soft darker drop under it
    k = r/60.0
    sym_sh = symbol(ddark, base)
    sym = symbol("#FFFFFF", base)
    b += g(sym_sh, f"translate({f(cx)} {f(cy + 3.5*k)}) scale({f(k)})", 0.55)
    b += g(sym, f"translate({f(cx)} {f(cy)}) scale({f(k)})")
    write(name, doc(0, 0, S, S, b))

# symbols: drawn for a face radius of 60, centred on the origin; col = symbol colour, bg = face colour
def sym_play(col, bg):
    d = "M -14 -26 L 26 0 L -14 26 Z"
    return P(d, col, col, 14) + ""

def sym_star(col, bg):
    pts = []
    for i in range(10):
        a = math.radians(-90 + 36*i); rr = 30 if i % 2 == 0 else 13
        pts.append((rr*math.cos(a), rr*math.sin(a) + 2))
    return P(poly_d(pts), col, col, 7)

def sym_globe(col, bg):
    b = circle(0, 0, 28, "none", col, 7)
    b += ellipse(0, 0, 12, 28, "none", col, 5.5)
    b += line(-28, 0, 28, 0, col, 5.5)
    b += P("M -23 -14 C -10 -10 10 -10 23 -14", "none", col, 5)
    b += P("M -23 14 C -10 10 10 10 23 14", "none", col, 5)
    return b

def sym_privacy(col, bg):
    shield = "M 0 -32 C 9 -26 19 -24 28 -24 C 28 4 20 22 0 32 C -20 22 -28 4 -28 -24 C -19 -24 -9 -26 0 -32 Z"
    b = P(shield, col, col, 4)
    b += P("M -11 1 L -3 9 L 12 -8", "none", bg, 7)
    return b

def sym_gear(col, bg):
    pts = []
    n = 8
    for i in range(n*4):
        a = 2*math.pi*(i/(n*4)) - math.pi/2
        rr = 30 if (i % 4) in (1, 2) else 22
        pts.append((rr*math.cos(a), rr*math.sin(a)))
    b = P(poly_d(pts), col, col, 5)
    b += circle(0, 0, 10, bg)
    return b

def sym_close(col, bg):
    return line(-18, -18, 18, 18, col, 13) + line(18, -18, -18, 18, col, 13)

def sym_home(col, bg):
    b = P("M -30 -2 L 0 -28 L 30 -2", "none", col, 9)
    b += P("M -20 -8 L -20 24 L 20 24 L 20 -8 L 0 -24 Z", col, col, 5)
    b += rect(-7, 6, 14, 20, 4, bg)
    b += rect(12, -26, 8, 14, 1, col)
    return b

def sym_check(col, bg):
    return P("M -22 2 L -7 17 L 23 -15", "none", col, 13)

def speaker(col):
    return P("M -28 -9 L -16 -9 L 0 -24 L 0 24 L -16 9 L -28 9 Z", col, col, 6)

def sym_sound_on(col, bg):
    b = speaker(col)
    b += P("M 10 -11 C 16 -6 16 6 10 11", "none", col, 6)
    b += P("M 18 -21 C 30 -11 30 11 18 21", "none", col, 6)
    return g(b, "translate(2 0)")

def sym_sound_off(col, bg):
    b = speaker(col)
    b += line(12, -10, 30, 10, col, 7) + line(30, -10, 12, 10, col, 7)
    return g(b, "translate(-1 0)")

def note(col):
    b = P("M -12 -24 L 20 -32 L 20 -6", "none", col, 7)
    b += line(-12, -24, -12, 14, col, 7)
    b += line(20, -24, 20, 8, col, 7)
    b += ellipse(-19, 15, 10, 8, col, extra='transform="rotate(-20 -19 15)"')
    b += ellipse(13, 9, 10, 8, col, extra='transform="rotate(-20 13 9)"')
    b += P("M -12 -24 L 20 -32", "none", col, 10)
    return b

def sym_music_on(col, bg):
    return g(note(col), "translate(-1 3)")

def sym_music_off(col, bg):
    b = g(note(col), "translate(-1 3)")
    # slash with a gap in the face colour so it reads over the note
    b += line(-26, -28, 28, 26, bg, 15)
    b += line(-26, -28, 28, 26, col, 7)
    return b

def pill(scheme, x, y, w, h):
    """The body of a wide pressable button: lip, face, gloss and outline."""
    base, dark, ddark, light = SCHEMES[scheme]
    r = h/2
    b = ""
    b += rect(x, y+LIP, w, h, r, ddark, OUT, SW_UI)
    b += rect(x, y, w, h, r, dark)
    b += rect(x, y, w, h-6, r-3, base)
    return b

def next_pill():
    Wd, Ht = 220, 100
    base, dark, ddark, light = SCHEMES["orange"]
    x, y, w, h = 6, 8, 208, 80
    b = pill("orange", x, y, w, h)
    b += P(f"M {x+24} {y+18} C {x+40} {y+9} {x+80} {y+8} {x+120} {y+9}", "none", light, 6)
    b += circle(x+140, y+10, 3, light)
    b += rect(x, y, w, h, h/2, "none", OUT, SW_UI)
    arrow = "M -30 -7 L 4 -7 L 4 -22 L 32 0 L 4 22 L 4 7 L -30 7 Z"
    b += g(P(arrow, ddark, ddark, 8), f"translate({Wd/2} {y+h/2+3.5})", 0.55)
    b += g(P(arrow, "#FFFFFF", "#FFFFFF", 8), f"translate({Wd/2} {y+h/2})")
    write("button_next.svg", doc(0, 0, Wd, Ht, b))

def label_pill(name, scheme, Wd, Ht):
    """A wide pressable button with room for a label (the game draws the text)."""
    light = SCHEMES[scheme][3]
    x, y, w, h = 6, 6, Wd - 12, Ht - 12 - LIP
    b = pill(scheme, x, y, w, h)
    b += P(f"M {x+24} {y+16} C {x+40} {y+8} {x+90} {y+7} {x+150} {y+8}", "none", light, 6)
    b += circle(x+170, y+9, 3, light)
    b += rect(x, y, w, h, h/2, "none", OUT, SW_UI)
    write(name, doc(0, 0, Wd, Ht, b))

def corner(a, q, b):
    """the curve from a to b round the square corner q, as the rasteriser draws a rect's rounded
    corner (a quarter circle's control arms)"""
    k = 0.5522847493
    c1 = (a[0] + (q[0] - a[0]) * k, a[1] + (q[1] - a[1]) * k)
    c2 = (b[0] + (q[0] - b[0]) * k, b[1] + (q[1] - b[1]) * k)
    n = lambda v: f"{v:.4f}".rstrip("0").rstrip(".")
    return f"C {n(c1[0])} {n(c1[1])} {n(c2[0])} {n(c2[1])} {n(b[0])} {n(b[1])}"

def panel():
    Wd, Ht = 700, 460
    x, y, w, h, r = 6, 6, 688, 442, 36
    hb = 96
    # The rasteriser blends every pixel from a shape's leftmost to its rightmost edge on each row,
    # shown or not, and the card is drawn large: what the face hides is left out. The shadow
    # below the face is drawn from `cut` down, with its sides, on which the outline's outer edge
    # lies; of the face, the frame round the cream (under its edge, so that no seam shows). The
    # corners are the curves a rect's rounded corners are drawn with, so they look as they did.
    cut = y + h - r - 28
    bottom = y + 6 + h
    b = ""
    b += P(f"M {x} {cut} L {x} {bottom-r} {corner((x, bottom-r), (x, bottom), (x+r, bottom))} L {x+w-r} {bottom} "
           f"{corner((x+w-r, bottom), (x+w, bottom), (x+w, bottom-r))} L {x+w} {cut} Z", "#D9BE94", OUT, SW_UI)
    for x0 in (x, x+w):  # one shape a side: a shape's span on a row would reach across
        b += P(f"M {x0} {y+6+r} L {x0} {cut}", "none", OUT, SW_UI)
    face, top, low = "#F3E2C4", y+hb-4, y+h-r-10
    for side in (1, -1):
        x0 = x if side == 1 else x+w
        b += P(f"M {x0} {top} L {x0 + side*(r+2)} {top} L {x0 + side*(r+2)} {y+hb+r} L {x0 + side*6} {y+hb+r} L {x0 + side*6} {low+2} "
               f"L {x0} {low+2} Z", face)
    b += P(f"M {x} {low} L {x} {y+h-r} {corner((x, y+h-r), (x, y+h), (x+r, y+h))} L {x+w-r} {y+h} "
           f"{corner((x+w-r, y+h), (x+w, y+h), (x+w, y+h-r))} L {x+w} {low} Z", face)
    b += rect(x+3, y+hb, w-6, h-hb-10, r-4, C["cream"])
    head = (f"M {x} {y+hb} L {x} {y+r} A {r} {r} 0 0 1 {x+r} {y} L {x+w-r} {y} A {r} {r} 0 0 1 {x+w} {y+r} "
            f"L {x+w} {y+hb} Z")
    b += P(head, C["orange_d"])
    b += P(f"M {x} {y+hb-8} L {x} {y+r} A {r} {r} 0 0 1 {x+r} {y} L {x+w-r} {y} A {r} {r} 0 0 1 {x+w} {y+r} L {x+w} {y+hb-8} Z", C["orange"])
    b += P(f"M {x+30} {y+18} C {x+120} {y+12} {x+260} {y+12} {x+360} {y+13}", "none", C["orange_l"], 6)
    b += line(x, y+hb, x+w, y+hb, OUT, SW_UI)
    # stitching along the header and round the card
    b += P(f"M {x+26} {y+hb-14} L {x+w-26} {y+hb-14}", "none", "#FFFFFF", 3, 'stroke-dasharray="12 9" opacity="0.7"')
    b += rect(x+20, y+hb+18, w-40, h-hb-40, r-16, "none", "#C9A878", 3, 'stroke-dasharray="12 9"')
    # the outline in four parts, each with short spans; they overlap by 2 units
    o = f'fill="none" stroke="{OUT}" stroke-width="{SW_UI}" stroke-linejoin="round"'
    for x0 in (x, x+w):
        b += f'<path d="M {x0} {y+r} L {x0} {y+h-r}" {o}/>\n'
    b += (f'<path d="M {x} {y+r+2} L {x} {y+r} {corner((x, y+r), (x, y), (x+r, y))} L {x+w-r} {y} '
          f'{corner((x+w-r, y), (x+w, y), (x+w, y+r))} L {x+w} {y+r+2}" {o}/>\n')
    b += (f'<path d="M {x} {y+h-r-2} L {x} {y+h-r} {corner((x, y+h-r), (x, y+h), (x+r, y+h))} L {x+w-r} {y+h} '
          f'{corner((x+w-r, y+h), (x+w, y+h), (x+w, y+h-r))} L {x+w} {y+h-r-2}" {o}/>\n')
    write("panel.svg", doc(0, 0, Wd, Ht, b))

if __name__ == "__main__":
    round_button("button_play.svg", 240, "teal", sym_play)
    for name, scheme, sym in (("rate", "orange", sym_star), ("web", "teal", sym_globe),
                              ("privacy", "teal", sym_privacy), ("settings", "orange", sym_gear),
                              ("close", "orange", sym_close), ("home", "teal", sym_home),
                              ("yes", "teal", sym_check), ("no", "orange", sym_close),
                              ("sound_on", "teal", sym_sound_on), ("sound_off", "orange", sym_sound_off),
                              ("music_on", "teal", sym_music_on), ("music_off", "orange", sym_music_off)):
        round_button(f"button_{name}.svg", 128, scheme, sym)
    next_pill()
    label_pill("button_label_teal.svg", "teal", 460, 80)
    panel()
