from common import *
from shoes import *
import random

def card(name, tint, tint_d, band, band_d, band_l, shoe, shoe_tf):
    Wd, Ht = 420, 480
    x, y, w, h, r = 6, 6, 408, 462, 34
    b = ""
    b += rect(x, y+6, w, h, r, "#D9BE94", OUT, SW_UI)
    b += rect(x, y, w, h, r, C["cream"])
    # picture window
    b += rect(x+18, y+18, w-36, 318, 24, tint_d)
    b += rect(x+18, y+18, w-36, 312, 24, tint)
    b += circle(Wd/2, 170, 128, "#FFFFFF", extra='opacity="0.35"')
    b += circle(Wd/2, 170, 96, "#FFFFFF", extra='opacity="0.3"')
    # sparkles
    for (sx, sy, s) in ((70, 70, 1.0), (352, 96, 0.8), (340, 268, 0.6), (84, 250, 0.7)):
        st = "M 0 -14 C 1.5 -4 4 -1.5 14 0 C 4 1.5 1.5 4 0 14 C -1.5 4 -4 1.5 -14 0 C -4 -1.5 -1.5 -4 0 -14 Z"
        b += g(P(st, "#FFFFFF", extra='opacity="0.9"'), f"translate({sx} {sy}) scale({s})")
    b += rect(x+18, y+18, w-36, 318, 24, "none", OUT, 3)
    # floor shadow and shoe
    b += soft_shadow_ellipse(Wd/2, 264, 150, 16, 0.22)
    b += g(shoe, shoe_tf)
    # label band
    by = 362
    b += rect(x+18, by+4, w-36, 84, 22, band_d, OUT, 3)
    b += rect(x+18, by, w-36, 84, 22, band)
    b += P(f"M {x+40} {by+14} L {x+200} {by+14}", "none", band_l, 5)
    b += rect(x+18, by, w-36, 84, 22, "none", OUT, 3)
    b += rect(x, y, w, h, r, "none", OUT, SW_UI)
    write(name, doc(0, 0, Wd, Ht, b))

def lock_badge():
    Wd, Ht = 160, 180
    b = ""
    b += circle(80, 96, 76, "#000000", extra='opacity="0.18"')
    # shackle
    sh = "M 44 82 L 44 58 C 44 34 60 20 80 20 C 100 20 116 34 116 58 L 116 82"
    b += P(sh, "none", OUT, 22) + P(sh, "none", "#B9C0CA", 13) + P("M 52 70 L 52 58 C 52 42 62 30 78 28", "none", "#EEF1F5", 4)
    # body
    b += rect(24, 80, 112, 84, 20, C["gold_d"], OUT, SW_UI)
    b += rect(24, 76, 112, 80, 20, C["gold"])
    b += P("M 40 90 L 92 90", "none", C["gold_l"], 6)
    b += rect(24, 76, 112, 88, 20, "none", OUT, SW_UI)
    # keyhole
    b += circle(80, 112, 10, OUT) + P("M 74 114 L 86 114 L 89 138 L 71 138 Z", OUT)
    # watch-a-video tag
    b += circle(126, 148, 27, C["teal_dd"], OUT, SW_UI)
    b += circle(126, 145, 27, C["teal"])
    b += circle(126, 147, 27, "none", OUT, SW_UI)
    b += P("M 117 132 L 140 146 L 117 160 Z", "#FFFFFF", "#FFFFFF", 6)
    write("lock_badge.svg", doc(0, 0, Wd, Ht, b))

def title_logo():
    Wd, Ht = 820, 300
    b = ""
    cy = 196
    # ribbon tails, tucked behind the band
    for sgn in (-1, 1):
        xo = Wd/2 + sgn*400   # outer end
        xi = Wd/2 + sgn*290   # inner end, hidden behind the band
        tail = (f"M {xi} {cy-28} L {xo} {cy-28} L {xo - sgn*30} {cy+24} L {xo} {cy+78} L {xi} {cy+78} Z")
        b += P(tail, C["red_d"], OUT, SW_UI)
        b += P(f"M {xi} {cy-16} L {xo - sgn*12} {cy-16}", "none", "#FF7A7A", 4, 'opacity="0.6"')
        xb = Wd/2 + sgn*310
        b += P(f"M {xb} {cy+56} L {xi} {cy+78} L {xi} {cy+50} Z", "#8E2222", OUT, SW_UI)
    band = (f"M 100 {cy-56} C 300 {cy-76} 520 {cy-76} 720 {cy-56} L 720 {cy+56} "
            f"C 520 {cy+36} 300 {cy+36} 100 {cy+56} Z")
    b += P(band, C["red_d"], OUT, SW_UI, 'transform="translate(0 6)"')
    b += P(band, C["red"])
    b += P(f"M 100 {cy+40} C 300 {cy+20} 520 {cy+20} 720 {cy+40} L 720 {cy+56} C 520 {cy+36} 300 {cy+36} 100 {cy+56} Z", C["red_d"])
    b += P(f"M 130 {cy-46} C 300 {cy-62} 520 {cy-62} 690 {cy-46}", "none", C["red_l"], 5)
    b += P(f"M 112 {cy-40} C 300 {cy-58} 520 {cy-58} 708 {cy-40}", "none", "#FFFFFF", 3, 'stroke-dasharray="12 9" opacity="0.85"')
    b += P(f"M 112 {cy+42} C 300 {cy+24} 520 {cy+24} 708 {cy+42}", "none", "#FFFFFF", 3, 'stroke-dasharray="12 9" opacity="0.85"')
    b += P(band, "none", OUT, SW_UI)
    # needle with a loose thread
    thread = "M 266 40 C 300 24 320 58 296 74 C 276 86 252 70 268 54 C 290 34 340 48 352 96"
    b += P(thread, "none", OUT, 8) + P(thread, "none", C["blue"], 4)
    needle = "M 140 112 L 262 38 C 270 34 275 42 268 46 Z"
    b += P(needle, "#D3D8E0", OUT, 3.5)
    b += P("M 160 104 L 250 48", "none", "#FFFFFF", 2)
    b += ellipse(260, 44, 5, 2, OUT, extra='transform="rotate(-31 260 44)"')
    # a little sneaker standing on the band
    b += soft_shadow_ellipse(Wd/2 + 4, cy-62, 96, 9, 0.25)
    b += g(sneaker_side(), f"translate({Wd/2 - 96} {cy-66-0.64*170}) scale(0.64)")
    for (sx, sy, sc) in ((560, 60, 1.2), (606, 104, 0.8), (236, 110, 0.7)):
        st = "M 0 -14 C 1.5 -4 4 -1.5 14 0 C 4 1.5 1.5 4 0 14 C -1.5 4 -4 1.5 -14 0 C -4 -1.5 -1.5 -4 0 -14 Z"
        b += g(P(st, C["gold"], OUT, 2.5), f"translate({sx} {sy}) scale({sc})")
    write("title_logo.svg", doc(0, 0, Wd, Ht, b))

if __name__ == "__main__":
    card("selection_card_sneaker.svg", "#CFE3F8", "#B4D0EE", C["blue"], C["blue_d"], C["blue_l"],
         sneaker_side(), "translate(40 76) scale(1.1)")
    card("selection_card_heel.svg", "#FAD9E4", "#F2C0D2", C["rose"], C["rose_d"], C["rose_l"],
         heel_side(), "translate(25 68) scale(1.15)")
    lock_badge()
    title_logo()
