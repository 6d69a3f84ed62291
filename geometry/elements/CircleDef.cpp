/*
 * Implements a full circle as an outline element with a start angle in degrees and a direction of
 * travel. Points become angles through AngleFromCentre and angles become points through
 * PointAtAngle, and most geometry here is built on that pair. Direction also decides which side
 * counts as inside: a clockwise circle encloses a disc, a counter-clockwise one bounds a hole. The
 * queries that read the bounds call UpdateBounds first, which rebuilds them only while boundsValid
 * is 0. Recalculate renews the invalid flag from the radius and leaves the bounds alone.
 */
#include "geometry/elements/CircleDef.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementIntersect.h"
#include "geometry/elements/EllipseDef.h"
#include "geometry/elements/LineDef.h"
#include "persist/StoreArchive.h"

double AngleFromCentre(const Point2D& centre, const Point2D& p)
{
    return AngleOf(p.Y() - centre.Y(), p.X() - centre.X(), true, 0.01);
}

CircleDef::CircleDef() : centreX(0), centreY(0), radius(0), startAngle(0), clockwise(0)
{
    kind = KindCircle;
}

CircleDef::CircleDef(double cx, double cy, double r, double start, int32_t cw)
    : centreX(cx), centreY(cy), radius(r), startAngle(start), clockwise(cw)
{
    kind = KindCircle;
    Recalculate();
}

CircleDef::~CircleDef() {}

uint32_t CircleDef::ClassId() const
{
    return ClassIdValue;
}

Storable* CircleDef::Create()
{
    return new (std::nothrow) CircleDef();
}

void CircleDef::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(centreX);
    archive.TransferDouble(centreY);
    archive.TransferDouble(radius);
    archive.TransferInt32(clockwise);
    archive.TransferDouble(startAngle);
    archive.NextSection();
    Def::Serialise(archive);
}

Point2D CircleDef::PointAtAngle(double a) const
{
    return Point2D(centreX + radius * CosDeg(a), centreY + radius * SinDeg(a));
}

// The tangent is a quarter turn from the radius through p, so at angle 0 a counter-clockwise
// circle heads towards 90. Only the angle of p counts; it need not lie on the circle.
double CircleDef::DirectionAt(Point2D& p) const
{
    const double a = AngleFromCentre(Centre(), p);
    return NormaliseAngle(clockwise ? a - 90 : a + 90);
}

int32_t CircleDef::AppendVertices(DynArray<Point2D>& points, const double* step) const
{
    const double s = step ? *step : 9;
    // Written as a negated test so that a NaN step is refused along with zero and negative ones,
    // which would never end the loops.
    if (!(s > 0))
        return 0;
    int32_t n = 0;
    if (!clockwise) {
        for (double a = startAngle; a < startAngle + 360; a += s, ++n)
            points.InsertAt(PointAtAngle(a), -1);
        // Closes the ring by repeating the start point. With the default step of 9 the loop adds
        // 40 points, and this one makes the returned count 41.
        points.InsertAt(PointAtAngle(startAngle + 360), -1);
    } else {
        for (double a = startAngle + 360; a > startAngle; a -= s, ++n)
            points.InsertAt(PointAtAngle(a), -1);
        points.InsertAt(PointAtAngle(startAngle), -1);
    }
    return n + 1;
}

void CircleDef::UpdateBounds()
{
    if (boundsValid)
        return;
    bounds.SetMin(centreX - radius, centreY - radius);
    bounds.SetMax(centreX + radius, centreY + radius);
    boundsValid = 1;
}

void CircleDef::Scale(double sx, double sy)
{
    centreX *= sx;
    centreY *= sy;
    radius *= sx;
}

Def* CircleDef::TransformedCopy(const DefPlacement& placement) const
{
    const Point2D c = PlaceByPlacement(Centre(), placement);
    if (placement.scaleX != placement.scaleY) {
        // Unequal scales make an ellipse; a mirroring placement reverses it.
        double linear[4];
        PlacementLinear(placement, linear);
        const EllipseImage e = MapEllipse(radius, radius, 0, linear);
        // A negative sense flips both the sign of the start angle and the direction: with shift 0,
        // a clockwise circle starting at 30 becomes a counter-clockwise ellipse starting at -30.
        // The caller owns the result, which is null when memory runs out.
        return new (std::nothrow)
            EllipseDef(c.X(), c.Y(), e.radiusX, e.radiusY,
                       NormaliseAngle(e.shift + e.sense * startAngle), e.rotation,
                       e.sense < 0 ? (clockwise ? 0 : 1) : clockwise);
    }
    // A uniform negative scale is a half turn.
    const double turn = placement.scaleX < 0 ? 180 : 0;
    // The radius takes the absolute scale and the half turn carries the sign: radius 5, start 10
    // and scale -2 without rotation give radius 10 and start 190.
    return new (std::nothrow) CircleDef(c.X(), c.Y(), radius * std::fabs(placement.scaleX),
                                        startAngle + placement.rotation + turn, clockwise);
}

Def* CircleDef::Clone() const
{
    CircleDef* copy = new (std::nothrow) CircleDef(centreX, centreY, radius, startAngle, clockwise);
    if (copy)
        CopyAttributesTo(copy);
    return copy;
}

// The circle's one end is its start point. Axis 2, 3 and 5 compare its y, other values up to 5 its
// x, by exact equality without a tolerance.
bool CircleDef::HasEndOn(double value, int32_t axis)
{
    if (axis > 5)
        return false;
    const Point2D s = StartPoint();
    return (axis == 2 || axis == 3 || axis == 5) ? s.Y() == value : s.X() == value;
}

bool CircleDef::Spans(const Point2D& p, int32_t)
{
    const double d = p.DistanceTo(Centre());
    const double t = LengthTolerance();
    // The tolerance widens both cases, so a point on the circumference counts for either
    // direction.
    return clockwise ? d < radius + t : d > radius - t;
}

// Modes 0 and 1 cut the circle with the vertical line through p and return a y; 2 and 3 use the
// horizontal line and return an x. Even modes look towards larger values, odd ones towards
// smaller. For radius 5 about the origin and p at (3, 0), the crossings are -4 and 4: mode 0 gives
// 4, mode 1 gives -4.
double CircleDef::CoordinateAt(const Point2D& p, int32_t mode)
{
    if (mode < 0 || mode > 3)
        return NoValue;
    UpdateBounds();
    const bool vertical = mode < 2;
    if (vertical ? (p.X() < bounds.MinX() || p.X() > bounds.MaxX())
                 : (p.Y() < bounds.MinY() || p.Y() > bounds.MaxY()))
        return NoValue;
    const double from = vertical ? p.Y() : p.X();
    const double h = vertical ? SafeSqrt(radius * radius - Square(p.X() - centreX))
                              : SafeSqrt(radius * radius - Square(p.Y() - centreY));
    const double mid = vertical ? centreY : centreX;
    const double crossings[2] = {mid - h, mid + h};
    const double t = LengthTolerance();
    const bool forward = mode == 0 || mode == 2;
    double found = NoValue;
    bool taken = false;
    for (double c : crossings) {
        // A crossing up to the tolerance behind p still qualifies, so a point on the circle finds
        // itself.
        const bool qualifies = forward ? c - from > -t : c - from < t;
        if (!qualifies)
            continue;
        // The nearest qualifying crossing wins; taken keeps NoValue out of the distance
        // comparison.
        if (!taken || std::fabs(c - from) < std::fabs(found - from)) {
            found = c;
            taken = true;
        }
    }
    return found;
}

int32_t CircleDef::Intersect(Def& other, Point2D* first, Point2D* second, bool bounded)
{
    UpdateBounds();
    other.UpdateBounds();
    const Box2D& a = bounds;
    const Box2D& b = other.bounds;
    // Boxes that merely touch are not apart. The early exit needs bounded, since an unbounded line
    // can meet the circle far outside its own box.
    const bool apart = std::fmin(a.MaxX(), b.MaxX()) < std::fmax(a.MinX(), b.MinX()) ||
                       std::fmin(a.MaxY(), b.MaxY()) < std::fmax(a.MinY(), b.MinY());
    if (apart && bounded)
        return 0;
    Point2D found[2];
    bool accepted[2] = {false, false};
    if (other.kind == KindLine) {
        const LineDef& line = static_cast<const LineDef&>(other);
        if (!IntersectLineCircle(Centre(), radius, line.StartPoint(), line.EndPoint(), found[0],
                                 found[1], false))
            return 0;
        const double t = LengthTolerance();
        for (int32_t i = 0; i < 2; ++i) {
            // The points already lie on the infinite line, so a test against the segment's box,
            // widened by the tolerance, is enough to place them on the segment.
            accepted[i] = !bounded ||
                          (found[i].X() >= b.MinX() - t && found[i].X() <= b.MaxX() + t &&
                           found[i].Y() >= b.MinY() - t && found[i].Y() <= b.MaxY() + t);
        }
    } else if (other.kind == KindArc || other.kind == KindCircle) {
        // Each solution has an angle on this circle and one on the other. The first gives the
        // point, the second is checked against the arc's sweep.
        double on1[2], on2[2];
        const Point2D otherCentre = other.Centre();
        const double otherRadius = other.Radius(QueryOnly);
        if (!IntersectCircles(Centre(), radius, otherCentre, otherRadius, on1[0], on2[0], on1[1],
                              on2[1]))
            return 0;
        for (int32_t i = 0; i < 2; ++i) {
            found[i] = PointAtAngle(on1[i]);
            accepted[i] = true;
            if (bounded && other.kind == KindArc) {
                const ArcDef& arc = static_cast<const ArcDef&>(other);
                accepted[i] = AngleInSweep(on2[i], arc.startAngle, arc.endAngle,
                                           arc.clockwise != 0, true);
            }
        }
    } else {
        return 0;
    }
    int32_t count = 0;
    for (int32_t i = 0; i < 2; ++i) {
        if (!accepted[i])
            continue;
        // Accepted points are packed, so first is filled even if only the second solution passed.
        // A null output is skipped but still counted.
        Point2D* out = count == 0 ? first : second;
        if (out)
            out->Assign(found[i]);
        ++count;
    }
    return count;
}

bool CircleDef::ExtentContains(Point2D& p)
{
    UpdateBounds();
    // This tests the box, not the disc: with radius 5 about the origin, (4, 4) is contained
    // although it lies outside the circle. A box without width or height holds just the centre.
    if (bounds.Width() != 0 && bounds.Height() != 0)
        return p.X() >= bounds.MinX() && p.X() <= bounds.MaxX() && p.Y() >= bounds.MinY() &&
               p.Y() <= bounds.MaxY();
    return Centre().Equals(p);
}

void CircleDef::SetStartPoint(const Point2D& p)
{
    startAngle = AngleFromCentre(Centre(), p);
    Recalculate();
}

Point2D CircleDef::MidPoint() const
{
    return PointAtAngle(NormaliseAngle(startAngle + 180));
}

// QueryOnly reads the radius without changing it; other values replace it and renew the invalid
// flag.
double CircleDef::Radius(double newRadius)
{
    if (newRadius != QueryOnly) {
        radius = newRadius;
        Recalculate();
    }
    return radius;
}

double CircleDef::StartDirection() const
{
    return NormaliseAngle(clockwise ? startAngle - 90 : startAngle + 90);
}

void CircleDef::Move(const Point2D& offset)
{
    centreX += offset.X();
    centreY += offset.Y();
    // Shifting the box along with the centre keeps valid bounds valid without a rebuild.
    bounds.Min() += offset;
    bounds.Max() += offset;
}

void CircleDef::Rotate(const Point2D& centre, double angle)
{
    RotateAbout(centreX, centreY, centre, angle);
    startAngle += angle;
    boundsValid = 0;
}

Def* CircleDef::OffsetCopy(double d) const
{
    Def* copy = Clone();
    if (copy)
        copy->Offset(d);
    return copy;
}

// A positive d moves the outline to the left of travel: from radius 10, d = 3 gives 13 clockwise
// and 7 counter-clockwise. A radius that falls to zero or below is flagged invalid by Recalculate.
void CircleDef::Offset(double d)
{
    radius = clockwise ? radius + d : radius - d;
    Recalculate();
    // Must come before UpdateBounds, which returns at once while the bounds are marked valid.
    boundsValid = 0;
    UpdateBounds();
}

double CircleDef::SignedArea()
{
    const double area = MathPi * radius * radius;
    return clockwise ? area : -area;
}

void CircleDef::MirrorX(double x)
{
    centreX = 2 * x - centreX;
    startAngle = MirrorAngle180(startAngle);
    boundsValid = 0;
}

Point2D CircleDef::NearestPoint(const Point2D& p) const
{
    return PointAtAngle(AngleFromCentre(Centre(), p));
}

// With toPoint the piece runs from the start to p, otherwise from p on to the start, both in the
// circle's own direction. The caller owns the arc; null means it was shorter than the tolerance or
// could not be allocated.
Def* CircleDef::PieceAt(Point2D& p, bool toPoint)
{
    const double a = AngleFromCentre(Centre(), p);
    ArcDef* arc = toPoint ? new (std::nothrow) ArcDef(centreX, centreY, radius, startAngle, a, clockwise)
                          : new (std::nothrow) ArcDef(centreX, centreY, radius, a, startAngle, clockwise);
    if (arc && arc->PathLength() < LengthTolerance()) {
        delete arc;
        return nullptr;
    }
    return arc;
}

// Turns the distance into an angle and leaves the cut to PieceAt: a quarter of the length gives 90
// degrees. A full 360 would land on the start again and leave PieceAt an empty sweep.
Def* CircleDef::PieceAtDistance(double d, bool toPoint)
{
    const double l = PathLength();
    if (d > l)
        d = l;
    if (l <= 0 || d == 0)
        return nullptr;
    // At the full length stay just short of the start.
    const double turn = d < l ? d / l * 360 : 359.99999;
    Point2D at = PointAtAngle(NormaliseAngle(clockwise ? startAngle - turn : startAngle + turn));
    return PieceAt(at, toPoint);
}

double CircleDef::PathLength()
{
    return 2 * MathPi * radius;
}

double CircleDef::Length() const
{
    return 2 * MathPi * radius;
}

// Points to the left of travel: outwards when clockwise, inwards when counter-clockwise.
double CircleDef::NormalAt(const Point2D& p) const
{
    const double a = AngleFromCentre(Centre(), p);
    return clockwise ? a : a + 180;
}

// Returns 1 to the left of travel, -1 to the right, and 0 only when the distance equals the radius
// exactly.
int32_t CircleDef::SideOf(const Point2D& p) const
{
    const double d = p.DistanceTo(Centre());
    if (d < radius)
        return clockwise ? -1 : 1;
    if (d > radius)
        return clockwise ? 1 : -1;
    return 0;
}

void CircleDef::Recalculate()
{
    kind = KindCircle;
    // The flag is cleared as well as set, so a circle becomes usable again once its radius is
    // positive.
    if (radius <= 0)
        UseFlag |= FlagInvalid;
    else
        UseFlag &= ~uint32_t(FlagInvalid);
}

bool CircleDef::ProjectPoint(const Point2D& p, Point2D& out) const
{
    out = PointAtAngle(AngleFromCentre(Centre(), p));
    return true;
}

// Only the ends are tested. For a clockwise circle that covers the whole segment, because a disc
// is convex.
bool CircleDef::SpansLine(const LineDef& line)
{
    return Spans(line.StartPoint(), 0) && Spans(line.EndPoint(), 0);
}

bool CircleDef::TangentPoints(const Point2D& p, Point2D& out1, Point2D& out2)
{
    const double d = Centre().DistanceTo(p);
    if (d <= radius)
        return false;
    // Tangent, radius and the line to p form a right triangle, so the touching points lie at this
    // distance from p: radius 3 and d = 5 give 4. Crossing this circle with one of that radius
    // about p yields them.
    CircleDef around(p.X(), p.Y(), SafeSqrt(d * d - radius * radius), 0, 0);
    return Intersect(around, &out1, &out2, false) > 0;
}
