/*
 * Computes the volume of a six-corner cell as a pyramid plus a wedge. Volume first moves the
 * stored corners into the cell's own frame; both partial volumes read their sizes straight from
 * coordinates, so they hold only for corners in that frame. The moves overwrite the corners, so
 * positions needed later must be copied first.
 */
#include "patterns/base/StripCell.h"

#include <cmath>

namespace {

Point3D StripCellCross(const Point3D& a, const Point3D& b)
{
    return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double StripCellDot(const Point3D& a, const Point3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

void StripCell::ToLocalFrame()
{
    // A copy is needed: the loop also moves corner 1 to zero, and a reference would leave corners
    // 2 to 5 unmoved.
    const Point3D origin = corners[1];
    for (Point3D& p : corners)
        p.Subtract(origin);
    Point3D xAxis = corners[0];
    Point3D normal = StripCellCross(corners[1].Minus(corners[0]), corners[2].Minus(corners[0]));
    const double xLength = xAxis.Length(), nLength = normal.Length();
    // Written as !(x > 0) so that NaN lengths stop here too, before any division.
    if (!(xLength > 0) || !(nLength > 0))
        return;
    xAxis = xAxis.DividedBy(xLength);
    const Point3D yAxis = normal.DividedBy(-nLength);
    Point3D zAxis = StripCellCross(xAxis, yAxis);
    const double zLength = zAxis.Length();
    if (!(zLength > 0))
        return;
    zAxis = zAxis.DividedBy(zLength);
    for (Point3D& p : corners)
        p.Set(StripCellDot(p, xAxis), StripCellDot(p, yAxis), StripCellDot(p, zAxis));
}

StripCell::StripCell(void* cellOwner, const Point3D (&points)[6]) : owner(cellOwner)
{
    for (int32_t i = 0; i < 6; ++i)
        corners[i] = points[i];
}

Point3D StripCell::Normal(bool negate) const
{
    const Point3D n =
        StripCellCross(corners[1].Minus(corners[0]), corners[2].Minus(corners[0])).Unit();
    return negate ? n.Negated() : n;
}

double StripCell::PyramidVolume() const
{
    // Shoelace sum over X and Z: a 2 by 3 base gives 12, and with a height of 4 the volume is 12 /
    // 2 * 4 / 3 = 8.
    double twiceArea = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const Point3D& a = corners[i];
        const Point3D& b = corners[(i + 1) % 4];
        twiceArea += a.x * b.z - b.x * a.z;
    }
    return std::fabs(twiceArea) / 2 * std::fabs(corners[5].y) / 3;
}

double StripCell::WedgeVolume()
{
    Point3D v = corners[4].Minus(corners[1]);
    v.x = 0;
    if (v.Length() > 0) {
        const double angle = v.AngleBetween(Point3D(0, 0, 1));
        for (Point3D& p : corners)
            p.RotateX(angle);
    }
    return std::fabs(corners[0].x) * std::fabs(corners[4].z) * std::fabs(corners[5].y) / 6;
}

double StripCell::Volume()
{
    ToLocalFrame();
    return PyramidVolume() + WedgeVolume();
}
