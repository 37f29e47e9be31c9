import os, math, re
import xml.dom.minidom
from geom import *

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "art")
OUT = "#4A2C1A"
SW_UI = 4      # outline width in canvas px
SW_W = 5       # outline width in world sprites (5 units = 3.84 px at 76.8 px/unit)

C = dict(
    teal="#2BB3A3", teal_d="#1E8C7F", teal_dd="#166B61", teal_l="#6FD3C7",
    orange="#F39A3D", orange_d="#C9741F", orange_dd="#A35B12", orange_l="#FFC27D",
    red="#E84A4A", red_d="#BC3434", red_l="#FF8585",
    blue="#3D7DD8", blue_d="#2C5DA8", blue_l="#7FAEEE",
    rose="#E86A92", rose_d="#C24C74", rose_l="#F7A3BF",
    black="#2B2B33", black_l="#4B4B58", black_h="#8C8CA0",
    gold="#E8B84A", gold_d="#B98A25", gold_l="#F8DC8E",
    bench="#E9C9A0", grain="#D9A877", bench_d="#C8925F",
    cream="#FFF4E0", cream_d="#EBD8B8", white="#FFFFFF",
    plum="#2A1B2E", yellow="#FFD23F", yellow_d="#E0A91C",
    grey="#A4A8B0", grey_d="#7D818A", grey_dd="#5E6169", grey_l="#C9CCD2",
)

def doc(minx, miny, w, h, body, defs=""):
    s = ('<?xml version="1.0" encoding="UTF-8"?>\n'
         f'<svg xmlns="http://www.w3.org/2000/svg" width="{f(w)}" height="{f(h)}" '
         f'viewBox="{f(minx)} {f(miny)} {f(w)} {f(h)}">\n')
    if defs:
        s += "<defs>\n" + defs + "</defs>\n"
    return s + body + "</svg>\n"

_TAG = re.compile(r"<[A-Za-z][^<>]*>")
_ATTR = re.compile(r'\s([A-Za-z_:][-A-Za-z0-9_:.]*)="([^"]*)"')

def _one_of_each(tag):
    """`tag` with each attribute once: an attribute given again (a helper's default, then the same
    one in its `extra`) keeps its last value, which is the one a renderer reading them in order
    ends up with."""
    attrs = _ATTR.findall(tag)
    if len({name for name, _ in attrs}) == len(attrs):
        return tag
    last = dict(attrs)
    head = re.match(r"<[A-Za-z][-A-Za-z0-9_:.]*", tag).group(0)
    end = "/>" if tag.endswith("/>") else ">"
    return head + "".join(f' {name}="{last[name]}"' for name in dict.fromkeys(name for name, _ in attrs)) + end

def write(name, text):
    """Writes content/art/NAME, well-formed: browsers refuse an SVG whose element names an
    attribute twice."""
    text = _TAG.sub(lambda m: _one_of_each(m.group(0)), text)
    try:
        xml.dom.minidom.parseString(text)
    except Exception as e:
        raise SystemExit(f"tools/art: {name} would not be well-formed XML: {e}")
    with open(os.path.join(ART, name), "w") as fh:
        fh.write(text)

def P(d, fill="none", stroke=None, sw=None, extra=""):
    s = f'<path d="{d}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" stroke-linecap="round"'
    return s + (" " + extra if extra else "") + "/>\n"

def circle(cx, cy, r, fill="none", stroke=None, sw=None, extra=""):
    s = f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{f(sw)}"'
    return s + (" " + extra if extra else "") + "/>\n"

def ellipse(cx, cy, rx, ry, fill="none", stroke=None, sw=None, extra=""):
    s = f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{f(sw)}"'
    return s + (" " + extra if extra else "") + "/>\n"

def rect(x, y, w, h, rx=0, fill="none", stroke=None, sw=None, extra=""):
    s = f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"'
    if rx:
        s += f' rx="{f(rx)}" ry="{f(rx)}"'
    s += f' fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round"'
    return s + (" " + extra if extra else "") + "/>\n"

def line(x1, y1, x2, y2, stroke, sw, extra=""):
    return (f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{stroke}" '
            f'stroke-width="{f(sw)}" stroke-linecap="round"' + (" " + extra if extra else "") + "/>\n")

def g(body, transform=None, opacity=None):
    a = ""
    if transform: a += f' transform="{transform}"'
    if opacity is not None: a += f' opacity="{f(opacity)}"'
    return f"<g{a}>\n{body}</g>\n"

def soft_shadow_ellipse(cx, cy, rx, ry, op=0.2):
    """two stacked ellipses: a soft rim and a denser core"""
    return (ellipse(cx, cy, rx, ry, "#000000", extra=f'opacity="{f(op*0.45)}"') +
            ellipse(cx, cy, rx*0.86, ry*0.78, "#000000", extra=f'opacity="{f(op*0.6)}"'))

def radial_shadow(id_, op=0.22):
    return (f'<radialGradient id="{id_}" cx="50%" cy="50%" r="50%">'
            f'<stop offset="0" stop-color="#000000" stop-opacity="{f(op)}"/>'
            f'<stop offset="0.6" stop-color="#000000" stop-opacity="{f(op*0.8)}"/>'
            f'<stop offset="1" stop-color="#000000" stop-opacity="0"/></radialGradient>\n')

def lingrad(id_, stops, x1=0, y1=0, x2=0, y2=1, user=False):
    u = ' gradientUnits="userSpaceOnUse"' if user else ""
    # the rasteriser reads bounding-box coordinates only as percentages
    cv = (lambda v: f(v)) if user else (lambda v: f(v*100) + "%")
    s = f'<linearGradient id="{id_}" x1="{cv(x1)}" y1="{cv(y1)}" x2="{cv(x2)}" y2="{cv(y2)}"{u}>'
    for st in stops:
        off, col = st[0], st[1]
        op = f' stop-opacity="{f(st[2])}"' if len(st) > 2 else ""
        s += f'<stop offset="{f(off)}" stop-color="{col}"{op}/>'
    return s + "</linearGradient>\n"

def clip_convex(subject, clip):
    """Sutherland-Hodgman: clip polygon `subject` by convex polygon `clip`"""
    def inside_edge(p, a, b, sgn):
        return sgn*((b[0]-a[0])*(p[1]-a[1]) - (b[1]-a[1])*(p[0]-a[0])) >= 0
    def inter(p, q, a, b):
        x1, y1 = p; x2, y2 = q; x3, y3 = a; x4, y4 = b
        den = (x1-x2)*(y3-y4)-(y1-y2)*(x3-x4)
        if abs(den) < 1e-12: return q
        t = ((x1-x3)*(y3-y4)-(y1-y3)*(x3-x4))/den
        return (x1+t*(x2-x1), y1+t*(y2-y1))
    sgn = 1 if area(clip) > 0 else -1
    out = subject
    for i in range(len(clip)):
        a, b = clip[i-1], clip[i]
        inp = out; out = []
        if not inp: break
        for j in range(len(inp)):
            p, q = inp[j-1], inp[j]
            pin, qin = inside_edge(p, a, b, sgn), inside_edge(q, a, b, sgn)
            if qin:
                if not pin: out.append(inter(p, q, a, b))
                out.append(q)
            elif pin:
                out.append(inter(p, q, a, b))
    return out

def capsule_poly(x, y, w, h, n=24):
    r = h/2; pts = []
    for i in range(n+1):
        a = math.pi/2 + math.pi*i/n
        pts.append((x+r+r*math.cos(a), y+r+r*math.sin(a)))
    for i in range(n+1):
        a = -math.pi/2 + math.pi*i/n
        pts.append((x+w-r+r*math.cos(a), y+r+r*math.sin(a)))
    return pts

def rrect_d(x, y, w, h, r):
    return (f"M {f(x+r)} {f(y)} L {f(x+w-r)} {f(y)} A {f(r)} {f(r)} 0 0 1 {f(x+w)} {f(y+r)} "
            f"L {f(x+w)} {f(y+h-r)} A {f(r)} {f(r)} 0 0 1 {f(x+w-r)} {f(y+h)} L {f(x+r)} {f(y+h)} "
            f"A {f(r)} {f(r)} 0 0 1 {f(x)} {f(y+h-r)} L {f(x)} {f(y+r)} A {f(r)} {f(r)} 0 0 1 {f(x+r)} {f(y)} Z")
