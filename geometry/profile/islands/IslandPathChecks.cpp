// The multiple-path check (three or more ends at one point) and the overlay
// check (elements lying on top of each other).
#include "geometry/profile/islands/IslandBuilder.h"

#include <new>

#include "core/Box2D.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {

// Both checks build their cursors with this one filter, so they see the elements of an island
// through the same walk.
const uint32_t PathCountFilter = IslandBuilder::ProfileWalk;

}

// Puts both ends of the elements of the marked islands into the index, sorts it and groups the
// free ends that lie together. Returns the number of groups, so 0 means nothing was found; without
// a part the index stays empty and the result is 0 as well.
int32_t IslandBuilder::CheckMultiplePaths()
{
    SetStatusAndStage(u"Checking for Multiple Paths", 1);
    MultiplePaths.DeleteAll();
    RefreshTolerances();
    // Has to come before the index is filled, because the entries hold cursors into the islands
    // and removing elements later would shift what they point at.
    RemoveShortElements(1);
    index.Reset(0, gapTolerance);
    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island || !island->affectsRepair)
            continue;
        ElementCursor c(PathCountFilter, island);
        if (!c.IsValid())
            continue;
        do {
            Def* element = c.Current();
            // In a do-while, continue jumps to the condition, so a null element still moves the
            // cursor on.
            if (!element)
                continue;
            // Passing true for both ends gives each its own used flag, so taking the start into a
            // group leaves the end free for another. Each entry gets a clone because c itself
            // moves on.
            index.Add(element->StartPoint(), true, EndPoint::CodeStart, c.Clone());
            index.Add(element->EndPoint(), true, EndPoint::CodeEnd, c.Clone());
        } while (!c.Next());
    }
    ClearStatus();

    SetStatusAndStage(u"Checking for Multiple Paths", index.Count());
    index.Sort();
    for (int32_t i = 0; i < index.Count(); ++i) {
        if (!index.IsFree(i)) {
            StepProgress();
            continue;
        }
        // Marked before CollectFree so that the entry does not turn up among its own matches. More
        // than one match therefore means three ends or more: where A, B and C meet, A collects B
        // and C, 2 > 1, and a group is made; an ordinary joint yields one match and is passed
        // over.
        index.SetUsedFlag(i, EndPointIndex::FlagUsed);
        EndPoint* e = index.EntryAt(i);
        if (index.CollectFree(e->point) > 1 && e->cursor) {
            DefGroup* group = new (std::nothrow) DefGroup(e->point);
            if (group) {
                group->Add(*e->cursor, e->endCode);
                for (int32_t m = 0; m < index.MatchCount(); ++m) {
                    EndPoint* other = index.GetMatch(m);
                    if (other->cursor)
                        group->Add(*other->cursor, other->endCode);
                    // The matches are used up too, or the outer loop would build a second group
                    // for the same point when it reaches them.
                    index.SetUsedFlag(index.MatchPosition(m), EndPointIndex::FlagUsed);
                }
                MultiplePaths.InsertAt(group, -1);
            }
        }
        StepProgress();
    }
    ClearStatus();
    return MultiplePaths.Count();
}

// Returns 1 when no overlay was found and 0 when there is at least one, the reverse of a count.
// Without a part or islands it also returns 0, with Overlays empty.
int32_t IslandBuilder::CheckOverlays()
{
    Overlays.DeleteAll();
    if (!part || part->islands.Count() == 0)
        return 0;
    SetStatusAndStage(u"Checking for Overlays", 1);
    RefreshTolerances();
    index.Reset(0, closingDistance);
    for (int32_t i = 0; i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island || !island->affectsRepair)
            continue;
        ElementCursor c(PathCountFilter, island);
        if (!c.IsValid())
            continue;
        do {
            Def* element = c.Current();
            Section* section = c.CurrentSection();
            if (!element || !section || section->joinKind == Section::NotchConnector ||
                section->joinKind == Section::SlitType)
                continue;
            // An element enters the index as two opposite corners of its box, so it can be found
            // from either side of its extent.
            const Box2D box = element->Bounds();
            // Both corners share the one used flag of the element.
            index.Add(Point2D(box.MinX(), box.MinY()), false, EndPoint::CodeStart, c.Clone());
            index.Add(Point2D(box.MaxX(), box.MaxY()), true, EndPoint::CodeEnd, c.Clone());
        } while (!c.Next());
    }
    ClearStatus();

    SetStatusAndStage(u"Checking for Overlays", index.Count());
    index.Sort();
    const double tolerance = Def::LengthTolerance();
    for (int32_t i = 0; i < index.Count(); ++i) {
        EndPoint* e = index.EntryAt(i);
        Def* element = (e && e->cursor) ? e->cursor->Current() : nullptr;
        if (element && index.IsFree(i)) {
            const Box2D box = element->Bounds();
            // The search is centred on the box, so half its width reaches both side edges. A box
            // from X 0 to 40 gives 20 around centre 20; a vertical line has width 0 and falls back
            // to closingDistance.
            const double half = (box.MaxX() - box.MinX()) / 2;
            index.SetRange(0, half > closingDistance ? half : closingDistance);
            const Point2D centre((box.MinX() + box.MaxX()) / 2, (box.MinY() + box.MaxY()) / 2);
            index.CollectInBox(centre, box);
            // A hit marks entry i as used, which ends this loop: an element opens at most one
            // group, even if it overlaps several others.
            for (int32_t m = 0; m < index.MatchCount() && index.IsFree(i); ++m) {
                const int32_t j = index.MatchPosition(m);
                EndPoint* other = index.EntryAt(j);
                // A pair is reported once: from the element that comes first.
                if (j == i || !other->cursor || !index.IsFree(j))
                    continue;
                Def* second = other->cursor->Current();
                // The element's own second corner is still free at this point and is stopped here.
                if (!second || second == element)
                    continue;
                Def* overlap = element->CommonPart(*second, tolerance);
                if (!overlap)
                    continue;
                // Only the existence of a common part matters, so it is released at once.
                delete overlap;
                OverlayGroup* group = new (std::nothrow) OverlayGroup(e->point);
                if (!group)
                    continue;
                group->Add(*e->cursor, 2);
                group->Add(*other->cursor, 2);
                // Anchored: joins made before the overlay is resolved may
                // reorder or reverse the elements of an island.
                for (int32_t k = 0; k < group->Count(); ++k) {
                    if (EndPoint* entry = group->entries.At(k))
                        if (entry->cursor)
                            entry->cursor->SetAnchor();
                }
                Overlays.InsertAt(group, -1);
                index.SetUsedFlag(i, EndPointIndex::FlagUsed);
            }
            // Marked without a hit as well. The other corner shares the flag, so the element is
            // not searched twice, and later elements skip it because the pair has already been
            // compared.
            index.SetUsedFlag(i, EndPointIndex::FlagUsed);
        }
        StepProgress();
    }
    ClearStatus();
    return Overlays.Count() == 0 ? 1 : 0;
}
