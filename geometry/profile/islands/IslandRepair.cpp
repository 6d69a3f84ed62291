// Repair regions: which islands a run may touch; removal of empty islands
// and the cut direction of classified islands.
#include "geometry/profile/islands/IslandBuilder.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <new>
#include <vector>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/IslandPrefetch.h"

namespace {
// Whether the island is among the sorted ones.
bool Among(const std::vector<const Island*>& sorted, const Island* island)
{
    // The vector must be sorted with the same std::less, which orders unrelated pointers where a
    // plain < need not. A null island is never found.
    return island && std::binary_search(sorted.begin(), sorted.end(), island, std::less<const Island*>());
}

// Detaches the cursors but leaves the entries where they are, so positions and counts in the list
// stay valid.
void ForgetAllIn(DynPtrArray<EndPoint>& entries, const std::vector<const Island*>& sorted)
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        EndPoint* e = entries.Items()[i];
        if (e && e->cursor && Among(sorted, e->cursor->island))
            e->cursor->Detach();
    }
}

// Island box of the outline walk, grown by margin on every side.
Box2D IslandBox(Island* island, double margin)
{
    Box2D box;
    island->GetBounds(box, IslandBuilder::OutlineWalk);
    if (margin != 0)
        box.Inflate(margin);
    return box;
}
}

void IslandBuilder::ForgetIsland(const Island* island)
{
    if (island)
        ForgetSorted(std::vector<const Island*>(1, island));
}

// Sorting the addresses once lets each later membership test be a binary search. Null slots are
// dropped, and the given list is not changed.
void IslandBuilder::ForgetIslands(const DynPtrArray<Island>& gone)
{
    std::vector<const Island*> sorted;
    sorted.reserve(static_cast<size_t>(gone.Count()));
    for (int32_t i = 0; i < gone.Count(); ++i) {
        if (const Island* island = gone.Items()[i])
            sorted.push_back(island);
    }
    std::sort(sorted.begin(), sorted.end(), std::less<const Island*>());
    ForgetSorted(sorted);
}

// Cuts the references to these islands held by the five result lists, the index and strayIslands.
// The vector must be in std::less order, as Among relies on it.
void IslandBuilder::ForgetSorted(const std::vector<const Island*>& sorted)
{
    if (sorted.empty())
        return;
    for (DefGroupList* list : {&MultiplePaths, &OpenEnds, &Gaps, &Crossings, &Overlays}) {
        for (int32_t g = 0; g < list->Count(); ++g) {
            if (DefGroup* group = list->Items()[g])
                ForgetAllIn(group->entries, sorted);
        }
    }
    ForgetAllIn(index.entries, sorted);
    index.Unpin();   // the detached cursors' pins would still reach the islands
    // Closes up strayIslands in place and keeps its order: from A, B, C with B forgotten, C moves
    // to slot 1 and the size becomes 2.
    int32_t kept = 0;
    for (int32_t i = 0; i < strayIslands.Count(); ++i) {
        Island* island = strayIslands.Items()[i];
        if (!Among(sorted, island))
            strayIslands.Items()[kept++] = island;
    }
    strayIslands.SetSize(kept);
}

void IslandBuilder::ClearRepairs()
{
    repairBoxes.DeleteAll();
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        if (Island* island = part->islands.Items()[i])
            island->affectsRepair = 0;
    }
}

// Marks the islands directly and keeps one box around the whole part, which gives a later
// RemarkIslands something to test against.
void IslandBuilder::MarkAllForRepair()
{
    if (!part)
        return;
    for (int32_t i = 0; i < part->islands.Count(); ++i) {
        if (Island* island = part->islands.Items()[i])
            island->affectsRepair = 1;
    }
    Box2D box;
    part->GetBounds(box, 2220);
    if (Box2D* kept = new (std::nothrow) Box2D(box))
        repairBoxes.InsertAt(kept, -1);
}

// Only adds marks; those already set stay. The island box is grown by half of closingDistance, so
// with a distance of 4 an island up to 2 away from the box is still marked. The box itself is
// stored as given.
void IslandBuilder::AddRepairBox(const Box2D& box)
{
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (island && IslandBox(island, closingDistance / 2).Overlaps(box))
            island->affectsRepair = 1;
    }
    if (Box2D* kept = new (std::nothrow) Box2D(box))
        repairBoxes.InsertAt(kept, -1);
}

// Turns marks into boxes, so that the repair region can outlast changes to the islands;
// RemarkIslands goes the other way. Boxes are appended, so calling this twice stores them twice.
void IslandBuilder::AddMarkedIslandBoxes()
{
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        islandprefetch::Ahead(part->islands.Items(), part->islands.Count(), i);
        Island* island = part->islands.Items()[i];
        if (!island || !island->affectsRepair)
            continue;
        if (Box2D* kept = new (std::nothrow) Box2D(IslandBox(island, closingDistance / 2)))
            repairBoxes.InsertAt(kept, -1);
    }
}

// Rebuilds the marks from the boxes alone: each is cleared first and set again at the first
// overlap. Without boxes every island ends up unmarked. The island box is taken without a margin
// here.
void IslandBuilder::RemarkIslands()
{
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island)
            continue;
        island->affectsRepair = 0;
        const Box2D box = IslandBox(island, 0);
        for (int32_t b = 0; b < repairBoxes.Count(); ++b) {
            const Box2D* repair = repairBoxes.Items()[b];
            if (repair && box.Overlaps(*repair)) {
                island->affectsRepair = 1;
                break;
            }
        }
    }
}

// Clears the mark only. The repair boxes stay, so RemarkIslands may set it again.
void IslandBuilder::ClearMark(Island* island)
{
    if (island)
        island->affectsRepair = 0;
}

// Removes null slots, islands without elements on the profile walk, and islands whose outline is
// shorter than the tolerance, unless they hold a pierce element. Returns the number of slots
// removed, nulls included.
int32_t IslandBuilder::RemoveEmptyIslands()
{
    if (!part)
        return 0;
    const double tolerance = VokDatabase::Get()->setup.GetTolerance();
    // The survivors close up in one pass and the removed are forgotten
    // together: one at a time, each would shift the list and walk every
    // index entry.
    DynPtrArray<Island> gone(true);
    int32_t removed = 0;
    int32_t kept = 0;
    Island** items = part->islands.Items();
    const int32_t count = part->islands.Count();
    for (int32_t i = 0; i < count; ++i) {
        islandprefetch::Ahead(items, count, i);
        Island* island = items[i];
        bool remove = !island;
        if (island) {
            ElementCursor walk(ProfileWalk, island);
            remove = !walk.IsValid() || walk.Count() == 0;
            // A short outline alone does not condemn an island: one made of just a pierce point
            // has next to no length and must stay. The second walk uses filter 0 instead of
            // ProfileWalk to look for it.
            if (!remove && island->GetLength(OutlineWalk) < tolerance) {
                bool pierce = false;
                ElementCursor all(0, island);
                if (all.IsValid()) {
                    do {
                        Def* element = all.Current();
                        pierce = pierce || (element && element->kind == Def::KindPierce);
                    } while (!all.Next());
                }
                remove = !pierce;
            }
        }
        if (remove) {
            if (island)
                gone.InsertAt(island, -1);
            ++removed;
        } else {
            // kept never runs ahead of i, so this write cannot hit a slot that is still to be
            // read.
            items[kept++] = island;
        }
    }
    if (!removed)
        return 0;
    part->islands.SetSize(kept);
    // Forget first, delete second: the cursors in the groups and the index have to let go while
    // the islands still exist. gone was created as owner, so DeleteAll frees them.
    ForgetIslands(gone);
    gone.DeleteAll();
    part->Invalidate(true, true, false);
    return removed;
}

// Keeps outer contours at positive area and inner ones at negative: an outer island with area -50
// is reversed, an inner one with -50 is left alone. Open and Central islands have no side to keep
// and are skipped.
void IslandBuilder::FixDirection(Island* island)
{
    if (!island || island->cutSide == Island::Central || !island->IsClosed(0))
        return;
    // Drops the stored area, so that the sign tested below belongs to the present geometry.
    island->areaValid = 0;
    const double area = island->GetArea();
    if ((island->cutSide == Island::Outer && area < 0) || (island->cutSide == Island::Inner && area > 0))
        island->Reverse(1);
}

void IslandBuilder::FixMarkedDirections()
{
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (island && island->affectsRepair)
            FixDirection(island);
    }
}

// FixDirection skips Central islands, so a later FixMarkedDirections leaves these as they are.
void IslandBuilder::MarkedToCentral()
{
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (island && island->affectsRepair)
            island->cutSide = Island::Central;
    }
}
