// The design item information page's rows and the merging of several design
// item records into one page and back.
#include "testing/VokTest.h"

#include <vector>

#include "design/DesignInfoMerge.h"

namespace {

// The tests work DesignInfoMerge from both sides. GridRows turns the flags of a carry-over into an
// ordered list of row ids, while SetRecords folds several item records into the one page held in
// merged. Edits made to merged reach the records through ApplyToRecords, so SetRecords has to run
// before the edits and ApplyToRecords after them. Ids copies a DynArray into a vector so that a
// whole row list can be compared at once.
std::vector<int32_t> Ids(DynArray<int32_t>& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.At(i));
    return out;
}

}  // namespace

TEST(DesignInfoMerge, TheGridShowsTheCarriedPropertiesInItsOrder)
{
    DynArray<int32_t> ids;
    DesignInfoMerge::GridRows(nullptr, ids);
    EXPECT_EQ(0, ids.Count());

    DesignLineCarryOver all;
    all.SetAll(DesignLineCarryOver::CarryValue);
    DesignInfoMerge::GridRows(&all, ids);
    // Material and insulation material are never both shown.
    EXPECT_EQ((std::vector<int32_t>{19, 5171, 5, 433, 330, 229, 5148, 5113, 5110, 5111, 5302, 5112}),
              Ids(ids));

    DesignLineCarryOver some;
    some.insulationFlag = 1;
    some.insulationFacingFlag = 1;
    some.zoneFlag = 1;
    // The array still holds the twelve rows of the call before, so the three ids expected next
    // also show that GridRows replaces the contents instead of adding to them.
    DesignInfoMerge::GridRows(&some, ids);
    EXPECT_EQ((std::vector<int32_t>{9, 330, 5111}), Ids(ids));
    // An insulation facing without anything insulated is not offered.
    some.insulationFlag = 0;
    DesignInfoMerge::GridRows(&some, ids);
    EXPECT_EQ((std::vector<int32_t>{5111}), Ids(ids));
}

TEST(DesignInfoMerge, DifferingValuesShowMixedAndOnlyReplacedOnesAreWrittenBack)
{
    DesignLineCarryOver carry;
    carry.SetAll(DesignLineCarryOver::CarryValue);
    DesignItemInfo a, b;
    a.specification = b.specification = 3;
    a.facing = 1;
    b.facing = 2;
    a.section = 4;
    b.section = 5;
    a.material = b.material = 2;
    a.gauge = 1;
    b.gauge = 2;
    a.zone = u"North";
    b.zone = u"South";
    a.eTag = b.eTag = u"T1";
    a.alternate = 1.5;
    b.alternate = 2.5;
    // The records live on the stack, so the list must not delete them; it is built with false for
    // that.
    DynPtrArray<DesignItemInfo> list(false);
    list.InsertAt(&a, -1);
    list.InsertAt(&b, -1);

    DesignInfoMerge page;
    page.SetRecords(&carry, list);
    EXPECT_EQ(3, page.merged.specification);
    EXPECT_EQ(DesignInfoMerge::MixedInt, page.merged.facing);
    EXPECT_EQ(DesignInfoMerge::MixedSection, page.merged.section);
    // Both records have material 2 and still the page shows mixed, so equal values alone do not
    // settle this field.
    EXPECT_EQ(DesignInfoMerge::MixedInt, page.merged.material);
    EXPECT_EQ(DesignInfoMerge::MixedInt, page.merged.gauge);
    // A text has no mixed marker of its own; North and South merge to an empty text, which
    // ApplyToRecords must then leave unwritten.
    EXPECT_TRUE(page.merged.zone.IsEmpty());
    EXPECT_EQ(DesignInfoMerge::MixedReal, page.merged.alternate);
    ASSERT_NE(nullptr, page.FindRow(DesignInfoMerge::RowFacing));
    EXPECT_EQ(0, page.FindRow(DesignInfoMerge::RowFacing)->sameInAll);
    EXPECT_EQ(1, page.FindRow(DesignInfoMerge::RowSpecification)->sameInAll);

    // The user gives a new specification and a section; the rest stays mixed.
    page.merged.specification = 7;
    page.merged.section = 9;
    page.ApplyToRecords();
    for (DesignItemInfo* r : {&a, &b})
        EXPECT_EQ(7, r->specification);
    EXPECT_EQ(9, a.section);
    EXPECT_EQ(9, b.section);
    EXPECT_EQ(1, a.facing);
    EXPECT_EQ(2, b.facing);
    EXPECT_EQ(1, a.gauge);
    EXPECT_EQ(2, b.gauge);
    EXPECT_TRUE(a.zone.EqualsExact(VokText(u"North")));
    EXPECT_TRUE(b.zone.EqualsExact(VokText(u"South")));
    EXPECT_EQ(1.5, a.alternate);
    EXPECT_EQ(2.5, b.alternate);

    // A text typed over a mixed one goes into every record.
    page.merged.zone = u"East";
    page.ApplyToRecords();
    EXPECT_TRUE(a.zone.EqualsExact(VokText(u"East")));
    EXPECT_TRUE(b.zone.EqualsExact(VokText(u"East")));
}

TEST(DesignInfoMerge, WithoutACarryOverNothingIsOfferedOrWritten)
{
    DesignItemInfo a, b;
    a.specification = 1;
    b.specification = 2;
    DynPtrArray<DesignItemInfo> list(false);
    list.InsertAt(&a, -1);
    list.InsertAt(&b, -1);
    DesignInfoMerge page;
    page.SetRecords(nullptr, list);
    EXPECT_EQ(0, page.rows.Count());
    page.merged.specification = 5;
    // With no carry-over there are no rows, so the 5 set in merged has no way into the records and
    // they keep 1 and 2.
    page.ApplyToRecords();
    EXPECT_EQ(1, a.specification);
    EXPECT_EQ(2, b.specification);
}
