// TristripSurface3D: a strip of triangles over points given in pairs, one on
// each row (even points on one row, odd points on the other); edge flags 1
// first rung, 2 odd row, 4 last rung, 8 even row. Never stored.
#ifndef VOK_PATTERNS_TRISTRIPSURFACE3D_H
#define VOK_PATTERNS_TRISTRIPSURFACE3D_H

#include "core/DynPtrArray.h"
#include "patterns/model3d/StripSurface3D.h"

class Facet3D;
class Tristrip3D;

class TristripSurface3D : public StripSurface3D
{
public:
    TristripSurface3D() = default;
    int32_t GetKind() const override { return KindTristrip; }
    Def3D* Clone() const override { return new TristripSurface3D(*this); }

    // Returns the new point count.
    int32_t AddPoint(const Point3D& p);
    // Every pair changes places, so the strip faces the other way.
    void ApplyReversal();
    // Triangle j over points j, j + 1, j + 2 wound as the quads between the
    // rows; a pair that does not complete a triangle is ignored.
    void AddFacets(DynPtrArray<Facet3D>& faces);
    // The strip in the kernel's form (points, edge flags, tag).
    void CopyTo(Tristrip3D& out) const;

private:
    TristripSurface3D(const TristripSurface3D&) = default;
};

#endif
