// The item's cost-variation history: which variations added or removed it.
#include "item/ItemStruct.h"

#include <new>

#include "estimating/ItemCostVariation.h"

namespace {

// The history is taken by reference to the pointer, so the first entry creates it in the item
// itself. Kind 1 records an addition and kind 2 a removal. If allocation fails, no entry is added.
void ItemAddVariationEntry(ItemCostVariation*& history, int32_t id, int32_t kind, double value,
                           int32_t rule)
{
    if (!history)
        history = new (std::nothrow) ItemCostVariation();
    if (!history)
        return;
    if (ItemVariationEntry* entry = new (std::nothrow) ItemVariationEntry(id, kind, value, rule))
        history->AddEntry(entry);
}

} // namespace

void ItemStruct::AddCostVariation(int32_t id, double value, int32_t rule)
{
    ItemAddVariationEntry(costVariation, id, 1, value, rule);
}

void ItemStruct::AddCostVariationRemoval(int32_t id, double value, int32_t rule)
{
    ItemAddVariationEntry(costVariation, id, 2, value, rule);
}

// An item without a history counts as belonging to no variation in particular: added in none,
// excluded from none, and therefore present in every one, which is why IsPresentInVariation falls
// back to 1 and not 0.
int32_t ItemStruct::CostVariationAddedIn(int32_t id) const
{
    return costVariation ? costVariation->AddedIn(id) : 0;
}

int32_t ItemStruct::IsExcludedInVariation(int32_t id) const
{
    return costVariation ? costVariation->IsExcludedIn(id) : 0;
}

int32_t ItemStruct::IsPresentInVariation(int32_t id) const
{
    return costVariation ? costVariation->IsPresentIn(id) : 1;
}
