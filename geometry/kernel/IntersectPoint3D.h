// IntersectPoint3D: a point handed out as the result of a search or an
// intersection; a Point3D by another name.
#ifndef VOK_GEOMETRY_INTERSECTPOINT3D_H
#define VOK_GEOMETRY_INTERSECTPOINT3D_H

#include "geometry/kernel/Point3D.h"

class IntersectPoint3D : public Point3D
{
public:
    IntersectPoint3D(double px, double py, double pz) : Point3D(px, py, pz) {}
};

#endif
