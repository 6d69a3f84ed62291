// IslandProcessor: closing the corners an offset opens, with mitred
// extensions and bridges or with arcs about the former corner points.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// The junction from the last element back to the first is a corner only when
// the contour was closed: the first element's start then lies about the
// offset distance from the last element's former end. An open contour keeps
// its two ends apart.
bool IsClosingCorner(const Point2D& corner, const Point2D& q, double distance, double tolerance)
{
    // With an offset of 5 and a tolerance of 0.01, the first element's start may lie up to 10.01
    // from the corner.
    return corner.DistanceTo(q) <= 2 * std::fabs(distance) + tolerance;
}

bool IsLeadPair(Section* a, Section* b)
{
    if (!a || !b)
        return false;
    return (a->IsLeadIn() && b->IsLeadOut()) || (a->IsLeadOut() && b->IsLeadIn());
}

} // namespace

// Walks the elements in step with cornerPoints, where entry i belongs to the junction after the
// i-th element. Each gap is closed by moving both ends to their intersection, or else by two
// bridge lines. Returns the number of corners changed; a negative tolerance selects the default
// one.
int32_t IslandProcessor::JoinCornersSharp(double tolerance)
{
    if (!island)
        return 0;
    ElementCursor cursor(PathFilter, island);
    if (!cursor.IsValid())
        return 0;
    const double t = tolerance < 0 ? Def::LengthTolerance() : tolerance;
    const double D = offsetDistance;
    const double limit = std::fabs(2 * D);
    const int32_t n = cornerPoints.Count();
    int32_t changed = 0;
    for (int32_t i = 0; i < n; ++i) {
        ElementCursor next(cursor);
        // True when the step wraps to the first element, which makes this the junction that may be
        // an open end.
        const bool closing = next.Next();
        Def* a = cursor.Current();
        Def* b = next.Current();
        if (a && b) {
            Point2D p = a->EndPoint();
            const Point2D q = b->StartPoint();
            p.SetTolerance(t);
            const Point2D corner = cornerPoints.At(i);
            if (p.NotEquals(q) && (!closing || IsClosingCorner(corner, q, D, t))) {
                Point2D x1 = Def::NoPoint(), x2 = Def::NoPoint();
                const int32_t found = a->Intersect(*b, &x1, &x2, false);
                bool extended = false;
                if (found >= 1) {
                    Point2D x = x1;
                    double f = a->DistanceTo(x1);
                    double g = b->DistanceTo(x1);
                    // Of two intersections, the one nearer to the first element's end is taken.
                    if (found == 2 && f > p.DistanceTo(x2)) {
                        x = x2;
                        f = a->DistanceTo(x2);
                        g = b->DistanceTo(x2);
                    }
                    // The mitre may reach less than twice the offset on either side, 10 for an
                    // offset of 5; sharper corners get the bridge.
                    if (f < limit && g < limit) {
                        a->SetEndPoint(x);
                        b->SetStartPoint(x);
                        // The ends have moved, so the stored bounds no longer fit.
                        a->boundsValid = 0;
                        b->boundsValid = 0;
                        extended = true;
                        ++changed;
                    }
                }
                if (!extended) {
                    // bridge through a point on the bisector, on the side of the gap
                    const double alpha = a->EndDirection();
                    const double beta = b->StartDirection();
                    // For directions 0 and 90, lambda is 270 and mu 135 + 90 + 90 = 315: the
                    // bridge point lies outside the left turn, one offset from the old corner.
                    const double lambda = NormaliseAngle(alpha - beta);
                    const double mu = NormaliseAngle(lambda / 2 + beta + 90);
                    const Point2D m = corner.PolarOffset(std::fabs(D), mu);
                    LineDef* first = new (std::nothrow) LineDef(p, m);
                    LineDef* second = new (std::nothrow) LineDef(m, q);
                    if (first && second) {
                        cursor.InsertAt(first, 1);
                        cursor.InsertAt(second, 2);
                        // Steps over both new lines, so that the next round starts at the element
                        // after the corner and matches the next corner point.
                        cursor.Next();
                        cursor.Next();
                        ++changed;
                    } else {
                        delete first;
                        delete second;
                    }
                }
            }
        }
        if (cursor.Next())
            break;
    }
    island->ClearBoxCache(1);
    return changed;
}

// Walks corners and elements in the same step as JoinCornersSharp, but puts one joining element
// into each gap and leaves the neighbours as they are. Returns the number inserted.
int32_t IslandProcessor::JoinCornersArc()
{
    if (!island)
        return 0;
    ElementCursor cursor(PathFilter, island);
    if (!cursor.IsValid())
        return 0;
    const double t = Def::LengthTolerance();
    const int32_t n = cornerPoints.Count();
    int32_t inserted = 0;
    for (int32_t i = 0; i < n; ++i) {
        ElementCursor next(cursor);
        const bool closing = next.Next();
        Def* a = cursor.Current();
        Def* b = next.Current();
        if (a && b) {
            Point2D p = a->EndPoint();
            const Point2D q = b->StartPoint();
            p.SetTolerance(t);
            const Point2D corner = cornerPoints.At(i);
            if (p.NotEquals(q) && (!closing || IsClosingCorner(corner, q, offsetDistance, t))) {
                Def* join = nullptr;
                // A lead-in meeting a lead-out gets a straight line; other gaps get an arc from
                // CornerArc with the offset as radius.
                if (IsLeadPair(cursor.CurrentSection(), next.CurrentSection()))
                    join = new (std::nothrow) LineDef(p, q);
                else
                    join = CornerArc(p, q, corner, std::fabs(offsetDistance));
                if (join) {
                    cursor.InsertAt(join, 1);
                    // Moves on to the new element, so the step below reaches the next original
                    // one.
                    cursor.Next();
                    ++inserted;
                }
            }
        }
        if (cursor.Next())
            break;
    }
    island->ClearBoxCache(1);
    return inserted;
}
