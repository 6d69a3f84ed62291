// Def3D: the drawn primitives of a 3D model (lines, arcs, circles,
// cylinders), each with the view mask and style word that say where it is
// shown. Every form keeps its geometry as points, so one set of moves serves all.
#ifndef VOK_PATTERNS_DEF3D_H
#define VOK_PATTERNS_DEF3D_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"

class AffineTransform3D;
class Facet3D;
class Matrix3D;

class Def3D
{
public:
    static constexpr uint32_t ClassIdValue = 1500;
    enum Kind : int32_t {
        KindBase = 0, KindText = 1, KindArc = 3, KindCircle = 4, KindEllipse = 5, KindLine = 6,
        KindDimension = 9, KindTrifan = 10, KindTristrip = 11, KindQuadstrip = 12,
        KindCylinder = 13
    };

    Def3D(int32_t viewMask, int32_t style) : viewMask(viewMask), style(style) {}
    virtual ~Def3D();

    virtual int32_t GetKind() const = 0;
    virtual Def3D* Clone() const = 0;
    virtual bool IsSecondSkin() const { return false; }

    // X, then Y, then Z about the pivot (origin: null).
    void Rotate(const Point3D* pivot, double ax, double ay, double az);
    void Translate(Point3D offset);
    void Transform(const AffineTransform3D& t);
    void TransformBy(const Matrix3D& m);
    // Extends (min, max) by every point under m (none: as they are).
    void ExtendBounds(Point3D& min, Point3D& max, const Matrix3D* m) const;
    bool IsFinite() const;

    int32_t GetViewMask() const { return viewMask; }
    void SetViewMask(int32_t v) { viewMask = v; }
    int32_t GetStyle() const { return style; }
    void SetStyle(int32_t v) { style = v; }

    // The points that carry the geometry.
    virtual int32_t PointCount() const = 0;
    virtual Point3D& PointAt(int32_t i) = 0;
    const Point3D& PointAt(int32_t i) const { return const_cast<Def3D*>(this)->PointAt(i); }

protected:
    Def3D(const Def3D&) = default;

private:
    int32_t viewMask;
    int32_t style;
};

class Line3D : public Def3D
{
public:
    static constexpr uint32_t ClassIdValue = 1502;

    Line3D(Point3D start, Point3D end, int32_t viewMask, int32_t style)
        : Def3D(viewMask, style), start(start), end(end)
    {
    }
    int32_t GetKind() const override { return KindLine; }
    Def3D* Clone() const override { return new Line3D(*this); }
    int32_t PointCount() const override { return 2; }
    Point3D& PointAt(int32_t i) override { return i == 0 ? start : end; }
    using Def3D::PointAt;

    const Point3D& GetStart() const { return start; }
    const Point3D& GetEnd() const { return end; }
    void Exchange() { Point3D t = start; start = end; end = t; }

private:
    Point3D start;
    Point3D end;
};

// An arc of an ellipse in the XY plane about its centre, drawn as a chain of
// segments: segment i runs from point i to point i + 1.
class Ellipse3D : public Def3D
{
public:
    // Sweeps from start to end anticlockwise; end not above start adds a
    // turn. A count of 0 or below takes the setup's segments per circle.
    Ellipse3D(Point3D centre, double radiusX, double radiusY, double startAngle,
              double endAngle, int32_t viewMask, int32_t segments, int32_t style);

    int32_t GetKind() const override { return KindEllipse; }
    Def3D* Clone() const override { return new Ellipse3D(*this); }
    // The chain's points, then the centre.
    int32_t PointCount() const override { return chain.Count() + 1; }
    Point3D& PointAt(int32_t i) override;
    using Def3D::PointAt;

    int32_t SegmentCount() const { return chain.Count() > 1 ? chain.Count() - 1 : 0; }
    Point3D SegmentStart(int32_t i) const { return PointAt(i); }
    Point3D SegmentEnd(int32_t i) const { return PointAt(i + 1); }
    Point3D GetStartPoint() const { return PointAt(0); }
    Point3D GetEndPoint() const { return PointAt(SegmentCount()); }
    const Point3D& GetCentre() const { return centre; }
    // Runs the chain the other way.
    void Reverse();
    // Drops segments of length up to limit; true when none is left.
    bool RemoveShortSegments(double limit);

protected:
    Ellipse3D(const Ellipse3D&) = default;

private:
    Point3D centre;
    DynArray<Point3D> chain;
};

class Arc3D : public Ellipse3D
{
public:
    static constexpr uint32_t ClassIdValue = 1503;

    // fullCircle: equal start and end angles draw the whole circle.
    Arc3D(Point3D centre, double radius, double startAngle, double endAngle, int32_t viewMask,
          int32_t segments, int32_t fullCircle, int32_t style);
    int32_t GetKind() const override { return KindArc; }
    Def3D* Clone() const override { return new Arc3D(*this); }
    double GetRadius() const { return radius; }

protected:
    Arc3D(const Arc3D&) = default;

private:
    double radius;
};

class Circle3D : public Arc3D
{
public:
    static constexpr uint32_t ClassIdValue = 1507;

    Circle3D(Point3D centre, double radius, double startAngle, int32_t viewMask,
             int32_t segments, int32_t style)
        : Arc3D(centre, radius, startAngle, startAngle + 360.0, viewMask, segments, 1, style)
    {
    }
    int32_t GetKind() const override { return KindCircle; }
    Def3D* Clone() const override { return new Circle3D(*this); }

private:
    Circle3D(const Circle3D&) = default;
};

// A round surface: base centre, a radial point on its rim and the centre of
// the far end; the flags word says which ends are closed.
class Cylinder3D : public Def3D
{
public:
    Cylinder3D(Point3D centre, Point3D radial, Point3D axis, int32_t flags, int32_t secondSkin)
        : Def3D(63, 0), base(centre), rim(centre.Plus(radial)), top(centre.Plus(axis)),
          flags(flags), secondSkin(secondSkin)
    {
    }
    int32_t GetKind() const override { return KindCylinder; }
    Def3D* Clone() const override { return new Cylinder3D(*this); }
    bool IsSecondSkin() const override { return secondSkin != 0; }
    int32_t PointCount() const override { return 3; }
    Point3D& PointAt(int32_t i) override { return i == 0 ? base : (i == 1 ? rim : top); }
    using Def3D::PointAt;

    const Point3D& GetCentre() const { return base; }
    Point3D GetRadial() const { return rim.Minus(base); }
    Point3D GetAxis() const { return top.Minus(base); }
    int32_t GetFlags() const { return flags; }
    // The round surface as segments quads (0 or below: 36) from base to top.
    void AddFacets(DynPtrArray<Facet3D>& faces, int32_t segments) const;

private:
    Cylinder3D(const Cylinder3D&) = default;

    Point3D base;
    Point3D rim;
    Point3D top;
    int32_t flags;
    int32_t secondSkin;
};

#endif
