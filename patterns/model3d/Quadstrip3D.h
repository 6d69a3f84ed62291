// Quadstrip3D: a strip of four-cornered faces between two rows of points,
// given as rungs (p(2k), p(2k+1)); edge flags 1 first rung, 2 and 8 the
// rows, 4 last rung. Never stored.
#ifndef VOK_PATTERNS_QUADSTRIP3D_H
#define VOK_PATTERNS_QUADSTRIP3D_H

#include "core/DynPtrArray.h"
#include "patterns/model3d/StripSurface3D.h"

class Facet3D;
class Trifan3D;

class Quadstrip3D : public StripSurface3D
{
public:
    static constexpr uint32_t ClassIdValue = 1514;

    Quadstrip3D() = default;
    int32_t GetKind() const override { return KindQuadstrip; }
    Def3D* Clone() const override { return new Quadstrip3D(*this); }

    void AddPair(const Point3D& a, const Point3D& b);
    // Every rung changes direction.
    void ApplyReversal();
    // Face k (p(2k), p(2k+1), p(2k+3), p(2k+2)); a lone last point is ignored.
    void AddFacets(DynPtrArray<Facet3D>& faces);
    // Each point of the row lies within 0.001 of the one before it; true
    // for a row of fewer than two points.
    bool EvenRowCollapsed() const;
    bool OddRowCollapsed() const;
    bool IsCollapsed() const { return EvenRowCollapsed() || OddRowCollapsed(); }
    // The fan about the collapsed row's point through the other row; null
    // when neither row collapses. The caller's.
    Trifan3D* ToTrifan() const;

private:
    Quadstrip3D(const Quadstrip3D&) = default;
    bool RowCollapsed(int32_t first) const;
};

#endif
