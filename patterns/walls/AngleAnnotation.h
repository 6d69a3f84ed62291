// AngleAnnotation: an angular dimension of a building part's model: an arc
// of the given radius about its centre from one direction to another, its
// two radial lines and the dim's value at the arc's middle.
#ifndef VOK_PATTERNS_WALLS_ANGLEANNOTATION_H
#define VOK_PATTERNS_WALLS_ANGLEANNOTATION_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class Pattern3D;

// u and v need not be unit vectors; nothing when either is of no length,
// they are parallel, or the radius is not above 0.
void AddAngleAnnotation(Pattern3D* model, int32_t dim, const Point3D& centre, Point3D u, Point3D v,
                        double radius, int32_t colour);

#endif
