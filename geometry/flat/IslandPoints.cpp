// Island outlines as plain point lists.
#include "geometry/flat/Island.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/OutlineRecord.h"
#include "geometry/kernel/Point3D.h"

// Flattens the elements of an outline into vertices, in walk order. ToPointList does the walk and,
// given a record, also fills parallel lists with one length, mid point and first index per
// element; ToCornerPointList and CopyPoints build on it. CollectPoints walks by itself to mark
// where separate runs begin, and InnerPoint compares distances between element vertices.
// ToPointList appends to points without clearing it, and its result leaves out the start points it
// inserts.
int32_t Island::ToPointList(DynArray<Point2D>& points, int32_t filter, int32_t startPoint,
                            OutlineRecord* record, int32_t lineStarts)
{
    double xScale = 1, yScale = 1;
    if (record) {
        record->lengths.RemoveAll();
        record->midPoints.RemoveAll();
        record->firstPoints.RemoveAll();
        xScale = record->xScale;
        yScale = record->yScale;
    }
    int32_t result = 0;
    bool first = true;
    ElementCursor walk(uint32_t(filter), this, 0);
    if (walk.IsValid()) {
        do {
            Def* d = walk.Current();
            const int32_t m = points.Count();
            if ((first && startPoint) || (lineStarts && d->kind == Def::KindLine))
                points.InsertAt(d->StartPoint(), -1);
            first = false;
            // Index of the first point the element adds itself.
            const int32_t own = points.Count();
            const int32_t added = d->AppendVertices(points, nullptr);
            result += added;
            const int32_t n = points.Count();
            if (xScale != 1 || yScale != 1) {
                // Starts at m, so an inserted start point is scaled too and points from earlier
                // elements are not scaled twice.
                for (int32_t i = m; i < n; ++i) {
                    Point2D& p = points.At(i);
                    p.Set(p.X() * xScale, p.Y() * yScale);
                }
            }
            if (!record)
                continue;
            double length = 0;
            if (added < 2) {
                // The step from the point before: the start point when one
                // was added for this element.
                if (own > 0 && own < n)
                    length = points.At(own - 1).DistanceTo(points.At(own));
            } else {
                for (int32_t i = m; i + 1 < n; ++i)
                    length += points.At(i).DistanceTo(points.At(i + 1));
            }
            record->lengths.InsertAt(length, -1);
            const Point2D mid = d->ChordMidPoint();
            // Mid points are scaled and then shifted by the origin, unlike the points, which are
            // only scaled.
            record->midPoints.InsertAt(Point3D(mid.X() * xScale + record->origin.X(),
                                               mid.Y() * yScale + record->origin.Y(), 0),
                                       -1);
            record->firstPoints.InsertAt(m, -1);
        } while (!walk.Next());
    }
    // With no point before it the first element got length 0, which the closing step replaces. For
    // one-point elements ending at (10,0), (10,10), (0,10) and (0,0) that is 10, from (0,0) back
    // to (10,0).
    if (record && record->lengths.Count() > 0 && record->lengths.At(0) == 0 &&
        points.Count() > 0)
        record->lengths.At(0) = points.At(0).DistanceTo(points.At(points.Count() - 1));
    return result;
}

int32_t Island::ToCornerPointList(DynArray<Point2D>& points, DynArray<int32_t>& corners,
                                  double angle, int32_t filter, int32_t startPoint,
                                  OutlineRecord* record, int32_t lineStarts)
{
    points.RemoveAll();
    const int32_t result = ToPointList(points, filter, startPoint, record, lineStarts);
    corners.RemoveAll();
    const int32_t n = points.Count();
    for (int32_t i = 0; i < n; ++i) {
        // Neighbours wrap round, so the list is taken as a closed outline: point 0 looks back to
        // the last one.
        const Point2D p = points.At(i == 0 ? n - 1 : i - 1);
        const Point2D q = points.At(i);
        const Point2D r = points.At((i + 1) % n);
        Point3D a(p.X() - q.X(), p.Y() - q.Y(), 0);
        Point3D b(r.X() - q.X(), r.Y() - q.Y(), 0);
        int32_t corner = 0;
        // A coincident neighbour gives no direction to measure, so the flag stays 0.
        if (std::hypot(a.x, a.y) > 0 && std::hypot(b.x, b.y) > 0) {
            a.Normalise();
            b.Normalise();
            double dot = a.x * b.x + a.y * b.y;
            // Rounding can push dot just past 1 or -1, where acos gives NaN and the comparison
            // below would fail.
            dot = dot > 1 ? 1 : (dot < -1 ? -1 : dot);
            const double between = std::acos(dot) * 180.0 / MathPi;
            // Going straight on makes between 180 and the turn 0; a right-angled corner turns by
            // 90 and is flagged for a limit of 30.
            corner = std::fabs(180 - between) >= angle ? 1 : 0;
        }
        corners.InsertAt(corner, -1);
    }
    return result;
}

// out needs room for maxCount points; a longer list is cut off, and the number copied is not
// reported.
void Island::CopyPoints(Point2D* out, int32_t maxCount)
{
    if (!out)
        return;
    DynArray<Point2D> points;
    ToPointList(points, ElementCursor::CutProfile, 0, nullptr, 0);
    const int32_t n = points.Count() < maxCount ? points.Count() : maxCount;
    for (int32_t i = 0; i < n; ++i)
        out[i] = points.At(i);
}

int32_t Island::CollectPoints(DynArray<Point2D>& points, DynArray<int32_t>& starts,
                              int32_t filter)
{
    const int32_t before = points.Count();
    ElementCursor walk(uint32_t(filter), this, 0);
    if (walk.IsValid()) {
        do {
            Def* d = walk.Current();
            const Point2D start = d->StartPoint();
            const Point2D last =
                points.Count() > 0 ? points.At(points.Count() - 1) : Point2D(0, 0);
            if (last.NotEquals(start)) {
                // Taken before the insertion, so it is the index of the run's start point: with 5
                // points present, 5 is stored.
                starts.InsertAt(points.Count(), -1);
                points.InsertAt(start, -1);
            }
            d->AppendVertices(points, nullptr);
        } while (!walk.Next());
    }
    return points.Count() - before;
}

bool Island::InnerPoint(Point2D& out)
{
    DynArray<Point2D> vertices;
    ElementCursor walk(ElementCursor::CutProfile, this, 0);
    if (walk.IsValid()) {
        do {
            Def* d = walk.Current();
            vertices.InsertAt(d->StartPoint(), -1);
            // A lone circle would otherwise give a single vertex and no pair to measure.
            if (d->kind == Def::KindCircle)
                vertices.InsertAt(d->MidPoint(), -1);
        } while (!walk.Next());
    }
    const int32_t n = vertices.Count();
    double best = 0;
    int32_t bestK = -1, bestJ = -1;
    // Looks for the vertex whose nearest neighbour is furthest away; on a tie the earlier one
    // stays.
    for (int32_t k = 0; k < n; ++k) {
        const Point2D pk = vertices.At(k);
        double nearest = -1;
        int32_t nearestJ = -1;
        for (int32_t j = 0; j < n; ++j) {
            if (j == k)
                continue;
            const double d = pk.DistanceTo(vertices.At(j));
            if (nearest < 0 || d < nearest) {
                nearest = d;
                nearestJ = j;
            }
            // This vertex can no longer beat the best pair.
            if (nearest <= best)
                break;
        }
        if (nearestJ >= 0 && nearest > best) {
            best = nearest;
            bestK = k;
            bestJ = nearestJ;
        }
    }
    // Fewer than two vertices, or a coincident twin for each, leaves no pair, and out is
    // untouched.
    if (bestK < 0 || !(best > 0))
        return false;
    const Point2D a = vertices.At(bestK);
    const Point2D b = vertices.At(bestJ);
    out.Set(a.X() / 2 + b.X() / 2, a.Y() / 2 + b.Y() / 2);
    return true;
}
