from common import *
import random

def loading_bar():
    Wd, Ht = 700, 56
    b = ""
    b += rect(4, 4, 692, 48, 24, "#FFFFFF", OUT, SW_UI)
    b += rect(10, 10, 680, 36, 18, "#6B4A36")
    b += rect(10, 10, 680, 10, 5, "#4A2C1A", extra='opacity="0.35"')
    b += rect(4, 4, 692, 48, 24, "none", OUT, SW_UI)
    write("loading_bar_frame.svg", doc(0, 0, Wd, Ht, b))
    # fill: same box, sits inside the frame's track
    b = ""
    cap = capsule_poly(10, 10, 680, 36, 20)
    b += P(poly_d(cap), C["teal"])
    stripes = ""
    for i in range(-2, 40):
        x = 10 + i*30
        para = [(x, 10), (x+14, 10), (x+14-22, 46), (x-22, 46)]
        cl = clip_convex(para, cap)
        if len(cl) >= 3:
            stripes += P(poly_d(cl), C["teal_l"])
    b += stripes
    b += P(poly_d(clip_convex([(0, 33), (700, 33), (700, 46), (0, 46)], cap)), C["teal_d"], extra='opacity="0.7"')
    b += P("M 26 17 L 674 17", "none", "#FFFFFF", 4, 'opacity="0.55"')
    write("loading_bar_fill.svg", doc(0, 0, Wd, Ht, b))

def loading_ball():
    S = 120
    b = ""
    cx = cy = 60; r = 44
    tail = "M 90 92 C 100 104 106 110 102 112 C 95 116 90 105 100 100 C 108 96 114 104 116 112"
    b += P(tail, "none", OUT, 8) + P(tail, "none", C["rose"], 4)
    b += circle(cx, cy, r, C["rose_d"], OUT, SW_UI)
    b += circle(cx-3, cy-4, r-5, C["rose"])
    def arc(k, rr=r-2, n=28):
        return [(rr*math.cos(math.pi*i/n), k*rr*math.sin(math.pi*i/n)) for i in range(n+1)]
    # under layer: strands across the whole ball
    under = ""
    for k in (-0.85, -0.55, -0.25, 0.05, 0.35, 0.65, 0.9):
        under += P(poly_d(arc(k), False), "none", C["rose_d"], 3.5)
    b += g(under, f"translate({cx} {cy}) rotate(25)")
    # top layer: a band wound the other way
    band = arc(0.95) + list(reversed(arc(-0.15)))
    top = P(poly_d(band), C["rose"])
    for k in (0.05, 0.3, 0.55, 0.8):
        top += P(poly_d(arc(k), False), "none", "#FFB3CA", 3.5)
    top += P(poly_d(arc(-0.15), False), "none", C["rose_d"], 3)
    b += g(top, f"translate({cx} {cy}) rotate(-60)")
    b += P(f"M {cx-32} {cy-20} A 36 36 0 0 1 {cx-10} {cy-37}", "none", "#FFE0EA", 5)
    b += circle(cx, cy, r, "none", OUT, SW_UI)
    write("loading_ball.svg", doc(0, 0, S, S, b))

def loading_ad_badge():
    Wd, Ht = 240, 180
    b = ""
    # antennae
    b += line(98, 40, 76, 8, OUT, 8) + line(98, 40, 76, 8, C["grey_l"], 3.5)
    b += line(142, 40, 166, 10, OUT, 8) + line(142, 40, 166, 10, C["grey_l"], 3.5)
    b += circle(76, 8, 6, C["red"], OUT, 3) + circle(166, 10, 6, C["red"], OUT, 3)
    # legs
    b += P("M 60 150 L 50 172", "none", OUT, 9) + P("M 180 150 L 190 172", "none", OUT, 9)
    # cabinet
    b += rect(20, 44, 200, 116, 26, C["teal_dd"], OUT, SW_UI)
    b += rect(20, 40, 200, 116, 26, C["teal"])
    b += P("M 44 50 L 140 50", "none", C["teal_l"], 5)
    b += rect(20, 40, 200, 120, 26, "none", OUT, SW_UI)
    # screen
    b += rect(38, 58, 138, 86, 16, C["plum"], OUT, 3)
    b += P("M 50 68 L 92 68", "none", "#FFFFFF", 4, 'opacity="0.25"')
    b += P("M 94 82 L 124 101 L 94 120 Z", "#FFFFFF", "#FFFFFF", 7)
    # knobs
    b += circle(198, 80, 9, C["orange"], OUT, 3) + circle(198, 112, 9, C["orange"], OUT, 3)
    b += line(198, 80, 202, 75, OUT, 2.5) + line(198, 112, 193, 108, OUT, 2.5)
    write("loading_ad_badge.svg", doc(0, 0, Wd, Ht, b))

def loading_background():
    Wd, Ht = 1360, 768
    defs = ('<radialGradient id="bg" cx="50%" cy="45%" r="75%">'
            '<stop offset="0" stop-color="#FFF2DC"/><stop offset="0.7" stop-color="#F8D9AE"/>'
            '<stop offset="1" stop-color="#EFC48E"/></radialGradient>\n')
    b = rect(0, 0, Wd, Ht, 0, "url(#bg)")
    # faint pattern of workshop things on a tilted grid
    rnd = random.Random(3)
    col = "#E9B57C"
    items = []
    for row in range(0, 9):
        for colm in range(0, 12):
            x = colm*124 + (62 if row % 2 else 0) - 10
            y = row*96 + 20
            items.append((x + rnd.uniform(-14, 14), y + rnd.uniform(-10, 10), rnd.randrange(4), rnd.uniform(-35, 35)))
    pat = ""
    for (x, y, k, a) in items:
        if k == 0:   # button
            s = circle(0, 0, 16, "none", col, 5) + circle(-5, -5, 3, col) + circle(5, -5, 3, col) + circle(-5, 5, 3, col) + circle(5, 5, 3, col)
        elif k == 1:  # spool
            s = rect(-14, -18, 28, 6, 2, col) + rect(-14, 12, 28, 6, 2, col) + rect(-9, -12, 18, 24, 0, col, extra='opacity="0.6"')
        elif k == 2:  # stitched line
            s = P("M -20 6 C -8 -8 8 8 20 -6", "none", col, 4, 'stroke-dasharray="6 5"')
        else:         # needle
            s = P("M -20 10 L 18 -10 C 22 -12 24 -8 20 -6 Z", col)
        pat += g(s, f"translate({f(x)} {f(y)}) rotate({f(a)})")
    b += g(pat, None, 0.55)
    # soft bench edge at the bottom
    # a stitched seam along top and bottom, like the edge of a leather apron
    for yy in (34, 734):
        b += line(0, yy, 1360, yy, "#DDA56B", 4, 'stroke-dasharray="18 12"')
    write("loading_background.svg", doc(0, 0, Wd, Ht, b, defs))

def fader():
    write("fader.svg", doc(0, 0, 16, 16, rect(0, 0, 16, 16, 0, C["plum"])))

def ad_banner_frame():
    Wd, Ht = 1360, 100
    b = ""
    b += rect(2, 2, 1356, 96, 14, "#FFFDF8", OUT, SW_UI)
    b += rect(10, 10, 1340, 80, 10, "none", "#E7DCCB", 2.5, 'stroke-dasharray="10 8"')
    # corner tag where the game writes "Ad"
    b += P("M 2 16 C 2 8 8 2 16 2 L 70 2 L 70 30 C 70 34 67 36 63 36 L 2 36 Z", C["orange"], OUT, 3)
    # info and close dots on the right
    b += circle(1314, 26, 14, "#FFFFFF", OUT, 3) + line(1308, 20, 1320, 32, OUT, 3.5) + line(1320, 20, 1308, 32, OUT, 3.5)
    b += circle(1278, 26, 14, "#FFFFFF", OUT, 3) + rect(1276, 24, 4, 10, 1, C["teal_d"]) + circle(1278, 18.5, 2.4, C["teal_d"])
    b += rect(2, 2, 1356, 96, 14, "none", OUT, SW_UI)
    write("ad_banner_frame.svg", doc(0, 0, Wd, Ht, b))

def ad_card():
    Wd, Ht = 1360, 768
    b = rect(0, 0, Wd, Ht, 0, C["plum"], extra='opacity="0.72"')
    x, y, w, h = 150, 54, 1060, 660
    b += rect(x, y+8, w, h, 36, "#D9BE94", OUT, SW_UI)
    b += rect(x, y, w, h, 36, C["cream"], OUT, SW_UI)
    # media area
    mx, my, mw, mh = x+36, y+76, w-72, 410
    b += rect(mx, my, mw, mh, 24, "#CFE9E5", OUT, 3)
    b += rect(mx, my+mh-90, mw, 90, 24, "#BCDDD8")
    b += rect(mx, my+mh-100, mw, 20, 0, "#CFE9E5")
    cx, cy = mx+mw/2, my+mh/2
    b += circle(cx, cy+5, 66, C["teal_dd"], OUT, SW_UI)
    b += circle(cx, cy, 66, C["teal"])
    b += P(f"M {cx-58} {cy-20} A 60 60 0 0 1 {cx-10} {cy-60}", "none", C["teal_l"], 6)
    b += circle(cx, cy+2, 66, "none", OUT, SW_UI)
    b += P(f"M {cx-18} {cy-30} L {cx+32} {cy} L {cx-18} {cy+30} Z", "#FFFFFF", "#FFFFFF", 12)
    b += rect(mx, my, mw, mh, 24, "none", OUT, 3)
    # the "Ad" tag and the title strip
    b += P(f"M {x} {y+36} C {x} {y+16} {x+16} {y} {x+36} {y} L {x+130} {y} L {x+130} {y+42} C {x+130} {y+48} {x+125} {y+52} {x+119} {y+52} L {x} {y+52} Z", C["orange"], OUT, 3)
    b += rect(x+160, y+18, 520, 22, 11, "#EFE1C8")
    # call-to-action pill
    px, py, pw, ph = cx-190, y+h-124, 380, 88
    b += rect(px, py+4, pw, ph, 44, C["orange_dd"], OUT, SW_UI)
    b += rect(px, py, pw, ph, 44, C["orange"])
    b += P(f"M {px+30} {py+18} C {px+80} {py+10} {px+160} {py+10} {px+220} {py+12}", "none", C["orange_l"], 6)
    b += rect(px, py, pw, ph, 44, "none", OUT, SW_UI)
    # close-button area, top right corner of the card
    ccx, ccy = x+w-8, y+8
    b += circle(ccx, ccy, 44, "#FFFFFF", OUT, SW_UI, 'opacity="0.95"')
    b += circle(ccx, ccy, 34, "none", "#E7DCCB", 3, 'stroke-dasharray="8 6"')
    write("ad_card.svg", doc(0, 0, Wd, Ht, b))

if __name__ == "__main__":
    loading_bar(); loading_ball(); loading_ad_badge(); loading_background(); fader(); ad_banner_frame(); ad_card()
