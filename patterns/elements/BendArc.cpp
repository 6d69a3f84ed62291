// The arc record of routed bends.
#include "patterns/elements/BendArc.h"

#include <cmath>

namespace {

const double kBendArcPi = 3.14159265358979323846;

Point3D BendArcCross(const Point3D& a, const Point3D& b)
{
    return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

} // namespace

void BendArc::Orient()
{
    const Point3D r = start.Minus(centre);
    radius = r.Length();
    // Written as a negation so that a radius that is not a number counts as degenerate too.
    degenerate = !(radius > 0);
    if (degenerate) {
        radial = Point3D();
        perpendicular = Point3D();
        return;
    }
    radial = r.DividedBy(radius);
    // Unit length only if axis is a unit vector at right angles to radial; PointAt and AngleOf
    // both rely on that.
    perpendicular = BendArcCross(axis, radial);
}

double BendArc::AngleOf(Point3D p) const
{
    const Point3D v = p.Minus(centre);
    double a = std::atan2(v.Dot(perpendicular), v.Dot(radial)) * 180.0 / kBendArcPi;
    // atan2 gives -180 to 180; a point at -90 becomes 270, since the arc only runs forwards about
    // the axis.
    if (a < 0)
        a += 360.0;
    return a;
}

void BendArc::Set(Point3D c, Point3D s, Point3D e, Point3D a)
{
    centre = c;
    start = s;
    end = e;
    axis = a;
    Orient();
    sweep = degenerate ? 0 : AngleOf(end);
}

void BendArc::SetStart(Point3D p)
{
    start = p;
    Orient();
    // The radius now follows the new start, while end is not moved: only its direction from the
    // centre counts for the sweep.
    sweep = degenerate ? 0 : AngleOf(end);
}

void BendArc::SetEnd(Point3D p)
{
    end = p;
    sweep = degenerate ? 0 : AngleOf(end);
}

Point3D BendArc::PointAt(double t) const
{
    const double a = t * kBendArcPi / 180.0;
    return centre.Plus(radial.Times(radius * std::cos(a)))
        .Plus(perpendicular.Times(radius * std::sin(a)));
}

double BendArc::Length() const
{
    return sweep / 360.0 * 2.0 * kBendArcPi * radius;
}

void BendArc::TrimStart(double length)
{
    if (degenerate || length <= 0)
        return;
    // Arc length to degrees: 157.08 on radius 100 is 90. A trim longer than the arc stops at its
    // end.
    double t = length / radius * 180.0 / kBendArcPi;
    if (t > sweep)
        t = sweep;
    const Point3D e = end;
    SetStart(PointAt(t));
    end = e;
    sweep = AngleOf(end);
    // A start moved onto the end leaves an arc of no sweep, not a full turn.
    if (sweep > 359.999999)
        sweep = 0;
}

void BendArc::TrimEnd(double length)
{
    if (degenerate || length <= 0)
        return;
    double t = sweep - length / radius * 180.0 / kBendArcPi;
    if (t < 0)
        t = 0;
    end = PointAt(t);
    // Taken directly rather than through AngleOf, where rounding could turn a sweep of 0 into
    // nearly 360.
    sweep = t;
}
