// PipeMesh: the faceted rings, skins and caps the pipework fittings build
// their 3D models from.
#ifndef VOK_PATTERNS_PIPEWORK_PIPEMESH_H
#define VOK_PATTERNS_PIPEWORK_PIPEMESH_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"

class Pattern3D;

// n points (n at least 3) of the circle of radius r about c: angle t lies
// at c + r (a cos t + b sin t), a and b unit and square to each other.
void PipeRing(const Point3D& c, const Point3D& a, const Point3D& b, double r, int32_t n,
              DynArray<Point3D>& out);
// Quads between two closed rings of as many points; nothing otherwise.
void PipeSkin(Pattern3D* model, DynArray<Point3D>& first, DynArray<Point3D>& second,
              int32_t edges = 15);
// Triangles from a closed ring to its centre.
void PipeFan(Pattern3D* model, DynArray<Point3D>& ring, const Point3D& centre);
// Two unit vectors square to the unit axis and to each other.
void PipeFrame(const Point3D& axis, Point3D& a, Point3D& b);
// Rotates p about the X axis through the point centre by angle degrees.
Point3D PipeTurnX(const Point3D& p, const Point3D& centre, double angle);

#endif
