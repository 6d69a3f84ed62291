#!/usr/bin/python3
# Writes X.expected beside X.dxf: one line per model-space entity as Debian's
# python3-ezdxf reads the DXF twin of a drawing. The DWG reader's tests
# compare what they find in X.dwg with these lines.
#   handle type layer colour | numbers... | text
import math
import sys

import ezdxf


def numbers(e):
    t = e.dxftype()
    d = e.dxf
    if t == "POINT":
        return list(d.location)
    if t == "LINE":
        return list(d.start) + list(d.end)
    if t == "ARC":
        return list(d.center) + [d.radius, math.radians(d.start_angle), math.radians(d.end_angle)]
    if t == "CIRCLE":
        return list(d.center) + [d.radius]
    if t in ("TEXT", "ATTDEF"):
        return list(d.insert) + [d.height, math.radians(d.get("rotation", 0.0))]
    if t in ("TRACE", "SOLID", "3DFACE"):
        return list(d.vtx0) + list(d.vtx1) + list(d.vtx2) + list(d.vtx3)
    if t == "INSERT":
        return list(d.insert) + [d.xscale, d.yscale, d.zscale, math.radians(d.rotation)]
    if t == "LWPOLYLINE":
        out = []
        for x, y, s, e2, b in e.get_points("xyseb"):
            out += [x, y, b]
        return out
    return []


def text(e):
    t = e.dxftype()
    if t == "TEXT":
        return e.dxf.text
    if t == "ATTDEF":
        return e.dxf.tag
    if t == "INSERT":
        return e.dxf.name
    return ""


for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    lines = []
    for e in doc.modelspace():
        nums = " ".join("%.12g" % v for v in numbers(e))
        lines.append("%s %s %s %d | %s | %s" % (e.dxf.handle, e.dxftype(), e.dxf.layer,
                                                e.dxf.get("color", 256), nums, text(e)))
    with open(path[:-4] + ".expected", "w") as out:
        out.write("\n".join(lines) + "\n")
