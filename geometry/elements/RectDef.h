// RectDef: an axis-aligned rectangle given by two opposite corners.
#ifndef VOK_GEOMETRY_ELEMENTS_RECTDEF_H
#define VOK_GEOMETRY_ELEMENTS_RECTDEF_H

#include "geometry/elements/Def.h"

// Holds two corners and a diagonal derived from them, and offers the rectangle through the Def
// interface, with its bounds worked out on demand.
class RectDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 612;

    RectDef();
    RectDef(double x1, double y1, double x2, double y2);
    ~RectDef() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t AppendVertices(DynArray<Point2D>& points, const double* step) const override;
    void Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset) override;
    void UpdateBounds() override;
    void Scale(double sx, double sy) override;
    Def* TransformedCopy(const DefPlacement& placement) const override;
    Def* Clone() const override;
    void Recalculate() override;

    // Neither corner has to be the lower one; code that needs minimum and maximum must sort them,
    // as UpdateBounds does.
    double x1, y1, x2, y2;
    double diagonal;
};

#endif
