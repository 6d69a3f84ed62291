#include "testing/VokTest.h"
#include "database/VokDatabase.h"

TEST(VokDatabaseTest, OverrideAndDefault)
{
    VokDatabase* fallback = VokDatabase::GetDefault();
    ASSERT_NE(nullptr, fallback);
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
    EXPECT_EQ(0.00005, setup.GetTolerance());
    EXPECT_EQ(0.01, setup.GetAngleTolerance());
    EXPECT_EQ(0.0005, setup.GetFineTolerance());
}
