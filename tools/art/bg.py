import os
from common import *
from shoes import *
import random

def bench(y_top, rnd, plank_ys, x_seams):
    """bench top from y_top to the bottom of the canvas"""
    b = rect(0, y_top, 1360, 768 - y_top, 0, C["bench"])
    ys = [y_top] + plank_ys + [768]
    for i in range(len(ys) - 1):
        y0, y1 = ys[i], ys[i+1]
        # a slightly different tone every other plank
        if i % 2:
            b += rect(0, y0, 1360, y1 - y0, 0, "#E4C196")
        # grain
        for k in range(4):
            yy = y0 + (y1 - y0) * (k + 0.7) / 4.4
            d = f"M -10 {f(yy)}"
            x = -10
            while x < 1370:
                nx = x + rnd.uniform(160, 260)
                amp = rnd.uniform(-6, 6)
                d += f" C {f(x + (nx-x)/3)} {f(yy + amp)} {f(x + 2*(nx-x)/3)} {f(yy - amp)} {f(nx)} {f(yy)}"
                x = nx
            b += P(d, "none", C["grain"], rnd.uniform(1.8, 3), f'opacity="{f(rnd.uniform(0.45, 0.8))}"')
        # a knot or two
        for _ in range(rnd.randrange(1, 3)):
            kx = rnd.uniform(80, 1280); ky = y0 + (y1 - y0) * rnd.uniform(0.35, 0.65)
            b += ellipse(kx, ky, 22, 7, "none", C["grain"], 2.5, 'opacity="0.8"')
            b += ellipse(kx, ky, 10, 3.5, C["grain"], extra='opacity="0.8"')
        # end joints, staggered
        xs = x_seams[i % len(x_seams)]
        for xj in xs:
            b += line(xj, y0 + 2, xj, y1 - 2, C["grain"], 3)
            b += line(xj + 2.5, y0 + 2, xj + 2.5, y1 - 2, "#F3DAB8", 1.5)
        if i > 0:
            b += line(0, y0, 1360, y0, C["bench_d"], 3)
            b += line(0, y0 + 3, 1360, y0 + 3, "#F3DAB8", 1.5)
    return b

def background_workshop(props=True, name="background_workshop.svg"):
    """the station backdrop; without `props` the bench's left side is bare, for stations whose
    work lies there (the joining stations stitch at the left)"""
    rnd = random.Random(11)
    defs = ('<radialGradient id="pool" cx="50%" cy="50%" r="50%">'
            '<stop offset="0" stop-color="#FFF6E6" stop-opacity="0.45"/>'
            '<stop offset="1" stop-color="#FFF6E6" stop-opacity="0"/></radialGradient>\n'
            '<radialGradient id="vig" cx="50%" cy="50%" r="72%">'
            '<stop offset="0.55" stop-color="#4A2C1A" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#4A2C1A" stop-opacity="0.22"/></radialGradient>\n'
            + lingrad("wallshade", [(0, "#4A2C1A", 0), (1, "#4A2C1A", 0.18)]))
    b = ""
    WALL = 150
    # wall: vertical boards
    b += rect(0, 0, 1360, WALL, 0, "#D99C70")
    for i in range(0, 1360, 68):
        b += rect(i, 0, 34, WALL, 0, "#D4956A")
        b += line(i, 0, i, WALL, "#C4865C", 2.5)
    # a rail with a few things hanging from it, kept quiet in the wall's own tones
    sil = "#BF7F55"
    hang = rect(360, 72, 1000, 12, 4, "#B97A50", OUT, 2.5, 'opacity="0.75"')
    hang += circle(520, 102, 11, "none", sil, 6) + circle(544, 102, 11, "none", sil, 6)
    hang += P("M 524 110 L 540 134 M 540 110 L 524 134", "none", sil, 6)
    hang += line(700, 84, 700, 94, sil, 4) + circle(700, 112, 20, sil) + circle(700, 112, 7, "#D99C70") + rect(700, 124, 60, 10, 2, sil)
    for x in (880, 930, 980):
        hang += line(x, 84, x, 96, sil, 4) + rect(x-14, 96, 28, 6, 2, sil) + rect(x-10, 102, 20, 22, 0, sil) + rect(x-14, 124, 28, 6, 2, sil)
    hang += P("M 1120 96 C 1160 92 1200 106 1220 122 C 1226 128 1220 134 1210 134 L 1126 134 C 1114 134 1110 116 1120 96 Z", sil)
    hang += line(1160, 84, 1160, 96, sil, 4)
    b += hang
    b += rect(0, WALL - 46, 1360, 46, 0, "url(#wallshade)")
    # back edge of the bench
    b += rect(0, WALL, 1360, 20, 0, C["bench_d"])
    b += line(0, WALL, 1360, WALL, OUT, 3)
    b += line(0, WALL + 5, 1360, WALL + 5, "#DDA874", 2.5)
    b += bench(WALL + 20, rnd, [320, 470, 620], [[260, 980], [610, 1230], [140, 840], [470, 1110]])
    b += line(0, WALL + 20, 1360, WALL + 20, "#B27A4B", 2.5)
    # light pool where the work sits
    b += ellipse(880, 480, 560, 260, "url(#pool)")
    # a spool and pins resting at the bench's left corner
    b += soft_shadow_ellipse(96, 722, 64, 16, 0.2)
    sp = ""
    sp += rect(44, 640, 100, 16, 6, "#E0AE6E", OUT, 3.5)
    sp += rect(56, 654, 76, 58, 0, C["red_d"], OUT, 3.5)
    sp += rect(56, 654, 50, 58, 0, C["red"])
    for yy in range(662, 712, 9):
        sp += line(58, yy, 130, yy + 3, C["red_d"], 2)
    sp += line(64, 662, 64, 704, C["red_l"], 4)
    sp += rect(56, 654, 76, 58, 0, "none", OUT, 3.5)
    sp += rect(44, 710, 100, 16, 6, "#E0AE6E", OUT, 3.5)
    sp += P("M 132 690 C 170 700 190 740 240 744", "none", OUT, 6) + P("M 132 690 C 170 700 190 740 240 744", "none", C["red"], 3)
    b += sp
    for (px, py, a, col) in ((210, 690, -30, C["blue"]), (250, 706, 20, C["gold"]), (186, 730, 70, C["teal"])):
        pin = line(0, 0, 34, 0, OUT, 5) + line(0, 0, 34, 0, "#D3D8E0", 2.5) + circle(0, 0, 7, col, OUT, 3) + circle(-2, -2, 2, "#FFFFFF")
        b += soft_shadow_ellipse(px + 16, py + 8, 22, 5, 0.18)
        b += g(pin, f"translate({px} {py}) rotate({a})")
    if props:
        b += bench_props()
    b += rect(0, 0, 1360, 768, 0, "url(#vig)")
    write(name, doc(0, 0, 1360, 768, b, defs))


def bench_props():
    """The maker's things along the bench's left side, so the work at the right sits in a
    lived-in workshop: a rolled hide, a wooden shoe last, an open pattern book with a ruler and
    a pot of pencils. They stay by the left edge and the back, leaving the middle clear for the
    parts that stations lay out there."""
    b = ""
    # a rolled hide of tan leather, lying along the back of the bench at the far left (clear of
    # the titles that scenes centre near the top)
    b += soft_shadow_ellipse(120, 262, 110, 14, 0.2)
    hide = rect(24, 198, 180, 58, 28, "#C9844E", OUT, 3.5)
    hide += rect(24, 198, 180, 22, 11, "#DDA06A")
    hide += line(50, 232, 180, 232, "#B06F3D", 3)
    hide += ellipse(204, 227, 20, 29, "#B87440", OUT, 3.5)
    for r in (22, 14, 8):
        hide += ellipse(204, 227, r * 0.62, r, "none", "#8E5428", 2.5)
    # the loose end of the hide curling onto the bench, with a stitched edge
    hide += P("M 44 254 C 54 282 104 292 146 282 C 122 274 96 266 78 252 Z", "#DDA06A", OUT, 3.5)
    hide += P("M 60 260 C 76 272 100 278 122 278", "none", "#FFF4E0", 2, 'stroke-dasharray="6 6"')
    b += hide
    # a wooden shoe last, toe to the right, below the hide
    last = P("M 352 278 C 346 246 362 214 392 210 C 420 206 436 226 452 236 C 476 250 512 254 514 272 "
             "C 516 288 488 290 452 290 C 410 290 356 292 352 278 Z", "#D9A877", OUT, 3.5)
    last += P("M 364 246 C 372 226 392 218 410 222", "none", "#F0CFA0", 5)
    last += P("M 392 210 C 396 200 404 196 412 198 L 418 222", "#C8925F", OUT, 3)
    last += circle(404, 204, 3, OUT)
    b += soft_shadow_ellipse(132, 382, 84, 12, 0.2)
    b += g(last, "translate(-298 96)")
    # an open pattern book with a shoe drawn in it and a ruler across it
    b += soft_shadow_ellipse(200, 556, 190, 20, 0.2)
    book = P("M 30 420 L 196 436 L 196 566 L 30 552 Z", C["cream"], OUT, 3.5)
    book += P("M 196 436 L 362 420 L 362 552 L 196 566 Z", "#FFF9EE", OUT, 3.5)
    book += line(196, 436, 196, 566, C["cream_d"], 3)
    for k in range(5):
        y = 456 + k * 20
        book += line(44, y - 2 + k * 1.2, 184, y + 10 + k * 1.2, "#C9D8E8", 1.5)
    book += P("M 226 510 C 224 486 248 470 276 474 C 300 478 316 494 340 500 C 350 504 348 518 336 520 "
              "C 300 524 258 528 236 524 C 230 522 227 518 226 510 Z", "none", C["blue_d"], 2.5, 'stroke-dasharray="7 5"')
    book += P("M 60 470 C 80 452 120 452 150 470", "none", C["red_d"], 2.5)
    book += g(rect(0, 0, 250, 30, 3, C["gold_l"], OUT, 3) + "".join(line(12 + i * 19, 0, 12 + i * 19, 9 if i % 2 else 14, OUT, 2) for i in range(12)),
              "translate(96 566) rotate(-9)")
    b += book
    # a pot of pencils and a brush at the front left corner, above the spool
    b += soft_shadow_ellipse(430, 640, 46, 10, 0.2)
    pot = ""
    for (x, top, col) in ((404, 540, C["red"]), (424, 528, C["yellow"]), (446, 546, C["blue"]), (462, 536, C["teal"])):
        pot += line(x, top + 60, x + (x - 432) * 0.12, top, OUT, 12) + line(x, top + 60, x + (x - 432) * 0.12, top, col, 7)
        pot += circle(x + (x - 432) * 0.12, top, 3, OUT)
    pot += P("M 396 584 L 468 584 L 462 640 C 460 648 404 648 402 640 Z", C["teal"], OUT, 3.5)
    pot += P("M 404 592 L 418 592 L 414 636 L 408 636 Z", C["teal_l"])
    pot += rect(392, 578, 80, 12, 5, C["teal_d"], OUT, 3)
    b += pot
    return b

def bunting(y_end, sag, colors, seed):
    rnd = random.Random(seed)
    b = ""
    # the string: a parabola from (0, y_end) to (1360, y_end) with its low point in the middle
    def yat(x):
        t = x / 1360
        return y_end + sag * 4 * t * (1 - t)
    d = "M -10 " + f(yat(-10))
    for x in range(0, 1380, 40):
        d += f" L {x} {f(yat(x))}"
    flags = ""
    n = 17
    for i in range(n):
        x = 40 + i * (1280 / (n - 1))
        y = yat(x)
        slope = math.degrees(math.atan2(yat(x + 1) - yat(x - 1), 2))
        col = colors[i % len(colors)]
        tri = "M -26 0 L 26 0 L 0 52 Z"
        fl = P(tri, col[0], OUT, 3) + P("M -26 0 L 0 0 L 0 52 Z", col[1], extra='opacity="0.5"') + P(tri, "none", OUT, 3)
        flags += g(fl, f"translate({f(x)} {f(y)}) rotate({f(slope)})")
    b += flags
    b += P(d, "none", OUT, 3)
    return b

def shelf(x, y, w):
    b = ""
    b += soft_shadow_ellipse(x + w/2, y + 30, w/2, 8, 0.15)
    for bx in (x + 24, x + w - 40):
        b += P(f"M {bx} {y+16} L {bx+16} {y+16} L {bx+16} {y+20} L {bx} {y+54} Z", "#A86E42", OUT, 3)
    b += rect(x, y, w, 20, 4, "#C8925F", OUT, 3.5)
    b += line(x + 6, y + 6, x + w - 6, y + 6, "#E2B07C", 3)
    return b

SHELF_SLOTS = []  # (centre x, shelf top y, scale, toe to the left) of each shelf shoe, canvas px

# The menu's two radial gradients in the canvas's own units: the glow's circle as the rasteriser
# reads r="50%" of the 1040 x 660 ellipse it once filled, the vignette's as cy="45%", r="75%" of
# the whole canvas (in single precision, so that the shading stays as it was).
GLOW_R = "435.48822"
VIG_CY, VIG_R = "345.599976", "828.304321"

def clip_to_box(poly, x0, y0, x1, y1):
    """the convex polygon `poly` cut to the box x0..x1, y0..y1"""
    for axis, limit, keep in ((0, x0, 1), (0, x1, -1), (1, y0, 1), (1, y1, -1)):
        inside = lambda p: (p[axis] - limit) * keep >= 0
        out = []
        for i, a in enumerate(poly):
            b = poly[(i + 1) % len(poly)]
            if inside(a):
                out.append(a)
            if inside(a) != inside(b):
                t = (limit - a[axis]) / (b[axis] - a[axis])
                out.append(tuple(a[k] + t * (b[k] - a[k]) for k in (0, 1)))
        poly = out
    return poly

def glow(cx, cy, rx, ry, bottom):
    """the warm glow: the ellipse rx x ry, cut to the circle outside which its gradient has faded
    out (a little beyond GLOW_R), and to the counter's top at `bottom`, which hides the rest"""
    R = float(GLOW_R) + 2.5
    c2 = (R*R - ry*ry) / (rx*rx - ry*ry)  # where the ellipse meets the circle, cos^2 of its angle
    X1, Y1 = rx * math.sqrt(c2), ry * math.sqrt(1 - c2)
    Xb = rx * math.sqrt(1 - ((bottom - cy) / ry) ** 2)
    return P(f"M {f(cx - X1)} {f(cy - Y1)} A {rx} {ry} 0 0 1 {f(cx + X1)} {f(cy - Y1)} "
             f"A {f(R)} {f(R)} 0 0 1 {f(cx + X1)} {f(cy + Y1)} A {rx} {ry} 0 0 1 {f(cx + Xb)} {f(bottom)} "
             f"L {f(cx - Xb)} {f(bottom)} A {rx} {ry} 0 0 1 {f(cx - X1)} {f(cy + Y1)} "
             f"A {f(R)} {f(R)} 0 0 1 {f(cx - X1)} {f(cy - Y1)} Z", "url(#glow)")

def vignette():
    """the darkened edges: the vignette's gradient is clear within 0.6 of its radius, so it is drawn
    as the canvas's left and right parts outside a circle a little inside that"""
    cy, R = float(VIG_CY), 0.6 * float(VIG_R) - 3
    top, bottom = math.sqrt(R*R - cy*cy), math.sqrt(R*R - (768 - cy) ** 2)
    return (P(f"M 0 0 L {f(680 - top)} 0 A {f(R)} {f(R)} 0 0 0 {f(680 - bottom)} 768 L 0 768 Z", "url(#vig)") +
            P(f"M 1360 0 L {f(680 + top)} 0 A {f(R)} {f(R)} 0 0 1 {f(680 + bottom)} 768 L 1360 768 Z", "url(#vig)"))

def menu_background():
    rnd = random.Random(5)
    defs = (f'<radialGradient id="glow" gradientUnits="userSpaceOnUse" cx="680" cy="380" r="{GLOW_R}">'
            '<stop offset="0" stop-color="#FFF8E8" stop-opacity="0.9"/>'
            '<stop offset="1" stop-color="#FFF8E8" stop-opacity="0"/></radialGradient>\n'
            f'<radialGradient id="vig" gradientUnits="userSpaceOnUse" cx="680" cy="{VIG_CY}" r="{VIG_R}">'
            '<stop offset="0.6" stop-color="#4A2C1A" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#4A2C1A" stop-opacity="0.2"/></radialGradient>\n')
    # The rasteriser blends every pixel from a shape's leftmost to its rightmost edge on each row,
    # shown or not, and this picture fills a phone's screen: its large shapes are drawn only where
    # they show. The wall stops under the counter (opaque from y 640 down); its plain colour fills
    # the gaps between the stripes, each gap reaching under its neighbours so that no seam shows,
    # instead of lying under them too (and no further than the canvas's edge, as it was).
    WALL_END = 642
    b = ""
    for i in range(0, 1360, 80):
        b += rect(i + 39, 0, min(42, 1360 - (i + 39)), WALL_END, 0, "#F7D6A8")
    # wallpaper stripes
    for i in range(0, 1360, 80):
        b += rect(i, 0, 40, WALL_END, 0, "#F3CD9B")
        b += line(i + 20, 0, i + 20, WALL_END, "#F9DFB8", 3, 'stroke-dasharray="4 14"')
    # sunburst behind the title and the play button, each ray cut to the picture above the counter
    cx, cy = 680, 380
    rays = ""
    for k in range(16):
        a0 = math.radians(k * 22.5); a1 = math.radians(k * 22.5 + 11.25)
        R = 1100
        ray = [(cx, cy), (cx + R*math.cos(a0), cy + R*math.sin(a0)), (cx + R*math.cos(a1), cy + R*math.sin(a1))]
        rays += P("M " + " L ".join(pt(q) for q in clip_to_box(ray, -1, -1, 1361, WALL_END + 2)) + " Z", "#FFFFFF")
    b += g(rays, None, 0.13)
    b += glow(cx, cy, 520, 330, WALL_END + 2)
    # shelves with shoes, left and right
    muted = {"red": ("#E37B6E", "#C9604F"), "blue": ("#77A3DC", "#5A86C0"), "rose": ("#E996B2", "#CF7796"),
             "teal": ("#67C2B6", "#4AA498"), "gold": ("#E9C06A", "#CB9F47"), "plum": ("#9C7AA6", "#7F5F8A")}
    def shoe(kind, col, s, flip=False):
        """the shoe's 300 x 170 picture, its outlines 3.5 px wide once shown at scale s"""
        base, dark = muted[col]
        light = "#FFF3E0"
        fn = {"sneaker": shelf_sneaker, "heel": shelf_heel, "boot": shelf_boot}[kind]
        art = fn(base, dark, light, 3.5/s)
        return g(art, "translate(300 0) scale(-1 1)") if flip else art
    for (sx, sy, items) in (
            (36, 372, [("sneaker", "red", 0.38, False), ("heel", "rose", 0.36, True)]),
            (36, 540, [("boot", "plum", 0.42, False), ("sneaker", "blue", 0.38, True)]),
            (1034, 372, [("heel", "gold", 0.36, False), ("sneaker", "teal", 0.38, True)]),
            (1034, 540, [("sneaker", "rose", 0.38, False), ("boot", "red", 0.42, True)])):
        w = 290
        x = sx + 14
        for (kind, col, s, fl) in items:
            b += soft_shadow_ellipse(x + 150*s, sy - 2, 130*s, 5, 0.18)
            # the generic shoe is a sprite of its own, so that a shoe the player made can take
            # its place (shelves_prefab)
            write(f"menu_shelf_shoe{len(SHELF_SLOTS)}.svg", doc(0, 0, 300, 170, shoe(kind, col, s, fl)))
            SHELF_SLOTS.append((x + 150*s, sy, s, fl))
            x += 300 * s + 20
        b += shelf(sx, sy, w)
    # bunting under the top strip
    cols = [(C["red"], C["red_d"]), (C["yellow"], C["yellow_d"]), (C["blue"], C["blue_d"]),
            (C["teal"], C["teal_d"]), (C["rose"], C["rose_d"]), (C["orange"], C["orange_d"])]
    b += bunting(104, 70, cols, 1)
    # counter across the bottom
    # the counter's front, from under its top (opaque down to 676)
    b += rect(0, 674, 1360, 94, 0, C["bench_d"])
    for i in range(0, 1360, 170):
        b += line(i, 676, i, 768, "#B27A4B", 3)
        b += line(i + 3, 676, i + 3, 768, "#D9A877", 1.5)
    b += rect(0, 640, 1360, 36, 0, C["bench"])
    b += line(0, 652, 1360, 652, C["grain"], 2.5)
    b += line(0, 640, 1360, 640, OUT, 3)
    b += line(0, 676, 1360, 676, OUT, 3)
    b += rect(0, 676, 1360, 12, 0, "#4A2C1A", extra='opacity="0.18"')
    # spools and a pincushion on the counter corners
    def spool(x, y, col, dark):
        s = soft_shadow_ellipse(x, y + 2, 40, 8, 0.2)
        s += rect(x-30, y-62, 60, 12, 5, "#E0AE6E", OUT, 3)
        s += rect(x-22, y-52, 44, 42, 0, dark, OUT, 3) + rect(x-22, y-52, 28, 42, 0, col)
        for yy in range(y-46, y-12, 7):
            s += line(x-20, yy, x+20, yy+2, dark, 1.8)
        s += rect(x-22, y-52, 44, 42, 0, "none", OUT, 3)
        s += rect(x-30, y-12, 60, 12, 5, "#E0AE6E", OUT, 3)
        return s
    b += spool(96, 662, C["blue"], C["blue_d"]) + spool(1220, 662, C["teal"], C["teal_d"])
    pc = soft_shadow_ellipse(1300, 664, 44, 9, 0.2)
    pc += P("M 1262 660 C 1258 620 1342 620 1338 660 Z", C["red"], OUT, 3)
    pc += P("M 1272 640 C 1286 630 1312 630 1326 640", "none", C["red_l"], 4)
    pc += rect(1256, 652, 88, 14, 5, "#E0AE6E", OUT, 3)
    for (px, py, col) in ((1284, 626, C["gold"]), (1306, 620, C["blue"]), (1324, 632, C["teal"])):
        pc += line(px, py, px + 4, py + 16, OUT, 4) + line(px, py, px + 4, py + 16, "#D3D8E0", 2) + circle(px, py, 6, col, OUT, 2.5)
    b += pc
    b += vignette()
    write("menu_background.svg", doc(0, 0, 1360, 768, b, defs))

def parts_tag():
    """a cream tag hung from the wall rail on a string: a finished part of the shoe rests on it in
    the strip above the bench; 190 x 84 with the string up to the rail (the pivot is the tag's
    centre)"""
    b = line(0, -80, 0, -40, OUT, 3)
    b += rect(-93, -40, 186, 84, 14, "#000000", extra='opacity="0.12" transform="translate(3 4)"')
    b += rect(-93, -42, 186, 84, 14, "#FFF6E4", OUT, 3.5)
    b += rect(-85, -34, 170, 68, 10, "none", "#E3CFAE", 2.5, 'stroke-dasharray="6 5"')
    b += circle(0, -32, 5, "#E3CFAE", OUT, 2.5)
    write("parts_tag.svg", doc(-96, -80, 192, 160, b))

# The menu's 1360 x 768 canvas px in world units (the backdrop's scale over 100 px a unit).
MENU_PX = 1.3020834 / 100

def shelves_prefab():
    """the shelf slots of the main menu, newest made shoe first: the generic shoe drawn into each
    slot, and the two lines' decorated shoes scaled to stand in the same place"""
    order = [0, 4, 1, 5, 2, 6, 3, 7]  # top shelves before the lower, outer shoes first
    slots = []
    for n, i in enumerate(order):
        cx, top, sc, flip = SHELF_SLOTS[i]
        wx = round((cx - 680) * MENU_PX, 4)
        wtop = round((384 - top) * MENU_PX, 4)
        gen = round(sc * 1.3020834, 4)
        # the generic art is 300 x 170 with its bottom 2 px below the shelf's top
        gy = round((85 * sc - 2) * MENU_PX, 4)
        # the decorated shoes fit the slot's width (300 px at the slot's scale); the sneaker's
        # sole bottom is 1.38 below its origin, the pump's heel tip 1.5
        width = 300 * sc * MENU_PX
        sk = round(width / 6.2, 4)
        hk = round(width / 4.3, 4)
        fx = -1 if flip else 1
        slots.append(
            '        {"name": "Slot%d", "position": [%s, %s], "children": [\n' % (n, wx, wtop)
            + '          {"name": "Generic", "position": [0, %s], "scale": [%s, %s], "components": [{"type": "SpriteRenderer", "sprite": "art/menu_shelf_shoe%d.svg", "sortingOrder": -90}]},\n' % (gy, gen, gen, i)
            + '          {"prefab": "DecoSneaker", "active": false, "position": [0, %s], "scale": [%s, %s]},\n' % (round(1.38 * sk, 4), round(fx * sk, 4), sk)
            + '          {"prefab": "DecoPump", "name": "Heel", "active": false, "position": [0, %s], "scale": [%s, %s],\n' % (round(1.5 * hk, 4), round(fx * hk, 4), hk)
            + '           "components": [{"type": "ShoePicture", "Replaces": ["Heels:Heel"]}]},\n'
            + '        ]},')
    text = ("// Written by tools/art/bg.py with the menu's backdrop: the shoes on the shelves, each slot\n"
            "// holding its generic shoe and the two lines' decorated shoes. Edit the script, not this file.\n"
            '{\n  "prefabs": {\n    "MenuShelves": {"name": "Shelves",\n'
            '      "components": [{"type": "MadeShoeShelf", "Slots": {"childrenOf": "Shelves"}}],\n'
            '      "children": [\n' + "\n".join(slots) + "\n      ]},\n  },\n}\n")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "prefabs", "menu_shelves.prefab")
    with open(path, "w") as fh:
        fh.write(text)

if __name__ == "__main__":
    background_workshop(); background_workshop(False, "background_workshop_clear.svg"); menu_background(); shelves_prefab(); parts_tag()
