/*
 * Checks how a group of stored parts books copies out of their stock and back, and how its entries
 * keep track of the parts they refer to. Taking copies raises the entries' counts and lowers the
 * parts' remaining stock by the same amount, and giving back reverses this; a request that cannot
 * be met in full changes neither. The later tests cover copy numbering, copying and sorting of
 * groups, and the item and part indexes that replace pointers when a group is written and read.
 */
#include "testing/VokTest.h"

#include <memory>

#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "manufacture/nesting/StoredPartGroup.h"
#include "manufacture/tests/NestTestSupport.h"

namespace {

// Stored parts of no item with the copies still to place (-1: unlimited).
struct Stock {
    std::unique_ptr<StoredPart> a, b;
    Stock(int32_t first, int32_t second)
        : a(Make(first)), b(Make(second))
    {
    }
    static StoredPart* Make(int32_t remaining)
    {
        // An unlimited part is marked by the last constructor argument, and its remaining number
        // is then just 0.
        const bool unlimited = remaining < 0;
        return new StoredPart(nullptr, nullptr, 0, 0, 0, 10, unlimited ? 0 : remaining,
                              unlimited ? 1 : 0);
    }
};

} // namespace

TEST(StoredPartGroupTest, TakeIsAllOrNothingFrontFirst)
{
    Stock stock(3, 10);
    StoredPartGroup group;
    group.AddPart(stock.a.get(), 0);
    group.AddPart(stock.b.get(), 0);
    // The first part gives its 3 copies and the second the other 2, leaving 0 and 8 in stock.
    EXPECT_EQ(1, group.Take(5));
    EXPECT_EQ(3, group.GetDef(0)->Count);
    EXPECT_EQ(2, group.GetDef(1)->Count);
    EXPECT_EQ(0, stock.a->GetRemaining());
    EXPECT_EQ(8, stock.b->GetRemaining());
    EXPECT_EQ(5, group.TotalCount());

    Stock few(1, 2);
    StoredPartGroup short_;
    short_.AddPart(few.a.get(), 0);
    short_.AddPart(few.b.get(), 0);
    // Only 1 + 2 copies exist, so taking 5 fails, and neither part may lose stock on the way.
    EXPECT_EQ(0, short_.Take(5));
    EXPECT_EQ(1, few.a->GetRemaining());
    EXPECT_EQ(2, few.b->GetRemaining());
    EXPECT_EQ(0, short_.TotalCount());
    // Taking nothing counts as success, even after a failed request.
    EXPECT_EQ(1, short_.Take(0));

    Stock unlimited(0, -1);
    StoredPartGroup open;
    open.AddPart(unlimited.a.get(), 0);
    open.AddPart(unlimited.b.get(), 0);
    // The first part has no copies left, so the unlimited one supplies all 1000.
    EXPECT_EQ(1, open.Take(1000));
    EXPECT_EQ(1000, open.GetDef(1)->Count);
}

TEST(StoredPartGroupTest, GiveBackIsAllOrNothingBackFirst)
{
    Stock stock(10, 10);
    StoredPartGroup group;
    group.AddPart(stock.a.get(), 0);
    group.AddPart(stock.b.get(), 0);
    // The first part has ten in stock, so it covers the whole request and the second entry stays
    // at 0.
    ASSERT_EQ(1, group.Take(10));
    ASSERT_EQ(1, group.GiveBack(5));    // counts 3 and 2 now
    EXPECT_EQ(0, group.GiveBack(6));
    // Refusing to give back 6 must leave the total at 5, and 5 - 2 is the 3 compared here.
    EXPECT_EQ(3, group.GetDef(0)->Count + group.GetDef(1)->Count - 2);
    EXPECT_EQ(1, group.GiveBack(4));
    EXPECT_EQ(1, group.GetDef(0)->Count);
    EXPECT_EQ(0, group.GetDef(1)->Count);
    EXPECT_EQ(9, stock.a->GetRemaining());
    EXPECT_EQ(10, stock.b->GetRemaining());
}

TEST(StoredPartGroupTest, CopiesAreNumberedThroughTheEntries)
{
    Stock stock(5, 5);
    StoredPartGroup group;
    group.AddPart(stock.a.get(), 2);
    group.AddPart(stock.b.get(), 3);
    // Counts 2 and 3 give copies 0 and 1 to the first part and 2 to 4 to the second. Numbers
    // outside 0 to 4 have no part.
    const struct {
        int32_t copy;
        StoredPart* part;
    } cases[] = {{0, stock.a.get()}, {1, stock.a.get()}, {2, stock.b.get()},
                 {4, stock.b.get()}, {5, nullptr},       {-1, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(c.part, group.PartOfCopy(c.copy)) << c.copy;
}

TEST(StoredPartGroupTest, TakeFromAddsToTheEntryOfTheSamePart)
{
    Stock stock(10, 10);
    StoredPartGroup source;
    source.AddPart(stock.a.get(), 7);
    StoredPartGroup group;
    group.AddPart(stock.a.get(), 1);
    // The source only names the parts to take: its count stays 7, while the three copies come out
    // of the part's stock.
    ASSERT_EQ(1, group.TakeFrom(source, 3));
    EXPECT_EQ(1, group.GetCount());
    EXPECT_EQ(4, group.GetDef(0)->Count);
    EXPECT_EQ(7, stock.a->GetRemaining());
    EXPECT_EQ(7, source.GetDef(0)->Count);
}

TEST(StoredPartGroupTest, CopiesLoseTheirIndexesAndSortByCount)
{
    Stock stock(1, 1);
    StoredPartGroup group;
    // Adding the same part repeatedly makes separate entries, which the sort below needs.
    for (int32_t count : {1, 4, 2})
        group.AddPart(stock.a.get(), count);
    group.GetDef(0)->ItemIndex = 3;
    group.GetDef(0)->StoredPartIndex = 1;
    StoredPartGroup copy(group);
    EXPECT_EQ(-1, copy.GetDef(0)->ItemIndex);
    EXPECT_EQ(-1, copy.GetDef(0)->StoredPartIndex);
    copy.SortByCount();
    EXPECT_EQ(4, copy.GetDef(0)->Count);
    EXPECT_EQ(2, copy.GetDef(1)->Count);
    EXPECT_EQ(1, copy.GetDef(2)->Count);
}

TEST(StoredPartGroupTest, EntriesFindTheirPartsAgainAfterReading)
{
    ItemStruct first, second;
    first.storedParts.SetOwns(true);
    second.storedParts.SetOwns(true);
    StoredPart* wanted = Stock::Make(5);
    first.storedParts.InsertAt(Stock::Make(5), -1);
    second.storedParts.InsertAt(Stock::Make(5), -1);
    second.storedParts.InsertAt(wanted, -1);
    NestJobItems items(false);
    items.InsertAt(&first, -1);
    items.InsertAt(&second, -1);

    StoredPartGroup group;
    group.AddPart(wanted, 2);
    group.AddPart(first.storedParts.Items()[0], 1);
    EXPECT_EQ(1, group.ResolveIds(items));
    EXPECT_EQ(1, group.GetDef(0)->ItemIndex);
    EXPECT_EQ(1, group.GetDef(0)->StoredPartIndex);

    // Pointers do not survive the round trip, but indexes and counts do, so the parts stay null
    // until ResolveParts looks them up in the items.
    std::unique_ptr<StoredPartGroup> back = nesttest::RoundTrip<StoredPartGroup>(group);
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(2, back->GetCount());
    EXPECT_EQ(nullptr, back->GetPart(0));
    EXPECT_EQ(2, back->GetDef(0)->Count);
    EXPECT_EQ(1, back->ResolveParts(items));
    EXPECT_EQ(wanted, back->GetPart(0));
    EXPECT_EQ(first.storedParts.Items()[0], back->GetPart(1));

    // There are only two items, so index 9 fails the lookup and also clears the pointer found
    // before.
    back->GetDef(1)->ItemIndex = 9;
    EXPECT_EQ(0, back->ResolveParts(items));
    EXPECT_EQ(nullptr, back->GetPart(1));
    items.Clear();
}
