// ArcDef: a circular arc element between a start and an end angle, travelled
// clockwise or counter-clockwise.
#ifndef VOK_GEOMETRY_ELEMENTS_ARCDEF_H
#define VOK_GEOMETRY_ELEMENTS_ARCDEF_H

#include "geometry/elements/Def.h"

// An arc is held as centre, radius, two angles in degrees and a direction flag, with its two end
// points stored beside them. StartPoint() and EndPoint() work from the angles, while
// AddScreenPoints reads the stored points, so code that changes centre, radius or angles must keep
// both in agreement.
class ArcDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 614;

    ArcDef();
    // The angles are given in order of travel: from 350 to 10 a counter-clockwise arc covers 20
    // degrees, a clockwise one the other 340.
    ArcDef(double centreX, double centreY, double radius, double startAngle, double endAngle,
           int32_t clockwise);
    ArcDef(const Point2D& start, double radius, double startAngle, double endAngle,
           int32_t clockwise);
    ArcDef(const ArcDef& other);
    ~ArcDef() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    double DirectionAt(Point2D& p) const override;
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
    int32_t Intersect(Def& other, Point2D* first, Point2D* second, bool bounded) override;
    bool ExtentContains(Point2D& p) override;
    Point2D StartPoint() const override { return PointAtAngle(startAngle); }
    void SetStartPoint(const Point2D& p) override;
    bool MoveStartPoint(const Point2D& p) override;
    void SetEndPoint(const Point2D& p) override;
    bool MoveEndPoint(const Point2D& p) override;
    Point2D EndPoint() const override { return PointAtAngle(endAngle); }
    Point2D MidPoint() const override;
    Point2D Centre() const override { return Point2D(centreX, centreY); }
    // CircleDef::Intersect passes QueryOnly through the base class to read the radius of an arc or
    // a circle alike.
    double Radius(double newRadius) override;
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
    // CircleDef::PieceAt calls this on an arc it has just built, to drop pieces shorter than the
    // length tolerance, so it has to work straight after construction.
    double PathLength() override;
    int32_t Decompose(DynPtrArray<Def>& list, int32_t* index, int32_t n) override;
    double NormalAt(const Point2D& p) const override;
    int32_t SideOf(const Point2D& p) const override;
    void Recalculate() override;
    bool ProjectPoint(const Point2D& p, Point2D& out) const override;
    // Takes the mean of the stored angles without regard to direction or wrap: 0 and 90 give the
    // point at 45.
    Point2D ChordMidPoint() override { return PointAtFraction(0.5); }
    // StartPoint() and EndPoint() both go through this virtual, so an override moves the ends as
    // well.
    virtual Point2D PointAtAngle(double a) const;

    // Sweep in [0, 360) along the direction of travel.
    double Sweep() const;
    // Point at startAngle + (endAngle - startAngle) * t, stored angles as they stand.
    Point2D PointAtFraction(double t) const;
    bool TangentPoints(const Point2D& p, Point2D& out1, Point2D& out2);
    // Appends n arcs of equal sweep; 0 for n below 1.
    int32_t SplitEqual(int32_t n, DynPtrArray<Def>& list) const;
    // The arc through three points; false (arc unchanged) when they fix none.
    bool SetThroughThreePoints(const Point2D& p1, const Point2D& p2, const Point2D& p3);

    double centreX, centreY;
    double radius;
    // Start may be greater than end whatever the direction; the drawing code adds 360 where the
    // sweep passes zero. Equal angles mean an empty sweep there, not a full turn.
    double startAngle, endAngle;
    // Tested for non-zero, which means clockwise.
    int32_t clockwise;
    Point2D startPoint, endPoint;
};

#endif
