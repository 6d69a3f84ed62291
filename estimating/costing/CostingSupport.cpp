/*
 * Gives the costing steps their set-up, unit conversion, number texts and breakdown lines, so that
 * a database without a set-up or a costing without a breakdown needs no special case in the
 * callers.
 */
#include "estimating/costing/CostingSupport.h"

#include <new>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/EstimatingInfo.h"

namespace costing {

const EstimatingInfo& Setup()
{
    const EstimatingInfo* setup = VokDatabase::Get()->estimating;
    if (setup)
        return *setup;
    // Made on the first call that finds no set-up and kept from then on, so the returned reference
    // stays valid.
    static EstimatingInfo* defaults = [] {
        EstimatingInfo* made = new EstimatingInfo();
        made->Reset();
        return made;
    }();
    return *defaults;
}

double Convert(double value, int32_t from, int32_t to)
{
    return VokDatabase::Get()->setup.ConvertUnits(value, from, to);
}

VokText DisplayNumber(double value)
{
    int32_t least = 0;
    int32_t most = 2;
    VokDatabase::Get()->setup.GetDecimalPlaces(least, most);
    VokText text;
    text.SetReal(value, least, most);
    return text;
}

VokText FourDecimals(double value)
{
    VokText text;
    text.SetReal(value, 0, 4);
    return text;
}

CostBreakdownLine* AddLine(CostBreakdownLine* parent, int32_t textId, int32_t perUnit,
                           int32_t valueUnit, double value)
{
    // Lets callers pass on a null breakdown unchecked; they must check the result before using it.
    if (!parent)
        return nullptr;
    return parent->AddChild(VokText(UiText(textId)), perUnit, valueUnit, value);
}

}  // namespace costing
