// EllipseDef and EllArcDef: a full ellipse and an elliptical arc of a flat
// profile. Angles are parametric: the point at t is the centre plus
// (radiusX cos t, radiusY sin t) turned by rotation.
#ifndef VOK_GEOMETRY_ELEMENTS_ELLIPSEDEF_H
#define VOK_GEOMETRY_ELEMENTS_ELLIPSEDEF_H

#include "geometry/elements/Def.h"

// The ellipse that a linear map (row-major 2 x 2) makes of the ellipse with
// semi-axes rx, ry turned by rotation: its semi-axes and turn, and the new
// parameter of a point, shift + sense * old parameter (sense -1 when the map
// mirrors, which also reverses the direction of travel).
struct EllipseImage
{
    double radiusX, radiusY;
    double rotation;
    double shift;
    int32_t sense;
};
EllipseImage MapEllipse(double rx, double ry, double rotation, const double linear[4]);
// The linear part of a placement (scale, then turn), row-major 2 x 2.
void PlacementLinear(const DefPlacement& placement, double linear[4]);

class EllipseDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 615;

    EllipseDef();
    EllipseDef(double centreX, double centreY, double radiusX, double radiusY, double startAngle,
               double rotation, int32_t clockwise);
    ~EllipseDef() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    double DirectionAt(Point2D& p) const override;
    int32_t AppendVertices(DynArray<Point2D>& points, const double* step) const override;
    void Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset) override;
    double Length() const override;
    void UpdateBounds() override;
    void Scale(double sx, double sy) override;
    Def* TransformedCopy(const DefPlacement& placement) const override;
    Def* Clone() const override;
    Point2D StartPoint() const override { return PointAt(startAngle); }
    Point2D EndPoint() const override { return StartPoint(); }
    Point2D MidPoint() const override;
    Point2D Centre() const override { return Point2D(centreX, centreY); }
    double StartDirection() const override { return DirectionAtParameter(startAngle); }
    double EndDirection() const override { return StartDirection(); }
    void Move(const Point2D& offset) override;
    void Rotate(const Point2D& centre, double angle) override;
    double SignedArea() override;
    void MirrorX(double x) override;
    void MirrorY(double y) override;
    void Reverse() override { clockwise = clockwise ? 0 : 1; }
    Point2D NearestPoint(const Point2D& p) const override;
    double PathLength() override { return Length(); }
    int32_t Decompose(DynPtrArray<Def>& list, int32_t* index, int32_t n) override;
    void Recalculate() override;

    // The point at parameter t, rotation applied.
    Point2D PointAt(double t) const;
    // Direction of travel (degrees) at parameter t.
    double DirectionAtParameter(double t) const;

    double centreX, centreY;
    double radiusX, radiusY;
    double startAngle;
    double rotation;
    int32_t clockwise;

private:
    void MapBy(const double linear[4], double dx, double dy);
};

class EllArcDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 616;

    EllArcDef();
    EllArcDef(double centreX, double centreY, double radiusX, double radiusY, double startAngle,
              double endAngle, double rotation, int32_t clockwise);
    EllArcDef(const EllArcDef& other);
    ~EllArcDef() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    double DirectionAt(Point2D& p) const override;
    int32_t AppendVertices(DynArray<Point2D>& points, const double* step) const override;
    void Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset) override;
    double Length() const override;
    void UpdateBounds() override;
    void Scale(double sx, double sy) override;
    Def* TransformedCopy(const DefPlacement& placement) const override;
    Def* Clone() const override;
    Point2D StartPoint() const override { return PointAt(startAngle); }
    Point2D EndPoint() const override { return PointAt(endAngle); }
    Point2D MidPoint() const override;
    Point2D Centre() const override { return Point2D(centreX, centreY); }
    double StartDirection() const override { return DirectionAtParameter(startAngle); }
    double EndDirection() const override { return DirectionAtParameter(endAngle); }
    void Move(const Point2D& offset) override;
    void Rotate(const Point2D& centre, double angle) override;
    double SignedArea() override;
    void MirrorX(double x) override;
    void MirrorY(double y) override;
    void Reverse() override;
    Point2D NearestPoint(const Point2D& p) const override;
    double PathLength() override { return Length(); }
    int32_t Decompose(DynPtrArray<Def>& list, int32_t* index, int32_t n) override;
    void Recalculate() override;

    Point2D PointAt(double t) const;
    double DirectionAtParameter(double t) const;
    // Parameter distance from start to end along the direction of travel, [0, 360).
    double Sweep() const;
    // Appends n arcs of equal parameter sweep; 0 for n below 1.
    int32_t SplitEqual(int32_t n, DynPtrArray<Def>& list) const;

    double centreX, centreY;
    double radiusX, radiusY;
    double startAngle, endAngle;
    double rotation;
    int32_t clockwise;

private:
    void MapBy(const double linear[4], double dx, double dy);
};

#endif
