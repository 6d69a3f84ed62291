// Def3D: the drawn primitives of a 3D model (lines, arcs, circles,
// cylinders), each with the view mask and style word that say where it is
// shown. Every form keeps its geometry as points, so one set of moves serves
// all; the persistent kinds register their class ids.
#ifndef VOK_GEOMETRY_MODEL3D_DEF3D_H
#define VOK_GEOMETRY_MODEL3D_DEF3D_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class AffineTransform3D;
class DxfWriter;
class Facet3D;
class LineDef;
class Matrix3D;

class Def3D : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1500;
    enum Kind : int32_t {
        KindBase = 0, KindText = 1, KindArc = 3, KindCircle = 4, KindEllipse = 5, KindLine = 6,
        KindEndMarker = 8, KindDimension = 9, KindTrifan = 10, KindTristrip = 11,
        KindQuadstrip = 12, KindCylinder = 13, KindMultiPolyline = 17
    };

    // Style 1, shown in no view.
    Def3D() : viewMask(0), style(1) {}
    Def3D(int32_t viewMask, int32_t style) : viewMask(viewMask), style(style) {}
    ~Def3D() override;

    uint32_t ClassId() const override;
    // A plain primitive stores no field of its own.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Enters Def3D and Line3D in the class registry once.
    static void RegisterStoredClasses();

    // ---- the primitive interface; the defaults work on PointAt ----------
    // X, then Y, then Z about the centre (origin: null).
    virtual void RotateAbout(const Point3D* centre, double ax, double ay, double az);
    virtual void Translate(double dx, double dy, double dz);
    // "\n Unknown Def3D" for kinds without a dump of their own.
    virtual void Dump();
    // Extends (min, max) by every point under m (none: as they are).
    virtual void ExtendBounds(Point3D& min, Point3D& max, const Matrix3D* m) const;
    // A copy the caller owns; null for a kind that cannot copy itself.
    virtual Def3D* Clone() const;
    virtual int32_t GetKind() const;
    // Each new coordinate is its row times (x, y, z) plus the row's fourth value.
    virtual void ApplyMatrix(const AffineTransform3D& t);
    virtual void Transform(const Matrix3D& m);
    virtual int32_t GetSurfaceFlag() const;
    virtual void WriteDxf(DxfWriter& writer);
    virtual int32_t GetAuxFlag() const;
    virtual bool IsSecondSkin() const { return false; }

    // The model's names for the same moves.
    void Rotate(const Point3D* pivot, double ax, double ay, double az)
    {
        RotateAbout(pivot, ax, ay, az);
    }
    void Translate(Point3D offset) { Translate(offset.x, offset.y, offset.z); }
    void Transform(const AffineTransform3D& t) { ApplyMatrix(t); }
    void TransformBy(const Matrix3D& m) { Transform(m); }
    bool IsFinite() const;

    int32_t GetViewMask() const { return viewMask; }
    void SetViewMask(int32_t v) { viewMask = v; }
    int32_t GetStyle() const { return style; }
    void SetStyle(int32_t v) { style = v; }

    // The points that carry the geometry; a plain primitive has none.
    virtual int32_t PointCount() const { return 0; }
    virtual Point3D& PointAt(int32_t i);
    const Point3D& PointAt(int32_t i) const { return const_cast<Def3D*>(this)->PointAt(i); }

protected:
    Def3D(const Def3D&) = default;

    int32_t viewMask;
    int32_t style;
};

// A straight segment: model edges, construction lines and the segments of
// the curved kinds.
class Line3D : public Def3D
{
public:
    static constexpr uint32_t ClassIdValue = 1502;

    // Both points at the origin, style 1, shown in no view.
    Line3D() = default;
    Line3D(Point3D start, Point3D end, int32_t displayInViews, int32_t style)
        : Def3D(displayInViews, style), start(start), end(end)
    {
    }
    ~Line3D() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t GetKind() const override { return KindLine; }
    Def3D* Clone() const override;
    void Dump() override;
    // The plan of the line as a 2D LINE.
    void WriteDxf(DxfWriter& writer) override;
    int32_t PointCount() const override { return 2; }
    Point3D& PointAt(int32_t i) override { return i == 0 ? start : end; }
    using Def3D::PointAt;

    int32_t GetDisplayInViews() const { return viewMask; }
    const Point3D& GetStart() const { return start; }
    const Point3D& GetEnd() const { return end; }
    void Set(Point3D from, Point3D to)
    {
        start = from;
        end = to;
    }
    // plane 1: in XY, 2: in XZ, 3: in YZ, other: in 3D.
    double GetLength(int32_t plane) const { return start.DistanceTo(end, plane); }
    // end - start, unit length when asked (a zero vector stays zero).
    Point3D GetDirection(bool normalise) const;
    // start + t of the way to end; t outside 0..1 extrapolates.
    Point3D PointAtFraction(double t) const;
    // Both ends move inwards by d (outwards for a negative d); false and no
    // change for a line shorter than the tolerance.
    bool ShortenEnds(double d, double tolerance);
    void Reverse() { Exchange(); }
    void Exchange()
    {
        Point3D t = start;
        start = end;
        end = t;
    }
    // The plan of the line (z dropped).
    LineDef ToLineDef() const;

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
    int32_t GetSurfaceFlag() const override { return secondSkin; }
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
