// PierceDef: the point where cutting of a contour starts, drawn as a cross
// or as one centred character.
#ifndef VOK_GEOMETRY_ELEMENTS_PIERCEDEF_H
#define VOK_GEOMETRY_ELEMENTS_PIERCEDEF_H

#include "geometry/elements/Def.h"

class PierceDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 617;

    PierceDef();
    PierceDef(double px, double py, char16_t pointSymbol);
    ~PierceDef() override;
    PierceDef(const PierceDef&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void UpdateBounds() override;
    Point2D StartPoint() const override { return Point2D(x, y); }
    Point2D EndPoint() const override { return Point2D(x, y); }
    Point2D MidPoint() const override { return Point2D(x, y); }
    Point2D NearestPoint(const Point2D&) const override { return Point2D(x, y); }
    void SetStartPoint(const Point2D& p) override;
    void SetEndPoint(const Point2D& p) override;
    void Move(const Point2D& offset) override;
    void Rotate(const Point2D& centre, double angle) override;
    void MirrorX(double mx) override;
    Def* Clone() const override;
    void Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset) override;
    // Adds a small circle on the point after it; the point stays.
    int32_t Decompose(DynPtrArray<Def>& list, int32_t* index, int32_t n) override;

    double x;
    double y;
    char16_t symbol;    // 0: drawn as a cross
};

#endif
