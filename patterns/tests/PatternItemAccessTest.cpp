/*
 * Checks how a Pattern reads and changes the records of the item it belongs to: connectors, seams,
 * skins, silencer, material and end sizes. Most tests share a fixture that fills a database, gives
 * an item a pattern and lets the pattern declare its ends and seams, which creates records in both
 * the main and the skin lists. Values are then followed from an end or seam number through the
 * item's record to the database entry. The last tests need no item and cover the part list and
 * option choices of a bare Pattern.
 */
#include "testing/VokTest.h"

#include <string>

#include "core/VokMath.h"
#include "database/ConnectorDatabase.h"
#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "geometry/flat/Part.h"
#include "item/ConnDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "item/SilencerDef.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// Cuts each 16-bit character down to one byte, which is enough for the plain ASCII names used here
// and lets failures print readable text. A null text gives an empty string.
std::string ItemAccessNarrow(const VokText& text)
{
    std::string s;
    for (const char16_t* p = text.CStr(); p && *p; ++p)
        s += char(*p);
    return s;
}

// A probe fitting owned by a real item. The database holds a rectangular
// and a round connector, two seams and one material; the item gets a
// rectangular and a round end and two seams through the pattern's own
// declarations, the first skin on the first entries, the second skin on the
// others.
class PatternItemAccessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The override in force is kept so that TearDown can put it back; other tests may depend
        // on it.
        m_previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        RegisterDatabaseClasses();
        RegisterItemClasses();
        m_database.InitDefaults();
        // The database is filled with defaults and made current before any entry or pattern is
        // made, so that what follows works against this one.
        VokDatabase::SetCurrent(&m_database);

        rect = new RectangularConnector(u"Flange");
        rect->shape = ConnectorInfo::ShapeRectangular;
        rect->allowance = 10;
        // The amounts differ from each other, so a getter that reads the wrong field, or adds one
        // too many, gives a wrong total.
        rect->extraAllowance = 5;
        rect->endValue2 = 3;
        rect->insulationOffset = 12;
        rectNumber = m_database.connectors.AddEntry(rect);
        round = new CircularConnector(u"Spigot");
        round->shape = ConnectorInfo::ShapeRound;
        round->allowance1 = 4;
        round->allowance2 = 6;
        round->sizeAdjustment = 2;
        roundNumber = m_database.connectors.AddEntry(round);

        seamA = new SeamInfo(u"Lock");
        seamA->allowance1 = 8;
        seamA->allowance2 = 2;
        // One edge allowance is left unset and the other is set, to cover both the fall back to
        // the plain allowance and the value of its own.
        seamA->altAllowance1 = SeamInfo::Unset;
        seamA->altAllowance2 = 1.5;
        seamA->thicknessFactor = 3;
        seamANumber = m_database.seams.AddEntry(seamA);
        seamB = new SeamInfo(u"Weld");
        seamB->allowance1 = 0;
        seamB->allowance2 = 0;
        seamBNumber = m_database.seams.AddEntry(seamB);

        MaterialDef* steel = new MaterialDef();
        steel->name = u"Steel";
        // The only gauge has thickness 0.5 and sits at index 0, the gauge the item is given. The
        // thickness results in the tests come from it.
        steel->AddGauge(new GaugeDef(0.5, 24));
        item.material = m_database.materials.AddMaterial(steel);
        item.gauge = 0;

        pattern = new ProbeStraight(0);
        item.pattern = pattern;   // the item deletes it
        pattern->SetItem(&item);
        // The arguments start with two dims, the shape and the end code. The round end passes dim
        // 2 twice because it has one size.
        pattern->AddConnector(0, 1, 1, 11, u"Main", 1);
        pattern->AddConnector(2, 2, 2, 12, u"Spigot", 1);
        pattern->AddSeam(0, 1, u"Side", -1);
        pattern->AddSeam(0, 1, u"Top", -1);
        item.connectors.At(0)->connector = rectNumber;
        item.connectors.At(1)->connector = roundNumber;
        // The skin lists hold the same entries the other way round, so a result tells at once
        // which list it was read from.
        item.skinConnectors.At(0)->connector = roundNumber;
        item.skinConnectors.At(1)->connector = rectNumber;
        item.seams.At(0)->seam = seamANumber;
        item.seams.At(1)->seam = seamBNumber;
        item.skinSeams.At(0)->seam = seamBNumber;
        item.skinSeams.At(1)->seam = seamANumber;
    }
    void TearDown() override { VokDatabase::SetCurrent(m_previous); }

    // Members are destroyed in reverse order, so the item, and the pattern it owns, go before the
    // database. The raw pointers serve for comparing and for changing entries during a test.
    VokDatabase m_database;
    VokDatabase* m_previous = nullptr;
    RectangularConnector* rect = nullptr;
    CircularConnector* round = nullptr;
    SeamInfo* seamA = nullptr;
    SeamInfo* seamB = nullptr;
    int32_t rectNumber = 0, roundNumber = 0, seamANumber = 0, seamBNumber = 0;
    ItemStruct item;
    ProbeStraight* pattern = nullptr;
};

// End and seam numbers count from 1 here. The same object has to come back as was put into the
// database, so later changes to an entry are seen by the pattern.
TEST_F(PatternItemAccessTest, ConnectorAndSeamValuesComeFromTheItemsRecords)
{
    Pattern& p = *pattern;
    EXPECT_EQ(rect, p.GetEndConnector(1));
    EXPECT_EQ(round, p.GetEndConnector(2));
    EXPECT_EQ(rect, p.GetConnectorEntry(1));

    // A rectangular connector adds both allowances on either side; a round
    // one has one per side.
    EXPECT_DOUBLE_EQ(15, p.GetConnectorAllowance(1, 0));
    EXPECT_DOUBLE_EQ(15, p.GetConnectorAllowance(1, 1));
    EXPECT_DOUBLE_EQ(4, p.GetConnectorAllowance(2, 0));
    EXPECT_DOUBLE_EQ(6, p.GetConnectorAllowance(2, 1));
    EXPECT_DOUBLE_EQ(10, p.GetConnectorFirstAllowance(1));
    EXPECT_DOUBLE_EQ(5, p.GetConnectorSecondAllowance(1));
    EXPECT_EQ(1, p.ConnectorHasAllowance(1));
    EXPECT_DOUBLE_EQ(3, p.GetConnectorNotchValue(1));
    EXPECT_DOUBLE_EQ(0, p.GetConnectorNotchValue(2)) << "only rectangular connectors notch";
    EXPECT_DOUBLE_EQ(12, p.GetConnectorSkinValue(1));
    EXPECT_DOUBLE_EQ(0, p.GetConnectorSkinValue(2)) << "an unset skin value reads 0";

    EXPECT_EQ(seamA, p.GetSeamInfo(1));
    // Sides are 0 and 1. Side 2 reads as no allowance instead of picking up either value.
    EXPECT_DOUBLE_EQ(8, p.GetSeamAllowanceBySide(1, 0));
    EXPECT_DOUBLE_EQ(2, p.GetSeamAllowanceBySide(1, 1));
    EXPECT_DOUBLE_EQ(0, p.GetSeamAllowanceBySide(1, 2));
    EXPECT_DOUBLE_EQ(8, p.GetSeamEdgeAllowance(1, 0)) << "an unset edge allowance is the plain one";
    EXPECT_DOUBLE_EQ(1.5, p.GetSeamEdgeAllowance(1, 1));
    EXPECT_EQ(1, p.SeamHasAllowance(1, 0));
    EXPECT_EQ(0, p.SeamHasAllowance(2, 0));
    EXPECT_EQ(0, p.SeamHasAllowance(1, 2));
    // The factor 3 times the thickness 0.5.
    EXPECT_DOUBLE_EQ(1.5, p.GetSeamThicknessMultiple(1));
    // The thickness plus the larger allowance of main-list seam index 0; the
    // thickness alone for a seam without entry or beyond the list.
    EXPECT_DOUBLE_EQ(8.5, p.GetSeamThicknessAllowance(0));
    item.seams.At(1)->seam = 0;
    EXPECT_DOUBLE_EQ(0.5, p.GetSeamThicknessAllowance(1));
    EXPECT_DOUBLE_EQ(0.5, p.GetSeamThicknessAllowance(7));
}

// The lists hold two records numbered from 1, so 0 and -1 lie below the range and 3 and 100 above
// it. Getters must answer null or 0 for these, and calls that change something must do nothing.
TEST_F(PatternItemAccessTest, NumbersOutsideTheListsReadAsNone)
{
    Pattern& p = *pattern;
    for (int32_t n : {0, -1, 3, 100}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(nullptr, p.GetEndConnDef(n, 0));
        EXPECT_EQ(nullptr, p.GetEndConnector(n));
        EXPECT_EQ(nullptr, p.GetConnectorEntry(n));
        EXPECT_EQ(nullptr, p.GetItemSeam(n));
        EXPECT_EQ(nullptr, p.GetSeamInfo(n));
        EXPECT_DOUBLE_EQ(0, p.GetConnectorAllowance(n, 0));
        EXPECT_DOUBLE_EQ(0, p.GetConnectorLength(n));
        EXPECT_DOUBLE_EQ(0, p.GetSeamAllowanceBySide(n, 0));
        EXPECT_DOUBLE_EQ(0, p.GetSeamThicknessMultiple(n));
        // A number outside the list is not a missing entry. That answer is kept for a record that
        // exists but names an entry the database does not hold, as with 99 below.
        EXPECT_FALSE(p.IsConnectorEntryMissing(n));
        EXPECT_FALSE(p.IsSeamMarkedUnused(n));
        // Changes through a bad number change nothing (before, the item's
        // last seam went).
        p.RemoveSeam(n);
        p.MarkSeamUnused(n);
        p.MarkEndSeam(n, 0);
        p.SetConnectorName(n, u"X");
        EXPECT_EQ(2, item.seams.Count());
        EXPECT_EQ(2, item.skinSeams.Count());
        EXPECT_EQ(0, item.seams.At(1)->flags);
        EXPECT_EQ("Spigot", ItemAccessNarrow(item.connectors.At(1)->name));
    }
    EXPECT_DOUBLE_EQ(0, p.GetConnectorSecondAllowance(0));

    // An entry number the database does not hold.
    item.connectors.At(0)->connector = 99;
    EXPECT_TRUE(p.IsConnectorEntryMissing(1));
    EXPECT_EQ(nullptr, p.GetEndConnector(1));

    // Without an item everything answers none and declares nothing.
    ProbeStraight loose(0);
    EXPECT_EQ(nullptr, loose.GetEndConnector(1));
    EXPECT_EQ(nullptr, loose.GetSeamInfo(1));
    EXPECT_EQ(nullptr, loose.SetItemSilencer(3));
    loose.AddConnector(0, 1, 1, 5, u"A", 1);
    loose.AddNumberedConnector(EndLayout(), 0, 0, 1);
    EXPECT_EQ(0, loose.endDimPairs.Count());
    EXPECT_EQ(0, loose.endCodes.Count());
}

// The skin lists are used just when both conditions hold, a double wall and the second pass. The
// four rows cover all combinations of the two.
TEST_F(PatternItemAccessTest, SecondSkinPassReadsTheSkinListsOfADoubleWalledItemOnly)
{
    Pattern& p = *pattern;
    struct Case { int32_t doubleWall, secondPass; ConnectorInfo* end1; SeamInfo* seam1; };
    const Case cases[] = {
        {0, 0, rect, seamA},
        {0, 1, rect, seamA},   // single wall: the first lists even in the second pass
        {1, 0, rect, seamA},
        {1, 1, round, seamB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doubleWall * 10 + c.secondPass);
        item.doubleWall = c.doubleWall;
        p.secondSkinPass = c.secondPass;
        EXPECT_EQ(c.end1, p.GetEndConnector(1));
        EXPECT_EQ(c.seam1, p.GetSeamInfo(1));
        // UseConnector and UseSeam store the number of the database entry in the pattern. They
        // have to choose the same list as the getters.
        p.UseConnector(1, 0, 1, 0);
        EXPECT_EQ(c.end1 == rect ? rectNumber : roundNumber, p.connectorIndex);
        p.UseSeam(1, 0, 1, 0);
        EXPECT_EQ(c.seam1 == seamA ? seamANumber : seamBNumber, p.seamIndex);
    }
    // otherSkin reads the list not in use.
    EXPECT_EQ(item.connectors.At(0), p.GetEndConnDef(1, 1));
}

// Dim pairs, end codes and both connector lists are matched by position, so every declaration has
// to add to all of them. The dim and code getters used here count ends from 0.
TEST_F(PatternItemAccessTest, DeclaredEndsKeepDimPairsCodesAndItemConnectorsInStep)
{
    Pattern& p = *pattern;
    ASSERT_EQ(2, item.connectors.Count());
    ASSERT_EQ(2, item.skinConnectors.Count());
    EXPECT_EQ(0, p.GetEndWidthDim(0));
    EXPECT_EQ(1, p.GetEndDepthDim(0));
    EXPECT_EQ(11, p.GetEndCode(0));
    EXPECT_EQ(2, p.GetEndWidthDim(1)) << "a round end names its dim twice";
    EXPECT_EQ(2, p.GetEndDepthDim(1));
    EXPECT_EQ(2, item.connectors.At(1)->shape);

    // Group ends: dims from the layout, names from the end and the offset.
    EndLayout layout;
    // Ends in the group start at dim 10 and own 6 dims each, so end 2 has its width at 10 + 2 * 6
    // = 22 and its depth at 23.
    Pattern::InitEndLayout(layout, 10, 6, 3, 2, 3, -1, 0, 1);
    EXPECT_EQ(3, layout.endBase);
    EXPECT_EQ(0, layout.spare1);
    // Names count from 1 and include the offset: end 2 with offset 0 is #3, and with offset 4 it
    // is #7. Such ends have no end code, which reads as -1, and are not main ends.
    p.AddNumberedConnector(layout, 2, 0, 1);
    p.AddNumberedConnector(layout, 2, 4, 3);
    ASSERT_EQ(4, item.connectors.Count());
    EXPECT_EQ("#3", ItemAccessNarrow(item.connectors.At(2)->name));
    EXPECT_EQ("#7", ItemAccessNarrow(item.skinConnectors.At(3)->name));
    EXPECT_EQ(22, p.GetEndWidthDim(2));
    EXPECT_EQ(23, p.GetEndDepthDim(2));
    EXPECT_EQ(-1, p.GetEndCode(2));
    EXPECT_EQ(0, item.connectors.At(2)->mainEnd);
    EXPECT_EQ(1, item.connectors.At(1)->mainEnd);
    // The seam belongs to group end 1, which is end 3 + 1 = 4 once the layout's end base is added.
    // First and last end are the same.
    p.AddNumberedSeam(layout, 1, 0);
    ASSERT_EQ(3, item.seams.Count());
    EXPECT_EQ(4, item.seams.At(2)->firstEnd);
    EXPECT_EQ(4, item.seams.At(2)->lastEnd);
    EXPECT_EQ("#2", ItemAccessNarrow(item.seams.At(2)->name));

    // Already four connectors: nothing to add.
    p.AddRoundConnectorsUpTo(3, 2);
    EXPECT_EQ(4, item.connectors.Count());
}

// Two ends exist already, so two more are added. They are named #1 and #2, counting the added ones
// and not their place in the list, and the dim pairs grow along with them.
TEST_F(PatternItemAccessTest, RoundConnectorsAreAddedUpToTheCount)
{
    pattern->AddRoundConnectorsUpTo(3, 2);
    ASSERT_EQ(4, item.connectors.Count());
    EXPECT_EQ("#1", ItemAccessNarrow(item.connectors.At(2)->name));
    EXPECT_EQ("#2", ItemAccessNarrow(item.connectors.At(3)->name));
    EXPECT_EQ(2, item.skinConnectors.At(3)->shape);
    EXPECT_EQ(4, pattern->endDimPairs.Count());
    EXPECT_EQ(0, pattern->GetEndWidthDim(3));
}

TEST_F(PatternItemAccessTest, ChangingAnEndsShapeAndDims)
{
    Pattern& p = *pattern;
    // Same shape, not forced: neither the item nor the lists change.
    p.SetEnd(1, 5, 6, 1, 40, u"New", 0, 0);
    EXPECT_EQ(0, p.GetEndWidthDim(0));
    EXPECT_EQ(11, p.GetEndCode(0));
    EXPECT_EQ("Main", ItemAccessNarrow(item.connectors.At(0)->name));
    // forceLists changes dims and code all the same; -1 leaves a dim alone.
    p.SetEnd(1, 5, -1, 1, 40, u"New", 0, 1);
    EXPECT_EQ(5, p.GetEndWidthDim(0));
    EXPECT_EQ(1, p.GetEndDepthDim(0));
    EXPECT_EQ(40, p.GetEndCode(0));
    // A new shape resets both skins' connectors and unlocks them.
    item.connectors.At(0)->locked = 1;
    // A different shape makes the chosen connector unfit, so its entry goes back to 0, and the
    // lock must go as well. Both dims are -1 here and only the shape, name and code are meant to
    // change.
    p.SetEnd(1, -1, -1, 3, 41, u"Oval", 0, 0);
    EXPECT_EQ(3, item.connectors.At(0)->shape);
    EXPECT_EQ(3, item.skinConnectors.At(0)->shape);
    EXPECT_EQ(0, item.connectors.At(0)->locked);
    EXPECT_EQ(0, item.connectors.At(0)->connector);
    EXPECT_EQ("Oval", ItemAccessNarrow(item.skinConnectors.At(0)->name));
    EXPECT_EQ(41, p.GetEndCode(0));

    // SetEndShape clears the end code when the item changed the connector.
    p.SetEndShape(2, 2, 1);
    EXPECT_EQ(12, p.GetEndCode(1)) << "same shape: no change";
    // The code 12 belonged to the old shape, so it is replaced by -1 when the connector changes.
    p.SetEndShape(2, 1, 1);
    EXPECT_EQ(1, item.connectors.At(1)->shape);
    EXPECT_EQ(-1, p.GetEndCode(1));
    item.connectors.At(1)->shape = 0;
    p.SetEndShape(2, 2, 1);
    EXPECT_EQ(0, item.connectors.At(1)->shape) << "no connector shape: left alone";

    // Ends past the declared ones leave the lists alone.
    p.SetEndDims(3, 9, 9);
    p.SetEnd(3, 9, 9, 1, 9, nullptr, 1, 1);
    EXPECT_EQ(2, p.endDimPairs.Count());
    EXPECT_EQ(2, p.endCodes.Count());
}

// The second argument tells whether the end has a size. Without one the seam is dropped and
// switched off in both lists; with one, the switch-off is taken back.
TEST_F(PatternItemAccessTest, EndSeamsAreMarkedAndClearedOnBothSkins)
{
    Pattern& p = *pattern;
    item.seams.At(0)->flags = SeamDef::FlagLocked;
    p.MarkEndSeam(1, 0);
    EXPECT_TRUE(p.IsSeamMarkedUnused(1));
    EXPECT_EQ(0, item.seams.At(0)->seam);
    EXPECT_EQ(0, item.skinSeams.At(0)->seam);
    // The test locked the main seam only, yet the skin seam shows the lock too: the two records
    // are given the same flags. Marking adds a flag and must not wipe those already there.
    EXPECT_EQ(SeamDef::FlagLocked | SeamDef::FlagSwitchedOff, item.skinSeams.At(0)->flags);
    p.MarkEndSeam(1, 1);
    EXPECT_FALSE(p.IsSeamMarkedUnused(1));
    EXPECT_EQ(SeamDef::FlagLocked, item.seams.At(0)->flags);
    EXPECT_EQ(SeamDef::FlagLocked, item.skinSeams.At(0)->flags);
    // A seam in use is not touched by the "has size" call.
    p.MarkEndSeam(2, 1);
    EXPECT_EQ(seamBNumber, item.seams.At(1)->seam);
}

// Each row sets wall, dim side, insulation status and pass, then checks the skin tests together,
// so that a change to one which breaks its agreement with the others shows up.
TEST_F(PatternItemAccessTest, SkinTestsFollowTheItemsWallsAndInsulation)
{
    Pattern& p = *pattern;
    // {double wall, dim side, insulation status, second pass}
    struct Case { int32_t wall, side, status, pass; bool outerPass, dimsOuter, insideDims, outsideDims, lagging; };
    // With a double wall the first pass makes the sheet the dims are measured on. Side 1 therefore
    // has the outer wall in pass 0, and side 0 has it in pass 1. A single wall has its outer pass
    // first, and insulation status 2 moves its dims off the outer sheet.
    const Case cases[] = {
        {0, 0, 0, 0, true, true, false, false, false},
        {0, 0, 0, 1, false, true, false, false, false},
        {0, 0, 2, 0, true, false, false, false, true},
        {1, 1, 0, 0, true, true, false, true, false},
        {1, 1, 0, 1, false, true, false, true, false},
        {1, 0, 0, 0, false, false, true, false, false},
        {1, 0, 2, 1, true, false, true, false, false},
    };
    p.sizesAdjusted = 1;
    item.insulation.material = 0;
    item.insulation.gauge = 0;
    for (const Case& c : cases) {
        // The trace prints the row number, since the rows have no names.
        SCOPED_TRACE(&c - cases);
        item.doubleWall = c.wall;
        item.dimOutside = c.side;
        item.insulation.status = c.status;
        p.secondSkinPass = c.pass;
        EXPECT_EQ(c.outerPass, p.IsOuterWallPass());
        EXPECT_EQ(c.dimsOuter, p.DimsOnOuterSheet());
        EXPECT_EQ(c.insideDims, p.IsDoubleWallInsideDims());
        EXPECT_EQ(c.outsideDims, p.IsDoubleWallOutsideDims());
        EXPECT_EQ(c.lagging, p.IsAdjustedForLagging());
        EXPECT_EQ(c.wall && c.pass, p.IsSecondSkinOfDoubleWall());
        EXPECT_TRUE(p.IncludesInsideSkin(0));
    }
    // In skin-piece mode only the insulation's own side is included.
    p.skinPieceMode = 1;
    item.insulation.status = 1;
    EXPECT_TRUE(p.IncludesInsideSkin(1));
    EXPECT_FALSE(p.IncludesOutsideSkin(1));

    // A pattern without an item answers like a plain single wall, the first two rows of the table.
    ProbeStraight loose(0);
    EXPECT_TRUE(loose.IsOuterWallPass());
    loose.secondSkinPass = 1;
    EXPECT_FALSE(loose.IsOuterWallPass());
    EXPECT_TRUE(loose.DimsOnOuterSheet());
}

// The answer depends on how many connectors the item has at the moment of the call, so removing
// one changes it.
TEST_F(PatternItemAccessTest, OtherRunEndAndItemRecords)
{
    Pattern& p = *pattern;
    EXPECT_EQ(1, p.GetOtherRunEnd()) << "two connectors: the second run end";
    item.connectors.RemoveAt(1, true);
    EXPECT_EQ(0, p.GetOtherRunEnd()) << "one connector: the first run end";

    SilencerDef* silencer = p.SetItemSilencer(4);
    ASSERT_NE(nullptr, silencer);
    EXPECT_EQ(silencer, item.silencer);
    EXPECT_EQ(4, silencer->silencer);
    // The pointer is taken again from each call. Setting a silencer replaces the item's record, so
    // one kept from before must not be used.
    silencer = p.SetItemSilencer(5);
    ASSERT_NE(nullptr, silencer);
    EXPECT_EQ(silencer, item.silencer);
    EXPECT_EQ(5, silencer->silencer) << "the old record is replaced";

    EXPECT_DOUBLE_EQ(0.5, p.GetItemMaterialThickness());
    item.number = u"D-12";
    EXPECT_EQ("D-12", ItemAccessNarrow(p.GetItemNumberText()));

    // An element's override goes to the fitting it belongs to.
    ProbeStraight element(0);
    element.SetItem(&item);
    element.SetNotchSizeOverride(7);
    EXPECT_DOUBLE_EQ(7, pattern->notchSizeOverride);
    EXPECT_DOUBLE_EQ(Pattern::NotGiven, element.notchSizeOverride);
    element.ClearNotchSizeOverride();
    EXPECT_DOUBLE_EQ(Pattern::NotGiven, pattern->notchSizeOverride);
}

TEST_F(PatternItemAccessTest, EqualConnectorValuesAreRequired)
{
    Pattern& p = *pattern;
    // Both ends get round connectors whose size adjustment is 2, so the first check passes
    // although they are two different entries.
    item.connectors.At(0)->connector = roundNumber;
    CircularConnector* other = new CircularConnector(u"Other");
    other->shape = ConnectorInfo::ShapeRound;
    other->sizeAdjustment = 2;
    const int32_t otherNumber = m_database.connectors.AddEntry(other);
    item.connectors.At(1)->connector = otherNumber;

    // Reading the error also clears it. This call drops anything left from earlier, so that the
    // checks below see only their own.
    TakeMathError();
    EXPECT_EQ(1, p.CheckEqualConnectorValues(1, 2, 0));
    EXPECT_EQ(0, TakeMathError());
    // An end without a connector entry leaves the value as it was.
    EXPECT_EQ(1, p.CheckEqualConnectorValues(1, 9, 2, 0));
    EXPECT_EQ(0, TakeMathError());
    // The database holds this very object, so the change takes effect at once. A mismatch both
    // answers 0 and leaves an error behind.
    other->sizeAdjustment = 3;
    EXPECT_EQ(0, p.CheckEqualConnectorValues(1, 2, 0));
    EXPECT_NE(0, TakeMathError());
}

TEST_F(PatternItemAccessTest, MinimumAreaAndEndAllowanceLength)
{
    Pattern& p = *pattern;
    // Small areas are raised to the minimum of 1.0, and larger ones pass unchanged.
    EXPECT_DOUBLE_EQ(1.0, p.ApplyMinimumArea(0.25));
    EXPECT_DOUBLE_EQ(2.5, p.ApplyMinimumArea(2.5));
    // 10 + 4 mm is below the minimum end allowance.
    EXPECT_DOUBLE_EQ(m_database.takeOff.anfacaValue2, p.GetEndAllowanceLength(1, 2));
    rect->allowance = 60;
    // The sum takes the first allowance of the rectangular end only: 60 + 4 = 64, without the
    // extra 5.
    const double expected = m_database.setup.ConvertUnits(64, 0x20000000, 0x20000100);
    // Guards the check after it: at or below the minimum, the minimum would be returned and the
    // sum would not be tested.
    ASSERT_GT(expected, m_database.takeOff.anfacaValue2);
    EXPECT_DOUBLE_EQ(expected, p.GetEndAllowanceLength(1, 2));
}

TEST_F(PatternItemAccessTest, RefreshedEndSizesFollowTheDimsOnTheSkinInUse)
{
    ItemStruct sized;
    ProbeStraight* probe = new ProbeStraight(1);   // 500 x 300 ends, length 1200
    sized.pattern = probe;
    probe->SetItem(&sized);
    probe->AddItemConnector(1, u"A", 1);
    probe->AddItemConnector(1, u"B", 1);
    SilencerDef* silencer = probe->SetItemSilencer(1);
    // Dim 2 is the length of the probe, so sizeA should later read 1200.
    silencer->dimA = 2;

    // The second pass comes first, while the main list and the silencer are still empty. Anything
    // written there by mistake would show as a value other than 0.
    probe->secondSkinPass = 1;
    probe->RefreshItemEndSizes(0);
    EXPECT_DOUBLE_EQ(500, sized.skinConnectors.At(1)->width);
    EXPECT_DOUBLE_EQ(300, sized.skinConnectors.At(1)->depth);
    EXPECT_DOUBLE_EQ(0, sized.connectors.At(1)->width) << "the second pass sizes its own list";
    EXPECT_DOUBLE_EQ(0, silencer->sizeA);

    probe->secondSkinPass = 0;
    // The width is changed between the passes. The first pass must take 640 into the main list and
    // leave the 500 already stored in the skin list.
    probe->GetDimValue(0) = 640;
    probe->RefreshItemEndSizes(0);
    EXPECT_DOUBLE_EQ(640, sized.connectors.At(0)->width);
    EXPECT_DOUBLE_EQ(500, sized.skinConnectors.At(0)->width);
    EXPECT_DOUBLE_EQ(1200, silencer->sizeA);
}

TEST(PatternPartListTest, PartsAreSwappedFoundAndSetAside)
{
    Pattern p;
    p.EnsurePartList();
    Part* made[4];
    for (int32_t i = 0; i < 4; ++i) {
        made[i] = new Part();
        made[i]->nameTextId = 100 + i;
        p.AddPart(made[i]);
    }
    // The last two pairs change places as blocks: 0 1 2 3 becomes 2 3 0 1. Swapping the last two
    // parts afterwards gives 2 3 1 0.
    p.SwapLastPartPairs();
    ASSERT_EQ(4, p.GetPartCount());
    EXPECT_EQ(made[2], p.parts->At(0));
    EXPECT_EQ(made[3], p.parts->At(1));
    EXPECT_EQ(made[0], p.parts->At(2));
    EXPECT_EQ(made[1], p.parts->At(3));
    p.SwapLastTwoParts();
    EXPECT_EQ(made[1], p.parts->At(2));
    EXPECT_EQ(made[0], p.parts->At(3));
    EXPECT_EQ(made[1], p.FindPartByTextId(101));
    EXPECT_EQ(nullptr, p.FindPartByTextId(7));

    p.partCounter = 4;
    DynPtrArray<Part>* list = p.parts;
    // The list itself moves to savedParts and is not copied, so the same pointer is expected
    // there. The counter goes with it, and the pattern is left with no list, which the calls after
    // it must stand.
    p.SetPartsAside();
    EXPECT_EQ(list, p.savedParts);
    EXPECT_EQ(4, p.savedPartCounter);
    EXPECT_EQ(nullptr, p.parts);
    EXPECT_EQ(0, p.partCounter);
    EXPECT_EQ(0, p.GetPartCount());
    p.SwapLastTwoParts();   // nothing to swap
}

TEST(PatternPartListTest, OptionChoicesOfSelectOptionsOnly)
{
    Pattern p;
    // A choice list ends with -1, which is not counted as a choice.
    const int32_t list[] = {501, 502, 503, -1};
    p.AddOption(new PatternSelectOption(-1, 0, 310, list), 0);
    p.AddOption(new PatternOption(-1, 2, 311), 0);
    // Filled with 7 so that each slot written shows. The closing -1 is copied as well, so a
    // caller's array needs one slot more than the number of choices.
    int32_t ids[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    ASSERT_EQ(3, p.GetOptionChoices(0, ids));
    EXPECT_EQ(501, ids[0]);
    EXPECT_EQ(503, ids[2]);
    EXPECT_EQ(-1, ids[3]);
    // A null array asks for the count alone.
    EXPECT_EQ(3, p.GetOptionChoices(0, nullptr));
    // Option 1 exists but offers no choices, 2 is past the end and -1 is before the start. All
    // three give 0 and an empty list that begins with -1, so a caller that loops to the end mark
    // stops at once.
    for (int32_t option : {1, 2, -1}) {
        ids[0] = 7;
        EXPECT_EQ(0, p.GetOptionChoices(option, ids));
        EXPECT_EQ(-1, ids[0]);
    }
}

} // namespace
