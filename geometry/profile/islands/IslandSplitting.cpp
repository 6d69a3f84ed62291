// Opening or cutting an island at an element, and the search for the point
// where a drawn lead meets its contour.
#include "geometry/profile/islands/IslandBuilder.h"

#include <new>

#include "core/ValueArray.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {

// Path position of the end of the cursor's element (outline walk).
double PositionOfEnd(Island* island, const ElementCursor& at)
{
    // Sums lengths from the start of the walk up to and including the element at the cursor. With
    // lengths 3, 4 and 5 the second element ends at 7. If the cursor is never met, the result is
    // the length of the whole walk.
    double sum = 0;
    ElementCursor walk(IslandBuilder::OutlineWalk, island);
    walk.ToFirst();
    while (walk.IsValid()) {
        if (Def* d = walk.Current())
            sum += d->PathLength();
        if (walk.IsSamePosition(at) || walk.Next())
            break;
    }
    return sum;
}

// PositionOfEnd for every element of the island at once: the positions
// come from one walk adding the same lengths in the same order, and a
// cursor is looked up from where the last one stood.
class EndPositions
{
public:
    // Plain keeps no positions: every one is measured by PositionOfEnd.
    EndPositions(Island* of, bool plain) : island(of), steps(plain ? 0 : Walk(of, nullptr)), last(0)
    {
        // The walk in the initialiser only counted, to size the array; this one fills it. In plain
        // mode the array is empty and Of falls through to PositionOfEnd.
        if (steps.Count() > 0)
            Walk(of, steps.Items());
    }

    // The candidates follow how FindLeadCrossing moves: back by one element, or a jump to the last
    // one. A miss is measured afresh, so it costs time but does not change the answer.
    double Of(const ElementCursor& at)
    {
        const int32_t n = steps.Count();
        if (at.island == island) {
            for (int32_t k : {last, last - 1, last + 1, n - 1}) {
                if (k >= 0 && k < n && steps.Items()[k].s == at.sectionIndex &&
                    steps.Items()[k].e == at.elementIndex) {
                    last = k;
                    return steps.Items()[k].end;
                }
            }
        }
        return PositionOfEnd(island, at);
    }

private:
    // One place on the walk, identified by its section and element index, with the path length up
    // to its end.
    struct Step {
        int32_t s;
        int32_t e;
        double end;
    };

    // The walk's number of steps, filling them in when asked.
    static int32_t Walk(Island* island, Step* fill)
    {
        // Runs once to count and once to fill. The island must not change in between, because
        // writing to fill is not checked against its size.
        int32_t n = 0;
        double sum = 0;
        ElementCursor walk(IslandBuilder::OutlineWalk, island);
        walk.ToFirst();
        while (walk.IsValid()) {
            if (Def* d = walk.Current())
                sum += d->PathLength();
            if (fill)
                fill[n] = Step{walk.sectionIndex, walk.elementIndex, sum};
            ++n;
            if (walk.Next())
                break;
        }
        return n;
    }

    Island* island;
    ValueArray<Step> steps;
    int32_t last;
};
}

// Opens a closed island by taking out the element at the cursor, or cuts an open one into two
// islands. Whatever remains becomes Central, and its boxes join the repair region.
void IslandBuilder::SplitIslandAt(ElementCursor& cursor)
{
    Island* island = cursor.island;
    if (!island || !cursor.Current())
        return;
    if (island->IsClosed(0)) {
        if (!island->SetStartAtCursor(cursor, true))
            return;
        // The start now lies at the cursor, so the first element of the walk is the one to take
        // out.
        ElementCursor first(ProfileWalk, island);
        first.ToFirst();
        if (first.Current())
            first.ReplaceCurrent(nullptr, 1);
        island->RemoveEmptySlots(1);
        island->cutSide = Island::Central;
    } else {
        island->cutSide = Island::Central;
        ElementCursor at(cursor);
        at.anchor = nullptr;
        // The copy must be made before the original is cut, since it keeps the stretch that the
        // original loses: the copy drops everything from its start to the cursor, the original
        // everything from the cursor to its end.
        if (Island* copy = Island::Clone(*island)) {
            ElementCursor from(at.GetFlags(), copy);
            from.ToFirst();
            ElementCursor to(at);
            // Keeps the position of the cursor but moves it to the copy, so both islands are cut
            // at the same place.
            to.SetIsland(copy, 1);
            copy->RemoveRange(from, to, 1, 1);
            copy->closedState = Island::ClosedOpen;
            part->InsertIsland(copy, -1);
            Box2D box;
            copy->GetBounds(box, OutlineWalk);
            if (Box2D* kept = new (std::nothrow) Box2D(box))
                repairBoxes.InsertAt(kept, -1);
        }
        ElementCursor last(at);
        last.ToLast();
        island->RemoveRange(at, last, 1, 1);
    }
    island->ResetLeads();
    // Has to precede GetBounds, or the stored box could still be that of the uncut island.
    island->ClearBoxCache(1);
    Box2D box;
    island->GetBounds(box, OutlineWalk);
    if (Box2D* kept = new (std::nothrow) Box2D(box))
        repairBoxes.InsertAt(kept, -1);
}

// Lets x run forward from the first element and s backward from the last, looking for a meeting
// point near either end of the path. Returns 1 on a hit. point is written only then, whereas p and
// q are also set after a search without result; the early returns leave all three alone.
int32_t IslandBuilder::FindLeadCrossing(Island* island, Point2D& point, ElementCursor& p,
                                        ElementCursor& q)
{
    if (!island)
        return 0;
    double limit = VokDatabase::Get()->setup.joinLimit;
    if (limit < 0)
        limit = 0;
    const double total = island->PathLengthTo(nullptr, OutlineWalk);
    ElementCursor x(OutlineWalk, island);
    ElementCursor s(OutlineWalk, island);
    x.ToFirst();
    s.ToLast();
    if (!x.IsValid() || !x.Current())
        return 0;
    bool hit = false;
    double startOfX = 0;
    EndPositions positions(island, PlainSearches());
    for (;;) {
        Def* xd = x.Current();
        // An x that starts beyond the limit is the last one tried. With limit 5 and lengths 3, 4
        // and 6, x starts at 0, 3 and 7; the third gets a single pass, for which s is not put back
        // to the end.
        const bool lastX = startOfX > limit;
        if (!lastX)
            s.ToLast();
        while (xd && x.IsBefore(s)) {
            Def* a = s.Current();
            if (!a)
                break;
            const double endOfA = positions.Of(s);
            // Once the element ends more than the limit away from both path ends, going further
            // back is given up. With total 100 and limit 5, an end at 97 goes on and an end at 50
            // stops.
            if (endOfA > limit && total - endOfA > limit)
                break;
            Point2D i1, i2;
            const int32_t n = xd->Intersect(*a, &i1, &i2, true);
            if (n == 0) {
                // Elements may meet without crossing: end points closer than gapTolerance count as
                // a hit. s then steps on, so q names the element after the joint.
                if (xd->EndPoint().DistanceTo(a->EndPoint()) < gapTolerance) {
                    point = xd->EndPoint();
                    if (!s.IsLast())
                        s.Next();
                    hit = true;
                    break;
                }
            } else {
                // Of two crossings, the one nearer to the start of x is taken.
                const Point2D xs = xd->StartPoint();
                const Point2D c = (n >= 2 && i2.DistanceTo(xs) < i1.DistanceTo(xs)) ? i2 : i1;
                const double at = island->PathLengthTo(&c, OutlineWalk);
                const bool awayFromEnds = at >= limit && total - at >= limit;
                // The ordinary joint between x and its direct successor also shows up as an
                // intersection and must not be taken for a crossing.
                const bool junction = a->kind != Def::KindCircle &&
                                      c.DistanceTo(a->StartPoint()) < gapTolerance && s.IsNextOf(x);
                if (!awayFromEnds && !junction) {
                    point = c;
                    hit = true;
                    break;
                }
            }
            if (s.Prev())
                break;
        }
        if (hit || lastX)
            break;
        startOfX += xd ? xd->PathLength() : 0;
        if (x.Next())
            break;
    }
    p = x;
    q = s;
    return hit ? 1 : 0;
}
