// MultiPolylineDef: a set of open polylines kept in one point array, used for
// traced and imported outlines.
#ifndef VOK_GEOMETRY_ELEMENTS_MULTIPOLYLINEDEF_H
#define VOK_GEOMETRY_ELEMENTS_MULTIPOLYLINEDEF_H

#include "geometry/elements/Def.h"

class MultiPolylineDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 619;

    explicit MultiPolylineDef(int32_t group = 0);
    ~MultiPolylineDef() override;
    MultiPolylineDef(const MultiPolylineDef&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t FindSnaps(const Point2D& cursor, uint32_t mask, SnapList& list, double radius,
                      const Point2D* hint) override;
    void UpdateBounds() override;
    void Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset) override;
    void WriteDxf(DxfWriter& writer) override;
    void Scale(double sx, double sy) override;
    Def* TransformedCopy(const DefPlacement& placement) const override;
    Def* Clone() const override;
    // first must be given: it holds the reference point on entry.
    int32_t Intersect(Def& other, Point2D* first, Point2D* second, bool bounded) override;
    void Move(const Point2D& offset) override;
    void Rotate(const Point2D& centre, double angle) override;
    Point2D NearestPoint(const Point2D& p) const override;

    void AddPoint(double x, double y);
    void AddPoint(const Point2D& p) { AddPoint(p.X(), p.Y()); }
    void EndPolyline();
    int32_t PolylineCount() const { return breakCount + 1; }
    int32_t PointCount() const { return pointCount; }
    int32_t PointCountOf(int32_t i) const;
    bool CurrentPolylineEmpty() const;
    Point2D PointAt(int32_t i) const;
    // Walk over every point; StartsPolyline tells where a new polyline begins.
    bool First(Point2D& p);
    bool Next(Point2D& p);
    bool StartsPolyline();
    int64_t MemoryEstimate() const { return 16LL * pointCapacity + 4LL * breakCapacity + 192; }

    double* points;        // x, y pairs
    int32_t pointCount;
    int32_t pointCapacity;
    int32_t* breaks;
    int32_t breakCount;
    int32_t breakCapacity;
    int32_t group;
    int32_t pointCursor;
    int32_t breakCursor;

private:
    bool GrowPoints(int32_t wanted);
    bool GrowBreaks(int32_t wanted);
    void FreeArrays();
    // Calls visit(a, b) for every segment; stops early when it returns false.
    template <class Visit> void ForEachSegment(Visit visit) const;
};

#endif
