// The swap key of a job item carries the item's main ends with their shape
// and size, so that the equivalent of another service is found by size.
#include "testing/VokTest.h"

#include <windows.h>

#include "item/ItemStruct.h"
#include "item/ItemSwapKey.h"
#include "patterns/base/Pattern.h"
#include "testing/patternbench/PatternBench.h"

TEST(ItemSwapKeyOfItem, CarriesTheMainEndsShapesAndSizes)
{
    BenchDatabase database;
    BenchItem straight(40);
    ASSERT_TRUE(straight.IsMade());
    ItemStruct* item = straight.GetItem();
    item->RebuildEnds();
    item->fileName = u"Straight";
    int32_t start = -1, finish = -1;
    item->GetMainEnds(start, finish);
    ASSERT_GE(start, 0);
    ASSERT_NE(start, finish);
    // A round straight: both sizes of its ends are the diameter.
    const int32_t diameterDim = item->pattern->GetEndWidthDim(start);
    ASSERT_GE(diameterDim, 0);
    ASSERT_EQ(diameterDim, item->pattern->GetEndDepthDim(start));
    const double diameter = item->pattern->GetDimValue(diameterDim);
    ASSERT_GT(diameter, 0);

    const ItemSwapKey key = ItemSwapKey::Of(*item);
    EXPECT_EQ(VokText(u"Straight"), key.name);
    ASSERT_EQ(2, key.EndCount());
    const int32_t first = key.FindEndByRole(1), second = key.FindEndByRole(2);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(start, key.EndAt(first).end);
    EXPECT_EQ(finish, key.EndAt(second).end);
    EXPECT_EQ(ItemSwapKey::ShapeRound, key.EndAt(first).shape);
    EXPECT_DOUBLE_EQ(diameter, key.EndAt(first).width);
    EXPECT_DOUBLE_EQ(diameter, key.EndAt(first).depth);

    // A new diameter is what the key then asks for.
    item->pattern->SetDimInputValue(diameterDim, diameter + 100);
    EXPECT_DOUBLE_EQ(diameter + 100, ItemSwapKey::Of(*item).EndAt(first).width);

    // Without a pattern an item has no ends to match.
    ItemStruct plain;
    plain.description = u"Plain";
    EXPECT_EQ(0, ItemSwapKey::Of(plain).EndCount());
}
