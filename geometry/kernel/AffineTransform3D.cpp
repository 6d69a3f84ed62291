/*
 * Applies a 3 x 4 affine map to points and vectors in place. A point takes the same linear step as
 * a vector and then has the translation column added.
 */
#include "geometry/kernel/AffineTransform3D.h"

AffineTransform3D::AffineTransform3D()
{
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1 : 0;
}

void AffineTransform3D::TransformPoint(Point3D& p) const
{
    TransformVector(p);
    p.x += m[0][3];
    p.y += m[1][3];
    p.z += m[2][3];
}

void AffineTransform3D::TransformVector(Point3D& v) const
{
    // The old values are saved because each output needs all three.
    const double x = v.x, y = v.y, z = v.z;
    v.x = m[0][0] * x + m[0][1] * y + m[0][2] * z;
    v.y = m[1][0] * x + m[1][1] * y + m[1][2] * z;
    v.z = m[2][0] * x + m[2][1] * y + m[2][2] * z;
}
