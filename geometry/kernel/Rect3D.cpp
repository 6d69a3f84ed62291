/*
 * Keeps an axis-aligned box as six bounds and builds, measures, tests, combines, grows and stores
 * it. The range setters sort their two values, while Intersection can yield a minimum above its
 * maximum; Overlaps and LineHits read that state as a miss. Containment is strict, so a point on a
 * face is outside, but boxes that merely touch do overlap. Extend only widens, so the box must
 * already hold meaningful bounds before points are added.
 */
#include "geometry/kernel/Rect3D.h"

#include <new>

#include "core/DynArray.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

inline double RectLesser(double a, double b) { return a < b ? a : b; }
inline double RectGreater(double a, double b) { return a > b ? a : b; }

} // namespace

Rect3D::Rect3D(const Rect3D& r)
    : Storable(r), zMax(r.zMax), zMin(r.zMin), xMin(r.xMin), xMax(r.xMax), yMin(r.yMin),
      yMax(r.yMax)
{
}

Rect3D::~Rect3D() {}

Rect3D Rect3D::Rect3DFromBounds(double pzMax, double pzMin, double pxMin, double pxMax,
                                double pyMin, double pyMax)
{
    return Rect3D(pzMax, pzMin, pxMin, pxMax, pyMin, pyMax);
}

Rect3D Rect3D::Rect3DFromPoints(Point3D a, Point3D b)
{
    Rect3D r;
    r.SetXRange(a.x, b.x);
    r.SetYRange(a.y, b.y);
    r.SetZRange(a.z, b.z);
    return r;
}

Storable* Rect3D::Create()
{
    return new (std::nothrow) Rect3D();
}

void Rect3D::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The check makes repeated calls harmless: a class id already in the registry is not entered
    // again.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &Rect3D::Create, ClassIdValue, u"Rect3D");
}

Rect3D& Rect3D::Assign(const Rect3D& r)
{
    zMax = r.zMax;
    zMin = r.zMin;
    xMin = r.xMin;
    xMax = r.xMax;
    yMin = r.yMin;
    yMax = r.yMax;
    return *this;
}

void Rect3D::Clear()
{
    zMax = zMin = xMin = xMax = yMin = yMax = 0;
}

void Rect3D::SetToPoint(const Point3D* p)
{
    // With null the box shrinks to its own centre, which has to be taken before the bounds it is
    // computed from are overwritten.
    Point3D at = p ? *p : Centre();
    xMin = xMax = at.x;
    yMin = yMax = at.y;
    zMin = zMax = at.z;
}

void Rect3D::SetZRange(double a, double b)
{
    zMax = RectGreater(a, b);
    zMin = RectLesser(a, b);
}

void Rect3D::SetXRange(double a, double b)
{
    xMax = RectGreater(a, b);
    xMin = RectLesser(a, b);
}

void Rect3D::SetYRange(double a, double b)
{
    yMax = RectGreater(a, b);
    yMin = RectLesser(a, b);
}

double Rect3D::MaxSize() const
{
    return RectGreater(RectGreater(SizeX(), SizeY()), SizeZ());
}

bool Rect3D::Volume(double& volume) const
{
    // The product is written even when the result is false, as for a box that is flat in one
    // direction.
    volume = SizeY() * SizeX() * SizeZ();
    return volume > 0;
}

bool Rect3D::IsEmpty() const
{
    // True only when all three ranges have collapsed to a single point; a flat box or a line is
    // not empty. The comparison is exact, without tolerance.
    return zMax == zMin && xMax == xMin && yMax == yMin;
}

Point3D Rect3D::Centre() const
{
    double x, y, z;
    GetCentre(x, y, z);
    return Point3D(x, y, z);
}

void Rect3D::GetCentre(double& x, double& y, double& z) const
{
    x = xMin + (xMax - xMin) * 0.5;
    y = yMin + (yMax - yMin) * 0.5;
    z = zMin + (zMax - zMin) * 0.5;
}

Point3D Rect3D::Corner(int32_t index) const
{
    // 0 to 3 go round the zMax face, 4 to 7 round the zMin face, but the second round starts
    // elsewhere: 4 lies below 1 and 5 below 0. Any other index gives a default point, so callers
    // can't tell it from a corner by the result.
    switch (index) {
    case 0: return Point3D(xMax, yMax, zMax);
    case 1: return Point3D(xMax, yMin, zMax);
    case 2: return Point3D(xMin, yMin, zMax);
    case 3: return Point3D(xMin, yMax, zMax);
    case 4: return Point3D(xMax, yMin, zMin);
    case 5: return Point3D(xMax, yMax, zMin);
    case 6: return Point3D(xMin, yMax, zMin);
    case 7: return Point3D(xMin, yMin, zMin);
    default: return Point3D();
    }
}

bool Rect3D::ContainsPoint(Point3D p) const
{
    return p.x > xMin && p.x < xMax && p.y > yMin && p.y < yMax && p.z > zMin && p.z < zMax;
}

bool PointInRect3D(const Rect3D& box, Point3D p)
{
    return p.z > box.zMin && p.z < box.zMax && p.x > box.xMin && p.x < box.xMax &&
           p.y > box.yMin && p.y < box.yMax;
}

bool Rect3D::ContainsBox(const Rect3D& other) const
{
    return ContainsPoint(other.MaxCorner()) && ContainsPoint(other.MinCorner());
}

bool Rect3D::Encloses(const Rect3D& other) const
{
    return other.zMax < zMax && other.zMin > zMin && other.xMin > xMin && other.xMax < xMax &&
           other.yMin > yMin && other.yMax < yMax;
}

Rect3D Rect3D::Intersection(const Rect3D& other) const
{
    // Disjoint boxes give crossed bounds: x ranges 0 to 2 and 5 to 7 yield xMin 5 and xMax 2.
    // Sorting them here would hide the miss from Overlaps.
    return Rect3D(RectLesser(zMax, other.zMax), RectGreater(zMin, other.zMin),
                  RectGreater(xMin, other.xMin), RectLesser(xMax, other.xMax),
                  RectGreater(yMin, other.yMin), RectLesser(yMax, other.yMax));
}

bool Rect3D::Overlaps(const Rect3D& other) const
{
    Rect3D i = Intersection(other);
    return i.SizeX() >= 0 && i.SizeZ() >= 0 && i.SizeY() >= 0;
}

bool Rect3D::LineHits(Point3D direction, Point3D point) const
{
    // The line is replaced by the box around a long stretch of it, reaching a million times the
    // direction vector each way, so the vector's length sets the reach.
    Point3D farOffset = direction.Times(1000000.0);
    Rect3D span = Rect3DFromPoints(point.Plus(farOffset), point.Minus(farOffset));
    Rect3D i = Intersection(span);
    if (!(i.SizeX() > 0 || i.SizeZ() > 0 || i.SizeY() > 0))
        return false;
    // Sorting crossed bounds puts the centre in the gap between the boxes. For a box with y 0 to
    // 10 and a line along x at y 20, the y range becomes 10 to 20 and its centre 15 fails the
    // strict test. A line lying in a face fails too.
    Rect3D n = Rect3DFromPoints(i.MinCorner(), i.MaxCorner());
    Point3D centre(n.xMin + n.SizeX() * 0.5, n.yMin + n.SizeY() * 0.5, n.zMin + n.SizeZ() * 0.5);
    return ContainsPoint(centre);
}

Rect3D& Rect3D::Offset(const Point3D* v)
{
    if (v) {
        xMin += v->x;
        xMax += v->x;
        yMin += v->y;
        yMax += v->y;
        zMin += v->z;
        zMax += v->z;
    }
    return *this;
}

void Rect3D::Inflate(double d)
{
    // Each face moves by d, so every size changes by 2d; a negative d shrinks the box.
    if (d == 0)
        return;
    zMax += d;
    xMax += d;
    yMax += d;
    zMin -= d;
    xMin -= d;
    yMin -= d;
}

void Rect3D::Extend(Point3D p)
{
    xMax = RectGreater(xMax, p.x);
    xMin = RectLesser(xMin, p.x);
    yMax = RectGreater(yMax, p.y);
    yMin = RectLesser(yMin, p.y);
    zMax = RectGreater(zMax, p.z);
    zMin = RectLesser(zMin, p.z);
}

void Rect3D::ExtendByBox(Rect3D other)
{
    Extend(other.MinCorner());
    Extend(other.MaxCorner());
}

bool Rect3D::SetFromPointsInPlane(const DynArray<Point3D>* points, Point3D u, Point3D v)
{
    // Without points the box keeps its old bounds.
    if (!points || points->Count() == 0)
        return false;
    bool first = true;
    for (const DynArray<Point3D>::Node* node = points->FirstNode(); node; node = node->next) {
        double a = node->value.ComponentAlong(u);
        double b = node->value.ComponentAlong(v);
        // The first point replaces the old bounds, since Extend would otherwise keep them in the
        // result. Afterwards x and y hold the components along u and v, not model coordinates, and
        // z is flat at 0.
        if (first) {
            xMin = xMax = a;
            yMin = yMax = b;
            zMin = zMax = 0;
            first = false;
        } else {
            Extend(Point3D(a, b, 0));
        }
    }
    return true;
}

uint32_t Rect3D::ClassId() const
{
    return ClassIdValue;
}

void Rect3D::Serialise(StoreArchive& archive)
{
    // This sequence is the stored layout and differs from the order used by the constructor;
    // changing it would misassign bounds in data already saved.
    archive.TransferDouble(yMax);
    archive.TransferDouble(zMin);
    archive.TransferDouble(yMin);
    archive.TransferDouble(xMin);
    archive.TransferDouble(xMax);
    archive.TransferDouble(zMax);
    archive.EndObject();
}
