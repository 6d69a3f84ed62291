/*
 * Reads cost and price figures from the item the report context currently holds and formats them
 * as text. The field number picks the figure, a total or one component, then the mask and whether
 * it is scaled to the whole line. GetText formats what GetNumber returns, and the item is looked
 * up again on each call, so nothing here is cached.
 */
#include "reports/layout/ItemCostObject.h"

#include <new>

#include "item/ItemStruct.h"
#include "reports/layout/ReportContext.h"

namespace {

// A component of the cost record behind its gate: 1 material, 3
// fabrication, 4 installation.
double Component(ItemStruct& item, int32_t component, int32_t mask)
{
    switch (component) {
    // A closed gate yields 0, so the field then prints as a formatted zero, not as blank text.
    case 1: return item.HasMaterialCost() ? item.cost.MaterialCost(mask, nullptr) : 0;
    case 3: return item.HasFabCost() ? item.cost.FabricationLabour(mask, nullptr) : 0;
    case 4: return item.HasInstallCost() ? item.cost.InstallationLabour(mask, nullptr) : 0;
    default: return 0;
    }
}

}  // namespace

TextObject* ItemCostObject::Clone() const
{
    return new (std::nothrow) ItemCostObject(Id(), caption.CStr(), m_name.CStr(), formatFlags);
}

ItemStruct* ItemCostObject::Item() const
{
    // The cast is unchecked: the context's object must really be an ItemStruct.
    return context ? static_cast<ItemStruct*>(context->GetObject()) : nullptr;
}

double ItemCostObject::GetNumber(int32_t field, int32_t, const ObjectProperties*) const
{
    ItemStruct* item = Item();
    if (!item)
        return 0;
    // Price and cost fields make the same calls and differ just in this mask.
    const int32_t full = ItemCost::PriceMask;
    const int32_t narrow = ItemCost::RawMask;
    switch (OwnField(field)) {
    case UnitPrice: return item->GetTotalCost(full, nullptr);
    case LinePrice: return item->ScaleToItem(item->GetTotalCost(full, nullptr), true);
    case UnitCost: return item->GetTotalCost(narrow, nullptr);
    case LineCost: return item->ScaleToItem(item->GetTotalCost(narrow, nullptr), true);
    case MaterialCost: return Component(*item, 1, narrow);
    case MaterialLine: return item->ScaleToItem(Component(*item, 1, narrow), true);
    case MaterialPrice: return Component(*item, 1, full);
    case FabCost: return Component(*item, 3, narrow);
    case FabLine: return item->ScaleToItem(Component(*item, 3, narrow), true);
    case FabPrice: return Component(*item, 3, full);
    case InstallCost: return Component(*item, 4, narrow);
    case InstallLine: return item->ScaleToItem(Component(*item, 4, narrow), true);
    case InstallPrice: return Component(*item, 4, full);
    default: return 0;
    }
}

VokText ItemCostObject::GetText(int32_t field, int32_t index, const ObjectProperties* properties) const
{
    // Without an item the text stays empty; GetNumber alone would give 0.
    if (!Item())
        return VokText();
    return FormatNumber(GetNumber(field, index, properties), properties,
                        NumberFormatOf(field, index));
}
