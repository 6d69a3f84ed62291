/*
 * Holds a straight, directed segment as two end points and answers geometric questions about it:
 * direction, distance, crossing, side, trimming and extension. Length and bounding box are cached
 * beside the ends. The end setters mark the box stale and run Recalculate, which refreshes the
 * length and the invalid flag, while queries that need the box call UpdateBounds first. Trimming,
 * extending and setting a length all work out a new point and then pass through those setters.
 * Directions are in degrees, and travel runs from the first point to the second.
 */
#include "geometry/elements/LineDef.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/ElementIntersect.h"
#include "persist/StoreArchive.h"

namespace {

inline double Lesser(double a, double b) { return a < b ? a : b; }
inline double Greater(double a, double b) { return a > b ? a : b; }

} // namespace

LineDef::LineDef() : x1(0), y1(0), x2(0), y2(0), length(0)
{
    kind = KindLine;
}

LineDef::LineDef(double ax1, double ay1, double ax2, double ay2, uint32_t marks)
    : x1(ax1), y1(ay1), x2(ax2), y2(ay2), length(0)
{
    kind = KindLine;
    Recalculate();
    markBits = marks;
}

LineDef::LineDef(const Point2D& start, const Point2D& end)
    : x1(start.X()), y1(start.Y()), x2(end.X()), y2(end.Y()), length(0)
{
    kind = KindLine;
    Recalculate();
}

LineDef::LineDef(const LineDef& other)
    : Def(other), x1(other.x1), y1(other.y1), x2(other.x2), y2(other.y2), length(other.length)
{
}

LineDef::~LineDef() {}

uint32_t LineDef::ClassId() const
{
    return ClassIdValue;
}

Storable* LineDef::Create()
{
    return new (std::nothrow) LineDef();
}

// The order of the transfers is the stored layout, with the line's own section ahead of the base
// data. Length is derived, so it is not stored but worked out again after reading.
void LineDef::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(x1);
    archive.TransferDouble(y1);
    archive.TransferDouble(x2);
    archive.TransferDouble(y2);
    archive.NextSection();
    Def::Serialise(archive);
    if (archive.IsReading())
        length = PathLength();
}

// Adds the end point alone, so elements chained end to start do not repeat the shared vertex. A
// straight line needs no subdivision, hence the ignored step.
int32_t LineDef::AppendVertices(DynArray<Point2D>& points, const double*) const
{
    points.InsertAt(EndPoint(), -1);
    return 1;
}

double LineDef::Length() const
{
    return SafeSqrt(Square(x2 - x1) + Square(y2 - y1));
}

void LineDef::UpdateBounds()
{
    // The setters, Rotate and the mirrors clear boundsValid to force the work below; otherwise the
    // cached box stands.
    if (boundsValid)
        return;
    bounds.SetMin(Lesser(x1, x2), Lesser(y1, y2));
    bounds.SetMax(Greater(x1, x2), Greater(y1, y2));
    boundsValid = 1;
}

void LineDef::Scale(double sx, double sy)
{
    x1 *= sx;
    x2 *= sx;
    y1 *= sy;
    y2 *= sy;
}

// Placing the two ends is enough because the placement keeps a straight line straight. The caller
// owns the result, which is null when allocation fails.
Def* LineDef::TransformedCopy(const DefPlacement& placement) const
{
    return new (std::nothrow) LineDef(PlaceByPlacement(StartPoint(), placement),
                                      PlaceByPlacement(EndPoint(), placement));
}

Def* LineDef::Clone() const
{
    LineDef* copy = new (std::nothrow) LineDef(StartPoint(), EndPoint());
    if (copy)
        CopyAttributesTo(copy);
    return copy;
}

// Axis values 2, 3 and 5 compare y and the others up to 5 compare x. The comparison is exact, with
// no tolerance.
bool LineDef::HasEndOn(double value, int32_t axis)
{
    if (axis > 5)
        return false;
    if (axis == 2 || axis == 3 || axis == 5)
        return y1 == value || y2 == value;
    return x1 == value || x2 == value;
}

// Tests whether p lies within the line's extent along one axis and the line travels the given way:
// 0 is rising x, 1 falling x, 2 falling y, 3 rising y. A line with no extent on that axis passes
// for both of its directions.
bool LineDef::Spans(const Point2D& p, int32_t dir)
{
    switch (dir) {
    case 0:
    case 1: {
        if (p.X() < Lesser(x1, x2) || p.X() > Greater(x1, x2))
            return false;
        return dir == 0 ? x1 <= x2 : x1 >= x2;
    }
    case 2:
    case 3: {
        if (p.Y() < Lesser(y1, y2) || p.Y() > Greater(y1, y2))
            return false;
        return dir == 2 ? y2 <= y1 : y2 >= y1;
    }
    default:
        return false;
    }
}

// Modes 0 and 1 give y at p's x, modes 2 and 3 give x at p's y, and NoValue means p is outside the
// extent. For (0,0) to (10,5), mode 0 at x = 4 gives 2.
double LineDef::CoordinateAt(const Point2D& p, int32_t mode)
{
    UpdateBounds();
    if (mode == 0 || mode == 1) {
        if (p.X() < bounds.MinX() || p.X() > bounds.MaxX())
            return NoValue;
        // A nearly vertical line has no single y and would divide by almost zero, so the mode
        // picks the lower or the upper end.
        if (std::fabs(x2 - x1) < 0.001)
            return mode == 0 ? Lesser(y1, y2) : Greater(y1, y2);
        if (p.X() == x1)
            return y1;
        // Returning the stored end avoids rounding, so neighbours that share this point get the
        // identical value.
        if (p.X() == x2)
            return y2;
        return y1 + (y2 - y1) * (p.X() - x1) / (x2 - x1);
    }
    if (mode == 2 || mode == 3) {
        if (p.Y() < bounds.MinY() || p.Y() > bounds.MaxY())
            return NoValue;
        if (std::fabs(y2 - y1) < 0.001)
            return mode == 2 ? Lesser(x1, x2) : Greater(x1, x2);
        if (p.Y() == y1)
            return x1;
        if (p.Y() == y2)
            return x2;
        return x1 + (x2 - x1) * (p.Y() - y1) / (y2 - y1);
    }
    return NoValue;
}

int32_t LineDef::Intersect(Def& other, Point2D* first, Point2D* second, bool bounded)
{
    UpdateBounds();
    other.UpdateBounds();
    // Only the line with line case is solved here; other kinds get the call with the roles
    // swapped. Two lines meet at most once, so second is left untouched below.
    if (other.kind != KindLine)
        return other.Intersect(*this, first, second, bounded);
    const LineDef& o = static_cast<const LineDef&>(other);
    const double t = LengthTolerance();
    // Overlap of the two extents, widened by the tolerance so that a horizontal or vertical line
    // still leaves a box with some thickness.
    Box2D box(Greater(bounds.MinX(), o.bounds.MinX()) - t, Greater(bounds.MinY(), o.bounds.MinY()) - t,
              Lesser(bounds.MaxX(), o.bounds.MaxX()) + t, Lesser(bounds.MaxY(), o.bounds.MaxY()) + t);
    if (!box.IsValid() && bounded)
        return 0;
    const double d1x = x2 - x1, d1y = y2 - y1;
    const double d2x = o.x2 - o.x1, d2y = o.y2 - o.y1;
    const double g = d2y * d1x - d2x * d1y;
    // Parallel lines, including ones that lie on top of each other, report no crossing.
    if (g == 0)
        return 0;
    // u is the fraction along this line. For (0,0) to (10,0) against (4,-5) to (4,5), g is 100 and
    // u is 40 / 100, which gives (4,0). Unbounded calls accept a u outside 0 to 1.
    const double u = ((y1 - o.y1) * d2x - (x1 - o.x1) * d2y) / g;
    const Point2D at(x1 + u * d1x, y1 + u * d1y);
    if (bounded && (at.X() < box.MinX() - t || at.X() > box.MaxX() + t ||
                    at.Y() < box.MinY() - t || at.Y() > box.MaxY() + t))
        return 0;
    if (first)
        first->Assign(at);
    return 1;
}

// Tests the bounding box, not the distance to the line, so a slanted line accepts points well off
// it. A box thinner than 0.001 gets a tolerance across its thin side, since an exact match there
// would be too strict.
bool LineDef::ExtentContains(Point2D& p)
{
    UpdateBounds();
    const bool thinX = bounds.Width() < 0.001;
    const bool thinY = bounds.Height() < 0.001;
    if (thinX && thinY) {
        Point2D corner(bounds.Min());
        corner.SetTolerance(0.01);
        return corner.Equals(p);
    }
    if (thinX)
        return std::fabs(bounds.MinX() - p.X()) < 0.001 && p.Y() >= bounds.MinY() &&
               p.Y() <= bounds.MaxY();
    if (thinY)
        return std::fabs(bounds.MinY() - p.Y()) < 0.001 && p.X() >= bounds.MinX() &&
               p.X() <= bounds.MaxX();
    return p.X() >= bounds.MinX() && p.X() <= bounds.MaxX() && p.Y() >= bounds.MinY() &&
           p.Y() <= bounds.MaxY();
}

void LineDef::SetStartPoint(const Point2D& p)
{
    x1 = p.X();
    y1 = p.Y();
    boundsValid = 0;
    Recalculate();
}

void LineDef::SetEndPoint(const Point2D& p)
{
    x2 = p.X();
    y2 = p.Y();
    boundsValid = 0;
    Recalculate();
}

// The end is moved in every case; the result only tells whether the line kept its sense. It is
// false when dx or dy changes sign or the line collapses. Moving the end of (0,0) to (10,0) to
// (-5,0) gives 10 * -5 < 0, so false.
bool LineDef::MoveEnd(const Point2D& p, bool atEnd)
{
    const double t = atEnd ? LengthTolerance() : LengthTolerance() / 2;
    // Differences below the tolerance count as zero, so noise on a nearly axis-parallel line is
    // not taken for a reversal.
    auto snap = [t](double v) { return std::fabs(v) < t ? 0.0 : v; };
    const double oldDx = snap(x2 - x1), oldDy = snap(y2 - y1);
    if (atEnd)
        SetEndPoint(p);
    else
        SetStartPoint(p);
    const double newDx = snap(x2 - x1), newDy = snap(y2 - y1);
    if (oldDx * newDx < 0 || oldDy * newDy < 0)
        return false;
    return !(newDx == 0 && newDy == 0);
}

bool LineDef::MoveStartPoint(const Point2D& p)
{
    return MoveEnd(p, false);
}

bool LineDef::MoveEndPoint(const Point2D& p)
{
    return MoveEnd(p, true);
}

Point2D LineDef::MidPoint() const
{
    return Point2D((x1 + x2) / 2, (y1 + y2) / 2);
}

double LineDef::StartDirection() const
{
    return AngleOf(y2 - y1, x2 - x1, true, 0.01);
}

double LineDef::EndDirection() const
{
    return StartDirection();
}

void LineDef::Move(const Point2D& offset)
{
    x1 += offset.X();
    y1 += offset.Y();
    x2 += offset.X();
    y2 += offset.Y();
    // A shift keeps the box's shape, so it moves along with the ends; a stale box stays marked
    // stale.
    bounds.Min() += offset;
    bounds.Max() += offset;
}

void LineDef::Rotate(const Point2D& centre, double angle)
{
    RotateAbout(x1, y1, centre, angle);
    RotateAbout(x2, y2, centre, angle);
    boundsValid = 0;
}

Def* LineDef::OffsetCopy(double d) const
{
    Def* copy = Clone();
    if (copy)
        copy->Offset(d);
    return copy;
}

void LineDef::Offset(double d)
{
    const double a = StartDirection();
    // Positive d shifts to the left of travel: a line running along +x with d = 2 moves by (0,2).
    const Point2D shift(CosDeg(a + 90) * d, SinDeg(a + 90) * d);
    x1 += shift.X();
    y1 += shift.Y();
    x2 += shift.X();
    y2 += shift.Y();
    bounds.Min() += shift;
    bounds.Max() += shift;
}

// Signed area between the line and the x axis. Summed round a closed contour it gives the enclosed
// area, positive for clockwise travel.
double LineDef::SignedArea()
{
    return (y2 + y1) * (x2 - x1) / 2;
}

// Mirrors about the vertical at x and also swaps the ends, so the new start is the image of the
// old end. With x = 4, (1,0) to (3,5) becomes (5,5) to (7,0).
void LineDef::MirrorX(double x)
{
    boundsValid = 0;
    const double nx1 = 2 * x - x2, nx2 = 2 * x - x1;
    x1 = nx1;
    x2 = nx2;
    const double t = y1;
    y1 = y2;
    y2 = t;
}

void LineDef::MirrorY(double y)
{
    boundsValid = 0;
    const double t = x1;
    x1 = x2;
    x2 = t;
    const double ny1 = 2 * y - y2, ny2 = 2 * y - y1;
    y1 = ny1;
    y2 = ny2;
}

void LineDef::Reverse()
{
    double t = x1;
    x1 = x2;
    x2 = t;
    t = y1;
    y1 = y2;
    y2 = t;
}

Point2D LineDef::NearestPoint(const Point2D& p) const
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double q = dx * dx + dy * dy;
    if (q == 0)
        return StartPoint();
    double t = ((p.X() - x1) * dx + (p.Y() - y1) * dy) / q;
    // Clamping keeps the result on the segment: for (0,0) to (10,0) and p = (12,3), t is 1.2, cut
    // to 1, giving (10,0).
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return Point2D(x1 + t * dx, y1 + t * dy);
}

// Moves p onto the line, then returns the part before it (toPoint) or after it as a new object the
// caller owns. Null means allocation failed or the part is shorter than the tolerance.
Def* LineDef::PieceAt(Point2D& p, bool toPoint)
{
    UpdateBounds();
    const Point2D q = NearestPoint(p);
    p.Assign(q);
    Def* piece = Clone();
    if (!piece)
        return nullptr;
    if (toPoint)
        piece->SetEndPoint(q);
    else
        piece->SetStartPoint(q);
    if (piece->PathLength() < LengthTolerance()) {
        delete piece;
        return nullptr;
    }
    return piece;
}

Def* LineDef::PieceAtDistance(double d, bool toPoint)
{
    const double l = PathLength();
    if (l == 0)
        return nullptr;
    double f = d / l;
    // Written as a negation so that a NaN fraction also ends up at 1. A negative distance is
    // pulled back to the start by NearestPoint in PieceAt.
    if (!(f <= 1))
        f = 1;
    Point2D at(x1 * (1 - f) + x2 * f, y1 * (1 - f) + y2 * f);
    return PieceAt(at, toPoint);
}

// Unlike Length, this also stores the result in the cached field. Axis-parallel lines skip the
// square root and so keep their exact length.
double LineDef::PathLength()
{
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0)
        length = std::fabs(dy);
    else if (dy == 0)
        length = std::fabs(dx);
    else
        length = std::sqrt(dx * dx + dy * dy);
    return length;
}

double LineDef::NormalAt(const Point2D&) const
{
    return StartDirection() + 90;
}

int32_t LineDef::SideOf(const Point2D& p) const
{
    // Angle of p seen from the start, relative to travel: below 180 is left (1), above is right
    // (-1). For a line along +x from the origin, (5,3) gives about 31 and (5,-3) about 329.
    const double b = NormaliseAngle(AngleOf(p.Y() - y1, p.X() - x1, true, 0.01) - StartDirection());
    if (b > 180)
        return -1;
    return b < 180 ? 1 : 0;
}

void LineDef::Recalculate()
{
    length = PathLength();
    kind = KindLine;
    if (length == 0)
        UseFlag |= FlagInvalid;
    else
        UseFlag &= ~uint32_t(FlagInvalid);
}

// Projects onto the endless line, without the clamp of NearestPoint, so (12,3) on (0,0) to (10,0)
// gives (12,0). A zero-length line returns false and leaves out unchanged.
bool LineDef::ProjectPoint(const Point2D& p, Point2D& out) const
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double q = dx * dx + dy * dy;
    if (q == 0)
        return false;
    const double t = ((p.X() - x1) * dx + (p.Y() - y1) * dy) / q;
    out.Set(x1 + t * dx, y1 + t * dy);
    return true;
}

void LineDef::Extend(double d, bool atEnd)
{
    UpdateBounds();
    // At the start the line grows backwards, so the direction is turned by 180.
    const double a = atEnd ? EndDirection() : EndDirection() + 180;
    const Point2D from = atEnd ? EndPoint() : StartPoint();
    const Point2D to = from.PolarOffset(d, a);
    if (atEnd)
        SetEndPoint(to);
    else
        SetStartPoint(to);
}

void LineDef::ExtendBoth(double d)
{
    Extend(d, true);
    Extend(d, false);
}

void LineDef::SetLengthKeepEnd(double l)
{
    // The new start is worked out from the old direction before the setter changes it.
    SetStartPoint(EndPoint().PolarOffset(l, StartDirection() + 180));
}

void LineDef::SetLengthKeepStart(double l)
{
    SetEndPoint(StartPoint().PolarOffset(l, StartDirection()));
}

int32_t LineDef::SegmentIntersection(const LineDef& other, Point2D& point) const
{
    return SegmentIntersect(StartPoint(), EndPoint(), other.StartPoint(), other.EndPoint(),
                            &point, nullptr, nullptr);
}

// Angle at the joint where this line ends and other begins, measured counterclockwise from the way
// back along this line. Straight on gives 180, a right turn 90 and a left turn 270.
double LineDef::JointAngle(const LineDef& other) const
{
    Point2D a(x2 - x1, y2 - y1), b(other.x2 - other.x1, other.y2 - other.y1);
    a.Normalise();
    b.Normalise();
    // Turn the frame so that a points along +y.
    const double turn = 90 - AngleOf(a.Y(), a.X(), false, 0);
    a.Rotate(turn);
    b.Rotate(turn);
    Point2D back(-a.X(), -a.Y());
    double dot = back.X() * b.X() + back.Y() * b.Y();
    // Rounding can push the product just past 1, where acos would return NaN.
    dot = dot > 1 ? 1 : (dot < -1 ? -1 : dot);
    double angle = RadToDeg(std::acos(dot));
    // acos covers only 0 to 180, so the sign of x picks the other half. The small margin stops
    // noise from turning an angle near 0 into one near 360.
    if (b.X() < -0.0001)
        angle = 360 - angle;
    return angle;
}
