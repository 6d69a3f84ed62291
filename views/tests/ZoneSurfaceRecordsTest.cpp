/*
 * Checks that SurfaceItem and SurfaceTag survive being written to a byte block and read back, and
 * that damaged counts are refused. Written makes the block, and ReadInto fills an existing object
 * from it, which lets the tests start with stale items and see them replaced. One test goes
 * through the class factory instead, where the reader makes the object itself. Opening builds the
 * items that the tests store and compare.
 */
#include "testing/VokTest.h"

#include <cstring>

#include "core/ByteBuffer.h"
#include "persist/ArchiveMonitor.h"
#include "persist/StoreArchive.h"
#include "views/zones/SurfaceItem.h"
#include "views/zones/SurfaceTag.h"
#include "views/zones/ZoneClasses.h"

namespace {

// Registering the classes comes first, since the factory test has the reader make a tag from the
// class id in the block.
ByteBuffer Written(Storable& object)
{
    RegisterZoneClasses();
    ByteBuffer block;
    StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(writer.WriteObjectToBuffer(&object, block));
    return block;
}

// Damaged streams report to a quiet monitor rather than a message box.
bool ReadInto(Storable& object, const ByteBuffer& block)
{
    ArchiveMonitor quiet;
    quiet.SetQuiet(true);
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeDefault);
    reader.SetMonitor(&quiet);
    // Both checks count: the read itself has to succeed, and the archive must have no error noted
    // once it is done.
    return reader.ReadIntoObjectFromBuffer(&object, block) && reader.HasError() == 0;
}

SurfaceItem Opening(double elevation, double position, double width, double height,
                    const char16_t* name)
{
    SurfaceItem item;
    item.elevation = elevation;
    item.position = position;
    item.width = width;
    item.height = height;
    item.category = u"Structural";
    item.name = name;
    return item;
}

TEST(SurfaceItemTest, RoundTripKeepsValuesAndTextsAndDropsTinyValues)
{
    SurfaceItem window = Opening(1000, 2350.5, 800, 600, u"Window");
    SurfaceItem back;
    ASSERT_TRUE(ReadInto(back, Written(window)));
    EXPECT_TRUE(back == window);
    EXPECT_EQ(u"Structural", std::u16string(back.category.CStr()));
    EXPECT_EQ(u"Window", std::u16string(back.name.CStr()));

    // Values very close to zero come back as exactly 0, whatever their sign. 5e-31 is dropped and
    // 1e-29 is kept, so the limit lies somewhere between the two.
    SurfaceItem tiny = Opening(1e-31, -1e-32, 5e-31, 1e-29, u"Door");
    ASSERT_TRUE(ReadInto(back, Written(tiny)));
    EXPECT_EQ(0.0, back.elevation);
    EXPECT_EQ(0.0, back.position);
    EXPECT_EQ(0.0, back.width);
    EXPECT_DOUBLE_EQ(1e-29, back.height);
}

TEST(SurfaceTagTest, RoundTripKeepsItemsInOrderAndReplacesWhatTheTagHeld)
{
    SurfaceTag tag;
    tag.items.InsertAt(Opening(1000, 500, 800, 600, u"Window"), -1);
    tag.items.InsertAt(Opening(0, 3000, 1000, 2500, u"Door"), -1);

    SurfaceTag back;
    // Three stale items against two stored ones: a read that appended would give five, and one
    // that only overwrote would leave the third behind.
    back.items.InsertAt(Opening(1, 2, 3, 4, u"Stale"), -1);
    back.items.InsertAt(Opening(5, 6, 7, 8, u"Stale"), -1);
    back.items.InsertAt(Opening(9, 9, 9, 9, u"Stale"), -1);
    ASSERT_TRUE(ReadInto(back, Written(tag)));
    ASSERT_EQ(2, back.items.Count());
    EXPECT_TRUE(back.items.At(0) == tag.items.At(0));
    EXPECT_TRUE(back.items.At(1) == tag.items.At(1));

    // A stored count of 0 has to clear the tag too, not leave it as it was.
    SurfaceTag empty;
    ASSERT_TRUE(ReadInto(back, Written(empty)));
    EXPECT_EQ(0, back.items.Count());
}

TEST(SurfaceTagTest, ReadsThroughTheClassFactory)
{
    SurfaceTag tag;
    tag.items.InsertAt(Opening(1000, 500, 800, 600, u"Window"), -1);
    ByteBuffer block = Written(tag);
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeDefault);
    // The reader makes the object on the heap and the caller has to delete it.
    Storable* made = reader.ReadObjectFromBuffer(block);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(SurfaceTag::ClassIdValue, made->ClassId());
    SurfaceTag* back = static_cast<SurfaceTag*>(made);
    ASSERT_EQ(1, back->items.Count());
    EXPECT_TRUE(back->items.At(0) == tag.items.At(0));
    delete made;
}

TEST(SurfaceTagTest, CopyIsIndependentAndOutOfRangeReadsABlankItem)
{
    SurfaceTag source;
    source.items.InsertAt(Opening(1000, 500, 800, 600, u"Window"), -1);
    SurfaceTag copy(source);
    copy.items.At(0).width = 1200;
    copy.items.At(0).name = u"Wide window";
    EXPECT_EQ(800.0, source.items.At(0).width);
    EXPECT_EQ(u"Window", std::u16string(source.items.At(0).name.CStr()));

    // An index outside the list gives a blank item instead of failing. Whatever is written to it
    // must neither join the list nor show up at the next lookup out of range.
    SurfaceItem& outside = source.items.At(5);
    outside.width = 99;
    outside.name = u"scribbled";
    SurfaceItem& again = source.items.At(-1);
    EXPECT_EQ(0.0, again.width);
    EXPECT_TRUE(again.name.IsEmpty());
    EXPECT_EQ(1, source.items.Count());
}

// The item count word sits just before the first nested item's header.
TEST(SurfaceTagTest, StoredCountPastTheStreamReadsNoItemsAndFails)
{
    SurfaceTag tag;
    tag.items.InsertAt(Opening(1000, 500, 800, 600, u"Window"), -1);
    tag.items.InsertAt(Opening(0, 3000, 1000, 2500, u"Door"), -1);
    ByteBuffer block = Written(tag);
    std::string bytes(reinterpret_cast<const char*>(block.Data()), block.Size());
    const int32_t two = 2;
    // Looks for the bytes of a 2 as this machine stores it. The first match is taken as the count
    // of the two items.
    size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&two), 4));
    ASSERT_NE(std::string::npos, at);

    // More items than the stream can hold, or a negative number. Only the count changes and the
    // block keeps its length, so the read has to fail on the count, and the stale item must be
    // gone as well.
    const int32_t damaged[] = {0x7FFFFFFF, -5, 1000};
    for (int32_t count : damaged) {
        std::string copy = bytes;
        std::memcpy(&copy[at], &count, 4);
        ByteBuffer cut;
        cut.Assign(copy.data(), uint32_t(copy.size()));
        SurfaceTag back;
        back.items.InsertAt(Opening(1, 2, 3, 4, u"Stale"), -1);
        EXPECT_FALSE(ReadInto(back, cut)) << count;
        EXPECT_EQ(0, back.items.Count()) << count;
    }
}

}  // namespace
