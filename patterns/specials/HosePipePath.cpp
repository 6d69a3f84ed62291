// The hose's calculation: nodes from the route, the straights and bends
// between them, the start cut-back and the length control.
#include "patterns/specials/HosePipe.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/model3d/Def3D.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// Turns the route into the hose's centre line. Calculate reads dimensions and options, fills in a
// default route when there is none, and then runs RebuildNodes before BuildPath, which needs the
// nodes and their radii. BuildPath lays straights in even slots and bends in odd ones, settles
// overlapping bends, clips the straights to the bends, applies the start cut-back and finally lets
// ControlLength match the length. Pieces that are trimmed away leave a null slot, so slot numbers
// keep their meaning and readers must test for null.
const double kHosePathPi = 3.14159265358979323846;

double HosePathTolerance()
{
    const VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

Point3D HoseCross(const Point3D& a, const Point3D& b)
{
    return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// p about centre, its part along axis removed, at the given radius.
Point3D HoseOntoCircle(Point3D p, Point3D centre, Point3D axis, double radius)
{
    Point3D v = p.Minus(centre);
    v = v.Minus(axis.Times(v.Dot(axis)));
    const double l = v.Length();
    // A point on the axis has no direction towards the circle and is returned unmoved.
    if (!(l > 0))
        return p;
    return centre.Plus(v.Times(radius / l));
}

} // namespace

Line3D* HosePipe::StraightAt(int32_t slot)
{
    return slot >= 0 && slot < straights.Count() ? straights.At(slot) : nullptr;
}

BendArc* HosePipe::BendAt(int32_t slot)
{
    return slot >= 0 && slot < bends.Count() ? bends.At(slot) : nullptr;
}

BendArc* HosePipe::GetNthBend(int32_t n, int32_t* slot)
{
    for (int32_t k = 0; k < bends.Count(); ++k)
        if (bends.At(k) && n-- == 0) {
            if (slot)
                *slot = k;
            return bends.At(k);
        }
    return nullptr;
}

Line3D* HosePipe::GetNthStraight(int32_t n, int32_t* slot)
{
    for (int32_t k = 0; k < straights.Count(); ++k)
        if (straights.At(k) && n-- == 0) {
            if (slot)
                *slot = k;
            return straights.At(k);
        }
    return nullptr;
}

double HosePipe::GetPathLength()
{
    double total = 0;
    for (int32_t k = 0; k < straights.Count(); ++k)
        if (Line3D* s = straights.At(k))
            total += s->GetStart().DistanceTo(s->GetEnd());
    for (int32_t k = 0; k < bends.Count(); ++k)
        if (BendArc* b = bends.At(k))
            total += b->Length();
    return total;
}

void HosePipe::Calculate(int32_t)
{
    // The mode is ignored; each call recalculates the whole path from the stored route.
    keyPoints.RemoveAll();
    EnsureSetUp();
    const double t = HosePathTolerance();
    const double d0 = GetDimValue(0);
    diameter = d0 > 0 ? AdjustEndSizesForConnector(d0, d0, 0, 0, 1, 0).Width() : 0;
    length = GetDimValue(1);
    radiusValue = GetOptionValue(0);
    // Unless option 4 is 1, dimension 1 is an input and is held to the maximum in option 2; a
    // maximum of zero sets no limit.
    if (GetOptionValue(4) != 1) {
        SetDimInput(1);
        const double m = GetOptionValue(2);
        if (m > t && length > m + t) {
            length = m;
            GetDimValue(1) = length;
        }
    }
    if (pathPoints.Count() == 0) {
        // A stepped default route turning in all three axes. For a length of 4000 its legs are
        // 1000, 1000, 1000, 1000 and 2000, 6000 in total, which ControlLength cuts to the wanted
        // length when option 4 is 0.
        const double l = length;
        const Point3D route[6] = {Point3D(0, 0, 0),         Point3D(l / 4, 0, 0),
                                  Point3D(l / 4, l / 4, 0), Point3D(l / 2, l / 4, 0),
                                  Point3D(l / 2, l / 4, l / 4), Point3D(l, l / 4, l / 4)};
        for (const Point3D& p : route) {
            pathPoints.InsertAt(p, -1);
            // Negative settings make RebuildNodes take radius and mode from the options.
            pathPoints.InsertAt(Point3D(-1, -1, 0), -1);
        }
    }
    RebuildNodes();
    BuildPath();
    straightHose = nodes.Count() == 2 ? 1 : 0;
    GetSideOffset(7, straightDimOffset, straightDimSide);
    GetSideOffset(8, centreDimOffset, centreDimSide);
    if (straightHose)
        HideOption(8, 3);
    else
        ShowOption(8, 3);
}

void HosePipe::RebuildNodes()
{
    nodes.RemoveAll();
    nodeRadii.RemoveAll();
    const double d0 = GetDimValue(0);
    for (int32_t i = 0; 2 * i < pathPoints.Count(); ++i) {
        const Point3D position = pathPoints.At(2 * i);
        // A position without its settings entry, at the end of an odd list, is given default
        // settings.
        const Point3D settings = 2 * i + 1 < pathPoints.Count() ? pathPoints.At(2 * i + 1)
                                                                : Point3D();
        nodes.InsertAt(position, -1);
        double value = GetOptionValue(0);
        if (settings.x > 0)
            value = settings.x;
        double mode = GetOptionValue(1);
        if (settings.y > 0)
            mode = settings.y;
        // With a mode near 0 the value is a factor on half the diameter: 6 with diameter 20 gives
        // a radius of 60. Otherwise it is the radius itself. The entered diameter of dimension 0
        // is used here, not the connector-adjusted one in the field.
        nodeRadii.InsertAt(std::fabs(mode) < 0.1 ? value * d0 * 0.5 : value, -1);
    }
}

// Puts a bend at an inner node, so a must have a neighbour on both sides. Where no bend fits, the
// slot stays null and the two straights meet at the node. The length of the legs is not checked
// here, so neighbouring bends may overlap until BuildPath joins them.
void HosePipe::FitBend(int32_t a)
{
    const double t = HosePathTolerance();
    const Point3D p0 = nodes.At(a - 1);
    const Point3D p1 = nodes.At(a);
    const Point3D p2 = nodes.At(a + 1);
    const double r = nodeRadii.At(a);
    const Point3D u = p0.Minus(p1);
    const Point3D w = p2.Minus(p1);
    if (!(u.Length() > t) || !(w.Length() > t) || !(r > 0))
        return;
    const Point3D uu = u.Unit();
    const Point3D wu = w.Unit();
    double c = uu.Dot(wu);
    // Rounding can push the cosine just past 1, for which acos has no result.
    c = c > 1 ? 1 : (c < -1 ? -1 : c);
    const double v = std::acos(c) * 180.0 / kHosePathPi;
    // A route running straight through the node, or folding back onto
    // itself, has no bend: its straights meet at the node.
    if (v > 180.0 - 0.01)
        return;
    const double half = std::tan(v / 2.0 * kHosePathPi / 180.0);
    // The distance from the node to both tangent points, radius over the tangent of half the inner
    // angle. Legs at 90 degrees with radius 50 give 50; at an inner angle of 135 degrees it is
    // 20.7.
    const double along = half > t ? r / half : 0;
    if (!(along > t))
        return;
    const Point3D t1 = p1.Plus(uu.Times(along));
    const Point3D t2 = p1.Plus(wu.Times(along));
    const Point3D mid = Point3D::Point3DMidpoint(t1, t2);
    const Point3D toMid = mid.Minus(p1);
    if (!(toMid.Length() > 0))
        return;
    // The centre lies on the bisector, at the hypotenuse of tangent length and radius: 70.71 for
    // 50 and 50.
    const Point3D centre = p1.Plus(toMid.Unit().Times(std::sqrt(along * along + r * r)));
    // The cross product of the two radials fixes the sense of turning, from the tangent point on
    // the incoming leg to the one on the outgoing leg.
    const Point3D axis = HoseCross(t1.Minus(centre).Unit(), t2.Minus(centre).Unit());
    if (!(axis.Length() > 0))
        return;
    BendArc* arc = new (std::nothrow) BendArc;
    if (!arc)
        return;
    arc->Set(centre, t1, t2, axis.Unit());
    // Node a sits between the straights in slots 2a - 2 and 2a, so its bend takes the odd slot
    // between them.
    bends.At(2 * a - 1) = arc;
}

namespace {

bool HoseSameWithin(const Point3D& a, const Point3D& b, double t)
{
    // Compares component by component, so the allowed gap is a box and not a sphere.
    return std::fabs(a.x - b.x) <= t && std::fabs(a.y - b.y) <= t && std::fabs(a.z - b.z) <= t;
}

double HoseAngleAt(const Point3D& at, const Point3D& a, const Point3D& b)
{
    double c = a.Minus(at).Unit().Dot(b.Minus(at).Unit());
    c = c > 1 ? 1 : (c < -1 ? -1 : c);
    return std::acos(c) * 180.0 / kHosePathPi;
}

// The two tangent points on the circle about c (the Thales circle over c
// and g) of the lines through g, turning in the plane of dir and radial.
void HoseTangentCandidates(Point3D c, Point3D g, Point3D dir, Point3D radial, double p,
                           Point3D out[2])
{
    // On a circle over c and g the angle at the middle is twice the angle at c, which is why p
    // arrives doubled. The candidates are mirror images about the line of centres.
    const Point3D mid = Point3D::Point3DMidpoint(c, g);
    const double r = c.DistanceTo(g) / 2;
    Point3D side = radial.Minus(dir.Times(radial.Dot(dir)));
    side = side.Length() > 1e-12 ? side.Unit() : Point3D();
    for (int32_t k = 0; k < 2; ++k) {
        const double a = k == 0 ? p : -p;
        out[k] = mid.Plus(dir.Times(r * std::cos(a))).Plus(side.Times(r * std::sin(a)));
    }
}

} // namespace

// The inner common tangent of two bends turning to opposite sides; false
// when there is none to take.
static bool HoseSJoin(BendArc& first, BendArc& second, Point3D s, Point3D& t1, Point3D& t2)
{
    const double t = HosePathTolerance();
    const Point3D e1 = first.end;
    const Point3D s2 = second.start;
    const Point3D gap = s2.Minus(e1);
    if (!(gap.Length() > t) || !(s.Length() > 0))
        return false;
    const Point3D su = s.Unit();
    // A gap already running along the straight between the bends needs no new tangent.
    if (HoseSameWithin(gap.Unit(), su, 0.1))
        return false;
    // Centres lying in the same direction from their bend ends mean both bends turn to the same
    // side, where an inner tangent does not fit.
    if (HoseSameWithin(first.centre.Minus(e1).Unit(), second.centre.Minus(s2).Unit(), 0.01))
        return false;
    if (!(HoseAngleAt(e1, s2, first.centre) > t) || !(HoseAngleAt(s2, e1, second.centre) > t))
        return false;
    const Point3D c1 = first.centre;
    const Point3D c2 = second.centre;
    const double r1 = first.radius, r2 = second.radius;
    const double d = c1.DistanceTo(c2);
    if (!(d > 0) || !(r1 + r2 > 0))
        return false;
    // The inner tangents cross the line of centres at the point that divides it in the ratio of
    // the radii.
    const Point3D g = c1.Plus(c2.Minus(c1).Times(r1 / (r1 + r2)));
    // With both radii 50 and centres 200 apart the angle is 2 * 60 = 120 degrees. Circles that
    // overlap have no inner tangent; zero then moves the candidates onto g, where the
    // zero-distance test below drops them.
    const double p = r1 + r2 > d ? 0 : 2 * std::acos((r1 + r2) / d);
    const Point3D dir = c2.Minus(c1).Unit();
    Point3D a[2], b[2];
    HoseTangentCandidates(c1, g, dir, first.radial, p, a);
    const Point3D endRadial = second.end.Minus(c2).Unit();
    HoseTangentCandidates(c2, g, dir.Negated(), endRadial, p, b);
    double best = -2;
    bool found = false;
    for (const Point3D& x : a)
        for (const Point3D& y : b) {
            if (!(g.DistanceTo(x) > 0) || !(y.DistanceTo(g) > 0))
                continue;
            // Both points must lie on one line through g, on opposite sides of it, to belong to
            // the same tangent.
            if (!HoseSameWithin(g.Minus(x).Unit(), y.Minus(g).Unit(), 0.001))
                continue;
            // Of the tangents left, the one running best along the original straight wins, so the
            // hose does not double back. The starting value of -2 lies below any cosine.
            const double score = y.Minus(x).Unit().Dot(su);
            if (score > best) {
                best = score;
                t1 = x;
                t2 = y;
                found = true;
            }
        }
    return found;
}

void HosePipe::JoinOverlappingBends(BendArc& first, BendArc& second, Point3D direction)
{
    Point3D t1, t2;
    if (HoseSJoin(first, second, direction, t1, t2)) {
        first.SetEnd(t1);
        second.SetStart(t2);
        return;
    }
    // Without a tangent the first bend's end is carried over to the second circle, and that point
    // back to the first. Both are worked out before either bend changes, as the first step reads
    // the old end.
    const Point3D start = HoseOntoCircle(first.end, second.centre, second.axis, second.radius);
    const Point3D end = HoseOntoCircle(start, first.centre, first.axis, first.radius);
    second.SetStart(start);
    first.SetEnd(end);
}

void HosePipe::BuildPath()
{
    ClearPath();
    const int32_t n = nodes.Count();
    // Fewer than two nodes make no path.
    if (n < 2)
        return;
    // Two nodes give the single slot 0; four give five slots, with straights in 0, 2 and 4 and
    // bends in 1 and 3.
    const int32_t slots = 2 * n - 3;
    straights.SetSize(slots);
    bends.SetSize(slots);
    for (int32_t k = 0; k < slots; ++k) {
        straights.At(k) = nullptr;
        bends.At(k) = nullptr;
    }
    // The straights first run from node to node, because the overlap test below needs the full
    // direction of the leg.
    for (int32_t j = 0; j + 1 < n; ++j)
        straights.At(2 * j) = new (std::nothrow) Line3D(nodes.At(j), nodes.At(j + 1), 1, 63);
    for (int32_t a = 1; a + 1 < n; ++a)
        FitBend(a);

    for (int32_t k = 1; k + 2 < slots; k += 2) {
        BendArc* first = bends.At(k);
        BendArc* second = bends.At(k + 2);
        Line3D* between = straights.At(k + 1);
        if (!first || !second || !between)
            continue;
        const Point3D s = between->GetEnd().Minus(between->GetStart());
        // On a leg of 80 with tangent lengths of 50 at both ends, the first bend ends at 50 and
        // the second starts at 30. The negative product shows that they have crossed.
        if (second->start.Minus(first->end).Dot(s) < 0)
            JoinOverlappingBends(*first, *second, s);
    }
    // Clipping waits until overlaps are settled, since joining moves the bend ends. Where there is
    // no bend, the straight keeps its node as its end.
    for (int32_t k = 0; k < slots; k += 2) {
        Line3D* s = straights.At(k);
        if (!s)
            continue;
        Point3D a = s->GetStart();
        Point3D b = s->GetEnd();
        if (BendArc* before = BendAt(k - 1))
            a = before->end;
        if (BendArc* after = BendAt(k + 1))
            b = after->start;
        s->Set(a, b);
    }

    const double t = HosePathTolerance();
    // The start is cut before the length control, so ControlLength measures what remains and a
    // given length holds for the hose after the cut.
    if (GetDimValue(2) > t)
        TrimFromStart(GetDimValue(2));
    ControlLength();
}

void HosePipe::TrimFromStart(double amount)
{
    const double t = HosePathTolerance();
    double r = amount;
    // Eats the amount piece by piece: 130 over a straight of 100 removes the straight and takes 30
    // off the bend after it. A remainder within the tolerance is dropped.
    for (int32_t k = 0; k < straights.Count() && r > t; ++k) {
        if (Line3D* s = straights.At(k)) {
            const double l = s->GetStart().DistanceTo(s->GetEnd());
            if (l < r) {
                delete straights.At(k);
                // The slot is cleared at once, as later walks take a non-null pointer for a live
                // piece.
                straights.At(k) = nullptr;
                r -= l;
            } else {
                const Point3D dir = s->GetEnd().Minus(s->GetStart()).Unit();
                s->Set(s->GetStart().Plus(dir.Times(r)), s->GetEnd());
                r = 0;
            }
        } else if (BendArc* b = bends.At(k)) {
            const double l = b->Length();
            if (l < r) {
                delete bends.At(k);
                bends.At(k) = nullptr;
                r -= l;
            } else {
                b->TrimStart(r);
                r = 0;
            }
        }
    }
}

void HosePipe::TrimFromEnd(double amount)
{
    const double t = HosePathTolerance();
    double r = amount;
    if (!(r > t))
        return;
    for (int32_t k = straights.Count() - 1; k >= 0 && r > t; --k) {
        if (Line3D* s = straights.At(k)) {
            const double l = s->GetStart().DistanceTo(s->GetEnd());
            // A piece exactly as long as the rest is removed here, whereas TrimFromStart keeps it
            // at zero length.
            if (l <= r) {
                delete straights.At(k);
                straights.At(k) = nullptr;
                r -= l;
            } else {
                const Point3D dir = s->GetEnd().Minus(s->GetStart()).Unit();
                s->Set(s->GetStart(), s->GetEnd().Minus(dir.Times(r)));
                r = 0;
            }
        } else if (BendArc* b = bends.At(k)) {
            const double l = b->Length();
            if (l <= r) {
                delete bends.At(k);
                bends.At(k) = nullptr;
                r -= l;
            } else {
                b->TrimEnd(r);
                r = 0;
            }
        }
    }
}

void HosePipe::ControlLength()
{
    const double t = HosePathTolerance();
    const double m = GetOptionValue(2);
    const double g = GetPathLength();
    // With option 4 set, the length follows from the route: it is capped at the maximum, if there
    // is one, and shown in dimension 1.
    if (GetOptionValue(4) != 0) {
        if (m > t && g > m)
            TrimFromEnd(g - m);
        SetDimDisplayValue(1, GetPathLength());
        SetDimDisplay(1);
        return;
    }
    double l = GetDimValue(1);
    if (m > t && l > m)
        l = m;
    if (g > l) {
        TrimFromEnd(g - l);
        // Measured again after the cut, so that dimension 1 holds the length really reached.
        GetDimValue(1) = GetPathLength();
    } else if (g < l) {
        Line3D* s = nullptr;
        for (int32_t k = straights.Count() - 1; k >= 0 && !s; --k)
            s = straights.At(k);
        if (s) {
            const Point3D d = s->GetEnd().Minus(s->GetStart());
            // A path that is too short grows at its finish: 420 of a wanted 500 moves the last
            // straight's end out by 80. A straight without length has no direction and stays.
            if (d.Length() > 0)
                s->Set(s->GetStart(), s->GetEnd().Plus(d.Unit().Times(l - g)));
        }
    }
}
