/*
 * Checks how a pattern turns the skins of an item, whether double wall, liner or lagging, into
 * signed thicknesses, shifted positions and allowances. The fixture puts an insulation entry and
 * an item on a bench database, and a probe pattern reads both. A test sets item fields, mode flags
 * and the probe's liner answer, then asks the probe. The switches, size rules and entry lookup are
 * statics of Pattern, so they have to be in place before the probe is asked and must not leak into
 * the next test. The closing test needs no insulation and builds its own bench for each unit
 * system.
 */
#include "testing/VokTest.h"

#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/PatternBench.h"

namespace {

const MaterialDef* g_skinEntry = nullptr;
// Ignores the pattern it is given and returns the static entry, so g_skinEntry must be set before
// the probe asks for its insulation material.
const MaterialDef* SkinEntryOf(const Pattern*) { return g_skinEntry; }

// A straight whose liner-skin answer is set by the test.
class LinerProbe : public ProbeStraight
{
public:
    LinerProbe() : ProbeStraight(500) {}
    bool CanDoubleWall() override { return true; }
    bool HasLinerSkin() override { return liner; }
    bool liner = false;
};

// An item on the bench database insulated with a material 25 thick whose
// entry carries a factor of 2, corner allowances 11, 12, 13 and "none".
class SkinOffsetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wool = new MaterialDef(MaterialDef::KindInsulation);
        wool->name = u"Wool";
        GaugeDef* gauge = new GaugeDef(25, 0);
        gauge->wallAllowance = 30;
        wool->AddGauge(gauge);
        wool->insDevMode = 1;
        wool->insDevFactor = 2;
        wool->insDevValue1 = 11;
        wool->insDevValue2 = 12;
        wool->insDevValue3 = 13;
        wool->insDevValue4 = 1000000;
        wool->insDevOption3 = 2;
        // The returned index is what Insulate writes into the item. The fixture keeps its plain
        // pointer to the entry so that a test can edit it later, and does not delete it.
        insulation = bench.Database().materials.AddMaterial(wool);
        g_skinEntry = wool;
        Pattern::insulationMaterialOf = &SkinEntryOf;
        p = new LinerProbe();
        held = new BenchItem(p);
        item = held->GetItem();
        item->material = bench.material;
        item->gauge = 1;
        // With these cases at 0 a lagging corner reads the bare 13; the corner test sets
        // skinCaseLagging itself to see the thickness added.
        p->skinCaseNone = p->skinCaseOption = p->skinCaseLagging = 0;
        // Insulation counts as a skin outside skin-piece mode too.
        Pattern::skinSwitches = Pattern::SkinSwitches();
        Pattern::skinSwitches.insulationAsDoubleWall = 1;
    }
    void TearDown() override
    {
        // The probe p is not deleted separately: it was handed to the BenchItem, and that is what
        // gets freed.
        delete held;
        Pattern::skinSwitches = Pattern::SkinSwitches();
        // The lookup and the entry pointer are static while the database lives in the fixture
        // object, so leaving them set would let a later test read an entry that is gone.
        Pattern::insulationMaterialOf = nullptr;
        g_skinEntry = nullptr;
    }
    // Status 1 puts the insulation on the liner side, 2 on the lagging side. Status 0 also sets
    // material and gauge to -1, so nothing of the previous case remains. Gauge index 0 is the 25
    // thick gauge added in SetUp.
    void Insulate(int32_t status)
    {
        item->insulation.status = status;
        item->insulation.material = status ? insulation : -1;
        item->insulation.gauge = status ? 0 : -1;
    }

    BenchDatabase bench;
    MaterialDef* wool = nullptr;
    int32_t insulation = -1;
    LinerProbe* p = nullptr;
    BenchItem* held = nullptr;
    ItemStruct* item = nullptr;
};

TEST_F(SkinOffsetsTest, SkinSideAndSignedThickness)
{
    struct Case
    {
        const char* what;
        int32_t skinPiece, doubleWall, dimOutside, status;
        bool liner;
        int32_t outer;
        double thickness;
    };
    // The sign tells the side: lagging gives 25, a liner -25, and a liner that forms a skin of its
    // own 25 again. A double wall without insulation has thickness 0, and there dimOutside picks
    // the side. In skin-piece mode the insulation decides even with doubleWall set. The entry's
    // factor of 2 shows in no row, as both arguments are 0.
    const Case cases[] = {
        {"lagging", 0, 0, 0, 2, false, 1, 25},
        {"liner", 0, 0, 0, 1, false, 0, -25},
        {"liner skin", 0, 0, 0, 1, true, 1, 25},
        {"no insulation", 0, 0, 0, 0, false, 0, 0},
        {"double wall, inside dims", 0, 1, 0, 0, false, 1, 0},
        {"double wall, outside dims", 0, 1, 1, 0, false, 0, 0},
        {"skin piece, liner", 1, 1, 0, 1, false, 0, -25},
        {"skin piece, lagging", 1, 0, 0, 2, true, 1, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->skinPieceMode = c.skinPiece;
        item->doubleWall = c.doubleWall;
        item->dimOutside = c.dimOutside;
        p->liner = c.liner;
        Insulate(c.status);
        EXPECT_EQ(c.outer, p->IsOuterSkinSide());
        EXPECT_EQ(c.thickness, p->GetInsulationThickness(0, 0));
    }
    // The factor applies when asked for, or in skin-piece mode.
    Insulate(2);
    p->skinPieceMode = 0;
    p->liner = false;
    EXPECT_EQ(25, p->GetInsulationThickness(1, 0));
    // With both arguments 1 the entry's factor applies: 25 * 2 = 50.
    EXPECT_EQ(50, p->GetInsulationThickness(1, 1));
    Insulate(1);
    // Forcing gives the bare gauge thickness: a liner that would count as -25 comes back as 25,
    // and the factor is left out although it is asked for.
    p->forceInsulationThickness = 1;
    EXPECT_EQ(25, p->GetInsulationThickness(1, 1));
}

TEST_F(SkinOffsetsTest, PositionsCarriedOntoTheSkin)
{
    // {liner form, status, liner skin, type, x, a, b, c, d, e, t, angle, position, expected}
    struct Case
    {
        const char* what;
        bool linerForm;
        int32_t status;
        bool liner;
        int32_t type;
        double x, a, b, c, d, e, t, angle, o, expected;
    };
    // An arc maps in proportion: 200 is halfway from 100 along 200, so it lands at 50 + 220 / 2 =
    // 160. Past its end the overshoot is kept: 350 is 50 beyond 300 and goes to 50 + 220 + 50 =
    // 320. A liner run clamps instead: 5 rises to the start at 10 and 95 drops to 89.999, just
    // short of the end at 90. A corner shifts by t, 120 to 125 on the inner side and 115 on the
    // outer, while a position exactly on the corner stays.
    const Case cases[] = {
        {"arc midpoint", true, 1, false, 2, 100, 200, 100, 50, 220, 110, 5, 0, 200, 160},
        {"past the arc", false, 2, false, 2, 100, 200, 100, 50, 220, 110, 5, 0, 350, 320},
        {"run start", true, 1, false, 0, 0, 100, 0, 10, 80, 0, 5, 0, 5, 10},
        {"run middle", true, 1, false, 0, 0, 100, 0, 10, 80, 0, 5, 0, 50, 50},
        {"run end", true, 1, false, 0, 0, 100, 0, 10, 80, 0, 5, 0, 95, 89.999},
        {"past the run", true, 1, false, 0, 0, 100, 0, 10, 80, 0, 5, 0, 150, 140},
        {"before the run", true, 1, false, 0, 0, 100, 0, 10, 80, 0, 5, 0, -5, -5},
        {"corner, inner side", true, 1, false, 1, 100, 0, 0, 100, 0, 0, 5, 0, 120, 125},
        {"corner, outer side", true, 1, true, 1, 100, 0, 0, 100, 0, 0, 5, 0, 120, 115},
        {"at the corner", true, 1, true, 1, 100, 0, 0, 100, 0, 0, 5, 0, 100, 100},
        {"mitre, inner side", true, 1, false, 3, 100, 0, 0, 100, 0, 0, 5, 90, 120, 125},
        {"lagging run", false, 2, false, 0, 100, 50, 0, 110, 60, 0, 25, 0, 120, 140},
        {"past lagging run", false, 2, false, 0, 100, 50, 0, 110, 60, 0, 25, 0, 200, 230},
        {"lagging corner", false, 2, false, 1, 100, 0, 0, 100, 0, 0, 25, 0, 120, 145},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Insulate(c.status);
        p->liner = c.liner;
        double o = c.o;
        // The t column goes to the liner form alone. The 25 that takes the lagging corner from 120
        // to 145 is not among the arguments; it equals the thickness of the insulation on the
        // item.
        if (c.linerForm)
            p->ProjectPositionToLiner(&o, c.type, c.x, c.a, c.b, c.c, c.d, c.e, c.t, c.angle, 0);
        else
            p->ProjectPositionToLagging(&o, c.type, c.x, c.a, c.b, c.c, c.d, c.e, 0, c.angle, 0,
                                        0, 0);
        EXPECT_NEAR(c.expected, o, 1e-9);
    }
}

TEST_F(SkinOffsetsTest, PositionsDuringADevelopmentRun)
{
    p->developRunActive = 1;
    p->skinPieceMode = 1;
    Insulate(2);
    // A lagging skin piece takes no liner mapping.
    double o = 150;
    // Outside skin-piece mode the rule for a position past a run would give 10 + 80 + 50 = 140.
    p->ProjectPositionToLiner(&o, 0, 0, 100, 0, 10, 80, 0, 5, 0, 0);
    EXPECT_EQ(150, o);
    // A position before a start corner of a liner skin moves by c + t.
    p->skinPieceMode = 0;
    p->liner = true;
    Insulate(1);
    o = -3;
    // The last argument marks the start corner here: -3 + 10 + 5 = 12.
    p->ProjectPositionToLiner(&o, 1, 0, 0, 0, 10, 0, 0, 5, 0, 1);
    EXPECT_EQ(12, o);
    // An arc of radius 0 is left alone rather than divided by.
    o = 50;
    p->ProjectPositionToLiner(&o, 2, 0, 100, 0, 10, 80, 40, 5, 0, 0);
    EXPECT_EQ(50, o);
}

TEST_F(SkinOffsetsTest, CornerAllowanceReadsTheEntryOnly)
{
    p->skinPieceMode = 1;
    Insulate(1);
    // The argument picks one of two allowances for each side: values 1 and 2 for a liner, 3 and 4
    // for lagging. The value that means none is read as 0.
    EXPECT_EQ(11, p->GetSkinCornerAllowance(1));
    EXPECT_EQ(12, p->GetSkinCornerAllowance(0));
    Insulate(2);
    EXPECT_EQ(13, p->GetSkinCornerAllowance(1));
    EXPECT_EQ(0, p->GetSkinCornerAllowance(0));
    // The conversion to 0 happens in the answer; the shared entry must keep its own value.
    EXPECT_EQ(1000000.0, wool->insDevValue4);
    // Lagging adds the skin thickness; another allowance kind gives it alone.
    p->skinCaseLagging = 1;
    // 13 from the entry plus the 25 of the gauge.
    EXPECT_EQ(38, p->GetSkinCornerAllowance(1));
    wool->insDevOption3 = 1;
    EXPECT_EQ(25, p->GetSkinCornerAllowance(1));
}

TEST_F(SkinOffsetsTest, DoubleWallValuesAndSideOfDimensions)
{
    Pattern::SizeRules rules;
    rules.doubleWallValues = 1;
    rules.doubleWallRect = 12.7;
    rules.doubleWallRound = 8.2;
    rules.doubleWallOval = -3.9;
    // Size rules are static, so they go in through a scoped object. The negate flag further down
    // is set on the installed rules, as the local copy is no longer read.
    ScopedValue<Pattern::SizeRules> scoped(Pattern::sizeRules, rules);
    item->doubleWall = 1;
    p->secondSkinPass = 1;
    struct Case { int32_t category, value; };
    // Values are cut toward zero, so 12.7 gives 12 and -3.9 gives -3. The category must be exactly
    // one of 2, 4 or 8: the mix 6 gives 0, while the extra bit 0x40000 does not disturb the 2.
    const Case cases[] = {{2, 12}, {4, 8}, {8, -3}, {6, 0}, {2 | 0x40000, 12}, {16, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.value, p->GetDoubleWallValue(c.category)) << c.category;
    Pattern::sizeRules.doubleWallNegate = 1;
    EXPECT_EQ(-12, p->GetSignedDoubleWallValue(2));
    p->secondSkinPass = 0;
    EXPECT_EQ(0, p->GetDoubleWallValue(2));

    // The pass on the side the dims describe.
    struct Side { int32_t doubleWall, dimOutside, skinOutside, second, result; };
    // With a double wall the answer is 1 when the pass number equals dimOutside: inside dims
    // belong to pass 0 and outside dims to pass 1. Without one it is 0.
    const Side sides[] = {{1, 0, 0, 0, 1}, {1, 0, 0, 1, 0}, {1, 1, 0, 0, 0},
                          {1, 1, 0, 1, 1}, {0, 0, 0, 0, 0}};
    for (const Side& s : sides) {
        item->doubleWall = s.doubleWall;
        item->dimOutside = s.dimOutside;
        item->skinOutside = s.skinOutside;
        p->secondSkinPass = s.second;
        EXPECT_EQ(s.result, p->IsDimensionSidePass())
            << s.doubleWall << s.dimOutside << s.skinOutside << s.second;
    }
}

TEST(PatternSkinScalesTest, UnitScalesAndSegmentsForSize)
{
    struct Case { bool imperial; int32_t number; double scale; };
    // The number matters as well as the units: on a metric bench 40 scales by 100 but 2040 by 10.
    const Case cases[] = {{false, 40, 100}, {true, 40, 4}, {false, 2040, 10}};
    for (const Case& c : cases) {
        BenchDatabase bench(c.imperial);
        ProbeStraight* p = new ProbeStraight(c.number);
        BenchItem held(p);
        EXPECT_EQ(c.scale, p->GetUnitScaleX4()) << c.number;
        // Sizes of -1 fall back to the default count; for 100 and 300 the count is the one for
        // 300.
        EXPECT_EQ(p->GetDefaultNSC(), p->GetSegmentsForSize(-1, -1));
        EXPECT_EQ(p->GetNSCForDiameter(300), p->GetSegmentsForSize(100, 300));
    }
}

} // namespace
