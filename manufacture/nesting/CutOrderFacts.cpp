#include "manufacture/nesting/CutOrderFacts.h"

#include "core/Box2D.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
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

CutOrderFacts::CutOrderFacts(DynPtrArray<CutOrderPos>& steps, MachineInfo* machine, bool measure)
    : n(steps.Count()), machine(machine), reach(-1), records(steps.Count())
{
    if (VokDatabase* db = VokDatabase::Get())
        reach = 100 * db->setup.GetTolerance();
    for (int32_t i = 0; i < n && records.Items(); ++i) {
        CutOrderPos* step = steps.Items()[i];
        if (!step)
            continue;
        step->FactSlot = i;
        records.Items()[i].step = step;
        if (measure)
            Measure(*step, records.Items()[i]);
    }
}

const StepFacts* CutOrderFacts::Of(const CutOrderPos* step) const
{
    if (!step || step->FactSlot < 0 || step->FactSlot >= records.Count())
        return nullptr;
    const StepFacts& record = records.Items()[step->FactSlot];
    if (record.step != step || !record.island || record.island != step->AttachedIsle)
        return nullptr;
    return &record;
}

int32_t CutOrderFacts::TorchCount(const StepFacts& record) const
{
    StepFacts& r = const_cast<StepFacts&>(record);
    if (!r.torchCounted) {
        r.torchCount = const_cast<Island*>(r.island)->GetTorchCount(machine);
        r.torchCounted = true;
    }
    return r.torchCount;
}

void CutOrderFacts::Refresh(CutOrderPos& step)
{
    if (step.FactSlot >= 0 && step.FactSlot < records.Count() &&
        records.Items()[step.FactSlot].step == &step)
        Measure(step, records.Items()[step.FactSlot]);
}

void CutOrderFacts::Measure(CutOrderPos& step, StepFacts& out)
{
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
    const VokText code = nestisland::ToolCode(*island);
    out.innerFirstTool = code.EqualsExact(VokText(u"CT")) || code.EqualsExact(VokText(u"BT"));
    out.controlled = nestisland::IsControlled(*island);
}

bool MayContain(const StepFacts& outer, const StepFacts& inner, double reach)
{
    if (reach < 0)
        return true;
    const double c = reach + kSlack;
    const double* a = outer.containsBox;
    const double* b = inner.containsBox;
    return !(a[0] - c > b[0] || a[1] - c > b[1] || b[2] > a[2] + c || b[3] > a[3] + c);
}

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
