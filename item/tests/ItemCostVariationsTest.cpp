/*
 * Checks that an item carries no cost variation history until the first entry is added, and that
 * its presence queries work both without and with one.
 */
#include "testing/VokTest.h"

#include "estimating/ItemCostVariation.h"
#include "item/ItemStruct.h"

TEST(ItemCostVariationsTest, HistoryIsMadeOnFirstUseAndAnswersPresence)
{
    ItemStruct item;
    ASSERT_EQ(nullptr, item.costVariation);
    for (int32_t v : {0, 4}) {
        EXPECT_EQ(0, item.CostVariationAddedIn(v));
        EXPECT_EQ(0, item.IsExcludedInVariation(v));
        EXPECT_EQ(1, item.IsPresentInVariation(v)) << "no history: present everywhere";
    }

    // Replaced under 2: the old half removed, then added back under 1 was
    // the original addition.
    item.AddCostVariationRemoval(2, -80.0, 1);
    // The addition arrives after its removal, yet the item is present in variation 1 alone of the
    // three checked: 0 comes before it and 2 took it away.
    item.AddCostVariation(1, 80.0, 0);
    ASSERT_NE(nullptr, item.costVariation);
    EXPECT_EQ(1, item.costVariation->GetVariation(0));
    EXPECT_EQ(1, item.costVariation->GetReplaced(1));
    EXPECT_EQ(1, item.CostVariationAddedIn(1));
    EXPECT_EQ(1, item.IsExcludedInVariation(0));
    EXPECT_EQ(1, item.IsPresentInVariation(1));
    EXPECT_EQ(0, item.IsPresentInVariation(2));
}
