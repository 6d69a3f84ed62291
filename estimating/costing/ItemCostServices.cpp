// What lists, reports and views ask an item about its costing: its pricing
// kind and cost class, the extra-over state, whether two items make one cost
// line, and the stored figures of its cost record.
#include "item/ItemStruct.h"

#include <cmath>

#include "core/UiText.h"
#include "database/DbHolderSections.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/costing/CostingSupport.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "item/ConnDef.h"
#include "item/SubAssemblyInfo.h"
#include "patterns/base/Pattern.h"

using namespace costing;

namespace {

// 0 rectangular, 1 round, 2 flat oval, -1 other shapes.
int32_t ShapeSlot(const ItemStruct& item)
{
    // The first matching flag wins, so an item with both the rectangular and the round flag counts
    // as rectangular.
    if (item.categoryFlags & Pattern::CategoryRectangular)
        return EstimatingInfo::Rectangular;
    if (item.categoryFlags & Pattern::CategoryRound)
        return EstimatingInfo::Round;
    if (item.categoryFlags & 8)
        return EstimatingInfo::Oval;
    return -1;
}

bool DimsNear(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

}  // namespace

int32_t ItemStruct::GetPricingKind() const
{
    if (IsPricedByList())
        return 1;
    return IsFixedCostItem() ? 2 : 0;
}

VokText ItemStruct::GetPricingKindText(int32_t kind) const
{
    // A negative kind asks for the item's own; a caller that already knows the kind passes it and
    // saves the lookup.
    if (kind < 0)
        kind = GetPricingKind();
    return VokText(UiText(kind == 1 ? 1501 : kind == 2 ? 2268 : 3009));
}

int32_t ItemStruct::GetCostClass()
{
    // List pricing and fixed cost are decided before any shape, so a round item priced by list is
    // 7, not 2 or 3.
    if (IsPricedByList())
        return 7;
    if (IsFixedCostItem())
        return 8;
    const bool byLength = IsCostedByLengthChecked();
    // Flag 512 or pipework gives 9 only when no shape flag is set; with one, the item is classed
    // by its shape below.
    if (categoryFlags & 512 || categoryFlags & Pattern::CategoryPipework) {
        if (!(categoryFlags & (Pattern::CategoryRectangular | Pattern::CategoryRound | 8)))
            return 9;
    }
    // Each shape has a pair of classes, the even one for costing by length: a round item gives 2
    // by length and 3 otherwise.
    switch (ShapeSlot(*this)) {
    case EstimatingInfo::Rectangular: return byLength ? 0 : 1;
    case EstimatingInfo::Round: return byLength ? 2 : 3;
    case EstimatingInfo::Oval: return byLength ? 4 : 5;
    default: break;
    }
    if (categoryFlags & Pattern::CategoryPipework)
        return 9;
    // Items without a shape are told apart by their stored parts; one with none shares class 7
    // with the list-priced items.
    return storedParts.Count() > 0 ? 6 : 7;
}

VokText ItemStruct::GetCostClassText(int32_t costClass)
{
    if (costClass < 0)
        costClass = GetCostClass();
    // Classes 0 to 6 have consecutive texts, so class 3 shows text 3004.
    if (costClass >= 0 && costClass <= 6)
        return VokText(UiText(3001 + costClass));
    if (costClass == 8)
        return VokText(UiText(2268));
    if (costClass == 9)
        return VokText(UiText(4451));
    // Class 7 has no fixed text: the name comes from the supplier group, then from the item's own
    // price list name, then from text 3008.
    SupplierGroupDatabase* suppliers = VokDatabase::Get()->suppliers;
    if (const SupplierGroup* group = suppliers ? suppliers->GetGroup(supplierGroup, true) : nullptr)
        return group->name;
    // A negative group number means the item carries its own list name, shown between asterisks to
    // set it apart from a group.
    if (supplierGroup < 0) {
        VokText text;
        text.Format(u"*%s*", priceListName.CStr());
        return text;
    }
    return VokText(UiText(3008));
}

bool ItemStruct::SetExtraOverState(int32_t state)
{
    // States 0 and 1 can only be swapped for each other, and 2 is reached from 0 or kept. Going
    // from 1 to 2 therefore takes two calls, by way of 0, and an item in state 2 is not brought
    // back here. A refused change leaves the state as it was.
    const bool allowed = (state == 0 && extraOver == 1) || (state == 1 && extraOver == 0) ||
                         (state == 2 && extraOver != 1);
    if (!allowed)
        return false;
    extraOver = state;
    return true;
}

bool ItemStruct::IsExtraOverItem()
{
    // State 1 alone is not enough: an item costed by length is itself straight run and is not
    // treated as extra over.
    return extraOver == 1 && !IsCostedByLength();
}

bool ItemStruct::CanServeAsExtraOverStraight()
{
    // State 2, a missing pattern, fixed cost and category flag 0x10 each rule the item out before
    // the set-up is looked at.
    if (extraOver == 2 || !pattern || IsFixedCostItem() || (categoryFlags & 0x10))
        return false;
    const EstimatingInfo& setup = Setup();
    const int32_t slot = ShapeSlot(*this);
    // Two ways to qualify: costed by length with the option of its shape switched on, or else any
    // item with a connector and a centre line longer than 0. The slot test also keeps -1 from
    // being used as an array index.
    if (slot >= 0 && setup.shapeOptions[slot] && IsCostedByLength())
        return true;
    return connectors.Count() > 0 && pattern->GetCentreLineLength() > 0;
}

double ItemStruct::GetExtraOverLength()
{
    const EstimatingInfo& setup = Setup();
    const int32_t slot = ShapeSlot(*this);
    // The result is 0 both for a shape without a slot and for one whose length is switched off, so
    // callers cannot tell the two apart.
    if (slot < 0 || !setup.lengthEnabled[slot])
        return 0;
    return Convert(setup.lengths[slot], setup.lengthUnits[slot].Get(), 0);
}

double ItemStruct::GetMaterialFigure(bool withMarkup) const
{
    // This and the three figures below only read the cost record, so they are as current as the
    // last CalculateCosts. The mask decides whether markups are included, and null means no
    // breakdown lines are written.
    return cost.MaterialCost(withMarkup ? ItemCost::PriceMask : ItemCost::RawMask, nullptr);
}

double ItemStruct::GetInsulationFigure(bool withMarkup) const
{
    return cost.InsulationCost(withMarkup ? ItemCost::PriceMask : ItemCost::RawMask, nullptr);
}

double ItemStruct::GetFabFigure(bool withMarkup) const
{
    return cost.FabricationLabour(withMarkup ? ItemCost::PriceMask : ItemCost::RawMask, nullptr);
}

double ItemStruct::GetInstallFigure(bool withMarkup) const
{
    return cost.InstallationLabour(withMarkup ? ItemCost::PriceMask : ItemCost::RawMask, nullptr);
}

double ItemStruct::GetVolume() const
{
    return pattern ? pattern->GetVolume() : 0;
}

double ItemStruct::GetSkinArea(bool stored, int32_t skin)
{
    double area = 0;
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        StoredPart* part = storedParts.At(i);
        // The part's skin state is turned into 0 or 1 before comparing, so skin must be exactly 0
        // or 1; another value matches no part. Parts with an alternative material mode belong to
        // neither total.
        if (!part || part->altMaterialMode != 0 || (part->IsSkinPart() ? 1 : 0) != skin)
            continue;
        // Rotary parts use the stored area even when the live one is asked for. Other parts then
        // take it from their flat part, and one without a flat part adds 0.
        const double each = stored || part->IsRotaryPart() ? part->GetArea()
                            : part->part                   ? part->part->GetArea()
                                                           : 0;
        // An area of 0.5 with quantity 4 adds 2; the conversion is done once, on the sum.
        area += each * part->quantity;
    }
    return Convert(area, BaseArea, Area);
}

double ItemStruct::GetSkinWeight(int32_t skin)
{
    // The skin choice must agree in three places: the material here, the parts picked in the loop
    // and the gauge handed to GetWeight.
    const MaterialDef* def =
        VokDatabase::Get()->materials.GetMaterial(skin ? skinMaterial : material, true);
    if (!def)
        return 0;
    double weight = 0;
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        StoredPart* part = storedParts.At(i);
        if (!part || part->altMaterialMode != 0 || (part->IsSkinPart() ? 1 : 0) != skin)
            continue;
        weight += def->GetWeight(skin ? skinGauge : gauge, GetPartArea(i));
    }
    // An item costed by length gets its weight per unit of length, in line with the rest of its
    // cost record.
    return PerCostingLength(weight);
}

DbEntry* ItemStruct::GetFacing(bool allowNull) const
{
    return VokDatabase::Get()->facings.GetEntry(facing, allowNull);
}

DbEntry* ItemStruct::GetInsulationFacing(bool allowNull) const
{
    return VokDatabase::Get()->facings.GetEntry(insulation.facing, allowNull);
}

// Works from plain fields to sub-items to dimensions and stops at the first difference. Stored
// costs are part of the comparison, so both items should have been calculated before.
bool ItemStruct::IsCostEquivalent(ItemStruct& other, bool compareFactors)
{
    if ((IsFixedCostItem() || other.IsFixedCostItem()) && !description.EqualsExact(other.description))
        return false;
    if (material != other.material || gauge != other.gauge ||
        insulation.Differs(other.insulation) || specification != other.specification ||
        status.GetValue() != other.status.GetValue() || !alias.EqualsExact(other.alias) ||
        !order.EqualsExact(other.order) || !comment.EqualsExact(other.comment) ||
        !notes.EqualsExact(other.notes) || alternate != other.alternate)
        return false;
    if (cutType != other.cutType || costType != other.costType ||
        IsPricedByList() != other.IsPricedByList())
        return false;
    if (extraOver == 1 && other.extraOver != 1 && !IsNetBreakdown())
        return false;
    if (cost.lengthCosted != other.cost.lengthCosted || priceList != other.priceList ||
        supplierGroup != other.supplierGroup || fabTable != other.fabTable ||
        installTable != other.installTable)
        return false;
    // Rate and unit count only when at least one item has an extra time; two items without one
    // match even if their rates differ. The fabrication test below works the same way.
    if ((extraInstallTime != 0 || other.extraInstallTime != 0) &&
        (extraInstallTime != other.extraInstallTime ||
         !(extraInstallTimeUnit == other.extraInstallTimeUnit) ||
         extraInstallRate != other.extraInstallRate))
        return false;
    if ((extraFabTime != 0 || other.extraFabTime != 0) &&
        (extraFabTime != other.extraFabTime || !(extraFabTimeUnit == other.extraFabTimeUnit) ||
         extraFabRate != other.extraFabRate))
        return false;
    // Sections keep items apart only while the set-up's methods switch is on.
    if (Setup().methodsSwitch && section != other.section)
        return false;
    // Costs are compared exactly, without the tolerance the dimensions get further down.
    if (cost.Get(ItemCost::MaterialValue) != other.cost.Get(ItemCost::MaterialValue) ||
        cost.Get(ItemCost::InsulationValue) != other.cost.Get(ItemCost::InsulationValue) ||
        cost.Get(ItemCost::FabCost) != other.cost.Get(ItemCost::FabCost) ||
        cost.Get(ItemCost::InstallCost) != other.cost.Get(ItemCost::InstallCost))
        return false;
    if (compareFactors && (!cost.SameFactors(other.cost) || cost.invoiced != other.cost.invoiced))
        return false;
    if (!description.EqualsExact(other.description))
        return false;
    if (IsSubAssembly() || other.IsSubAssembly()) {
        if (!IsSubAssembly() || !other.IsSubAssembly() ||
            subAssembly->Count() != other.subAssembly->Count())
            return false;
        // Sub-items are paired by position, so the same members in another order do not match. An
        // empty place matches only another empty place.
        for (int32_t i = 0; i < subAssembly->Count(); ++i) {
            ItemStruct* a = subAssembly->GetSubItem(i);
            ItemStruct* b = other.subAssembly->GetSubItem(i);
            if (!a || !b ? a != b : !a->IsCostEquivalent(*b, compareFactors))
                return false;
        }
    }
    // One limit for all dimension checks below, a hundredth of the set-up tolerance: a setting of
    // 50 allows a difference of 0.5.
    const double t = VokDatabase::Get()->setup.GetTolerance() / 100;
    if (pattern && other.pattern) {
        if (pattern->number != other.pattern->number)
            return false;
        // For items costed by length only the size of the first connector counts. The length is
        // left out on purpose here, as costs are held per unit of length and pieces of different
        // length can share a line. A missing connector counts as 0 by 0.
        if (IsCostedByLength()) {
            const ConnDef* a = GetConnector(0, false);
            const ConnDef* b = other.GetConnector(0, false);
            const double aw = a ? a->width : 0, ad = a ? a->depth : 0;
            const double bw = b ? b->width : 0, bd = b ? b->depth : 0;
            return DimsNear(aw, bw, t) && DimsNear(ad, bd, t);
        }
        if (pattern->GetDimCount() != other.pattern->GetDimCount())
            return false;
        for (int32_t i = 0; i < pattern->GetDimCount(); ++i)
            if (!DimsNear(pattern->GetDimNumber(i), other.pattern->GetDimNumber(i), t))
                return false;
        return true;
    }
    // Without patterns the pattern number and the saved dimensions stand in; an item with a
    // pattern never matches one without.
    if (pattern || other.pattern || cid != other.cid ||
        savedDimValues.Count() != other.savedDimValues.Count())
        return false;
    for (int32_t i = 0; i < savedDimValues.Count(); ++i)
        if (!DimsNear(savedDimValues.At(i), other.savedDimValues.At(i), t))
            return false;
    return true;
}
