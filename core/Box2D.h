// Box2D: an axis-parallel box of the plane, kept as its minimum and maximum
// corners. Stored and exchanged raw as the two corners.
#ifndef VOK_CORE_BOX2D_H
#define VOK_CORE_BOX2D_H

#include "core/Point2D.h"
#include "core/Size2D.h"

struct tagRECT;

class Box2D
{
public:
    Box2D() {}
    Box2D(double minX, double minY, double maxX, double maxY) : m_min(minX, minY), m_max(maxX, maxY) {}
    Box2D(const Point2D& corner, const Size2D& size)
        : m_min(corner), m_max(corner.X() + size.Width(), corner.Y() + size.Height()) {}
    Box2D(const Point2D& min, const Point2D& max) : m_min(min), m_max(max) {}
    // Left and top give the minimum corner, right and bottom the maximum.
    explicit Box2D(const tagRECT& r);

    Point2D& Min() { return m_min; }
    Point2D& Max() { return m_max; }
    const Point2D& Min() const { return m_min; }
    const Point2D& Max() const { return m_max; }
    double& MinX() { return m_min.X(); }
    double& MinY() { return m_min.Y(); }
    double& MaxX() { return m_max.X(); }
    double& MaxY() { return m_max.Y(); }
    double MinX() const { return m_min.X(); }
    double MinY() const { return m_min.Y(); }
    double MaxX() const { return m_max.X(); }
    double MaxY() const { return m_max.Y(); }

    void SetMin(double x, double y) { m_min.Set(x, y); }
    void SetMax(double x, double y) { m_max.Set(x, y); }
    void SetCorners(const Point2D& min, const Point2D& max) { m_min.Assign(min); m_max.Assign(max); }
    // Copies the coordinates; the corners keep their tolerances.
    Box2D& Assign(const Box2D& other) { m_min.Assign(other.m_min); m_max.Assign(other.m_max); return *this; }
    void Clear() { m_min.Set(0, 0); m_max.Set(0, 0); }
    double SetTolerance(double t);

    double Width() const { return m_max.X() - m_min.X(); }
    double Height() const { return m_max.Y() - m_min.Y(); }
    Size2D Size() const { return Size2D(Width(), Height()); }
    double Area() const { return Width() * Height(); }
    Point2D Centre() const { return m_min.MidpointWith(m_max); }
    Point2D CornerMaxXMinY() const { return Point2D(m_max.X(), m_min.Y()); }
    Point2D CornerMinXMaxY() const { return Point2D(m_min.X(), m_max.Y()); }

    bool IsValid() const { return m_max.X() >= m_min.X() && m_max.Y() >= m_min.Y(); }
    bool IsPoint() const { return m_min.X() == m_max.X() && m_min.Y() == m_max.Y(); }
    void Normalise();
    bool IsNonEmpty();

    void Scale(double k) { m_min.Scale(k); m_max.Scale(k); }
    void Divide(double k) { m_min.Divide(k); m_max.Divide(k); }
    double Inflate(double m);
    void Offset(const Point2D& v) { m_min += v; m_max += v; }
    void Include(const Point2D& p);

    bool ContainsPoint(const Point2D& p, double t) const;
    bool ContainsBox(const Box2D& other, double t) const;
    bool Overlaps(const Box2D& other) const;
    Box2D Intersection(const Box2D& other) const;
    Box2D Union(const Box2D& other) const;
    // Turns the corners about the centre (the box's own when null) and takes
    // their bounding box; returns the new maximum x.
    double RotateAbout(double angle, const Point2D* centre);

    // Truncated toward zero and held to the 32-bit range.
    tagRECT ToRECT() const;

private:
    Point2D m_min;
    Point2D m_max;
};

static_assert(sizeof(Box2D) == 48, "Box2D is stored as two points");

#endif
