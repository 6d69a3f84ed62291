/*
 * Checks record keeping on a bare ItemStruct, without setting up a database: placements, display
 * records, the silencer and the 3D model. Each test builds its own item and compares counts and
 * pointers to tell a reused record from a new one.
 */
#include "testing/VokTest.h"

#include "geometry/kernel/Point3D.h"
#include "item/DisplayableInformation.h"
#include "item/ItemStruct.h"
#include "item/SilencerDef.h"
#include "patterns/model3d/Pattern3D.h"

TEST(ItemRecordOpsTest, PlacementsFollowTheSwitchAndTheQuantity)
{
    ItemStruct item;
    item.quantity = 3;
    item.SetUsePlacements(true);
    EXPECT_EQ(1, item.usePlacements);
    ASSERT_EQ(3, item.placementCount);
    EXPECT_EQ(1.0, item.placements[2].xAxis[0]) << "new placements are identity";
    item.SetUsePlacements(false);
    EXPECT_EQ(0, item.placementCount);
}

TEST(ItemRecordOpsTest, DisplayInfoReusesTheVariantZeroRecord)
{
    ItemStruct item;
    const Point3D a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
    DisplayableInformation* first =
        item.AddDisplayInfo(11, 5, a, b, 2.5, 0, c, 1.0, VokText(u"T"), VokText(u"U"));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(5, first->annotation);
    EXPECT_TRUE(first->HasLayout(11));
    // The same annotation again: the record is found, another layout added.
    EXPECT_EQ(first, item.AddDisplayInfo(12, 5, a, b, 2.5, 3, c, 1.0, VokText(), VokText()));
    // Variant 3 was asked for, yet annotation 5 already has a variant 0 record, so that one is
    // returned and only gains the layout.
    EXPECT_TRUE(first->HasLayout(12));
    EXPECT_EQ(1, item.displayInfo.Count());
    // Another annotation with a variant: a new record of that variant.
    DisplayableInformation* other =
        item.AddDisplayInfo(11, 6, a, b, 1, 2, c, 0, VokText(), VokText());
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(2, other->variant);
    EXPECT_EQ(2, item.displayInfo.Count());
}

TEST(ItemRecordOpsTest, SilencerReplacedAndModelFromTheHolder)
{
    ItemStruct item;
    item.silencer = new SilencerDef(1, 2, 3, 0);
    // A mark on the old record: finding 0 afterwards shows that it was replaced and not edited.
    item.silencer->silencer = 4;
    item.ReplaceSilencer(5, 6, 7);
    ASSERT_NE(nullptr, item.silencer);
    EXPECT_EQ(0, item.silencer->silencer) << "a new record";
    EXPECT_EQ(5, item.silencer->dimA);
    EXPECT_EQ(7, item.silencer->dimC);
    EXPECT_EQ(1, item.silencer->swap);

    EXPECT_EQ(nullptr, item.GetModel3D());
    DynPtrArray<Pattern3D> holder(true);
    holder.InsertAt(new Pattern3D(), -1);
    item.modelHolder = &holder;
    EXPECT_EQ(holder.At(0), item.GetModel3D());
    // The item only borrows the holder, which is destroyed before it, so the pointer is cleared
    // first.
    item.modelHolder = nullptr;

    EXPECT_EQ(0.0, item.GetEndDirection(0).Length()) << "no end: the origin";
}
