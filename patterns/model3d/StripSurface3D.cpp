/*
 * Holds the point list and the flags that fan and strip surfaces build on; clearing or copying a
 * surface sets its planarity back to unknown.
 */
#include "patterns/model3d/StripSurface3D.h"

StripSurface3D::StripSurface3D()
    : Def3D(63, 0), edgeFlags(0), reversed(0), planarity(-1), secondGroup(0), attribute(0),
      tag(0)
{
}

StripSurface3D::StripSurface3D(const StripSurface3D& other)
    : Def3D(other), points(other.points), edgeFlags(other.edgeFlags), reversed(other.reversed),
      planarity(-1), secondGroup(other.secondGroup), attribute(other.attribute), tag(other.tag)
{
}

void StripSurface3D::Clear()
{
    points.RemoveAll();
    edgeFlags = 0;
    reversed = 0;
    secondGroup = 0;
    attribute = 0;
    tag = 0;
    planarity = -1;
}

void StripSurface3D::SwapPoints(int32_t i, int32_t j)
{
    Point3D t = points.At(i);
    points.At(i) = points.At(j);
    points.At(j) = t;
}

// Points and planarity stay untouched, so the target keeps its own geometry and takes over only
// the markings.
void StripSurface3D::CopyFlagsFrom(const StripSurface3D& o)
{
    edgeFlags = o.edgeFlags;
    reversed = o.reversed;
    secondGroup = o.secondGroup;
    attribute = o.attribute;
    tag = o.tag;
}
