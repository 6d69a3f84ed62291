// Stretching the end fittings of a run.
#include "design/RunStretching.h"

#include <cmath>
#include <memory>

#include "database/VokDatabase.h"
#include "design/FillGeometry.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/NodeExpansion.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

namespace {

// Caps the halvings in StretchLimitPoint when the step is tiny compared with the limit.
constexpr int32_t kStretchTries = 20;

double StretchTolerance()
{
    const VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

// The coarseness of the reach search; 25 also applies when there is no database.
double StretchStep()
{
    const VokDatabase* database = VokDatabase::Get();
    return database && database->setup.IsImperial() ? 1.0 : 25.0;
}

// With a tolerance of 0.001, 10 counts as reaching 10.0005.
bool NearlyAtLeast(double a, double b, double tol)
{
    return a > b || std::fabs(a - b) < tol;
}

// Moves the end on a copy, so the real item is untouched. A reported success is not enough: the
// end must also have come within 0.01 of the target.
bool TriesTo(ItemStruct* item, int32_t end, const Point3D& target)
{
    std::unique_ptr<ItemStruct> copy(ItemStruct::Clone(item, false, true));
    if (!copy)
        return false;
    RebuildItem(copy.get());
    return copy->MoveEndTo(end, target) && copy->GetEndPoint(end).IsNear(target, 0.01);
}

// q equal to p means no reach. straight marks a straight that can still grow to the standard
// length.
struct EndReach
{
    Point3D p;       // where the end is
    Point3D q;       // how far it can reach
    Point3D d;       // its outward direction
    bool straight = false;
};

// The reach of an end item (step 5 of the stretching rules).
void FindReach(ItemStruct* item, int32_t end, double standard, double step, double limit,
               EndReach& r)
{
    r.d = ItemEndFacing(item, end);
    // A straight grows to the standard length at most: 900 long with a standard of 1200 gives a
    // reach of 300. One already that long keeps q at p, as the caller set it.
    if (DesignItemIsStraight(item, false)) {
        int32_t s = 0, f = 1;
        item->GetMainEnds(s, f);
        const double length = item->GetEndPoint(s).DistanceTo(item->GetEndPoint(f));
        if (standard > length) {
            r.q = r.p.Plus(r.d.Times(standard - length));
            r.straight = true;
        }
    } else if (!DesignItemIsStraight(item, true) && item->pattern->GetItemKind() != 9) {
        r.q = StretchLimitPoint(item, end, step, limit);
    }
}

// A reach that does not run along the end's direction counts as none.
void CheckDirection(EndReach& r, const Point3D& runEnd, double tol)
{
    // The reach must be at least tol long and its unit vector within 0.001 of the facing on each
    // axis; otherwise both points fall back to the run's end and the reach measures 0.
    const Point3D v = r.q.Minus(r.p);
    bool along = v.Length() >= tol;
    if (along) {
        const Point3D u = v.Unit();
        along = std::fabs(u.x - r.d.x) <= 0.001 && std::fabs(u.y - r.d.y) <= 0.001 &&
                std::fabs(u.z - r.d.z) <= 0.001;
    }
    if (!along) {
        r.p = runEnd;
        r.q = runEnd;
        r.straight = false;
    }
}

// runEnd takes the point the item really reached, not the target, and is left alone when the move
// fails. A null item just fails, so callers need not test for a missing end.
bool StretchTo(ItemStruct* item, int32_t end, const Point3D& target, Point3D& runEnd)
{
    if (!item || !item->MoveEndTo(end, target))
        return false;
    runEnd = item->GetEndPoint(end);
    return true;
}

} // namespace

Point3D StretchLimitPoint(ItemStruct* item, int32_t end, double step, double limit)
{
    if (!item || !item->pattern || end < 0 || end >= item->GetEndCount())
        return Point3D();
    const Point3D p = item->GetEndPoint(end);
    const int32_t dim = item->pattern->GetEndCode(end);
    if (dim < 0 || !item->pattern->IsDimInput(dim) || item->pattern->IsDimLocked(dim) ||
        !(limit > 0))
        return p;
    const Point3D d = ItemEndFacing(item, end);
    const double tol = StretchTolerance();
    const double closest = step > tol ? step : tol;
    // The full limit is tried first, which saves the halving when it can be reached.
    if (TriesTo(item, end, p.Plus(d.Times(limit))))
        return p.Plus(d.Times(limit));
    // good is a distance that worked, or 0, and bad is one that failed. From a limit of 800 with a
    // step of 25 the interval is halved six times, down to 12.5. Returning good means the answer
    // was itself tried, or is the end's own point.
    double good = 0, bad = limit;
    for (int32_t i = 0; i < kStretchTries && bad - good >= closest; ++i) {
        const double mid = (good + bad) / 2;
        if (TriesTo(item, end, p.Plus(d.Times(mid))))
            good = mid;
        else
            bad = mid;
    }
    return p.Plus(d.Times(good));
}

int32_t CloseRunByStretching(DesignInterface&, LineSection* line, ItemStruct* a, int32_t ea,
                             ItemStruct* b, int32_t eb, Point3D& s, Point3D& e, double standard,
                             double joint)
{
    const double tol = StretchTolerance();
    // No standard length, no whole straights to leave.
    if (!line || !(standard > tol))
        return 0;
    // An end that cannot be used is treated as missing; the other one may still be stretched
    // alone.
    if (a && (!a->pattern || ea < 0 || ea >= a->GetEndCount()))
        a = nullptr;
    if (b && (!b->pattern || eb < 0 || eb >= b->GetEndCount()))
        b = nullptr;
    if (!a && !b)
        return 0;
    EndReach ra, rb;
    ra.p = ra.q = s;
    rb.p = rb.q = e;
    if (a)
        ra.p = ra.q = a->GetEndPoint(ea);
    if (b)
        rb.p = rb.q = b->GetEndPoint(eb);
    double gap = ra.p.DistanceTo(rb.p);
    // With a standard of 1200, a gap of 500 limits the reach to 500 and a gap of 3000 limits it to
    // 1080.
    const double limit = gap < 0.9 * standard ? gap : 0.9 * standard;
    const double step = StretchStep();
    if (a) {
        FindReach(a, ea, standard, step, limit, ra);
        CheckDirection(ra, s, tol);
    }
    if (b) {
        FindReach(b, eb, standard, step, limit, rb);
        CheckDirection(rb, e, tol);
    }
    double g = ra.p.DistanceTo(ra.q);
    double h = rb.p.DistanceTo(rb.q);
    bool done = false;

    // Straights grow first, and only if the gap has room for the whole growth. A 900 straight with
    // a standard of 1200 in a gap of 500 takes 300 and leaves 200 for the other end. Zeroing g
    // marks this growth as spent.
    if (ra.straight && NearlyAtLeast(gap, g, tol) &&
        StretchTo(a, ea, s.Plus(ra.d.Times(g)), s)) {
        done = true;
        gap -= g;
        g = 0;
    }
    if (rb.straight && NearlyAtLeast(gap, h, tol) &&
        StretchTo(b, eb, e.Plus(rb.d.Times(h)), e)) {
        done = true;
        h = 0;
    }
    if (g > 0 || h > 0) {
        // What is left between the ends now, after the straights grew.
        const double j = s.DistanceTo(e);
        // One item alone can cross what is left. The other end of the run is then put on the point
        // it reached, so the run has no length.
        if (NearlyAtLeast(g, j, tol)) {
            if (StretchTo(a, ea, e, s))
                e = s;
            else if (!done)
                return 0;
        } else if (NearlyAtLeast(h, j, tol)) {
            if (StretchTo(b, eb, s, e))
                s = e;
            else if (!done)
                return 0;
        } else {
            // k whole straights fit, and r is the rest the fittings must take. With j 2700,
            // standard 1200 and joint 10, k is 2 and r is 2700 - 2400 - 10 = 290. Below two
            // straights there is no joint to count.
            const double k = std::floor(j / standard);
            const double r = k >= 2 ? j - k * standard - (k - 1) * joint : j - k * standard;
            // One item takes r alone where its reach allows, the start before the end; sharing is
            // the last resort.
            if (NearlyAtLeast(g, r, tol)) {
                done = StretchTo(a, ea, s.Plus(ra.d.Times(r)), s) || done;
            } else if (NearlyAtLeast(h, r, tol)) {
                done = StretchTo(b, eb, e.Plus(rb.d.Times(r)), e) || done;
            } else if (NearlyAtLeast(g + h, r, tol)) {
                double shareA, shareB;
                // A straight gives its full reach and the other item the rest: g 100, h 300 and r
                // 350 split into 100 and 250.
                if (a && DesignItemIsStraight(a, false)) {
                    shareA = g;
                    shareB = r - g;
                } else if (b && DesignItemIsStraight(b, false)) {
                    shareB = h;
                    shareA = r - h;
                } else {
                    // Otherwise the split follows the reaches: g 200, h 300 and r 400 give 160 and
                    // 240. The sum is above zero here, since g or h is.
                    shareA = r * g / (g + h);
                    shareB = r - shareA;
                }
                if (shareA > tol && StretchTo(a, ea, s.Plus(ra.d.Times(shareA)), s))
                    done = true;
                if (shareB > tol && StretchTo(b, eb, e.Plus(rb.d.Times(shareB)), e))
                    done = true;
            }
            if (!done)
                return 0;
        }
    }
    if (!done)
        return 0;
    // The line's own nodes take the new ends.
    if (LineNode* n = line->StartNode) {
        // The line may hang on a node as outlet or inlet. The start node is searched among its
        // outlets first, the end node among its inlets first.
        const int32_t out = n->IndexOfOutlet(line);
        const int32_t in = out < 0 ? n->IndexOfInlet(line) : -1;
        if (out >= 0 && out < n->OutletPoints.Count())
            n->OutletPoints.At(out) = s;
        else if (in >= 0 && in < n->InletPoints.Count())
            n->InletPoints.At(in) = s;
    }
    if (LineNode* n = line->EndNode) {
        const int32_t in = n->IndexOfInlet(line);
        const int32_t out = in < 0 ? n->IndexOfOutlet(line) : -1;
        if (in >= 0 && in < n->InletPoints.Count())
            n->InletPoints.At(in) = e;
        else if (out >= 0 && out < n->OutletPoints.Count())
            n->OutletPoints.At(out) = e;
    }
    return 0;
}
