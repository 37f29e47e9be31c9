from common import *

def sneaker_side():
    """side view, toe to the right, in a 300 x 180 box (ground at y 170)"""
    b = ""
    SW = 4
    # tongue behind the upper
    tongue = "M 96 52 C 98 30 108 12 122 6 C 134 2 146 8 144 20 L 136 44 Z"
    b += P(tongue, C["blue_l"], OUT, SW)
    b += P("M 110 30 C 114 20 122 12 132 10", "none", "#FFFFFF", 3, 'opacity="0.8"')
    upper = ("M 14 130 C 6 100 8 66 20 44 C 24 37 33 36 40 41 C 50 49 60 57 72 57 "
             "C 86 57 96 40 108 26 C 112 20 120 16 128 18 C 134 20 137 25 135 31 "
             "C 160 60 200 86 244 96 C 272 102 292 110 295 128 Z")
    b += P(upper, "#FFFFFF")
    # soft shade on the lower half of the white leather
    b += P("M 16 124 C 60 112 160 110 292 120 L 295 128 L 14 130 Z", "#E3E8EF")
    # collar lining
    b += P("M 20 44 C 24 37 33 36 40 41 C 50 49 60 57 72 57 C 86 57 96 40 108 26 "
           "L 112 34 C 100 50 88 66 72 66 C 58 66 46 56 36 50 C 30 47 25 48 22 52 Z", C["blue_d"])
    # heel counter
    heel = "M 14 130 C 6 100 8 70 19 46 C 24 48 30 50 34 54 C 40 82 52 108 70 130 Z"
    b += P(heel, C["red"], OUT, 3)
    b += P("M 18 120 C 14 100 14 80 20 60 L 26 62 C 22 80 22 100 26 120 Z", C["red_l"], extra='opacity="0.6"')
    # side panel
    side = "M 56 130 C 84 116 124 110 164 112 C 194 114 214 120 232 130 Z"
    b += P(side, C["blue"], OUT, 3)
    b += P("M 84 122 C 110 116 136 115 160 116", "none", C["blue_l"], 4)
    # quarter emblem: a blue wing
    b += ellipse(112, 88, 24, 14, C["blue"], OUT, 3)
    b += ellipse(112, 88, 17, 8, "none", "#FFFFFF", 2, 'stroke-dasharray="4 3"')
    b += circle(112, 88, 3.5, C["red"])
    # toe box perforations
    for (px, py) in ((258, 112), (268, 114), (278, 117), (252, 120), (262, 121), (272, 123), (282, 125)):
        pass
    # toe cap
    toe = "M 226 130 C 230 110 244 98 258 99 C 278 102 293 111 295 128 Z"
    b += P(toe, C["red"], OUT, 3)
    b += P("M 244 108 C 252 103 262 103 272 106", "none", C["red_l"], 4)
    # eyestay with laces
    eye = "M 135 31 C 160 60 200 86 244 96 L 238 110 C 196 100 150 74 122 46 Z"
    b += P(eye, C["blue"], OUT, 3)
    for t in (0.12, 0.32, 0.52, 0.72):
        x = 135 + (244-135)*t; y = 31 + (96-31)*(t**0.8)
        b += circle(x-3, y+9, 3.2, "#FFFFFF", OUT, 2)
    for t in (0.12, 0.32, 0.52, 0.72):
        x = 135 + (244-135)*t; y = 31 + (96-31)*(t**0.8)
        b += P(f"M {f(x-16)} {f(y-2)} L {f(x+10)} {f(y+4)}", "none", OUT, 9)
        b += P(f"M {f(x-16)} {f(y-2)} L {f(x+10)} {f(y+4)}", "none", "#FFFFFF", 4.5)
    # stitching
    b += P("M 24 62 C 30 90 42 112 58 128", "none", OUT, 2, 'stroke-dasharray="5 5" opacity="0.55"')
    b += P("M 236 126 C 240 114 250 106 260 106", "none", OUT, 2, 'stroke-dasharray="5 5" opacity="0.55"')
    # heel pull tab
    b += P("M 16 50 C 12 38 14 28 22 26 C 28 26 30 32 30 40", "none", OUT, 9)
    b += P("M 16 50 C 12 38 14 28 22 26 C 28 26 30 32 30 40", "none", C["red"], 4)
    b += P(upper, "none", OUT, SW)
    # midsole
    mid = ("M 10 128 L 290 124 C 300 126 304 138 300 148 C 298 154 290 158 280 158 "
           "L 24 158 C 12 158 6 150 7 140 C 8 134 9 130 10 128 Z")
    b += P(mid, "#F4EEE4", OUT, SW)
    b += P("M 12 134 L 292 130", "none", "#FFFFFF", 4)
    b += P("M 18 146 L 292 142", "none", C["red"], 5)
    # outsole with tread teeth
    out = "M 12 156 L 292 156 C 292 164 286 170 276 170 L 28 170 C 18 170 12 164 12 156 Z"
    b += P(out, C["grey_d"], OUT, SW)
    for x in range(40, 280, 24):
        b += rect(x, 163, 12, 7, 2, C["grey_dd"])
    b += P(out, "none", OUT, SW)
    return b

def heel_side():
    """side view of a pump, toe to the right, in a 300 x 180 box (ground at y 170)"""
    b = ""
    SW = 4
    # stiletto
    heel = "M 30 82 L 78 96 C 68 112 61 140 60 164 L 46 164 C 44 136 40 108 30 82 Z"
    b += P(heel, C["black"], OUT, SW)
    b += P("M 40 96 C 44 114 48 136 50 158", "none", C["black_h"], 4)
    b += P("M 58 100 C 55 112 53 124 53 136", "none", C["black_l"], 4)
    b += rect(44, 160, 18, 10, 3, C["gold"], OUT, 3)
    # far side of the opening: lining and insole seen over the near topline
    far = "M 32 36 C 44 26 62 36 80 54 C 100 74 124 96 150 106"
    lining = far + " C 96 98 58 66 44 40 C 42 35 37 34 32 36 Z"
    b += P(lining, C["rose_d"], OUT, SW)
    b += P("M 40 36 C 54 34 68 46 84 62 C 100 78 118 92 138 100 C 110 96 82 78 64 60 C 56 52 48 42 40 36 Z", "#A63A60")
    b += P("M 46 40 C 56 42 64 50 70 58 L 60 60 C 54 52 50 46 46 40 Z", C["gold"])
    upper = ("M 30 84 C 22 66 24 48 30 38 C 33 33 40 32 44 38 C 58 66 96 98 150 106 "
             "C 196 110 246 128 298 160 C 252 170 200 166 166 152 C 120 128 74 94 30 84 Z")
    b += P(upper, C["rose"])
    b += P("M 38 70 C 70 100 120 126 166 148 C 200 162 250 166 296 160 C 252 170 200 166 166 152 C 120 128 74 94 30 84 Z", C["rose_d"])
    b += P("M 34 48 C 36 62 42 72 52 80", "none", C["rose_l"], 5)
    b += P("M 176 116 C 210 122 246 136 276 150", "none", C["rose_l"], 5)
    b += P("M 30 38 C 33 33 40 32 44 38 C 58 66 96 98 150 106", "none", C["gold"], 5)
    b += P(upper, "none", OUT, SW)
    b += P("M 30 38 C 33 33 40 32 44 38 C 58 66 96 98 150 106", "none", OUT, 2)
    # patent sole
    sole = "M 28 84 C 72 92 120 124 166 150 C 200 166 250 168 298 158 L 298 164 C 252 176 196 174 160 160 C 114 136 70 102 28 92 Z"
    b += P(sole, C["black"], OUT, 3)
    # gold bow on the throat
    bx, by = 150, 108
    bow = (f"M {bx} {by} C {bx-14} {by-14} {bx-24} {by-6} {bx-20} {by+4} C {bx-16} {by+12} {bx-6} {by+8} {bx} {by} "
           f"C {bx+8} {by-12} {bx+22} {by-6} {bx+20} {by+4} C {bx+18} {by+14} {bx+6} {by+10} {bx} {by} Z")
    b += P(bow, C["gold"], OUT, 3)
    b += P(f"M {bx-16} {by-2} C {bx-14} {by-6} {bx-10} {by-6} {bx-7} {by-4}", "none", C["gold_l"], 3)
    b += circle(bx, by+1, 5, C["gold_d"], OUT, 2.5)
    return b

def sneaker_silhouette(col):
    up = ("M 14 130 C 6 100 8 66 20 44 C 24 37 33 36 40 41 C 50 49 60 57 72 57 C 86 57 96 40 108 26 "
          "C 112 14 124 2 138 6 C 146 10 146 18 140 30 C 160 60 200 86 244 96 C 272 102 292 110 300 140 "
          "C 302 156 292 170 276 170 L 28 170 C 12 170 4 156 8 136 Z")
    return P(up, col)

def heel_silhouette(col):
    d = ("M 30 84 C 22 64 24 46 32 34 C 38 32 42 34 44 38 C 58 66 96 98 150 106 C 196 110 246 128 298 160 "
         "L 298 164 C 252 176 196 174 160 160 C 124 142 96 120 76 104 C 66 118 62 140 62 170 L 44 170 "
         "C 44 136 40 108 28 88 Z")
    return P(d, col)

def boot_silhouette(col):
    d = ("M 40 10 L 120 10 C 124 40 124 80 130 100 C 170 108 220 118 250 132 C 272 142 280 156 278 170 "
         "L 40 170 C 34 120 36 60 40 10 Z")
    return P(d, col)

def shelf_sneaker(base, dark, light, sw):
    b = sneaker_silhouette(base)
    b += P("M 8 132 L 298 126 C 302 136 302 152 296 160 C 290 166 284 168 276 168 L 28 168 C 14 168 6 156 8 132 Z", "#FBEEDB")
    b += P("M 10 152 L 298 150", "none", dark, sw*0.8)
    for t in (0.15, 0.4, 0.65):
        x = 140 + 100*t; y = 32 + 60*t
        b += P(f"M {f(x-14)} {f(y)} L {f(x+8)} {f(y+6)}", "none", light, sw*1.5)
    b += P("M 20 60 C 26 90 40 112 60 128", "none", dark, sw*0.8)
    b += P(sneaker_silhouette("none")[9:-4].split('"')[0], "none", OUT, sw)
    return b

def shelf_heel(base, dark, light, sw):
    b = heel_silhouette(base)
    b += P("M 32 34 C 38 32 42 34 44 38 C 58 66 96 98 150 106", "none", light, sw*1.4)
    b += P("M 28 88 C 72 96 120 128 166 152 C 200 166 250 170 298 160", "none", dark, sw*1.6)
    b += P(heel_silhouette("none")[9:-4].split('"')[0], "none", OUT, sw)
    return b

def shelf_boot(base, dark, light, sw):
    d = ("M 44 12 C 70 8 100 8 120 12 C 124 40 124 80 130 100 C 170 108 220 118 250 132 C 272 142 282 156 280 170 "
         "L 40 170 C 34 120 38 60 44 12 Z")
    b = P(d, base)
    b += P("M 38 150 L 282 150 C 282 160 280 166 280 170 L 40 170 Z", "#5B3F33")
    b += rect(40, 134, 46, 18, 0, dark)
    b += P("M 44 30 C 70 26 100 26 122 30", "none", light, sw*1.4)
    b += P("M 118 40 L 118 100", "none", dark, sw, 'stroke-dasharray="6 6"')
    b += P(d, "none", OUT, sw)
    return b
