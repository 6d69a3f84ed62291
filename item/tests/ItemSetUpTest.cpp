/*
 * Tests how an item takes connectors, seams, a silencer and sizes from its pattern, and what of
 * them survives a rebuild. A probe pattern declares a settable number of ends in SetUpConnectors,
 * so a test changes the probe's fields and then calls the item to see what it takes over. The
 * fixture makes its own database the current one and changes the shared skin defaults, so both
 * have to be put back after each test. The connector and skin defaults all differ, so an expected
 * index tells which default it came from.
 */
#include "testing/VokTest.h"

#include "database/LocalSettings.h"
#include "database/VokDatabase.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/SealantDef.h"
#include "item/SeamDef.h"
#include "item/SilencerDef.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// A probe that declares its ends (one connector and one seam each) when the
// item sets it up, and counts its calculations.
class SetUpProbe : public ProbeStraight
{
public:
    SetUpProbe() : ProbeStraight(4711)
    {
        // Whatever ends the base probe brings along are dropped, so that the ends counted later
        // are those declared by SetUpConnectors.
        DeleteEndDimPairs();
        endCodes.RemoveAll();
        category = CategoryRectangular;
    }
    bool ResetsEndsOnAttach() override { return rebuild; }
    bool CalculateOnAttach() override { return calculateOnAttach; }
    bool KeepsOwnEndSizes(int32_t) override { return keepsSizes; }
    void Calculate(int32_t) override { ++calculations; }
    void SetUpConnectors() override
    {
        // The loop reads the field on each call, so a changed end count takes effect at the next
        // set-up or rebuild. The fourth argument counts up from 11: two ends get 11 and 12, three
        // get 11 to 13.
        for (int32_t k = 0; k < ends; ++k) {
            AddConnector(0, 1, 1, 11 + k, u"End", 1);
            AddSeam(k, k, u"Seam", -1);
        }
        // Kind 0 declares no silencer; a test that wants one has to set the kind before the
        // set-up.
        if (silencerKind)
            SetItemSilencer(silencerKind);
    }

    int32_t ends = 2;
    int32_t silencerKind = 0;
    // With false the pattern does not let the item redeclare its ends, and RebuildEnds leaves the
    // existing records alone.
    bool rebuild = true;
    bool calculateOnAttach = false;
    // When true the pattern refuses the current size for whatever end is asked, since the override
    // ignores its argument.
    bool keepsSizes = false;
    int32_t calculations = 0;
};

class ItemSetUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before SetCurrent replaces it, because TearDown has to restore this same pointer.
        previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        RegisterItemClasses();
        RegisterProbe();
        // The defaults are filled in first, so that they cannot overwrite the take-off connectors
        // chosen below.
        database.InitDefaults();
        database.takeOff.defaultRectConnector = 2;
        database.takeOff.defaultRoundConnector = 4;
        VokDatabase::SetCurrent(&database);
        // A copy is needed here: RememberedSkinDefaults hands out the shared record itself, and
        // the assignments below change it for all later users.
        savedSkin = ItemStruct::RememberedSkinDefaults();
        ItemStruct::RememberedSkinDefaults().connector[0] = 3;
        ItemStruct::RememberedSkinDefaults().connector[1] = 5;
        ItemStruct::RememberedSkinDefaults().seam = 6;
        probe = new SetUpProbe();
        // Pattern and item are linked in both directions: the probe needs the item to add ends to
        // it, and the item needs the probe to ask for them. The fixture keeps the raw pointer to
        // steer the probe later and never deletes it itself.
        probe->SetItem(&item);
        item.pattern = probe;
    }
    void TearDown() override
    {
        ItemStruct::RememberedSkinDefaults() = savedSkin;
        VokDatabase::SetCurrent(previous);
    }

    // Setting 7 is made a workstation setting of the test database.
    void SetCarrySize(int32_t on)
    {
        bool ticked[LocalSettings::SettingCount] = {};
        ticked[7] = true;
        database.localSettings.SetLocalIds(ticked);
        // ASSERT_NE leaves only this helper, so after a null pointer the calling test carries on
        // with the setting unchanged.
        int32_t* setting = database.localSettings.GetValuePtr(7, 0);
        ASSERT_NE(setting, nullptr);
        *setting = on;
    }

    // Declared before the item and therefore destroyed after it, so the item does not outlive the
    // database it was set up with.
    VokDatabase database;
    VokDatabase* previous = nullptr;
    ItemStruct::SkinDefaults savedSkin;
    ItemStruct item;
    SetUpProbe* probe = nullptr;
};

TEST_F(ItemSetUpTest, SetUpDeclaresOneConnectorAndSeamPerEndWithTakeOffDefaults)
{
    probe->calculateOnAttach = true;
    ASSERT_TRUE(item.SetUpFromPattern(false, false));
    ASSERT_EQ(item.connectors.Count(), 2);
    ASSERT_EQ(item.skinConnectors.Count(), 2);
    ASSERT_EQ(item.seams.Count(), 2);
    ASSERT_EQ(item.skinSeams.Count(), 2);
    // The probe is rectangular, so the item's own connectors get 2 from the take-off defaults and
    // the skin connectors get 3 from the remembered skin defaults. Own seams start at 0, while
    // skin seams take the remembered 6.
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(item.connectors.At(i)->connector, 2);
        EXPECT_EQ(item.skinConnectors.At(i)->connector, 3);
        EXPECT_EQ(item.seams.At(i)->seam, 0);
        EXPECT_EQ(item.skinSeams.At(i)->seam, 6);
    }
    EXPECT_EQ(item.cid, 4711);
    EXPECT_EQ(item.categoryFlags, Pattern::CategoryRectangular);
    EXPECT_EQ(item.cutType, 1);
    EXPECT_NE(item.sealant, nullptr);
    EXPECT_EQ(probe->calculations, 1);
    EXPECT_EQ(item.catalogue, 0);

    // A second set-up redeclares the ends instead of adding to them.
    ASSERT_TRUE(item.SetUpFromPattern(false, false));
    EXPECT_EQ(item.connectors.Count(), 2);
    EXPECT_EQ(item.seams.Count(), 2);
    // The pattern's own end lists have to be emptied as well; if a second set-up only appended,
    // they would hold four entries.
    EXPECT_EQ(probe->endDimPairs.Count(), 2);
    EXPECT_EQ(probe->endCodes.Count(), 2);
}

TEST_F(ItemSetUpTest, FullSetUpMakesACatalogueItemThatIsOnlyRefreshed)
{
    ItemStruct bare;
    // An item without a pattern can be neither set up nor refreshed. The fixture's item has a
    // pattern but is not a catalogue item yet, so its refresh is refused too.
    EXPECT_FALSE(bare.SetUpFromPattern(false, false));
    EXPECT_FALSE(bare.RefreshCatalogued(false, false, false));
    EXPECT_FALSE(item.RefreshCatalogued(false, false, false));

    ASSERT_TRUE(item.SetUpFromPattern(true, false));
    EXPECT_EQ(item.catalogue, 1);
    // Index 9 is no default, so finding it after the refresh proves that it was carried over and
    // not assigned anew.
    item.connectors.At(0)->connector = 9;
    probe->ends = 3;
    // Once the item is a catalogue item a plain set-up is refused and touches nothing: the probe
    // now offers three ends, yet the item still has two.
    EXPECT_FALSE(item.SetUpFromPattern(false, false));
    EXPECT_EQ(item.connectors.Count(), 2);
    // The update takes the refresh, which rebuilds the ends and keeps indexes.
    EXPECT_TRUE(item.Update(false, false, false, false, nullptr));
    ASSERT_EQ(item.connectors.Count(), 3);
    EXPECT_EQ(item.connectors.At(0)->connector, 9);
}

TEST_F(ItemSetUpTest, RebuildCarriesLocksShapesSizesAndNames)
{
    ASSERT_TRUE(item.SetUpFromPattern(false, false));
    // These pointers serve only to prepare the old records. After the rebuild the connectors are
    // fetched from the list again, as the old records may have been replaced.
    ConnDef* locked = item.connectors.At(0);
    locked->connector = 7;
    locked->locked = 1;
    ConnDef* open = item.connectors.At(1);
    open->connector = 8;
    open->shape = 2;
    open->width = 123;
    open->altName = u"Alt";
    item.seams.At(0)->seam = 5;
    item.MarkSeam(0, false, true);
    // Written again after MarkSeam, so that 5 is the index in place when the rebuild starts,
    // whatever the marking did to it.
    item.seams.At(0)->seam = 5;
    item.seams.At(1)->seam = 6;

    item.RebuildEnds();
    ASSERT_EQ(item.connectors.Count(), 2);
    // For an ordinary item only a locked connector keeps its index: 7 stays, while the open 8
    // falls back to 2. Shape, width and alternative name are carried for the open one all the
    // same. Seams follow the same pattern, with the switched-off seam keeping 5 and the other
    // returning to 0.
    EXPECT_EQ(item.connectors.At(0)->connector, 7);
    EXPECT_EQ(item.connectors.At(0)->locked, 1);
    EXPECT_EQ(item.connectors.At(1)->connector, 2);   // default again
    EXPECT_EQ(item.connectors.At(1)->shape, 2);
    EXPECT_DOUBLE_EQ(item.connectors.At(1)->width, 123);
    EXPECT_EQ(item.connectors.At(1)->altName, VokText(u"Alt"));
    EXPECT_TRUE(item.IsSeamSwitchedOff(0));
    EXPECT_EQ(item.seams.At(0)->seam, 5);
    EXPECT_EQ(item.seams.At(1)->seam, 0);

    // Fewer ends drop the last old records; more ends keep new defaults.
    probe->ends = 1;
    item.RebuildEnds();
    EXPECT_EQ(item.connectors.Count(), 1);
    probe->ends = 3;
    item.RebuildEnds();
    ASSERT_EQ(item.connectors.Count(), 3);
    EXPECT_EQ(item.connectors.At(0)->connector, 7);
    EXPECT_EQ(item.connectors.At(2)->connector, 2);
    EXPECT_EQ(item.connectors.At(2)->shape, 1);
}

TEST_F(ItemSetUpTest, RebuildOfACatalogueItemKeepsEveryIndex)
{
    ASSERT_TRUE(item.SetUpFromPattern(true, false));
    // Neither index is locked, so an ordinary item would lose both in the rebuild; here the
    // catalogue state alone keeps them.
    item.connectors.At(1)->connector = 8;
    item.seams.At(1)->seam = 6;
    item.RebuildEnds();
    EXPECT_EQ(item.connectors.At(1)->connector, 8);
    EXPECT_EQ(item.seams.At(1)->seam, 6);
}

TEST_F(ItemSetUpTest, RebuildIsRefusedByThePatternAndCarriesSilencerChoices)
{
    // Has to be set before the set-up, because SetUpConnectors reads it when declaring the ends.
    probe->silencerKind = 1;
    ASSERT_TRUE(item.SetUpFromPattern(false, false));
    ASSERT_NE(item.silencer, nullptr);
    item.silencer->silencer = 4;
    item.silencer->facing = 2;
    item.RebuildEnds();
    ASSERT_NE(item.silencer, nullptr);
    EXPECT_EQ(item.silencer->silencer, 4);
    EXPECT_EQ(item.silencer->facing, 2);

    // From here the pattern refuses the rebuild. The fourfold end count and the unlocked index 9
    // would both show if the ends were redeclared after all.
    probe->rebuild = false;
    item.connectors.At(0)->connector = 9;
    probe->ends = 4;
    item.RebuildEnds();
    EXPECT_EQ(item.connectors.Count(), 2);
    EXPECT_EQ(item.connectors.At(0)->connector, 9);
}

TEST_F(ItemSetUpTest, ConnectorShapeNamesAndDampers)
{
    ASSERT_TRUE(item.SetUpFromPattern(false, false));
    ConnDef* own = item.connectors.At(0);
    ConnDef* skin = item.skinConnectors.At(0);

    // Shape 1 is what the connector already has. The call still reports 1, but without force a
    // locked record does not even take the new name.
    own->locked = 1;
    EXPECT_EQ(item.SetConnectorShape(0, 1, u"X", false), 1);   // unchanged: the lock
    EXPECT_EQ(own->name, VokText(u"End"));

    own->connector = 7;
    // Forcing the same shape clears the lock and sets the name, yet keeps index 7, because the
    // default connector is looked up only when the shape changes.
    EXPECT_EQ(item.SetConnectorShape(0, 1, u"Forced", true), 1);
    EXPECT_EQ(own->connector, 7);
    EXPECT_EQ(own->locked, 0);
    EXPECT_EQ(own->name, VokText(u"Forced"));

    // A change to shape 2 replaces the index by the round defaults, 4 for the item's own connector
    // and 5 for the skin, and updates both lists together. An end that does not exist gives 0.
    EXPECT_EQ(item.SetConnectorShape(0, 2, nullptr, false), 1);
    EXPECT_EQ(own->connector, 4);
    EXPECT_EQ(skin->connector, 5);
    EXPECT_EQ(skin->shape, 2);
    EXPECT_EQ(item.SetConnectorShape(5, 2, nullptr, false), 0);

    // A name goes to both lists or to neither.
    item.skinConnectors.RemoveAt(1, true);
    item.SetConnectorName(2, u"Lone");
    EXPECT_EQ(item.connectors.At(1)->name, VokText(u"End"));
    item.SetSeamName(1, u"Long seam");
    EXPECT_EQ(item.seams.At(0)->name, VokText(u"Long seam"));
    EXPECT_EQ(item.skinSeams.At(0)->name, VokText(u"Long seam"));

    EXPECT_EQ(item.FindDamperAtEnd(1), 0);
    for (int32_t end : {0, 1, 1})
        item.AddDamper(1, end, u"Damper");
    // AddDamper takes ends counted from 0, the search takes them from 1. Dampers stand at ends 0,
    // 1 and 1, so end 2 finds the second damper and the answer is its place counted from 1; 0
    // means none.
    EXPECT_EQ(item.FindDamperAtEnd(2), 2);
    EXPECT_EQ(item.FindDamperAtEnd(3), 0);
}

TEST_F(ItemSetUpTest, SealantFollowsTheMainCategory)
{
    struct Case
    {
        int32_t flags;
        bool withPattern;
        bool kept;
    };
    // Round and flat oval items keep their sealant. A cable tray loses it even with the
    // rectangular flag set as well, and so does a rectangular item that has no pattern.
    const Case cases[] = {
        {Pattern::CategoryRound, true, true},
        {Pattern::CategoryFlatOval | Pattern::CategoryKD, true, true},
        {Pattern::CategoryCableTray | Pattern::CategoryRectangular, true, false},
        {Pattern::CategoryPipework, true, false},
        {Pattern::CategorySheetPart, true, false},
        {Pattern::CategoryRectangular, false, false},
    };
    for (const Case& c : cases) {
        ItemStruct other;
        other.categoryFlags = c.flags;
        if (c.withPattern)
            other.pattern = new ProbeStraight(1);
        other.sealant = new SealantDef();
        other.UpdateSealant();
        EXPECT_EQ(other.sealant != nullptr, c.kept) << c.flags;
        // Repeating the call must not change the outcome: a kept sealant stays, and a removed one
        // is not created again.
        other.UpdateSealant();
        EXPECT_EQ(other.sealant != nullptr, c.kept) << c.flags;
    }
}

TEST_F(ItemSetUpTest, CurrentSizeGoesIntoTheFirstRunEnd)
{
    ASSERT_TRUE(item.SetUpFromPattern(false, false));
    // The probe starts at 500 x 300. A width of 0 next to a usable depth shows that each size is
    // judged by itself.
    database.workingWidth = 0;
    database.workingDepth = 250;
    item.ApplyCurrentSizeToEnd(-1);
    EXPECT_DOUBLE_EQ(probe->GetDimValue(1), 300);   // setting 7 off

    SetCarrySize(1);
    item.ApplyCurrentSizeToEnd(-1);
    EXPECT_DOUBLE_EQ(probe->GetDimValue(0), 500);   // a width of 0 is not taken
    EXPECT_DOUBLE_EQ(probe->GetDimValue(1), 250);

    database.workingWidth = 800;
    // The refusal of the pattern comes before the working size, so 800 is not taken although
    // setting 7 is on.
    probe->keepsSizes = true;
    item.ApplyCurrentSizeToEnd(-1);
    EXPECT_DOUBLE_EQ(probe->GetDimValue(0), 500);
    probe->keepsSizes = false;
    item.ApplyCurrentSizeToEnd(7);   // no such end
    EXPECT_DOUBLE_EQ(probe->GetDimValue(0), 500);
    // The second argument makes the set-up apply the current size itself, and only now does the
    // width become 800.
    EXPECT_TRUE(item.SetUpFromPattern(false, true));
    EXPECT_DOUBLE_EQ(probe->GetDimValue(0), 800);
    SetCarrySize(0);
}

TEST_F(ItemSetUpTest, ResetAfterLoadRestoresRunStateAndSetsUp)
{
    item.catalogue = 1;
    item.specLock = 1;
    item.insSpecLock = 5;
    item.categoryFlags = 0x20;
    item.cost.factors[2] = 3.5;
    // The value 3 sets the two lowest bits. The description is taken from the file name without
    // folder and extension, so the path given here yields "Bend 90".
    item.ResetAfterLoad(3, u"C:/Items/Bend 90.ITM", false);
    EXPECT_EQ(item.wasCatalogue, 1);
    // Both locks end at 2, whether they were 1 or 5 before. The cost factor returns to 1.0 and the
    // stale category flags are replaced by those of the pattern.
    EXPECT_EQ(item.specLock, 2);
    EXPECT_EQ(item.insSpecLock, 2);
    EXPECT_DOUBLE_EQ(item.cost.factors[2], 1.0);
    EXPECT_EQ(item.categoryFlags, Pattern::CategoryRectangular);
    EXPECT_EQ(item.cid, 4711);
    EXPECT_EQ(item.description, VokText(u"Bend 90"));
    // Bit 1: the catalogue item's ends are declared by its pattern.
    EXPECT_EQ(item.connectors.Count(), 2);
}

} // namespace
