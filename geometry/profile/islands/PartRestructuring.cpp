// Restructuring a Part for the island builder: complex elements broken into
// simple ones, text elements on islands of their own, open islands cut
// last, and one Part per outer contour.
#include "geometry/profile/islands/IslandBuilder.h"

#include <new>
#include <utility>

#include "app/TextHolder.h"
#include "core/VokText.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {

const int32_t ConvertTextId = 5689;

// Tells which kinds ConvertElements leaves whole. Without a list only arcs are kept; an empty list
// keeps nothing, so whatever can be decomposed will be.
bool Listed(const DynArray<int32_t>* kinds, int32_t kind)
{
    if (!kinds)
        return kind == Def::KindArc;
    DynArray<int32_t>& list = const_cast<DynArray<int32_t>&>(*kinds);
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (list.At(i) == kind)
            return true;
    }
    return false;
}

// Replaces the element at position by its simpler pieces; false when it
// has none (a single piece of its own kind counts as none, or the walk
// would never end).
bool ExplodeAt(Section& section, int32_t position)
{
    Def* element = section.elements.At(position);
    int32_t at = position;
    // The pieces go in behind the original, and at is a copy, so position still names the
    // original. With position 2 and three pieces, these sit at 3 to 5 and move to 2 to 4 once the
    // original is removed.
    const int32_t n = element->Decompose(section.elements, &at, 0);
    if (n <= 0)
        return false;
    if (n == 1) {
        Def* piece = section.elements.At(position + 1);
        if (piece && piece->kind == element->kind) {
            // The single piece is deleted and the original stays, leaving the section as it was.
            section.elements.RemoveAt(position + 1, true);
            return false;
        }
    }
    // The original is deleted only if the section owns its elements; otherwise it is merely taken
    // out of the list.
    section.elements.RemoveAt(position, section.elements.Owns());
    return true;
}

}

// Breaks elements into simpler ones until only kept or indivisible kinds remain. Returns 1 if
// anything was replaced, not how many. Cancelling stops the walk, but replacements already made
// stay.
int32_t IslandBuilder::ConvertElements(const DynArray<int32_t>* keepKinds)
{
    if (!part)
        return 0;
    // A list of the non-null islands that does not own them, so the loop below needs no null check
    // and Clear deletes nothing.
    DynPtrArray<Island> list(false);
    int32_t total = 0;
    for (int32_t i = 0; i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island)
            continue;
        list.InsertAt(island, -1);
        for (int32_t s = 0; s < island->Count(); ++s) {
            if (Section* section = island->SectionAt(s))
                total += section->Count();
        }
    }
    ClearStatus();
    SetStatusAndStage(VokText(TextHolder::GetText(ConvertTextId)), total);
    int32_t replaced = 0;
    int32_t visits = 0;
    for (int32_t i = 0; i < list.Count() && !IsCancelled(); ++i) {
        Island* island = list.Items()[i];
        bool changed = false;
        for (int32_t s = 0; s < island->Count() && !IsCancelled(); ++s) {
            Section* section = island->SectionAt(s);
            // e moves on only when an element stays. After a replacement the same position is
            // looked at again, so the pieces are themselves broken down if they can be.
            for (int32_t e = 0; section && e < section->Count();) {
                Def* element = section->elements.At(e);
                if (!element || Listed(keepKinds, element->kind) || !ExplodeAt(*section, e)) {
                    ++e;
                } else {
                    replaced = 1;
                    changed = true;
                }
                // Replaced positions are visited again, so visits may exceed the total counted
                // beforehand.
                ShowProgress(total, ++visits);
            }
        }
        if (changed)
            island->ClearBoxCache(1);
    }
    list.Clear();
    if (replaced)
        part->Invalidate(true, true, false);
    ClearStatus();
    return replaced;
}

// Takes the open islands out, orders the rest by nearest distance, appends the open ones and
// finally lets OrderInnerBeforeOuter go over the whole list. The result is 1 in every case, also
// without a part.
int32_t IslandBuilder::ReorderOpenIslands(const Point2D& start)
{
    if (!part)
        return 1;
    RemoveEmptyIslands();
    part->Invalidate(true, true, true);
    // The open islands leave the list in one pass, last first, the others
    // closing up behind them.
    DynPtrArray<Island> open(false);
    Island** items = part->islands.Items();
    const int32_t count = part->islands.Count();
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        Island* island = items[i];
        if (island && !island->IsClosed(0))
            open.InsertAt(island, -1);
        else
            items[kept++] = island;
    }
    // Without open islands the loop has rewritten each slot with its own content, so there is
    // nothing to shorten. Otherwise, from a, B, c, D with a and c open, B and D stay, and c and
    // then a are appended.
    if (open.Count() > 0) {
        part->islands.SetSize(kept);
        for (int32_t lo = 0, hi = open.Count() - 1; lo < hi; ++lo, --hi)
            std::swap(open.Items()[lo], open.Items()[hi]);
    }
    // The open islands are out of the list here, so they cannot influence the order of the closed
    // ones. If start is no point, null is passed instead.
    part->OrderIslandsByNearest(Def::IsNoPoint(start) ? nullptr : &start, PlainSearches());
    for (int32_t i = 0; i < open.Count(); ++i)
        part->islands.InsertAt(open.Items()[i], -1);
    open.Clear();
    part->Invalidate(true, true, false);
    part->OrderInnerBeforeOuter(PlainSearches());
    return 1;
}

// Moves each text element to a new island with the cut side of its old one. Sections and islands
// left empty by this are deleted.
void IslandBuilder::SeparateTextIslands(Part& part)
{
    for (int32_t i = 0; i < part.islands.Count(); ++i) {
        Island* island = part.islands.Items()[i];
        if (!island)
            continue;
        for (int32_t s = 0; s < island->sections.Count();) {
            Section* section = island->sections.Items()[s];
            for (int32_t e = 0; section && e < section->Count();) {
                Def* element = section->elements.At(e);
                if (!element || element->kind != Def::KindText) {
                    ++e;
                    continue;
                }
                Island* own = new (std::nothrow) Island(island->cutSide);
                Section* holder = own ? new (std::nothrow) Section(*section) : nullptr;
                // If memory runs out, the text stays in its old section and the walk goes on.
                if (!holder) {
                    delete own;
                    ++e;
                    continue;
                }
                // Removed without deleting, because the new section takes the element over. e
                // stays put, as the next element has moved into its place.
                section->elements.RemoveAt(e, false);
                holder->InsertElement(element, -1);
                own->InsertSection(holder, -1);
                // The new island goes in front of the one being emptied, so i has to follow. An
                // island at 4 with two texts ends up at 6, with the texts at 4 and 5.
                part.islands.InsertAt(own, i);
                ++i;
            }
            if (section && section->Count() == 0) {
                island->sections.RemoveAt(s, true);
                continue;
            }
            ++s;
        }
        island->ClearBoxCache(1);
        if (island->sections.Count() == 0) {
            part.islands.RemoveAt(i, true);
            // Makes up for the removal, or the island that moved into this slot would be skipped.
            --i;
        }
    }
    part.Invalidate(true, true, false);
}

// Moves the islands of part into new Parts, one per outer contour, so part is used up in the
// process. If nothing would remain in it, the last piece is put back: two outer contours without
// leftovers give one Part in out and the other in part itself. With leftovers both go to out and
// part keeps the rest.
int32_t IslandBuilder::SplitByOuterIslands(Part& part, DynPtrArray<Part>& out)
{
    if (out.Owns())
        out.DeleteAll();
    out.Clear();
    SeparateTextIslands(part);
    for (int32_t i = 0; i < part.islands.Count(); ++i) {
        Island* island = part.islands.Items()[i];
        if (!island)
            continue;
        if (!island->IsClosed(1))
            island->cutSide = Island::Central;
        island->ClearBoxCache(1);
        Box2D box;
        island->GetBounds(box, ProfileWalk);
    }
    // SmallerArea dereferences both islands, so null slots must go before sorting. Counting down
    // keeps the removals from shifting slots still to be visited.
    for (int32_t i = part.islands.Count() - 1; i >= 0; --i) {
        if (!part.islands.Items()[i])
            part.islands.RemoveAt(i, false);
    }
    // Smallest first, so a contour lying inside a larger one collects its own content before the
    // larger one can claim it.
    part.islands.SetCondition(&PartSortOrder::SmallerArea);
    part.islands.SortAll();

    DynPtrArray<Island> outers(false);
    for (int32_t i = 0; i < part.islands.Count(); ++i) {
        Island* island = part.islands.Items()[i];
        if (IsOuterCutIsland(island))
            outers.InsertAt(island, -1);
    }
    for (int32_t k = 0; k < outers.Count(); ++k) {
        Island* outer = outers.Items()[k];
        Part* piece = new (std::nothrow) Part();
        if (!piece)
            break;
        piece->name = part.name;
        piece->material = part.material;
        piece->gauge = part.gauge;
        // Stops at the outer contour: whatever sorts behind it has no smaller area. Islands taken
        // out close the gap, so i advances only past those that stay.
        for (int32_t i = 0; i < part.islands.Count();) {
            Island* island = part.islands.Items()[i];
            if (island == outer)
                break;
            // Another outer contour is never taken. Islands that merely cross the contour belong
            // to it as well as those inside.
            if (!IsOuterCutIsland(island) &&
                (Contains(outer, island) ||
                 outer->IntersectsIsland(*island, 0, nullptr, nullptr, nullptr, nullptr, 1))) {
                part.islands.RemoveAt(i, false);
                piece->InsertIsland(island, -1);
                continue;
            }
            ++i;
        }
        // The outer contour is added after its inner islands, which puts it last in the piece.
        for (int32_t i = 0; i < part.islands.Count(); ++i) {
            if (part.islands.Items()[i] == outer) {
                part.islands.RemoveAt(i, false);
                piece->InsertIsland(outer, -1);
                break;
            }
        }
        out.InsertAt(piece, -1);
    }
    outers.Clear();
    if (part.islands.Count() == 0 && out.Count() > 0) {
        Part* last = out.Items()[out.Count() - 1];
        out.RemoveAt(out.Count() - 1, false);
        for (int32_t i = 0; i < last->islands.Count(); ++i)
            part.islands.InsertAt(last->islands.Items()[i], -1);
        // Emptied before the delete, so that the islands now listed in part do not go with the
        // Part.
        last->islands.Clear();
        delete last;
    }
    part.Invalidate(true, true, false);
    return 1;
}
