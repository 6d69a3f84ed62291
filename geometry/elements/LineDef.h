// LineDef: the straight segment from which most profiles are built.
#ifndef VOK_GEOMETRY_ELEMENTS_LINEDEF_H
#define VOK_GEOMETRY_ELEMENTS_LINEDEF_H

#include "geometry/elements/Def.h"

// Stores a straight segment as four end coordinates plus a length, and offers it through the
// common Def interface for drawing, snapping, intersecting and editing. Methods take and return
// Point2D values, while the coordinates stay plain doubles inside. Other shapes borrow it:
// MultiPolylineDef builds a temporary LineDef for each of its segments to find snaps,
// intersections and nearest points.
class LineDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 611;

    LineDef();
    LineDef(double x1, double y1, double x2, double y2, uint32_t marks);
    LineDef(const Point2D& start, const Point2D& end);
    LineDef(const LineDef& other);
    ~LineDef() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t AppendVertices(DynArray<Point2D>& points, const double* step) const override;
    bool AddScreenPoints(DefDrawContext& ctx, DevicePointList& list, const Box2D* clip) override;
    void Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset) override;
    void WriteDxf(DxfWriter& writer) override;
    double Length() const override;
    void UpdateBounds() override;
    void Scale(double sx, double sy) override;
    Def* TransformedCopy(const DefPlacement& placement) const override;
    Def* Clone() const override;
    bool HasEndOn(double value, int32_t axis) override;
    bool Spans(const Point2D& p, int32_t dir) override;
    double CoordinateAt(const Point2D& p, int32_t mode) override;
    // MultiPolylineDef::Intersect reads the result as a count: above 0 it takes first, above 1
    // also second. Zero and negative results mean that there is no point to use.
    int32_t Intersect(Def& other, Point2D* first, Point2D* second, bool bounded) override;
    bool ExtentContains(Point2D& p) override;
    // Built from the coordinates at every call, so changing the returned point does not move the
    // line.
    Point2D StartPoint() const override { return Point2D(x1, y1); }
    void SetStartPoint(const Point2D& p) override;
    bool MoveStartPoint(const Point2D& p) override;
    void SetEndPoint(const Point2D& p) override;
    bool MoveEndPoint(const Point2D& p) override;
    Point2D EndPoint() const override { return Point2D(x2, y2); }
    Point2D MidPoint() const override;
    double StartDirection() const override;
    double EndDirection() const override;
    void Move(const Point2D& offset) override;
    void Rotate(const Point2D& centre, double angle) override;
    Def* OffsetCopy(double d) const override;
    void Offset(double d) override;
    double SignedArea() override;
    void MirrorX(double x) override;
    void MirrorY(double y) override;
    void Reverse() override;
    Point2D NearestPoint(const Point2D& p) const override;
    Def* PieceAt(Point2D& p, bool toPoint) override;
    Def* PieceAtDistance(double d, bool toPoint) override;
    double PathLength() override;
    double NormalAt(const Point2D& p) const override;
    int32_t SideOf(const Point2D& p) const override;
    void Recalculate() override;
    bool ProjectPoint(const Point2D& p, Point2D& out) const override;
    // The chord of a straight line is the line itself, so both midpoints coincide.
    Point2D ChordMidPoint() override { return MidPoint(); }

    // Moves an end by d along the line (negative shortens).
    void Extend(double d, bool atEnd);
    void ExtendBoth(double d);
    void SetLengthKeepEnd(double length);
    void SetLengthKeepStart(double length);
    // 1 crossing (point written), 0 apart, -1 on one line, -2 parallel apart.
    int32_t SegmentIntersection(const LineDef& other, Point2D& point) const;
    // Goes through the virtual Reverse, so an override of that also changes this.
    void SwapEnds() { Reverse(); }
    // 180 for two lines that continue straight.
    double JointAngle(const LineDef& other) const;

    // A plain write to these leaves length and the cached bounds as they were, so code that sets
    // them directly must refresh both.
    double x1, y1, x2, y2;
    double length;

private:
    bool MoveEnd(const Point2D& p, bool atEnd);
};

#endif
