/*
 * Covers which VokDatabase is in use and what a new one contains. Get answers with the database
 * set by SetCurrent, or else with the shared default, so each test that sets one must leave none
 * behind for the next. The other tests check the tolerances of the setup, class registration and
 * first defaults, and which parts ClearSections leaves alone.
 */
#include "testing/VokTest.h"
#include "database/VokDatabase.h"
#include "database/tests/DbTestEntry.h"
#include "manufacture/machines/MachineInfo.h"
#include "gui/dialogs/MessagePrompts.h"
#include "persist/StorableRegistry.h"

#include <memory>

TEST(VokDatabaseTest, OverrideAndDefault)
{
    VokDatabase* fallback = VokDatabase::GetDefault();
    ASSERT_NE(nullptr, fallback);
    // Holds only if no earlier test has left a database set as current.
    EXPECT_EQ(fallback, VokDatabase::Get());
    EXPECT_TRUE(fallback->IsArchived()); // not loaded from the database folder yet
    {
        VokDatabase job;
        VokDatabase::SetCurrent(&job);
        EXPECT_EQ(&job, VokDatabase::Get());
        EXPECT_EQ(&job, VokDatabase::GetCurrentOverride());
        EXPECT_EQ(fallback, VokDatabase::GetDefault());
        // Destroyed while installed: the override must not dangle.
    }
    EXPECT_EQ(nullptr, VokDatabase::GetCurrentOverride());
    EXPECT_EQ(fallback, VokDatabase::Get());

    VokDatabase other;
    VokDatabase::SetCurrent(&other);
    // The other way to end an override: the database lives on but is no longer in use.
    VokDatabase::ClearCurrent();
    EXPECT_EQ(fallback, VokDatabase::Get());
    other.SetArchived(false);
    EXPECT_FALSE(other.IsArchived());
}

TEST(VokDatabaseTest, ToleranceFollowsTheUnitSystem)
{
    SetupInfo setup;
    EXPECT_TRUE(setup.IsMetric());
    EXPECT_EQ(0.001, setup.GetTolerance());
    setup.unitSystem = SetupInfo::UnitsImperial;
    EXPECT_TRUE(setup.IsImperial());
    // No call is needed after the change of units: the same setup answers 0.001 before it and
    // 0.00005 after it.
    EXPECT_EQ(0.00005, setup.GetTolerance());
    EXPECT_EQ(0.01, setup.GetAngleTolerance());
    EXPECT_EQ(0.0005, setup.GetFineTolerance());
}

TEST(VokDatabaseTest, JobDatabaseServesWhileInstalled)
{
    VokDatabase job;
    job.setup.unitSystem = SetupInfo::UnitsImperial;
    job.SetArchived(true);
    // The earlier override is remembered and put back before the job database is destroyed. It is
    // null when none was set, and Get then falls back on the default.
    VokDatabase* previous = VokDatabase::GetCurrentOverride();
    VokDatabase::SetCurrent(&job);
    EXPECT_TRUE(VokDatabase::Get()->IsArchived());
    EXPECT_EQ(0.00005, VokDatabase::Get()->setup.GetTolerance());
    VokDatabase::SetCurrent(previous);
    EXPECT_EQ(VokDatabase::GetDefault(), VokDatabase::Get());
    EXPECT_EQ(0.001, VokDatabase::Get()->setup.GetTolerance());
}

TEST(VokDatabaseTest, RegisteredAndGivenDefaults)
{
    VokDatabase::RegisterStoredClasses();
    // The registry hands over a new object as a plain pointer, so the test takes ownership to have
    // it deleted.
    std::unique_ptr<Storable> made(StorableRegistry::Instance()->Create(VokDatabase::ClassIdValue));
    ASSERT_TRUE(made);
    EXPECT_EQ(3139801u, made->ClassId());
    EXPECT_TRUE(StorableRegistry::Instance()->HasClass(SetupInfo::ClassIdValue));

    VokDatabase fresh;
    // A new database has no currencies; they appear only with InitDefaults, so code that needs
    // them must call it first.
    EXPECT_EQ(0, fresh.setup.currencies.Count());
    EXPECT_TRUE(fresh.InitDefaults());
    EXPECT_EQ(16, fresh.setup.currencies.Count());
    EXPECT_EQ(0x20000000, fresh.setup.conversionTable.GetFromUnit());
    EXPECT_EQ(0x40000000, fresh.setup.conversionTable.GetToUnit());
    EXPECT_EQ(0xFFFF, fresh.groupMask);

    RegisterDatabasePrompts();
    // Registering twice must do no harm; the prompts are still found by their numbers afterwards.
    RegisterDatabasePrompts();
    ASSERT_NE(nullptr, MessagePrompts::Program().Find(5));
    EXPECT_EQ(u"BadCostTables", std::u16string(MessagePrompts::Program().Find(5)->ValueName().CStr()));
    EXPECT_EQ(u"BadSpec", std::u16string(MessagePrompts::Program().Find(4)->ValueName().CStr()));
}

TEST(VokDatabaseTest, ClearSectionsEmptiesOnlyWhatAJobBringsAlong)
{
    VokDatabase db;
    // One record in each of three sections, plus a changed unit system and a machine, so the test
    // sees both what is emptied and what has to stay.
    db.seams.AddEntry(new TestEntry(u"Pittsburgh"));
    db.connectors.AddEntry(new TestEntry(u"Slip"));
    db.facings.AddEntry(new TestEntry(u"Foil"));
    db.setup.unitSystem = SetupInfo::UnitsImperial;
    db.machines.InsertAt(new MachineInfo(), -1);
    db.ClearSections();
    EXPECT_EQ(0, db.seams.CountEntries(false));
    EXPECT_EQ(0, db.connectors.CountEntries(false));
    EXPECT_EQ(0, db.facings.CountEntries(false));
    // The setup and the machines are the main database's own.
    EXPECT_TRUE(db.setup.IsImperial());
    EXPECT_EQ(1, db.machines.Count());
}
