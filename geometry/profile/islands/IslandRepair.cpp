// Repair regions: which islands a run may touch; removal of empty islands
// and the cut direction of classified islands.
#include "geometry/profile/islands/IslandBuilder.h"

#include <initializer_list>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {
// Island box of the outline walk, grown by margin on every side.
void ForgetIn(DynPtrArray<EndPoint>& entries, const Island* island)
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        EndPoint* e = entries.Items()[i];
        if (e && e->cursor && e->cursor->island == island)
            e->cursor->Detach();
    }
}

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
    for (DefGroupList* list : {&MultiplePaths, &OpenEnds, &Gaps, &Crossings, &Overlays}) {
        for (int32_t g = 0; g < list->Count(); ++g) {
            if (DefGroup* group = list->Items()[g])
                ForgetIn(group->entries, island);
        }
    }
    ForgetIn(index.entries, island);
    index.Unpin();   // the detached cursors' pins would still reach the island
    for (int32_t i = strayIslands.Count() - 1; i >= 0; --i) {
        if (strayIslands.Items()[i] == island)
            strayIslands.RemoveAt(i, false);
    }
}

void IslandBuilder::ClearRepairs()
{
    repairBoxes.DeleteAll();
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        if (Island* island = part->islands.Items()[i])
            island->affectsRepair = 0;
    }
}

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

void IslandBuilder::AddMarkedIslandBoxes()
{
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island || !island->affectsRepair)
            continue;
        if (Box2D* kept = new (std::nothrow) Box2D(IslandBox(island, closingDistance / 2)))
            repairBoxes.InsertAt(kept, -1);
    }
}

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

void IslandBuilder::ClearMark(Island* island)
{
    if (island)
        island->affectsRepair = 0;
}

int32_t IslandBuilder::RemoveEmptyIslands()
{
    if (!part)
        return 0;
    const double tolerance = VokDatabase::Get()->setup.GetTolerance();
    int32_t removed = 0;
    for (int32_t i = 0; i < part->islands.Count();) {
        Island* island = part->islands.Items()[i];
        bool remove = !island;
        if (island) {
            ElementCursor walk(ProfileWalk, island);
            remove = !walk.IsValid() || walk.Count() == 0;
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
                ForgetIsland(island);
            part->islands.RemoveAt(i, true);
            ++removed;
        } else {
            ++i;
        }
    }
    if (removed)
        part->Invalidate(true, true, false);
    return removed;
}

void IslandBuilder::FixDirection(Island* island)
{
    if (!island || island->cutSide == Island::Central || !island->IsClosed(0))
        return;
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

void IslandBuilder::MarkedToCentral()
{
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (island && island->affectsRepair)
            island->cutSide = Island::Central;
    }
}
