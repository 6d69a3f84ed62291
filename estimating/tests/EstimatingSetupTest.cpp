/*
 * Tests the estimating set-up: labour rates and gangs, the breakpoint rows, the cost file, and the
 * costs worked out from them. Rates and gangs are referred to by place number, so several tests
 * remove entries and check that the others stay where they were, also after a save and load. The
 * file test works on the installed database's own set-up, saves it to a test folder and reads it
 * into a second object for comparison. The last two tests trace gang wages and item markups
 * through with small round numbers.
 */
#include "testing/VokTest.h"

#include "core/ByteBuffer.h"
#include "database/tests/DatabaseTestSupport.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/ItemCost.h"
#include "estimating/LabourRateInfo.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/rates/GangRate.h"
#include "persist/StoreArchive.h"
#include "testing/VokStreamCuts.h"

namespace {

// Appends a row without sorting, so the order of the calls is the order of the rows. The test of
// equal limits relies on this.
void AddRow(EstimatingInfo& setup, double limit, double a, double b)
{
    SpecCauseEffect* row = setup.breakpoints.AddRule(-1);
    row->ValueOf(EstimatingInfo::LimitId) = limit;
    row->ValueOf(EstimatingInfo::ValueA) = a;
    row->ValueOf(EstimatingInfo::ValueB) = b;
}

// The names of every place of a list, "-" for an empty one.
template <class T> std::string Places(const DynPtrArray<T>& list)
{
    std::string text;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const T* entry = list.Items()[i];
        text += entry ? VokTestNarrow(entry->name.CStr()) : std::string("-");
        text += ",";
    }
    return text;
}

} // namespace

TEST(EstimatingSetupTest, RateAndGangPlacesNeverShift)
{
    InstalledDatabase installed;
    EstimatingInfo setup;
    setup.Reset();
    ASSERT_EQ(4, setup.fabricationRates.Count());
    // The added rates get their own place number as value, 4 to 7, behind the four fixed ones.
    for (int32_t i = 4; i < 8; ++i)
        setup.AddRateA(VokText(u"R").CStr(), i, LabourRateInfo::UserKind);
    // The fixed places refuse; place 5 leaves a gap; the last place
    // shortens the list past every gap at its end.
    EXPECT_EQ(0, setup.RemoveRateA(2));
    EXPECT_EQ(1, setup.RemoveRateA(5));
    EXPECT_EQ(8, setup.fabricationRates.Count());
    EXPECT_EQ(nullptr, setup.GetRateA(5));
    EXPECT_EQ(0, setup.GetRateValueA(5));
    // Place 6 becomes a second gap beside 5. Removing 7 then leaves nothing after place 4, so the
    // list drops from 8 places to 5, and a further removal of 7 is refused as out of range.
    EXPECT_EQ(1, setup.RemoveRateA(6));
    EXPECT_EQ(1, setup.RemoveRateA(7));
    EXPECT_EQ(5, setup.fabricationRates.Count());
    EXPECT_EQ(0, setup.RemoveRateA(7));
    // Adding fills the first gap.
    setup.RemoveRateA(4);
    setup.AddRateA(u"Fitter", 9, LabourRateInfo::UserKind);
    // The search ignores case: "fitter" finds the rate stored as "Fitter".
    EXPECT_EQ(4, setup.FindRateByNameA(VokText(u"fitter")));

    // AddGang returns the gang's number, counted from 1. Removing B leaves number 2 empty, and D
    // takes it over while C stays number 3. Number 0 is refused.
    EXPECT_EQ(1, setup.AddGang(u"A"));
    EXPECT_EQ(2, setup.AddGang(u"B"));
    EXPECT_EQ(3, setup.AddGang(u"C"));
    EXPECT_EQ(1, setup.RemoveGang(2));
    EXPECT_EQ(nullptr, setup.GetGang(2));
    EXPECT_EQ(2, setup.AddGang(u"D"));
    EXPECT_EQ(0, setup.RemoveGang(0));
    EXPECT_EQ("A,D,C,", Places(setup.gangs));
}

TEST(EstimatingSetupTest, BreakpointRowsByUpperLimit)
{
    InstalledDatabase installed;
    EstimatingInfo setup;
    setup.Reset();
    // These two values apply when no row reaches the size, which includes a set-up without rows.
    setup.upperValueA = 9;
    setup.upperValueB = 8;
    EXPECT_EQ(9, setup.BreakpointValue(5, EstimatingInfo::ValueA));   // no rows
    AddRow(setup, 100, 3, 30);
    AddRow(setup, 10, 1, 10);
    AddRow(setup, 10, 2, 20);   // the same limit: the first row wins
    // The row with the smallest limit that still covers the size is used, wherever it stands in
    // the list. A size of 10.01 is past both rows of 10 and gets 30 from the row of 100, although
    // that row was added first.
    struct Case { double size; int32_t id; double expected; } cases[] = {
        {10, EstimatingInfo::ValueA, 1},        // exactly at the limit
        {10.0009, EstimatingInfo::ValueA, 1},   // within the tolerance
        {10.01, EstimatingInfo::ValueB, 30},    // the next row up, user's order kept
        {5, EstimatingInfo::ValueB, 10},
        {100.01, EstimatingInfo::ValueA, 9},    // above every row
        {100.01, EstimatingInfo::ValueB, 8},
        {5, 4102, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, setup.BreakpointValue(c.size, c.id)) << c.size << " " << c.id;
}

TEST(EstimatingSetupTest, CostFileKeepsTheSetUpAndGuardsItsFile)
{
    InstalledDatabase installed;
    RegisterDatabaseClasses();
    DatabaseFolder folder(u"cost");
    installed.Database().SetArchived(false);
    EstimatingInfo& setup = *installed.Database().estimating;
    setup.Reset();
    setup.materialMethod = 1;
    setup.secondWastePercentage = 7.5;
    setup.firstPercentages[1] = 12;
    setup.categoryModes[3] = EstimatingInfo::Margin;
    setup.detailedOverheads = 1;
    setup.lengths[EstimatingInfo::Round] = 3;
    setup.tabletMode = 2;
    setup.notes.Add(VokText(u"Crane hire"));
    AddRow(setup, 50, 4, 5);
    setup.AddRateB(u"Erector", 38, LabourRateInfo::UserKind);
    setup.AddRateB(u"Rigger", 41, LabourRateInfo::UserKind);
    // Erector has place 4 and Rigger place 5. The gap has to survive the file, so the loaded list
    // must have 6 places with an empty one at 4, and Rigger must still be found at 5.
    setup.RemoveRateB(4);   // a gap before Rigger
    setup.AddGang(u"Day");
    setup.AddGang(u"Night");
    setup.RemoveGang(1);    // Night stays gang 2
    ASSERT_EQ(1, setup.Save());
    EstimatingInfo loaded;
    ASSERT_EQ(1, loaded.Load(1));
    EXPECT_EQ(1, loaded.materialMethod);
    EXPECT_EQ(7.5, loaded.secondWastePercentage);
    EXPECT_EQ(12, loaded.firstPercentages[1]);
    EXPECT_EQ(EstimatingInfo::Margin, loaded.categoryModes[3]);
    EXPECT_EQ(1, loaded.detailedOverheads);
    EXPECT_EQ(3, loaded.lengths[EstimatingInfo::Round]);
    EXPECT_EQ(2, loaded.tabletMode);
    EXPECT_EQ("Crane hire", VokTestNarrow(loaded.notes.GetNote(0).CStr()));
    EXPECT_EQ(4, loaded.BreakpointValue(49, EstimatingInfo::ValueA));
    ASSERT_EQ(6, loaded.installationRates.Count());
    EXPECT_EQ(nullptr, loaded.GetRateB(4));
    EXPECT_EQ(41, loaded.GetRateValueB(5));
    ASSERT_NE(nullptr, loaded.GetGang(2));
    EXPECT_EQ("Night", VokTestNarrow(loaded.GetGang(2)->name.CStr()));
    // With 4 as the last argument the comparison takes in methodsSwitch, so changing it makes the
    // two differ; with 0 the same change is passed over.
    EXPECT_EQ(1, loaded.Equals(nullptr, setup, 4));
    loaded.methodsSwitch = 1;
    EXPECT_EQ(0, loaded.Equals(nullptr, setup, 4));
    EXPECT_EQ(1, loaded.Equals(nullptr, setup, 0));

    // A list saved short comes back as the four fixed rates.
    setup.fabricationRates.DeleteAll(true);
    setup.fabricationRates.Clear();
    // The lone rate of 99 is not kept by the load: place 0 comes back with the value 0 and the
    // four fixed kinds are in place again.
    setup.fabricationRates.InsertAt(new LabourRateInfo(0, nullptr, 99), -1);
    ASSERT_EQ(1, setup.Save());
    ASSERT_EQ(1, loaded.Load(1));
    ASSERT_EQ(4, loaded.fabricationRates.Count());
    EXPECT_EQ(0, loaded.GetRateValueA(0));
    EXPECT_EQ(3, loaded.GetRateA(3)->kind);

    // A file cut at any offset, or with a length word damaged, fails the
    // load and is never saved over.
    const std::string good = folder.Read(EstimatingInfo::FileName);
    VokCheckStoredKind({"estimating set-up",
                        [&good, &folder](const std::u16string&) {
                            folder.Write(EstimatingInfo::FileName, good);
                            return true;
                        },
                        [](const std::u16string&) {
                            EstimatingInfo read;
                            const bool ok = read.Load(0) == 1;
                            // A load that does not succeed must also set LoadFailed. The Save that
                            // follows is tried on purpose, to exercise the rule that a set-up
                            // which failed to load does not overwrite its file.
                            EXPECT_EQ(!ok, read.LoadFailed());
                            read.Save();
                            return ok;
                        }},
                       folder.Path(EstimatingInfo::FileName));
    // No file: the reset values and the fixed rates, the notes kept.
    folder.Remove(EstimatingInfo::FileName);
    // A missing file returns 0 like a damaged one, but LoadFailed stays false, which is how a
    // caller can tell the two apart.
    EXPECT_EQ(0, loaded.Load(0));
    EXPECT_FALSE(loaded.LoadFailed());
    EXPECT_EQ(2, loaded.materialMethod);
    EXPECT_EQ(4, loaded.installationRates.Count());
    EXPECT_EQ(1, loaded.notes.Count());
}

TEST(EstimatingSetupTest, GangArithmetic)
{
    // 2 men, 8 first-rate hours on 5 days at 20, factor 0.5, 10 a day each.
    GangRate gang(u"Crew");
    GangElement* element = new GangElement();
    element->men = 2;
    element->firstRate = 20;
    element->hoursFactor = 0.5;
    element->dailyAmountA = 10;
    for (int32_t d = 0; d < 5; ++d)
        element->days[d].firstHours = 8;
    gang.elements.InsertAt(element, -1);
    // The weekly hours are those of one man, 5 times 8. The wages are 2 men by 40 hours at 20,
    // which is 1600, and the daily amount is 2 by 5 days by 10, which is 100. The cost of 1700
    // over 40 hours gives 42.5. No second hours are set, and the factor of 0.5 leaves the 1600
    // unchanged.
    EXPECT_EQ(40, gang.WeeklyHours());
    EXPECT_EQ(1600, gang.WeeklyWages());
    EXPECT_EQ(100, gang.WeeklyAmountA());
    EXPECT_EQ(1700, gang.WeeklyCost());
    EXPECT_EQ(42.5, gang.CostPerHour(60));
    EXPECT_EQ(0, gang.CostForWeeks(-1));
    // Daily amounts take no part in a match.
    GangRate* copy = gang.Clone();
    copy->elements.At(0)->dailyAmountB = 5;
    EXPECT_TRUE(copy->Matches(gang));
    copy->elements.At(0)->days[6].secondHours = 1;
    EXPECT_FALSE(copy->Matches(gang));
    delete copy;
    GangRate idle(u"Idle");
    idle.elements.InsertAt(new GangElement(), -1);
    // A gang without hours cannot finish any work, so the number of weeks is -1, and the cost per
    // hour is 0 where a division by zero hours would otherwise arise.
    EXPECT_EQ(-1, idle.WeeksFor(10));
    EXPECT_EQ(0, idle.CostPerHour(60));
}

TEST(EstimatingSetupTest, CostRecordMarkupsAndInvoicedAmounts)
{
    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    EstimatingInfo& setup = *db.estimating;
    setup.firstPercentages[0] = 10;
    setup.secondPercentages[0] = 5;
    SupplierGroup* group = new SupplierGroup();
    group->overhead = 20;
    db.suppliers->AddGroup(group);

    ItemCost cost;
    // The material value includes the facing: 110 less 10 gives the 100 that most of the cases
    // start from.
    cost.values[ItemCost::MaterialValue].value = 110;
    cost.values[ItemCost::MetalFacingCost].value = 10;
    cost.values[ItemCost::InsulationValue].value = 50;
    cost.factors[ItemCost::MaterialFactor] = 2;
    cost.supplierGroup = -1;
    // With the factor of 2, the set-up markup of 10 percent gives 100 * 1.1 * 2 = 220. Supplier
    // group 1 puts its 20 percent in place of that markup, giving 240. Group 7 does not exist and
    // brings no markup at all, which leaves 200.
    struct Case { const char* what; int32_t group; int32_t flags; double expected; } cases[] = {
        {"raw, facing taken off", -1, 0, 100},
        {"facing kept", -1, ItemCost::WithFacing, 110},
        {"set-up markup and factor", -1, ItemCost::PriceMask & ~ItemCost::WithFacing, 220},
        {"supplier overhead", 1, ItemCost::PriceMask & ~ItemCost::WithFacing, 240},
        {"a group that is gone", 7, ItemCost::PriceMask & ~ItemCost::WithFacing, 200},
        {"markup only", -1, ItemCost::FirstMarkup, 110},
    };
    for (const Case& c : cases) {
        cost.supplierGroup = c.group;
        EXPECT_NEAR(c.expected, cost.MaterialCost(c.flags, nullptr), 1e-9) << c.what;
    }
    // Insulation counts only with detailed overheads, which add the second
    // markups.
    EXPECT_EQ(0, cost.InsulationCost(ItemCost::PriceMask, nullptr));
    setup.detailedOverheads = 1;
    setup.firstPercentages[1] = 10;
    // The insulation value of 50 with its own first markup of 10 percent, set just above, gives
    // 55. Before detailed overheads were switched on, the same call gave 0.
    EXPECT_NEAR(55, cost.InsulationCost(ItemCost::PriceMask, nullptr), 1e-9);
    cost.supplierGroup = -1;
    // Now the second markup of 5 percent is added on top of the 220 from the table above, which
    // makes 231.
    EXPECT_NEAR(100 * 1.1 * 2 * 1.05, cost.MaterialCost(ItemCost::PriceMask & ~ItemCost::WithFacing,
                                                         nullptr),
                1e-9);

    // Invoiced amounts come off the unlocked values, never below 0.
    ItemCost invoiced;
    invoiced.values[ItemCost::FabCost].value = 30;
    invoiced.values[ItemCost::InstallCost].value = 500;
    ItemCost job;
    job.lengthCosted = 0;
    // The invoiced amounts are multiplied by the job's length before they are taken off: 100 less
    // 30 times 2 leaves 40. For the installation, 500 times 2 is more than the 100 there is, so
    // the result stops at 0. The locked material value keeps its 80.
    job.length = 2;
    job.values[ItemCost::FabCost].computed = 100;
    job.values[ItemCost::InstallCost].computed = 100;
    job.values[ItemCost::MaterialValue].value = 80;
    job.values[ItemCost::MaterialValue].locked = 1;
    EXPECT_EQ(0, job.DeductInvoiced(invoiced));
    EXPECT_EQ(40, job.Get(ItemCost::FabCost));
    EXPECT_EQ(0, job.Get(ItemCost::InstallCost));
    EXPECT_EQ(80, job.Get(ItemCost::MaterialValue));
}
