"""The heel line's trace-and-cut pieces: the pump's outsole with its heel seat, the insole board
(mid-sole) of its own shape and the vamp with its three outlines, each with the outline file the
game samples. The outline is
the piece's silhouette, drawn once: its d string is the sprite's edge, the path the masks are laid
along and the path the pencil and scissors follow (content/art/README.md, Outlines)."""
from common import *
from station import outline_file
from station2 import confetti_pieces

# Outsole of a pump seen from below, toe to the right (units = world*100): a round heel seat at
# the back, a slim waist and a broad forefoot running out to a softly pointed toe.
HEEL_SOLE_PTS = [(-236, 2), (-228, -34), (-200, -54), (-160, -56), (-118, -44), (-66, -36), (-6, -50),
                 (66, -76), (136, -82), (192, -62), (230, -26), (246, 8), (226, 36), (172, 60),
                 (102, 72), (34, 60), (-34, 30), (-96, 34), (-150, 52), (-196, 50), (-226, 30)]

# The insole board: a little shorter and slimmer, with a rounder toe and a straighter waist.
HEEL_MID_PTS = [(-222, 2), (-214, -32), (-188, -50), (-150, -52), (-108, -42), (-54, -36), (6, -48),
                (76, -68), (144, -72), (194, -54), (224, -20), (230, 10), (212, 38), (164, 58),
                (98, 66), (34, 54), (-30, 32), (-90, 34), (-142, 48), (-184, 46), (-212, 28)]

def shadow(d):
    return (P(d, "#000000", extra='transform="translate(7 10)" opacity="0.10"') +
            P(d, "#000000", extra='transform="translate(4 6)" opacity="0.10"'))

def heel_sole():
    pts = HEEL_SOLE_PTS
    outer = closed_d(pts)
    vb = (-260, -100, 520, 200)
    b = shadow(outer)
    # rose leather: shade, the lit face nudged up, a soft highlight
    b += P(outer, C["rose_d"])
    b += P(closed_d(translate(inset_pts(pts, 4, 42), 0, -4)), C["rose"])
    b += P(closed_d(translate(inset_pts(pts, 14, 42), -3, -8)), C["rose_l"], extra='opacity="0.35"')
    # gold stitching a little inside the edge
    stitch = closed_d(inset_pts(pts, 12, 48))
    b += P(stitch, "none", C["gold_d"], 3.2, 'stroke-dasharray="9 7"')
    b += P(stitch, "none", C["gold"], 2.2, 'stroke-dasharray="9 7"')
    # heel seat: black patent over the back, its front edge curved like the heel's breast
    dense = sample(inset_pts(pts, 18, 48), 12)
    seat = [p for p in dense if p[0] < -128]
    seat.sort(key=lambda p: math.atan2(p[1] + 2, p[0] + 150))
    seat_d = "M " + " L ".join(pt(p) for p in seat) + " C -110 40 -104 -36 " + pt(seat[0]) + " Z"
    b += P(seat_d, C["black"], OUT, 3)
    b += P("M -214 -20 C -204 -36 -186 -42 -164 -40", "none", C["black_h"], 4, 'opacity="0.8"')
    # the stiletto's top-lift where the heel meets the seat
    b += ellipse(-182, 2, 30, 26, C["gold_d"], OUT, 3)
    b += ellipse(-182, 0, 27, 23, C["gold"])
    b += ellipse(-182, 0, 17, 14, C["black"], OUT, 2.5)
    b += P("M -192 -6 C -188 -11 -180 -12 -174 -9", "none", C["black_h"], 3)
    # the waist's gold maker's mark: a small bow
    bx, by = -40, -4
    bow = (f"M {bx} {by} C {bx-12} {by-12} {bx-22} {by-6} {bx-18} {by+4} C {bx-14} {by+11} {bx-5} {by+7} {bx} {by} "
           f"C {bx+7} {by-11} {bx+20} {by-6} {bx+18} {by+4} C {bx+16} {by+12} {bx+5} {by+9} {bx} {by} Z")
    b += P(bow, C["gold"], OUT, 2.5)
    b += circle(bx, by + 1, 4.5, C["gold_d"], OUT, 2)
    # forefoot sheen: two soft streaks on the leather
    b += P("M 40 -40 C 90 -56 150 -60 196 -42", "none", "#FFFFFF", 6, 'opacity="0.35"')
    b += P("M 70 -20 C 110 -30 150 -32 186 -22", "none", "#FFFFFF", 4, 'opacity="0.22"')
    b += P(outer, "none", OUT, SW_W)
    write("heel_sole.svg", doc(*vb, b))
    outline_file("outline_heel_sole.svg", vb, outer)

def heel_midsole():
    pts = HEEL_MID_PTS
    outer = closed_d(pts)
    vb = (-250, -90, 500, 180)
    b = shadow(outer)
    # cream board with a lit face
    b += P(outer, C["cream_d"])
    b += P(closed_d(translate(inset_pts(pts, 3, 42), 0, -4)), C["cream"])
    # gold piping round the edge
    b += P(closed_d(inset_pts(pts, 9, 48)), "none", C["gold_d"], 5)
    b += P(closed_d(translate(inset_pts(pts, 9, 48), 0, -1.5)), "none", C["gold"], 3)
    # rose heel cushion and quilted forefoot pad
    heel_pad = [(-200, 0), (-190, -30), (-160, -38), (-128, -30), (-118, 0), (-128, 28), (-160, 36), (-190, 28)]
    b += P(closed_d(heel_pad), C["rose_d"], OUT, 3)
    b += P(closed_d(translate(inset_pts(heel_pad, 4, 24), 0, -3)), C["rose"])
    b += P("M -186 -14 C -176 -26 -160 -28 -146 -24", "none", C["rose_l"], 4)
    fore = [(40, -8), (62, -46), (130, -58), (186, -40), (206, 0), (186, 34), (124, 50), (62, 36)]
    fore_in = inset_pts(fore, 3, 40)
    b += P(closed_d(fore), C["cream_d"], OUT, 2.5)
    b += P(closed_d(translate(fore_in, 0, -2)), "#FFF9EE")
    # quilting: a grid of small tufts inside the pad
    dense_fore = sample(fore_in, 16)
    for row in range(-3, 4):
        for col in range(-1, 9):
            cx = 40 + col * 22 + (11 if row % 2 else 0); cy = row * 14
            if inside(dense_fore, (cx, cy)) and dist_to_poly(dense_fore, (cx, cy)) > 7:
                b += P(f"M {cx - 5} {cy} L {cx} {cy - 4} L {cx + 5} {cy} L {cx} {cy + 4} Z", C["cream_d"])
    # the shank: a gold strip along the waist
    b += P("M -112 0 C -80 -6 -40 -6 -6 0", "none", C["gold_d"], 10)
    b += P("M -112 -1.5 C -80 -7.5 -40 -7.5 -6 -1.5", "none", C["gold"], 6)
    b += P(outer, "none", OUT, SW_W)
    write("heel_midsole.svg", doc(*vb, b))
    outline_file("outline_heel_midsole.svg", vb, outer)

# The vamp laid flat, toe to the right: an almond of rose patent leather with the foot's opening
# (the throat) toward the back and a heart window at the toe. Three outlines, traced in this
# order and cut inside out (throat, heart, then the edge).
VAMP_PTS = [(-220, 0), (-204, -70), (-150, -112), (-60, -126), (40, -118), (130, -92), (196, -50),
            (228, 0), (196, 50), (130, 92), (40, 118), (-60, 126), (-150, 112), (-204, 70)]
THROAT_PTS = [(-172, 0), (-152, -46), (-92, -64), (-32, -48), (-10, 0), (-32, 48), (-92, 64), (-152, 46)]
HEART_PTS = [(116, -14), (136, -36), (160, -26), (160, 0), (116, 42), (72, 0), (72, -26), (96, -36)]

def heel_vamp():
    outer, throat, heart = closed_d(VAMP_PTS), closed_d(THROAT_PTS), closed_d(HEART_PTS)
    vb = (-250, -150, 500, 300)
    holes = f'fill-rule="evenodd"'
    piece = outer + " " + throat + " " + heart
    b = P(piece, "#000000", extra=f'{holes} transform="translate(7 10)" opacity="0.10"')
    b += P(piece, "#000000", extra=f'{holes} transform="translate(4 6)" opacity="0.10"')
    b += P(piece, C["rose_d"], extra=holes)
    lit = closed_d(translate(inset_pts(VAMP_PTS, 4, 48), 0, -4))
    b += P(lit + " " + closed_d(inset_pts(THROAT_PTS, -6, 32)) + " " + closed_d(inset_pts(HEART_PTS, -6, 32)), C["rose"], extra=holes)
    # patent sheen across the toe and the upper flank
    b += P("M -120 -96 C -40 -112 60 -108 140 -76", "none", "#FFFFFF", 7, 'opacity="0.35"')
    b += P("M 150 -60 C 180 -44 200 -24 206 -4", "none", "#FFFFFF", 5, 'opacity="0.3"')
    # gold piping round the throat and the heart, a gold stitch a little inside the edge
    for d in (closed_d(inset_pts(THROAT_PTS, -7, 40)), closed_d(inset_pts(HEART_PTS, -7, 40))):
        b += P(d, "none", C["gold_d"], 6) + P(d, "none", C["gold"], 3.5)
    stitch = closed_d(inset_pts(VAMP_PTS, 12, 56))
    b += P(stitch, "none", C["rose_d"], 3, 'stroke-dasharray="9 7"')
    b += P(piece, "none", OUT, SW_W)
    write("heel_vamp.svg", doc(*vb, b))
    # What the two holes show until they are cut out: the same leather, a little larger than the
    # hole so that its edge tucks under the piece's outline.
    for name, pts in (("heel_vamp_scrap_throat.svg", THROAT_PTS), ("heel_vamp_scrap_heart.svg", HEART_PTS)):
        d = closed_d(inset_pts(pts, -8, 40))
        write(name, doc(*vb, P(d, C["rose"]) + P(closed_d(translate(inset_pts(pts, -2, 40), 0, 3)), C["rose_d"], extra='opacity="0.35"')))
    # The piece's silhouette without its holes: the outer sheet's cut-out.
    write("heel_vamp_shape.svg", doc(*vb, P(outer, C["rose"])))
    outline_file("outline_heel_vamp.svg", vb, outer, throat, heart)
    for i, d in enumerate((outer, throat, heart), 1):
        outline_file(f"outline_heel_vamp_{i}.svg", vb, d)

HEEL_CONFETTI = {
    "confetti_rose": (C["rose"], C["rose_d"], "rect"),
    "confetti_gold": (C["gold"], C["gold_d"], "curl"),
    "confetti_black": (C["black_l"], C["black"], "tri"),
}

if __name__ == "__main__":
    heel_sole(); heel_midsole(); heel_vamp(); confetti_pieces(HEEL_CONFETTI)
