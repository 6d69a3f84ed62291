// CircleDef: a full circle element (holes, pierce circles), travelled from its
// start angle round to the same point.
#ifndef VOK_GEOMETRY_ELEMENTS_CIRCLEDEF_H
#define VOK_GEOMETRY_ELEMENTS_CIRCLEDEF_H

#include "geometry/elements/Def.h"

class LineDef;

class CircleDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 613;

    CircleDef();
    CircleDef(double centreX, double centreY, double radius, double startAngle, int32_t clockwise);
    ~CircleDef() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    double DirectionAt(Point2D& p) const override;
    int32_t AppendVertices(DynArray<Point2D>& points, const double* step) const override;
    bool AddScreenPoints(DefDrawContext& ctx, DevicePointList& list, const Box2D* clip) override;
    void Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset) override;
    void WriteDxf(DxfWriter& writer) override;
    void UpdateBounds() override;
    void Scale(double sx, double sy) override;
    Def* TransformedCopy(const DefPlacement& placement) const override;
    Def* Clone() const override;
    bool HasEndOn(double value, int32_t axis) override;
    bool Spans(const Point2D& p, int32_t dir) override;
    double CoordinateAt(const Point2D& p, int32_t mode) override;
    int32_t Intersect(Def& other, Point2D* first, Point2D* second, bool bounded) override;
    bool ExtentContains(Point2D& p) override;
    Point2D StartPoint() const override { return PointAtAngle(startAngle); }
    void SetStartPoint(const Point2D& p) override;
    void SetEndPoint(const Point2D& p) override { SetStartPoint(p); }
    Point2D EndPoint() const override { return StartPoint(); }
    Point2D MidPoint() const override;
    Point2D Centre() const override { return Point2D(centreX, centreY); }
    double Radius(double newRadius) override;
    double StartDirection() const override;
    double EndDirection() const override { return StartDirection(); }
    void Move(const Point2D& offset) override;
    void Rotate(const Point2D& centre, double angle) override;
    Def* OffsetCopy(double d) const override;
    void Offset(double d) override;
    double SignedArea() override;
    void MirrorX(double x) override;
    void Reverse() override { clockwise = clockwise ? 0 : 1; }
    Point2D NearestPoint(const Point2D& p) const override;
    Def* PieceAt(Point2D& p, bool toPoint) override;
    Def* PieceAtDistance(double d, bool toPoint) override;
    double PathLength() override;
    // The circumference (a circle is never a zero-length element).
    double Length() const override;
    double NormalAt(const Point2D& p) const override;
    int32_t SideOf(const Point2D& p) const override;
    void Recalculate() override;
    bool ProjectPoint(const Point2D& p, Point2D& out) const override;
    virtual Point2D PointAtAngle(double a) const;

    // Both ends of the line pass Spans.
    bool SpansLine(const LineDef& line);
    // Where lines from p touch the circle; false from a point on or inside it.
    bool TangentPoints(const Point2D& p, Point2D& out1, Point2D& out2);

    double centreX, centreY;
    double radius;
    double startAngle;
    int32_t clockwise;
};

// Angle of the vector from centre to p, as the curved elements take it.
double AngleFromCentre(const Point2D& centre, const Point2D& p);

#endif
