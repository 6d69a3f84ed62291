/*
 * Works out camera poses between two end poses. The object just stores both ends, and Interpolate
 * derives a pose afresh for each t, so calls may come in any order. It settles eye and direction
 * first: a straight slide when both directions agree, otherwise an arm from a pivot to the eye is
 * turned and the direction read back from it. The up vector is then turned by itself. Angles are
 * in degrees, and directions and ups are expected at unit length.
 */
#include "views/glshell/CameraTransition.h"

#include <cmath>

#include "core/VokMath.h"

namespace {

// Compared with the distance between unit vectors, which is 0 when they agree and 2 when they are
// opposite. Near 0 it allows about 0.06 degrees, near 2 about 3.6 degrees.
constexpr double kTolerance = 0.001;

Point3D Cross(const Point3D& a, const Point3D& b)
{
    return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Point3D Unit(const Point3D& v)
{
    // A zero vector comes back unchanged instead of dividing by zero.
    const double length = v.Length();
    return length > 0 ? v.Times(1.0 / length) : v;
}

// The closest points of the lines a + s da and b + t db; false for lines
// that run parallel.
bool ClosestPoints(const Point3D& a, const Point3D& da, const Point3D& b, const Point3D& db,
                   Point3D& onA, Point3D& onB)
{
    const Point3D w = a.Minus(b);
    const double aa = da.Dot(da), ab = da.Dot(db), bb = db.Dot(db);
    const double d = da.Dot(w), e = db.Dot(w);
    const double denominator = aa * bb - ab * ab;
    // For unit directions this is the squared sine of the angle between them, so it vanishes as
    // the lines become parallel.
    if (std::fabs(denominator) < 1e-12)
        return false;
    const double s = (ab * e - bb * d) / denominator;
    const double t = (aa * e - ab * d) / denominator;
    onA = a.Plus(da.Times(s));
    onB = b.Plus(db.Times(t));
    return true;
}

// The axis and angle that turn from onto to the shorter way.
void ShorterTurn(const Point3D& from, const Point3D& to, Point3D& axis, double& angle)
{
    axis = Unit(Cross(from, to));
    angle = CameraTransition::AngleAbout(to, from, axis);
    if (angle > 180) {
        axis = axis.Negated();
        angle = CameraTransition::AngleAbout(to, from, axis);
    }
}

} // namespace

CameraTransition::CameraTransition(double d, const Point3D& fe, const Point3D& fd,
                                   const Point3D& te, const Point3D& td, const Point3D& fu,
                                   const Point3D& tu)
    : fromEye(fe), toEye(te), fromDirection(fd), toDirection(td), fromUp(fu), toUp(tu),
      distance(d)
{
}

double CameraTransition::AngleAbout(const Point3D& v, const Point3D& reference,
                                    const Point3D& axis)
{
    // perp marks the 90 degree direction: with reference x and axis z it is y, so v = y gives 90
    // and v = -y gives 270.
    const Point3D perp = Unit(Cross(axis, reference));
    return AngleOf(v.Dot(perp), v.Dot(reference), true, 0.0001);
}

Point3D CameraTransition::RotateAbout(const Point3D& v, double angle, const Point3D& axis)
{
    const double length = v.Length();
    if (std::fabs(length) <= 0.00001)
        return Point3D();
    const Point3D u = v.Times(1.0 / length);
    const Point3D p = Unit(Cross(axis, u));
    const double radians = angle * MathPi / 180.0;
    return u.Times(std::cos(radians) * length).Plus(p.Times(std::sin(radians) * length));
}

void CameraTransition::Interpolate(double t, Point3D& eye, Point3D& direction, Point3D& up) const
{
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const Point3D fromTarget = fromEye.Plus(fromDirection.Times(distance));
    const double dd = fromDirection.DistanceTo(toDirection);
    if (std::fabs(dd) <= kTolerance) {
        direction = toDirection;
        eye = fromEye.Plus(toEye.Minus(fromEye).Times(t));
    } else {
        // Opposite sight lines are parallel and have no single closest point, so they keep these
        // defaults: a half turn about fromUp round the first look-at point.
        Point3D axis = fromUp, pivot = fromTarget;
        double angle = 180;
        if (std::fabs(dd - 2) > kTolerance) {
            Point3D onA, onB;
            pivot = ClosestPoints(fromEye, fromDirection, toEye, toDirection, onA, onB)
                        ? onA.Plus(onB.Minus(onA).Times(t))
                        : fromTarget;
            ShorterTurn(Unit(fromEye.Minus(pivot)), Unit(toEye.Minus(pivot)), axis, angle);
        }
        const Point3D offset = RotateAbout(fromEye.Minus(pivot), angle * t, axis);
        eye = pivot.Plus(offset);
        direction = Unit(offset.Negated());
    }
    const double du = fromUp.DistanceTo(toUp);
    if (std::fabs(du) <= kTolerance) {
        up = toUp;
        return;
    }
    Point3D axis;
    double angle = 180;
    // Opposite ups have a zero cross product and so no axis of their own; the axis square to the
    // starting direction and up serves instead.
    if (std::fabs(du - 2) <= kTolerance)
        axis = Unit(Cross(fromDirection, fromUp));
    else
        ShorterTurn(fromUp, toUp, axis, angle);
    up = RotateAbout(fromUp, angle * t, axis);
}
