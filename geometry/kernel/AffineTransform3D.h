// AffineTransform3D: a general 3D affine map held as a 3 x 4 matrix in rows,
// the first three columns the linear part and the fourth the translation.
#ifndef VOK_GEOMETRY_AFFINETRANSFORM3D_H
#define VOK_GEOMETRY_AFFINETRANSFORM3D_H

#include "geometry/kernel/Point3D.h"

class AffineTransform3D
{
public:
    // The identity.
    AffineTransform3D();

    // Through the full transform, in place.
    void TransformPoint(Point3D& p) const;
    // Through the linear part only (a direction or an offset), in place.
    void TransformVector(Point3D& v) const;

    double m[3][4];
};

#endif
