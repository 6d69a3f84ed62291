#include "manufacture/nesting/CutOrderGrouping.h"

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/ValueArray.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nesting/CutOrderFacts.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/CutOrderSequencing.h"
#include "manufacture/nesting/IslandTouch.h"
#include "manufacture/nesting/NestGroup.h"
#include "manufacture/nesting/NestIslands.h"

namespace {

NestGroup* g_groupingNest = nullptr;
MachineInfo* g_groupingMachine = nullptr;
double g_groupingTolerance = 0.01;
const CutOrderFacts* g_groupingFacts = nullptr;

// Island::GetTorchCount of the grouping machine, from the facts when they
// hold the step and were measured with that machine.
int32_t TorchCountOf(const CutOrderPos& step)
{
    if (g_groupingFacts && g_groupingFacts->Machine() == g_groupingMachine)
        if (const StepFacts* record = g_groupingFacts->Of(&step))
            return record->torchCount;
    return step.AttachedIsle->GetTorchCount(g_groupingMachine);
}

ToolInfo* FoundTool(MachineInfo* machine, const VokText& name, bool fallback)
{
    VokText copy(name);
    const int32_t index = machine ? machine->FindTool(copy.CStr(), fallback) : -1;
    return index >= 0 ? machine->ToolAt(index) : nullptr;
}

double ItemValue(ToolInfo* tool, const char16_t* item)
{
    double value = 0;
    if (tool)
        tool->GetItem(item, value);
    return value;
}

VokText CodeOf(const VokText& name)
{
    VokText code(name);
    if (code.Length() > 2)
        code.KeepRange(1, 2);
    return code;
}

bool SingleTorchTools(const CutOrderPos* a, const CutOrderPos* b)
{
    return g_groupingMachine && a && b && a->AttachedIsle && b->AttachedIsle &&
           TorchCountOf(*a) == 1 && TorchCountOf(*b) == 1;
}

StepGroup* NewGroup()
{
    StepGroup* group = new (std::nothrow) StepGroup(true);
    return group;
}

// Appends the runs of the sorted group where neighbours do not differ.
void CutIntoRuns(StepGroup& sorted, StepGroups& groups, bool (*differ)(CutOrderPos*, CutOrderPos*))
{
    StepGroup* run = nullptr;
    for (int32_t i = 0; i < sorted.Count(); ++i) {
        CutOrderPos* step = sorted.Items()[i];
        if (!run || differ(step, sorted.Items()[i - 1])) {
            run = NewGroup();
            if (!run)
                return;
            groups.InsertAt(run, -1);
        }
        run->InsertAt(step, -1);
    }
}

bool CopiesRunBreak(CutOrderPos* next, CutOrderPos* step)
{
    return CopiesDiffer(next, step, 1.0);
}

bool PartRunBreak(CutOrderPos* next, CutOrderPos* step)
{
    return next && step && next->PartIndex != step->PartIndex;
}

// Whether CompareCopies lets every step of the group stand before every
// other: all single-torch, or all of one copy. The pointer array's quicksort
// then swaps nothing, though it compares every pair on the way.
bool AllEqualByCopies(StepGroup& group)
{
    bool allSingle = true, allOneCopy = true;
    for (int32_t i = 0; i < group.Count() && (allSingle || allOneCopy); ++i) {
        const CutOrderPos* step = group.Items()[i];
        if (!step)
            continue;
        const int32_t copies = g_groupingNest && step->Ids.Count() > 0 ? step->Copies : 1;
        allOneCopy = allOneCopy && copies == 1;
        allSingle = allSingle && g_groupingMachine && step->AttachedIsle &&
                    TorchCountOf(*step) == 1;
    }
    return allSingle || allOneCopy;
}

// Whether the group is in ComparePart's order already. The order is a total
// preorder and the quicksort's pivot is the last step, so a sorted group is
// left as it is, after a comparison of every pair.
bool InPartOrder(StepGroup& group)
{
    for (int32_t i = 0; i < group.Count(); ++i) {
        // A null step stands anywhere, which breaks the preorder.
        if (!group.Items()[i])
            return false;
        if (i > 0 && !ComparePart(group.Items()[i - 1], group.Items()[i]))
            return false;
    }
    return true;
}

// What the part grouping reads of a step, read once.
struct PartKey
{
    int32_t part;
    int32_t firstId;
};

// Appends the group's steps as one run.
void MoveIntoOneRun(StepGroup& group, StepGroups& groups)
{
    if (group.Count() == 0)
        return;
    StepGroup* run = NewGroup();
    if (!run)
        return;
    groups.InsertAt(run, -1);
    run->AppendAll(group);
}

// Appends the runs of the group, a new one at each step whose flag is set.
void CutIntoRunsAt(StepGroup& group, const uint8_t* starts, StepGroups& groups)
{
    StepGroup* run = nullptr;
    for (int32_t i = 0; i < group.Count(); ++i) {
        if (!run || starts[i]) {
            run = NewGroup();
            if (!run)
                return;
            groups.InsertAt(run, -1);
        }
        run->InsertAt(group.Items()[i], -1);
    }
}

// Fetches each step's copies and spacing from its part position. Whether
// CompareCopies lets every step stand before every other (AllEqualByCopies),
// read in the same pass: then no two neighbours differ either, and the group
// is one run.
bool FetchCopies(StepGroup& group)
{
    bool allSingle = true, allOneCopy = true;
    for (int32_t i = 0; i < group.Count(); ++i) {
        CutOrderPos* step = group.Items()[i];
        step->Copies = 1;
        step->CopySpacing = 0;
        if (g_groupingNest && step->Ids.Count() > 0)
            if (PartPosition* position = g_groupingNest->PositionAt(step->PartIndex)) {
                step->Copies = position->Copies;
                step->CopySpacing = position->CopySpacing;
            }
        allOneCopy = allOneCopy && step->Copies == 1;
        allSingle = allSingle && g_groupingMachine && step->AttachedIsle && TorchCountOf(*step) == 1;
    }
    return allSingle || allOneCopy;
}

// Whether the group is in ComparePart's order, from keys read once, with
// where its runs start; false, with nothing marked, when it is not.
bool PartRunsInOrder(StepGroup& group, uint8_t* starts)
{
    const int32_t n = group.Count();
    ValueArray<PartKey> keys(n);
    PartKey* key = keys.Items();
    if (!key || !starts)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        const CutOrderPos* step = group.Items()[i];
        if (!step)
            return false;
        key[i] = PartKey{step->PartIndex, step->FirstId()};
    }
    for (int32_t i = 1; i < n; ++i) {
        const PartKey& a = key[i - 1];
        const PartKey& b = key[i];
        // ComparePart(a, b)
        if (a.part != b.part ? !(a.part < b.part) : !(a.firstId <= b.firstId))
            return false;
    }
    for (int32_t i = 0; i < n; ++i)
        starts[i] = i == 0 || key[i].part != key[i - 1].part;
    return true;
}

// Sorts each group present at the start and replaces it by its runs; a group
// that the sort would leave as it is is not sorted. The copies grouping
// fetches each step's copies first; with the steps read once, a group that
// stays as it is is cut into its runs from what that one reading found.
bool RegroupEach(StepGroups& groups, int (*order)(const CutOrderPos*, const CutOrderPos*),
                 bool (*differ)(CutOrderPos*, CutOrderPos*), bool fetchCopies,
                 bool (*unchanged)(StepGroup&))
{
    const int32_t start = groups.Count();
    for (int32_t g = 0; g < start; ++g) {
        StepGroup* group = groups.Items()[g];
        if (!group)
            continue;
        // Read once: the copies, or the parts and their order.
        if (cutorder::MeasuresOnce()) {
            ValueArray<uint8_t> starts(fetchCopies ? 0 : group->Count());
            if (fetchCopies ? FetchCopies(*group) : PartRunsInOrder(*group, starts.Items())) {
                if (fetchCopies)
                    MoveIntoOneRun(*group, groups);
                else
                    CutIntoRunsAt(*group, starts.Items(), groups);
                continue;
            }
        } else if (fetchCopies) {
            FetchCopies(*group);
        }
        if (!unchanged(*group)) {
            group->SetCondition(order);
            group->SortAll();
        }
        CutIntoRuns(*group, groups, differ);
    }
    for (int32_t g = 0; g < start; ++g) {
        StepGroup* group = groups.RemoveAt(0, false);
        if (group) {
            group->Clear();
            delete group;
        }
    }
    return groups.Count() > 0;
}

} // namespace

void SetGroupingFacts(const CutOrderFacts* facts)
{
    g_groupingFacts = facts;
}

void DeleteGroups(StepGroups& groups)
{
    for (int32_t g = 0; g < groups.Count(); ++g)
        if (StepGroup* group = groups.Items()[g]) {
            group->Clear();
            delete group;
        }
    groups.Clear();
}

bool StartGroups(CutOrderList& list, MachineInfo* machine, StepGroups& groups,
                 CutOrderFacts* facts, StepPierce pierce)
{
    StepGroup* group = NewGroup();
    if (!group)
        return false;
    groups.InsertAt(group, -1);
    const int32_t n = list.GetCount();
    for (int32_t i = 0; i < n; ++i) {
        // The islands of the next few steps are read together.
        if (i % cutorder::TouchBatch == 0)
            cutorder::TouchIslands(list.Positions.Items() + i,
                                   n - i < cutorder::TouchBatch ? n - i : cutorder::TouchBatch);
        CutOrderPos* step = list.Positions.Items()[i];
        if (step && pierce)
            pierce(*step, machine);
        if (!step || !step->AttachedIsle)
            continue;
        SubstituteSmallHoleTool(*step->AttachedIsle, machine);
        if (facts)
            facts->Refresh(*step);
        group->InsertAt(step, -1);
    }
    return group->Count() > 0;
}

bool SubstituteSmallHoleTool(Island& island, MachineInfo* machine)
{
    const VokText name = nestisland::FirstNonNullTool(island);
    int32_t flag = 0;
    if (name.Find(u"CT") > 0) {
        ToolInfo* tool = FoundTool(machine, name, true);
        if (tool) {
            flag = int32_t(ItemValue(tool, u"TI74"));
            if (flag) {
                const double limit = ItemValue(tool, u"TI06");
                Box2D box;
                island.GetBounds(box, nestisland::FilterProfile);
                if (box.Width() >= limit || box.Height() >= limit)
                    flag = 0;
            }
        }
    }
    if (name.Find(u"DT") > 0) {
        ToolInfo* tool = FoundTool(machine, name, true);
        if (tool)
            flag = int32_t(ItemValue(tool, u"TI112"));
    }
    if (!flag)
        return false;
    ToolInfo* marker = FoundTool(machine, VokText(u"MT"), true);
    const VokText replacement = marker ? marker->code : VokText(u"MT");
    for (int32_t s = 0; s < island.Count(); ++s)
        if (Section* section = island.SectionAt(s))
            section->ToolName(0) = replacement;
    return true;
}

bool GroupByTool(CutOrderList& list, MachineInfo* machine, StepGroups& groups)
{
    if (groups.Count() == 0 || !groups.Items()[0])
        return false;
    StepGroup* first = groups.Items()[0];
    StepGroup* noTool = nullptr;
    for (int32_t type = 0; type < MachineInfo::CutTypeCount; ++type) {
        const VokText code(MachineInfo::CutTypeCode(type));
        ToolInfo* tool = FoundTool(machine, code, true);
        const VokText toolName = tool ? tool->code : VokText(u"NT0");
        if (!toolName.EqualsNoCase(u"NT0"))
            continue;
        const int32_t most = first->Count() < list.GetCount() ? first->Count() : list.GetCount();
        for (int32_t i = 0; i < most; ++i) {
            CutOrderPos* step = first->Items()[i];
            VokText name = nestisland::FirstNonNullTool(*step->AttachedIsle);
            if (name.Find(code) != 1)
                continue;
            if (!noTool && !(noTool = NewGroup()))
                return false;
            noTool->InsertAt(step, -1);
        }
    }
    if (noTool)
        groups.InsertAt(noTool, -1);
    for (int32_t e = 0; machine && e < machine->toolOrder.Count(); ++e) {
        const VokText* entryText = machine->toolOrder.Items()[e];
        if (!entryText)
            continue;
        const VokText entry(*entryText);
        const VokText entryCode = CodeOf(entry);
        ToolInfo* defaultTool = FoundTool(machine, entryCode, true);
        const VokText defaultName = defaultTool ? defaultTool->code : VokText();
        StepGroup* collected = nullptr;
        for (int32_t i = 0; i < first->Count(); ++i) {
            CutOrderPos* step = first->Items()[i];
            const VokText name = nestisland::FirstNonNullTool(*step->AttachedIsle);
            const VokText code = CodeOf(name);
            bool joins;
            if (entryCode.EqualsExact(VokText(u"CT")))
                joins = code.EqualsExact(entryCode) && entry.EqualsExact(defaultName);
            else
                joins = name.EqualsExact(entry) ||
                        (code.EqualsExact(entryCode) && entry.EqualsExact(defaultName) &&
                         !FoundTool(machine, name, false));
            if (!joins)
                continue;
            if (!collected && !(collected = NewGroup()))
                return false;
            collected->InsertAt(step, -1);
        }
        if (collected)
            groups.InsertAt(collected, -1);
    }
    groups.RemoveAt(0, false);
    first->Clear();
    delete first;
    return groups.Count() > 0;
}

int CompareCopies(const CutOrderPos* a, const CutOrderPos* b)
{
    if (!a || !b)
        return 1;
    const int32_t ca = g_groupingNest && a->Ids.Count() > 0 ? a->Copies : 1;
    const int32_t cb = g_groupingNest && b->Ids.Count() > 0 ? b->Copies : 1;
    if (SingleTorchTools(a, b))
        return 1;
    if (ca != cb || ca == 1)
        return ca >= cb;
    const double sa = g_groupingNest && a->Ids.Count() > 0 ? a->CopySpacing : 0;
    const double sb = g_groupingNest && b->Ids.Count() > 0 ? b->CopySpacing : 0;
    return std::fabs(sa - sb) < g_groupingTolerance || sa >= sb;
}

int ComparePart(const CutOrderPos* a, const CutOrderPos* b)
{
    if (!a || !b)
        return 1;
    if (a->PartIndex != b->PartIndex)
        return a->PartIndex < b->PartIndex;
    return a->FirstId() <= b->FirstId();
}

bool CopiesDiffer(CutOrderPos* a, CutOrderPos* b, double tolerance)
{
    if (!a || !b)
        return true;
    if (SingleTorchTools(a, b))
        return false;
    const int32_t ca = a->GetCopies(g_groupingNest, true);
    const int32_t cb = b->GetCopies(g_groupingNest, true);
    if (ca != cb)
        return true;
    if (ca == 1)
        return false;
    const double sa = a->GetCopySpacing(g_groupingNest, true);
    const double sb = b->GetCopySpacing(g_groupingNest, true);
    return std::fabs(sa - sb) >= tolerance;
}

bool GroupByCopies(CutOrderList&, MachineInfo* machine, StepGroups& groups, NestGroup* group)
{
    g_groupingNest = group;
    g_groupingMachine = machine;
    g_groupingTolerance = 10 * Def::LengthTolerance();
    return RegroupEach(groups, &CompareCopies, &CopiesRunBreak, true, &AllEqualByCopies);
}

bool GroupByPart(CutOrderList&, MachineInfo*, StepGroups& groups)
{
    return RegroupEach(groups, &ComparePart, &PartRunBreak, false, &InPartOrder);
}

bool EndsToolRun(CutOrderList&, MachineInfo* machine, StepGroups& groups, int32_t i)
{
    if (i >= groups.Count() - 1)
        return true;
    if (!machine || !machine->multiTorch)
        return false;
    StepGroup* a = groups.Items()[i];
    StepGroup* b = groups.Items()[i + 1];
    if (!a || !b || a->Count() == 0 || b->Count() == 0)
        return true;
    return !nestisland::FirstNonNullTool(*a->Items()[0]->AttachedIsle)
                .EqualsExact(nestisland::FirstNonNullTool(*b->Items()[0]->AttachedIsle));
}

bool EndsCopiesRun(CutOrderList&, MachineInfo*, StepGroups& groups, int32_t i)
{
    if (i >= groups.Count() - 1)
        return true;
    StepGroup* a = groups.Items()[i];
    StepGroup* b = groups.Items()[i + 1];
    if (!a || !b || a->Count() == 0 || b->Count() == 0)
        return true;
    return CopiesDiffer(a->Items()[0], b->Items()[0], 1.0);
}
