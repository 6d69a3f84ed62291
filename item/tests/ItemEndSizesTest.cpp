/*
 * Checks how an item sizes its ends, and how connectors, dampers and attribute codes draw on those
 * sizes. The fixture gives one item a probe pattern with three ends and one connector per end at
 * the same index. End sizes are read from the pattern's dims at each call, while a connector keeps
 * the size it was last given, so the tests change a dim and then check which of the two answers. A
 * connector without a size takes its end out of some searches, which is why several tests call
 * UpdateConnectorSizes first.
 */
#include "testing/VokTest.h"

#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "item/CollarDef.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// Dims: 0 width 500, 1 depth 300, 2 length 1200, 3: 800, 4: 200, 5: 350,
// 6: 450. Ends: 0 (0, 1) 500x300; 1 (3, 4) 800x200; 2 (4, 3) 200x800.
class ItemEndSizesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        probe = new ProbeStraight(1);
        for (double v : {800.0, 200.0, 350.0, 450.0}) {
            PatternDim* dim = new PatternDim(-1, v, 0, PatternDim::UnitLength);
            dim->id = probe->nextDimId++;
            probe->dims.InsertAt(dim, -1);
        }
        // The probe's own ends go first, so that the three appended below get the indices 0 to 2
        // the tests use.
        probe->DeleteEndDimPairs();
        probe->AppendEnd(0, 1, 11);
        probe->AppendEnd(3, 4, 12);
        probe->AppendEnd(4, 3, 13);
        probe->SetItem(&item);
        item.pattern = probe;
        for (int32_t i = 0; i < 3; ++i)
            item.AddConnector(1, u"end", 1);
    }

    // The end counts from 1 here while the item's calls count from 0, so Split(2, 3, 5, 6) divides
    // end 1: its dim 3 is replaced by dim 5 in one half and by dim 6 in the other.
    void Split(int32_t end1Based, int32_t dim, int32_t first, int32_t second)
    {
        EndSplit* split = new EndSplit{end1Based, dim, first, second};
        probe->endSplits.InsertAt(split, -1);
    }

    static void ExpectSize(const Size2D& s, double w, double h)
    {
        EXPECT_DOUBLE_EQ(s.Width(), w);
        EXPECT_DOUBLE_EQ(s.Height(), h);
    }

    ItemStruct item;
    ProbeStraight* probe = nullptr;
};

TEST_F(ItemEndSizesTest, EndSizeFollowsItsDimsAndSplits)
{
    ExpectSize(item.GetEndDimSize(1), 800, 200);
    probe->GetDimValue(3) = 900;
    ExpectSize(item.GetEndDimSize(1), 900, 200);
    // An end the pattern does not declare, or a negative one, reads dim 0 twice.
    ExpectSize(item.GetEndDimSize(-1), 500, 500);
    ExpectSize(item.GetEndDimSize(7), 500, 500);

    Split(1, 0, 5, 6);   // end 0 width made of dims 5 and 6
    Split(2, 4, 5, 6);   // end 1 depth made of dims 5 and 6
    Size2D first, second;
    int32_t split = -1;
    // The whole end keeps its 500 even though the halves add up to 800; a split only changes the
    // parts, where 350 and 450 each take the place of the width.
    ExpectSize(item.GetEndDimSize(0, &first, &second, &split), 500, 300);
    EXPECT_EQ(split, 1);
    ExpectSize(first, 350, 300);
    ExpectSize(second, 450, 300);
    item.GetEndDimSize(1, &first, &second, &split);
    EXPECT_EQ(split, 1);
    ExpectSize(first, 900, 350);
    ExpectSize(second, 900, 450);
    // Without both part outputs the parts are not read; an unsplit end resets them.
    item.GetEndDimSize(0, &first, nullptr, &split);
    EXPECT_EQ(split, 0);
    item.GetEndDimSize(2, &first, &second, &split);
    EXPECT_EQ(split, 0);
    ExpectSize(first, -1, -1);

    ItemStruct bare;
    int32_t bareSplit = -1;
    // Without a pattern there are no dims, so the size is 0x0 and the split flag is cleared from
    // -1.
    ExpectSize(bare.GetEndDimSize(0, nullptr, nullptr, &bareSplit), 0, 0);
    EXPECT_EQ(bareSplit, 0);
}

TEST_F(ItemEndSizesTest, LargestEndSkipsUnsizedEndsAndFallsBackToRunStart)
{
    // No connector sized yet: the run-start end.
    ExpectSize(item.GetLargestEndSize(3004, false), 500, 300);
    item.UpdateConnectorSizes(false);
    ExpectSize(item.GetLargestEndSize(3004, false), 800, 200);   // first of equal ends
    // Unsized connectors do not count, except for the main-end codes.
    item.GetConnector(1, false)->SetEndSize(0, 0);
    // Ends 1 and 2 tie at 800, so end 2 only shows once connector 1 has lost its size.
    ExpectSize(item.GetLargestEndSize(3004, false), 200, 800);
    ExpectSize(item.GetLargestEndSize(3002, false), 800, 200);
    item.GetConnector(1, false)->mainEnd = 0;
    item.GetConnector(2, false)->mainEnd = 0;
    ExpectSize(item.GetLargestEndSize(3002, false), 500, 300);

    // With parts each half of a split end is compared on its own.
    ItemStruct& it = item;
    it.UpdateConnectorSizes(false);
    Split(2, 3, 5, 6);
    ExpectSize(it.GetLargestEndSize(3001, false), 800, 200);
    // Halves of 350 and 450 lose to the 800 of end 2.
    ExpectSize(it.GetLargestEndSize(3001, true), 200, 800);
    probe->GetDimValue(4) = 100;
    probe->GetDimValue(3) = 100;   // end 2 becomes 100x100; end 1 halves 350/450 by 100
    ExpectSize(it.GetLargestEndSize(3001, true), 500, 300);
    probe->GetDimValue(6) = 600;
    // The larger side decides, not the area: the 600x100 half beats 500x300 although it covers
    // 60000 against 150000.
    ExpectSize(it.GetLargestEndSize(3001, true), 600, 100);
}

TEST_F(ItemEndSizesTest, SmallestWidestBoundsAndShape)
{
    item.UpdateConnectorSizes(false);
    item.GetConnector(2, false)->shape = 2;
    // Neither area nor perimeter decides here, as 500x300 is less in both; 800x200 wins with its
    // side of 200, and as the first of two such ends.
    ExpectSize(item.GetSmallestEndSize(), 800, 200);
    ExpectSize(item.GetWidestEndSize(), 800, 200);
    // Width and height are taken separately: 800 wide from end 1, 800 high from end 2.
    ExpectSize(item.GetEndSizeBounds(), 800, 800);
    ExpectSize(item.GetLargestEndSizeOfShape(2), 200, 800);
    ExpectSize(item.GetLargestEndSizeOfShape(1), 800, 200);
    ExpectSize(item.GetLargestEndSizeOfShape(0), 800, 200);
    ExpectSize(item.GetLargestEndSizeOfShape(3), 0, 0);

    SeamDef seam;
    seam.firstEnd = 0;
    seam.lastEnd = 0;
    ExpectSize(item.GetSeamEndSize(&seam), 500, 300);
    seam.lastEnd = 2;
    ExpectSize(item.GetSeamEndSize(&seam), 800, 200);
}

TEST_F(ItemEndSizesTest, SizeForAttributeCodes)
{
    item.UpdateConnectorSizes(false);
    item.collars.InsertAt(new CollarDef(250, 100, 0, 1, u"collar", 0, CollarDef::ShapeRound), -1);
    item.InsertSeam(0, 2, u"seam", -1);
    item.categoryFlags = Pattern::CategoryRectangular;

    struct Row { int32_t code; int32_t index; double w; double h; };
    // Code 2000 puts the longer side first, so the 200x800 of end 2 comes out as 800x200; 2002
    // gives the round collar's 250 for both sides, and an unhandled code such as 9999 gives 0x0.
    const Row rows[] = {
        {2000, 2, 800, 200},   // ordered
        {3504, 0, 500, 300},
        {2001, 0, 800, 200},
        {2002, 0, 250, 250},
        {3001, 0, 800, 200},
        {3002, 0, 800, 200},
        {3005, 0, 800, 200},
        {3006, 0, 800, 200},
        {3008, 0, 0, 0},       // the probe's length is 0
        {9999, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        ExpectSize(item.GetSizeFor(row.code, row.index), row.w, row.h);
    }
    probe->length = 1500;
    ExpectSize(item.GetSizeFor(3008, 0), 1500, 1500);

    // Widest is not ordered: an end taller than wide keeps its sides.
    item.GetConnector(1, false)->SetEndSize(0, 0);
    probe->GetDimValue(4) = 900;   // end 2 becomes 900x800
    ExpectSize(item.GetSizeFor(3006, 0), 900, 800);
    probe->GetDimValue(4) = 200;
    probe->GetDimValue(3) = 1000;  // end 2: 200x1000
    // Only widths are compared, so 200x1000 loses to 500x300 until connector 0 loses its size too.
    ExpectSize(item.GetSizeFor(3006, 0), 500, 300);
    item.GetConnector(0, false)->SetEndSize(0, 0);
    ExpectSize(item.GetSizeFor(3006, 0), 200, 1000);

    // Flat oval: the straight part of the larger side.
    item.UpdateConnectorSizes(false);
    probe->GetDimValue(3) = 600;
    ExpectSize(item.GetSizeFor(3002, 0), 600, 200);
    item.categoryFlags = Pattern::CategoryFlatOval;
    // The rounded ends take up the smaller side, so 600 - 200 leaves 400.
    ExpectSize(item.GetSizeFor(3002, 0), 400, 200);
    ExpectSize(item.GetSizeFor(3003, 0), 400, 200);

    ItemStruct bare;
    bare.AddConnector(1, u"a", 1);
    ExpectSize(bare.GetSizeFor(2000, 0), 0, 0);
}

TEST_F(ItemEndSizesTest, ApplyingSizesRespectsLocksAndFixedSizes)
{
    ConnDef* c = item.GetConnector(1, false);
    c->connector = 4;
    c->locked = 1;
    // The lock protects only the entry; the sizes are still filled in from the dims.
    item.ApplyEndSize(1, 9, false, false);
    EXPECT_EQ(c->connector, 4) << "a locked connector keeps its entry";
    EXPECT_DOUBLE_EQ(c->width, 800);
    EXPECT_DOUBLE_EQ(c->depth, 200);
    c->locked = 0;
    c->sizeFixed = 1;
    probe->GetDimValue(3) = 1000;
    // The fixed size works the other way round: the entry changes to 9, but the width does not
    // follow the dim to 1000.
    item.ApplyEndSize(1, 9, false, false);
    EXPECT_EQ(c->connector, 9);
    EXPECT_DOUBLE_EQ(c->width, 800) << "a fixed size stays";
    item.ApplyEndSize(1, -1, false, false);
    EXPECT_EQ(c->connector, 9);
    item.ApplyEndSize(7, 3, false, false);   // no connector: nothing

    // All connectors of one list, the second skin from the pattern's ends.
    item.UpdateConnectorSizes(true);
    EXPECT_DOUBLE_EQ(item.GetConnectorSize(1, true).Width(), 1000);
    EXPECT_DOUBLE_EQ(item.GetConnectorSize(2, true).Height(), 1000);
    item.UpdateConnectorSizes(false);
    // Connector 1 still has its fixed size of 800, while its second skin counterpart above took
    // 1000.
    EXPECT_DOUBLE_EQ(item.GetConnectorSize(1, false).Width(), 800);
    EXPECT_DOUBLE_EQ(item.GetConnectorSize(0, false).Width(), 500);
    ExpectSize(item.GetConnectorSize(5, false), 0, 0);

    // Dampers take the width of the end they sit at.
    DamperDef* damper = new DamperDef(2, 1, u"damper");
    item.dampers.InsertAt(damper, -1);
    item.ApplyDamperSize(0, 5);
    EXPECT_EQ(damper->damper, 5);
    // This is the pattern's present width, not the 800 that the fixed connector at that end holds.
    EXPECT_DOUBLE_EQ(damper->size, 1000);
    EXPECT_DOUBLE_EQ(damper->fittedSize, 1000);
    damper->locked = 1;
    item.ApplyDamperSize(0, 6);
    EXPECT_EQ(damper->damper, 5);
}

TEST_F(ItemEndSizesTest, PipeworkEndValueComesFromTheGaugeTable)
{
    VokDatabase* previous = VokDatabase::GetCurrentOverride();
    VokDatabase database;
    database.InitDefaults();
    VokDatabase::SetCurrent(&database);
    MaterialDef* material = new MaterialDef();
    GaugeDef* gauge = new GaugeDef(1.0, 1);
    const double widths[] = {400, 600, 900};
    for (int32_t i = 0; i < 3; ++i) {
        gauge->AddSize(Size2D(widths[i], widths[i]), 1, 0);
        gauge->Table(1)->values.At(i) = widths[i] / 100;
    }
    item.gauge = material->AddGauge(gauge);
    item.material = database.materials.AddMaterial(material);
    item.categoryFlags = Pattern::CategoryPipework;

    struct Row { double width; double value; };
    // The table maps 400 to 4, 600 to 6 and 900 to 9, and the first width that is not below the
    // end's is used: 500 goes up to 600 and gives 6, 600 fits exactly, and 901 is beyond the last.
    const Row rows[] = {{500, 6.0}, {600, 6.0}, {350, 4.0}, {901, ConnDef::NoEndSize}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        probe->GetDimValue(0) = row.width;
        item.ApplyEndSize(0, -1, false, true);
        EXPECT_DOUBLE_EQ(item.GetConnector(0, false)->endSize, row.value);
    }
    item.gauge = 40;
    item.ApplyEndSize(0, -1, false, true);
    EXPECT_DOUBLE_EQ(item.GetConnector(0, false)->endSize, ConnDef::NoEndSize);
    // Must run before database goes out of scope, or the override would point at a destroyed
    // object.
    VokDatabase::SetCurrent(previous);
}

} // namespace
