// DuctEnd: the cross-section profile of a duct at one end of a fitting, a
// closed ring of 3D points with the sizes it was made from, and the
// transforms and list operations that place and edit it.
//
// Standard layout (u = NSC / 4): point 0 the top middle, arc 1 to the right
// middle at u + 2, arc 2 to the bottom at 2u + 4, arc 3 to the left middle at
// 3u + 6, arc 4 back up, and 4u + 8 repeating point 0: NSC + 9 points. The
// width runs along (cos Angle, sin Angle, 0), the depth along +Z.
#ifndef VOK_PATTERNS_DUCTEND_DUCTEND_H
#define VOK_PATTERNS_DUCTEND_DUCTEND_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Point2D.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/kernel/Point3DArray.h"

class AffineTransform3D;
class Matrix3D;

class DuctEnd
{
public:
    // Ranges of points inserted into the outline and outline state flags.
    struct InsertedPoints
    {
        int32_t Polygonal = 0;
        int32_t Reserved = 0;
        int32_t AddedPoints = 0;
        int32_t BaseNSC = 0;
        int32_t SwapSides = 0;
        DynArray<int32_t> InsertStarts;
        DynArray<int32_t> InsertCounts;
    };

    // The empty form: no outline, radii -1, free-form; with a source its
    // sizes (not its placement or points) are copied.
    DuctEnd(int32_t nsc, int32_t endId, const DuctEnd* source = nullptr);
    // The full form: the sizes, then the standard layout. connector, when
    // given, holds the width and depth scale factors.
    DuctEnd(Point3D centre, double width, double depth, double radW, double radD, double angle,
            int32_t nsc, int32_t startAtCorner, int32_t type, const double* connector,
            int32_t rotaryKind, double rotaryDiameter, int32_t endId);
    DuctEnd(const DuctEnd&) = delete;
    DuctEnd& operator=(const DuctEnd&) = delete;
    virtual ~DuctEnd();

    // Appends the standard layout from the sizes (the list is not cleared).
    virtual void BuildPoints();

    // Replaces the points by (xScale x, yScale y, z), one segment each; the
    // centre is the origin, or with setCentre the middle of the x and y
    // ranges at height z.
    void SetFrom2D(const DynArray<Point2D>& points, double z, double xScale, double yScale,
                   bool setCentre);
    // Points relative to the centre, and back.
    void ToLocal();
    void ToGlobal();

    // The end factory: round when width and depth are twice the radius (-1:
    // half the smaller size), a hard oval when only the depth is, an easy
    // oval when only the width is, a rounded rectangle for another radius,
    // else a rectangle. startAtCorner reaches hard ovals only, connector
    // round ends only. Caller owns; null above MaxNSC (the most segments per
    // circle a profile is made with).
    static constexpr int32_t MaxNSC = 10000;
    static DuctEnd* MakeForSize(const Point3D& centre, double width, double depth, double radius,
                                double angle, int32_t nsc, int32_t startAtCorner,
                                const double* connector);
    // A plain DuctEnd of these sizes (nsc -1: the same), the outline copied
    // with copyPoints, else built from the sizes. offset moves copied points
    // always and the centre only with moveCentre.
    DuctEnd* Clone(int32_t copyPoints = 1, int32_t nsc = -1, const Point3D* offset = nullptr,
                   int32_t moveCentre = 1) const;

    int32_t Count() const { return Points.Count(); }
    // Point i, null for a bad index.
    Point3D* PointAt(int32_t i) const;
    // A copy of point i; (0, 0, 0) for a bad index.
    Point3D GetPoint(int32_t i) const;

    // ---- transforms (sizes untouched) ------------------------------------------
    // X, Y, Z about origin (order: Z, Y, X); renumber keeps point 0 in place
    // by shifting the plain ring by angleY / 360 x NSC.
    void Rotate(Point3D origin, double ax, double ay, double az, int32_t renumber,
                int32_t order);
    void RotateAboutCentre(double ax, double ay, double az, int32_t order);
    void RotateXAboutCentre(double angle);
    void RotateZAboutCentre(double angle);
    // Angle + 180 and the outline rebuilt from the sizes.
    void TurnAround();
    void Transform(const Matrix3D& m, int32_t moveCentre, int32_t addOrigin);
    void TransformBy(const AffineTransform3D& t, int32_t moveCentre);
    void Translate(Point3D v, int32_t moveCentre, int32_t negate);
    void TranslateXYZ(double dx, double dy, double dz, int32_t moveCentre);
    void MoveAwayFrom(const DuctEnd& other, double distance);
    void MakeRelative(int32_t resetCentre);
    void MakeAbsolute();
    void NegateZ();
    void MirrorX(double x0);
    void SetCoordinate(int32_t axis, double value);
    void FromAxes(Point3D ax, Point3D ay, Point3D az);
    // For an outline on a cylinder about X: x kept, z the arc length.
    void UnrollOnCylinder(double diameter, int32_t flip);
    // Each point becomes its area coordinates in the triangle; false when a
    // point's coordinates sum above 1.0001 (it lies outside).
    bool ToBarycentric(const Point3D& a, const Point3D& b, const Point3D& e);

    // ---- the outline as a list ---------------------------------------------------
    void AppendPoint(const Point3D& p);
    // Before index; outside the list appends.
    void InsertPoint(const Point3D& p, int32_t index);
    // 1 when appended (the last point differs by more than 0.001).
    int32_t AppendIfNew(const Point3D& p);
    void CloseRing();
    void RepeatLast();
    void InsertCopies(int32_t index, int32_t n);
    void AppendLine(const Point3D& from, const Point3D& to, int32_t n, int32_t doubleEnds);
    void AppendFrom2D(const DynArray<Point2D>& points, double z);
    void InsertPointsOf(const DuctEnd& other, int32_t index);
    void AppendRangeBackward(const DuctEnd& other, int32_t index, int32_t stop, int32_t start);
    // The nine repeated points of the standard layout out, and back in.
    void RemoveLayoutPoints();
    void AddLayoutPoints();
    void Reverse();
    // Point n becomes point 0; a closed ring stays closed.
    void ShiftStart(int32_t n, int32_t open);
    // Every point within 0.001 of point i's position goes to p.
    void MovePointAndTwins(int32_t i, const Point3D& p);
    // Point i and the run of points right after it that lay within 0.001 of
    // it go to p; the length of that run, point i included (0 for a bad
    // index). The run stops at the end of the list.
    int32_t MovePointRun(int32_t i, const Point3D& p);
    double SnapToPoint(int32_t i);
    double SnapMiddles();
    // Unless anyCount, nothing when the counts differ.
    void CopyPointsTo(DuctEnd& other, const Point3D* offset, int32_t anyCount,
                      int32_t append) const;
    // The standard layout from another end's plain ring of NSC + 1 points.
    void CopyRingFrom(const DuctEnd& other);
    void CopySizesTo(DuctEnd& other) const;
    void CopyTagsTo(DuctEnd& other) const;
    // Development mark and values read by the end developer.
    void SetDevelopValues(int32_t mark, double value, double extra);
    // A new end of first's sizes: first's points up to the bottom middle
    // (index NSC / 2 + 4), then second's from there on. Null when either
    // end lacks the standard layout or the counts differ. Caller owns.
    static DuctEnd* JoinHalves(const DuctEnd& first, const DuctEnd& second);

    Point3DArray Points;     // owning
    Point3D Centre;
    int32_t Type;
    double Width;
    double Depth;
    double RadW;
    double RadD;
    double StrtWidth;
    double StrtDepth;
    double Angle;
    double ScaleW;
    double ScaleD;
    int32_t NSC;
    int32_t StartAtCorner;
    int32_t RotaryKind;
    double RotaryDiameter;
    double RotaryAngle;
    int32_t FreeForm;
    int32_t SkinFlag;
    int32_t SkinMode;
    int32_t EndId;
    int32_t SplitA;
    int32_t SplitB;
    int32_t SplitMid;
    DynArray<int32_t> ExtraIndices;
    DynArray<int32_t> AuxIndices;
    int32_t SeamA;
    int32_t SeamB;
    int32_t SeamMode;
    DynArray<int32_t>* SeamList;    // owned, may be null
    InsertedPoints Inserted;
    double Spare;
    // Set by SetDevelopValues.
    int32_t DevelopMark = 0;
    double DevelopValue = 0;
    double DevelopExtra = 0;
};

// The kinds of end: each only chooses the sizes and the type code.
class RectEnd : public DuctEnd
{
public:
    RectEnd(Point3D centre, double width, double depth, double angle, int32_t nsc);
};

class CircEnd : public DuctEnd
{
public:
    CircEnd(Point3D centre, double diameter, double angle, int32_t nsc,
            const double* connector = nullptr);
};

// Lying on its long side: semicircles of depth / 2 left and right.
class HardOvalEnd : public DuctEnd
{
public:
    HardOvalEnd(Point3D centre, double width, double depth, double angle, int32_t nsc,
                int32_t startAtCorner = 0);
};

// Standing on end: the long size is the depth.
class EasyOvalEnd : public DuctEnd
{
public:
    EasyOvalEnd(Point3D centre, double longSize, double shortSize, double angle, int32_t nsc);
};

class QuadroDuctEnd : public DuctEnd
{
public:
    QuadroDuctEnd(Point3D centre, double width, double depth, double radius, double angle,
                  int32_t nsc, int32_t startAtCorner = 0);
};

// Elliptic corners of semi-axes a (across the width) and b, with straights
// of s1 across the width and s2 across the depth: type 4 with s1, else 3
// with s2, else 2.
class EllipticalEnd : public DuctEnd
{
public:
    EllipticalEnd(Point3D centre, double a, double b, double angle, int32_t nsc, double s1,
                  double s2);
};

#endif
