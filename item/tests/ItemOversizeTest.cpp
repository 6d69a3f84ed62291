/*
 * Checks that an item cuts stored parts which exceed the sheet into pieces, keeps their quantity
 * and total length, and can undo the cut. Each test builds rectangles as Part objects, hands them
 * to an ItemStruct inside a StoredPart and measures what comes back by its contour bounds. The
 * last case sums seam edge lengths over the stored parts. The fixture makes its own database
 * current while a test runs.
 */
#include "testing/VokTest.h"

#include <climits>

#include "core/Box2D.h"
#include "database/VokDatabase.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/ExpandedPart.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/profile/oversize/OversizeSplitter.h"
#include "item/ItemStruct.h"

namespace {

// A w x h outline of four line Sections: left, top, right, bottom.
Part* OversizeTestRectangle(double w, double h)
{
    // The first corner is repeated at the end, so side i runs from pts[i] to pts[i + 1] and the
    // fourth closes the outline. Section 0 is the left side and 3 the bottom; the seam test relies
    // on these indices.
    const double pts[5][2] = {{0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
    Island* island = new Island(Island::Outer);
    for (int i = 0; i < 4; ++i) {
        Section* s = new Section(u"CT1", 1);
        s->InsertElement(new LineDef(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 0));
        island->InsertSection(s);
    }
    Part* part = new Part();
    part->InsertIsland(island);
    return part;
}

double OversizeTestWidth(Part* part)
{
    Box2D box;
    part->GetBounds(box, OversizeSplitter::ContourFilter);
    return box.Width();
}

class ItemOversizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The earlier override is kept so that TearDown can restore it; m_database dies with the
        // fixture and must not stay current after it.
        m_previous = VokDatabase::GetCurrentOverride();
        m_database.InitDefaults();
        VokDatabase::SetCurrent(&m_database);
        // With ownership on, the lists free the parts that the tests create with new.
        item.storedParts.SetOwns(true);
        item.expandedParts.SetOwns(true);
    }
    void TearDown() override { VokDatabase::SetCurrent(m_previous); }

    VokDatabase m_database;
    VokDatabase* m_previous = nullptr;
    ItemStruct item;
};

} // namespace

TEST_F(ItemOversizeTest, PieceLongerThanTheSheetIsSplitIntoPiecesOfTheWholeLength)
{
    // No material: the default 3000 x 1500 sheet.
    StoredPart* stored = new StoredPart(&item, OversizeTestRectangle(500, 400), -1, -1, 0, 2, 2, 0);
    item.storedParts.InsertAt(stored, -1);
    DynPtrArray<Part> pieces(true);
    pieces.InsertAt(OversizeTestRectangle(7000, 400), -1);
    ASSERT_EQ(1, item.ExpandStoredPart(0, pieces, nullptr, true, 0));
    // The item has taken the part over. An entry still listed here would be freed by pieces as
    // well.
    EXPECT_EQ(0, pieces.Count());

    // Two sheets cover only 6000 of the 7000, so at least three pieces are needed.
    ASSERT_GE(item.storedParts.Count(), 3);
    double length = 0;
    for (int32_t i = 0; i < item.storedParts.Count(); ++i) {
        StoredPart* piece = item.storedParts.At(i);
        ASSERT_NE(nullptr, piece->part) << i;
        const double w = OversizeTestWidth(piece->part);
        EXPECT_LE(w, 3000.0) << i;
        EXPECT_EQ(2, piece->GetQuantity()) << "pieces keep the quantity";
        length += w;
    }
    // The widths add up exactly, so the cuts neither lose nor double any length.
    EXPECT_NEAR(7000.0, length, 1e-6);
    EXPECT_EQ(2, item.expandedParts.Count()) << "the hand-over split, then the sheet split";

    // Collapsing the outer split brings back the part as it was first.
    StoredPart* restored = item.CollapseExpandedPart(0);
    ASSERT_NE(nullptr, restored);
    EXPECT_EQ(1, item.storedParts.Count());
    EXPECT_NEAR(500.0, OversizeTestWidth(restored->part), 1e-6);
}

TEST_F(ItemOversizeTest, PieceThatFitsStaysWhole)
{
    item.storedParts.InsertAt(new StoredPart(&item, OversizeTestRectangle(500, 400), -1, -1, 0, 1, 1, 0), -1);
    DynPtrArray<Part> pieces(true);
    pieces.InsertAt(OversizeTestRectangle(2000, 400), -1);
    // 2000 x 400 lies within the sheet, so only the hand-over itself is recorded.
    ASSERT_EQ(1, item.ExpandStoredPart(0, pieces, nullptr, true, 0));
    EXPECT_EQ(1, item.storedParts.Count());
    EXPECT_EQ(1, item.expandedParts.Count());
    EXPECT_EQ(0, item.AutoSplitStoredPart(5)) << "no stored part there";

    // Nothing too large: no list, and no part picked for the caller.
    DynArray<int32_t> oversize;
    // The 7 and the 3 are filler: they show that both outputs are reset and not just left alone.
    oversize.InsertAt(7, -1);
    int32_t chosen = 3;
    EXPECT_FALSE(item.ChooseOversizeParts(oversize, true, nullptr, 0, &chosen));
    EXPECT_EQ(0, oversize.Count());
    EXPECT_EQ(-1, chosen);
}

TEST_F(ItemOversizeTest, SeamEdgeLengthBySeamAndSkin)
{
    // Main part 100 x 40, twice per item: top seam 1, bottom seam 2.
    Part* main = OversizeTestRectangle(100, 40);
    main->IslandAt(0)->SectionAt(1)->SetSeam(0, 0, 0, 1, 0);
    main->IslandAt(0)->SectionAt(3)->SetSeam(1, 0, 0, 2, 0);
    item.storedParts.InsertAt(new StoredPart(&item, main, -1, -1, 0, 2, 2, 0), -1);
    // Second-skin part 30 x 10: its left edge on seam 1.
    Part* skin = OversizeTestRectangle(30, 10);
    skin->skinFlags |= Part::SkinSecondSkin;
    skin->IslandAt(0)->SectionAt(0)->SetSeam(0, 0, 0, 1, 0);
    item.storedParts.InsertAt(new StoredPart(&item, skin, -1, -1, 0, 1, 1, 0), -1);

    struct Case
    {
        int32_t seam, skin;
        double length;
    };
    // Top edge 100 x quantity 2 = 200; second-skin edge 10 x 1 = 10. The bottom edge counts for
    // neither seam 0 nor seam 2, but INT_MAX takes it in and disregards the skin: 200 + 200 + 10 =
    // 410. Sides without a seam add nothing.
    const Case cases[] = {
        {0, 0, 200}, {1, 0, 200}, {2, 0, 0}, {0, 1, 10}, {INT_MAX, 0, 410}, {INT_MAX, 1, 410},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.length, item.GetSeamEdgeLength(c.seam, c.skin), 1e-9)
            << c.seam << " " << c.skin;
}
