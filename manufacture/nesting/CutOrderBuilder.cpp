// CutOrderList::BuildCutOrder: the automatic cut order of a nested sheet.
#include "manufacture/nesting/CutOrderList.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "core/ValueArray.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/BandSorter.h"
#include "manufacture/nesting/CutOrderFacts.h"
#include "manufacture/nesting/CutOrderGrouping.h"
#include "manufacture/nesting/CutOrderInnerFirst.h"
#include "manufacture/nesting/CutOrderPierce.h"
#include "manufacture/nesting/CutOrderSequencing.h"
#include "manufacture/nesting/IslandTouch.h"
#include "manufacture/nesting/NestIslands.h"

namespace {

Point2D StartCornerPoint(const MachineInfo& machine)
{
    switch (machine.cutOrderCorner) {
    case 1: return Point2D(0, machine.tableHeight);
    case 2: return Point2D(machine.tableWidth, 0);
    case 3: return Point2D(machine.tableWidth, machine.tableHeight);
    default: return Point2D(0, 0);
    }
}

// The step of the group with the longest cut; the first of equals.
int32_t RepresentativeOf(StepGroup& group, const CutOrderFacts* facts)
{
    int32_t best = -1;
    double longest = -1;
    for (int32_t i = 0; i < group.Count(); ++i) {
        CutOrderPos* step = group.Items()[i];
        // The groups keep the steps' own order: the step's slot reads the
        // facts in order.
        const StepFacts* record = facts ? facts->Of(step) : nullptr;
        const double length = record ? record->cutLength
                              : step && step->AttachedIsle ? nestisland::CutLength(*step->AttachedIsle)
                                                           : 0;
        if (length > longest) {
            longest = length;
            best = i;
        }
    }
    return best;
}

// The pierce of the method made one step at a time, when it reads and moves
// only that step's island; null for the centre mode, which reads the whole
// sheet, and for methods without a pierce.
StepPierce StepPierceOf(int32_t method)
{
    switch (method) {
    case 0:
    case 3:
        return [](CutOrderPos& step, MachineInfo*) { PierceStepAtStart(step); };
    case 1:
        return &PierceStepAtCorner;
    case 4:
    case 5:
    case 6:
    case 7:
        return [](CutOrderPos& step, MachineInfo* machine) {
            PierceStepAtExtreme(step, machine->cutOrderMethod);
        };
    default:
        return nullptr;
    }
}

// Whether no island is attached to two steps, so that piercing each step
// just before its tool is settled gives what piercing them all first gives.
bool IslandsApart(DynPtrArray<CutOrderPos>& steps)
{
    const int32_t n = steps.Count();
    ValueArray<uintptr_t> islands(n);
    if (n > 0 && !islands.Items())
        return false;
    int32_t used = 0;
    for (int32_t i = 0; i < n; ++i)
        if (CutOrderPos* step = steps.Items()[i])
            if (step->AttachedIsle)
                islands.Items()[used++] = reinterpret_cast<uintptr_t>(step->AttachedIsle);
    std::sort(islands.Items(), islands.Items() + used);
    return std::adjacent_find(islands.Items(), islands.Items() + used) == islands.Items() + used;
}

// Sets the list's facts for the build and takes them away again.
class FactsInUse
{
public:
    FactsInUse(CutOrderList& list, CutOrderFacts* facts) : list(list)
    {
        list.Facts = facts && facts->Ready() ? facts : nullptr;
        SetGroupingFacts(list.Facts);
    }
    ~FactsInUse()
    {
        list.Facts = nullptr;
        SetGroupingFacts(nullptr);
    }

private:
    CutOrderList& list;
};

// The steps stably sorted by OrderKey, as cutorder::StableSort by ByOrderKey
// orders them when no step is null, through a flat block of keys.
bool SortByOrderKey(DynPtrArray<CutOrderPos>& steps)
{
    struct Keyed {
        int32_t key;
        CutOrderPos* step;
    };
    const int32_t n = steps.Count();
    ValueArray<Keyed> keyed(n);
    if (n > 0 && !keyed.Items())
        return false;
    for (int32_t i = 0; i < n; ++i) {
        CutOrderPos* step = steps.Items()[i];
        if (!step)
            return false;
        keyed.Items()[i] = Keyed{step->OrderKey, step};
    }
    std::stable_sort(keyed.Items(), keyed.Items() + n,
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (int32_t i = 0; i < n; ++i)
        steps.Items()[i] = keyed.Items()[i].step;
    return true;
}

// How far ahead the flattening asks for a group, and for its steps.
const int32_t GroupAhead = 16;
const int32_t StepsAhead = 8;

// Reads the islands of the groups from the first on, as many groups as
// cutorder::TouchIslands takes steps (at least the first group, or the
// first of its steps); returns the first group not read.
int32_t TouchGroups(ValueArray<StepGroup*>& groups, int32_t first, const CutOrderFacts* facts)
{
    CutOrderPos* steps[cutorder::TouchBatch];
    int32_t count = 0;
    int32_t g = first;
    for (; g < groups.Count(); ++g) {
        StepGroup* group = groups.Items()[g];
        const int32_t size = group ? group->Count() : 0;
        if (g > first && count + size > cutorder::TouchBatch)
            break;
        for (int32_t j = 0; j < size && count < cutorder::TouchBatch; ++j)
            steps[count++] = group->Items()[j];
    }
    cutorder::TouchIslands(steps, count);
    // and the records their inner-first orders read.
    for (int32_t i = 0; facts && i < count; ++i)
        facts->PrefetchSlot(steps[i]);
    return g;
}

// The groups of one run, s onwards, with the index of each one's
// representative: Bring(step, k) exchanges group k with the first group from
// k on that has the step at its representative's index, as a scan from k
// would find it. Groups are known by an id that follows them as they move.
class RunSlots
{
public:
    RunSlots(StepGroups& groups, int32_t start, DynArray<int32_t>& indexList)
        : groups(groups), start(start), r(indexList.Count()), indexes(r), byStep(r), matched(0),
          slotOf(r), idAt(r)
    {
        DynArray<int32_t>::Node* node = indexList.FirstNode();
        for (int32_t l = 0; l < r && node; ++l, node = node->next)
            indexes.Items()[l] = node->value;
        for (int32_t l = 0; l < r; ++l) {
            slotOf.Items()[l] = l;
            idAt.Items()[l] = l;
            StepGroup* group = groups.Items()[start + l];
            const int32_t index = indexes.Items()[l];
            if (group && index >= 0)
                byStep.Items()[matched++] = Keyed{Key(group->Items()[index]), l};
        }
        std::sort(byStep.Items(), byStep.Items() + matched, Before);
    }

    void Bring(CutOrderPos* step, int32_t k)
    {
        const Keyed* all = byStep.Items();
        const Keyed* e = std::lower_bound(all, all + matched, Keyed{Key(step), -1}, Before);
        int32_t best = -1;
        for (; e < all + matched && e->step == Key(step); ++e) {
            const int32_t l = slotOf.Items()[e->id];
            if (l >= k && (best < 0 || l < best))
                best = l;
        }
        if (best < 0)
            return;
        StepGroup* t = groups.Items()[start + k];
        groups.Items()[start + k] = groups.Items()[start + best];
        groups.Items()[start + best] = t;
        int32_t* index = indexes.Items();
        const int32_t ti = index[k];
        index[k] = index[best];
        index[best] = ti;
        const int32_t idK = idAt.Items()[k], idBest = idAt.Items()[best];
        idAt.Items()[k] = idBest;
        idAt.Items()[best] = idK;
        slotOf.Items()[idBest] = k;
        slotOf.Items()[idK] = best;
    }

private:
    struct Keyed {
        uintptr_t step;
        int32_t id;
    };

    static uintptr_t Key(CutOrderPos* step) { return reinterpret_cast<uintptr_t>(step); }
    static bool Before(const Keyed& a, const Keyed& b)
    {
        return a.step < b.step || (a.step == b.step && a.id < b.id);
    }

    StepGroups& groups;
    const int32_t start;
    const int32_t r;
    ValueArray<int32_t> indexes;
    ValueArray<Keyed> byStep;
    int32_t matched;
    ValueArray<int32_t> slotOf;
    ValueArray<int32_t> idAt;
};

} // namespace

int32_t CutOrderList::BuildCutOrder(MachineInfo* machine, NestGroup* group)
{
    if (Positions.Count() < 2)
        return 0;
    if (!machine) {
        VokDatabase* db = VokDatabase::Get();
        machine = db ? db->GetMachine(0, true) : nullptr;
    }
    if (!machine || machine->keepCutOrder)
        return 0;

    // The steps' islands are measured once for the passes below, as their
    // tools are settled, and measured again wherever a pass moves their starts.
    std::unique_ptr<CutOrderFacts> measured(
        cutorder::MeasuresOnce() ? new (std::nothrow) CutOrderFacts(Positions, machine, false)
                                 : nullptr);
    // With the facts, a pierce of one island at a time is made in the same
    // pass, while the island is at hand.
    StepPierce pierce = measured && IslandsApart(Positions) ? StepPierceOf(machine->cutOrderMethod)
                                                            : nullptr;
    switch (pierce ? -1 : machine->cutOrderMethod) {
    case 0:
    case 3:
        PierceAtStart(*this);
        break;
    case 1:
        PierceAtCorner(*this, machine);
        break;
    case 2:
        PierceAtCorner(*this, machine);
        PierceTowardsCentre(*this, machine);
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        PierceAtExtreme(*this, machine->cutOrderMethod);
        break;
    default:
        break;
    }

    StepGroups groups(true);
    if (!StartGroups(*this, machine, groups, measured.get(), pierce)) {
        DeleteGroups(groups);
        return 0;
    }
    FactsInUse inUse(*this, measured.get());
    CutOrderFacts* facts = Facts;
    if (machine->multiTorch)
        GroupByTool(*this, machine, groups);
    int32_t result = GroupByCopies(*this, machine, groups, group) ? 1 : 0;
    // The steps keep their links through the build.
    const bool linked = facts ? facts->AnyLinks() : HasLinks();
    if (!linked)
        result = GroupByPart(*this, machine, groups) ? 1 : 0;

    Point2D running = StartCornerPoint(*machine);
    DynPtrArray<CutOrderPos> representatives(false);
    DynArray<int32_t> indexes;
    int32_t s = 0;
    for (int32_t i = 0; i < groups.Count(); ++i) {
        StepGroup* current = groups.Items()[i];
        const int32_t at = current ? RepresentativeOf(*current, facts) : -1;
        representatives.InsertAt(at >= 0 ? current->Items()[at] : nullptr, -1);
        indexes.InsertAt(at, -1);
        if (!EndsToolRun(*this, machine, groups, i) && !EndsCopiesRun(*this, machine, groups, i))
            continue;
        if (machine->cutOrderMethod == 2) {
            RelocatePierces(*this, representatives, machine);
            for (int32_t k = 0; k < representatives.Count(); ++k)
                if (CutOrderPos* step = representatives.Items()[k])
                    if (facts)
                        facts->Refresh(*step);
        }
        if (representatives.Count() > 1)
            BandSorter bands(machine, representatives, nullptr);
        CutInnerFirst(*this, machine, representatives);
        const int32_t r = representatives.Count();
        // Each group's inner-first order reads only its own steps: with one
        // torch and the facts, the groups are ordered in the order they were
        // made, which keeps to the steps' own order, once the run is in place.
        const bool apart = facts && !machine->multiTorch;
        ValueArray<StepGroup*> made(apart ? r : 0);
        for (int32_t k = 0; k < made.Count(); ++k)
            made.Items()[k] = groups.Items()[s + k];
        RunSlots slots(groups, s, indexes);
        for (int32_t k = 0; k < r; ++k) {
            slots.Bring(representatives.Items()[k], k);
            StepGroup* ordered = groups.Items()[s + k];
            if (!ordered || made.Count() == r)
                continue;
            if (machine->multiTorch) {
                cutorder::OrderByNearest(machine, *ordered, running, true, false);
                for (int32_t j = 0; j < ordered->Count(); ++j)
                    if (CutOrderPos* step = ordered->Items()[j])
                        if (facts)
                            facts->Refresh(*step);
            }
            CutInnerFirst(*this, machine, *ordered);
        }
        for (int32_t k = 0, touched = 0; k < made.Count(); ++k) {
            // The islands of the next few groups are read together.
            if (k == touched)
                touched = TouchGroups(made, k, facts);
            if (StepGroup* group = made.Items()[k])
                CutInnerFirst(*this, machine, *group);
        }
        s += r;
        representatives.Clear();
        indexes.RemoveAll();
    }

    DynPtrArray<CutOrderPos> flat(false);
    for (int32_t g = 0; g < groups.Count(); ++g) {
        // The groups lie scattered, in band order: each group some way
        // ahead is asked for, and the steps of a nearer one.
        if (g + GroupAhead < groups.Count())
            __builtin_prefetch(groups.Items()[g + GroupAhead]);
        if (g + StepsAhead < groups.Count())
            if (const StepGroup* ahead = groups.Items()[g + StepsAhead])
                __builtin_prefetch(ahead->Items());
        if (StepGroup* current = groups.Items()[g])
            for (int32_t k = 0; k < current->Count(); ++k)
                flat.InsertAt(current->Items()[k], -1);
    }
    DeleteGroups(groups);
    if (machine->multiTorch || linked)
        CutInnerFirst(*this, machine, flat);

    // Steps left out of every group keep no stale rank: they follow the
    // grouped steps in their present order, and the sort keeps equal keys
    // in place.
    const int32_t grouped = flat.Count();
    for (int32_t i = 0; i < grouped; ++i) {
        if (i + StepsAhead < grouped)
            __builtin_prefetch(flat.Items()[i + StepsAhead], 1);
        flat.Items()[i]->OrderKey = i;
    }
    int32_t next = grouped;
    ValueArray<CutOrderPos*> inGroups(grouped);
    for (int32_t i = 0; i < grouped; ++i)
        inGroups.Items()[i] = flat.Items()[i];
    std::sort(inGroups.Items(), inGroups.Items() + inGroups.Count());
    for (int32_t i = 0; i < Positions.Count(); ++i) {
        CutOrderPos* step = Positions.Items()[i];
        if (step && !std::binary_search(inGroups.Items(), inGroups.Items() + inGroups.Count(), step)) {
            flat.InsertAt(step, -1);
            step->OrderKey = next++;
        }
    }
    flat.Clear();
    if (!facts || !SortByOrderKey(Positions))
        cutorder::StableSort(Positions, &cutorder::ByOrderKey);
    // An inner contour is cut before the contour that encloses it, whatever
    // tool either is cut with; the ranks follow the final order.
    if (KeepInnerBeforeOuter(Positions, Facts) > 0)
        for (int32_t i = 0; i < Positions.Count(); ++i)
            if (Positions.Items()[i])
                Positions.Items()[i]->OrderKey = i;
    return result;
}
