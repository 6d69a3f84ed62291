// StripSurface3D: what the fan and strip primitives of a 3D model share:
// the ordered points, edge flags, a one-shot reversal request, the cached
// planarity, second group, face attribute and tag.
#ifndef VOK_PATTERNS_STRIPSURFACE3D_H
#define VOK_PATTERNS_STRIPSURFACE3D_H

#include <cstdint>

#include "core/DynArray.h"
#include "patterns/model3d/Def3D.h"

class StripSurface3D : public Def3D
{
public:
    int32_t PointCount() const override { return points.Count(); }
    Point3D& PointAt(int32_t i) override { return points.At(i); }
    using Def3D::PointAt;
    bool IsSecondSkin() const override { return secondGroup != 0; }

    int32_t GetPointCount() const { return points.Count(); }
    bool IsEmpty() const { return points.Count() == 0; }
    void SetEdgeFlags(int32_t flags) { edgeFlags = flags; }
    int32_t GetEdgeFlags() const { return edgeFlags; }
    void SetReversed(int32_t flag) { reversed = flag; }
    int32_t IsReversed() const { return reversed; }
    void SetSecondGroup(int32_t v) { secondGroup = v; }
    int32_t GetSecondGroup() const { return secondGroup; }
    void SetAttribute(int32_t v) { attribute = v; }
    int32_t GetAttribute() const { return attribute; }
    void SetTag(int32_t v) { tag = v; }
    int32_t GetTag() const { return tag; }
    int32_t GetPlanarity() const { return planarity; }
    // Empties the points; every flag back to its start value.
    void Clear();

protected:
    StripSurface3D();
    // Copies points and flags; planarity starts unknown again.
    StripSurface3D(const StripSurface3D& other);
    // Exchanges the coordinates of points i and j.
    void SwapPoints(int32_t i, int32_t j);
    void CopyFlagsFrom(const StripSurface3D& other);

    DynArray<Point3D> points;
    int32_t edgeFlags;
    int32_t reversed;
    int32_t planarity;      // -1 unknown, 0 not planar, 1 planar
    int32_t secondGroup;
    int32_t attribute;
    int32_t tag;
};

#endif
