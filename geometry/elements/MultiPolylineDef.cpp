/*
 * Keeps several open polylines in one array of x, y pairs, with a second array of break indexes
 * that tells where each new polyline starts. AddPoint and EndPolyline fill the arrays, and
 * ForEachSegment turns them back into segments, which the snap, intersection and nearest point
 * searches pass to temporary LineDef objects. First, Next and StartsPolyline form a separate walk
 * that shares two cursors stored in the object, so two such walks cannot run at once. Breaks are
 * point indexes, so moving or turning points leaves them valid.
 */
#include "geometry/elements/MultiPolylineDef.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/LineDef.h"
#include "persist/StoreArchive.h"

namespace {

// Capacity for count + 1 entries, in steps of 16.
int32_t SteppedCapacity(int32_t count)
{
    // Integer division makes the steps: counts 0 to 14 give 16, and 15 already gives 32.
    return ((count + 1) / 16 + 1) * 16;
}

} // namespace

MultiPolylineDef::MultiPolylineDef(int32_t g)
    : points(nullptr), pointCount(0), pointCapacity(0), breaks(nullptr), breakCount(0),
      breakCapacity(0), group(g), pointCursor(0), breakCursor(0)
{
    kind = KindMultiPolyline;
}

MultiPolylineDef::~MultiPolylineDef()
{
    FreeArrays();
}

void MultiPolylineDef::FreeArrays()
{
    delete[] points;
    delete[] breaks;
    points = nullptr;
    breaks = nullptr;
    // The counts go to zero with the pointers, so the object can be filled again, as Serialise
    // does when reading.
    pointCount = pointCapacity = breakCount = breakCapacity = 0;
}

uint32_t MultiPolylineDef::ClassId() const
{
    return ClassIdValue;
}

Storable* MultiPolylineDef::Create()
{
    return new (std::nothrow) MultiPolylineDef(0);
}

// Makes room for wanted points without changing pointCount. The old array is released only after
// the new one exists, so a failed allocation leaves the points intact. A request for 0 on an empty
// set succeeds without allocating.
bool MultiPolylineDef::GrowPoints(int32_t wanted)
{
    if (pointCapacity >= wanted)
        return true;
    double* grown = new (std::nothrow) double[size_t(wanted) * 2];
    if (!grown)
        return false;
    if (pointCount)
        std::memcpy(grown, points, sizeof(double) * 2 * size_t(pointCount));
    delete[] points;
    points = grown;
    pointCapacity = wanted;
    return true;
}

bool MultiPolylineDef::GrowBreaks(int32_t wanted)
{
    if (breakCapacity >= wanted)
        return true;
    int32_t* grown = new (std::nothrow) int32_t[size_t(wanted)];
    if (!grown)
        return false;
    if (breakCount)
        std::memcpy(grown, breaks, sizeof(int32_t) * size_t(breakCount));
    delete[] breaks;
    breaks = grown;
    breakCapacity = wanted;
    return true;
}

void MultiPolylineDef::AddPoint(double x, double y)
{
    // A point within 0.00001 of the previous one on both axes is dropped, which avoids segments of
    // no length. The test stays inside the current polyline, so a new one may start exactly where
    // the last one ended.
    if (!CurrentPolylineEmpty()) {
        const double* last = points + 2 * (pointCount - 1);
        if (std::fabs(last[0] - x) <= 0.00001 && std::fabs(last[1] - y) <= 0.00001)
            return;
    }
    if (!GrowPoints(SteppedCapacity(pointCount)))
        return;
    points[2 * pointCount] = x;
    points[2 * pointCount + 1] = y;
    ++pointCount;
    boundsValid = 0;
}

void MultiPolylineDef::EndPolyline()
{
    // Ending an empty polyline does nothing, so breaks stay strictly ascending and none is 0.
    if (pointCount == 0 || (breakCount > 0 && breaks[breakCount - 1] == pointCount))
        return;
    if (!GrowBreaks(SteppedCapacity(breakCount)))
        return;
    breaks[breakCount++] = pointCount;
}

bool MultiPolylineDef::CurrentPolylineEmpty() const
{
    return pointCount == 0 || (breakCount > 0 && breaks[breakCount - 1] == pointCount);
}

// Each break is the index one past the end of its polyline. With 5 points and breaks {3}, polyline
// 0 has 3 points and polyline 1 has 5 - 3 = 2. After a final EndPolyline the last one counts 0.
int32_t MultiPolylineDef::PointCountOf(int32_t i) const
{
    if (breakCount == 0)
        return pointCount;
    if (i == 0)
        return breaks[0];
    if (i >= breakCount)
        return pointCount - breaks[breakCount - 1];
    return breaks[i] - breaks[i - 1];
}

Point2D MultiPolylineDef::PointAt(int32_t i) const
{
    if (i < 0 || i >= pointCount)
        return NoPoint();
    return Point2D(points[2 * i], points[2 * i + 1]);
}

bool MultiPolylineDef::First(Point2D& p)
{
    pointCursor = 0;
    breakCursor = 0;
    if (pointCount == 0)
        return false;
    p = PointAt(0);
    return true;
}

bool MultiPolylineDef::Next(Point2D& p)
{
    if (pointCursor >= pointCount)
        return false;
    ++pointCursor;
    if (pointCursor >= pointCount)
        return false;
    p = PointAt(pointCursor);
    return true;
}

// Call this once for each point of the walk, in order. A match advances breakCursor, so a second
// call on the same point returns false, and a skipped break would keep all later ones from
// matching.
bool MultiPolylineDef::StartsPolyline()
{
    if (pointCursor == 0)
        return true;
    if (breakCursor < breakCount && pointCursor == breaks[breakCursor]) {
        ++breakCursor;
        return true;
    }
    return false;
}

// Pairs each point with the one before it, except across a break. With 5 points and breaks {3} it
// visits 0-1, 1-2 and 3-4, and passes over 2-3.
template <class Visit> void MultiPolylineDef::ForEachSegment(Visit visit) const
{
    int32_t nextBreak = 0;
    for (int32_t i = 1; i < pointCount; ++i) {
        while (nextBreak < breakCount && breaks[nextBreak] < i)
            ++nextBreak;
        if (nextBreak < breakCount && breaks[nextBreak] == i)
            continue; // i starts a new polyline
        if (!visit(PointAt(i - 1), PointAt(i)))
            return;
    }
}

void MultiPolylineDef::Serialise(StoreArchive& archive)
{
    int32_t n = pointCount;
    archive.TransferInt32(n);
    bool good = true;
    if (archive.IsReading()) {
        FreeArrays();
        // The count comes from the archive, so it is checked against what the archive can hold, at
        // 16 bytes a point, before memory is allocated for it.
        good = n >= 0 && archive.CountFits(n, 16) && GrowPoints(n > 0 ? n : 0);
    }
    if (good && n > 0) {
        archive.TransferBytes(points, uint32_t(n) * 16);
        // Set only after the points are in place; until then the freed object counts as empty.
        pointCount = n;
    }
    int32_t b = breakCount;
    if (good)
        archive.TransferInt32(b);
    if (good && archive.IsReading())
        good = b >= 0 && archive.CountFits(b, 4) && GrowBreaks(b > 0 ? b : 0);
    if (good && b > 0) {
        archive.TransferBytes(breaks, uint32_t(b) * 4);
        breakCount = b;
        // Breaks must ascend inside the point range; others are dropped.
        int32_t kept = 0, last = 0;
        for (int32_t i = 0; i < breakCount; ++i) {
            if (breaks[i] > last && breaks[i] <= pointCount)
                last = breaks[kept++] = breaks[i];
        }
        breakCount = kept;
    }
    if (good)
        archive.TransferInt32(group);
    pointCursor = breakCursor = 0;
    // Reached even after a bad count, so the base part is still processed.
    archive.NextSection();
    Def::Serialise(archive);
}

int32_t MultiPolylineDef::FindSnaps(const Point2D& cursor, uint32_t mask, SnapList& list,
                                    double radius, const Point2D* hint)
{
    int32_t taken = 0;
    ForEachSegment([&](const Point2D& a, const Point2D& b) {
        LineDef segment(a, b);
        segment.UpdateBounds();
        taken += segment.FindSnaps(cursor, mask, list, radius, hint);
        return true;
    });
    return taken;
}

void MultiPolylineDef::UpdateBounds()
{
    if (boundsValid)
        return;
    for (int32_t i = 0; i < pointCount; ++i) {
        const double x = points[2 * i], y = points[2 * i + 1];
        // The first point seeds both corners, so no old bounds leak into the result. An empty set
        // keeps its old box but is marked valid.
        if (i == 0) {
            bounds.SetMin(x, y);
            bounds.SetMax(x, y);
            continue;
        }
        if (x < bounds.MinX()) bounds.MinX() = x;
        if (y < bounds.MinY()) bounds.MinY() = y;
        if (x > bounds.MaxX()) bounds.MaxX() = x;
        if (y > bounds.MaxY()) bounds.MaxY() = y;
    }
    boundsValid = 1;
}

void MultiPolylineDef::Scale(double sx, double sy)
{
    for (int32_t i = 0; i < pointCount; ++i) {
        points[2 * i] *= sx;
        points[2 * i + 1] *= sy;
    }
}

Def* MultiPolylineDef::TransformedCopy(const DefPlacement& placement) const
{
    MultiPolylineDef* copy = static_cast<MultiPolylineDef*>(Clone());
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < copy->pointCount; ++i) {
        const Point2D p = PlaceByPlacement(copy->PointAt(i), placement);
        copy->points[2 * i] = p.X();
        copy->points[2 * i + 1] = p.Y();
    }
    // The box must be worked out again, as it may still describe the points before placement.
    copy->boundsValid = 0;
    return copy;
}

Def* MultiPolylineDef::Clone() const
{
    MultiPolylineDef* copy = new (std::nothrow) MultiPolylineDef(group);
    if (!copy)
        return nullptr;
    // Capacities are copied along with the contents. If either array fails, deleting the copy also
    // frees the one that succeeded.
    if (!copy->GrowPoints(pointCapacity) || !copy->GrowBreaks(breakCapacity)) {
        delete copy;
        return nullptr;
    }
    if (pointCount)
        std::memcpy(copy->points, points, sizeof(double) * 2 * size_t(pointCount));
    if (breakCount)
        std::memcpy(copy->breaks, breaks, sizeof(int32_t) * size_t(breakCount));
    copy->pointCount = pointCount;
    copy->breakCount = breakCount;
    CopyAttributesTo(copy);
    return copy;
}

int32_t MultiPolylineDef::Intersect(Def& other, Point2D* first, Point2D* second, bool bounded)
{
    if (!first)
        return 0;
    // Copied on entry, because first serves as both the reference point and the output.
    const Point2D reference(*first);
    Point2D kept[2];
    double keptDistance[2] = {0, 0};
    int32_t count = 0;
    // Keeps the two hits nearest to the reference, sorted by distance. Hits at distances 5, 2 and
    // 3 give {5}, then {2, 5}, then {2, 3}.
    auto keep = [&](const Point2D& p) {
        const double d = reference.DistanceTo(p);
        int32_t at = count;
        while (at > 0 && d < keptDistance[at - 1])
            --at;
        if (at >= 2)
            return;
        // With both slots full the shift starts at 1, so the farther hit falls out instead of
        // being written past the array.
        for (int32_t i = (count < 2 ? count : 1); i > at; --i) {
            kept[i] = kept[i - 1];
            keptDistance[i] = keptDistance[i - 1];
        }
        kept[at] = p;
        keptDistance[at] = d;
        if (count < 2)
            ++count;
    };
    ForEachSegment([&](const Point2D& a, const Point2D& b) {
        LineDef segment(a, b);
        Point2D p1, p2;
        const int32_t n = segment.Intersect(other, &p1, &p2, bounded);
        if (n > 0)
            keep(p1);
        if (n > 1)
            keep(p2);
        return true;
    });
    if (count > 0)
        first->Assign(kept[0]);
    if (count > 1 && second)
        second->Assign(kept[1]);
    return count;
}

void MultiPolylineDef::Move(const Point2D& offset)
{
    for (int32_t i = 0; i < pointCount; ++i) {
        points[2 * i] += offset.X();
        points[2 * i + 1] += offset.Y();
    }
    // A shift moves the box exactly as it moves the points, so valid bounds stay valid and invalid
    // ones stay flagged.
    bounds.Min() += offset;
    bounds.Max() += offset;
}

void MultiPolylineDef::Rotate(const Point2D& centre, double angle)
{
    for (int32_t i = 0; i < pointCount; ++i)
        RotateAbout(points[2 * i], points[2 * i + 1], centre, angle);
    boundsValid = 0;
}

Point2D MultiPolylineDef::NearestPoint(const Point2D& p) const
{
    Point2D best = NoPoint();
    double bestDistance = 0;
    bool found = false;
    ForEachSegment([&](const Point2D& a, const Point2D& b) {
        const Point2D q = LineDef(a, b).NearestPoint(p);
        const double d = p.DistanceTo(q);
        // The found flag is needed because bestDistance starts at 0, which no distance could beat.
        // A set without segments returns NoPoint().
        if (!found || d < bestDistance) {
            best = q;
            bestDistance = d;
            found = true;
        }
        return true;
    });
    return best;
}
