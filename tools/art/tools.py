from common import *

def bbox(pts):
    xs = [p[0] for p in pts]; ys = [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)

PENCIL_ANGLE = 52

def pencil_parts():
    """pencil along +x, graphite tip at the origin; returns svg body (unrotated) and silhouette"""
    W = 28; L = 300
    b0, b1, fe, er = 84, 244, 274, 300
    body = ""
    # hex body: three visible faces
    scallop_top = f"M 72 {-W} C 76 {-W} 82 {-W+5} 84 {-19} C 82 -14 76 -10 72 -10"
    faces = [(-W, -10, C["yellow_d"]), (-10, 10, C["yellow"]), (10, W, "#F0B42A")]
    faces = [(-W, -10, "#FFE27A"), (-10, 10, C["yellow"]), (10, W, C["yellow_d"])]
    for (y0, y1, col) in faces:
        ym = (y0+y1)/2
        d = (f"M {b1} {y0} L {b1} {y1} L 72 {y1} "
             f"C 78 {y1} 84 {ym+4} 84 {ym} C 84 {ym-4} 78 {y0} 72 {y0} Z")
        body += P(d, col)
    # face ridges
    body += line(78, -10, b1, -10, "#D9A21C", 2.2)
    body += line(78, 10, b1, 10, "#B9850F", 2.2)
    body += line(96, -20, b1-8, -20, "#FFF3C4", 3)
    # wood cone, drawn under the paint scallops
    cone = f"M 20 -8 L 72 {-W} C 78 {-W} 84 -23 84 -19 C 84 -15 78 -10 72 -10 C 78 -10 84 -4 84 0 C 84 4 78 10 72 10 C 78 10 84 15 84 19 C 84 23 78 {W} 72 {W} L 20 8 Z"
    wood = P(cone, "#F5CF98") + P(f"M 20 2 L 72 {W} C 78 {W} 84 23 84 19 C 84 15 78 10 72 10 L 20 8 Z", "#E0AE6E")
    wood += P("M 30 -7 L 66 -20", "none", "#FFE9C8", 3)
    # graphite
    gr = P("M 0 0 L 28 -11 C 31 -5 31 5 28 11 Z", "#45454F") + P("M 2 -1 L 27 -10 C 28 -8 28.6 -6 29 -4 Z", "#7A7A88")
    # ferrule
    fer = rect(b1, -W-2, fe-b1, 2*W+4, 3, "#C7CCD4")
    fer += rect(b1, 4, fe-b1, W-2, 0, "#9AA1AC")
    for x in (b1+8, b1+15, b1+22):
        fer += line(x, -W+1, x, W-1, "#7E8590", 2)
    fer += line(b1+3, -W+4, fe-3, -W+4, "#F2F4F7", 3)
    # eraser
    era = P(f"M {fe} {-W} L {er-10} {-W} C {er} {-W} {er+2} {-W+8} {er+2} 0 C {er+2} {W-8} {er} {W} {er-10} {W} L {fe} {W} Z", "#F48FB1")
    era += P(f"M {fe} 6 L {er+1} 6 C {er+1} {W-8} {er} {W} {er-10} {W} L {fe} {W} Z", "#D96C92")
    era += line(fe+6, -W+7, er-8, -W+7, "#FFC4D8", 3)
    art = wood + body + gr + fer + era
    # interior seams
    art += P(f"M 72 {-W} C 78 {-W} 84 -23 84 -19 C 84 -15 78 -10 72 -10 C 78 -10 84 -4 84 0 C 84 4 78 10 72 10 C 78 10 84 15 84 19 C 84 23 78 {W} 72 {W}", "none", OUT, 3)
    art += P("M 28 -11 C 31 -5 31 5 28 11", "none", OUT, 3)
    art += line(b1, -W-2, b1, W+2, OUT, 3.5) + line(fe, -W-2, fe, W+2, OUT, 3.5)
    sil = [(0, 0), (72, -W), (b1, -W), (b1, -W-2), (fe, -W-2), (fe, -W), (er-10, -W), (er+2, -W+10), (er+2, W-10), (er-10, W), (fe, W), (fe, W+2), (b1, W+2), (b1, W), (72, W)]
    sil_d = (f"M 0 0 L 72 {-W} L {b1} {-W} L {b1} {-W-2} L {fe} {-W-2} L {fe} {-W} L {er-10} {-W} "
             f"C {er} {-W} {er+2} {-W+8} {er+2} 0 C {er+2} {W-8} {er} {W} {er-10} {W} L {fe} {W} L {fe} {W+2} L {b1} {W+2} L {b1} {W} L 72 {W} Z")
    art += P(sil_d, "none", OUT, SW_W)
    return art, sil

def pencil():
    art, sil = pencil_parts()
    r = [rot(p, -PENCIL_ANGLE) for p in sil]
    x0, y0, x1, y1 = bbox(r)
    m = 4
    # tip at the origin: make it the bottom-left corner (less a hair for the stroke)
    minx, maxy = -m, m
    w = math.ceil(x1 + m - minx); h = math.ceil(maxy - (y0 - m))
    vb = (minx, maxy - h, w, h)
    body = g(art, f"rotate({-PENCIL_ANGLE})")
    write("pencil.svg", doc(*vb, body))
    cx, cy = minx + w/2, vb[1] + h/2
    return (0 - cx)/100, (0 - cy)/100, w, h

def scissors():
    ANG = 3.5
    SC = 0.86
    def blade_d(s):
        return (f"M 20 {-1*s} C 6 {-18*s} -40 {-19*s} -84 {-13*s} "
                f"C -102 {-10*s} -116 {-5*s} -124 {-0.5*s} "
                f"C -100 {3*s} -50 {6*s} -10 {8*s} L 20 {9*s} Z")
    def blade_hi(s):
        return f"M -10 {-11*s} C -40 {-14*s} -80 {-11*s} -108 {-5.5*s}"
    def blade_edge(s):
        return f"M -116 {0.5*s} C -100 {3*s} -50 {5.5*s} -10 {7.5*s} L 10 {8*s}"
    layers = ""
    for s, ang in ((1, ANG), (-1, -ANG)):
        hs = -s
        rc = (62, 30*hs)
        shank = f"M 8 {3*hs} C 22 {4*hs} 30 {10*hs} {rc[0]-22} {rc[1]-6*hs}"
        ring = ellipse(rc[0], rc[1], 27, 18, "none", OUT, 22)
        ring_c = ellipse(rc[0], rc[1], 27, 18, "none", C["red_d"], 14)
        part = P(shank, "none", OUT, 24) + ring
        part += P(shank, "none", C["red_d"], 16) + ring_c
        part += P(shank, "none", C["red"], 9, 'transform="translate(0 -2)"')
        part += P(f"M {rc[0]-25} {rc[1]-3} C {rc[0]-20} {rc[1]-17} {rc[0]+8} {rc[1]-21} {rc[0]+23} {rc[1]-8}", "none", C["red"], 8)
        part += P(f"M {rc[0]-14} {rc[1]-13} C {rc[0]-6} {rc[1]-17} {rc[0]+4} {rc[1]-17} {rc[0]+12} {rc[1]-14}", "none", C["red_l"], 3.5)
        d = blade_d(s)
        part += P(d, "#D3D8E0") + P(blade_edge(s), "none", "#9EA6B2", 5) + P(blade_hi(s), "none", "#FFFFFF", 3.5)
        part += P(d, "none", OUT, 4.5)
        layers += g(part, f"rotate({ang})")
    layers += circle(0, 0, 9, "#C7CCD4", OUT, 3.5) + circle(-1.5, -1.5, 4, "#EEF1F5") + line(-4, 4, 4, -4, "#7E8590", 2.5)
    W, H = 200, 120
    vb = (-W/2, -H/2, W, H)
    # centre the drawing (x -126..103, y -62..62 before scaling) in the box
    ox = -(-128 + 104)/2*SC
    body = g(layers, f"translate({f(ox)} 0) scale({SC})")
    write("scissors.svg", doc(*vb, body))
    t1 = rot((-124, 0.5), ANG); t2 = rot((-124, -0.5), -ANG)
    tip = ((t1[0]+t2[0])/2*SC+ox, (t1[1]+t2[1])/2*SC)
    return tip[0]/100, tip[1]/100, ox/100, 0

def paper_snip():
    """A curl of paper that the scissors shed as they cut: white with a grid line, outlined."""
    d = "M -11 -3 C -6 -8 4 -8 10 -4 C 12 -2 11 2 8 3 C 3 0 -4 0 -9 3 C -12 3 -13 -1 -11 -3 Z"
    body = P(d, "#FFFFFF", OUT, 2.5) + P("M -6 -4 C -2 -6 3 -6 6 -4", "none", "#C9D8E8", 1.5)
    write("paper_snip.svg", doc(-15, -10, 30, 20, body))


if __name__ == "__main__":
    paper_snip()
    print("pencil tip", pencil())
    print("scissors", scissors())
