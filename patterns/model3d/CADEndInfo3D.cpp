/*
 * Keeps the place and axes of one end of a 3D model and works out where a connector attaches to
 * it. Axes are stored as points, not directions: outwardPoint, secondPoint and thirdPoint each lie
 * at position plus the axis. Moving the end therefore means moving all five points alike, as
 * Translate, Rotate and Transform do, and a direction is obtained by subtracting position.
 * GetConnectionPoint combines these points with the draw values of a connector.
 */
#include "patterns/model3d/CADEndInfo3D.h"

#include <cmath>

#include "database/ConnectorInfo.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ConnDef.h"

namespace {

const double kEndInfoDeg = 3.14159265358979323846 / 180.0;

Point3D EndInfoUnitAt(double degrees)
{
    return Point3D(std::cos(degrees * kEndInfoDeg), std::sin(degrees * kEndInfoDeg), 0);
}

// A vector of length zero gives a default Point3D instead of a division by zero.
Point3D EndInfoUnit(const Point3D& v)
{
    const double len = v.Length();
    return len > 0 ? v.DividedBy(len) : Point3D();
}

Point3D EndInfoCross(const Point3D& u, const Point3D& v)
{
    return Point3D(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

// p turned by angle degrees about the line through origin along unit axis k.
Point3D EndInfoTurnAbout(const Point3D& p, const Point3D& origin, const Point3D& k, double angle)
{
    // Rodrigues' rotation formula, which holds only if k has length 1. Turning (1, 0, 0) by 90
    // degrees about the z axis through zero gives (0, 1, 0).
    const Point3D v = p.Minus(origin);
    const double c = std::cos(angle * kEndInfoDeg), s = std::sin(angle * kEndInfoDeg);
    const Point3D kv = EndInfoCross(k, v);
    const double kd = k.Dot(v);
    return origin.Plus(v.Times(c)).Plus(kv.Times(s)).Plus(k.Times(kd * (1 - c)));
}

bool EndInfoFinite(const Point3D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

CADEndInfo3D::CADEndInfo3D()
    : CADEndInfo3D(0, Point3D(), Point3D(1, 0, 0))
{
}

// The second and third points coincide with position here, so those axes have no direction until
// they are set.
CADEndInfo3D::CADEndInfo3D(int32_t n, const Point3D& p, const Point3D& d)
    : endNumber(n), position(p), outwardPoint(p.Plus(d)), secondPoint(p), thirdPoint(p),
      basePoint(p), axisKind(0), reverse(0), extra(0), memberIndex(-1), connectorIndex(-1)
{
}

CADEndInfo3D::CADEndInfo3D(const Point3D& p, double a, int32_t n, const Point3D& base,
                           int32_t rev, int32_t kind, int32_t ext)
    : endNumber(n), position(p), basePoint(base), axisKind(kind), reverse(rev), extra(ext),
      memberIndex(-1), connectorIndex(-1)
{
    // The outward axis is a quarter turn on from a. With a = 0 and kind 0 it is (0, 1, 0), the
    // second axis is (1, 0, 0), or (-1, 0, 0) when rev is set, and the third, their cross product,
    // is (0, 0, -1) or (0, 0, 1).
    const Point3D out = EndInfoUnitAt(a + 90.0);
    Point3D second;
    if (kind == 1)
        second = Point3D(0, 0, -1);
    else if (kind == 2)
        second = Point3D(0, 0, 1);
    else
        second = EndInfoUnitAt(rev ? a - 180.0 : a);
    outwardPoint = p.Plus(out);
    secondPoint = p.Plus(second);
    thirdPoint = p.Plus(EndInfoUnit(EndInfoCross(out, second)));
}

// With unit false the result is the stored point, not a direction from position.
Point3D CADEndInfo3D::GetOutward(bool unit) const
{
    return unit ? EndInfoUnit(outwardPoint.Minus(position)) : outwardPoint;
}

Point3D CADEndInfo3D::GetSecondAxis() const
{
    return EndInfoUnit(secondPoint.Minus(position));
}

Point3D CADEndInfo3D::GetThirdAxis() const
{
    return EndInfoUnit(thirdPoint.Minus(position));
}

void CADEndInfo3D::SetOutwardPoint(const Point3D& v, bool relative)
{
    outwardPoint = relative ? position.Plus(v) : v;
}

void CADEndInfo3D::SetSecondPoint(const Point3D& v, bool relative)
{
    secondPoint = relative ? position.Plus(v) : v;
}

void CADEndInfo3D::SetThirdPoint(const Point3D& v, bool relative)
{
    thirdPoint = relative ? position.Plus(v) : v;
}

// The offset is taken by value, so passing one of this end's own points works although that point
// changes on the way.
void CADEndInfo3D::Translate(Point3D offset)
{
    position.Add(offset);
    outwardPoint.Add(offset);
    secondPoint.Add(offset);
    thirdPoint.Add(offset);
    basePoint.Add(offset);
}

void CADEndInfo3D::Rotate(const Point3D* pivot, double ax, double ay, double az)
{
    Point3D* points[5] = {&position, &outwardPoint, &secondPoint, &thirdPoint, &basePoint};
    for (Point3D* q : points)
        q->RotateAbout(pivot, ax, ay, az);
}

void CADEndInfo3D::RotateAboutAxis(double angle)
{
    const Point3D axis = GetOutward(true);
    // Without an outward direction there is no axis to turn about, so the points stay put.
    if (angle == 0 || axis.Length() == 0)
        return;
    // Position and outwardPoint lie on the axis and would not move, so just the other three are
    // turned.
    secondPoint = EndInfoTurnAbout(secondPoint, position, axis, angle);
    thirdPoint = EndInfoTurnAbout(thirdPoint, position, axis, angle);
    basePoint = EndInfoTurnAbout(basePoint, position, axis, angle);
}

void CADEndInfo3D::Transform(const AffineTransform3D& t)
{
    Point3D* points[5] = {&position, &outwardPoint, &secondPoint, &thirdPoint, &basePoint};
    for (Point3D* q : points)
        t.TransformPoint(*q);
}

// Only position widens the box, after the optional matrix; the axis points do not count. The
// caller supplies starting bounds, and fmin and fmax pass over a NaN coordinate.
void CADEndInfo3D::ExtendBounds(Point3D& min, Point3D& max, const Matrix3D* m) const
{
    Point3D p = m ? m->Transformed(position) : position;
    min.x = std::fmin(min.x, p.x);
    min.y = std::fmin(min.y, p.y);
    min.z = std::fmin(min.z, p.z);
    max.x = std::fmax(max.x, p.x);
    max.y = std::fmax(max.y, p.y);
    max.z = std::fmax(max.z, p.z);
}

bool CADEndInfo3D::IsFinite() const
{
    return EndInfoFinite(position) && EndInfoFinite(outwardPoint) && EndInfoFinite(secondPoint)
        && EndInfoFinite(thirdPoint) && EndInfoFinite(basePoint);
}

Point3D CADEndInfo3D::GetConnectionPoint(const ConnDef* connector, bool half) const
{
    if (!connector)
        return position;
    const ConnectorInfo* entry = connector->GetConnectorInfo();
    const int32_t style = entry ? entry->drawStyle : 0;
    const double length = connector->GetDrawValue(3);
    const double h = half ? length / 2 : 0.0;
    // Not normalised, so the distances below are multiples of the stored outward length, which is
    // 1 for ends built from an angle.
    const Point3D o = outwardPoint.Minus(position);
    switch (connector->shape) {
    case ConnectorInfo::ShapeRectangular: {
        const double v7 = connector->GetDrawValue(7);
        if (v7 > 0 && connector->GetDrawValue(6) < 0 && style == 2)
            return position.Plus(o.Times(v7));
        return position;
    }
    case ConnectorInfo::ShapeRound:
    case ConnectorInfo::ShapeOval: {
        const double v8 = connector->GetDrawValue(8);
        // A connector with a length is measured from basePoint, not position: length 40 with half
        // set and v8 = 5 gives basePoint plus 25 times o.
        if (length != 0)
            return basePoint.Plus(o.Times(v8 + h));
        if (connector->GetDrawValue(5) != 0 || style == 1 || style == 3)
            return position.Plus(o.Times(v8 - h));
        const double v6 = connector->GetDrawValue(6);
        // Value 6 moves the point against the outward direction, so a negative one moves it
        // outwards.
        if (v6 != 0 && style != 3)
            return position.Minus(o.Times(v6));
        return position;
    }
    default:
        return position;
    }
}
