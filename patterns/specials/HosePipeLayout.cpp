// The hose's layout operations: building the route point by point, finding
// a point along the path, starting and ending the hose at a point and the
// cut points that split it into pieces.
#include "patterns/specials/HosePipe.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "geometry/model3d/Def3D.h"
#include "patterns/model/PatternOption.h"

namespace {

// Edits the route and measures along the calculated path. The route sits in pathPoints as pairs, a
// position at an even index and its radius settings at the odd index after it. The path sits in
// straights and bends, which share slot numbers, so a walk over the slots follows the hose from
// start to end. Route edits refresh the nodes through RebuildNodes, but the straights and bends
// keep their old state until the path is built again: StartAt runs Calculate itself, EndAt and
// InsertRoutePoint do not.
const double kLayoutPi = 3.14159265358979323846;

double LayoutTolerance()
{
    const VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

bool OnSegment(const Point3D& a, const Point3D& b, const Point3D& p, double t)
{
    // The two part distances add up to the whole only when p lies between a and b, so a point on
    // the line but beyond an end fails as well.
    return std::fabs(a.DistanceTo(p) + p.DistanceTo(b) - a.DistanceTo(b)) <= t;
}

// The angle of p about the arc's centre from its start, in degrees; false
// when p is off the arc.
bool AngleOnArc(const BendArc& arc, const Point3D& p, double t, double& angle)
{
    if (arc.degenerate || !(arc.radius > t))
        return false;
    const Point3D v = p.Minus(arc.centre);
    if (std::fabs(v.Length() - arc.radius) > t || std::fabs(v.Dot(arc.axis)) > t)
        return false;
    angle = std::atan2(v.Dot(arc.perpendicular), v.Dot(arc.radial)) * 180.0 / kLayoutPi;
    // The tolerance as an angle at this radius, so that the ends of the arc are as forgiving as
    // its rim: 0.001 at radius 50 is about 0.00115 degrees.
    const double slack = t / arc.radius * 180.0 / kLayoutPi;
    // atan2 gives -180 to 180, so on a sweep above 180 degrees the far part comes out negative and
    // is lifted by 360. An angle just below zero, within the slack, is the start point itself and
    // is set to 0 further down.
    if (angle < -slack)
        angle += 360.0;
    if (angle > arc.sweep + slack)
        return false;
    if (angle < 0)
        angle = 0;
    return true;
}

double ArcLengthOf(const BendArc& arc, double degrees)
{
    return arc.radius * degrees * kLayoutPi / 180.0;
}

double ArcDegreesOf(const BendArc& arc, double length)
{
    return length * 180.0 / (kLayoutPi * arc.radius);
}

} // namespace

int32_t HosePipe::InsertRoutePoint(int32_t i, const Point3D& position, double radiusValue,
                                   int32_t radiusMode)
{
    // Point i takes entries 2i and 2i + 1. An index past the end appends, with the count rounded
    // down to even so that positions stay on even indexes, which RebuildNodes and the corner
    // search rely on.
    int32_t at = 2 * i;
    if (at < 0)
        at = 0;
    if (at > pathPoints.Count())
        at = pathPoints.Count() & ~1;
    pathPoints.InsertAt(position, at);
    pathPoints.InsertAt(Point3D(radiusValue, double(radiusMode), double(i)), at + 1);
    RebuildNodes();
    return 1;
}

void HosePipe::SetMaxLength(double length)
{
    // The new limit is merely stored here; the path is cut to it when ControlLength next runs.
    if (IsOptionUsed(2))
        GetOptionValue(2) = length;
}

double HosePipe::GetDistanceAlong(const Point3D& point, int32_t* passed)
{
    const double t = LayoutTolerance();
    double total = 0;
    int32_t count = 0;
    // Adds up whole pieces until one contains the point. With a straight of 100 and then a 90
    // degree bend of radius 50, the point halfway round the bend gives 100 + 39.27 = 139.27. A
    // point on a joint counts to the earlier piece.
    for (int32_t k = 0; k < straights.Count(); ++k) {
        if (Line3D* s = StraightAt(k)) {
            if (OnSegment(s->GetStart(), s->GetEnd(), point, t)) {
                if (passed)
                    *passed = count;
                return total + s->GetStart().DistanceTo(point);
            }
            total += s->GetStart().DistanceTo(s->GetEnd());
            ++count;
        } else if (BendArc* b = BendAt(k)) {
            double angle = 0;
            if (AngleOnArc(*b, point, t, angle)) {
                if (passed)
                    *passed = count - 1;
                return total + ArcLengthOf(*b, angle);
            }
            total += b->Length();
        }
    }
    if (passed)
        *passed = count;
    return -1;
}

void HosePipe::StartAt(const Point3D& point)
{
    // Points before the new start are dropped from the route, and what is left inside a bend
    // becomes the start cut-back in dimension 2. The distance is still measured on the old path,
    // because moving the route position does not rebuild the straights.
    const double t = LayoutTolerance();
    for (int32_t i = 0; 2 * i + 2 < pathPoints.Count(); i += 1)
        if (OnSegment(pathPoints.At(2 * i), pathPoints.At(2 * i + 2), point, t)) {
            pathPoints.At(2 * i) = point;
            break;
        }
    int32_t passed = 0;
    double e = GetDistanceAlong(point, &passed);
    if (!(e > t))
        return;
    if (passed > 0) {
        // Two entries go for each straight passed, since a route point is a pair. The position
        // moved above then becomes the first one.
        for (int32_t n = 0; n < 2 * passed && pathPoints.Count() > 0; ++n)
            pathPoints.RemoveAt(0);
        RebuildNodes();
    }
    Calculate(0);
    e = GetDistanceAlong(point, nullptr);
    // A distance remains when the point lies in a bend, which needs its corner kept in the route;
    // TrimFromStart then cuts the path back to the point.
    if (e > t) {
        GetDimValue(2) = e;
        Calculate(0);
    }
}

void HosePipe::EndAt(const Point3D& point)
{
    const double t = LayoutTolerance();
    int32_t slot = -1;
    bool onStraight = false;
    for (int32_t k = 0; k < straights.Count() && slot < 0; ++k) {
        if (Line3D* s = StraightAt(k)) {
            if (OnSegment(s->GetStart(), s->GetEnd(), point, t)) {
                slot = k;
                onStraight = true;
            }
        } else if (BendAt(k)) {
            double angle = 0;
            // A bend belongs to the straight after it, so the route then ends at the corner
            // following the bend.
            if (AngleOnArc(*BendAt(k), point, t, angle))
                slot = k + 1;
        }
    }
    Line3D* r = StraightAt(slot);
    Line3D* s = nullptr;
    // The next straight is needed to find the corner where the chosen one ends. On the last
    // straight there is none, and the route stays as it is.
    for (int32_t k = slot + 1; r && k < straights.Count() && !s; ++k)
        s = StraightAt(k);
    if (!r || !s)
        return;
    const int32_t d = FindRoutePointNearCorner(r, s);
    if (d < 0)
        return;
    if (onStraight)
        pathPoints.At(d) = point;
    // Keeps the pair at d and drops what follows; d is an index into pathPoints, not a node
    // number.
    while (pathPoints.Count() > d + 2)
        pathPoints.RemoveAt(pathPoints.Count() - 1);
    RebuildNodes();
}

int32_t HosePipe::FindRoutePointNearCorner(const Line3D* first, const Line3D* second)
{
    if (!first || !second)
        return -1;
    const double t = LayoutTolerance();
    const Point3D p = first->GetStart();
    const Point3D q = second->GetStart();
    const Point3D u = first->GetEnd().Minus(p);
    const Point3D v = second->GetEnd().Minus(q);
    if (!(u.Length() > t) || !(v.Length() > t))
        return -1;
    const Point3D uu = u.Unit(), vv = v.Unit();
    const double c = uu.Dot(vv);
    const double denom = 1 - c * c;
    // This is the squared sine of the angle between the lines. Near zero they are parallel, and
    // the divisions below would blow up.
    if (denom < 1e-12)
        return -1;
    const Point3D w = p.Minus(q);
    // The distances along both lines to their closest points. If those points lie more than ten
    // tolerances apart, the lines pass each other and there is no corner.
    const double a = (c * w.Dot(vv) - w.Dot(uu)) / denom;
    const double b = (w.Dot(vv) - c * w.Dot(uu)) / denom;
    const Point3D onFirst = p.Plus(uu.Times(a));
    const Point3D onSecond = q.Plus(vv.Times(b));
    if (onFirst.DistanceTo(onSecond) > 10 * t)
        return -1;
    int32_t best = -1;
    double nearest = 0;
    for (int32_t i = 0; i < pathPoints.Count(); i += 2) {
        const double distance = pathPoints.At(i).DistanceTo(onFirst);
        if (best < 0 || distance < nearest) {
            best = i;
            nearest = distance;
        }
    }
    return best;
}

int32_t HosePipe::GetCutPoints(double pieceLength, DynArray<Point3D>& points)
{
    const double t = LayoutTolerance();
    const double x = pieceLength;
    if (!(x > t))
        return points.Count();
    const PatternOption* clearanceOption = GetOption(9);
    const double choice = clearanceOption ? GetOptionValue(9) : SideChoiceBase;
    // Option 9 holds either a clearance or the marker SideChoiceBase. The marker, or a missing
    // option, means cuts at exact multiples of the piece length, even inside bends.
    const bool exact = std::fabs(choice - SideChoiceBase) < 0.5;
    const double c = exact ? 0 : choice;
    // The length already run since the last cut, carried from one slot to the next.
    double s = 0;
    for (int32_t k = 0; k < straights.Count(); ++k) {
        Line3D* line = StraightAt(k);
        BendArc* arc = line ? nullptr : BendAt(k);
        if (!line && !arc)
            continue;
        const double e = line ? line->GetStart().DistanceTo(line->GetEnd()) : arc->Length();
        auto at = [&](double along) {
            if (line)
                return line->GetStart().Plus(
                    line->GetEnd().Minus(line->GetStart()).Unit().Times(along));
            return arc->PointAt(ArcDegreesOf(*arc, along));
        };
        if (exact) {
            if (s + e > x) {
                // With pieces of 100 and a straight of 250 the cuts fall at 100 and 200 and 50 is
                // carried on, so the next cut comes 50 into the following piece. A cut due exactly
                // at a segment's end is made at the start of the next segment, so none falls on
                // the hose's end.
                double along = x - s;
                double last = along;
                for (; along < e; along += x) {
                    points.InsertAt(at(along), -1);
                    last = along;
                }
                s = e - last;
            } else {
                s += e;
            }
            continue;
        }
        if (line && x < s + e + c) {
            // With pieces of 100, clearance 10 and a straight of 250, the first cut falls at 90
            // and the next at 190, leaving 60 to carry on.
            double first = x - c - s;
            if (first < 0)
                first = 0;
            if (first > e)
                first = e;
            points.InsertAt(at(first), -1);
            const double m = e - first;
            s = m;
            for (int32_t j = 1; j < m / x; ++j) {
                points.InsertAt(at(first + j * x), -1);
                s -= x;
            }
        } else if (arc && x < s + e + c && StraightAt(k - 1)) {
            // A piece that would end in the bend, or within the clearance after it, is cut back on
            // the straight before, the clearance ahead of the bend. The new piece thus already
            // holds the clearance and the whole bend.
            Line3D* before = StraightAt(k - 1);
            const double f = before->GetStart().DistanceTo(before->GetEnd());
            const double along = f - c > 0 ? f - c : 0;
            points.InsertAt(before->GetStart().Plus(
                                before->GetEnd().Minus(before->GetStart()).Unit().Times(along)),
                            -1);
            s = e + c;
        } else {
            s += e;
        }
    }
    return points.Count();
}
