/*
 * Replaces runs of short lines and arcs in a contour by longer lines, arcs or one circle that stay
 * within side tolerances. Run finds unbroken stretches of lines and arcs in the contour Sections
 * and hands them to FitRun, which copies their vertices, midpoints and directions before it edits
 * the Section. From a vertex FitRun takes the longest span that LineFits, or ArcThroughPoints with
 * ArcFits, accepts and goes on from its end. PartStreamLiner does this on a clone, so its source
 * stays as it was.
 */
#include "geometry/simplify/StreamLiner.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {

double StreamTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

double StreamDirection(const Point2D& from, const Point2D& to)
{
    return AngleOf(to.Y() - from.Y(), to.X() - from.X(), true, 0.01);
}

// Difference of two directions folded into 0..180.
double FoldedDifference(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

bool StreamIsLineOrArc(const Def* e)
{
    return e && (e->kind == Def::KindLine || e->kind == Def::KindArc);
}

// Lead, overburn and corner Sections are not part of the contour.
bool IsSpecialSection(const Section* s)
{
    return s->IsLeadIn() || s->IsLeadOut() || s->IsCorner();
}

// Measured to the segment, not to its endless line: for a = (0,0) and b = (10,0) the point (12,0)
// gives t = 1.2, clamped to 1, and a distance of 2, so overshoot counts as deviation.
double SegmentDistance(const Point2D& p, const Point2D& a, const Point2D& b)
{
    const double dx = b.X() - a.X(), dy = b.Y() - a.Y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.X() - a.X()) * dx + (p.Y() - a.Y()) * dy) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(p.X() - (a.X() + t * dx), p.Y() - (a.Y() + t * dy));
}

} // namespace

// The two unnamed parameters have no effect. A null island is accepted here and makes Run return
// false.
StreamLiner::StreamLiner(Island* island_, bool, double first, double second, double openTol,
                         double snap_, int32_t maxAngle_, int32_t)
    : firstSide(first), secondSide(second), openTolerance(openTol), snap(snap_),
      maxAngle(maxAngle_), island(island_), open(island_ && island_->cutSide == Island::Central)
{
}

StreamLiner::~StreamLiner()
{
    FreeRun();
}

void StreamLiner::FreeRun()
{
    delete[] points;
    delete[] midpoints;
    delete[] tangents;
    points = midpoints = nullptr;
    tangents = nullptr;
    count = 0;
}

bool StreamLiner::Run(bool arcs, bool lines)
{
    if (!island)
        return false;
    int32_t usable = 0;
    int32_t contourSections = 0;
    Section* only = nullptr;
    for (int32_t s = 0; s < island->Count(); ++s) {
        Section* section = island->SectionAt(s);
        if (!section || IsSpecialSection(section) || section->Count() == 0)
            continue;
        usable += section->Count();
        ++contourSections;
        only = section;
    }
    if (usable < 2)
        return false;

    for (int32_t s = 0; s < island->Count(); ++s) {
        Section* section = island->SectionAt(s);
        if (!section || IsSpecialSection(section))
            continue;
        int32_t e = 0;
        while (e < section->Count()) {
            if (!StreamIsLineOrArc(section->ElementAt(e))) {
                ++e;
                continue;
            }
            int32_t stop = e;
            while (stop < section->Count() && StreamIsLineOrArc(section->ElementAt(stop)))
                ++stop;
            if (stop - e >= MinimumSpan) {
                // A stretch is the whole contour only if it fills the one contour Section and its
                // ends meet within tolerance. Only then may FitRun close it into a circle.
                bool whole = false;
                if (contourSections == 1 && section == only && e == 0 &&
                    stop == section->Count()) {
                    const Point2D a = section->ElementAt(0)->StartPoint();
                    const Point2D b = section->ElementAt(stop - 1)->EndPoint();
                    whole = a.DistanceTo(b) <= StreamTolerance();
                }
                const int32_t before = section->Count();
                FitRun(section, e, stop, whole, arcs, lines);
                // FitRun shortens the Section, so stop moves back by the elements lost: six
                // elements merged into two lose 4, and the search goes on at index 2.
                stop -= before - section->Count();
            }
            e = stop;
        }
    }
    island->RemoveEmptySlots(1);
    island->ClearBoxCache(1);
    return true;
}

void StreamLiner::FitRun(Section* section, int32_t first, int32_t stop, bool whole, bool arcs,
                         bool lines)
{
    if (!section || first < 0 || stop > section->Count() || stop - first < MinimumSpan)
        return;
    // The arrays are a snapshot: fits are judged on the original geometry even after elements of
    // the Section were replaced. If an allocation fails, the Section stays unchanged.
    FreeRun();
    const int32_t n = stop - first;
    points = new (std::nothrow) Point2D[n + 1];
    midpoints = new (std::nothrow) Point2D[n];
    tangents = new (std::nothrow) double[n + 1];
    if (!points || !midpoints || !tangents) {
        FreeRun();
        return;
    }
    count = n;
    for (int32_t k = 0; k < n; ++k) {
        Def* e = section->ElementAt(first + k);
        points[k] = e->StartPoint();
        midpoints[k] = e->MidPoint();
        tangents[k] = StreamDirection(points[k], midpoints[k]);
    }
    points[n] = section->ElementAt(stop - 1)->EndPoint();
    tangents[n] = StreamDirection(points[n], midpoints[n - 1]);

    // i counts vertices of the snapshot, at counts elements of the shrinking Section, so they
    // drift apart with each merge. If the first four of six elements become one, i is 4, at is 1
    // and remaining is 2.
    int32_t i = 0;
    int32_t at = first;           // the element standing for vertex i
    int32_t remaining = n;
    while (remaining >= MinimumSpan) {
        int32_t bestLine = -1, bestArc = -1;
        Candidate arc, candidate;
        int32_t failures = 0;
        // A longer span can fit where a shorter one failed, so the search gives up only after
        // LookAhead failures in a row.
        for (int32_t d = MinimumSpan; i + d <= n && failures < LookAhead; ++d) {
            const int32_t j = i + d;
            bool success = false;
            if (lines && LineFits(i, j)) {
                bestLine = j;
                success = true;
            }
            // ArcThroughPoints can fill candidate and still fail, so arc takes it over only after
            // both tests pass.
            if (arcs && ArcThroughPoints(i, j, whole, candidate) && ArcFits(i, d, candidate)) {
                bestArc = j;
                arc = candidate;
                success = true;
            }
            failures = success ? 0 : failures + 1;
        }

        Def* winner = nullptr;
        int32_t end = -1;
        if (bestLine >= 0 && bestLine >= bestArc) {
            winner = new (std::nothrow) LineDef(points[i], points[bestLine]);
            end = bestLine;
        } else if (bestArc >= 0) {
            const double sweep = arc.clockwise ? arc.start - arc.end : arc.end - arc.start;
            // Spans whose ends coincide are rejected, so on such a closed contour an arc reaches
            // vertex n - 1 at most. With twelve equal clockwise chords from angle 0 it ends at
            // -330, a sweep of 330, and the circle takes in the last chord too, hence end = n.
            if (sweep > 250 && i == 0 && whole && bestArc == n - 1) {
                winner = new (std::nothrow)
                    CircleDef(arc.cx, arc.cy, arc.radius, arc.start, arc.clockwise ? 1 : 0);
                end = n;
            } else {
                // The end angle was unrolled to measure the sweep and is folded back for the
                // ArcDef: -10 becomes 350.
                double endAngle = std::fmod(arc.end, 360.0);
                if (endAngle < 0)
                    endAngle += 360;
                winner = new (std::nothrow) ArcDef(arc.cx, arc.cy, arc.radius, arc.start, endAngle,
                                                   arc.clockwise ? 1 : 0);
                end = bestArc;
            }
        }
        if (winner) {
            section->elements.RemoveRange(at, end - i, true);
            section->InsertElement(winner, at);
            ++at;
            remaining -= end - i;
            i = end;
        } else {
            // No span starts here, or the new element could not be allocated: the old element
            // stays and the next vertex is tried.
            ++at;
            ++i;
            --remaining;
        }
    }
    FreeRun();
}

double StreamLiner::LineLimit(bool left) const
{
    if (open)
        return openTolerance;
    return left ? firstSide : secondSide;
}

// Samples vertices and element midpoints from the end backwards: an even count is a vertex, an odd
// one a midpoint, so twice = 3 is midpoint i + 1. Midpoints catch arcs that bulge between
// vertices.
bool StreamLiner::LineFits(int32_t i, int32_t j) const
{
    const Point2D& a = points[i];
    const Point2D& b = points[j];
    // A closed stretch would shrink to a point.
    if (a.DistanceTo(b) < StreamTolerance() / 100)
        return false;
    const double reversed = StreamDirection(b, a);
    for (int32_t twice = 2 * (j - i); twice >= 1; --twice) {
        const Point2D& sample = (twice % 2 == 0) ? points[i + twice / 2] : midpoints[i + twice / 2];
        const double deviation = SegmentDistance(sample, a, b);
        if (deviation == 0)
            continue;
        // The side is judged from b looking back to a. For a = (0,0), b = (10,0) and a sample at
        // (5,1), left of the travel, the directions are 168.7 and 180, so turn is 348.7.
        double turn = std::fmod(StreamDirection(b, sample) - reversed + 720.0, 360.0);
        const bool left = std::trunc(turn) > 180;
        if (deviation > LineLimit(left))
            return false;
    }
    return true;
}

bool StreamLiner::ArcThroughPoints(int32_t i, int32_t j, bool whole, Candidate& arc) const
{
    const Point2D& p1 = points[i];
    const Point2D& p2 = points[(i + j) / 2];
    const Point2D& p3 = points[j];
    const double close = StreamTolerance() / 100;
    if (p1.DistanceTo(p2) < close || p2.DistanceTo(p3) < close || p1.DistanceTo(p3) < close)
        return false;

    const double x1 = p1.X(), y1 = p1.Y(), x2 = p2.X(), y2 = p2.Y(), x3 = p3.X(), y3 = p3.Y();
    auto slope = [](double xa, double ya, double xb, double yb) {
        if (std::fabs(yb - ya) < 1e-10)
            return xa - xb < 0 ? -1e13 : 1e13;
        return (xa - xb) / (yb - ya);
    };
    const double m1 = slope(x1, y1, x2, y2);
    const double m2 = slope(x2, y2, x3, y3);
    const double mx1 = (x1 + x2) / 2, my1 = (y1 + y2) / 2;
    const double mx2 = (x2 + x3) / 2, my2 = (y2 + y3) / 2;
    double cx, cy;
    if (std::fabs(m1 - m2) < 1e-10) {
        cx = 1e13;
        cy = my1 + m1 * (cx - mx1);
    } else {
        // The centre is where the two chord bisectors cross. For (10,0), (0,10), (-10,0) the
        // slopes are 1 and -1 through (5,5) and (-5,5), which gives (0,0).
        cx = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
        // The flatter bisector gives the steadier y.
        cy = std::fabs(m1) <= std::fabs(m2) ? my1 + m1 * (cx - mx1) : my2 + m2 * (cx - mx2);
    }
    const double radius = std::hypot((cx - x1) / 1024, (cy - y1) / 1024) * 1024;
    if (radius < 1e-10)
        return false;

    // The turn from the first chord to the second gives the direction of travel; folding makes 350
    // to 10 a turn of 20, not -340.
    double turn = StreamDirection(p2, p3) - StreamDirection(p1, p2);
    while (turn > 180)
        turn -= 360;
    while (turn < -180)
        turn += 360;
    const bool clockwise = turn < 0;

    const Point2D centre(cx, cy);
    const double a1 = StreamDirection(centre, p1);
    double a2 = StreamDirection(centre, p2);
    const double a3 = StreamDirection(centre, p3);
    // end is unrolled so that the angles run one way along the travel, while a3 stays as measured
    // for the tangent. Counterclockwise through 300, 0 and 60 they become 300, 360 and 420.
    double end = a3;
    double t1, t3;
    if (clockwise) {
        if (a2 > a1)
            a2 -= 360;
        if (a3 > a2)
            end -= 360;
        if (!whole && (a1 - a2 > 170 || a2 - end > 170))
            return false;
        t1 = a1 < 90 ? a1 + 270 : a1 - 90;
        t3 = a3 < 90 ? a3 + 270 : a3 - 90;
    } else {
        if (a2 < a1)
            a2 += 360;
        if (a3 < a2)
            end += 360;
        if (end - a2 > 170 || a2 - a1 > 170)
            return false;
        t1 = a1 + 90 > 360 ? a1 - 270 : a1 + 90;
        t3 = a3 + 90 > 360 ? a3 - 270 : a3 + 90;
    }
    if (FoldedDifference(t1, tangents[i]) > maxAngle ||
        FoldedDifference(t3, tangents[j - 1]) > maxAngle)
        return false;

    arc.cx = cx;
    arc.cy = cy;
    arc.radius = radius;
    arc.clockwise = clockwise;
    arc.start = a1;
    arc.end = end;
    // A distant centre turns a tiny error in the angle into a large shift, so both ends, computed
    // back from centre, radius and angle, must land within snap of their vertices.
    const Point2D s(cx + radius * CosDeg(a1), cy + radius * SinDeg(a1));
    const Point2D e(cx + radius * CosDeg(end), cy + radius * SinDeg(end));
    return s.DistanceTo(p1) <= snap && e.DistanceTo(p3) <= snap;
}

// For a closed island firstSide is the left limit, as in LineLimit. Outside a counterclockwise arc
// is right of the travel, so with radius 10 a point 10.3 from the centre needs a secondSide of at
// least 0.3.
bool StreamLiner::ArcFits(int32_t i, int32_t d, const Candidate& arc) const
{
    const Point2D centre(arc.cx, arc.cy);
    for (int32_t k = 0; k <= 2 * d; ++k) {
        const Point2D& p = (k % 2 == 0) ? points[i + k / 2] : midpoints[i + k / 2];
        double deviation = p.DistanceTo(centre) - arc.radius;
        if (std::fabs(deviation) < snap)
            deviation = 0;
        double limit;
        if (open)
            limit = openTolerance;
        else if (deviation > 0)
            limit = arc.clockwise ? firstSide : secondSide;
        else
            limit = arc.clockwise ? secondSide : firstSide;
        if (std::fabs(deviation) > limit)
            return false;
    }
    return true;
}

PartStreamLiner::PartStreamLiner(Part* source_, double first, double second, double openTol,
                                 double snap_, int32_t maxAngle_)
    : firstSide(first), secondSide(second), openTolerance(openTol), snap(snap_),
      maxAngle(maxAngle_), source(source_), result(nullptr), liners(true)
{
}

PartStreamLiner::~PartStreamLiner()
{
    liners.DeleteAll();
    delete result;
    delete source;
}

// Each run starts again from the untouched source. The old result is deleted, so a pointer from an
// earlier Result() call must not be used afterwards.
void PartStreamLiner::Run(bool arcs, bool lines)
{
    liners.DeleteAll();
    delete result;
    result = source ? source->Clone(0) : nullptr;
    if (!result)
        return;
    for (int32_t i = 0; i < source->Count() && i < result->Count(); ++i) {
        Island* island = result->IslandAt(i);
        if (!island)
            continue;
        StreamLiner* liner = new (std::nothrow)
            StreamLiner(island, island->cutSide == Island::Outer, firstSide, secondSide,
                        openTolerance, snap, maxAngle, 0);
        if (!liner)
            continue;
        liner->Run(arcs, lines);
        liners.InsertAt(liner, -1);
    }
}
