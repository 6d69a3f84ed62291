// The gap and open-end check: free ends of the open runs on the cutting
// layer, paired into gaps that may be closed and open ends that may not.
#include "geometry/profile/islands/IslandBuilder.h"

#include <new>

#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {

const uint32_t GapCountFilter = IslandBuilder::ProfileWalk;

// The whole code must be found at position 1 of the first tool name, not just two characters as in
// IslandClassification.cpp.
bool OnCuttingLayer(Section* section)
{
    if (!section || section->toolNames.Count() < 1)
        return false;
    VokText code;
    VokDatabase::Get()->GetCutTypeCode(code, 0, 0);
    return !code.IsEmpty() && section->ToolName(0).Find(code, 1, false) == 1;
}

// The run from first to last counts when the Section of its first element,
// or else of its last, lies on the cutting layer.
bool RunOnCuttingLayer(ElementCursor& first, ElementCursor& last)
{
    return OnCuttingLayer(first.CurrentSection()) || OnCuttingLayer(last.CurrentSection());
}

void AddEnd(EndPointIndex& index, ElementCursor& cursor, uint32_t code)
{
    Def* element = cursor.Current();
    if (!element)
        return;
    const Point2D p = code == EndPoint::CodeStart ? element->StartPoint() : element->EndPoint();
    // The entry gets a cursor of its own, because CheckGaps moves the one passed in on to the next
    // run.
    index.Add(p, true, code, cursor.Clone());
}

// Ends that meet another end within the gap tolerance are joined already:
// they are neither gaps nor open ends.
void MarkTouchingEnds(EndPointIndex& index, double gapTolerance)
{
    // The caller's search range is put back at the end; in between, the index looks only for ends
    // within the gap tolerance.
    const double minimum = index.minimumDistance, maximum = index.maximumDistance;
    index.SetRange(0, gapTolerance);
    index.Sort();
    for (int32_t i = 0; i < index.Count(); ++i) {
        EndPoint* e = index.EntryAt(i);
        index.CollectFree(e->point);
        for (int32_t m = 0; m < index.MatchCount(); ++m) {
            // An end also finds itself at distance 0, so only a match at another position counts
            // as touching.
            if (index.MatchPosition(m) != i) {
                index.SetUsedFlag(i, EndPointIndex::FlagUsed);
                break;
            }
        }
    }
    // A touching end found later still marks the earlier one.
    for (int32_t i = 0; i < index.Count(); ++i) {
        if (index.UsedFlag(i) != EndPointIndex::FlagUsed)
            continue;
        index.CollectFree(index.EntryAt(i)->point);
        for (int32_t m = 0; m < index.MatchCount(); ++m)
            index.SetUsedFlag(index.MatchPosition(m), EndPointIndex::FlagUsed);
    }
    index.SetRange(minimum, maximum);
}

}

// Collects the ends of each open run, discards those that touch, pairs the near ones into Gaps and
// the remaining ones into OpenEnds. The result counts groups: one for a gap, but two for a pair of
// open ends, one group at each point.
int32_t IslandBuilder::CheckGaps()
{
    RefreshTolerances();
    int32_t made = 0;
    SetStatusAndStage(u"Checking for Gaps", 1);
    // A closing distance below the gap tolerance leaves no room for gaps.
    const double closing = closingDistance > gapTolerance ? closingDistance : gapTolerance;
    // With a gap tolerance of 0.1 and a closing distance of 5, ends 0.1 to 5 apart can form a gap;
    // below that they count as joined, and beyond 5 they are left for the open-end search.
    index.Reset(gapTolerance, closing);
    const int32_t joinAuto = VokDatabase::Get()->setup.joinLoose ? 1 : 0;

    for (int32_t i = 0; part && i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island || !island->affectsRepair)
            continue;
        island->RemoveEmptySlots(1);
        if (CheckIsland(island, 0, 0) == 1)
            continue;
        ElementCursor first(GapCountFilter, island);
        ElementCursor islandLast(GapCountFilter, island);
        first.ToFirst();
        islandLast.ToLast();
        if (!first.Current() || !islandLast.Current())
            continue;
        // Each round covers one unbroken run: CloseChain pulls last back to where the chain
        // breaks, and the next run starts at the element after it. If elements 1 to 3 connect and
        // 4 to 5 connect, the runs 1-3 and 4-5 give four ends.
        for (;;) {
            ElementCursor last(islandLast);
            const int32_t reached = CloseChain(first, last, joinAuto, closingDistance);
            if (RunOnCuttingLayer(first, last)) {
                AddEnd(index, first, EndPoint::CodeStart);
                AddEnd(index, last, EndPoint::CodeEnd);
            }
            if (reached == 1 || last.IsSamePosition(islandLast))
                break;
            first = last;
            if (first.Next() || !first.Current())
                break;
        }
    }
    ClearStatus();

    SetStatusAndStage(u"Checking for Gaps", index.Count());
    MarkTouchingEnds(index, gapTolerance);
    // MarkTouchingEnds sorted the index for its own range, so it is sorted again for the restored
    // one.
    index.Sort();
    Gaps.DeleteAll();
    for (int32_t i = 0; i < index.Count(); ++i) {
        if (!index.IsFree(i)) {
            StepProgress();
            continue;
        }
        EndPoint* e = index.EntryAt(i);
        index.CollectFree(e->point);
        // The first free partner is taken and both ends are marked used, which ends this loop and
        // keeps either end out of a second gap.
        for (int32_t m = 0; m < index.MatchCount() && index.IsFree(i); ++m) {
            const int32_t j = index.MatchPosition(m);
            EndPoint* other = index.EntryAt(j);
            if (j == i || !e->cursor || !other->cursor)
                continue;
            DefGroup* group = new (std::nothrow) DefGroup(e->point);
            if (!group)
                continue;
            group->Add(*e->cursor, e->endCode);
            group->Add(*other->cursor, other->endCode);
            Gaps.InsertAt(group, -1);
            ++made;
            index.SetUsedFlag(i, EndPointIndex::FlagUsed);
            index.SetUsedFlag(j, EndPointIndex::FlagUsed);
        }
        StepProgress();
    }
    ClearStatus();

    SetStatusAndStage(u"Checking for Open Ends", index.Count());
    // The range now begins where the gap search stopped, and ends already used by a touch or a gap
    // are no longer free.
    index.SetRange(closing, NoValue);
    index.Sort();
    OpenEnds.DeleteAll();
    for (int32_t i = 0; i < index.Count(); ++i) {
        if (!index.IsFree(i)) {
            StepProgress();
            continue;
        }
        EndPoint* e = index.EntryAt(i);
        index.CollectFree(e->point);
        for (int32_t m = 0; m < index.MatchCount() && index.IsFree(i); ++m) {
            const int32_t j = index.MatchPosition(m);
            if (j == i)
                continue;
            DefGroup* here = new (std::nothrow) DefGroup(e->point);
            DefGroup* there = new (std::nothrow) DefGroup(index.EntryAt(j)->point);
            if (here) {
                OpenEnds.InsertAt(here, -1);
                ++made;
            }
            if (there) {
                OpenEnds.InsertAt(there, -1);
                ++made;
            }
            index.SetUsedFlag(i, EndPointIndex::FlagUsed);
            index.SetUsedFlag(j, EndPointIndex::FlagUsed);
        }
        StepProgress();
    }
    ClearStatus();
    return made;
}
