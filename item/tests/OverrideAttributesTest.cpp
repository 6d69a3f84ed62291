/*
 * Checks that an OverrideAttributes record survives a trip through StoreArchive and that a list
 * holds one record per kind. The first test writes a record to a memory block and reads it back as
 * a Storable; the second drives Set and Find on an owning list.
 */
#include "testing/VokTest.h"

#include <memory>

#include "core/ByteBuffer.h"
#include "item/ItemClasses.h"
#include "item/OverrideAttributes.h"
#include "persist/StoreArchive.h"

namespace {

TEST(OverrideAttributesTest, ReadBackByClassIdWithEveryValue)
{
    // Must come before the read, which needs the class id registered to make the object.
    RegisterItemClasses();
    OverrideAttributes record(7, -3, RGBColour(0x00123456u), 2.5, VokText(u"Label"));
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&record, block));

    // Made by the registry from its class id, as an owner's list reads it.
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    std::unique_ptr<Storable> read(in.ReadObjectFromBuffer(block));
    // The cast gives null for an object of another class, so the assert below also checks the
    // type.
    OverrideAttributes* back = dynamic_cast<OverrideAttributes*>(read.get());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(7, back->kind);
    EXPECT_EQ(-3, back->value);
    EXPECT_EQ(0x00123456u, back->colour.Word());
    EXPECT_EQ(2.5, back->number);
    EXPECT_TRUE(back->text.EqualsExact(VokText(u"Label")));
}

TEST(OverrideAttributesTest, SettingAKindTwiceKeepsOneRecordWithTheLatestValues)
{
    DynPtrArray<OverrideAttributes> list(true);
    OverrideAttributes::Set(list, 4, 1, RGBColour(1), 1.0, VokText(u"a"));
    OverrideAttributes::Set(list, 9, 2, RGBColour(2), 2.0, VokText(u"b"));
    OverrideAttributes* again = OverrideAttributes::Set(list, 4, 5, RGBColour(5), 5.0, VokText(u"c"));
    // Kinds 4, 9 and 4 again leave two records.
    ASSERT_EQ(2, list.Count());
    EXPECT_EQ(again, OverrideAttributes::Find(list, 4));
    EXPECT_EQ(5, again->value);
    EXPECT_TRUE(again->text.EqualsExact(VokText(u"c")));
    EXPECT_EQ(nullptr, OverrideAttributes::Find(list, 3));
}

} // namespace
