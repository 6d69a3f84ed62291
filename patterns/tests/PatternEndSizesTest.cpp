/*
 * Checks how the dims that describe one end of a fitting become the sizes it is built at, and how
 * those sizes change with sheet thickness, a setup rule, the connector's shape and its own size
 * settings. The fixture links one item, one probe pattern and one connector record; a test writes
 * dim or option values, calls a sizing method on the pattern and compares both the returned sizes
 * and what was stored on the connector. End area and volume are then computed from the same dims
 * and connector shapes. The sizing rule and the current database are shared by the whole process,
 * so the fixture saves them before a test and puts them back after it.
 */
#include "testing/VokTest.h"

#include <cmath>

#include "core/Size2D.h"
#include "database/ConnectorDatabase.h"
#include "database/ConnectorInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "item/ConnDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "patterns/base/ResolvedEnd.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// A dim holding this value or a little more stands for a pick, not a measure. In the tables below,
// kChoice as depth means a round end, kChoice as radius square corners, and kChoice + 1 as radius
// a flat oval.
constexpr double kChoice = PatternDim::ChoiceBase;

// A probe fitting on an item of 1 mm sheet with one end block of seven
// dims (width, depth, radius, two offsets, extension, extra) and one
// option, declared as item end 1.
class EndSizesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before SetCurrent replaces it; TearDown hands the same pointer back, so m_database
        // is no longer current when the fixture is destroyed.
        m_previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        RegisterDatabaseClasses();
        RegisterItemClasses();
        m_database.InitDefaults();
        VokDatabase::SetCurrent(&m_database);
        m_savedRules = Pattern::sizeRules;

        // The single gauge is 1.0 thick and item.gauge 0 selects it. Every step of 1 in the
        // expected sizes, such as 300 to 299 or 301, is this one sheet thickness.
        MaterialDef* steel = new MaterialDef();
        steel->name = u"Steel";
        steel->AddGauge(new GaugeDef(1.0, 20));
        item.material = m_database.materials.AddMaterial(steel);
        item.gauge = 0;

        p = new ProbeStraight(0);
        item.pattern = p;   // the item deletes it
        // The link runs both ways: the item holds the pattern, and the pattern needs the item to
        // reach its connectors and sheet. EndAreaByConnectorShape cuts this link to show what is
        // left without it.
        p->SetItem(&item);
        for (int32_t k = 0; k < 7; ++k)
            p->dims.InsertAt(new PatternDim(-1, 0, 0, PatternDim::UnitLength), -1);
        PatternOption* option = new PatternOption(-1, 0, 310, 0, 0);
        option->kind = PatternOption::KindReal;
        p->options.InsertAt(option, -1);
        // The first two arguments are the indexes of the end's width and depth dims, the third its
        // shape, here 1 for rectangular. The record made here is the one End1() returns.
        p->AddConnector(0, 1, 1, -1, u"E1", 1);
        Pattern::InitEndLayout(layout, 0, 7, 0, 1, 1, -1, -1, -1);
    }
    void TearDown() override
    {
        Pattern::sizeRules = m_savedRules;
        VokDatabase::SetCurrent(m_previous);
    }

    // Writes the block in dim order. The seventh dim is always 7, which the first test reads back
    // as extraDim to show that the last place of the block is found.
    void SetBlock(double w, double d, double r, double o1, double o2, double x)
    {
        const double v[7] = {w, d, r, o1, o2, x, 7};
        for (int32_t k = 0; k < 7; ++k)
            p->GetDim(k)->value = v[k];
    }
    // Connector records are indexed from 0 while end numbers start at 1, so end 1 is record 0.
    ConnDef* End1() { return item.connectors.At(0); }

    VokDatabase m_database;
    VokDatabase* m_previous = nullptr;
    Pattern::SizeRules m_savedRules;
    ItemStruct item;
    ProbeStraight* p = nullptr;
    EndLayout layout;
};

// Runs one block of dims per row through ResolveEndSizes and checks the resolved end as well as
// the shape and dim pair it leaves on the connector. Shape 1 is rectangular, 2 round, 3 flat oval
// and 0 an end without a size.
TEST_F(EndSizesTest, ResolveEndSizesReadsShapeFromTheBlock)
{
    struct Case
    {
        const char* what;
        double w, d, r, o1;
        int32_t flags;
        double width, depth, radius;
        int32_t rectangular, round, oval, shape, pairW, pairD;
        double extension, offset1;
    };
    // An end is round when width equals depth and the radius is half of both (100, 100, 50), and
    // flat oval when the radius is half the shorter side only (100 x 300 with 50). Flag 0x4 stores
    // the dim pair as 1, 0 instead of 0, 1, while a round end names one dim twice. Flag 0x1 reads
    // an offset choice as 0. A width of 0 gives shape 0 and drops the extension of 75, yet the
    // rectangular mark stays.
    const Case cases[] = {
        {"round by choice", 100, kChoice, 0, 5, 0, 100, 100, 50, 0, 1, 0, 2, 0, 0, 75, 5},
        {"round by sizes", 100, 100, 50, 5, 0, 100, 100, 50, 0, 1, 0, 2, 0, 0, 75, 5},
        {"flat oval by choice", 200, 100, kChoice + 1, 5, 0, 200, 100, 50, 0, 0, 1, 3, 0, 1, 75, 5},
        {"flat oval by radius", 100, 300, 50, 5, 0, 100, 300, 50, 0, 0, 1, 3, 0, 1, 75, 5},
        {"radiused", 200, 100, 20, 5, 0, 200, 100, 20, 1, 0, 0, 1, 0, 1, 75, 5},
        {"square corners", 200, 100, kChoice, 5, 0, 200, 100, 0, 1, 0, 0, 1, 0, 1, 75, 5},
        {"depth dim first", 200, 100, 20, 5, 0x4, 200, 100, 20, 1, 0, 0, 1, 1, 0, 75, 5},
        {"round stays (b, b)", 100, kChoice, 0, 5, 0x4, 100, 100, 50, 0, 1, 0, 2, 0, 0, 75, 5},
        {"no size", 0, 100, 20, 5, 0, 0, 100, 20, 1, 0, 0, 0, 0, 1, 0, 5},
        {"offset choice kept", 200, 100, 20, kChoice, 0, 200, 100, 20, 1, 0, 0, 1, 0, 1, 75,
         kChoice},
        {"offset choice read 0", 200, 100, 20, kChoice, 0x1, 200, 100, 20, 1, 0, 0, 1, 0, 1, 75,
         0},
    };
    // The connector is shared by the rows, so wherever two neighbouring rows differ the check also
    // shows that the old shape and pair were overwritten.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBlock(c.w, c.d, c.r, c.o1, 6, 75);
        ResolvedEnd out;
        p->ResolveEndSizes(layout, out, 0, c.flags);
        EXPECT_DOUBLE_EQ(c.width, out.width);
        EXPECT_DOUBLE_EQ(c.depth, out.depth);
        EXPECT_DOUBLE_EQ(c.radius, out.radius);
        EXPECT_EQ(c.rectangular, out.rectangular);
        EXPECT_EQ(c.round, out.round);
        EXPECT_EQ(c.oval, out.oval);
        EXPECT_EQ(c.shape, End1()->shape);
        EXPECT_EQ(c.pairW, p->GetEndWidthDim(0));
        EXPECT_EQ(c.pairD, p->GetEndDepthDim(0));
        EXPECT_DOUBLE_EQ(c.extension, out.extension);
        EXPECT_DOUBLE_EQ(c.offset1, out.offset1);
        // The mark tells that the dim held a choice even when flag 0x1 has turned the value itself
        // into 0. The exact comparison holds because both sides come from the same constant.
        EXPECT_EQ(c.o1 == kChoice ? 1 : 0, out.offset1IsChoice);
        EXPECT_DOUBLE_EQ(7, out.extraDim);
        EXPECT_EQ(1, out.endNumber);
        EXPECT_EQ(-1, out.seamNumber);
    }
}

TEST_F(EndSizesTest, ResolveEndSizesTakesTheSizeReference)
{
    // Size reference "less the sheet": a round end of 300 builds at 299.
    layout.sizeOptionOffset = 0;
    // Option 0 is the one the layout's offset points at. The radius is taken from the reduced
    // size: (300 - 1) / 2 = 149.5.
    p->GetOption(0)->value = 1;
    SetBlock(300, kChoice, 0, 0, 0, 0);
    ResolvedEnd out;
    p->ResolveEndSizes(layout, out, 0, 0);
    EXPECT_DOUBLE_EQ(299, out.width);
    EXPECT_DOUBLE_EQ(299, out.depth);
    EXPECT_DOUBLE_EQ(149.5, out.radius);

    // On a flat-oval connector only the short side of an oval follows the
    // sheet, also when the oval is deeper than wide.
    End1()->shape = 3;
    // The shape is set by hand before the call because the adjustment goes by what the connector
    // already holds. The short side is the width here, so 100 becomes 99, the depth stays 300 and
    // the radius is 99 / 2 = 49.5.
    SetBlock(100, 300, kChoice + 1, 0, 0, 0);
    p->ResolveEndSizes(layout, out, 0, 0);
    EXPECT_EQ(1, out.oval);
    EXPECT_DOUBLE_EQ(99, out.width);
    EXPECT_DOUBLE_EQ(300, out.depth);
    EXPECT_DOUBLE_EQ(49.5, out.radius);

    // Rectangular ends are not adjusted here.
    SetBlock(300, 200, 0, 0, 0, 0);
    p->ResolveEndSizes(layout, out, 0, 0);
    EXPECT_DOUBLE_EQ(300, out.width);
    EXPECT_DOUBLE_EQ(200, out.depth);
}

TEST_F(EndSizesTest, ConnectorAdjustmentsTable)
{
    struct Case
    {
        const char* what;
        double w, d;
        int32_t kind, rule, connShape;
        double fixed, width, depth;
    };
    // Kind 1 takes one sheet off, kind 2 adds one and kind 0 changes nothing; setup rules 1 and 2
    // do the same on their own. Both apply together, so rule 2 with kind 2 gives 300 + 1 + 1 =
    // 302. A fixed connector size replaces both sizes, and the sheet is not taken off it. A width
    // or depth of zero or less is refused and comes back as given.
    const Case cases[] = {
        {"less the sheet", 300, 200, 1, 0, 1, ConnDef::NoEndSize, 299, 199},
        {"less the sheet, oval keeps its width", 300, 200, 1, 0, 3, ConnDef::NoEndSize, 300, 199},
        {"more the sheet", 300, 200, 2, 0, 1, ConnDef::NoEndSize, 301, 201},
        {"setup rule subtracts", 300, 200, 0, 1, 1, ConnDef::NoEndSize, 299, 199},
        {"setup rule and kind add up", 300, 200, 2, 2, 1, ConnDef::NoEndSize, 302, 202},
        {"fixed connector size", 300, 200, 1, 0, 1, 250, 250, 250},
        {"refused: no width", 0, 200, 1, 0, 1, 250, 0, 200},
        {"refused: negative depth", 300, -5, 1, 0, 1, 250, 300, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last row leaves the rule at 0, which the checks after the loop depend on.
        Pattern::sizeRules.endSizeThicknessRule = c.rule;
        End1()->shape = c.connShape;
        End1()->endSize = c.fixed;
        // Marker values: a refused call must leave 11 and 22 in place, while an accepted one
        // overwrites them with the adjusted sizes.
        End1()->SetEndSize(11, 22);
        const Size2D z = p->AdjustEndSizesForConnector(c.w, c.d, 0, c.kind, 1, 0);
        EXPECT_DOUBLE_EQ(c.width, z.Width());
        EXPECT_DOUBLE_EQ(c.depth, z.Height());
        const bool refused = c.w <= 0 || c.d <= 0;
        EXPECT_DOUBLE_EQ(refused ? 11 : c.width, End1()->width) << "computed end size";
        EXPECT_DOUBLE_EQ(refused ? 22 : c.depth, End1()->depth);
    }

    // While the sizes are adjusted for a skin, a fixed size grows by it.
    End1()->endSize = 250;
    // The skin counts twice because it lies on both sides of the size. The flag goes back to 0
    // afterwards so that the next check sees the allowance alone.
    p->sizesAdjusted = 1;
    const double skin = p->GetSkinThickness();
    EXPECT_DOUBLE_EQ(250 + 2 * skin, p->AdjustEndSizesForConnector(300, 200, 0, 0, 1, 0).Width());
    p->sizesAdjusted = 0;

    // The connector entry's size allowance is added to both sizes.
    End1()->endSize = ConnDef::NoEndSize;
    End1()->shape = 2;
    CircularConnector* spigot = new CircularConnector(u"Spigot");
    spigot->sizeAdjustment = 3;
    End1()->connector = m_database.connectors.AddEntry(spigot);
    // With kind 0, rule 0 and no fixed size only the allowance acts: 300 + 3 = 303.
    const Size2D z = p->AdjustEndSizesForConnector(300, 300, 0, 0, 1, 0);
    EXPECT_DOUBLE_EQ(303, z.Width());
    EXPECT_DOUBLE_EQ(303, z.Height());
}

TEST_F(EndSizesTest, SingleSizeAndPairForms)
{
    p->GetOption(0)->value = 2.7;   // kind 2, the fraction dropped
    // The single-size form answers 0 for a size of zero or less, whereas the pair forms further
    // down leave refused sizes as they were.
    EXPECT_DOUBLE_EQ(0, p->AdjustSizeForConnector(0, 0, 0, 1, 0));
    EXPECT_DOUBLE_EQ(0, p->AdjustSizeForConnector(-10, 0, 0, 1, 0));
    // The third argument is the index of the option that holds the kind; a negative one gives the
    // kind directly, so -1 is kind 1 and 300 becomes 299.
    EXPECT_DOUBLE_EQ(301, p->AdjustSizeForConnector(300, 0, 0, 1, 0));
    EXPECT_DOUBLE_EQ(299, p->AdjustSizeForConnector(300, 0, -1, 1, 0)) << "kind given as -1";
    p->segmentMultiplierFlag = 1;
    EXPECT_DOUBLE_EQ(300, p->AdjustSizeForConnector(300, 0, 0, 1, 0)) << "quantities: as drawn";
    p->segmentMultiplierFlag = 0;

    // The pair form changes its arguments in place, and only when both sizes are above zero: with
    // a depth of 0 the width stays 300 too.
    double w = 300, d = 200;
    p->AdjustEndPairForConnector(w, d, 0, 0, 1, 0);
    EXPECT_DOUBLE_EQ(301, w);
    EXPECT_DOUBLE_EQ(201, d);
    w = 300, d = 0;
    p->AdjustEndPairForConnector(w, d, 0, 0, 1, 0);
    EXPECT_DOUBLE_EQ(300, w) << "no depth: left alone";

    Size2D out;
    EXPECT_EQ(&out, &p->AdjustRoundEndSize(out, 300, 1));
    EXPECT_DOUBLE_EQ(299, out.Width());
    EXPECT_DOUBLE_EQ(299, out.Height());

    // Option 0 still holds kind 2 from the top of the test, so both sizes grow by one sheet.
    double s1 = 300, s2 = 200;
    p->AdjustEndPairByOption(s1, s2, 1, 0, 0);
    EXPECT_DOUBLE_EQ(301, s1);
    EXPECT_DOUBLE_EQ(201, s2);
    s1 = -1, s2 = 200;
    p->AdjustEndPairByOption(s1, s2, 1, 0, 0);
    EXPECT_DOUBLE_EQ(-1, s1) << "refused sizes come back unchanged";
    EXPECT_DOUBLE_EQ(200, s2);
}

TEST_F(EndSizesTest, EndAreaByConnectorShape)
{
    const double pi = 3.141592653589793;
    p->GetDim(0)->value = 300;
    p->GetDim(1)->value = 100;
    struct Case
    {
        int32_t shape;
        double area;
    };
    // The round area uses the width alone. The flat oval is a rectangle of 300 - 100 = 200 by 100
    // plus one full circle of 100 made of its two ends.
    const Case cases[] = {
        {0, 0},
        {1, 300 * 100},
        {2, pi * 300 * 300 / 4},
        {3, 200 * 100 + pi * 100 * 100 / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        End1()->shape = c.shape;
        EXPECT_NEAR(c.area, p->GetEndArea(1), 1e-9);
    }
    EXPECT_DOUBLE_EQ(0, p->GetEndArea(2)) << "no such end: no dims";

    // The connector was left flat oval by the last row, so the plain 300 x 100 shows that its
    // shape is not read without an item.
    p->SetItem(nullptr);
    EXPECT_DOUBLE_EQ(300 * 100, p->GetEndArea(1)) << "without an item: width x depth";
    p->SetItem(&item);
}

TEST_F(EndSizesTest, VolumeIsTheMeanEndAreaAlongTheLength)
{
    p->GetDim(0)->value = 300;
    p->GetDim(1)->value = 100;
    // Both size dims of the second end are dim 2 and its shape is 2, a circle of 200. The mean is
    // then (30000 + 31415.9) / 2, about 30708, times the length of 1000.
    p->AddConnector(2, 2, 2, -1, u"E2", 1);
    p->GetDim(2)->value = 200;
    p->length = 1000;
    const double pi = 3.141592653589793;
    const double mean = (300 * 100 + pi * 200 * 200 / 4) / 2;
    // Set to a known value because GetVolume switches it while it works; the last check looks for
    // this 0 again.
    p->segmentMultiplierFlag = 0;
    EXPECT_NEAR(m_database.setup.ConvertUnits(1000 * mean, 2, 258), p->GetVolume(), 1e-6);
    EXPECT_EQ(0, p->segmentMultiplierFlag) << "the quantities switch is put back";
}

// A measured dim is returned as it is. The third argument tells which choice means "take the size
// from the connector": kChoice matches 0 and is looked up, but does not match 1 and so comes back
// unchanged.
TEST_F(EndSizesTest, EndSizeOfAConnectorChoiceDim)
{
    p->GetDim(5)->value = 80;
    EXPECT_DOUBLE_EQ(80, p->GetEndSize(5, 1, 0, 0));
    p->GetDim(5)->value = kChoice;
    EXPECT_DOUBLE_EQ(0, p->GetEndSize(5, 1, 0, 0)) << "connector entry without a size table";
    EXPECT_DOUBLE_EQ(0, p->GetEndSize(5, 9, 0, 0)) << "no such end";
    EXPECT_DOUBLE_EQ(kChoice, p->GetEndSize(5, 1, 1, 0)) << "another choice is a plain value";
    EXPECT_DOUBLE_EQ(0, p->AddConnectorAllowance(40, 0)) << "no such dim";
}

} // namespace
