/*
 * Mirrors a Part, searches its Islands, puts them into cutting order and builds offset copies and
 * outlines. Both ordering methods first set inactive Islands aside with TakeInactiveIslands: the
 * inner-before-outer order puts them back last, the nearest-start order puts them back first. Each
 * works through a spatial index and falls back to a plain scan when the caller asks for it or the
 * index isn't ready. During a sort the list is shared with the index, so Islands must be moved
 * through the index to keep its tables right.
 */
#include "geometry/flat/Part.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/PointList.h"
#include "core/ValueArray.h"
#include "core/VokMath.h"
#include "estimating/LatheCutInfo.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/flat/BoxTree.h"
#include "geometry/flat/ContourIndex.h"
#include "geometry/flat/NearestStartIndex.h"
#include "geometry/profile/oversize/AutoSplitInfo.h"

namespace {

// The point is returned by value, so the local p may serve as the call's buffer. Notches are
// skipped, so the travel distances below run between real contour ends.
Point2D FirstStart(Island* island)
{
    Point2D p;
    return island->GetStartPoint(p, ElementCursor::SkipNotches);
}

Point2D LastEnd(Island* island)
{
    Point2D p;
    return island->GetEndPoint(p, ElementCursor::SkipNotches);
}

// Whether P must be cut after Q: Q lies inside P, or Q is a line crossing
// the outline P. The index, when given, is P's.
bool MustFollow(Island& p, Island& q, ContourIndex* index = nullptr)
{
    // A central line need not lie inside the outline to come first; crossing it is enough. The
    // boxes are compared before the costlier walk over the elements.
    if (p.cutSide == Island::Outer && q.cutSide == Island::Central) {
        Box2D a, b;
        p.GetBounds(a, ElementCursor::SkipSpecialSections);
        q.GetBounds(b, ElementCursor::SkipSpecialSections);
        if (a.Overlaps(b)) {
            ElementCursor walk(ElementCursor::SkipSpecialSections, &p, 0);
            if (walk.IsValid()) {
                do {
                    Def* d = walk.Current();
                    if (d && q.IntersectsElement(*d, 0, nullptr, nullptr, nullptr, 0))
                        return true;
                } while (!walk.Next());
            }
        }
    }
    // The strictly larger area keeps two coinciding Islands from each having to follow the other,
    // which would make the ordering loops move them for ever. The areas are compared without sign,
    // so direction plays no part.
    return p.Encloses(q, false, 0xAEF, false, index) && std::fabs(p.GetArea()) > std::fabs(q.GetArea());
}

// The same filter value that MustFollow passes to Encloses, so the boxes in the tree cover the
// elements which that test looks at.
const int32_t EnclosedFilter = 0xAEF;

Box2D BoxOf(Island& island, int32_t filter)
{
    // GetBounds may change the Island's stored box, so that box is saved and put back. Building
    // the index thus leaves the Islands as they were.
    Box2D kept(island.box), b;
    island.GetBounds(b, filter);
    island.box.Assign(kept);
    return b;
}

// The islands of a list in two box trees, so that the islands one must
// follow are found without testing every later one: an island it encloses
// lies within its box and the enclosure test's reach of a hundred
// tolerances, and a line crossing it overlaps its box. Each island keeps its
// slot (its place when the index was made), the index follows the moves,
// and an island asked as the outer one keeps an index of its contour.
class FollowIndex
{
public:
    explicit FollowIndex(DynPtrArray<Island>& list)
        : islands(list), n(list.Count()), inside(n), lines(n), slotAt(n), positionOf(n), found(n),
          contours(n), reach(100 * Def::LengthTolerance() * (1 + 1e-9) + 1e-9)
    {
        for (int32_t i = 0; i < n; ++i) {
            slotAt.Items()[i] = i;
            positionOf.Items()[i] = i;
            Island* island = islands.Items()[i];
            if (!island) {
                // A null slot keeps its number but is placed nowhere, so slots and list positions
                // still agree at the start.
                inside.SetNowhere(i);
                lines.SetNowhere(i);
                continue;
            }
            inside.Set(i, BoxOf(*island, EnclosedFilter));
            // Only central lines can meet the crossing rule in MustFollow, so the second tree
            // leaves out the others.
            if (island->cutSide == Island::Central)
                lines.Set(i, BoxOf(*island, ElementCursor::SkipSpecialSections));
            else
                lines.SetNowhere(i);
        }
        inside.Build();
        lines.Build();
    }
    ~FollowIndex()
    {
        // Slots that were never used are deleted too, so they must start out as null.
        for (int32_t i = 0; i < contours.Count(); ++i)
            delete contours.Items()[i];
    }

    // Must be checked before the first query. If an array or tree could not be set up,
    // OrderInnerBeforeOuter drops the index and scans the list instead.
    bool Ready() const
    {
        return inside.Valid() && lines.Valid() && slotAt.Count() == n && positionOf.Count() == n &&
               found.Count() == n && contours.Count() == n;
    }

    // The highest position above b whose island the island at b must
    // follow, or -1: the one a scan down from the last would find.
    int32_t HighestFollowed(int32_t b)
    {
        Island* p = islands.Items()[b];
        if (!p)
            return -1;
        int32_t count = 0;
        const Box2D box = BoxOf(*p, EnclosedFilter);
        Collect(inside, inside.Query(box, reach, false), b, count);
        // Central lines are looked up with the box of the other filter and without extra reach, as
        // crossing lines must overlap it. An Island may turn up in both trees.
        if (p->cutSide == Island::Outer)
            Collect(lines, lines.Query(BoxOf(*p, ElementCursor::SkipSpecialSections), 0, false), b, count);
        int32_t* c = found.Items();
        // Sorted from high to low, the first candidate that passes is the highest one, and
        // duplicates from the two trees stand side by side where the loop can skip them.
        std::sort(c, c + count, [](int32_t x, int32_t y) { return x > y; });
        // Stored by slot and not by position, so the contour index of an Island remains usable
        // after moves. It is built only when a candidate needs testing; if that fails, MustFollow
        // works without it.
        ContourIndex*& index = contours.Items()[slotAt.Items()[b]];
        for (int32_t k = 0; k < count; ++k) {
            if (k > 0 && c[k] == c[k - 1])
                continue;
            Island* other = islands.Items()[c[k]];
            if (!other)
                continue;
            if (!index)
                index = new (std::nothrow) ContourIndex(*p);
            if (MustFollow(*p, *other, index))
                return c[k];
        }
        return -1;
    }

    // Moves the island at b to target, the ones between one place down.
    void Move(int32_t b, int32_t target)
    {
        Island* p = islands.RemoveAt(b, false);
        islands.InsertAt(p, target);
        int32_t* at = slotAt.Items();
        // The slot of the moved Island is kept while the others shift down. Moving place 0 to 2
        // turns A B C D into B C A D, slotAt from 0 1 2 3 into 1 2 0 3, and positionOf for slot 0
        // becomes 2.
        const int32_t moved = at[b];
        for (int32_t q = b; q < target; ++q) {
            at[q] = at[q + 1];
            positionOf.Items()[at[q]] = q;
        }
        at[target] = moved;
        positionOf.Items()[moved] = target;
    }

private:
    // Appends the positions above b of the tree's hits.
    void Collect(BoxTree& tree, int32_t hits, int32_t b, int32_t& count)
    {
        for (int32_t h = 0; h < hits && count < n; ++h) {
            // The trees know Islands by the slot they had when the index was made, so a hit must
            // be translated to its present position.
            const int32_t position = positionOf.Items()[tree.Hit(h)];
            if (position > b)
                found.Items()[count++] = position;
        }
    }

    DynPtrArray<Island>& islands;
    // Declared ahead of the trees and arrays because members are initialised in this order and
    // those take n as their size.
    const int32_t n;
    BoxTree inside;
    BoxTree lines;
    ValueArray<int32_t> slotAt;
    ValueArray<int32_t> positionOf;
    ValueArray<int32_t> found;
    ValueArray<ContourIndex*> contours;
    const double reach;
};

} // namespace

// Mirrors the active Islands left to right about the point's x and carries along the values that
// depend on the side. A second call with the same point restores origin and rotation, which
// CutNotches relies on.
bool Part::Mirror(const Point2D& p, bool keepBending)
{
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (island && island->IsActive())
            island->MirrorX(p);
    }
    Invalidate(true, false, false);
    mirrored = mirrored ? 0 : 1;
    // A mirrored x is twice the axis minus the old value: with the axis at 100, an origin at 30
    // goes to 170. The y stays.
    origin.Set(2 * p.X() - origin.X(), origin.Y());
    rotation = NormaliseAngle(-rotation);
    if (!keepBending && bendingInfo)
        bendingInfo->Mirror();
    if (autoSplit)
        autoSplit->Mirror(p.X());
    // The cast gives null when there is no lathe data or it is of another type, and then no angle
    // is turned.
    if (LatheCutInfo* lathe = dynamic_cast<LatheCutInfo*>(latheCut))
        lathe->MirrorAngle();
    return true;
}

bool Part::SetLatheCutMode(bool counted)
{
    LatheCutInfo* lathe = dynamic_cast<LatheCutInfo*>(latheCut);
    if (!lathe)
        return false;
    lathe->SetMode(counted ? LatheCutInfo::ModeCounted : LatheCutInfo::ModePlain);
    return true;
}

void Part::MirrorYAboutCentre()
{
    Box2D b;
    GetBounds(b, CutProfile);
    // The middle of the cut profile's own box is the axis, so the profile covers the same range
    // after the flip.
    const Point2D centreLine = b.Centre();
    for (int32_t i = 0; i < islands.Count(); ++i) {
        if (Island* island = islands.Items()[i])
            island->MirrorY(centreLine);
    }
}

int32_t Part::FindIslandWithTool(const char16_t* text, bool exact)
{
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (island && island->HasTool(text, exact ? 1 : 0))
            return i;
    }
    return -1;
}

int32_t Part::CollectOversizeSeamSections(DynPtrArray<Section>& out)
{
    int32_t n = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        if (Island* island = islands.Items()[i])
            n += island->CollectOversizeSeamSections(out);
    }
    return n;
}

bool Part::SetStartNear(const Point2D& point)
{
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || island->cutSide != Island::Outer)
            continue;
        ElementCursor cursor(ElementCursor::CutProfile, island, 0);
        island->NearestCorner(point, cursor);
        // Only the first outer Island is handled. The cursor set by NearestCorner becomes its
        // start, and false is returned when the Part has no outer Island.
        return island->SetStartAtCursor(cursor, false);
    }
    return false;
}

// Adds the outer Islands that lie in no other outer Island. The pointers still belong to the Part.
bool Part::CollectOutermostIslands(DynPtrArray<Island>& out)
{
    DynArray<int32_t> outer;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (island && island->cutSide == Island::Outer)
            outer.InsertAt(i, -1);
    }
    if (outer.Count() == 0)
        return false;
    if (outer.Count() == 1) {
        out.InsertAt(islands.Items()[outer.At(0)], -1);
        return true;
    }
    const int32_t n = outer.Count();
    DynArray<int32_t> dropped;
    dropped.AppendCopies(n, 0);
    for (int32_t a = 0; a < n; ++a) {
        for (int32_t b = a + 1; b < n; ++b) {
            // A dropped Island needs no more tests, since whatever lies in it also lies in the one
            // that enclosed it. With A around B around C, A drops B and then C, and the pair B and
            // C is skipped.
            if (dropped.At(a) || dropped.At(b))
                continue;
            Island* x = islands.Items()[outer.At(a)];
            Island* y = islands.Items()[outer.At(b)];
            if (x->Encloses(*y, false, 0xAEF, false))
                dropped.At(b) = 1;
            else if (y->Encloses(*x, false, 0xAEF, false))
                dropped.At(a) = 1;
        }
    }
    const int32_t before = out.Count();
    for (int32_t a = 0; a < n; ++a) {
        if (!dropped.At(a))
            out.InsertAt(islands.Items()[outer.At(a)], -1);
    }
    // Compared with the earlier count because the caller's list may already have held Islands.
    return out.Count() > before;
}

// Moves each Island behind the last one it must follow, so holes and crossing lines are cut while
// the outer contour still holds the piece. With plain set, the list is scanned without the index.
void Part::OrderInnerBeforeOuter(bool plain)
{
    // This list does not own its Islands, so they survive its end and go back into the Part below.
    DynPtrArray<Island> inactive(false);
    TakeInactiveIslands(inactive);
    FollowIndex* index = plain || islands.Count() < 2 ? nullptr : new (std::nothrow) FollowIndex(islands);
    if (index && !index->Ready()) {
        delete index;
        index = nullptr;
    }
    const bool indexed = index != nullptr;
    for (int32_t b = 0; indexed && b < islands.Count();) {
        const int32_t target = index->HighestFollowed(b);
        // The position advances only when nothing above must come first. After a move another
        // Island stands at b and has to be tested itself: an outline O before its holes H1 and H2
        // goes to place 2, giving H1 H2 O.
        if (target < 0)
            ++b;
        else
            index->Move(b, target);
    }
    delete index;
    for (int32_t b = 0; !indexed && b < islands.Count();) {
        Island* p = islands.Items()[b];
        int32_t target = -1;
        // Scanning down from the end finds the highest Island to follow, the same one the index
        // looks for, so one move takes the place of several.
        for (int32_t q = islands.Count() - 1; q > b && target < 0; --q) {
            Island* other = islands.Items()[q];
            if (p && other && MustFollow(*p, *other))
                target = q;
        }
        if (target < 0) {
            ++b;
            continue;
        }
        islands.RemoveAt(b, false);
        islands.InsertAt(p, target);
    }
    for (int32_t i = 0; i < inactive.Count(); ++i)
        islands.InsertAt(inactive.Items()[i], -1);
    Invalidate(true, true, false);
}

// Chains the active Islands from one end to the nearest next start, then tries swaps of
// neighbours. Without a start point the first Island's own start is used. Open Islands may be
// reversed on the way.
void Part::OrderIslandsByNearest(const Point2D* start, bool plain)
{
    if (islands.Count() < 2)
        return;
    DynPtrArray<Island> inactive(false);
    TakeInactiveIslands(inactive);
    Box2D b;
    GetBounds(b, 0x8AC);
    Point2D c;
    if (start) {
        c = *start;
    } else if (islands.Count() > 0) {
        c = FirstStart(islands.Items()[0]);
    } else {
        // No active Island was left to begin from, so those set aside are put back before
        // returning.
        for (int32_t i = 0; i < inactive.Count(); ++i)
            islands.InsertAt(inactive.Items()[i], -1);
        Invalidate(true, true, false);
        return;
    }
    DynPtrArray<Island> ordered(false);
    const int32_t total = islands.Count();
    NearestStartIndex* nearest = plain ? nullptr : new (std::nothrow) NearestStartIndex(islands, true);
    if (nearest && nearest->Ready()) {
        ValueArray<uint8_t> chosen(total);
        for (int32_t k = 0; k < total; ++k) {
            bool atEnd = false;
            const int32_t index = nearest->Nearest(c, atEnd);
            Island* next = IslandAt(index);
            if (!next)
                break;
            // The plain scan has this reversal done by NearestStart. Here it must be done before
            // LastEnd reads the end, or the next search would begin at the wrong side.
            if (atEnd)
                next->Reverse(1);
            nearest->Take(index);
            chosen.Items()[index] = 1;
            ordered.InsertAt(next, -1);
            const Point2D e = LastEnd(next);
            // The search point goes one twentieth beyond the end, which favours Islands lying
            // ahead in the direction of travel. From (0, 0) to an end at (100, 0) the next search
            // starts at (105, 0).
            c.Set(e.X() + (e.X() - c.X()) / 20, e.Y() + (e.Y() - c.Y()) / 20);
        }
        // Those never chosen keep their order, as those the scan leaves.
        DynPtrArray<Island> rest(false);
        for (int32_t i = 0; i < total; ++i)
            if (!chosen.Items()[i])
                rest.InsertAt(islands.Items()[i], -1);
        // The chosen Islands are now held by ordered and the others by rest, so clearing must not
        // delete them.
        islands.Clear();
        islands.AppendAll(rest);
        rest.Clear();
    }
    // Read before the index is deleted, as it decides whether the scan below still has to run.
    const bool indexed = nearest && nearest->Ready();
    delete nearest;
    for (int32_t k = 0; !indexed && k < total; ++k) {
        int32_t index = -1;
        NearestStart(c, &index, true);
        Island* next = IslandAt(index);
        if (!next)
            break;
        islands.RemoveAt(index, false);
        ordered.InsertAt(next, -1);
        const Point2D e = LastEnd(next);
        c.Set(e.X() + (e.X() - c.X()) / 20, e.Y() + (e.Y() - c.Y()) / 20);
    }
    // Islands the search did not reach keep their place after the ordered ones.
    for (int32_t i = 0; i < islands.Count(); ++i)
        ordered.InsertAt(islands.Items()[i], -1);
    islands.Clear();

    const int32_t n = ordered.Count();
    // One pass over neighbouring pairs. The first and last Islands keep their places, because a
    // swap is judged by the links to the Island before and the one after, so fewer than four
    // Islands change nothing.
    for (int32_t k = 1; k < n - 2; ++k) {
        Island** it = ordered.Items();
        const double now = LastEnd(it[k - 1]).DistanceTo(FirstStart(it[k])) +
                           LastEnd(it[k]).DistanceTo(FirstStart(it[k + 1])) +
                           LastEnd(it[k + 1]).DistanceTo(FirstStart(it[k + 2]));
        const double swapped = LastEnd(it[k]).DistanceTo(FirstStart(it[k + 2])) +
                               LastEnd(it[k - 1]).DistanceTo(FirstStart(it[k + 1])) +
                               LastEnd(it[k + 1]).DistanceTo(FirstStart(it[k]));
        // For Islands that start and end at x = 0, 20, 10 and 30 the present travel is 20 + 10 +
        // 20 = 50. Swapping the middle two gives 10 + 10 + 10 = 30, so they change places.
        if (now > swapped) {
            Island* t = it[k];
            it[k] = it[k + 1];
            it[k + 1] = t;
        }
    }
    for (int32_t i = 0; i < inactive.Count(); ++i)
        islands.InsertAt(inactive.Items()[i], -1);
    for (int32_t i = 0; i < ordered.Count(); ++i)
        islands.InsertAt(ordered.Items()[i], -1);
    Invalidate(true, true, false);
}

Part* Part::OffsetIslands(double distance, int32_t filter)
{
    Part* result = new (std::nothrow) Part();
    if (!result)
        return nullptr;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        // An Island that yields no offset copy is left out, so indexes in the result need not
        // match those here. The caller owns the new Part.
        if (Island* offset = island ? island->OffsetCopy(distance, filter) : nullptr)
            result->islands.InsertAt(offset, -1);
    }
    result->Invalidate(true, true, false);
    return result;
}

bool Part::Output(DefDrawContext& target, PointListSet& polylines, const Box2D* clipBox,
                  int32_t filter, bool option)
{
    // The stored box is put back at the end, because the bounds are taken here with the caller's
    // filter.
    const Box2D kept(box);
    Box2D bounds;
    GetBounds(bounds, filter);
    if (!clipBox || clipBox->Overlaps(bounds)) {
        polylines.NewList();
        // Copies are written only if the filter asks for bounds with copies, so the clip test and
        // the output cover the same extent. With spacing 150 the copy k = 2 is shifted up by 300.
        const int32_t copies = (filter & BoundsWithCopies) ? quantity : 1;
        for (int32_t i = 0; i < islands.Count(); ++i) {
            Island* island = islands.Items()[i];
            if (!island)
                continue;
            for (int32_t k = 0; k < copies; ++k) {
                const Point2D shift(0, k * spacing);
                island->AppendOutline(target, polylines, clipBox, &shift, filter, option);
            }
        }
    }
    box.Assign(kept);
    // Also true when the clip box misses the Part and nothing was added.
    return true;
}
