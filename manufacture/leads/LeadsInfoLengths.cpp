// LeadsInfo: the lead lengths resolved against the tool and the contour.
#include "manufacture/leads/LeadsInfo.h"

#include <cmath>

#include "core/Box2D.h"
#include "geometry/flat/Island.h"
#include "manufacture/machines/ToolInfo.h"

namespace {

// Half the smaller side of the contour's box.
double HalfIslandSide(Island* island)
{
    if (!island)
        return 0;
    Box2D box;
    island->GetBounds(box, 0xAC, 0, 0);
    double side = std::fmin(box.Width(), box.Height());
    return side > 0 ? side / 2 : 0;
}

double Resolve(double stored, const char16_t* toolItem, ToolInfo* tool, Island* island)
{
    if (stored == LeadsInfo::ValueFromTool) {
        double value = 0;
        if (tool && toolItem)
            tool->GetItem(toolItem, value);
        return value;
    }
    if (stored == LeadsInfo::ValueHalfIsland)
        return HalfIslandSide(island);
    return stored;
}

} // namespace

double LeadsInfo::GetLeadInLength(int32_t, ToolInfo* tool, Island* island) const
{
    return Resolve(leadInLength, nullptr, tool, island);
}

double LeadsInfo::GetLeadOutLength(int32_t, ToolInfo* tool, Island* island) const
{
    return Resolve(leadOutLength, nullptr, tool, island);
}

double LeadsInfo::GetOverburnLength(int32_t, ToolInfo* tool, Island* island) const
{
    return Resolve(overcut, u"TI219", tool, island);
}
