import math
from common import *

# Sole silhouette control points, toe to the right, seen from below (units = world*100).
SOLE_PTS = [(-241, 0), (-233, -44), (-200, -68), (-140, -72), (-70, -72), (4, -80),
            (90, -92), (168, -89), (220, -65), (242, -22), (238, 26), (208, 68),
            (146, 93), (74, 88), (14, 60), (-50, 46), (-118, 58), (-186, 66), (-228, 44)]

SOLE_IN = 20      # inset of the inner (second) line
MID_SX, MID_SY = 460/483, 170/183

def sole_paths(sx=1.0, sy=1.0, inset=SOLE_IN):
    pts = scale(SOLE_PTS, sx, sy)
    outer = closed_d(pts)
    inner_pts = inset_pts(pts, inset, 36)
    inner = closed_d(inner_pts)
    return pts, outer, inner_pts, inner

def parse_closed_d(d):
    """The points and cubic segments of a path written as M x y (C c1 c2 p)* Z."""
    nums = [float(v) for v in d.replace("M", " ").replace("C", " ").replace("Z", " ").split()]
    start = (nums[0], nums[1]); segs = []; cur = start; i = 2
    while i + 6 <= len(nums):
        c1, c2, p1 = (nums[i], nums[i+1]), (nums[i+2], nums[i+3]), (nums[i+4], nums[i+5])
        segs.append((cur, c1, c2, p1)); cur = p1; i += 6
    return segs

def dashes(d, on=14.0, off=10.0):
    """The dashes of a dashed stroke along a closed path, each as its own open subpath. Written out
    so the picture does not depend on a rasteriser's dash support (some get closed dashed paths
    wrong at some sizes)."""
    pts = []
    for seg in parse_closed_d(d):
        for k in range(24):
            pts.append(bez(*seg, k / 24))
    pts.append(pts[0])
    out = []; cur = []; pos = 0.0; drawing = True; left = on
    for a, b in zip(pts, pts[1:]):
        seg_len = math.dist(a, b); t0 = 0.0
        while seg_len - t0 > 1e-9:
            step = min(left, seg_len - t0)
            p0 = (a[0] + (b[0]-a[0]) * t0 / seg_len, a[1] + (b[1]-a[1]) * t0 / seg_len)
            t0 += step; left -= step
            p1 = (a[0] + (b[0]-a[0]) * t0 / seg_len, a[1] + (b[1]-a[1]) * t0 / seg_len)
            if drawing:
                if not cur: cur.append(p0)
                cur.append(p1)
            if left <= 1e-9:
                if drawing and len(cur) > 1: out.append(cur)
                cur = []; drawing = not drawing; left = on if drawing else off
    if drawing and len(cur) > 1: out.append(cur)
    return " ".join("M " + " L ".join(pt(q) for q in dash) for dash in out)

def outline_file(name, vb, *paths):
    # The paths by id ("outline", "outline2", ...) are the outlines the game samples (masks,
    # clips); the line drawn is their dashes, written out.
    hidden = 'fill="none" stroke="none"'
    ink = f'fill="none" stroke="{OUT}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"'
    ids = ["outline"] + [f"outline{i}" for i in range(2, len(paths) + 1)]
    body = "".join(f'<path id="{i}" d="{d}" {hidden}/>\n' for i, d in zip(ids, paths))
    body += "".join(f'<path d="{dashes(d)}" {ink}/>\n' for d in paths)
    write(name, doc(*vb, body))

def sneaker_sole():
    pts, outer, inner_pts, inner = sole_paths()
    vb = (-260, -110, 520, 220)
    body = ""
    # cast shadow on the sheet
    body += P(outer, "#000000", extra='transform="translate(7 10)" opacity="0.10"')
    body += P(outer, "#000000", extra='transform="translate(4 6)" opacity="0.10"')
    # rim: shade, then the lit face nudged up
    body += P(outer, C["grey_d"])
    rim_lit = closed_d(translate(inset_pts(pts, 4, 40), 0, -4))
    body += P(rim_lit, C["grey"])
    hi = closed_d(translate(inset_pts(pts, 9, 40), -2, -7))
    body += P(hi, C["grey_l"], extra='opacity="0.55"')
    body += P(rim_lit, C["grey"], extra='transform="translate(0 5)"')
    # tread panel
    body += P(inner, C["grey_dd"])
    panel_lit = closed_d(translate(inset_pts(inner_pts, 3, 40), 0, -3))
    body += P(panel_lit, "#6C7078")
    dense_in = sample(inner_pts, 20)
    # forefoot: honeycomb lugs
    lugs = ""
    R = 12.5
    for row in range(-8, 9):
        for col in range(-4, 12):
            cx = 6 + col*24 + (12 if row % 2 else 0)
            cy = row*20.5
            if cx < 2: continue
            hexp = [(cx + R*math.cos(math.radians(30+60*k)), cy + R*math.sin(math.radians(30+60*k))) for k in range(6)]
            if all(inside(dense_in, p) and dist_to_poly(dense_in, p) > 5 for p in hexp):
                hp = [(cx + (R-1.5)*math.cos(math.radians(30+60*k)), cy + (R-1.5)*math.sin(math.radians(30+60*k))) for k in range(6)]
                lugs += P(poly_d(translate(hp, 0, 2.5)), "#474A52")
                lugs += P(poly_d(hp), "#9498A1", "#474A52", 1.6)
                lugs += P(poly_d([(cx-6, cy-4), (cx, cy-7.5), (cx+6, cy-4)], False), "none", "#B8BBC2", 2)
    body += lugs
    # heel: transverse capsule bars following the heel
    bars = ""
    for i, y in enumerate(range(-42, 50, 17)):
        xs = [x for x in range(-240, -100) if inside(dense_in, (x, y)) and dist_to_poly(dense_in, (x, y)) > 9]
        if not xs: continue
        x0, x1 = min(xs), min(max(xs), -118)
        if x1 - x0 < 20: continue
        bars += rect(x0, y-6+2.5, x1-x0, 12, 6, "#474A52")
        bars += rect(x0, y-6, x1-x0, 12, 6, "#9498A1", "#474A52", 1.6)
        bars += line(x0+6, y-2.5, x1-6, y-2.5, "#B8BBC2", 2)
    body += bars
    # arch: smooth pad with the red maker's badge
    body += ellipse(-52, -2, 40, 24, "#5F636B")
    body += ellipse(-52, -4, 38, 21, "#7A7E87")
    body += ellipse(-52, -3, 25, 14, C["red_d"], OUT, 3)
    body += ellipse(-52, -5, 22, 11, C["red"])
    body += P("M -66 -3 C -58 -10 -46 -10 -38 -3", "none", "#FFFFFF", 4)
    # flex grooves across the forefoot
    # inner line and outer outline on top
    body += P(inner, "none", OUT, 3, 'opacity="0.85"')
    body += P(outer, "none", OUT, SW_W)
    write("sneaker_sole.svg", doc(*vb, body))
    outline_file("outline_sneaker_sole.svg", vb, outer, inner)
    return pts

def sneaker_midsole():
    pts, outer, inner_pts, inner = sole_paths(MID_SX, MID_SY, 22)
    vb = (-250, -100, 500, 200)
    body = ""
    body += P(outer, "#000000", extra='transform="translate(7 10)" opacity="0.10"')
    body += P(outer, "#000000", extra='transform="translate(4 6)" opacity="0.10"')
    body += P(outer, "#E2CFAF")
    lit = closed_d(translate(inset_pts(pts, 3, 40), 0, -4))
    body += P(lit, "#FFF6E6")
    # red accent stripe running round the edge
    band_out = inset_pts(pts, 9, 40)
    body += P(closed_d(band_out), C["red_d"])
    body += P(closed_d(translate(inset_pts(pts, 10, 40), 0, -2)), C["red"])
    # footbed
    body += P(inner, "#E9D9BD")
    bed = closed_d(translate(inset_pts(inner_pts, 3, 40), 0, -3))
    body += P(bed, "#FBF1DE")
    # cushion pads, heel and forefoot
    heel_pad = [(-196, -2), (-186, -32), (-160, -40), (-130, -32), (-122, -2), (-130, 28), (-160, 36), (-186, 28)]
    fore_pad = [(48, -4), (66, -40), (120, -52), (170, -44), (192, -8), (176, 32), (126, 48), (70, 36)]
    for pad in (heel_pad, fore_pad):
        body += P(closed_d(pad), "#F1E2C6")
        body += P(closed_d(translate(inset_pts(pad, 3, 24), 0, -2)), "#FFF9EE")
    # foam pores
    import random
    rnd = random.Random(7)
    dense_in = sample(inner_pts, 20)
    for _ in range(34):
        p = (rnd.uniform(-220, 220), rnd.uniform(-70, 70))
        if inside(dense_in, p) and dist_to_poly(dense_in, p) > 8:
            body += circle(p[0], p[1], rnd.uniform(1.4, 2.6), "#E8D6B8", extra='opacity="0.8"')
    # blue heel tab
    body += P(inner, "none", OUT, 3, 'opacity="0.85"')
    body += P(outer, "none", OUT, SW_W)
    write("sneaker_midsole.svg", doc(*vb, body))
    outline_file("outline_sneaker_midsole.svg", vb, outer, inner)

if __name__ == "__main__":
    sneaker_sole(); sneaker_midsole()
