// Trifan3D: a fan of triangles about its first point (the apex) through the
// rim points that follow; edge flags 1 first radial edge, 2 rim, 4 last
// radial edge. Never stored.
#ifndef VOK_PATTERNS_TRIFAN3D_H
#define VOK_PATTERNS_TRIFAN3D_H

#include "core/DynPtrArray.h"
#include "patterns/model3d/StripSurface3D.h"

class Facet3D;
class Quadstrip3D;

class Trifan3D : public StripSurface3D
{
public:
    static constexpr uint32_t ClassIdValue = 1512;

    Trifan3D() = default;
    int32_t GetKind() const override { return KindTrifan; }
    Def3D* Clone() const override { return new Trifan3D(*this); }

    // Returns the new point count.
    int32_t AddPoint(const Point3D& p);
    // The rim runs the other way; the apex stays first.
    void ApplyReversal();
    // One face (apex, p(i-1), p(i)) per rim step; nothing below 3 points.
    void AddFacets(DynPtrArray<Facet3D>& faces);
    // Every triangle's normal matches the first one's within the setup's tolerance.
    bool IsFlat() const;
    // A strip with one rung (apex, rim point) per rim point; the caller's.
    Quadstrip3D* ToQuadstrip();

private:
    Trifan3D(const Trifan3D&) = default;
};

#endif
