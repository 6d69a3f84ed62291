/*
 * Two lookup routes are built over one table of island measurements: a slot number written into
 * each step, and a hash table keyed by the step's address. The constructor fills both, and Measure
 * writes a record there or later through Refresh. Of and Find hand out pointers into that table,
 * or null when a record has no measured island. Tool results are cached by name across
 * measurements, so equal names share one evaluation. The free box tests at the end work on
 * finished records alone.
 */
#include "manufacture/nesting/CutOrderFacts.h"

#include "core/Box2D.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "manufacture/nesting/CutOrderPos.h"
#include "manufacture/nesting/NestIslands.h"

namespace {

bool g_measureOnce = true;

// Slack of the loose box tests against rounding in the islands' own.
const double kSlack = 1e-6;

void Store(const Box2D& box, double* out)
{
    out[0] = box.MinX();
    out[1] = box.MinY();
    out[2] = box.MaxX();
    out[3] = box.MaxY();
}

} // namespace

// The member n has to stay declared before records and places, because both are sized from it
// during initialization. Slots and step pointers are written even when measure is false, which is
// what lets a later Refresh recognise the step.
CutOrderFacts::CutOrderFacts(DynPtrArray<CutOrderPos>& steps, MachineInfo* machine, bool measure)
    : n(steps.Count()), machine(machine), reach(-1), records(steps.Count()),
      places(n > 0 ? int32_t(1) << PlaceBits(n) : 0), placeShift(64 - PlaceBits(n)),
      placed(false), linked(false)
{
    // The table keeps room to spare, so that every probe ends.
    if (places.Items() && places.Count() > n) {
        for (int32_t i = 0; i < places.Count(); ++i)
            places.Items()[i].slot = -1;
        for (int32_t i = 0; i < n; ++i) {
            const uintptr_t key = reinterpret_cast<uintptr_t>(steps.Items()[i]);
            if (!key)
                continue;
            const int32_t mask = places.Count() - 1;
            int32_t at = PlaceOf(key);
            while (places.Items()[at].slot >= 0 && places.Items()[at].step != key)
                at = (at + 1) & mask;
            // A step listed twice keeps its later index here, and FactSlot below ends on the same
            // one, so both routes reach the same record.
            places.Items()[at] = Place{key, i};
        }
        placed = true;
    }
    // The margin is a hundred tolerances, so a tolerance of 0.001 gives a reach of 0.1. Without a
    // database it stays at -1, which MayContain takes as unable to rule anything out.
    if (VokDatabase* db = VokDatabase::Get())
        reach = 100 * db->setup.GetTolerance();
    for (int32_t i = 0; i < n && records.Items(); ++i) {
        CutOrderPos* step = steps.Items()[i];
        if (!step)
            continue;
        step->FactSlot = i;
        linked = linked || step->HasLinks();
        records.Items()[i].step = step;
        if (measure)
            Measure(*step, records.Items()[i]);
    }
}

// The slot is only a hint, since the step may carry one from another table. The record must
// therefore name this very step and the island attached to it now; a step whose island was
// exchanged gets null until Refresh.
const StepFacts* CutOrderFacts::Of(const CutOrderPos* step) const
{
    if (!step || step->FactSlot < 0 || step->FactSlot >= records.Count())
        return nullptr;
    const StepFacts& record = records.Items()[step->FactSlot];
    if (record.step != step || !record.island || record.island != step->AttachedIsle)
        return nullptr;
    return &record;
}

namespace {

// The value kept for the name, or null.
const int32_t* Known(DynArray<ToolNameValue>& names, const VokText& name)
{
    for (DynArray<ToolNameValue>::Node* node = names.FirstNode(); node; node = node->next)
        if (node->value.name.EqualsExact(name))
            return &node->value.value;
    return nullptr;
}

} // namespace

bool CutOrderFacts::InnerFirstTool(Island& island)
{
    // The name nestisland::FirstNonNullTool gives, read in place.
    const VokText* first = nullptr;
    for (int32_t s = 0; s < island.sections.Count() && !first; ++s) {
        Section* section = island.sections.Items()[s];
        if (section && section->toolNames.Count() > 0 && !section->ToolName(0).IsEmpty())
            first = &section->ToolName(0);
    }
    const VokText name = first ? *first : VokText();
    // An empty name is a valid key too. Once MostNames names are kept, further ones are still
    // answered correctly but worked out on each call.
    if (const int32_t* known = Known(innerFirstByTool, name))
        return *known != 0;
    const VokText code = nestisland::ToolCode(island);
    const bool result = code.EqualsExact(VokText(u"CT")) || code.EqualsExact(VokText(u"BT"));
    if (innerFirstByTool.Count() < MostNames)
        innerFirstByTool.InsertAt(ToolNameValue{name, result ? 1 : 0}, -1);
    return result;
}

int32_t CutOrderFacts::TorchCount(Island& island)
{
    // With a machine, the count of a one-Section island follows from its
    // Section's first tool name alone.
    Section* only = island.sections.Count() == 1 ? island.sections.Items()[0] : nullptr;
    if (!machine || !only || only->toolNames.Count() == 0)
        return island.GetTorchCount(machine);
    const VokText& name = only->ToolName(0);
    if (const int32_t* known = Known(torchesByTool, name))
        return *known;
    const int32_t count = island.GetTorchCount(machine);
    if (torchesByTool.Count() < MostNames)
        torchesByTool.InsertAt(ToolNameValue{name, count}, -1);
    return count;
}

// Gives at least 16 places and otherwise the first power of two that is at least twice n: 9 steps
// need 18, so 5 bits and 32 places. The comparison is done in 64 bits so that doubling n cannot
// overflow, and the cap of 30 keeps the size within int32_t.
int32_t CutOrderFacts::PlaceBits(int32_t n)
{
    int32_t bits = 4;
    while (bits < 30 && (int64_t(1) << bits) < 2 * int64_t(n))
        ++bits;
    return bits;
}

int32_t CutOrderFacts::PlaceOf(uintptr_t key) const
{
    // The product's top bits become the index: with 32 places the shift is 59, leaving 0 to 31.
    // The constructor and every lookup must use this same function, or stored steps would not be
    // found.
    return int32_t((uint64_t(key >> 3) * 0x9E3779B97F4A7C15ull) >> placeShift);
}

const StepFacts* CutOrderFacts::Find(const CutOrderPos* step) const
{
    if (!step)
        return nullptr;
    // Without an address table the slot route answers instead, and that one does read the step and
    // checks its current island.
    if (!placed)
        return Of(step);
    const uintptr_t key = reinterpret_cast<uintptr_t>(step);
    const int32_t mask = places.Count() - 1;
    for (int32_t at = PlaceOf(key);; at = (at + 1) & mask) {
        const Place& place = places.Items()[at];
        if (place.slot < 0)
            return nullptr;
        if (place.step == key) {
            const StepFacts& record = records.Items()[place.slot];
            return record.step == step && record.island ? &record : nullptr;
        }
    }
}

void CutOrderFacts::PrefetchPlace(const CutOrderPos* step) const
{
    if (step && placed)
        __builtin_prefetch(places.Items() + PlaceOf(reinterpret_cast<uintptr_t>(step)));
}

void CutOrderFacts::PrefetchRecord(const CutOrderPos* step) const
{
    if (!step || !placed)
        return;
    const uintptr_t key = reinterpret_cast<uintptr_t>(step);
    const int32_t mask = places.Count() - 1;
    for (int32_t at = PlaceOf(key);; at = (at + 1) & mask) {
        const Place& place = places.Items()[at];
        if (place.slot < 0)
            return;
        if (place.step == key) {
            const char* record = reinterpret_cast<const char*>(records.Items() + place.slot);
            __builtin_prefetch(record);
            // The last byte is requested as well because a record can straddle a cache line
            // boundary.
            __builtin_prefetch(record + sizeof(StepFacts) - 1);
            return;
        }
    }
}

void CutOrderFacts::PrefetchSlot(const CutOrderPos* step) const
{
    if (!step || step->FactSlot < 0 || step->FactSlot >= records.Count())
        return;
    const char* record = reinterpret_cast<const char*>(records.Items() + step->FactSlot);
    __builtin_prefetch(record);
    __builtin_prefetch(record + sizeof(StepFacts) - 1);
}

void CutOrderFacts::Refresh(CutOrderPos& step)
{
    if (step.FactSlot >= 0 && step.FactSlot < records.Count() &&
        records.Items()[step.FactSlot].step == &step)
        Measure(step, records.Items()[step.FactSlot]);
}

void CutOrderFacts::Measure(CutOrderPos& step, StepFacts& out)
{
    // Clearing first means a step that lost its island keeps a null island in its record, so Of
    // and Find stop returning the old measurements.
    out = StepFacts();
    out.step = &step;
    Island* island = step.AttachedIsle;
    if (!island)
        return;
    out.island = island;
    // Measuring leaves the island's own box as it was.
    const Box2D kept(island->box);
    Box2D b;
    island->GetBounds(b, nestisland::FilterContains);
    Store(b, out.containsBox);
    island->GetBounds(b, nestisland::FilterProfile);
    Store(b, out.profileBox);
    island->box.Assign(kept);
    out.cutLength = nestisland::CutLength(*island);
    out.cutSide = island->cutSide;
    out.torchCount = TorchCount(*island);
    out.innerFirstTool = InnerFirstTool(*island);
    out.controlled = nestisland::IsControlled(*island);
}

bool MayContain(const StepFacts& outer, const StepFacts& inner, double reach)
{
    if (reach < 0)
        return true;
    // With a reach of 0.1 and an outer minimum of 10, an inner minimum of 9.95 passes, while 9.8
    // lies below 9.899999 and is rejected.
    const double c = reach + kSlack;
    const double* a = outer.containsBox;
    const double* b = inner.containsBox;
    return !(a[0] - c > b[0] || a[1] - c > b[1] || b[2] > a[2] + c || b[3] > a[3] + c);
}

// Boxes that merely touch count as overlapping: an edge at 5 against one at 5 passes, against one
// at 5.1 it does not.
bool MayOverlap(const StepFacts& a, const StepFacts& b)
{
    const double* p = a.profileBox;
    const double* q = b.profileBox;
    return !(p[0] > q[2] + kSlack || q[0] > p[2] + kSlack || p[1] > q[3] + kSlack ||
             q[1] > p[3] + kSlack);
}

void cutorder::SetMeasureOnce(bool on)
{
    g_measureOnce = on;
}

bool cutorder::MeasuresOnce()
{
    return g_measureOnce;
}
