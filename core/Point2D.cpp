/*
 * Treats a point either as a position or as a vector from the origin, with angles in degrees.
 * Distances between points go through DistanceSnapped and headings through AngleOf, while
 * Direction and AngleBetween take acos of values held to [-1, 1]. The offset, fraction and
 * midpoint methods return new points. Normalise, ScaleTo, SetLength and the rotations change this
 * one, and so do AngleBetween and SignedAngleTo, which normalise first.
 */
#include "core/Point2D.h"
#include "core/VokMath.h"
#include "core/DynPtrArray.h"

#include <windows.h>
#include <cmath>

namespace {

const double kPoint2DDegreesPerRadian = 57.29577951308232;

double Point2DClampUnit(double v)
{
    return v > 1 ? 1 : v < -1 ? -1 : v;
}

} // namespace

Point2D::Point2D(const tagPOINT& p) : m_x(p.x), m_y(p.y), m_tolerance(0) {}

double Point2D::SetTolerance(double t)
{
    double old = m_tolerance;
    m_tolerance = t;
    return old;
}

bool Point2D::Equals(const Point2D& q) const
{
    // A tolerance of 0 counts as unset and is replaced by 0.01 in the point itself, so a later
    // SetTolerance returns 0.01. The tolerance of q plays no part.
    if (m_tolerance == 0)
        m_tolerance = 0.01;
    double t = m_tolerance;
    return q.m_x - t <= m_x && m_x <= q.m_x + t && q.m_y - t <= m_y && m_y <= q.m_y + t;
}

bool Point2D::IsNear(const Point2D& q, double d) const
{
    return d > DistanceSnapped(*this, q, 0);
}

double Point2D::DistanceTo(const Point2D& q) const
{
    return DistanceSnapped(*this, q, 0);
}

double Point2D::DistanceSquared(const Point2D& q) const
{
    double dx = m_x - q.m_x;
    double dy = m_y - q.m_y;
    return dx * dx + dy * dy;
}

double Point2D::Length() const
{
    double s = m_x * m_x + m_y * m_y;
    return s > 0 ? std::sqrt(s) : 0;
}

double Point2D::AngleTo(const Point2D& q) const
{
    return AngleOf(q.m_y - m_y, q.m_x - m_x, true, 0.01);
}

double Point2D::Direction() const
{
    double length = Length();
    if (length == 0)
        return 90;
    double a = std::acos(Point2DClampUnit(m_x / length)) * kPoint2DDegreesPerRadian;
    // acos gives only 0 to 180, so the lower half is mirrored: (0,-1) gives 90, then 270.
    if (m_y < 0)
        a = 360 - a;
    return a >= 360 ? 0 : a;
}

double Point2D::AngleBetween(Point2D& q, bool clamp)
{
    // Both points lose their lengths here; a caller that still needs them must pass copies.
    Normalise();
    q.Normalise();
    // Rounding can carry the product of two unit vectors past 1; acos would
    // give no number there, so the product is always held to [-1, 1].
    double dot = Point2DClampUnit(Dot(q));
    return std::acos(dot) * kPoint2DDegreesPerRadian;
}

double Point2D::SignedAngleTo(const Point2D& q)
{
    Point2D unitQ(q);
    double a = AngleBetween(unitQ, true);
    Point2D turned(*this);
    turned.Rotate(a);
    // AngleBetween has no sign, so a turned copy tries the angle out: if a degree or more still
    // parts it from q, the turn went the wrong way and the result is -a.
    return turned.AngleBetween(unitQ, true) >= 1 ? -a : a;
}

void Point2D::Normalise()
{
    double length = Length();
    if (length > 0) {
        m_x /= length;
        m_y /= length;
    }
}

double Point2D::ScaleTo(double k, bool normaliseFirst)
{
    if (normaliseFirst)
        Normalise();
    m_x *= k;
    m_y *= k;
    return m_x;
}

double Point2D::SetLength(double d)
{
    // The former length is returned; a zero vector has no direction to stretch and stays as it is.
    double length = Length();
    if (length > 0) {
        m_x = m_x / length * d;
        m_y = m_y / length * d;
    }
    return length;
}

void Point2D::Rotate(double angle)
{
    RotateVector(m_x, m_y, angle);
}

void Point2D::RotateAbout(const Point2D& centre, double angle)
{
    ::RotateAbout(m_x, m_y, centre, angle);
}

Point2D Point2D::PolarOffset(double d, double angle) const
{
    return Point2D(m_x + d * CosDeg(angle), m_y + d * SinDeg(angle));
}

// f = 0 gives this point and f = 1 gives q; other values run past the ends: from (0,0) to (10,0),
// 1.5 gives (15,0).
Point2D Point2D::PointAtFraction(const Point2D& q, double f) const
{
    return Point2D(m_x + (q.m_x - m_x) * f, m_y + (q.m_y - m_y) * f);
}

Point2D Point2D::PointAtDistance(const Point2D& q, double d) const
{
    double length = DistanceTo(q);
    // No direction to go along when both points coincide.
    if (length == 0)
        return *this;
    return PointAtFraction(q, d / length);
}

Point2D Point2D::MidpointWith(const Point2D& q) const
{
    return Point2D((m_x + q.m_x) / 2, (m_y + q.m_y) / 2);
}

Point2D Point2D::TrianglePoint(double d, const Point2D& q, double s, bool left) const
{
    // The result lies at distance d from this point, swung off the line to q by turn, to the side
    // that left picks.
    double turn = TriangleAngle(s, d, DistanceTo(q), 0);
    double direction = AngleTo(q);
    return PolarOffset(d, left ? direction + turn : direction - turn);
}

tagPOINT Point2D::ToPOINT() const
{
    POINT p;
    p.x = TruncInt32(m_x);
    p.y = TruncInt32(m_y);
    return p;
}

int32_t Point2D::CopyCoordinates(const DynPtrArray<Point2D>& points, int32_t n, double* xy)
{
    if (!xy || n <= 0)
        return 0;
    if (n > points.Count())
        n = points.Count();
    Point2D** items = points.Items();
    for (int32_t i = 0; i < n; ++i) {
        const Point2D* p = items[i];
        // xy needs room for 2 * n doubles, x and y in turn. A null item writes 0, 0, so later
        // points keep their index.
        xy[2 * i] = p ? p->m_x : 0;
        xy[2 * i + 1] = p ? p->m_y : 0;
    }
    return n;
}
