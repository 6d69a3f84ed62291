/*
 * Does the geometry of axis-parallel boxes held as a minimum and a maximum corner. The tests and
 * combinations expect ordered corners and do not check them; Normalise restores the order.
 * Rotation turns all four corners and rebuilds the box with Include.
 */
#include "core/Box2D.h"
#include "core/VokMath.h"

#include <windows.h>

namespace {

double Box2DMin(double a, double b)
{
    return a < b ? a : b;
}

double Box2DMax(double a, double b)
{
    return a > b ? a : b;
}

} // namespace

Box2D::Box2D(const tagRECT& r) : m_min(r.left, r.top), m_max(r.right, r.bottom) {}

double Box2D::SetTolerance(double t)
{
    double a = m_min.SetTolerance(t);
    double b = m_max.SetTolerance(t);
    return (a + b) / 2;
}

// The axes are swapped independently: (5, 1) and (2, 7) become (2, 1) and (5, 7).
void Box2D::Normalise()
{
    if (m_min.X() > m_max.X()) {
        double t = m_min.X();
        m_min.X() = m_max.X();
        m_max.X() = t;
    }
    if (m_min.Y() > m_max.Y()) {
        double t = m_min.Y();
        m_min.Y() = m_max.Y();
        m_max.Y() = t;
    }
}

// Reorders the corners as a side effect, hence not const. A box with no width but some height
// still counts as non-empty.
bool Box2D::IsNonEmpty()
{
    Normalise();
    return !IsPoint();
}

// A negative margin shrinks the box and can push the minimum past the maximum.
double Box2D::Inflate(double m)
{
    m_min.SubX(m);
    m_min.SubY(m);
    m_max.AddX(m);
    m_max.AddY(m);
    return m_max.X();
}

// Only ever grows the box, so it has to start from a point that belongs to the result.
void Box2D::Include(const Point2D& p)
{
    if (p.X() < m_min.X())
        m_min.X() = p.X();
    if (p.Y() < m_min.Y())
        m_min.Y() = p.Y();
    if (p.X() > m_max.X())
        m_max.X() = p.X();
    if (p.Y() > m_max.Y())
        m_max.Y() = p.Y();
}

bool Box2D::ContainsPoint(const Point2D& p, double t) const
{
    return m_min.X() <= p.X() + t && m_min.Y() <= p.Y() + t
           && m_max.X() >= p.X() - t && m_max.Y() >= p.Y() - t;
}

bool Box2D::ContainsBox(const Box2D& other, double t) const
{
    return ContainsPoint(other.m_min, t) && ContainsPoint(other.m_max, t);
}

// Boxes that merely touch overlap too.
bool Box2D::Overlaps(const Box2D& other) const
{
    return Box2DMin(m_max.X(), other.m_max.X()) >= Box2DMax(m_min.X(), other.m_min.X())
           && Box2DMin(m_max.Y(), other.m_max.Y()) >= Box2DMax(m_min.Y(), other.m_min.Y());
}

// Disjoint boxes give an invalid result: 0 to 4 and 6 to 9 produce a minimum of 6 and a maximum of
// 4, which IsValid reports.
Box2D Box2D::Intersection(const Box2D& other) const
{
    return Box2D(Box2DMax(m_min.X(), other.m_min.X()), Box2DMax(m_min.Y(), other.m_min.Y()),
                 Box2DMin(m_max.X(), other.m_max.X()), Box2DMin(m_max.Y(), other.m_max.Y()));
}

Box2D Box2D::Union(const Box2D& other) const
{
    // A box shrunk to a point is taken as empty.
    if (IsPoint())
        return other;
    if (other.IsPoint())
        return *this;
    return Box2D(Box2DMin(m_min.X(), other.m_min.X()), Box2DMin(m_min.Y(), other.m_min.Y()),
                 Box2DMax(m_max.X(), other.m_max.X()), Box2DMax(m_max.Y(), other.m_max.Y()));
}

double Box2D::RotateAbout(double angle, const Point2D* centre)
{
    // Copied, so centre may point at one of this box's own corners.
    Point2D about = centre ? *centre : Centre();
    Point2D corners[4] = {m_min, m_max, CornerMaxXMinY(), CornerMinXMaxY()};
    for (Point2D& c : corners)
        c.RotateAbout(about, angle);
    // Restarts from one turned corner, otherwise the old extent would remain included. The result
    // bounds the turned box, so a 2 by 2 square grows to about 2.83 after an eighth of a turn, and
    // turning back does not restore it.
    m_min.Assign(corners[0]);
    m_max.Assign(corners[0]);
    for (int i = 1; i < 4; ++i)
        Include(corners[i]);
    return m_max.X();
}

tagRECT Box2D::ToRECT() const
{
    RECT r;
    r.left = TruncInt32(m_min.X());
    r.top = TruncInt32(m_min.Y());
    r.right = TruncInt32(m_max.X());
    r.bottom = TruncInt32(m_max.Y());
    return r;
}
