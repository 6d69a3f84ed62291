// Boxes and round rods of a Pattern3D: mitred, centred and oriented boxes,
// the box body of handles, and round rods with their end caps.
#include "patterns/model3d/Pattern3D.h"

#include <cmath>

#include "core/VokMath.h"
#include "patterns/base/Pattern.h"

namespace {

Point3D BoxesPlanPoint(const Point3D& from, double distance, double angle)
{
    return Point3D(from.x + distance * CosDeg(angle), from.y + distance * SinDeg(angle), from.z);
}

Point3D BoxesAlong(const Point3D& p, const Point3D& d, double f)
{
    return Point3D(p.x + d.x * f, p.y + d.y * f, p.z + d.z * f);
}

} // namespace

// p is the centre of the start section and the box runs along +X before it is turned. openType
// leaves out one face: 0 top, 1 the +Y side, 2 bottom, 3 the -Y side, 4 the far end, 5 the start
// end; 6 leaves out both top and bottom, and -1 keeps them all. omitMask can drop several at once,
// its bit for a face being 1 shifted left by that same number. noEnds drops both ends whatever the
// other two say.
void Pattern3D::AddMitredBox(Point3D p, double w, double h, double length, int32_t openType,
                             int32_t noEnds, double rotZ, int32_t allEdges, double startCut,
                             double endCut, double rotY, double rotX, int32_t startEdges,
                             int32_t omitMask)
{
    // A cut of 0 or 180 degrees runs along the box: no end to cut.
    if (!(startCut > 0 && startCut < 180) || !(endCut > 0 && endCut < 180))
        return;
    Pattern3D box(pattern);
    const Point3D q = p.PlusX(length);
    // The cosine of the cut less 90 is the sine of the cut, so dividing by it stretches the
    // slanted edge until its corners lie at half the width from the axis. At width 100 and a 45
    // degree cut, t0 is 70.7 away in direction 225, which is 50 back and 50 to the side. The check
    // above keeps this divisor from being zero.
    const double cs = CosDeg(startCut - 90);
    const double ce = CosDeg(endCut - 90);
    const Point3D t0 = BoxesPlanPoint(p.PlusZ(h / 2), (w / 2) / cs, startCut + 180);
    const Point3D t1 = BoxesPlanPoint(t0, w / cs, startCut);
    const Point3D t3 = BoxesPlanPoint(q.PlusZ(h / 2), (w / 2) / ce, endCut + 180);
    const Point3D t2 = BoxesPlanPoint(t3, w / ce, endCut);
    const Point3D b0 = t0.MinusZ(h), b1 = t1.MinusZ(h), b2 = t2.MinusZ(h), b3 = t3.MinusZ(h);
    // Each side quad begins at a start corner and closes back across the start end, so the value 8
    // concerns the same end on all four faces. allEdges already includes it.
    const int32_t side = (allEdges ? 15 : 7) | (startEdges ? 8 : 0);
    if (openType != 0 && openType != 6 && !(omitMask & 1))
        box.AddQuad(t0, t3, t2, t1, side);
    if (openType != 2 && openType != 6 && !(omitMask & 4))
        box.AddQuad(b1, b2, b3, b0, side);
    if (openType != 3 && !(omitMask & 8))
        box.AddQuad(b0, b3, t3, t0, side);
    if (openType != 1 && !(omitMask & 2))
        box.AddQuad(t1, t2, b2, b1, side);
    if (!noEnds && openType != 4 && !(omitMask & 16))
        box.AddQuad(t3, b3, b2, t2, 15);
    if (!noEnds && openType != 5 && !(omitMask & 32))
        box.AddQuad(b1, b0, t0, t1, 15);
    // Separate calls fix the order as X, then Y, then Z, all about p. Turns do not commute, so
    // merging or reordering them can change the result.
    if (rotX != 0)
        box.Rotate(rotX, 0, 0, &p);
    if (rotY != 0)
        box.Rotate(0, rotY, 0, &p);
    if (rotZ != 0)
        box.Rotate(0, 0, rotZ, &p);
    Append(&box, 1);
}

// m is the middle of the box, so the body starts half a length before it: a length of 200 starts
// at m.x - 100. Without a pivot it turns about m, again X first, then Y, then Z.
void Pattern3D::AddCentredBox(Point3D m, double length, double w, double h, double rotY,
                              const Point3D* pivot, double rotZ, double rotX)
{
    Pattern3D box(pattern);
    box.AddMitredBox(m.MinusX(length / 2), w, h, length, -1, 0, 0, 1, 90, 90, 0, 0, 0, 0);
    const Point3D about = pivot ? *pivot : m;
    if (rotX != 0)
        box.Rotate(rotX, 0, 0, &about);
    if (rotY != 0)
        box.Rotate(0, rotY, 0, &about);
    if (rotZ != 0)
        box.Rotate(0, 0, rotZ, &about);
    Append(&box, 1);
}

// o is the centre, and a, b and c are the sizes along u, v and their cross product. Only the cross
// product is normalised, so u and v must have unit length for a and b to be true sizes.
void Pattern3D::AddOrientedBox(Point3D o, Point3D u, Point3D v, double a, double b, double c,
                               double d, double e, int32_t hideEdge8, int32_t hideEdge2,
                               int32_t reversed, int32_t tag)
{
    Point3D cross(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const double n = cross.Length();
    // Parallel or zero axes give no third direction and add nothing; the negated test also catches
    // NaN.
    if (!(n > 0))
        return;
    const Point3D wv(cross.x / n, cross.y / n, cross.z / n);
    auto corner = [&](double su, double sv, double sw) {
        return BoxesAlong(BoxesAlong(BoxesAlong(o, u, su * a / 2), v, sv * b / 2), wv, sw * c / 2);
    };
    const Point3D pa = corner(1, -1, 1), pb = corner(-1, -1, 1);
    Point3D pc = corner(-1, -1, -1), pd = corner(1, -1, -1);
    const Point3D pe = corner(1, 1, 1), pf = corner(-1, 1, 1);
    Point3D pg = corner(-1, 1, -1), ph = corner(1, 1, -1);
    // Only the four corners on the negative side of the third axis move, so d and e slope the two
    // v ends. Positive angles draw them inwards: with c = 10 and both angles 45, each end moves in
    // by 10 and that face is 20 shorter.
    const double lean1 = c * TanDeg(d), lean2 = -c * TanDeg(e);
    pc = BoxesAlong(pc, v, lean1);
    pd = BoxesAlong(pd, v, lean1);
    pg = BoxesAlong(pg, v, lean2);
    ph = BoxesAlong(ph, v, lean2);
    const int32_t s = (hideEdge8 ? 0 : 8) + (hideEdge2 ? 0 : 2);
    Pattern3D box(pattern);
    auto face = [&](const Point3D& p1, const Point3D& p2, const Point3D& p3, const Point3D& p4,
                    int32_t edges) {
        // Listing the corners backwards flips the winding. The second and fourth sides keep their
        // places, and the masks used here are 0, 15 or sums of 2 and 8, so the same mask serves
        // both directions.
        if (reversed)
            box.AddQuad(p4, p3, p2, p1, edges, -1, 0, 0, 0, -1, 0, 0, tag);
        else
            box.AddQuad(p1, p2, p3, p4, edges, -1, 0, 0, 0, -1, 0, 0, tag);
    };
    face(pa, pb, pc, pd, 0);
    face(pe, pf, pb, pa, 15);
    face(pb, pf, pg, pc, s);
    face(pc, pg, ph, pd, 15);
    face(pd, ph, pe, pa, s);
    face(ph, pg, pf, pe, 0);
    Append(&box, 1);
}

// Bit 1 of faceFlags asks for all side edges and bit 2 for the start edges, which adds nothing
// once bit 1 is set. Both ends are closed. Length comes first here but third in AddMitredBox.
void Pattern3D::AddBoxBody(Point3D start, double length, double width, double height,
                           double startCut, double endCut, int32_t faceFlags)
{
    AddMitredBox(start, width, height, length, -1, 0, 0, faceFlags & 1, startCut, endCut, 0, 0,
                 (faceFlags & 2) ? 1 : 0, 0);
}

// Returns the start point after the turn and writes the turned far end to outEnd, so a caller can
// continue from either. A size or facet count out of range adds no rod, yet both points are still
// given, unturned.
Point3D Pattern3D::AddRod(Point3D* outEnd, Point3D start, double diameter, double length,
                          double turnZ, double turnY, int32_t threads, double turnX,
                          int32_t caps, double wall, Point3D pivot, int32_t colour,
                          int32_t facets, int32_t steps)
{
    (void)threads;
    const int32_t n = facets > 0 ? facets : Pattern::GetCircleSegments();
    Point3D turnedStart = start;
    Point3D end = start.PlusX(length);
    const double r = diameter / 2;
    // A wall of zero, or one as thick as the radius or more, makes a solid rod.
    const double inner = wall > 0 && wall < r ? r - wall : 0;
    if (n < 3 || n > 100000 || !(r > 0) || !(length > 0)) {
        if (outEnd)
            *outEnd = end;
        return turnedStart;
    }
    Pattern3D rod(pattern);
    // Neighbouring facets work out their shared corner from the same i, so they meet exactly.
    auto ring = [&](const Point3D& c, double radius, int32_t i) {
        const double t = 360.0 * i / n;
        return Point3D(c.x, c.y + radius * CosDeg(t), c.z + radius * SinDeg(t));
    };
    for (int32_t i = 0; i < n; ++i) {
        const Point3D a0 = ring(start, r, i), a1 = ring(start, r, i + 1);
        const Point3D b0 = ring(end, r, i), b1 = ring(end, r, i + 1);
        rod.AddQuad(a0, a1, b1, b0, 5, -1, 0, 0, colour);
        if (inner > 0) {
            const Point3D c0 = ring(start, inner, i), c1 = ring(start, inner, i + 1);
            const Point3D d0 = ring(end, inner, i), d1 = ring(end, inner, i + 1);
            // The bore is wound the opposite way to the outer skin, so its faces look towards the
            // axis.
            rod.AddQuad(d0, d1, c1, c0, 5, -1, 0, 0, colour);
            // Bit 1 of caps closes the start and bit 2 the end, with ring pieces when hollow and
            // triangles to the centre when solid.
            if (caps & 1)
                rod.AddQuad(c0, c1, a1, a0, 5, -1, 0, 0, colour);
            if (caps & 2)
                rod.AddQuad(b0, b1, d1, d0, 5, -1, 0, 0, colour);
        } else {
            if (caps & 1)
                rod.AddTriangle(a1, a0, start, 1, -1, colour);
            if (caps & 2)
                rod.AddTriangle(b0, b1, end, 1, -1, colour);
        }
    }
    // A pivot at the origin stands for none: the rod turns about its middle.
    const bool noPivot = pivot.x == 0 && pivot.y == 0 && pivot.z == 0;
    const Point3D about = noPivot ? start.PlusX(length / 2) : pivot;
    if (turnX != 0 || turnY != 0 || turnZ != 0) {
        rod.RotateXYZ(turnX, turnY, turnZ, about, steps ? 1 : 0);
        // These two points must take the same pivot, angles and step mode as the rod, or they
        // would come away from its ends.
        turnedStart.RotateAbout(&about, turnX, turnY, turnZ, steps != 0);
        end.RotateAbout(&about, turnX, turnY, turnZ, steps != 0);
    }
    Append(&rod, 1);
    if (outEnd)
        *outEnd = end;
    return turnedStart;
}

void Pattern3D::AddCentredRod(Point3D centre, double diameter, double length, double turnX,
                              double turnY, double turnZ, int32_t caps, int32_t facets,
                              int32_t steps)
{
    // A centre at the origin reads as no pivot in AddRod, but the middle it then uses is that same
    // point, so the result is unchanged.
    AddRod(nullptr, centre.MinusX(length / 2), diameter, length, turnZ, turnY, 0, turnX, caps, 0,
           centre, 0, facets, steps);
}
