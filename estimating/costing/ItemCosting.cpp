// Costing of an item: the cost record filled in the fixed order of steps,
// sub-assemblies rolled up from their sub-items, and the item's price
// category by category with the estimating markups.
#include "item/ItemStruct.h"

#include "core/UiText.h"
#include "database/UnitCode.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/costing/CostingSupport.h"
#include "item/SubAssemblyInfo.h"
#include "patterns/base/Pattern.h"

using namespace costing;

namespace {

// The sub-item's value scaled to the whole sub-item, into this item's
// computed value.
void AddComputed(ItemCost& into, int32_t index, double value)
{
    // Adds to the computed figure only; the value in use stays unchanged until TakeComputed runs
    // after the last sub-item.
    into.values[index].computed += value;
}

void TakeComputed(ItemCost& record, int32_t index)
{
    // A locked value keeps what the user entered, while the computed figure beside it still shows
    // the sum.
    if (!record.values[index].locked)
        record.values[index].value = record.values[index].computed;
}

}  // namespace

bool ItemStruct::IsFixedCostItem() const
{
    // Both conditions are needed: an empty-category item with another cut type is costed in the
    // ordinary way.
    return (categoryFlags & Pattern::CategoryEmpty) != 0 && cutType == 7;
}

double ItemStruct::GetCostingLength()
{
    // Without a pattern the length is 0, which the dividing methods below have to allow for.
    if (!pattern)
        return 0;
    return Convert(pattern->GetCentreLineLength(), 0, PerLength);
}

double ItemStruct::PerCostingLength(double value)
{
    if (!IsCostedByLength())
        return value;
    const double length = GetCostingLength();
    // A length of 0 returns the value undivided instead of dividing by zero.
    return length != 0 ? value / length : value;
}

double ItemStruct::ScaleToItem(double value, bool withQuantity)
{
    // From the cost basis to the whole item: 12 per unit of length, at length 2.5 and quantity 4,
    // gives 12 x 4 x 2.5 = 120. For an item not costed by length only the quantity applies.
    if (withQuantity)
        value *= quantity;
    if (IsCostedByLength())
        value *= GetCostingLength();
    return value;
}

double ItemStruct::PerUnitCost(double value)
{
    // The reverse of ScaleToItem with quantity: 120 / (2.5 x 4) = 12. A zero length or quantity
    // leaves the value as it is.
    const double divisor = IsCostedByLength() ? GetCostingLength() * quantity : double(quantity);
    return divisor != 0 ? value / divisor : value;
}

double ItemStruct::ToCostBasis(double value, bool pricedPerLength)
{
    const bool byLength = IsCostedByLength();
    // Only a price on the other basis is changed. At length 3, a price of 10 per length becomes 30
    // for an item costed by piece, and a piece price of 30 becomes 10 for one costed by length.
    if (byLength == pricedPerLength)
        return value;
    const double length = GetCostingLength();
    if (pricedPerLength)
        return value * length;
    return length != 0 ? value / length : value;
}

UnitCode ItemStruct::GetCostBasisUnit()
{
    return UnitCode(IsCostedByLength() ? PerLength : Each);
}

bool ItemStruct::IsCostedByLengthChecked()
{
    return IsLengthItem() && IsCostedByLength();
}

VokText ItemStruct::GetCostCaption()
{
    VokText caption;
    caption.Format(u"%s %s", UiText(239), GetDisplayName().CStr());
    if (IsCostedByLength()) {
        const double length = GetCostingLength();
        const VokText unit = UnitCode(PerLength).GetText();
        caption.AppendFormat(u" [%1.2f %s x %i = %1.2f %s]", length, unit.CStr(), int(quantity),
                             length * quantity, unit.CStr());
    } else {
        caption.AppendFormat(u" [x %i]", int(quantity));
    }
    return caption;
}

// Fills the cost record in place. A sub-assembly first calculates its sub-items and sums what it
// may; each category not summed then goes through the item's own steps. The four summed flags
// carry that choice from the first half to the second, and stay false for a plain item or a
// sub-assembly without sub-items.
void ItemStruct::CalculateCosts(CostBreakdownLine* breakdown)
{
    const EstimatingInfo& setup = Setup();
    const bool detailed = setup.detailedOverheads != 0;
    IsCostedByLength();
    cost.SetQuantity(quantity, GetCostingLength());

    bool summedMaterial = false;
    bool summedInsulation = false;
    bool summedFab = false;
    bool summedInstall = false;
    if (IsSubAssembly()) {
        // The sums below add to what is there, so figures from an earlier run would be counted
        // twice without this.
        cost.ClearUnlocked();
        const bool membersApart = CostsMembersApart();
        for (int32_t i = 0; i < subAssembly->Count(); ++i) {
            ItemStruct* sub = subAssembly->GetSubItem(i);
            if (!sub)
                continue;
            if (breakdown) {
                VokText label;
                label.Format(u"%s %s", UiText(5699), sub->GetDisplayName().CStr());
                CostBreakdownLine* line = breakdown->AddChild(label, NoUnit, Money, 0);
                sub->CalculateCosts(line);
            } else {
                // The sub-item's record must be calculated before it is read below, with or
                // without a breakdown. Nested sub-assemblies are handled by the same call.
                sub->CalculateCosts(nullptr);
            }
            // Members costed apart keep their figures to themselves: they are calculated, and
            // listed if there is a breakdown, but nothing is added to this record.
            if (membersApart) {
                if (breakdown) {
                    const double total = sub->GetTotalCost(ItemCost::PriceMask, breakdown);
                    AddLine(breakdown, 2906, 0x50100, Money, sub->ScaleToItem(total, true));
                }
                continue;
            }
            const ItemCost& theirs = sub->cost;
            // Takes a sub-item's figure off its per-length basis: 4 per unit of length at length
            // 2.5 becomes 10. The sub-item's quantity is not applied at this point.
            auto scaled = [sub, &theirs](int32_t index) {
                return sub->ScaleToItem(theirs.Get(index), false);
            };
            // With a supplier group and a price list of its own, the assembly is priced as a
            // whole, so its members' material must not be added as well.
            const bool ownList = IsPricedByList() && supplierGroup != 0 && priceList != 0;
            if (!ownList && !cost.IsLocked(ItemCost::MaterialValue)) {
                AddComputed(cost, ItemCost::MaterialValue, scaled(ItemCost::MaterialValue));
                summedMaterial = true;
            }
            // Insulation is a category of its own only with detailed overheads. Cost, area and
            // weight go together under the lock of the cost.
            if (detailed && !cost.IsLocked(ItemCost::InsulationValue)) {
                AddComputed(cost, ItemCost::InsulationValue, scaled(ItemCost::InsulationValue));
                AddComputed(cost, ItemCost::InsulationArea, scaled(ItemCost::InsulationArea));
                AddComputed(cost, ItemCost::InsulationWeight, scaled(ItemCost::InsulationWeight));
                summedInsulation = true;
            }
            // Members' labour is summed only while the assembly has no times table of its own;
            // table 0 means none. The lock of the cost decides for the time too. Installation
            // follows the same rule.
            if (fabTable == 0 && !cost.IsLocked(ItemCost::FabCost)) {
                AddComputed(cost, ItemCost::FabTime, scaled(ItemCost::FabTime));
                AddComputed(cost, ItemCost::FabCost, scaled(ItemCost::FabCost));
                summedFab = true;
            }
            if (installTable == 0 && !cost.IsLocked(ItemCost::InstallCost)) {
                AddComputed(cost, ItemCost::InstallTime, scaled(ItemCost::InstallTime));
                AddComputed(cost, ItemCost::InstallCost, scaled(ItemCost::InstallCost));
                summedInstall = true;
            }
            // Sheet area and weights are summed whatever happens to the costs, as no price list or
            // times table replaces them.
            AddComputed(cost, ItemCost::SheetArea, scaled(ItemCost::SheetArea));
            AddComputed(cost, ItemCost::MetalWeight, scaled(ItemCost::MetalWeight));
            AddComputed(cost, ItemCost::TotalWeight, scaled(ItemCost::TotalWeight));
        }
        // Leaves before the assembly's own steps, which would otherwise cost it on top of its
        // members.
        if (membersApart)
            return;
        const int32_t basis = GetCostBasisUnit().Get();
        // The value in use is taken over once, after the last sub-item, and before the line that
        // reports the figure.
        if (summedMaterial) {
            TakeComputed(cost, ItemCost::MaterialValue);
            AddLine(breakdown, 2272, basis, Money, cost.Get(ItemCost::MaterialValue));
        }
        if (summedInsulation) {
            TakeComputed(cost, ItemCost::InsulationValue);
            TakeComputed(cost, ItemCost::InsulationArea);
            TakeComputed(cost, ItemCost::InsulationWeight);
            AddLine(breakdown, 2779, basis, Money, cost.Get(ItemCost::InsulationValue));
        }
        if (summedFab) {
            TakeComputed(cost, ItemCost::FabTime);
            TakeComputed(cost, ItemCost::FabCost);
            AddLine(breakdown, 2714, basis, Money, cost.Get(ItemCost::FabCost));
        }
        if (summedInstall) {
            TakeComputed(cost, ItemCost::InstallTime);
            TakeComputed(cost, ItemCost::InstallCost);
            AddLine(breakdown, 2717, basis, Money, cost.Get(ItemCost::InstallCost));
        }
        TakeComputed(cost, ItemCost::SheetArea);
        TakeComputed(cost, ItemCost::MetalWeight);
        TakeComputed(cost, ItemCost::TotalWeight);
    }

    // Insulation area and weight follow the insulation category when overheads are detailed and
    // the material category when they are not. They are skipped if that category came from the
    // sub-items.
    if ((!detailed && !summedMaterial) || (detailed && !summedInsulation)) {
        CalculateInsulationArea();
        CalculateInsulationWeight();
    }
    if (detailed && !summedInsulation)
        CalculateInsulationCost(breakdown);
    if (!summedMaterial) {
        CalculateArea();
        CalculateWeight();
        CalculateMaterialCost(breakdown);
    }
    // Needs the metal and insulation weights, which for a plain item have just been calculated
    // above. A sub-assembly already holds the sum of its members' total weights, which this would
    // overwrite.
    if (!IsSubAssembly())
        cost.Set(ItemCost::TotalWeight, cost.Get(ItemCost::MetalWeight) +
                                            cost.Get(ItemCost::InsulationWeight) +
                                            GetExtrasWeight(nullptr));
    if (!summedFab) {
        CalculateFabTime();
        CalculateFabLabour(breakdown);
    }
    if (!summedInstall) {
        CalculateInstallTime(-1);
        CalculateInstallLabour(breakdown);
    }
    // The closing line is the raw total without markups, and only for plain items shown as net or
    // extra over.
    if (breakdown && !IsSubAssembly() && (IsNetBreakdown() || IsExtraOverItem()))
        AddLine(breakdown, 2706, GetCostBasisUnit().Get(), Money,
                GetTotalCost(ItemCost::RawMask, nullptr));
}

// Reads the cost record without recalculating, so CalculateCosts has to come first. The low four
// bits of flags pick material, insulation, fabrication and installation; the whole mask is passed
// on to each category, and SecondMarkup decides about the overhead on the sum.
double ItemStruct::GetTotalCost(int32_t flags, CostBreakdownLine* breakdown)
{
    const EstimatingInfo& setup = Setup();
    const bool detailed = setup.detailedOverheads != 0;
    const bool net = IsNetBreakdown();
    const bool categoryLines = breakdown && (net || IsExtraOverItem());
    const int32_t basis = GetCostBasisUnit().Get();
    double sum = 0;

    // Each category adds its figure, with a line of its own when asked.
    auto add = [&](int32_t netText, int32_t extraText, auto figure) {
        // The line is made before its figure is known so that the category can put its own details
        // under it; the value is filled in afterwards. Without category lines the figure gets
        // null.
        CostBreakdownLine* line = nullptr;
        if (categoryLines)
            line = new CostBreakdownLine(VokText(UiText(net ? netText : extraText)), basis,
                                         Money, 0);
        const double value = figure(line);
        if (line) {
            line->value = value;
            breakdown->AddChild(line);
        }
        sum += value;
    };
    if ((flags & 0x1) && HasMaterialCost())
        add(2785, 3010, [&](CostBreakdownLine* l) { return cost.MaterialCost(flags, l); });
    // Without detailed overheads insulation adds nothing here, even when its flag is set.
    if ((flags & 0x2) && detailed && HasMaterialCost())
        add(4669, 4670, [&](CostBreakdownLine* l) { return cost.InsulationCost(flags, l); });
    if ((flags & 0x4) && HasFabCost())
        add(3223, 3224, [&](CostBreakdownLine* l) { return cost.FabricationLabour(flags, l); });
    if ((flags & 0x8) && HasInstallCost())
        add(3226, 3227, [&](CostBreakdownLine* l) { return cost.InstallationLabour(flags, l); });
    AddLine(breakdown, 2706, basis, Money, sum);

    // The overhead on the sum is left out with detailed overheads and for fixed cost items, and
    // for list-priced items unless the set-up applies it to all.
    if (!(flags & ItemCost::SecondMarkup) || detailed || IsFixedCostItem() ||
        (IsPricedByList() && !setup.overheadForAll))
        return sum;
    const double p = setup.overheadPercentage;
    double result = sum;
    // A margin is a share of the final price, a markup a share of the cost: with a sum of 80 and
    // 20 percent, the margin gives 80 x 100 / 80 = 100 and the markup 80 + 16 = 96. A margin
    // outside 0 to 100 leaves the sum unchanged, and 100 itself would divide by zero.
    if (setup.overheadMode == EstimatingInfo::Margin) {
        if (p > 0 && p < 100)
            result = sum * 100 / (100 - p);
    } else if (p != 0) {
        result = sum + sum * p / 100;
    }
    // Without a breakdown AddLine returns null and the text is not built; the result is the same
    // either way.
    if (CostBreakdownLine* line = AddLine(breakdown, 2707, basis, Money, result)) {
        VokText number;
        number.SetReal(p, 0, 4);
        line->detail.Format(u"@ %s%c %s", number.CStr(), u'%',
                            UiText(setup.overheadMode == EstimatingInfo::Margin ? 3529 : 3075));
    }
    return result;
}
