/*
 * Checks the values a pattern derives from setup data: segment counts, volumes, tolerances,
 * insulation corner values and limits, throat seam choice and minimum areas. Insulation data
 * reaches the pattern through the static hook insulationMaterialOf, and the size rules through the
 * static sizeRules. Both are shared by all patterns, so the tests put them in place for their own
 * duration and then take them out again. Most checks are tables of cases placed on either side of
 * a bound.
 */
#include "testing/VokTest.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// The hook receives nothing but the pattern, so the fixture's entry is passed to it through this
// global.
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
        // The address merely makes the item non-null. No ItemStruct lives there, so these tests
        // must keep to methods that do not read the item.
        p.SetItem(reinterpret_cast<ItemStruct*>(&itemStandIn));
        p.skinPieceMode = 1;
        entry.insDevValue1 = 11;  // inside, which 1
        entry.insDevValue2 = 12;  // inside, which 0
        entry.insDevValue3 = 13;  // outside, which 1
        // 1000000 is the stored form of "none", and it is read back as 0.
        entry.insDevValue4 = 1000000;
    }
    // The hook and the global outlive the fixture, so they are cleared before the entry they lead
    // to is destroyed.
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
    // Steps 6 and 3 give 12 and 36, not the next multiples 6 and 27, while 8, 12 and 4 round to
    // their own multiples. No segments still gives one full step, and step 0 has a result of its
    // own instead of a division by zero.
    const Case cases[] = {{6, 1, 12}, {8, 8, 8}, {12, 13, 24}, {4, 0, 4}, {3, 25, 36}, {0, 5, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Pattern::RoundUpSegments(c.step, c.n)) << c.step << " " << c.n;
}

TEST(PatternSetupValuesTest, VolumesAndTolerance)
{
    const double pi = 3.14159265358979323846;
    // A second radius of -1 means a round cylinder, so the first radius is used twice: pi * 2 * 2
    // * 10.
    EXPECT_NEAR(pi * 4 * 10, Pattern::EllipticCylinderVolume(2, 10, -1), 1e-9);
    EXPECT_NEAR(pi * 2 * 3 * 10, Pattern::EllipticCylinderVolume(2, 10, 3), 1e-9);
    EXPECT_NEAR(4.0 / 3.0 * pi * 24, Pattern::EllipsoidVolume(2, 3, 4), 1e-9);

    VokDatabase* db = VokDatabase::Get();
    struct Case { int32_t units, number; double tolerance; };
    // The pattern number matters as well as the units: 2040 gets a tolerance ten times finer than
    // 40.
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
    // The member keeps the cubic millimetres; only the returned value is converted.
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
    // Kind 1 gives 11 with kindFlag 1 and 0 with kindFlag 0. Kind 2 gives 11 with kindFlag 0, and
    // also with kindFlag 1 when anyKind is set.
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
    // Turning "none" into 0 happens in the answer; the entry itself must keep its value.
    EXPECT_EQ(1000000.0, entry.insDevValue4);
}

TEST_F(PatternInsulationTest, FactorSwitchAndLimits)
{
    entry.insDevFactor = 0.5;
    entry.insDevMode = 0;
    // With the entry's mode at 0 the stored 0.5 is ignored and the neutral factor 1 is returned.
    EXPECT_EQ(1.0, p.GetInsulationFactor(1));
    EXPECT_TRUE(p.IsInsulationFactorOff());
    EXPECT_FALSE(p.IsInsulationFactorOn());
    entry.insDevMode = 1;
    EXPECT_EQ(0.5, p.GetInsulationFactor(0));
    p.skinPieceMode = 0;
    // Outside skin-piece mode the factor applies only when the argument is 1.
    EXPECT_EQ(1.0, p.GetInsulationFactor(0));
    EXPECT_EQ(0.5, p.GetInsulationFactor(1));
    EXPECT_TRUE(p.IsInsulationFactorOn());
    EXPECT_FALSE(p.IsInsulationFactorOne());
    entry.insDevFactor = 0;
    EXPECT_TRUE(p.IsInsulationFactorZero());

    struct Case { double limit, size; bool exceeds; };
    // A limit of exactly 1000000 means no limit, while one above it counts as exceeded even at
    // size 0. An ordinary limit must be passed, not just reached: 400 exceeds 300, 300 does not.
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
    // Set back to 1 so that the answers below come from the missing item and not from the mode.
    p.skinPieceMode = 1;
    EXPECT_EQ(1.0, p.GetInsulationFactor(1));
    EXPECT_TRUE(p.IsInsulationFactorOff());
    EXPECT_FALSE(p.ExceedsInsulationLimit1(1e9));
    EXPECT_EQ(0, p.GetInsulationSetting());
    EXPECT_EQ(0.0, p.GetInsulationCornerValue(1, 1, 1, 1));
}

TEST_F(PatternInsulationTest, FactorSwitchIsHeldByThePatternNotTheEntry)
{
    entry.insDevFactor = 0.5;
    entry.insDevMode = 0;
    ProbeStraight other(1);
    // Both patterns have the same item and entry, so a switch written to the entry would show up
    // in the other one.
    other.SetItem(p.GetItem());
    int32_t old = -5;
    p.SetInsulationFactorSwitch(1, &old);
    // Before the first override the old value is the entry's own mode.
    EXPECT_EQ(0, old);
    EXPECT_EQ(0.5, p.GetInsulationFactor(1));
    EXPECT_TRUE(p.IsInsulationFactorOn());
    // The entry is shared by every item of the material.
    EXPECT_EQ(0, entry.insDevMode);
    EXPECT_EQ(1.0, other.GetInsulationFactor(1));
    int32_t again = -5;
    p.SetInsulationFactorSwitch(-1, &again);  // -1 changes nothing
    EXPECT_EQ(-5, again);
    // The old value may be handed back to undo the override, and a null pointer is accepted when
    // the previous one is not wanted.
    p.SetInsulationFactorSwitch(old, nullptr);
    EXPECT_EQ(1.0, p.GetInsulationFactor(1));
    other.SetItem(nullptr);
}

// A probe whose size 9 is given, for the area rule of codes 10 and 11.
class SizedProbe : public ProbeStraight
{
public:
    SizedProbe() : ProbeStraight(1) {}
    // Answers 0 for other codes, so a rule that asked for the wrong size would fail its case.
    double GetSize(int32_t code) override { return code == 9 ? size9 : 0.0; }
    double size9 = 0;
};

// Numbers within a group differ, so a result taken from the wrong field is noticed. The minimum
// areas are in square metres, while the areas tested are in square millimetres: 0.5 becomes
// 500000.
Pattern::SizeRules TestSizeRules()
{
    Pattern::SizeRules r;
    r.segmentCount1 = 16;
    r.segmentCount2 = 32;
    r.segmentMultiplier = 3;
    r.sideValueMarked = 7;
    r.sideValue = 9;
    r.throatMinAngle = 30;
    r.throatMaxLength = 500;
    r.throatSeamEntry = 4;
    r.throatMinAngleRadius = 45;
    r.throatMaxLengthRadius = 1000;
    r.throatSeamEntryRadius = 7;
    r.minimumArea = 0.5;
    r.minimumArea4050 = 0.25;
    r.minimumArea1011 = 0.1;
    r.minimumArea1011Limit = 600;
    r.reportMinimum1 = 5;
    r.reportMinimum2 = 7;
    return r;
}

TEST(PatternSizeRulesTest, SegmentCounts)
{
    // The rules are static, so they are replaced for this scope only; the test changes them
    // further down.
    ScopedValue<Pattern::SizeRules> rules(Pattern::sizeRules, TestSizeRules());
    ProbeStraight p(1);
    const int32_t table = p.GetNSCForDiameter(250);
    const int32_t byDefault = p.GetDefaultNSC();
    // A diameter of -1 means none is given. The second argument then picks segmentCount2 over
    // segmentCount1, and with a diameter it picks the table over segmentCount1.
    EXPECT_EQ(32, p.GetSegmentCount(-1, 1));
    EXPECT_EQ(16, p.GetSegmentCount(-1, 0));
    EXPECT_EQ(16, p.GetSegmentCount(250, 0));
    EXPECT_EQ(table, p.GetSegmentCount(250, 1));
    EXPECT_EQ(16, p.GetDevelopSegmentCount(250));
    EXPECT_EQ(5, p.ApplySegmentMultiplier(5));

    p.developRunActive = 1;
    // An active develop run has the same effect as a second argument of 1 in GetSegmentCount.
    EXPECT_EQ(32, p.GetDevelopSegmentCount(-1));
    EXPECT_EQ(table, p.GetDevelopSegmentCount(250));

    p.segmentMultiplierFlag = 1;
    // With the multiplier on, the count starts from the default and not from segmentCount1, so
    // this is not 16 * 3.
    EXPECT_EQ(byDefault * 3, p.GetSegmentCount(-1, 0));
    EXPECT_EQ(table * 3, p.GetSegmentCount(250, 1));
    EXPECT_EQ(15, p.ApplySegmentMultiplier(5));
    // Three times this value does not fit in 32 bits, so the count comes back unmultiplied.
    EXPECT_EQ(2000000000, p.ApplySegmentMultiplier(2000000000));  // would overflow
    Pattern::sizeRules.segmentMultiplier = 0;
    // A multiplier of 0 leaves the count as it is instead of wiping it out.
    EXPECT_EQ(byDefault, p.GetSegmentCount(-1, 0));

    p.markMode = 0;
    EXPECT_EQ(9, p.GetSideSetupValue());
    p.markMode = 1;
    EXPECT_EQ(7, p.GetSideSetupValue());
}

TEST(PatternSizeRulesTest, ThroatSeamRuleAtItsBounds)
{
    ScopedValue<Pattern::SizeRules> rules(Pattern::sizeRules, TestSizeRules());
    struct Case { double radius, start, end, leadA, leadB; int32_t chord, entry; };
    // The length compared is both leads plus the arc, or plus the chord if asked. With radius 100
    // over 90 degrees, leads of 850 give 1007.1 by the arc, too long for 1000, but 991.4 by the
    // chord.
    const Case cases[] = {
        {0, 0, 90, 200, 299.999, 0, 4},
        {0, 0, 90, 200, 300, 0, -1},    // the length must stay below the maximum
        {0, 0, 30, 10, 10, 0, -1},      // the angle must exceed the minimum
        {0, 0, 30.5, 10, 10, 0, 4},
        {0, 340, 20, 10, 10, 0, 4},     // 40 degrees across 0
        {0, 350, 20, 10, 10, 0, -1},
        {100, 0, 90, 400, 400, 0, 7},   // arc 157.1
        {100, 0, 90, 450, 400, 0, -1},
        {100, 0, 90, 450, 400, 1, 7},   // chord 141.4
        {100, 0, 45, 10, 10, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry, Pattern::GetThroatSeamEntry(c.radius, c.start, c.end, c.leadA, c.leadB,
                                                       c.chord))
            << c.radius << " " << c.start << " " << c.end << " " << c.leadA + c.leadB;
        // The arguments come in another order here: the radius stands between the two leads.
        EXPECT_EQ(c.entry != -1, Pattern::IsThroatSeamUsed(c.leadA, c.radius, c.leadB, c.start,
                                                           c.end, c.chord));
    }
}

TEST(PatternSizeRulesTest, MinimumAreas)
{
    ScopedValue<Pattern::SizeRules> rules(Pattern::sizeRules, TestSizeRules());
    SizedProbe p;
    struct Case { double area; int32_t code, areaSwitch; double size9, result; };
    // Zero area and code 0 pass through unchanged. Code 99 gets the general minimum only with
    // areaSwitch on, code 21 even without it. Codes 10 and 11 get theirs while size 9 is below
    // 600, and an area already above its minimum, like 300000 against 250000, is kept.
    const Case cases[] = {
        {0, 40, 1, 0, 0},           {1, 0, 1, 0, 1},
        {1, 40, 0, 0, 250000},      {300000, 51, 0, 0, 300000},
        {1, 21, 0, 0, 500000},      {1, 99, 0, 0, 1},
        {1, 99, 1, 0, 500000},      {1, 10, 0, 599, 100000},
        {1, 11, 0, 600, 1},         // not below the size limit
    };
    for (const Case& c : cases) {
        Pattern::sizeRules.areaSwitch = c.areaSwitch;
        p.size9 = c.size9;
        EXPECT_EQ(c.result, p.ApplyMinimumAreaByCode(c.area, c.code)) << c.area << " " << c.code;
    }
    EXPECT_EQ(5, Pattern::AtLeastReportMinimum(3));
    EXPECT_EQ(6, Pattern::AtLeastReportMinimum(6));
    EXPECT_EQ(7, Pattern::AtLeastReportMinimum2(3));
    EXPECT_FALSE(Pattern::UsesAlternateDimNames());
}

} // namespace
