// Box3D: a light box held as two corners, merged from element boxes; and the
// helpers that fold a point into running minimum and maximum values.
#ifndef VOK_GEOMETRY_BOX3D_H
#define VOK_GEOMETRY_BOX3D_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class Box3D
{
public:
    Box3D() {}
    Box3D(const Point3D& a, const Point3D& b) : firstCorner(a), secondCorner(b) {}
    ~Box3D() {}

    // The corners as given, unordered.
    static Box3D Box3DFromPoints(Point3D a, Point3D b) { return Box3D(a, b); }
    void Set(double x1, double y1, double z1, double x2, double y2, double z2);

    double SizeX() const;
    double SizeY() const;
    double SizeZ() const;
    Point3D Centre() const;
    // 0: the first corner becomes the minimum; 1: the same, but the first
    // corner holds the larger z; other modes change nothing.
    void Order(int32_t mode);
    // Reads the minimum from this first corner and the maximum from this
    // second corner: order this box with mode 0 first.
    void Merge(const Box3D& other);

    Point3D firstCorner;
    Point3D secondCorner;
};

void AccumulateMin(Point3D p, double* x, double* y, double* z);
void AccumulateMax(Point3D p, double* x, double* y, double* z);
void AccumulateMinMax(Point3D p, double* minX, double* minY, double* minZ, double* maxX,
                      double* maxY, double* maxZ);

#endif
