// The hose between two item ends, the straight nearest a point, and the bend
// rows the reports read: angles, radius, straight lengths and the distances
// between the corners of neighbouring bends.
#include "patterns/specials/HosePipe.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "geometry/model3d/Def3D.h"
#include "item/ItemStruct.h"

namespace {

// Builds a route between two item ends and answers questions about the finished path.
// RouteBetweenEnds writes route points through InsertRoutePoint and then has the model made anew.
// The queries read straights and bends by slot, a bend's neighbours being the slots just before
// and after it. GetBendValue goes through GetBendCount first, which calculates the path when no
// straight exists yet, so its later lookups find current slots.
const double kRoutePi = 3.14159265358979323846;

double RouteTolerance()
{
    const VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

// Same sense and parallel within t, for unit vectors.
bool RouteAlong(const Point3D& u, const Point3D& v, double t)
{
    return u.Dot(v) > 0 && u.IsParallel(v, t);
}

// The point where the lines of two straights meet, false when they are
// parallel or pass each other.
bool RouteLinesMeet(const Line3D& first, const Line3D& second, double t, Point3D& corner)
{
    const Point3D p = first.GetStart();
    const Point3D q = second.GetStart();
    const Point3D u = first.GetEnd().Minus(p);
    const Point3D v = second.GetEnd().Minus(q);
    if (!(u.Length() > t) || !(v.Length() > t))
        return false;
    const Point3D uu = u.Unit(), vv = v.Unit();
    const double c = uu.Dot(vv);
    const double denom = 1 - c * c;
    if (denom < 1e-12)
        return false;
    const Point3D w = p.Minus(q);
    // Distances along both lines to their closest points; lines more than ten tolerances apart
    // there do not count as meeting.
    const double a = (c * w.Dot(vv) - w.Dot(uu)) / denom;
    const double b = (w.Dot(vv) - c * w.Dot(uu)) / denom;
    const Point3D onFirst = p.Plus(uu.Times(a));
    const Point3D onSecond = q.Plus(vv.Times(b));
    if (onFirst.DistanceTo(onSecond) > 10 * t)
        return false;
    corner = onFirst;
    return true;
}

double RouteElevation(const Point3D& v)
{
    const double length = v.Length();
    if (!(length > 0))
        return 0;
    // The angle above the horizontal, -90 to 90 degrees. The clamp below keeps rounding from
    // pushing asin out of its range.
    double s = v.z / length;
    s = s > 1 ? 1 : (s < -1 ? -1 : s);
    return std::asin(s) * 180.0 / kRoutePi;
}

} // namespace

int32_t HosePipe::RouteBetweenEnds(const Point3D& start, const Point3D& startDirection,
                                   const Point3D& finish, const Point3D& finishDirection,
                                   DynArray<Point3D>* via)
{
    ItemStruct* owner = GetItem();
    if (!owner)
        return 0;
    owner->EnsureTransform();
    const double t = RouteTolerance();
    const Point3D a = startDirection.Unit();
    const Point3D b = finishDirection.Unit();
    const int32_t viaCount = via ? via->Count() : 0;

    // The room available for the leads: the gap between the ends or, with via points, the shorter
    // way from an end to its nearest point in the list.
    double d = start.DistanceTo(finish);
    if (viaCount > 0) {
        const double toLast = finish.DistanceTo(via->At(viaCount - 1));
        const double toFirst = start.DistanceTo(via->At(0));
        d = toLast < toFirst ? toLast : toFirst;
    }

    // The main ends are read next, so an item that has none yet gets its model made first.
    if (owner->GetEndCount() == 0)
        MakeModel3D();
    int32_t s0 = 0, s1 = 1;
    owner->GetMainEnds(s0, s1);
    double u = owner->GetEndConnWidth(s0);
    // An end without a sized connector leads out by the hose's own size.
    if (!(u > t))
        u = GetDimValue(0);
    // Keeps the lead in proportion to the gap. With a gap of 1000, a width of 50 grows to 250, 200
    // stays, and 600 shrinks to 333 so that the two leads do not cross.
    if (d > 10 * u)
        u = d / 4;
    if (2 * u > d)
        u = d / 3;

    const Point3D g = start.Plus(a.Times(owner->GetEndAllowance(s0)));
    const Point3D f = finish.Plus(b.Times(owner->GetEndAllowance(s1)));
    // Ends facing along one common line need no lead points; the route is then just its two ends,
    // which Calculate treats as a straight hose.
    const bool straight = viaCount == 0 && a.IsParallel(b, 0.01) &&
                          f.Minus(g).Length() > t && a.IsParallel(g.Minus(f).Unit(), 0.01);
    Point3D leadOut = g.Plus(a.Times(u));
    Point3D leadIn = f.Plus(b.Times(u));

    // Via points on the axis out of either end stand in for its lead point.
    int32_t firstKept = 0;
    // Stops at the first via point off the axis. Points passed on the way are dropped, as they lie
    // on the same straight run.
    while (firstKept < viaCount && RouteAlong(via->At(firstKept).Minus(g).Unit(), a, 0.01))
        leadOut = via->At(firstKept++);
    int32_t lastKept = viaCount - 1;
    while (lastKept >= 0 && RouteAlong(via->At(lastKept).Minus(f).Unit(), b, 0.01))
        leadIn = via->At(lastKept--);

    pathPoints.RemoveAll();
    int32_t n = 0;
    InsertRoutePoint(n++, g, -1, -1);
    if (!straight)
        InsertRoutePoint(n++, leadOut, -1, -1);
    // Both loops above may take the same points, which leaves this range empty.
    for (int32_t i = firstKept; i <= lastKept; ++i)
        InsertRoutePoint(n++, via->At(i), -1, -1);
    // When both leads end at the same place, as with a single via point on both axes, one corner
    // is enough; a second would make a leg of no length.
    if (!straight && !leadIn.IsNear(leadOut, 0.001))
        InsertRoutePoint(n++, leadIn, -1, -1);
    InsertRoutePoint(n++, f, -1, -1);
    MakeModel3D();
    return 1;
}

Line3D* HosePipe::FindStraightNear(const Point3D& point, const Point3D* viewDirection)
{
    const double t = RouteTolerance();
    Point3D w;
    const bool flatten = viewDirection && viewDirection->Length() > t;
    if (flatten)
        w = viewDirection->Unit();
    Line3D* best = nullptr;
    double nearest = 0;
    for (int32_t k = 0; k < straights.Count(); ++k) {
        Line3D* s = StraightAt(k);
        if (!s)
            continue;
        Point3D ab = s->GetEnd().Minus(s->GetStart());
        Point3D ap = point.Minus(s->GetStart());
        if (flatten) {
            // Taking out the part along the view leaves the picture the viewer sees. A straight
            // seen end-on shrinks to a point and is skipped below.
            ab = ab.Minus(w.Times(ab.Dot(w)));
            ap = ap.Minus(w.Times(ap.Dot(w)));
        }
        const double l = ab.Length();
        if (!(l > t))
            continue;
        const Point3D unit = ab.Times(1 / l);
        const double along = ap.Dot(unit);
        const double off = ap.Minus(unit.Times(along)).Length();
        // The point may lie up to 5 percent beyond either end, so a straight of 200 accepts -10 to
        // 210. Until Calculate has set the diameter it is 0 and nothing matches.
        if (off < diameter && along > -0.05 * l && along < 1.05 * l && (!best || off < nearest)) {
            best = s;
            nearest = off;
        }
    }
    return best;
}

bool HosePipe::GetBendAngles(const BendArc& bend, double& plan, double& vertical)
{
    const double t = RouteTolerance();
    Line3D* in = nullptr;
    Line3D* out = nullptr;
    for (int32_t k = 0; k < straights.Count(); ++k)
        if (Line3D* s = StraightAt(k)) {
            // The neighbours are found by touching ends rather than by slot, because the method is
            // given a bend without its slot.
            if (!in && s->GetEnd().IsNear(bend.start, t))
                in = s;
            if (!out && s->GetStart().IsNear(bend.end, t))
                out = s;
        }
    if (in) {
        if (!out)
            return false;
        const Point3D p = in->GetEnd().Minus(in->GetStart());
        const Point3D q = out->GetEnd().Minus(out->GetStart());
        vertical = std::fabs(RouteElevation(p) - RouteElevation(q));
        const Point3D pf(p.x, p.y, 0), qf(q.x, q.y, 0);
        // A vertical straight has no direction in plan, so the plan angle is 0 and the turn shows
        // in the vertical angle alone: from level to upright gives 90.
        plan = pf.Length() > t && qf.Length() > t ? pf.AngleTo(qf) : 0;
        return true;
    }
    // No straight leads into the bend, for example after the start was cut back into it, so the
    // radials at its ends are used instead.
    const Point3D r1 = bend.start.Minus(bend.centre);
    const Point3D r2 = bend.end.Minus(bend.centre);
    vertical = std::fabs(RouteElevation(r1) - RouteElevation(r2));
    const Point3D f1(r1.x, r1.y, 0), f2(r2.x, r2.y, 0);
    if (!(f1.Length() > t) || !(f2.Length() > t))
        return false;
    // The difference can jump at the half turn: from 170 to -170 degrees gives -340, which is
    // lifted to 20.
    double turn = (std::atan2(f2.y, f2.x) - std::atan2(f1.y, f1.x)) * 180.0 / kRoutePi;
    if (turn < 0)
        turn += 360.0;
    plan = turn;
    return true;
}

double HosePipe::GetCornerDistance(int32_t a, int32_t b)
{
    if (a > b) {
        const int32_t swap = a;
        a = b;
        b = swap;
    }
    // The bends are two slots apart with the straight between them, slot 2 for bends 1 and 3. A
    // slot beyond the first or last bend also works: -1 and 1 give straight 0, measured from the
    // hose's start.
    Line3D* s = StraightAt((a + b) / 2);
    if (!s)
        return 0;
    const double t = RouteTolerance();
    Point3D first, second;
    // The corner is where the neighbouring lines would meet, outside the bend itself. Two
    // right-angled bends of radius 50 with 200 of straight between them have corners 300 apart.
    // Without a meeting point the far end of the bend, or else the end of the straight, stands in.
    const Line3D* before = StraightAt(a - 1);
    if (!before || !RouteLinesMeet(*before, *s, t, first))
        first = BendAt(a) ? BendAt(a)->start : s->GetStart();
    const Line3D* after = StraightAt(b + 1);
    if (!after || !RouteLinesMeet(*s, *after, t, second))
        second = BendAt(b) ? BendAt(b)->end : s->GetEnd();
    const Point3D direction = s->GetEnd().Minus(s->GetStart());
    if (!(direction.Length() > 0))
        return 0;
    return second.Minus(first).Dot(direction.Unit());
}

int32_t HosePipe::GetBendCount()
{
    bool anyStraight = false;
    for (int32_t k = 0; k < straights.Count() && !anyStraight; ++k)
        anyStraight = StraightAt(k) != nullptr;
    // A hose not yet calculated has no straights, so the path is built before counting.
    if (!anyStraight)
        Calculate(0);
    int32_t count = 0;
    for (int32_t k = 0; k < bends.Count(); ++k)
        if (BendAt(k))
            ++count;
    return count;
}

bool HosePipe::GetBendValue(int32_t n, int32_t code, double* value)
{
    if (!value || n < 0 || n >= GetBendCount())
        return false;
    int32_t slot = -1;
    BendArc* bend = GetNthBend(n, &slot);
    if (!bend)
        return false;
    auto straightLength = [this](int32_t k, double* out) {
        const Line3D* s = StraightAt(k);
        if (!s)
            return false;
        *out = s->GetStart().DistanceTo(s->GetEnd());
        return true;
    };
    double plan = 0, vertical = 0;
    switch (code) {
    case 5311:
        if (!GetBendAngles(*bend, plan, vertical))
            return false;
        *value = plan;
        return true;
    case 5318:
        if (!GetBendAngles(*bend, plan, vertical))
            return false;
        *value = vertical;
        return true;
    case 5312:
        // False when that straight was trimmed away, so a report can tell a missing straight from
        // one of length 0.
        return straightLength(slot - 1, value);
    case 5313:
        return straightLength(slot + 1, value);
    case 5314:
        *value = bend->radius;
        return true;
    // The corner before this bend lies two slots back; for the first bend that is the start of the
    // hose.
    case 5316:
        *value = GetCornerDistance(slot - 2, slot);
        return true;
    // The arc on the inner side of the hose wall: radius 50, diameter 20 and 90 degrees give 40 *
    // 1.5708 = 62.83.
    case 5317:
        *value = (bend->radius - diameter / 2) * 2 * kRoutePi * bend->sweep / 360.0;
        return true;
    case 5319:
        *value = GetCornerDistance(slot, slot + 2);
        return true;
    default:
        return false;
    }
}
