// Round bodies made of stacked slices, and the handles, actuators and handle
// symbols of dampers drawn from boxes, a ball and a spindle line.
#include "patterns/model3d/Pattern3D.h"

#include <cmath>

#include "core/VokMath.h"
#include "database/ancillaries/DamperInfo.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Def3D.h"

namespace {

// Point i of n round a slice of semi-axes ry (Y) and rz (Z) at x.
Point3D HandlesRingPoint(const Point3D& o, double x, double ry, double rz, int32_t i, int32_t n)
{
    // Dividing by n means i == n lands on 360 degrees, the same place as i = 0, so a loop passing
    // j + 1 closes the ring.
    const double t = 360.0 * i / n;
    return Point3D(o.x + x, o.y + ry * CosDeg(t), o.z + rz * SinDeg(t));
}

// Angle from the pole to a cut; 0 when the cut reaches past the centre.
double HandlesPoleAngle(double r, double cut)
{
    // A cut below 0 or above 2r has no angle and counts as uncut. Otherwise, with r = 10, a cut of
    // 5 gives 60 degrees and a cut of 15 gives 120.
    if (std::fabs(r - cut) > r)
        return 0;
    return ArcCosDeg(r - cut, r, true, 0.01);
}

} // namespace

// Sweeps from the +X pole to the -X pole in equal angles, joining neighbouring rings with quads.
// cutB trims the +X end and cutA the -X end; no face closes either cut. With length 20, cutB 5 and
// cutA 0, the angle runs from 60 to 180 and x from 5 to -10.
void Pattern3D::AddSlicedSpheroid(Point3D o, double length, double width, double depth,
                                  double cutA, double cutB, int32_t segments, int32_t slices,
                                  int32_t reverse, int32_t tag)
{
    const int32_t n = segments > 0 ? segments : Pattern::GetCircleSegments();
    const int32_t k = slices > 0 ? slices : n;
    const double r = length / 2;
    // Written as !(r > 0) so that a NaN length is rejected as well as zero or negative ones.
    if (!(r > 0) || n < 3 || n > 100000 || k > 100000)
        return;
    const double s = HandlesPoleAngle(r, cutB);
    const double e = HandlesPoleAngle(r, cutA);
    const double t = (180 - e - s) / k;
    for (int32_t i = 0; i < k; ++i) {
        const double a0 = s + i * t, a1 = s + (i + 1) * t;
        const double x0 = CosDeg(a0) * r, x1 = CosDeg(a1) * r;
        const double y0 = SinDeg(a0) * width / 2, y1 = SinDeg(a1) * width / 2;
        const double z0 = SinDeg(a0) * depth / 2, z1 = SinDeg(a1) * depth / 2;
        for (int32_t j = 0; j < n; ++j) {
            const Point3D p0 = HandlesRingPoint(o, x0, y0, z0, j, n);
            const Point3D p1 = HandlesRingPoint(o, x0, y0, z0, j + 1, n);
            const Point3D q0 = HandlesRingPoint(o, x1, y1, z1, j, n);
            const Point3D q1 = HandlesRingPoint(o, x1, y1, z1, j + 1, n);
            // Both branches use the same four corners; the order sets the winding, and so which
            // way the face looks.
            if (reverse)
                AddQuad(p0, p1, q1, q0, 0, -1, 0, 0, 0, -1, 0, 0, tag);
            else
                AddQuad(q0, q1, p1, p0, 0, -1, 0, 0, 0, -1, 0, 0, tag);
        }
    }
}

void Pattern3D::AddSphere(Point3D o, double diameter, double cutA, double cutB, int32_t tag)
{
    AddSlicedSpheroid(o, diameter, diameter, diameter, cutA, cutB, 0, 0, 0, tag);
}

void Pattern3D::AddDamperOperator(Point3D p, double a, double b, Point3D u, Point3D v,
                                  const DamperInfo* info, int32_t tag)
{
    if (!info || info->kind == 0)
        return;
    // Sideways offsets below run along e, opposite to u.
    Point3D e = u.Times(-1);
    const double g = info->extraLength;
    // With g = 120 and no size set, h = 20, h2 = 10, m = 5, j = 60 and n = 160. The stem, centred
    // on d, then reaches 60 either way along v, starting a/2 from p.
    const double h = info->extraSize == DamperInfo::NotSet ? g / 3 * 0.5 : info->extraSize;
    const double j = g / 2, m = h / 4, n = g / 3 * 4, h2 = h / 2;
    const Point3D d = p.Plus(v.Times(a / 2 + j));
    auto box = [&](const Point3D& at, const Point3D& du, const Point3D& dv, double sa, double sb,
                   double sc) { AddOrientedBox(at, du, dv, sa, sb, sc, 0, 0, 0, 0, 0, tag); };

    if (info->extraFlag) {
        const double spindle = a - info->bladeClearance;
        Point3D cs = p.Plus(v.Times(spindle / 2));
        Point3D s = cs.Minus(v.Times(spindle));
        const Point3D mid((cs.x + s.x) / 2, (cs.y + s.y) / 2, (cs.z + s.z) / 2);
        cs.RotateZ(20, &mid);
        s.RotateZ(20, &mid);
        AddDef3D(new Line3D(cs, s, 63, 8), 255);
    }
    if (info->kind != 5)
        box(d, e, v, h2, g, h2);
    switch (info->kind) {
    case 1:
        // Adding m rests the bar on the stem's end; n/4 - m sets one bar end flush with the stem's
        // side, so it spans -5 to 75 along e.
        box(d.Plus(v.Times(j + m)).Plus(e.Times(n / 4 - m)), e, v, n / 2, h2, h2);
        break;
    case 2:
        // The cube starts at the stem's end: 140 - 80 = 60 = j.
        box(d.Plus(v.Times(n / 8 + g)), e, v, n, n, n);
        break;
    case 3:
        // The ball touches the stem's end too: centre 100, radius 40.
        AddSphere(d.Plus(v.Times(g - n / 8)), n / 2, 0, 0, tag);
        break;
    case 4: {
        // Three boxes meet end to end as a crank: across, outward, then across again.
        const Point3D c1 = d.Plus(v.Times(j + m));
        box(c1, e, v, n, h2, h2);
        const Point3D c2 = c1.Plus(e.Times(n / 2 + m)).Plus(v.Times(g / 4 - m));
        box(c2, e, v, h2, j, h2);
        const Point3D c3 = c2.Plus(e.Times(g / 4 - m)).Plus(v.Times(m + g / 4));
        box(c3, e, v, j, h2, h2);
        break;
    }
    case 6:
        break;
    // Kind 5 arrives here without the stem; other unlisted kinds have it.
    default: {
        // Push-pull: the blade shown open and its rod.
        const Point3D p1 = p.Minus(v.Times(a / 2));
        // Turning the axes before stepping back out from p1 pivots the blade about that edge. The
        // second turn adds to the first, giving 110 degrees for the rod, whose end sits three
        // quarters along the blade.
        e.RotateZ(30);
        v.RotateZ(30);
        const Point3D p2 = p1.Plus(v.Times(a / 2));
        box(p2, e, v, h / 8, a, b);
        const Point3D p3 = p2.Plus(v.Times(a / 4));
        e.RotateZ(80);
        v.RotateZ(80);
        box(p3.Minus(v.Times(a / 2.5)), e, v, h / 8, a / 1.25, h / 8);
        break;
    }
    }
}

void Pattern3D::AddDamperHandleSymbol(Point3D p, int32_t type, double a, double b, int32_t c,
                                      int32_t d)
{
    if (type == 0 || !pattern)
        return;
    const double s = pattern->GetUnitScale();
    double e = a / 2;
    double x = c + e;
    // A quarter of s is half the stem's width, so for positive c the stem's outer face lies at c +
    // a / 2.
    if (c > 0)
        x -= s / 4;
    else if (c < 0)
        x += s / 4;
    const Point3D r(p.x + x, p.y - (b / 2 + 2 * s - d), p.z);
    AddCentredBox(r, s / 2, 4 * s, s / 2);
    // Capped only after x is fixed, so a wide a limits the handle's size without moving it.
    e = std::fmin(e, 4 * s);
    if (type == 3) {
        // The centre lies 0.75 * e below the stem's foot, equal to the radius, so ball and stem
        // touch.
        AddSphere(Point3D(p.x + x, p.y - (b / 2 + 4 * s + 0.75 * e - d), p.z), 1.5 * e, 0, 0, 0);
    } else if (type == 2) {
        AddCentredBox(Point3D(p.x + x, p.y - (e / 2 + b / 2 + 4 * s - d), p.z), 2 * e, e, e);
    } else {
        const Point3D r2 = r.MinusY(s / 8 + 2 * s);
        AddCentredBox(r2, 2 * e, s / 4, s / 4);
        AddCentredBox(r2.MinusX(s / 8 + e).MinusY(s - s / 8), s / 4, 2 * s, s / 4);
        AddCentredBox(r2.MinusX(s - s / 8).MinusY(s + s / 8), 2 * s, s / 4, s / 4);
    }
}
