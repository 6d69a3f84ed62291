#include "patterns/model3d/CADEndInfo3D.h"

#include <cmath>

#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"

CADEndInfo3D::CADEndInfo3D()
    : endNumber(0), position(), direction(1, 0, 0)
{
}

CADEndInfo3D::CADEndInfo3D(int32_t n, const Point3D& p, const Point3D& d)
    : endNumber(n), position(p), direction(d)
{
}

void CADEndInfo3D::Rotate(const Point3D* pivot, double ax, double ay, double az)
{
    position.RotateAbout(pivot, ax, ay, az);
    direction.RotateAbout(nullptr, ax, ay, az);
}

void CADEndInfo3D::RotateAboutAxis(double)
{
    // Position and direction lie on the axis: turning about it leaves both.
}

void CADEndInfo3D::Transform(const AffineTransform3D& t)
{
    t.TransformPoint(position);
    t.TransformVector(direction);
}

void CADEndInfo3D::ExtendBounds(Point3D& min, Point3D& max, const Matrix3D* m) const
{
    Point3D p = m ? m->Transformed(position) : position;
    min.x = std::fmin(min.x, p.x);
    min.y = std::fmin(min.y, p.y);
    min.z = std::fmin(min.z, p.z);
    max.x = std::fmax(max.x, p.x);
    max.y = std::fmax(max.y, p.y);
    max.z = std::fmax(max.z, p.z);
}

bool CADEndInfo3D::IsFinite() const
{
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z)
        && std::isfinite(direction.x) && std::isfinite(direction.y)
        && std::isfinite(direction.z);
}
