/*
 * Models a circular arc by its centre, radius, start and end angle in degrees and a direction
 * flag; the end points and bounding box are derived from these and cached. UpdateBounds refills
 * that cache when boundsValid is 0, so edits such as Rotate or Reverse clear the flag, and code
 * that reads the cached values calls UpdateBounds first. Recalculate is a separate step that only
 * marks the arc as valid or invalid. Many methods handle a clockwise arc by swapping its ends and
 * treating it as counterclockwise. Copies, pieces and offsets come back as new elements, and a
 * failed allocation yields null instead of an exception.
 */
#include "geometry/elements/ArcDef.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/ElementIntersect.h"
#include "geometry/elements/EllipseDef.h"
#include "geometry/elements/LineDef.h"
#include "persist/StoreArchive.h"

ArcDef::ArcDef()
    : centreX(0), centreY(0), radius(0), startAngle(0), endAngle(0), clockwise(0)
{
    kind = KindArc;
}

ArcDef::ArcDef(double cx, double cy, double r, double start, double end, int32_t cw)
    : centreX(cx), centreY(cy), radius(r), startAngle(start), endAngle(end), clockwise(cw)
{
    kind = KindArc;
    Recalculate();
}

// Finds the centre by stepping back from the start point by the radius along the start angle:
// start (10, 0), radius 10 and angle 0 give centre (0, 0).
ArcDef::ArcDef(const Point2D& start, double r, double startA, double endA, int32_t cw)
    : centreX(start.X() - r * CosDeg(startA)), centreY(start.Y() - r * SinDeg(startA)), radius(r),
      startAngle(startA), endAngle(endA), clockwise(cw)
{
    kind = KindArc;
    Recalculate();
}

ArcDef::ArcDef(const ArcDef& other)
    : Def(other), centreX(other.centreX), centreY(other.centreY), radius(other.radius),
      startAngle(other.startAngle), endAngle(other.endAngle), clockwise(other.clockwise),
      startPoint(other.startPoint), endPoint(other.endPoint)
{
}

ArcDef::~ArcDef() {}

uint32_t ArcDef::ClassId() const
{
    return ClassIdValue;
}

Storable* ArcDef::Create()
{
    return new (std::nothrow) ArcDef();
}

// The order of these calls fixes the stored layout: the six defining values, then a new section
// with the base data. The end points are left out because UpdateBounds derives them.
void ArcDef::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(centreX);
    archive.TransferDouble(centreY);
    archive.TransferDouble(radius);
    archive.TransferDouble(startAngle);
    archive.TransferDouble(endAngle);
    archive.TransferInt32(clockwise);
    archive.NextSection();
    Def::Serialise(archive);
}

Point2D ArcDef::PointAtAngle(double a) const
{
    return Point2D(centreX + radius * CosDeg(a), centreY + radius * SinDeg(a));
}

double ArcDef::Sweep() const
{
    return SweepBetween(startAngle, endAngle, clockwise != 0);
}

// Moves the start round the circle to the angle of p; centre and radius stay. The result is false
// when the sweep jumps by 180 degrees or more, which happens when one end passes the other: moving
// the start of a counterclockwise arc from 0 to 20 with its end at 10 changes the sweep from 10 to
// 350. The arc keeps the new start even then.
bool ArcDef::MoveStartPoint(const Point2D& p)
{
    UpdateBounds();
    const double before = Sweep();
    SetStartPoint(p);
    UpdateBounds();
    return std::fabs(Sweep() - before) < 180;
}

bool ArcDef::MoveEndPoint(const Point2D& p)
{
    UpdateBounds();
    const double before = Sweep();
    SetEndPoint(p);
    UpdateBounds();
    return std::fabs(Sweep() - before) < 180;
}

// Replaces p with the nearest point on the arc, then returns the direction of travel there, which
// is a quarter turn from the radius.
double ArcDef::DirectionAt(Point2D& p) const
{
    p = NearestPoint(p);
    const double a = AngleFromCentre(Centre(), p);
    return NormaliseAngle(clockwise ? a - 90 : a + 90);
}

// Appends points every step degrees, 9 by default, and returns how many. The loops stop short of
// the end angle, and the exact end point is added separately, so the last point does not depend on
// the step dividing the sweep. Counterclockwise from 350 to 20 gives 350, 359, 368 and 377, then
// 20, so 5 points.
int32_t ArcDef::AppendVertices(DynArray<Point2D>& points, const double* step) const
{
    const double s = step ? *step : 9;
    // Written as a negation so that NaN is refused along with zero and negative steps, which would
    // never reach the end.
    if (!(s > 0))
        return 0;
    int32_t n = 0;
    if (!clockwise) {
        const double e = startAngle > endAngle ? endAngle + 360 : endAngle;
        for (double a = startAngle; a < e; a += s, ++n)
            points.InsertAt(PointAtAngle(a), -1);
    } else {
        const double from = startAngle < endAngle ? startAngle + 360 : startAngle;
        for (double a = from; a > endAngle; a -= s, ++n)
            points.InsertAt(PointAtAngle(a), -1);
    }
    points.InsertAt(PointAtAngle(endAngle), -1);
    return n + 1;
}

double ArcDef::Length() const
{
    return 2 * MathPi * radius * Sweep() / 360;
}

void ArcDef::UpdateBounds()
{
    startAngle = NormaliseAngle(startAngle);
    endAngle = NormaliseAngle(endAngle);
    // Without a positive radius the box shrinks to the centre and stays marked stale. Returning
    // before the end points are computed preserves the corner that Offset stores in them.
    if (radius <= 0) {
        bounds.SetMin(centreX, centreY);
        bounds.SetMax(centreX, centreY);
        boundsValid = 0;
        return;
    }
    if (boundsValid)
        return;
    startPoint = PointAtAngle(startAngle);
    endPoint = PointAtAngle(endAngle);
    bounds.SetMin(std::fmin(startPoint.X(), endPoint.X()), std::fmin(startPoint.Y(), endPoint.Y()));
    bounds.SetMax(std::fmax(startPoint.X(), endPoint.X()), std::fmax(startPoint.Y(), endPoint.Y()));
    // The two ends alone do not bound an arc that bulges past them, so each multiple of 90 degrees
    // inside the sweep widens the box too. A clockwise arc is swapped to run counterclockwise
    // first. From 300 to 60 the limit becomes 420, so the loop visits 360 and takes in the
    // rightmost point.
    double s0 = startAngle, s1 = endAngle;
    if (clockwise) {
        s0 = endAngle;
        s1 = startAngle;
    }
    const double limit = s0 > s1 ? s1 + 360 : s1;
    for (double q = std::ceil(s0 / 90) * 90; q < limit; q += 90) {
        const Point2D p = PointAtAngle(q);
        if (p.X() < bounds.MinX()) bounds.MinX() = p.X();
        if (p.Y() < bounds.MinY()) bounds.MinY() = p.Y();
        if (p.X() > bounds.MaxX()) bounds.MaxX() = p.X();
        if (p.Y() > bounds.MaxY()) bounds.MaxY() = p.Y();
    }
    boundsValid = 1;
}

void ArcDef::Scale(double sx, double sy)
{
    centreX *= sx;
    centreY *= sy;
    radius *= sx;
}

Def* ArcDef::TransformedCopy(const DefPlacement& placement) const
{
    const Point2D c = PlaceByPlacement(Centre(), placement);
    if (placement.scaleX != placement.scaleY) {
        // Unequal scales make an elliptical arc; a mirroring placement reverses it.
        double linear[4];
        PlacementLinear(placement, linear);
        const EllipseImage e = MapEllipse(radius, radius, 0, linear);
        // A negative sense negates the angles, so the direction flag must flip with them: with
        // shift 0, a start of 30 becomes 330. Without the flip the complementary arc would result.
        return new (std::nothrow)
            EllArcDef(c.X(), c.Y(), e.radiusX, e.radiusY,
                      NormaliseAngle(e.shift + e.sense * startAngle),
                      NormaliseAngle(e.shift + e.sense * endAngle), e.rotation,
                      e.sense < 0 ? (clockwise ? 0 : 1) : clockwise);
    }
    // A uniform negative scale is a half turn.
    const double turn = placement.rotation + (placement.scaleX < 0 ? 180 : 0);
    // With scale -2 and no rotation, radius 5 and angles 0 to 90 become radius 10 and angles 180
    // to 270. The direction stays, since mirroring in both axes cancels out.
    return new (std::nothrow) ArcDef(c.X(), c.Y(), radius * std::fabs(placement.scaleX),
                                     startAngle + turn, endAngle + turn, clockwise);
}

Def* ArcDef::Clone() const
{
    ArcDef* copy = new (std::nothrow) ArcDef(centreX, centreY, radius, startAngle, endAngle, clockwise);
    if (copy)
        CopyAttributesTo(copy);
    return copy;
}

// Axis values 2, 3 and 5 compare Y, the others up to 5 compare X. The comparison is exact, without
// tolerance.
bool ArcDef::HasEndOn(double value, int32_t axis)
{
    if (axis > 5)
        return false;
    UpdateBounds();
    if (axis == 2 || axis == 3 || axis == 5)
        return startPoint.Y() == value || endPoint.Y() == value;
    return startPoint.X() == value || endPoint.X() == value;
}

// Combines the distance of p from the centre with its position between the two ends. Directions 0
// and 1 look at X, 2 and 3 at Y, and runs tells whether the ends are ordered in that direction. A
// point inside the circle always passes for a clockwise arc and never for a counterclockwise one.
// For a clockwise upper half of radius 10 about the origin, direction 0 accepts (0, 20) and
// refuses (20, 20).
bool ArcDef::Spans(const Point2D& p, int32_t dir)
{
    UpdateBounds();
    const double d = p.DistanceTo(Centre());
    bool inRange = false, runs = true;
    auto between = [](double v, double a, double b) {
        return (v >= a && v <= b) || (v >= b && v <= a);
    };
    switch (dir) {
    case 0: inRange = between(p.X(), startPoint.X(), endPoint.X()); runs = endPoint.X() >= startPoint.X(); break;
    case 1: inRange = between(p.X(), startPoint.X(), endPoint.X()); runs = startPoint.X() >= endPoint.X(); break;
    case 2: inRange = between(p.Y(), startPoint.Y(), endPoint.Y()); runs = startPoint.Y() >= endPoint.Y(); break;
    case 3: inRange = between(p.Y(), startPoint.Y(), endPoint.Y()); runs = endPoint.Y() >= startPoint.Y(); break;
    default: break;
    }
    if (!clockwise)
        return (!inRange || runs) && d > radius;
    return (inRange && runs) || d <= radius;
}

// Finds where an axis-parallel line through p meets the arc. Modes 0 and 1 use a vertical line and
// return Y, 2 and 3 a horizontal one and return X; 0 and 2 search towards larger values, 1 and 3
// towards smaller. For the upper half of radius 10 about the origin, p = (6, 0) gives 8 in mode 0
// and NoValue in mode 1, because -8 lies on the missing half.
double ArcDef::CoordinateAt(const Point2D& p, int32_t mode)
{
    if (mode < 0 || mode > 3)
        return NoValue;
    UpdateBounds();
    const bool vertical = mode < 2;
    if (vertical ? (p.X() < bounds.MinX() || p.X() > bounds.MaxX())
                 : (p.Y() < bounds.MinY() || p.Y() > bounds.MaxY()))
        return NoValue;
    // An exact match with an end is answered first, before the search direction is considered.
    if (vertical) {
        if (p.X() == startPoint.X())
            return startPoint.Y();
        if (p.X() == endPoint.X())
            return endPoint.Y();
    } else {
        if (p.Y() == startPoint.Y())
            return startPoint.X();
        if (p.Y() == endPoint.Y())
            return endPoint.X();
    }
    const double from = vertical ? p.Y() : p.X();
    const double h = vertical ? SafeSqrt(radius * radius - Square(p.X() - centreX))
                              : SafeSqrt(radius * radius - Square(p.Y() - centreY));
    const double mid = vertical ? centreY : centreX;
    const double crossings[2] = {mid - h, mid + h};
    const bool forward = mode == 0 || mode == 2;
    double found = NoValue;
    bool taken = false;
    for (double c : crossings) {
        // The crossing must lie strictly beyond p, so a point on the arc does not find itself.
        if (forward ? !(c - from > 0) : !(c - from < 0))
            continue;
        const Point2D at = vertical ? Point2D(p.X(), c) : Point2D(c, p.Y());
        if (!AngleInSweep(AngleFromCentre(Centre(), at), startAngle, endAngle, clockwise != 0, true))
            continue;
        if (!taken || std::fabs(c - from) < std::fabs(found - from)) {
            found = c;
            taken = true;
        }
    }
    return found;
}

// Returns the number of intersections, at most two for a line or an arc; other kinds are asked to
// do the work with the roles exchanged. When bounded is false the arc counts as its full circle
// and the line as endless.
int32_t ArcDef::Intersect(Def& other, Point2D* first, Point2D* second, bool bounded)
{
    UpdateBounds();
    other.UpdateBounds();
    if (other.kind != KindLine && other.kind != KindArc)
        return other.Intersect(*this, first, second, bounded);
    const double t = LengthTolerance();
    Box2D mine(bounds.Min(), bounds.Max());
    Box2D theirs(other.bounds.Min(), other.bounds.Max());
    // A horizontal or vertical line has a box without height or width, so both boxes grow by the
    // tolerance before they are compared; otherwise a rounding error could part shapes that touch.
    mine.MinX() -= t; mine.MinY() -= t; mine.MaxX() += t; mine.MaxY() += t;
    theirs.MinX() -= t; theirs.MinY() -= t; theirs.MaxX() += t; theirs.MaxY() += t;
    const bool apart = std::fmin(mine.MaxX(), theirs.MaxX()) < std::fmax(mine.MinX(), theirs.MinX()) ||
                       std::fmin(mine.MaxY(), theirs.MaxY()) < std::fmax(mine.MinY(), theirs.MinY());
    if (apart && bounded)
        return 0;
    Point2D found[2];
    bool accepted[2] = {false, false};
    if (other.kind == KindLine) {
        const LineDef& line = static_cast<const LineDef&>(other);
        if (!IntersectLineCircle(Centre(), radius, line.StartPoint(), line.EndPoint(), found[0],
                                 found[1], false))
            return 0;
        for (int32_t i = 0; i < 2; ++i) {
            const Point2D& q = found[i];
            accepted[i] = !bounded ||
                          (q.X() >= theirs.MinX() - t && q.X() <= theirs.MaxX() + t &&
                           q.Y() >= theirs.MinY() - t && q.Y() <= theirs.MaxY() + t &&
                           AngleInSweep(AngleFromCentre(Centre(), q), startAngle, endAngle,
                                        clockwise != 0, true));
        }
    } else {
        const ArcDef& arc = static_cast<const ArcDef&>(other);
        // The two circles report each crossing as an angle on either circle, so each arc can test
        // its own sweep directly.
        double on1[2], on2[2];
        if (!IntersectCircles(Centre(), radius, arc.Centre(), arc.radius, on1[0], on2[0], on1[1],
                              on2[1]))
            return 0;
        for (int32_t i = 0; i < 2; ++i) {
            found[i] = PointAtAngle(on1[i]);
            accepted[i] = !bounded ||
                          (AngleInSweep(on1[i], startAngle, endAngle, clockwise != 0, true) &&
                           AngleInSweep(on2[i], arc.startAngle, arc.endAngle, arc.clockwise != 0, true));
        }
    }
    // Accepted points are packed to the front: if only the second crossing lies on the arc, it
    // goes to first and the count is 1. Either output may be null and the count stays right.
    int32_t count = 0;
    for (int32_t i = 0; i < 2; ++i) {
        if (!accepted[i])
            continue;
        Point2D* out = count == 0 ? first : second;
        if (out)
            out->Assign(found[i]);
        ++count;
    }
    return count;
}

// Tests the box and the angle, not the distance from the circle: for a quarter arc of radius 10
// from 0 to 90 about the origin, (2, 2) passes. In a box without width or height, p is itself
// moved onto the box if it is within 0.001.
bool ArcDef::ExtentContains(Point2D& p)
{
    UpdateBounds();
    if (bounds.Width() == 0 && std::fabs(p.X() - bounds.MinX()) < 0.001)
        p.X() = bounds.MinX();
    if (bounds.Height() == 0 && std::fabs(p.Y() - bounds.MinY()) < 0.001)
        p.Y() = bounds.MinY();
    if (p.X() < bounds.MinX() || p.X() > bounds.MaxX() || p.Y() < bounds.MinY() ||
        p.Y() > bounds.MaxY())
        return false;
    return AngleInSweep(NormaliseAngle(AngleFromCentre(Centre(), p)), startAngle, endAngle,
                        clockwise != 0, true);
}

// Only the angle of p matters to the shape. A point off the circle stays in startPoint until the
// next UpdateBounds puts the end back on the circle, provided the radius is positive.
void ArcDef::SetStartPoint(const Point2D& p)
{
    startPoint = p;
    startAngle = AngleFromCentre(Centre(), p);
    boundsValid = 0;
    Recalculate();
}

void ArcDef::SetEndPoint(const Point2D& p)
{
    endPoint = p;
    endAngle = AngleFromCentre(Centre(), p);
    boundsValid = 0;
    Recalculate();
}

// Going half the sweep from the start copes with arcs that pass 0 degrees: counterclockwise from
// 350 to 30 gives 370, the same point as 10, where averaging the angles would give 190.
Point2D ArcDef::MidPoint() const
{
    const double half = Sweep() / 2;
    return PointAtAngle(clockwise ? startAngle - half : startAngle + half);
}

// Serves as getter and setter: QueryOnly leaves the arc alone, while another value replaces the
// radius and refreshes the invalid flag.
double ArcDef::Radius(double newRadius)
{
    if (newRadius != QueryOnly) {
        radius = newRadius;
        Recalculate();
    }
    return radius;
}

double ArcDef::StartDirection() const
{
    return NormaliseAngle(clockwise ? startAngle - 90 : startAngle + 90);
}

double ArcDef::EndDirection() const
{
    return NormaliseAngle(clockwise ? endAngle - 90 : endAngle + 90);
}

// A shift keeps the shape, so the cached box and end points move along with the centre and the
// cache flag need not change.
void ArcDef::Move(const Point2D& offset)
{
    centreX += offset.X();
    centreY += offset.Y();
    bounds.Min() += offset;
    bounds.Max() += offset;
    startPoint += offset;
    endPoint += offset;
}

// The angles may leave the 0 to 360 range here; UpdateBounds brings them back.
void ArcDef::Rotate(const Point2D& centre, double angle)
{
    RotateAbout(centreX, centreY, centre, angle);
    startAngle += angle;
    endAngle += angle;
    boundsValid = 0;
}

// A positive distance shifts the arc to the left of its travel, so radius 10 with d = 3 becomes 7
// counterclockwise and 13 clockwise. The caller owns the result and must not assume it is an arc,
// since a swallowed arc yields a line.
Def* ArcDef::OffsetCopy(double d) const
{
    ArcDef* copy = static_cast<ArcDef*>(Clone());
    if (!copy)
        return nullptr;
    copy->radius = clockwise ? radius + d : radius - d;
    if (copy->radius > 0) {
        copy->Recalculate();
        copy->boundsValid = 0;
        copy->UpdateBounds();
        return copy;
    }
    delete copy;
    // The offset swallows the arc: its chord, offset, stands in for it.
    LineDef chord(StartPoint(), EndPoint());
    Def* line = chord.Clone();
    if (line)
        line->Offset(d);
    return line;
}

// Unlike OffsetCopy this cannot change the element's type, so a swallowed counterclockwise arc
// becomes a single point instead of a line.
void ArcDef::Offset(double d)
{
    const double r0 = radius;
    radius = clockwise ? radius + d : radius - d;
    Recalculate();
    boundsValid = 0;
    UpdateBounds();
    if (IsInvalid() && !clockwise) {
        // Collapse to the corner at distance d from both former ends.
        const double h = SweepBetween(startAngle, endAngle, false) / 2;
        const double s = r0 * SinDeg(h);
        const double dist = SafeSqrt(d * d - s * s) - r0 * CosDeg(h);
        const Point2D q = Centre().PolarOffset(dist, startAngle + h + 180);
        startPoint = q;
        endPoint = q;
        boundsValid = 1;
    }
}

// Gives this element's share of an outline's area: the trapezoid between chord and X axis, plus or
// minus the segment between chord and arc. Clockwise outlines sum to a positive area. Beyond 180
// degrees the cosine turns negative and the segment formula still holds.
double ArcDef::SignedArea()
{
    UpdateBounds();
    const double chordTerm = (endPoint.Y() + startPoint.Y()) * (endPoint.X() - startPoint.X()) / 2;
    const double theta = Sweep();
    const double segment = DegToRad(theta) * radius * radius / 2 -
                           radius * radius * SinDeg(theta / 2) * CosDeg(theta / 2);
    return clockwise ? chordTerm + segment : chordTerm - segment;
}

// Mirroring reverses the direction of travel. Instead of changing the clockwise flag, the ends are
// exchanged: counterclockwise 0 to 90 becomes counterclockwise 90 to 180. The arc therefore starts
// at the image of its former end. Both angles are computed before either is stored, as each needs
// the other's old value.
void ArcDef::MirrorX(double x)
{
    centreX = 2 * x - centreX;
    const double s = MirrorAngle180(endAngle);
    const double e = MirrorAngle180(startAngle);
    startAngle = s;
    endAngle = e;
    boundsValid = 0;
}

void ArcDef::MirrorY(double y)
{
    centreY = 2 * y - centreY;
    const double s = MirrorAngle90(endAngle);
    const double e = MirrorAngle90(startAngle);
    startAngle = s;
    endAngle = e;
    boundsValid = 0;
}

// The curve keeps its place, but the cached start and end points are now the wrong way round, so
// the cache must be cleared.
void ArcDef::Reverse()
{
    const double t = startAngle;
    startAngle = endAngle;
    endAngle = t;
    clockwise = clockwise ? 0 : 1;
    boundsValid = 0;
}

// An angle outside the sweep snaps to the nearer end, with the gap split in the middle. For an arc
// from 0 to 90 the split is at 225 degrees, so 200 goes to the end at 90 and 300 to the end at 0.
Point2D ArcDef::NearestPoint(const Point2D& p) const
{
    double a = AngleFromCentre(Centre(), p);
    const double s0 = clockwise ? endAngle : startAngle;
    const double s1 = clockwise ? startAngle : endAngle;
    const double span = NormaliseAngle(s1 - s0);
    const double off = NormaliseAngle(a - s0);
    if (off > span)
        a = off < span + (360 - span) / 2 ? s1 : s0;
    return PointAtAngle(a);
}

// Returns a new arc from the start to p, or from p to the end when toPoint is false. The point is
// first projected onto the arc, and p itself stays unchanged. Null means that nothing would be
// left, because p falls on the end where the piece begins or finishes. The caller owns the piece.
Def* ArcDef::PieceAt(Point2D& p, bool toPoint)
{
    UpdateBounds();
    Point2D q = NearestPoint(p);
    const double t = LengthTolerance();
    q.SetTolerance(t);
    const double a = AngleFromCentre(Centre(), q);
    if (q.Equals(toPoint ? startPoint : endPoint))
        return nullptr;
    ArcDef* piece = static_cast<ArcDef*>(Clone());
    if (!piece)
        return nullptr;
    if (toPoint)
        piece->endAngle = a;
    else
        piece->startAngle = a;
    // Refreshes the invalid flag for the new angles, on which PathLength relies to report 0 for a
    // piece without extent.
    piece->Recalculate();
    if (piece->PathLength() < t) {
        delete piece;
        return nullptr;
    }
    return piece;
}

// Converts a distance along the arc into an angle and cuts there. On radius 10 from 0 to 90 the
// length is 15.71, so d = 5 turns 28.65 degrees. A distance beyond the length counts as the end,
// which gives the whole arc or, with toPoint false, null.
Def* ArcDef::PieceAtDistance(double d, bool toPoint)
{
    const double e = NormaliseAngle(clockwise ? startAngle - endAngle : endAngle - startAngle);
    const double l = DegToRad(e) * radius;
    if (l <= 0)
        return nullptr;
    const double turn = e * std::fmin(d, l) / l;
    Point2D at = PointAtAngle(clockwise ? startAngle - turn : startAngle + turn);
    return PieceAt(at, toPoint);
}

double ArcDef::PathLength()
{
    if (IsInvalid())
        return 0;
    return DegToRad(NormaliseAngle(clockwise ? startAngle - endAngle : endAngle - startAngle)) * radius;
}

// Cuts the arc at the multiples of 90 degrees, so that no piece crosses a quadrant boundary, and
// returns the number of pieces. From 45 to 200 it yields 45 to 90, 90 to 180 and 180 to 200. The
// work is done counterclockwise, and NearlyEqual drops slivers at either end.
int32_t ArcDef::Decompose(DynPtrArray<Def>& list, int32_t* index, int32_t)
{
    const double tol = AngleTolerance();
    double a = clockwise ? endAngle : startAngle;
    double b = clockwise ? startAngle : endAngle;
    if (a > b)
        b += 360;
    DynPtrArray<Def> pieces(false);
    auto add = [&](double from, double to) {
        ArcDef* piece = new (std::nothrow)
            ArcDef(centreX, centreY, radius, NormaliseAngle(from), NormaliseAngle(to), 0);
        if (piece)
            pieces.InsertAt(piece, -1);
    };
    double c = std::ceil(a / 90) * 90;
    if (AngleInSweep(c, a, b, false, false)) {
        double f = a;
        for (;;) {
            if (!NearlyEqual(f, c, tol))
                add(f, c);
            if (!AngleInSweep(c + 90, a, b, false, false))
                break;
            f = c;
            c += 90;
        }
    } else {
        c = a;
    }
    if (!NearlyEqual(c, b, tol))
        add(c, b);
    const int32_t n = pieces.Count();
    for (int32_t i = 0; i < n; ++i) {
        // A clockwise arc takes its pieces last to first and turns each round, so the list follows
        // the original travel.
        Def* piece = pieces.At(clockwise ? n - 1 - i : i);
        if (clockwise)
            piece->Reverse();
        // The index is raised before each insertion, so pieces go in after the given position and
        // it ends at the last one. Without an index, or with one out of range, they are appended.
        int32_t at = index ? ++*index : -1;
        if (at < 0 || at > list.Count())
            at = -1;
        list.InsertAt(piece, at);
    }
    return n;
}

// Points to the left of travel, the side to which a positive Offset moves. The result is not
// normalised and can exceed 360.
double ArcDef::NormalAt(const Point2D& p) const
{
    const double a = AngleFromCentre(Centre(), p);
    return clockwise ? a : a + 180;
}

// Returns 1 for a point to the left of travel, -1 to the right and 0 exactly on the circle. The
// whole circle counts, not just the sweep.
int32_t ArcDef::SideOf(const Point2D& p) const
{
    const double d = p.DistanceTo(Centre());
    if (d < radius)
        return clockwise ? -1 : 1;
    if (d > radius)
        return clockwise ? 1 : -1;
    return 0;
}

// Refreshes only the kind and the invalid flag; the cached box and end points are left to
// UpdateBounds. Nearly equal angles mean an arc without extent, not a full circle.
void ArcDef::Recalculate()
{
    kind = KindArc;
    if (radius <= 0 || NearlyEqual(startAngle, endAngle, AngleTolerance() / 10))
        UseFlag |= FlagInvalid;
    else
        UseFlag &= ~uint32_t(FlagInvalid);
}

// Projects onto the full circle, so the result can lie outside the sweep, unlike that of
// NearestPoint.
bool ArcDef::ProjectPoint(const Point2D& p, Point2D& out) const
{
    out = PointAtAngle(AngleFromCentre(Centre(), p));
    return true;
}

Point2D ArcDef::PointAtFraction(double t) const
{
    return PointAtAngle(startAngle + (endAngle - startAngle) * t);
}

// The touch points lie at the tangent length from p, so a circle of that radius about p crosses
// the arc there: distance 5 and radius 3 give 4. A point on or inside the circle has no such pair
// and returns false. One touch point within the sweep is enough for true.
bool ArcDef::TangentPoints(const Point2D& p, Point2D& out1, Point2D& out2)
{
    const double d = DistanceSnapped(Centre(), p, LengthTolerance());
    if (d <= radius)
        return false;
    ArcDef* self = this;
    CircleDef around(p.X(), p.Y(), SafeSqrt(d * d - radius * radius), 0, 0);
    // The circle answers for the pair; bounded keeps the points on this arc.
    return around.Intersect(*self, &out1, &out2, true) > 0;
}

// Appends n equal pieces in the order of travel; the result is 1 for done or 0 for a count that is
// not positive, not the number of pieces. Counterclockwise from 350 to 50 with n = 3 gives 350 to
// 10, 10 to 30 and 30 to 50, with angles wrapped at 360.
int32_t ArcDef::SplitEqual(int32_t n, DynPtrArray<Def>& list) const
{
    if (n <= 0)
        return 0;
    if (n == 1) {
        Def* copy = Clone();
        if (copy)
            list.InsertAt(copy, -1);
        return 1;
    }
    double sweep = clockwise ? startAngle - endAngle : endAngle - startAngle;
    while (sweep < 0)
        sweep += 360;
    const double part = sweep / n;
    for (int32_t i = 0; i < n; ++i) {
        double from, to;
        if (!clockwise) {
            from = startAngle + i * part;
            if (from > 360) from -= 360;
            to = from + part;
            if (to > 360) to -= 360;
        } else {
            from = startAngle - i * part;
            if (from < 0) from += 360;
            to = from - part;
            if (to < 0) to += 360;
        }
        ArcDef* piece = new (std::nothrow) ArcDef(centreX, centreY, radius, from, to, clockwise);
        if (!piece)
            continue;
        CopyAttributesTo(piece);
        list.InsertAt(piece, -1);
    }
    return 1;
}

// The circle is worked out in local variables first, so the arc remains unchanged when none is
// found.
bool ArcDef::SetThroughThreePoints(const Point2D& p1, const Point2D& p2, const Point2D& p3)
{
    Point2D c;
    double r, s, e;
    bool cw;
    if (!CircleThrough3Points(p1, p2, p3, c, r, s, e, cw))
        return false;
    centreX = c.X();
    centreY = c.Y();
    radius = r;
    startAngle = s;
    endAngle = e;
    clockwise = cw ? 1 : 0;
    boundsValid = 0;
    Recalculate();
    return true;
}
