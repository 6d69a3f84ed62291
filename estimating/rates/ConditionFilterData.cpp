/*
 * Answers the condition language's questions about an item, keyed by variable number. GetVariables
 * gives the numbers in the order offered, and the kind tests tell a caller whether to go on to the
 * choice, number or text functions. Choice variables take their value from GetNumberValue, which
 * returns the number that GetChoiceName turns into words. Names and choices need no item, while
 * the value functions fall back to 0 or empty text without one.
 */
#include "estimating/rates/ConditionFilterData.h"

#include "core/UiText.h"
#include "database/DbEntry.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"

namespace {

// The order here is the order offered, not numeric order, and the closing 0 ends the list. Numbers
// 8, 12 and 16 are left out, yet the functions below still answer for them with the same values as
// 7, 11 and 15.
const uint32_t kVariables[] = {1,   2,   3,   4,   5,   6,   7,   9,   20,  10,  11,  13,
                               14,  15,  17,  18,  256, 257, 258, 512, 513, 19,  768, 769,
                               770, 771, 772, 773, 776, 774, 775, 778, 777, 0};
// Texts of the product-information fields 0-10.
const int32_t kProductFields[] = {2932, 5260, 6509, 5263, 129, 173, 134, 130, 8963, 1774, 8956};

// An unknown gauge gives thickness 0, so a condition compares against 0 instead of failing.
double GaugeThickness(int32_t material, int32_t gauge)
{
    const GaugeDef* g = VokDatabase::Get()->materials.GetGauge(material, gauge);
    return g ? g->thickness : 0;
}

VokText MaterialName(int32_t material)
{
    const MaterialDef* def = VokDatabase::Get()->materials.GetMaterial(material, true);
    return def ? def->name : VokText();
}

}  // namespace

const uint32_t* ConditionFilterData::GetVariables() const
{
    return kVariables;
}

VokText ConditionFilterData::GetVariableName(int32_t v) const
{
    // Indexed directly by variable number, so entry 0 is only a filler and a new number needs its
    // entry at the matching place.
    static const int32_t kNames[] = {0,    5673, 5674, 5675, 5676, 5677, 5678, 5679, 5679, 134,
                                     5681, 5682, 5682, 6199, 6200, 6201, 6201, 4068, 4072, 2648,
                                     129};
    VokText text;
    if (v >= 1 && v <= 20)
        return VokText(UiText(kNames[v]));
    // The numbers shown to the user start at 1: variable 256 ends in 1 and 258 in 3, while
    // GetTextValue turns the same numbers into slots 0 to 2.
    if (v >= 256 && v <= 258)
        text.Format(u"%s %i", UiText(132), int(v - 255));
    else if (v >= 512 && v <= 513)
        text.Format(u"%s %i", UiText(131), int(v - 511));
    else if (v >= 768 && v <= 778)
        text.Format(u"%s %s", UiText(5977), UiText(kProductFields[v - 768]));
    else
        text = UiText(251);
    return text;
}

bool ConditionFilterData::IsChoiceVariable(int32_t v) const
{
    return (v >= 1 && v <= 8) || v == CostTypeVariable;
}

bool ConditionFilterData::IsNumberVariable(int32_t v) const
{
    return v >= 13 && v <= 16;
}

bool ConditionFilterData::IsTextVariable(int32_t v) const
{
    // Text is whatever the other two kinds leave over, so an unknown number such as 999 also
    // counts as text; GetTextValue then gives it empty text.
    return !IsChoiceVariable(v) && !IsNumberVariable(v);
}

int32_t ConditionFilterData::GetChoiceCount(int32_t v) const
{
    if (v >= 1 && v <= 6)
        return 2;
    if (v == 7 || v == 8)
        return 3;
    if (v == CostTypeVariable)
        return 5;
    return 0;
}

VokText ConditionFilterData::GetChoiceName(int32_t v, int32_t choice) const
{
    // Every choice other than 1 gets the second text, so no range check is needed here, unlike the
    // lists below.
    if (v >= 1 && v <= 6)
        return VokText(UiText(choice == 1 ? 66 : 65));
    if (v == 7 || v == 8) {
        static const int32_t kStates[] = {184, 115, 114};
        return choice >= 0 && choice <= 2 ? VokText(UiText(kStates[choice])) : VokText();
    }
    if (v == CostTypeVariable) {
        // The names of the item's cost types.
        static const int32_t kCostTypes[] = {2009, 2605, 2606, 8251, 8252};
        return choice >= 0 && choice <= 4 ? VokText(UiText(kCostTypes[choice])) : VokText();
    }
    return VokText();
}

double ConditionFilterData::GetNumberValue(int32_t v) const
{
    if (!item)
        return 0;
    switch (v) {
    // Variables 1 and 2, 3 and 4, and 5 and 6 are opposite pairs: a supply item gives 0 for 1 and
    // 1 for 2.
    case 1: return item->IsSupplyItem() ? 0 : 1;
    case 2: return item->IsSupplyItem() ? 1 : 0;
    case 3: return item->doubleWall;
    case 4: return item->doubleWall ? 0 : 1;
    case 5: return item->IsCostedByLength() ? 1 : 0;
    case 6: return item->IsCostedByLength() ? 0 : 1;
    case 7:
    case 8: return item->insulation.status;
    case 13: return GaugeThickness(item->material, item->gauge);
    case 14: return GaugeThickness(item->skinMaterial, item->skinGauge);
    case 15:
    case 16: return GaugeThickness(item->insulation.material, item->insulation.gauge);
    case CostTypeVariable: return item->costType;
    default: return 0;
    }
}

VokText ConditionFilterData::GetTextValue(int32_t v) const
{
    if (!item)
        return VokText();
    switch (v) {
    case 9: return MaterialName(item->material);
    case 10: return MaterialName(item->skinMaterial);
    case 11:
    case 12: return MaterialName(item->insulation.material);
    case 17: {
        const DbEntry* facing = item->GetFacing(true);
        return facing ? facing->name : VokText();
    }
    case 18: {
        const DbEntry* facing = item->GetInsulationFacing(true);
        return facing ? facing->name : VokText();
    }
    case 20: {
        const SpecInfo* spec = item->GetSpecEntry();
        return spec ? spec->name : VokText();
    }
    default: break;
    }
    if (v >= 256 && v <= 258) {
        // Slots count from 0, so 257 asks for slot 1; an empty slot gives empty text.
        const ConnDef* c = item->GetConnector(v - 256, false);
        return c ? c->name : VokText();
    }
    if (v >= 512 && v <= 513) {
        const SeamDef* seam = item->GetSeam(v - 512, false);
        return seam ? seam->name : VokText();
    }
    return VokText();
}
