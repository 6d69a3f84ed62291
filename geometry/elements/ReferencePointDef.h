// ReferencePointDef: a named point left in a profile (pen markers, extent
// corners, stitch markers); it has a position but no length.
#ifndef VOK_GEOMETRY_ELEMENTS_REFERENCEPOINTDEF_H
#define VOK_GEOMETRY_ELEMENTS_REFERENCEPOINTDEF_H

#include "core/VokText.h"
#include "geometry/elements/Def.h"

class ReferencePointDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 1010598;
    enum Type { TypeFixed = 1, TypePen = 8, TypeStitch = 32, TypePairA = 256, TypePairB = 512 };

    ReferencePointDef();
    ReferencePointDef(const Point2D& at, const char16_t* name, int32_t type, double value);
    ~ReferencePointDef() override;
    ReferencePointDef(const ReferencePointDef&) = delete;

    uint32_t ClassId() const override;
    // No base part is stored.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void UpdateBounds() override;
    Point2D StartPoint() const override { return Point2D(position); }
    Point2D EndPoint() const override { return Point2D(position); }
    Point2D NearestPoint(const Point2D& p) const override;
    void Scale(double sx, double sy) override;
    void Move(const Point2D& offset) override;
    void Rotate(const Point2D& centre, double angle) override;
    void MirrorX(double x) override;
    Def* TransformedCopy(const DefPlacement& placement) const override;
    Def* Clone() const override;

    // The position only: bounds, radius and angle stay.
    void SetPosition(const Point2D& p) { position.Assign(p); }
    bool IsFixed() const { return (type & TypeFixed) != 0; }
    bool IsStitchMarker() const { return type == TypeStitch; }

    VokText name;
    Point2D position;
    double radius;
    double angle;
    double value;
    int32_t type;

private:
    void BoundsFromPosition();
};

#endif
