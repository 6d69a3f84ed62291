/*
 * Measures, orders and merges boxes held as two corners. Sizes and centre work for corners in
 * either order, while Merge folds the other box into this one through the same running minimum and
 * maximum helpers that callers can use for single points. Those helpers only move values already
 * there, so the caller must seed them first.
 */
#include "geometry/kernel/Box3D.h"

#include <cmath>

namespace {

inline void SwapIf(bool swap, double& a, double& b)
{
    if (swap) {
        double t = a;
        a = b;
        b = t;
    }
}

inline void Lower(double* value, double v)
{
    // A null target is skipped, so a caller can leave out an axis. A NaN compares false and leaves
    // the value as it was.
    if (value && v < *value)
        *value = v;
}

inline void Raise(double* value, double v)
{
    if (value && v > *value)
        *value = v;
}

} // namespace

void Box3D::Set(double x1, double y1, double z1, double x2, double y2, double z2)
{
    firstCorner.Set(x1, y1, z1);
    secondCorner.Set(x2, y2, z2);
}

double Box3D::SizeX() const
{
    return std::fabs(secondCorner.x - firstCorner.x);
}

double Box3D::SizeY() const
{
    return std::fabs(secondCorner.y - firstCorner.y);
}

double Box3D::SizeZ() const
{
    return std::fabs(firstCorner.z - secondCorner.z);
}

Point3D Box3D::Centre() const
{
    return Point3D::Point3DMidpoint(firstCorner, secondCorner);
}

void Box3D::Order(int32_t mode)
{
    if (mode != 0 && mode != 1)
        return;
    SwapIf(firstCorner.x > secondCorner.x, firstCorner.x, secondCorner.x);
    SwapIf(firstCorner.y > secondCorner.y, firstCorner.y, secondCorner.y);
    if (mode == 0)
        SwapIf(firstCorner.z > secondCorner.z, firstCorner.z, secondCorner.z);
    else
        SwapIf(secondCorner.z > firstCorner.z, firstCorner.z, secondCorner.z);
}

void Box3D::Merge(const Box3D& other)
{
    // Both corners of the other box go into the minimum and the maximum, so that box needs no
    // ordering.
    Point3D a = other.firstCorner;
    Point3D b = other.secondCorner;
    AccumulateMin(a, &firstCorner.x, &firstCorner.y, &firstCorner.z);
    AccumulateMin(b, &firstCorner.x, &firstCorner.y, &firstCorner.z);
    AccumulateMax(a, &secondCorner.x, &secondCorner.y, &secondCorner.z);
    AccumulateMax(b, &secondCorner.x, &secondCorner.y, &secondCorner.z);
}

void AccumulateMin(Point3D p, double* x, double* y, double* z)
{
    Lower(x, p.x);
    Lower(y, p.y);
    Lower(z, p.z);
}

void AccumulateMax(Point3D p, double* x, double* y, double* z)
{
    Raise(x, p.x);
    Raise(y, p.y);
    Raise(z, p.z);
}

void AccumulateMinMax(Point3D p, double* minX, double* minY, double* minZ, double* maxX,
                      double* maxY, double* maxZ)
{
    AccumulateMin(p, minX, minY, minZ);
    AccumulateMax(p, maxX, maxY, maxZ);
}
