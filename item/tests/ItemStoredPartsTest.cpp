/*
 * Tests how an item keeps its list of stored parts in step with its list of split parts. Splitting
 * replaces one stored part by several pieces and moves the original into an ExpandedPart, to which
 * each piece points; collapsing reverses this. A nest count above zero pins a part, so clearing
 * the catalogue flag, splitting and collapsing must all respect it. The item owns both lists, so
 * parts put into them are not deleted by the tests.
 */
#include "testing/VokTest.h"

#include "geometry/flat/ExpandedPart.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "patterns/tests/ProbePattern.h"

namespace {

StoredPart* StoredPartsTestPart(ItemStruct& item, int32_t nested, ExpandedPart* split)
{
    // The part goes to the end of the item's list, which owns it; the returned pointer is only for
    // further changes and comparisons.
    StoredPart* part = new StoredPart(&item, false);
    part->nestedCount = nested;
    part->expanded = split;
    item.storedParts.InsertAt(part, -1);
    return part;
}

} // namespace

TEST(ItemStoredPartsTest, ClearingTheCatalogueKeepsPartsPlacedInNests)
{
    ItemStruct item;
    ProbeStraight* probe = new ProbeStraight(1);
    probe->SetItem(&item);
    item.pattern = probe;
    // Both lists have to own their entries, because clearing the catalogue removes parts that
    // nothing else would delete.
    item.storedParts.SetOwns(true);
    item.expandedParts.SetOwns(true);
    item.catalogue = 1;
    item.material = 2;
    item.number = u"N-4";

    ExpandedPart* outer = new ExpandedPart(&item);
    ExpandedPart* inner = new ExpandedPart(&item);
    // The placed part refers only to the inner split, and the outer one is reached through this
    // link. It must survive as well, or the inner split would be left with a dangling parent.
    inner->parent = outer;
    ExpandedPart* loose = new ExpandedPart(&item);
    item.expandedParts.InsertAt(outer, -1);
    item.expandedParts.InsertAt(inner, -1);
    item.expandedParts.InsertAt(loose, -1);
    StoredPartsTestPart(item, 0, nullptr);
    StoredPart* nested = StoredPartsTestPart(item, 2, inner);
    StoredPartsTestPart(item, 0, loose);
    item.partCount = 3;

    // Setting the flag changes nothing else.
    EXPECT_EQ(1, item.SetCatalogue(true));
    EXPECT_EQ(3, item.storedParts.Count());
    EXPECT_EQ(2, item.material);

    // Two of the three parts are not placed and go, and the loose split goes with its part. The
    // placed part keeps inner and outer, partCount falls from 3 to 1, and material and number are
    // reset. The pointers to removed entries must not be used after this.
    EXPECT_EQ(1, item.SetCatalogue(false));
    ASSERT_EQ(1, item.storedParts.Count());
    EXPECT_EQ(nested, item.storedParts.At(0));
    ASSERT_EQ(2, item.expandedParts.Count());
    EXPECT_EQ(outer, item.expandedParts.At(0));
    EXPECT_EQ(inner, item.expandedParts.At(1));
    EXPECT_EQ(1, item.partCount);
    EXPECT_EQ(-1, item.material);
    EXPECT_TRUE(item.number.IsEmpty());
}

namespace {

// An item with three stored parts numbered 1 to 3, each with its own Part.
class StoredPartsSplitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        item.storedParts.SetOwns(true);
        item.expandedParts.SetOwns(true);
        for (int32_t i = 0; i < 3; ++i) {
            StoredPart* stored = StoredPartsTestPart(item, 0, nullptr);
            stored->part = new Part();
            stored->number = i + 1;
            // A value other than zero, so that a collapse which forgets to restore the angle is
            // noticed.
            stored->fixedAngle = 90;
            // Remembered by address, so that the tests can tell the original part itself from a
            // copy.
            originals[i] = stored->part;
        }
    }

    int32_t Split(int32_t index, int32_t n)
    {
        DynPtrArray<Part> pieces;
        for (int32_t i = 0; i < n; ++i)
            pieces.InsertAt(new Part(), -1);
        const int32_t result = item.ExpandStoredPart(index, pieces, nullptr, false, 0);
        // Taken over when split; a refusal leaves them with the caller.
        EXPECT_EQ(result ? 0 : n, pieces.Count());
        // Does something only after a refusal, when the pieces still belong to this array; after a
        // split it is empty.
        pieces.DeleteAll(true);
        return result;
    }

    ItemStruct item;
    Part* originals[3] = {};
};

} // namespace

TEST_F(StoredPartsSplitTest, SplittingAndCollapsingRestoresThePart)
{
    ASSERT_EQ(1, Split(1, 2));
    // One of three parts gives way to two pieces, so 3 - 1 + 2 = 4. The pieces stand at 1 and 2
    // and are numbered from 1, and the former third part moves to 3.
    ASSERT_EQ(4, item.storedParts.Count());
    ASSERT_EQ(1, item.expandedParts.Count());
    ExpandedPart* split = item.expandedParts.At(0);
    EXPECT_EQ(originals[1], split->part);
    EXPECT_EQ(2, split->pieceCount);
    for (int32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(k + 1, item.storedParts.At(1 + k)->number);
        EXPECT_EQ(split, item.storedParts.At(1 + k)->expanded);
    }
    EXPECT_EQ(originals[2], item.storedParts.At(3)->part);
    EXPECT_TRUE(item.HasExpandedParts());

    // The index counts in the list of split parts, not in the stored parts. The part returns to
    // its old place with its own number 2 and angle, not with those of a piece.
    StoredPart* restored = item.CollapseExpandedPart(0);
    ASSERT_NE(nullptr, restored);
    ASSERT_EQ(3, item.storedParts.Count());
    EXPECT_EQ(restored, item.storedParts.At(1));
    EXPECT_EQ(originals[1], restored->part);
    EXPECT_EQ(2, restored->number);
    EXPECT_EQ(90, restored->fixedAngle);
    EXPECT_EQ(nullptr, restored->expanded);
    EXPECT_EQ(0, item.expandedParts.Count());
    EXPECT_FALSE(item.HasExpandedParts());
}

TEST_F(StoredPartsSplitTest, CollapsingASplitFirstCollapsesTheSplitsOfItsPieces)
{
    ASSERT_EQ(1, Split(0, 2));
    // The second piece is split again.
    ASSERT_EQ(1, Split(1, 3));
    // The first split gives 4 parts with its pieces at 0 and 1. Splitting the one at 1 into three
    // gives 4 - 1 + 3 = 6, and the new split gets the first as its parent.
    ASSERT_EQ(6, item.storedParts.Count());
    ASSERT_EQ(2, item.expandedParts.Count());
    EXPECT_EQ(item.expandedParts.At(0), item.expandedParts.At(1)->parent);

    // Collapsing the outer split needs all its pieces back, so the inner split is undone first: 6
    // parts become 4 and then 3.
    StoredPart* restored = item.CollapseExpandedPart(0);
    ASSERT_NE(nullptr, restored);
    EXPECT_EQ(3, item.storedParts.Count());
    EXPECT_EQ(originals[0], item.storedParts.At(0)->part);
    EXPECT_EQ(0, item.expandedParts.Count());
}

TEST_F(StoredPartsSplitTest, PartsPlacedInNestsAreNeitherSplitNorCollapsed)
{
    item.storedParts.At(0)->nestedCount = 1;
    EXPECT_EQ(0, Split(0, 2));
    EXPECT_EQ(3, item.storedParts.Count());
    // Several pieces of a part counted apart are refused; one piece is not.
    item.storedParts.At(2)->unlimited = 1;
    EXPECT_EQ(0, Split(2, 2));
    EXPECT_EQ(1, Split(2, 1));
    EXPECT_EQ(0, Split(7, 1));

    // The single-piece split above already takes place 0 in the split list, so this one is at 1.
    // Its pieces stand at 1 and 2 of the stored parts, and one placed piece is enough to refuse
    // the collapse.
    ASSERT_EQ(1, Split(1, 2));
    item.storedParts.At(2)->nestedCount = 1;
    EXPECT_EQ(nullptr, item.CollapseExpandedPart(1));
    EXPECT_EQ(4, item.storedParts.Count());
    // An index beyond the list gives null, just as a refused collapse does.
    EXPECT_EQ(nullptr, item.CollapseExpandedPart(5));
}
