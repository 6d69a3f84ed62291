#include "testing/VokTest.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/tests/ProbePattern.h"

namespace {

MaterialDef* g_entry = nullptr;
const MaterialDef* EntryOf(const Pattern*) { return g_entry; }

// A probe attached to a stand-in item whose insulation entry is the
// fixture's material.
class PatternInsulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_entry = &entry;
        Pattern::insulationMaterialOf = &EntryOf;
        p.SetItem(reinterpret_cast<ItemStruct*>(&itemStandIn));
        p.skinPieceMode = 1;
        entry.insDevValue1 = 11;  // inside, which 1
        entry.insDevValue2 = 12;  // inside, which 0
        entry.insDevValue3 = 13;  // outside, which 1
        entry.insDevValue4 = 1000000;
    }
    void TearDown() override
    {
        p.SetItem(nullptr);
        Pattern::insulationMaterialOf = nullptr;
        g_entry = nullptr;
    }

    int itemStandIn = 0;
    MaterialDef entry{MaterialDef::KindInsulation};
    ProbeStraight p{1};
};

TEST(PatternSetupValuesTest, RoundUpSegments)
{
    struct Case { int32_t step, n, result; };
    const Case cases[] = {{6, 1, 12}, {8, 8, 8}, {12, 13, 24}, {4, 0, 4}, {3, 25, 36}, {0, 5, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Pattern::RoundUpSegments(c.step, c.n)) << c.step << " " << c.n;
}

TEST(PatternSetupValuesTest, VolumesAndTolerance)
{
    const double pi = 3.14159265358979323846;
    EXPECT_NEAR(pi * 4 * 10, Pattern::EllipticCylinderVolume(2, 10, -1), 1e-9);
    EXPECT_NEAR(pi * 2 * 3 * 10, Pattern::EllipticCylinderVolume(2, 10, 3), 1e-9);
    EXPECT_NEAR(4.0 / 3.0 * pi * 24, Pattern::EllipsoidVolume(2, 3, 4), 1e-9);

    VokDatabase* db = VokDatabase::Get();
    struct Case { int32_t units, number; double tolerance; };
    const Case cases[] = {{SetupInfo::UnitsMetric, 40, 0.1},
                          {SetupInfo::UnitsImperial, 40, 0.004},
                          {SetupInfo::UnitsMetric, 2040, 0.01}};
    for (const Case& c : cases) {
        ScopedValue<int32_t> units(db->setup.unitSystem, c.units);
        int itemStandIn = 0;
        ProbeStraight p(c.number);
        p.SetItem(reinterpret_cast<ItemStruct*>(&itemStandIn));
        EXPECT_NEAR(c.tolerance, p.GetLengthTolerance(), 1e-12) << c.number;
        p.SetItem(nullptr);
    }

    ProbeStraight p(1);
    EXPECT_EQ(5, p.AskedUnlessMultiplied(5));
    p.segmentMultiplierFlag = 1;
    EXPECT_EQ(0, p.AskedUnlessMultiplied(5));
    const double stored = p.StoreVolume(2.0e9);
    EXPECT_EQ(2.0e9, p.volume);
    EXPECT_NEAR(2.0, stored, 1e-9);  // cubic millimetres to cubic metres

    for (int32_t shown : {0, 1}) {
        ScopedValue<int32_t> setting(PatternShowVolumeSetting(), shown);
        EXPECT_EQ(shown != 0, Pattern::IsVolumeShown());
    }
}

TEST_F(PatternInsulationTest, CornerValuesAreReadWithoutTouchingTheEntry)
{
    struct Case { int32_t which, inside, kindFlag, anyKind, kind, skinPiece; double value; };
    const Case cases[] = {
        {1, 1, 1, 0, 3, 1, 11}, {0, 1, 1, 0, 3, 1, 12}, {1, 0, 1, 0, 3, 1, 13},
        {0, 0, 1, 0, 3, 1, 0},  // stored "none"
        {1, 1, 1, 0, 1, 1, 11}, {1, 1, 0, 0, 1, 1, 0},  {1, 1, 0, 0, 2, 1, 11},
        {1, 1, 1, 1, 2, 1, 11}, {1, 1, 1, 0, 3, 0, 0},  // outside skin-piece mode
    };
    for (const Case& c : cases) {
        entry.insDevOption2 = c.kind;
        p.skinPieceMode = c.skinPiece;
        EXPECT_EQ(c.value, p.GetInsulationCornerValue(c.which, c.inside, c.kindFlag, c.anyKind))
            << c.which << c.inside << c.kindFlag << c.anyKind << c.kind << c.skinPiece;
    }
    EXPECT_EQ(1000000.0, entry.insDevValue4);
}

TEST_F(PatternInsulationTest, FactorSwitchAndLimits)
{
    entry.insDevFactor = 0.5;
    entry.insDevMode = 0;
    EXPECT_EQ(1.0, p.GetInsulationFactor(1));
    EXPECT_TRUE(p.IsInsulationFactorOff());
    EXPECT_FALSE(p.IsInsulationFactorOn());
    entry.insDevMode = 1;
    EXPECT_EQ(0.5, p.GetInsulationFactor(0));
    p.skinPieceMode = 0;
    EXPECT_EQ(1.0, p.GetInsulationFactor(0));
    EXPECT_EQ(0.5, p.GetInsulationFactor(1));
    EXPECT_TRUE(p.IsInsulationFactorOn());
    EXPECT_FALSE(p.IsInsulationFactorOne());
    entry.insDevFactor = 0;
    EXPECT_TRUE(p.IsInsulationFactorZero());

    struct Case { double limit, size; bool exceeds; };
    const Case cases[] = {{1000000, 5e6, false}, {1000001, 0, true}, {300, 400, true}, {300, 300, false}};
    for (const Case& c : cases) {
        entry.insDevAngle1 = entry.insDevAngle2 = c.limit;
        EXPECT_EQ(c.exceeds, p.ExceedsInsulationLimit1(c.size)) << c.limit;
        EXPECT_EQ(c.exceeds, p.ExceedsInsulationLimit2(c.size)) << c.limit;
    }
    entry.insDevOption1 = 4;
    EXPECT_EQ(4, p.GetInsulationSetting());

    // Without an item every answer is the "none" one.
    p.SetItem(nullptr);
    p.skinPieceMode = 1;
    EXPECT_EQ(1.0, p.GetInsulationFactor(1));
    EXPECT_TRUE(p.IsInsulationFactorOff());
    EXPECT_FALSE(p.ExceedsInsulationLimit1(1e9));
    EXPECT_EQ(0, p.GetInsulationSetting());
    EXPECT_EQ(0.0, p.GetInsulationCornerValue(1, 1, 1, 1));
}

} // namespace
