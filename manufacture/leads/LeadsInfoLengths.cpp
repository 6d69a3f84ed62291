// LeadsInfo: the lead lengths resolved against the tool and the contour.
#include "manufacture/leads/LeadsInfo.h"

#include <cmath>

#include "core/Box2D.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

namespace {

// The cutting tool of the current profile-cutting machine.
ToolInfo* CurrentCuttingTool()
{
    // A missing database, machine or tool gives null, which the callers turn into a value of 0.
    VokDatabase* db = VokDatabase::Get();
    MachineInfo* machine = db ? db->GetMachine(0, true) : nullptr;
    return machine ? machine->FirstCuttingTool() : nullptr;
}

double ToolItem(ToolInfo* tool, const char16_t* item)
{
    double value = 0;
    if (tool)
        tool->GetItem(item, value);
    return value;
}

} // namespace

// Measures the box as it stands and again on a clone turned by 45 degrees, so the island itself
// isn't touched. A 10 by 10 square standing on its corner has a box of about 14.14, but turned it
// measures 10, and 10 is returned.
double LeadsInfo::SmallestExtent(Island* island)
{
    if (!island)
        return 0;
    Box2D box;
    island->GetBounds(box, 0xAC, 0, 0);
    double least = std::fmin(box.Width(), box.Height());
    Island* turned = Island::Clone(*island);
    if (turned) {
        turned->Rotate(box.Centre(), 45);
        Box2D b;
        // Makes the next call measure the turned shape rather than a box kept from before the
        // turn.
        turned->ClearBoxCache(1);
        turned->GetBounds(b, 0xAC, 0, 0);
        least = std::fmin(least, std::fmin(b.Width(), b.Height()));
        delete turned;
    }
    return least > 0 ? least : 0;
}

double LeadsInfo::EffectiveLeadIn(bool useTool, ToolInfo* tool, Island* island) const
{
    double v = leadInLength;
    if (useTool && v == ValueFromTool) {
        if (!tool)
            tool = CurrentCuttingTool();
        // Replaces the marker first, so that without a tool the lead is 0 long and not 1000000.
        v = 0;
        if (tool) {
            const double a = ToolItem(tool, u"TI215");
            const double f = ToolItem(tool, u"TI216");
            const double m = ToolItem(tool, u"TI217");
            // Tools carry no condition pages here, so no material thickness.
            const double t = 0;
            // With TI215 at 1.5 and TI217 at 4, a nonzero TI216 gives 1.5 * 0 = 0, raised to 4; a
            // zero TI216 gives 1.5 directly.
            if (f != 0) {
                v = a * t;
                if (v < m)
                    v = m;
            } else {
                v = a;
            }
        }
    }
    // Looks at the tool's result as well as at a stored value. A 30 by 20 island gives 20 / 2 =
    // 10.
    if (useTool && v == ValueHalfIsland)
        v = island ? SmallestExtent(island) / 2 : 0;
    return v;
}

double LeadsInfo::EffectiveLeadOut(bool useTool, ToolInfo* tool, Island* island) const
{
    double v = leadOutLength;
    if (useTool && v == ValueFromTool) {
        if (!tool)
            tool = CurrentCuttingTool();
        v = ToolItem(tool, u"TI218");
    }
    if (useTool && v == ValueHalfIsland)
        v = island ? SmallestExtent(island) / 2 : 0;
    return v;
}

// A negative stored value comes back with its sign.
double LeadsInfo::EffectiveOvercut(bool useTool, ToolInfo* tool, Island*) const
{
    double v = overcut;
    if (useTool && v == ValueFromTool) {
        if (!tool)
            tool = CurrentCuttingTool();
        v = ToolItem(tool, u"TI219");
    }
    return v;
}

// The flag has no effect: special values are always resolved.
double LeadsInfo::GetLeadInLength(int32_t, ToolInfo* tool, Island* island) const
{
    return EffectiveLeadIn(true, tool, island);
}

double LeadsInfo::GetLeadOutLength(int32_t, ToolInfo* tool, Island* island) const
{
    return EffectiveLeadOut(true, tool, island);
}

double LeadsInfo::GetOverburnLength(int32_t, ToolInfo* tool, Island* island) const
{
    return EffectiveOvercut(true, tool, island);
}
