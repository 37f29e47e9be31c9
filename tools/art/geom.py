import math

def f(v):
    s = f"{v:.2f}".rstrip('0').rstrip('.')
    return "0" if s in ("-0", "") else s

def pt(p):
    return f"{f(p[0])} {f(p[1])}"

def cr_beziers(pts, t=1.0):
    """closed Catmull-Rom through pts -> list of (p0,c1,c2,p1)"""
    n = len(pts); segs = []
    for i in range(n):
        p0, p1, p2, p3 = pts[i-1], pts[i], pts[(i+1) % n], pts[(i+2) % n]
        c1 = (p1[0] + (p2[0]-p0[0])*t/6, p1[1] + (p2[1]-p0[1])*t/6)
        c2 = (p2[0] - (p3[0]-p1[0])*t/6, p2[1] - (p3[1]-p1[1])*t/6)
        segs.append((p1, c1, c2, p2))
    return segs

def segs_to_d(segs):
    d = "M " + pt(segs[0][0])
    for (_, c1, c2, p1) in segs:
        d += " C " + pt(c1) + " " + pt(c2) + " " + pt(p1)
    return d + " Z"

def closed_d(pts, t=1.0):
    return segs_to_d(cr_beziers(pts, t))

def bez(p0, c1, c2, p1, u):
    a = (1-u)**3; b = 3*(1-u)**2*u; c = 3*(1-u)*u*u; e = u**3
    return (a*p0[0]+b*c1[0]+c*c2[0]+e*p1[0], a*p0[1]+b*c1[1]+c*c2[1]+e*p1[1])

def sample(pts, per=40, t=1.0):
    out = []
    for s in cr_beziers(pts, t):
        for k in range(per):
            out.append(bez(*s, k/per))
    return out

def area(poly):
    a = 0
    for i in range(len(poly)):
        x0, y0 = poly[i-1]; x1, y1 = poly[i]
        a += x0*y1 - x1*y0
    return a/2

def offset(poly, d):
    """move every vertex by d along the inward normal (d>0 = inward)"""
    sgn = 1 if area(poly) > 0 else -1
    n = len(poly); out = []
    for i in range(n):
        a = poly[i-1]; b = poly[(i+1) % n]
        tx, ty = b[0]-a[0], b[1]-a[1]
        L = math.hypot(tx, ty) or 1
        # for positive (clockwise on screen, y down) area the inward normal is (-ty, tx)
        nx, ny = -ty/L*sgn, tx/L*sgn
        out.append((poly[i][0]+nx*d, poly[i][1]+ny*d))
    return out

def resample(poly, k):
    L = [0]
    for i in range(1, len(poly)+1):
        a = poly[i-1]; b = poly[i % len(poly)]
        L.append(L[-1] + math.hypot(b[0]-a[0], b[1]-a[1]))
    tot = L[-1]; out = []; j = 0
    for i in range(k):
        s = tot*i/k
        while L[j+1] < s: j += 1
        a = poly[j]; b = poly[(j+1) % len(poly)]
        u = (s-L[j])/((L[j+1]-L[j]) or 1)
        out.append((a[0]+(b[0]-a[0])*u, a[1]+(b[1]-a[1])*u))
    return out

def inset_pts(pts, d, k=None):
    dense = sample(pts, 60)
    off = offset(dense, d)
    return resample(off, k or len(pts)*2)

def inside(poly, p):
    x, y = p; c = False
    for i in range(len(poly)):
        x0, y0 = poly[i-1]; x1, y1 = poly[i]
        if (y0 > y) != (y1 > y) and x < (x1-x0)*(y-y0)/(y1-y0)+x0:
            c = not c
    return c

def dist_to_poly(poly, p):
    best = 1e9
    for i in range(len(poly)):
        a = poly[i-1]; b = poly[i]
        dx, dy = b[0]-a[0], b[1]-a[1]
        L2 = dx*dx+dy*dy or 1
        u = max(0, min(1, ((p[0]-a[0])*dx+(p[1]-a[1])*dy)/L2))
        q = (a[0]+dx*u, a[1]+dy*u)
        best = min(best, math.hypot(p[0]-q[0], p[1]-q[1]))
    return best

def poly_d(points, close=True):
    d = "M " + " L ".join(pt(p) for p in points)
    return d + (" Z" if close else "")

def rot(p, ang, c=(0, 0)):
    a = math.radians(ang); x, y = p[0]-c[0], p[1]-c[1]
    return (c[0]+x*math.cos(a)-y*math.sin(a), c[1]+x*math.sin(a)+y*math.cos(a))

def translate(pts, dx, dy):
    return [(x+dx, y+dy) for x, y in pts]

def scale(pts, sx, sy=None):
    sy = sx if sy is None else sy
    return [(x*sx, y*sy) for x, y in pts]
