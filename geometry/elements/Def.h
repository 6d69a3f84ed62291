// Def: the base of every 2D element of a flat profile (lines, arcs, circles,
// marks ...), with the one virtual interface through which profiles are handled.
#ifndef VOK_GEOMETRY_ELEMENTS_DEF_H
#define VOK_GEOMETRY_ELEMENTS_DEF_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "persist/Storable.h"

class DefAnnotation;
class DefDrawContext;
class DevicePointList;
class DxfWriter;
class Pattern;

// Placement read by TransformedCopy: scale, rotate about the origin, then
// shift by (target - base).
struct DefPlacement
{
    double baseX = 0, baseY = 0;
    double scaleX = 1, scaleY = 1;
    double rotation = 0;
    double targetX = 0, targetY = 0;
};

// One snap candidate.
struct SnapEntry
{
    int32_t kind = 0;
    Point2D point;
    Point2D direction;
    double distance = 2147483647.0;
};

// At most one candidate per kind: the one nearest the cursor.
class SnapList : public DynArray<SnapEntry>
{
public:
    enum { EndPoint = 1, Nearest = 2, MidOrCentre = 16, Quadrant = 2048, TowardHint = 32768 };
    // Index of the stored entry, or -1 when the kind holds a nearer one.
    int32_t Offer(int32_t kind, const Point2D& point, const Point2D& direction, double distance);
    // Index of the entry of the kind, -1 when there is none.
    int32_t IndexOfKind(int32_t kind);
};

class Def;

// State of one ray of the inside test.
struct RayResult
{
    double previousDistance = -2147483647.0;
    Def* previousElement = nullptr;
    double distance = -2147483647.0;
    Def* element = nullptr;
    int32_t ambiguous = 0;
    int32_t spare = 0;
};

class Def : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 610;

    enum Kind {
        KindPlain = 0, KindLine = 1, KindRect = 2, KindCircle = 3, KindArc = 4, KindEllipse = 5,
        KindEllArc = 6, KindPierce = 7, KindText = 8, KindVNotch = 9, KindCNotch = 10,
        KindSeamNotch = 11, KindReferencePoint = 12, KindSpline = 13, KindMultiPolyline = 14,
        KindSplitVNotch = 15, KindRaster = 16
    };
    enum { FlagInvalid = 1, FlagConsumed = 2 };

    static constexpr double NoValue = 2147483647.0;
    static constexpr double QueryOnly = -2147483647.0;
    static constexpr double EmptyMin = 999999999.0;

    Def();
    // Copies every field; the annotation pointer is shared, not duplicated.
    Def(const Def& other);
    ~Def() override;
    Def& operator=(const Def&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    static Storable* Create();
    // Registers every element class with the stream's class registry.
    static void RegisterStoredClasses();

    static Point2D NoPoint() { return Point2D(NoValue, NoValue); }
    static bool IsNoPoint(const Point2D& p) { return p.X() == NoValue && p.Y() == NoValue; }
    // The setup's length and angle tolerances, read at the time of the call.
    static double LengthTolerance();
    static double AngleTolerance();
    static double CoarseLengthTolerance() { return 10 * LengthTolerance(); }
    static void SetEmptyBounds(Box2D& box);

    // ---- the element interface ------------------------------------------
    virtual double DirectionAt(Point2D& p) const;
    // Appends the outline's device points (the start only to an empty list);
    // false when the bounds miss the clip box.
    virtual bool AddScreenPoints(DefDrawContext& ctx, DevicePointList& list, const Box2D* clip);
    virtual int32_t AppendVertices(DynArray<Point2D>& points, const double* step) const;
    // Replays the outline into the pattern's pen as straight moves, each
    // scaled by (sx, sy); the list of points is not closed.
    void TraceInto(Pattern& pattern, const double* step, double sx, double sy) const;
    // Nothing for an invalid element or one whose (shifted) bounds miss the clip box.
    virtual void Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset);
    virtual int32_t FindSnaps(const Point2D& cursor, uint32_t mask, SnapList& list, double radius,
                              const Point2D* hint);
    virtual double Length() const;
    virtual void UpdateBounds();
    virtual void Scale(double sx, double sy);
    virtual Def* TransformedCopy(const DefPlacement& placement) const;
    virtual Def* Clone() const;
    virtual bool IsSame(const Def& other) const;
    virtual bool HasEndOn(double value, int32_t axis);
    virtual bool Spans(const Point2D& p, int32_t dir);
    virtual double CoordinateAt(const Point2D& p, int32_t mode);
    virtual int32_t Intersect(Def& other, Point2D* first, Point2D* second, bool bounded);
    virtual bool ExtentContains(Point2D& p);
    virtual Point2D StartPoint() const;
    virtual void SetStartPoint(const Point2D& p);
    virtual bool MoveStartPoint(const Point2D& p);
    virtual void SetEndPoint(const Point2D& p);
    virtual bool MoveEndPoint(const Point2D& p);
    virtual Point2D EndPoint() const;
    virtual Point2D MidPoint() const;
    virtual Point2D Centre() const;
    virtual double Radius(double newRadius);
    virtual double StartDirection() const;
    virtual double EndDirection() const;
    virtual void Move(const Point2D& offset);
    virtual void Rotate(const Point2D& centre, double angle);
    virtual Def* OffsetCopy(double d) const;
    virtual void Offset(double d);
    virtual double SignedArea();
    virtual void MirrorX(double x);
    virtual void MirrorY(double y);
    virtual void Reverse();
    virtual Point2D NearestPoint(const Point2D& p) const;
    virtual Def* PieceAt(Point2D& p, bool toPoint);
    virtual Def* PieceAtDistance(double d, bool toPoint);
    virtual double PathLength();
    virtual void WriteDxf(DxfWriter& writer);
    virtual int32_t Decompose(DynPtrArray<Def>& list, int32_t* index, int32_t n);
    virtual double NormalAt(const Point2D& p) const;
    virtual bool IsCircular() const { return kind == KindCircle || kind == KindArc; }
    virtual int32_t SideOf(const Point2D& p) const;
    virtual void Recalculate();
    virtual bool ProjectPoint(const Point2D& p, Point2D& out) const;
    virtual Point2D ChordMidPoint();

    // ---- shared operations ----------------------------------------------
    void CopyAttributesTo(Def* other) const;
    bool SetFlags(uint32_t bits);
    bool ClearFlags(uint32_t bits);
    bool HasFlags(uint32_t bits) const { return (UseFlag & bits) != 0; }
    bool IsInvalid() const { return HasFlags(FlagInvalid); }
    void SetMark(int32_t n) { markBits |= 1u << (uint32_t(n) & 31); }
    void ClearMark(int32_t n) { markBits &= ~(1u << (uint32_t(n) & 31)); }
    bool TestMark(int32_t n) const { return (markBits >> (uint32_t(n) & 31)) & 1u; }
    double TurnAngleTo(const Def* next, bool clockwise) const;
    double NormalDirectionAt(Point2D& p, bool right) const;
    double DistanceTo(const Point2D& p) const;
    Point2D NearerEnd(const Point2D& p) const;
    void MirrorAboutLine(const Point2D& point, double angle);
    // The annotation's text centred on the device point of the midpoint.
    void DrawAnnotation(DefDrawContext& ctx);
    // Angle between the start and end directions; 180 when they agree.
    double StartEndAngle() const;
    // The part along which this element and other run together, or null.
    Def* CommonPart(Def& other, double tolerance);
    const Box2D& Bounds() { if (!boundsValid) UpdateBounds(); return bounds; }

    int32_t kind;
    DefAnnotation* annotation;
    uint32_t UseFlag;
    int32_t boundsValid;
    Box2D bounds;
    int32_t tag;
    int64_t userData;
    uint32_t markBits;
};

// Rotates (x, y) about the origin by angle (when not 0), then adds (dx, dy).
void PlacePoint(double& x, double& y, double dx, double dy, double angle);
// Places a point as DefPlacement says.
Point2D PlaceByPlacement(const Point2D& p, const DefPlacement& placement);

// Records element as the ray's hit when it is the nearest so far.
bool RayProbe(Def* element, const Point2D& p, int32_t dir, RayResult& result);

#endif
