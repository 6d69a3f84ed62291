/*
 * Checks how collars are put on an item through its pattern and developed into flat parts. The
 * collars are kept on the item, so the fixture gives the probe an item with two connector entries
 * and makes its own database the current one. The add calls are judged by the change in the collar
 * count and by the last collar, the develop calls by the number and size of the parts they add.
 */
#include "testing/VokTest.h"

#include <string>

#include "core/Box2D.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/CollarDef.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// An item with two ends on connector entries 7 and 9.
class CollarsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VokDatabase::SetCurrent(&database);
        // End 1 takes the first entry, 7, and end 2 the second, 9; the tests look for these
        // numbers in the collars.
        item.connectors.InsertAt(new ConnDef(7), -1);
        item.connectors.InsertAt(new ConnDef(9), -1);
        p.SetItem(&item);
    }
    void TearDown() override
    {
        p.SetItem(nullptr);
        VokDatabase::SetCurrent(nullptr);
    }

    // Needs at least one collar, so the tests assert the count before they call it.
    CollarDef* Last() { return p.GetItemCollar(p.GetItemCollarCount() - 1); }

    VokDatabase database;
    ItemStruct item;
    ProbeStraight p;
};

TEST_F(CollarsFixture, AddCollarPicksTheFormBySizes)
{
    struct Case
    {
        double a, b, length;
        int32_t rectangular, allowEmpty;
        int32_t added, shape;
        double size1, size2;
    };
    const Case cases[] = {
        {200, 200, 50, 0, 0, 1, CollarDef::ShapeRound, 200, 0},
        {200, 100, 50, 0, 0, 1, CollarDef::ShapeOval, 100, 200},     // smaller first
        {200, 100, 50, 1, 0, 1, CollarDef::ShapeRectangular, 100, 200},
        {-200, 100, 50, 0, 0, 0, 0, 0, 0},
        {200, 100, 0, 1, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 1, 1, CollarDef::ShapeRound, 0, 0},            // allowEmpty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        const int32_t before = p.GetItemCollarCount();
        p.AddCollar(c.a, c.b, c.length, 2, u"C", 3, 4, c.rectangular, c.allowEmpty, 6);
        ASSERT_EQ(before + c.added, p.GetItemCollarCount());
        if (!c.added)
            continue;
        CollarDef* collar = Last();
        EXPECT_EQ(c.shape, collar->shape);
        EXPECT_DOUBLE_EQ(c.size1, collar->size1);
        EXPECT_DOUBLE_EQ(c.size2, collar->size2);
        EXPECT_EQ(2, collar->end);
        EXPECT_EQ(9, collar->connector) << "the connector entry of end 2";
    }

    // Only an exact 0 stops a round collar; an end without connector gives 0.
    p.DeleteCollars();
    p.AddRoundCollar(0, 50, 1, u"R", 0, 2);
    p.AddRoundCollar(100, 0, 1, u"R", 0, 2);
    EXPECT_EQ(0, p.GetItemCollarCount());
    // A negative size is accepted here, unlike in AddCollar, which refuses -200 above.
    p.AddRoundCollar(-50, 50, 5, u"R", 0, 2);
    ASSERT_EQ(1, p.GetItemCollarCount());
    EXPECT_EQ(0, Last()->connector);

    // A split collar is stored as two collars of half the size, 300 / 2 = 150 each, so the count
    // goes from 1 to 3.
    p.AddSplitCollar(300, 40, 1, u"S", 0);
    ASSERT_EQ(3, p.GetItemCollarCount());
    EXPECT_DOUBLE_EQ(150, Last()->size1);
    EXPECT_DOUBLE_EQ(150, Last()->size2);
    EXPECT_EQ(7, Last()->connector);

    // Without an item there is nowhere to keep a collar: the add does nothing and the lookup gives
    // null.
    ProbeStraight loose;
    loose.AddCollar(200, 200, 50, 1, u"C", 0, 0, 0, 0, 0);
    EXPECT_EQ(0, loose.GetItemCollarCount());
    EXPECT_EQ(nullptr, loose.GetItemCollar(0));
}

TEST_F(CollarsFixture, EndCollarsFillUpToTheSizeList)
{
    DynPtrArray<Pattern::CollarSize> sizes(true);
    for (int i = 0; i < 2; ++i) {
        auto* s = new Pattern::CollarSize;
        s->a = 100 + i;
        s->b = 100 + i;
        s->length = 30;
        sizes.InsertAt(s, -1);
    }
    EndLayout layout;
    layout.endBase = 0;
    p.AddEndCollars(layout, sizes, 0, 0, 1, 0);
    ASSERT_EQ(2, p.GetItemCollarCount());
    EXPECT_DOUBLE_EQ(101, Last()->size1);
    EXPECT_EQ(1, Last()->end);
    // The list of sizes is a target, not an addition: with two collars present the second call has
    // nothing left to add.
    p.AddEndCollars(layout, sizes, 0, 0, 1, 0);
    EXPECT_EQ(2, p.GetItemCollarCount()) << "already complete";
    Pattern::DeleteCollarSizeList(sizes);
    EXPECT_EQ(0, sizes.Count());
}

TEST_F(CollarsFixture, CollarsDevelopAsStripsOfTheirPerimeter)
{
    struct Case
    {
        bool rectangular;
        double a, b;
        double length;
    };
    // 600 is 2 * (200 + 100). The oval is a circle of the smaller size, 100, cut into halves of
    // 157.08, with two straights of 300 - 100 = 200 between them. The last is the full circle, 100
    // * pi.
    const Case cases[] = {
        {true, 200, 100, 600},
        {false, 100, 300, 2 * 157.0796326794897 + 2 * 200},
        {false, 100, 100, 314.1592653589793},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Emptied each time so that the collar under test is index 0 and its part is the only one.
        p.DeleteCollars();
        p.ResetParts(0, 1);
        p.AddCollar(c.a, c.b, 50, 1, u"Collar", 0, 0, c.rectangular, 0, 0);
        p.DevelopCollar(0);
        ASSERT_EQ(1, p.GetPartCount());
        Part* part = p.GetPart(0);
        ASSERT_NE(nullptr, part);
        ASSERT_EQ(1, part->Count());
        EXPECT_EQ(2, part->IslandAt(0)->cutSide);
        Box2D box;
        part->GetBounds(box, 0);
        EXPECT_NEAR(c.length, box.Width(), 1e-6);
        EXPECT_NEAR(50, box.Height(), 1e-9);
        // Connector edge at the bottom, on the end's connector entry.
        Section* bottom = part->IslandAt(0)->SectionAt(3);
        ASSERT_NE(nullptr, bottom);
        EXPECT_TRUE(bottom->HasConnector());
    }
    p.ResetParts(0, 1);
    p.DevelopCollar(5);
    p.DevelopCollar(-1);
    EXPECT_EQ(0, p.GetPartCount());
}

TEST_F(CollarsFixture, HalfCollarStripsComeInPairs)
{
    p.ResetParts(0, 1);
    p.DevelopHalfCollarStrips(200, 100, 40, 1, 0, 0);
    ASSERT_EQ(2, p.GetPartCount());
    for (int i = 0; i < 2; ++i) {
        Box2D box;
        p.GetPart(i)->GetBounds(box, 0);
        // Each strip is half the circumference of a circle of 100, the second size; the 200 does
        // not show in the width.
        EXPECT_NEAR(100 * 3.14159265358979323846 / 2, box.Width(), 1e-6);
        EXPECT_NEAR(40, box.Height(), 1e-9);
    }
    p.DevelopHalfCollarStrips(0, 100, 40, 1, 0, 0);
    EXPECT_EQ(2, p.GetPartCount());
}

} // namespace
