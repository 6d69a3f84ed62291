// ManualNestJob: pricing the job's items.

#include "job/document/ManualNestJob.h"

#include "estimating/ItemCost.h"
#include "item/ItemStruct.h"

// Answers whether the index named an item, which is then priced. copyFactors also settles its cost
// factors.
bool ManualNestJob::UpdateItem(int32_t index, CostBreakdownLine* breakdown, bool copyFactors)
{
    if (index < 0 || index >= items.Count())
        return false;
    ItemStruct* item = items.At(index);
    if (!item)
        return false;
    item->CalculateCosts(breakdown);
    if (!copyFactors)
        return true;
    // Searches backwards, so the nearest earlier equivalent item lends its factors; without one
    // the job's own factor is set.
    for (int32_t i = index - 1; i >= 0; --i) {
        ItemStruct* earlier = items.At(i);
        if (earlier && earlier->IsCostEquivalent(*item, false)) {
            item->cost.CopyFactorsFrom(earlier->cost);
            return true;
        }
    }
    item->cost.factors[ItemCost::OverallFactor] = costFactor;
    return true;
}

int32_t ManualNestJob::RecostAll(bool discardCopies)
{
    if (discardCopies)
        costedItems.DeleteAll();
    for (int32_t i = 0; i < costedItems.Count(); ++i)
        if (ItemStruct* copy = costedItems.At(i))
            copy->CalculateCosts(nullptr);
    int32_t priced = 0;
    // Passing false leaves the factors of the items as they are. The result counts priced items,
    // not the costed copies.
    for (int32_t i = 0; i < items.Count(); ++i)
        if (UpdateItem(i, nullptr, false))
            ++priced;
    return priced;
}
