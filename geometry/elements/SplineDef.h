// SplineDef: a rational B-spline curve among the elements of a flat part,
// with its control points and knots; for drawing, bounds and vertices it
// keeps lines sampled along the curve.
#ifndef VOK_GEOMETRY_ELEMENTS_SPLINEDEF_H
#define VOK_GEOMETRY_ELEMENTS_SPLINEDEF_H

#include "geometry/elements/Def.h"

// One control point of a spline.
class ControlPoint : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 20109902;

    ControlPoint() : x(0), y(0), z(0), weight(1) {}
    ControlPoint(double px, double py, double pz, double w) : x(px), y(py), z(pz), weight(w) {}
    ControlPoint(const ControlPoint& other)
        : Storable(), x(other.x), y(other.y), z(other.z), weight(other.weight) {}
    ControlPoint& operator=(const ControlPoint& other)
    {
        x = other.x;
        y = other.y;
        z = other.z;
        weight = other.weight;
        return *this;
    }
    ~ControlPoint() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    double x, y, z, weight;
};

class SplineDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 20109901;

    // Empty, degree 1, invalid until a point or knot is added.
    SplineDef();
    ~SplineDef() override;
    SplineDef(const SplineDef&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t AddControlPoint(const ControlPoint& point);
    int32_t AddKnot(double value);
    // The basis function of index i and order k at t.
    double Basis(int32_t i, int32_t k, double t) const;
    // The curve point at t, summed around knot index j.
    Point2D PointAt(double t, int32_t j) const;

    void UpdateBounds() override;
    int32_t AppendVertices(DynArray<Point2D>& points, const double* step) const override;
    void Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset) override;
    int32_t Decompose(DynPtrArray<Def>& list, int32_t* index, int32_t n) override;
    void Scale(double sx, double sy) override;
    Def* TransformedCopy(const DefPlacement& placement) const override;
    Def* Clone() const override;
    Point2D StartPoint() const override;
    Point2D EndPoint() const override;
    void Move(const Point2D& offset) override;

    int32_t degree;
    DynArray<ControlPoint> controlPoints;
    DynArray<double> knots;
    DynPtrArray<Def> pieces{true};      // sampled lines; a cache, not stored

private:
    double Knot(int32_t i) const;
    void BuildPieces();
};

#endif
