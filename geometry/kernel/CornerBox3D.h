// CornerBox3D: a box given by two corner points, with the normalising and
// uniting that pane openings need.
#ifndef VOK_GEOMETRY_KERNEL_CORNERBOX3D_H
#define VOK_GEOMETRY_KERNEL_CORNERBOX3D_H

#include <algorithm>

#include "geometry/kernel/Point3D.h"

struct CornerBox3D
{
    Point3D a;
    Point3D b;

    CornerBox3D() = default;
    CornerBox3D(const Point3D& first, const Point3D& second) : a(first), b(second) {}

    Point3D GetCentre() const { return (a + b) * 0.5; }
    // Each axis ascending from a to b; with zDescending z runs from b down.
    void Normalise(bool zDescending = false)
    {
        Point3D lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
        Point3D hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
        a = lo;
        b = hi;
        if (zDescending)
            std::swap(a.z, b.z);
    }
    // The smallest box holding both; both normalised ascending first.
    void Unite(CornerBox3D other)
    {
        Normalise();
        other.Normalise();
        a = Point3D(std::min(a.x, other.a.x), std::min(a.y, other.a.y), std::min(a.z, other.a.z));
        b = Point3D(std::max(b.x, other.b.x), std::max(b.y, other.b.y), std::max(b.z, other.b.z));
    }
    double SizeX() const { return a.x > b.x ? a.x - b.x : b.x - a.x; }
    double SizeY() const { return a.y > b.y ? a.y - b.y : b.y - a.y; }
    double SizeZ() const { return a.z > b.z ? a.z - b.z : b.z - a.z; }
};

#endif
