// The first group of an item's cost values: area and weight of its
// developed parts, the material cost (locked, from the supplier price list
// or from the sheet metal by one of the three material methods), the
// insulation and the facings.
#include "item/ItemStruct.h"

#include "core/Box2D.h"
#include "core/UiText.h"
#include "database/DbHolderSections.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/InsulationFacing.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/PriceList.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/costing/CostingSupport.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "patterns/base/Pattern.h"

using namespace costing;

namespace {

// Parts of the alternative material (the insulation) are left out of the
// sheet-metal sums.
bool IsExcludedPart(const StoredPart* stored)
{
    // Null counts as excluded, so a loop that skips on this test may use the record afterwards
    // without a further check.
    return !stored || stored->altMaterialMode != 0;
}

MaterialDef* MaterialOf(int32_t index)
{
    return VokDatabase::Get()->materials.GetMaterial(index, true);
}

VokText MaterialGaugeName(int32_t material, int32_t gauge)
{
    VokText text;
    const MaterialDef* def = MaterialOf(material);
    if (def)
        text = def->name;
    const GaugeDef* g = VokDatabase::Get()->materials.GetGauge(material, gauge);
    if (g)
        text.AppendFormat(u" %s", g->GetText(false).CStr());
    return text;
}

VokText UnitText(int32_t unit, int32_t per = UnitCode::None)
{
    return VokDatabase::Get()->setup.GetUnitText(unit, per);
}

// A facing's cost over an area (base unit), in a line of the label.
double FacingCostFor(DbEntry* entry, double area, CostBreakdownLine* breakdown, int32_t label)
{
    InsulationFacing* facing = dynamic_cast<InsulationFacing*>(entry);
    if (!facing)
        return 0;
    CostBreakdownLine* line = nullptr;
    if (breakdown) {
        line = new CostBreakdownLine(VokText(UiText(label)), Each, Money, 0);
        line->detail.Format(u"%s %s", DisplayNumber(Convert(area, BaseArea, Area)).CStr(),
                            UnitText(Area).CStr());
    }
    const double value = facing->MaterialCost(area, line, 0);
    if (line) {
        line->value = value;
        breakdown->AddChild(line);
    }
    return value;
}

}  // namespace

double ItemStruct::GetPartArea(int32_t index)
{
    StoredPart* stored = index >= 0 && index < storedParts.Count() ? storedParts.At(index) : nullptr;
    if (!stored || !stored->part)
        return 0;
    Box2D bounds;
    // The quantity goes into CostedArea here, and callers must not multiply by it again. Excluded
    // parts still get an area when asked for directly; leaving them out is up to the sums.
    stored->part->GetBounds(bounds, Part::CutProfile);
    return CostedArea(stored->part->GetArea(), bounds.Size(), stored->quantity,
                      IsExcludedPart(stored) ? 1 : 0);
}

double ItemStruct::CalculateArea()
{
    VokEstVal& area = cost.values[ItemCost::SheetArea];
    if (area.locked) {
        area.computed = area.value;
        return area.value;
    }
    double sum = 0;
    for (int32_t i = 0; i < storedParts.Count(); ++i)
        if (!IsExcludedPart(storedParts.At(i)))
            sum += GetPartArea(i);
    // From here on SheetArea is per costing length for an item costed by length. Code that needs
    // the whole item's area, such as GetSheetMaterialCost, multiplies by the costing length again.
    const double result = PerCostingLength(Convert(sum, BaseArea, Area));
    area.SetUnlessLocked(result);
    return result;
}

double ItemStruct::CalculateWeight()
{
    VokEstVal& weight = cost.values[ItemCost::MetalWeight];
    if (weight.locked)
        return weight.value;
    double result = 0;
    // An entered area is not tied to the parts, so the item's own material and gauge are used; it
    // is on the cost basis and needs no conversion. Otherwise each part is weighed with its own
    // material and gauge from its whole area, and the sum is converted after the loop.
    if (cost.IsLocked(ItemCost::SheetArea)) {
        const MaterialDef* def = MaterialOf(material);
        if (def)
            result = def->GetWeight(gauge, Convert(cost.Get(ItemCost::SheetArea), Area, BaseArea));
    } else {
        for (int32_t i = 0; i < storedParts.Count(); ++i) {
            const StoredPart* stored = storedParts.At(i);
            if (IsExcludedPart(stored))
                continue;
            if (const MaterialDef* def = MaterialOf(stored->material))
                result += def->GetWeight(stored->gauge, GetPartArea(i));
        }
        result = PerCostingLength(result);
    }
    weight.SetUnlessLocked(result);
    return result;
}

double ItemStruct::GetPriceListCost(bool withDiscounts, CostBreakdownLine* breakdown)
{
    // Cleared first so that the early returns leave it off. A return of 0 does not tell a missing
    // price from a price of 0; PriceFound does.
    SetPriceFound(false);
    if (cost.IsLocked(ItemCost::MaterialValue))
        return 0;
    // Undoes what an earlier on-application answer left behind: that lookup turned list pricing
    // off and set the failed flag. Restoring both makes the item try the list again, so it
    // recovers once the list holds a price.
    if (PriceLookupFailed() && !IsPricedByList())
        SetPricedByList(true);
    SetPriceLookupFailed(false);
    if (!IsPricedByList() && !Setup().priceListsForAll)
        return 0;
    SupplierGroupDatabase* suppliers = VokDatabase::Get()->suppliers;
    SupplierGroup* group = suppliers ? suppliers->GetGroup(supplierGroup, true) : nullptr;
    PriceList* list = group ? group->GetPriceList(priceList, true) : nullptr;
    if (!list)
        return 0;
    int32_t perLength = 0;
    const double price =
        list->PriceItem(this, supplierGroup, material, withDiscounts, &perLength, nullptr,
                        breakdown);
    if (price == PriceList::OnApplication) {
        SetPricedByList(false);
        SetPriceLookupFailed(true);
        return 0;
    }
    SetPriceFound(true);
    // PriceItem filled perLength, which tells ToCostBasis whether the price is per length or for
    // the whole item.
    return ToCostBasis(price, perLength != 0);
}

double ItemStruct::GetBreakpointRate(double amount)
{
    return Setup().BreakpointValue(amount, cutType == 2 ? EstimatingInfo::ValueB
                                                        : EstimatingInfo::ValueA);
}

double ItemStruct::GetSheetMaterialCost(CostBreakdownLine* breakdown)
{
    // A price from the list stands in for the sheet metal, so charging it here as well would count
    // it twice. PriceFound therefore has to be settled before this call.
    if (PriceFound())
        return 0;
    const EstimatingInfo& setup = Setup();
    CostBreakdownLine* line = nullptr;
    if (breakdown)
        line = breakdown->AddChild(VokText(UiText(2272)), GetCostBasisUnit().Get(), Money, 0);
    // The breakpoint rate is chosen for the whole item, but the stored area and weight are per
    // costing length. An area of 2 with a length of 3 gives an amount of 6; at a rate of 10 that
    // is 60, which ToCostBasis brings back to the basis.
    const double lengthFactor = IsCostedByLength() ? GetCostingLength() : 1;
    double result = 0;
    if (setup.materialMethod == 1 || setup.materialMethod == 2) {
        const bool byWeight = setup.materialMethod == 2;
        double amount = 0;
        CostBreakdownLine* methodLine = nullptr;
        if (line)
            methodLine = new CostBreakdownLine(VokText(UiText(byWeight ? 2278 : 2277)), Each,
                                               Money, 0);
        if (!byWeight) {
            amount = cost.Get(ItemCost::SheetArea) * lengthFactor;
        } else {
            amount = cost.Get(ItemCost::MetalWeight) * lengthFactor;
            // These weights are priced at the sheet's rate, which is why CalculateMaterialCost
            // leaves the extras and the insulation out afterwards under the same two settings.
            if (setup.weightExtras)
                amount += cost.Get(ItemCost::InsulationWeight) * lengthFactor +
                          GetExtrasWeight(methodLine) * lengthFactor;
        }
        const double rate = GetBreakpointRate(amount);
        const double value = amount * rate;
        result = ToCostBasis(value, false);
        if (methodLine) {
            VokText rateText;
            rateText.SetReal(rate, 2, 2);
            methodLine->detail.Format(u"%s @ %s %s", DisplayNumber(amount).CStr(),
                                      rateText.CStr(),
                                      UnitText(Money, byWeight ? Weight : Area).CStr());
            methodLine->value = value;
            line->AddChild(methodLine);
        }
    } else if (cost.IsLocked(ItemCost::SheetArea)) {
        // The entered area is on the cost basis, so, unlike the part sums below, this cost is not
        // put through PerCostingLength.
        const double area = cost.Get(ItemCost::SheetArea);
        const MaterialDef* def = MaterialOf(material);
        result = def ? def->GetCost(gauge, Convert(area, Area, BaseArea)) : 0;
        AddLine(line, 3510, Each, Area, area);
    } else {
        for (int32_t i = 0; i < storedParts.Count(); ++i) {
            StoredPart* stored = storedParts.At(i);
            if (IsExcludedPart(stored))
                continue;
            const MaterialDef* def = MaterialOf(stored->material);
            if (!def)
                continue;
            const double area = GetPartArea(i);
            const double partCost = def->GetCost(stored->gauge, area);
            result += partCost;
            if (line) {
                VokText label;
                label.Format(u"%s %s", UiText(766), stored->GetName().CStr());
                CostBreakdownLine* partLine = line->AddChild(label, Each, Money, partCost);
                partLine->detail.Format(u"%s %s %s",
                                        DisplayNumber(def->GetWeight(stored->gauge, area)).CStr(),
                                        UnitText(Weight).CStr(),
                                        MaterialGaugeName(stored->material, stored->gauge).CStr());
            }
        }
        // The part lines show what the parts cost for the whole item; the sum is brought to the
        // costing length after the loop, so the heading can differ from the total of its part
        // lines.
        result = PerCostingLength(result);
    }
    if (line)
        line->value = result;
    return result;
}

double ItemStruct::GetSurcharge(double value)
{
    const EstimatingInfo& setup = Setup();
    // The surcharge alone is returned, not the value with it: 5 percent on 200 gives 10.
    // List-priced items are spared unless surchargeForAll is set, fixed-cost items regardless of
    // it.
    if (setup.surchargePercentage == 0 || IsFixedCostItem() ||
        (IsPricedByList() && !setup.surchargeForAll))
        return 0;
    return setup.surchargePercentage * value / 100;
}

double ItemStruct::GetSurchargeOfCosts()
{
    double surcharge = GetSurcharge(cost.Get(ItemCost::MaterialValue));
    // Without detailed overheads the insulation is part of MaterialValue, so taking
    // InsulationValue as well would surcharge it twice.
    if (Setup().detailedOverheads)
        surcharge += GetSurcharge(cost.Get(ItemCost::InsulationValue));
    return surcharge;
}

void ItemStruct::CalculateMaterialCost(CostBreakdownLine* breakdown)
{
    if (!HasMaterialCost()) {
        cost.Set(ItemCost::MaterialValue, 0);
        cost.Set(ItemCost::InsulationValue, 0);
        return;
    }
    const EstimatingInfo& setup = Setup();
    const bool detailed = setup.detailedOverheads != 0;
    CostBreakdownLine* line = nullptr;
    if (breakdown)
        line = breakdown->AddChild(VokText(UiText(2701)), GetCostBasisUnit().Get(), Money, 0);
    // Both are reset before the branches so that nothing of an earlier costing survives:
    // PriceFound steers the choices below, and CalculateInsulationCost reads it too.
    SetPriceFound(false);
    cost.supplierGroup = 0;

    if (IsFixedCostItem() && !detailed) {
        cost.Set(ItemCost::InsulationValue, 0);
        if (line)
            line->value = cost.Get(ItemCost::MaterialValue);
        return;
    }
    // The locked figure stands for the material as a whole: no facing, extras or surcharge is
    // added and MaterialValue is not written.
    if (cost.IsLocked(ItemCost::MaterialValue)) {
        if (detailed)
            cost.supplierGroup = supplierGroup != 0 ? supplierGroup : 0;
        else if (IsPricedByList())
            cost.supplierGroup = supplierGroup != 0 ? supplierGroup : -1;
        else
            cost.supplierGroup = -1;
        const double locked = cost.Get(ItemCost::MaterialValue);
        if (line) {
            VokText label(UiText(2268));
            if (cost.supplierGroup > 0) {
                SupplierGroupDatabase* suppliers = VokDatabase::Get()->suppliers;
                const PriceList* list =
                    suppliers ? suppliers->GetPriceList(supplierGroup, priceList, false) : nullptr;
                if (list)
                    label.AppendFormat(u" (%s)", list->name.CStr());
            }
            line->AddChild(label, GetCostBasisUnit().Get(), Money, locked);
            line->value = locked;
        }
        return;
    }

    double value = 0;
    // For an item not priced by list the second test comes down to PriceLookupFailed: false !=
    // true holds, so an item whose last lookup failed gets another try.
    if (IsPricedByList() || IsPricedByList() != PriceLookupFailed() || setup.priceListsForAll) {
        value = GetPriceListCost(true, line);
        if (PriceFound())
            cost.supplierGroup = supplierGroup;
    }
    bool addExtras = true;
    if (!PriceFound()) {
        value = GetSheetMaterialCost(line);
        // Insulation and extras were already priced by weight in GetSheetMaterialCost, so adding
        // their costs would charge them twice. The stored facing cost is set to 0 because the
        // block below that would write it is skipped.
        if (setup.materialMethod == 2 && setup.weightExtras) {
            cost.Set(ItemCost::MetalFacingCost, 0);
            addExtras = false;
        }
    }
    if (addExtras) {
        const double facing = GetFacingCost(line);
        cost.Set(ItemCost::MetalFacingCost, facing);
        value += facing;
        value += GetExtrasCost(line);
        // With detailed overheads the insulation keeps a cost, subtotal and surcharge of its own
        // and must stay out of this sum.
        if (!detailed)
            value += CalculateInsulationCost(line);
    }
    AddLine(line, 3075, GetCostBasisUnit().Get(), Money, value);
    // A list price stays free of the surcharge unless surchargeForAll is set, and
    // cost.supplierGroup then keeps the group from the lookup; on this path it ends as -1.
    if (!PriceFound() || setup.surchargeForAll) {
        const double surcharge = GetSurcharge(value);
        if (surcharge != 0) {
            // The value grows before the line is written, so the line shows the running total: 200
            // with a surcharge of 10 gives 210 in the line.
            value += surcharge;
            if (CostBreakdownLine* s = AddLine(line, 4100, GetCostBasisUnit().Get(), Money, value))
                s->detail.Format(u"@ %2.1f%c", setup.surchargePercentage, u'%');
        }
        cost.supplierGroup = -1;
    }
    cost.Set(ItemCost::MaterialValue, value);
    if (line)
        line->value = IsNetBreakdown() || IsExtraOverItem()
                          ? value
                          : cost.MaterialCost(ItemCost::PriceMask, line);
}

double ItemStruct::CalculateInsulationArea()
{
    double area = 0;
    if (insulation.IsSet() && insulation.area > 0)
        area = PerCostingLength(Convert(insulation.area, BaseArea, Area));
    cost.Set(ItemCost::InsulationArea, area);
    return cost.Get(ItemCost::InsulationArea);
}

double ItemStruct::CalculateInsulationWeight()
{
    // Depends on CalculateInsulationArea having run, since the weight comes from the stored area;
    // as that is on the cost basis, the weight needs no conversion.
    double weight = 0;
    if (insulation.IsSet())
        if (const MaterialDef* def = MaterialOf(insulation.material))
            weight = def->GetWeight(insulation.gauge,
                                    Convert(cost.Get(ItemCost::InsulationArea), Area, BaseArea));
    cost.Set(ItemCost::InsulationWeight, weight);
    return cost.Get(ItemCost::InsulationWeight);
}

double ItemStruct::CalculateInsulationCost(CostBreakdownLine* breakdown)
{
    if (!HasMaterialCost() || GetPatternNumber() == 838) {
        cost.Set(ItemCost::InsulationValue, 0);
        return 0;
    }
    const EstimatingInfo& setup = Setup();
    const bool detailed = setup.detailedOverheads != 0;
    const int32_t basis = GetCostBasisUnit().Get();
    CostBreakdownLine* line = nullptr;
    if (breakdown)
        line = breakdown->AddChild(VokText(UiText(2779)), basis, Money, 0);
    double value = 0;
    if (insulation.IsSet()) {
        const MaterialDef* def = MaterialOf(insulation.material);
        // Stays true when the material names no supplier group, the group is missing or the size
        // table answers on application: the cost then falls back to the material's own price for
        // the area.
        bool fromSheet = true;
        SupplierGroupDatabase* suppliers = VokDatabase::Get()->suppliers;
        if (def && def->supplierGroupNumber != 0 && suppliers &&
            suppliers->GetGroup(def->supplierGroupNumber, true)) {
            PriceList* list =
                suppliers->GetPriceList(def->supplierGroupNumber, def->priceListNumber, true);
            if (list && list->kind == PriceList::KindSizeTables) {
                int32_t perLength = 0;
                const double price = list->PriceItem(this, def->supplierGroupNumber,
                                                     insulation.material, true, &perLength,
                                                     nullptr, line);
                if (price != PriceList::OnApplication) {
                    // A price per length is scaled up so that both kinds reach ToCostBasis as a
                    // figure for the whole item: 4 per length over 3 becomes 12.
                    value = perLength ? price * GetCostingLength() : price;
                    fromSheet = false;
                }
            } else {
                fromSheet = false;   // a product list or no list prices nothing
            }
        }
        if (fromSheet && def) {
            const double area = insulation.area > 0 ? insulation.area : 0;
            value = def->GetCost(insulation.gauge, area);
            if (line) {
                CostBreakdownLine* sheet = line->AddChild(VokText(UiText(3724)), Each, Money, value);
                VokText areaText;
                areaText.SetReal(Convert(area, BaseArea, Area), 0, 2);
                sheet->detail.Format(u"%s %s %s", areaText.CStr(), UnitText(Area).CStr(),
                                     MaterialGaugeName(insulation.material, insulation.gauge).CStr());
            }
        }
        value = ToCostBasis(value, false);
    }
    // Added after the conversion above, because GetInsulationFacingCost returns its cost already
    // brought to the costing length.
    const double facing = GetInsulationFacingCost(line);
    cost.Set(ItemCost::InsulationFacingValue, facing);
    value += facing;
    if (detailed) {
        AddLine(line, 3075, basis, Money, value);
        // This surcharge is taken when overheads are detailed; otherwise CalculateMaterialCost
        // surcharges the sum the insulation is part of. PriceFound is the item's own result from
        // the latest material costing, so that has to run first.
        if (!PriceFound()) {
            const double surcharge = GetSurcharge(value);
            if (surcharge != 0) {
                value += surcharge;
                if (CostBreakdownLine* s = AddLine(line, 4100, basis, Money, value))
                    s->detail.Format(u"@ %2.1f%c", setup.surchargePercentage, u'%');
            }
        }
    }
    cost.Set(ItemCost::InsulationValue, value);
    if (line)
        line->value = detailed && !IsNetBreakdown() && !IsExtraOverItem()
                          ? cost.InsulationCost(ItemCost::PriceMask, line)
                          : value;
    return value;
}

double ItemStruct::GetFacingCost(CostBreakdownLine* breakdown)
{
    if (facing == 0)
        return 0;
    // SheetArea is on the cost basis already, so this cost is not converted again, whereas the
    // insulation's facing starts from the whole area and is.
    return FacingCostFor(GetFacing(true),
                         Convert(cost.Get(ItemCost::SheetArea), Area, BaseArea), breakdown, 4169);
}

double ItemStruct::GetInsulationFacingCost(CostBreakdownLine* breakdown)
{
    if (insulation.facing == 0 || !insulation.IsSet())
        return 0;
    const double area = insulation.area > 0 ? insulation.area : 0;
    return PerCostingLength(FacingCostFor(GetInsulationFacing(true), area, breakdown, 4168));
}

bool ItemStruct::HasPriceListEntry()
{
    if (!PriceFound())
        return false;
    SupplierGroupDatabase* suppliers = VokDatabase::Get()->suppliers;
    PriceList* list = suppliers ? suppliers->GetPriceList(supplierGroup, priceList, true) : nullptr;
    if (!list)
        return false;
    // A list with size tables needs no product code; other kinds must hold the item's code, where
    // a negative index means not found. The answer rests on the last price lookup, as PriceFound
    // is asked first.
    return list->kind == PriceList::KindSizeTables ||
           list->FindProduct(GetProductCode()) >= 0;
}
