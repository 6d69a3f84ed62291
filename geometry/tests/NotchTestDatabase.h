// Shared fixture of the notch tests: a database of its own with the fixed
// notches, seam 1 (allowances 1 and 2), the take-off V-notch (depth 3,
// angle 60) and a processor reset after each test.
#ifndef VOK_GEOMETRY_TESTS_NOTCHTESTDATABASE_H
#define VOK_GEOMETRY_TESTS_NOTCHTESTDATABASE_H

#include "testing/VokTest.h"

#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/profile/processor/IslandProcessor.h"

class NotchDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.InitDefaults();
        VokDatabase::SetCurrent(&db);
        SeamInfo* seam = new SeamInfo(u"S1");
        seam->GetAllowance(0) = 1;
        seam->GetAllowance(1) = 2;
        seamNumber = db.seams.AddEntry(seam);
        db.takeOff.markerNotch1a = 3;
        db.takeOff.markerNotch1b = 60;
    }
    void TearDown() override
    {
        processor.Reset();
        VokDatabase::ClearCurrent();
    }

    VokDatabase db;
    int32_t seamNumber = 0;
    IslandProcessor processor;
};

#endif
