/*
 * Checks what a pattern answers about the walls and insulation of its item, and how dims grow or
 * shrink by the resulting skin thickness. The fixture gives the item a metal and registers an
 * insulation material, but the item is not insulated until a test calls Insulate. Answers depend
 * on item fields, on mode flags of the probe and on the static skin switches together, so tests
 * change one input at a time and ask again. The switches are reset before and after each test
 * because they outlive the fixture.
 */
#include "testing/VokTest.h"

#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// A straight whose class may be double-walled unless told otherwise.
class SkinProbe : public ProbeStraight
{
public:
    SkinProbe() : ProbeStraight(500) {}
    bool CanDoubleWall() override { return canDoubleWall; }
    bool canDoubleWall = true;
};

// An item on the bench database with an insulation material whose gauge is
// 25 thick and keeps 30 between the walls of a double-walled item.
class SkinsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MaterialDef* wool = new MaterialDef(MaterialDef::KindInsulation);
        wool->name = u"Wool";
        // Two different numbers on purpose: a result of 25 shows that the insulation was measured,
        // and 30 that the gap between two walls was.
        GaugeDef* gauge = new GaugeDef(25, 0);
        gauge->wallAllowance = 30;
        wool->AddGauge(gauge);
        // The database is handed the entry and the fixture keeps just its index, which Insulate
        // writes into the item.
        insulation = bench.Database().materials.AddMaterial(wool);
        p = new SkinProbe();
        held = new BenchItem(p);
        item = held->GetItem();
        item->material = bench.material;
        item->gauge = 1;
        Pattern::skinSwitches = Pattern::SkinSwitches();
    }
    void TearDown() override
    {
        delete held;
        Pattern::skinSwitches = Pattern::SkinSwitches();
    }
    // Material and gauge are written even for status 0, so a double wall without an insulation
    // status still has a gauge to take its gap of 30 from.
    void Insulate(int32_t status)
    {
        item->insulation.status = status;
        item->insulation.material = insulation;
        item->insulation.gauge = 0;
    }

    BenchDatabase bench;
    int32_t insulation = -1;
    SkinProbe* p = nullptr;
    BenchItem* held = nullptr;
    ItemStruct* item = nullptr;
};

TEST_F(SkinsTest, SkinThicknessBySkinKind)
{
    struct Case
    {
        const char* what;
        bool canDoubleWall;
        int32_t doubleWall, dimOutside, status, linerSide, insulationSwitch;
        bool doubleWalled, secondSkin;
        double thickness;
    };
    // A class that cannot be double-walled gives 0 whatever the item says. A real double wall uses
    // the wall allowance, 30 with inside dims and -30 with outside dims. Insulation taken as a
    // wall uses its own 25, negative on the inside, and makes no second skin, whereas a liner skin
    // does and counts as positive. Without the switch or the liner setting, insulation alone is no
    // wall.
    const Case cases[] = {
        {"class never double-walled", false, 1, 0, 2, 0, 1, false, false, 0},
        {"double wall, inside dims", true, 1, 0, 0, 0, 0, true, true, 30},
        {"double wall, outside dims", true, 1, 1, 0, 0, 0, true, true, -30},
        {"inside insulation as double wall", true, 0, 0, 1, 0, 1, true, false, -25},
        {"liner skin", true, 0, 0, 1, 1, 0, true, true, 25},
        {"outside insulation as double wall", true, 0, 0, 2, 0, 1, true, false, 25},
        {"insulation without the switch", true, 0, 0, 1, 0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->canDoubleWall = c.canDoubleWall;
        item->doubleWall = c.doubleWall;
        item->dimOutside = c.dimOutside;
        // The liner column of the table lands in dimInsideSingle, which is what makes inside
        // insulation a skin of its own.
        item->dimInsideSingle = c.linerSide;
        Insulate(c.status);
        Pattern::skinSwitches.insulationAsDoubleWall = c.insulationSwitch;
        EXPECT_EQ(c.doubleWalled, p->IsDoubleWall());
        EXPECT_EQ(c.secondSkin, p->HasSecondSkin());
        EXPECT_DOUBLE_EQ(c.thickness, p->GetSkinThickness());
    }

    // Asked for (flag 2), an insulation skin gives a second pass.
    item->doubleWall = 0;
    item->dimInsideSingle = 0;
    Insulate(2);
    Pattern::skinSwitches.insulationAsDoubleWall = 1;
    // The same outside insulation had no second skin in the table; the flag alone changes the
    // answer.
    p->flags = 2;
    EXPECT_TRUE(p->HasSecondSkin());

    // A double wall without its insulation material has no gap, yet two passes.
    p->flags = 0;
    item->doubleWall = 1;
    item->insulation.material = -1;
    EXPECT_DOUBLE_EQ(0, p->GetSkinThickness());
    EXPECT_TRUE(p->HasSecondSkin());

    // The modes come first: material thickness, then skin pieces.
    p->materialThicknessMode = 1;
    EXPECT_DOUBLE_EQ(0.7, p->GetSkinThickness());
    Insulate(1);
    p->skinPieceMode = 1;
    // Material thickness mode is still on here, and doubleWall is still 1. The answer is
    // nevertheless the liner's -25, not 0.7 or 30, so skin-piece mode decides when both modes are
    // set.
    EXPECT_DOUBLE_EQ(-25, p->GetSkinThickness());
    // Forcing drops the sign of the liner side.
    p->forceInsulationThickness = 1;
    EXPECT_DOUBLE_EQ(25, p->GetSkinThickness());
}

TEST_F(SkinsTest, InsulationAndMaterialReads)
{
    EXPECT_FALSE(p->HasInsulation());
    Insulate(1);
    EXPECT_TRUE(p->HasInsulation());
    EXPECT_TRUE(p->HasInsideInsulation());
    EXPECT_FALSE(p->HasOutsideInsulation());
    Insulate(2);
    EXPECT_TRUE(p->HasOutsideInsulation());
    item->insulation.gauge = -1;   // not set without a gauge
    EXPECT_FALSE(p->HasInsulation());
    EXPECT_FALSE(p->HasOutsideInsulation());
    Insulate(2);
    p->ClearInsulationStatus();
    EXPECT_EQ(0, item->insulation.status);

    EXPECT_DOUBLE_EQ(0.7, p->GetMaterialThickness());
    // A gauge index of 9 reads as thickness 0, so callers get a number even when the item's gauge
    // gives none.
    item->gauge = 9;
    EXPECT_DOUBLE_EQ(0, p->GetMaterialThickness());

    // This probe is never put on a bench item. Its reads must give false or 0, and clearing must
    // simply return.
    SkinProbe loose;
    EXPECT_FALSE(loose.HasInsulation());
    loose.ClearInsulationStatus();
    EXPECT_DOUBLE_EQ(0, loose.GetMaterialThickness());
}

TEST_F(SkinsTest, DimsAdjustByTwoSkinThicknesses)
{
    item->doubleWall = 1;
    Insulate(0);
    // An assertion that stops the test, since the sums below are built on this 30.
    ASSERT_DOUBLE_EQ(30, p->GetSkinThickness());
    // False adds two thicknesses, 500 + 2 * 30 = 560; true takes them away, 300 - 2 * 30 = 240.
    p->AdjustDimByDoubleThickness(0, false);
    EXPECT_DOUBLE_EQ(560, p->GetDimValue(0));
    p->AdjustDimByDoubleThickness(1, true);
    EXPECT_DOUBLE_EQ(240, p->GetDimValue(1));

    // A dim of 0, a choice code and a dim not in use stay as they are.
    p->GetDim(2)->value = 0;
    p->AdjustDimByDoubleThicknessIfSet(2, false);
    EXPECT_DOUBLE_EQ(0, p->GetDim(2)->value);
    // Values from ChoiceBase up stand for a choice and not a length, so adding 60 would select
    // something else.
    p->GetDim(2)->value = PatternDim::ChoiceBase + 1;
    p->AdjustDimByDoubleThicknessIfSet(2, false);
    EXPECT_DOUBLE_EQ(PatternDim::ChoiceBase + 1, p->GetDim(2)->value);
    p->GetDim(0)->status = PatternDim::NotUsed;
    p->GetDim(0)->value = 500;
    p->AdjustDimByDoubleThickness(0, false);
    EXPECT_DOUBLE_EQ(500, p->GetDim(0)->value);
    // No value is checked for dim 7; the call just has to return.
    p->AdjustDimByDoubleThickness(7, false);
}

} // namespace

// Written outside the unnamed namespace, yet the fixture can be used because both are in one
// translation unit.
TEST_F(SkinsTest, InsulationEntryIsTheItemsOwn)
{
    EXPECT_EQ(nullptr, p->GetInsulationMaterial());
    Insulate(1);
    const MaterialDef* wool = bench.Database().materials.GetMaterial(insulation, true);
    // Stops on a null entry, as the comparison below would otherwise pass with two null pointers.
    ASSERT_NE(nullptr, wool);
    EXPECT_EQ(wool, p->GetInsulationMaterial());
    // Material index and gauge are still set; the status alone takes the entry away.
    item->insulation.status = 0;
    EXPECT_EQ(nullptr, p->GetInsulationMaterial());
}
