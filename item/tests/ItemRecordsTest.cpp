/*
 * Checks how a SeamDef, built from a seam number alone, finds its SeamInfo in the current database
 * and, through that, an ancillary part. Seam numbers count from 1 in the order of adding. Each
 * test makes a local database current and puts the previous one back at its end.
 */
#include "testing/VokTest.h"

#include <utility>

#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryPart.h"
#include "item/SeamDef.h"

TEST(ItemRecordsTest, SeamRecordGivesItsEntryOrThePlaceholder)
{
    VokDatabase* previous = VokDatabase::GetCurrentOverride();
    VokDatabase database;
    database.InitDefaults();
    VokDatabase::SetCurrent(&database);
    database.takeOff.fixingHoleDiameter = 6;
    SeamInfo* pittsburgh = new SeamInfo(u"Pittsburgh");
    pittsburgh->allowance1 = 8;
    database.seams.AddEntry(pittsburgh);

    EXPECT_EQ(SeamDef(1).GetSeamInfo(), pittsburgh);
    // With a single seam, 0 lies below the range, 2 just past it and 99 far beyond.
    for (int32_t number : {0, 2, 99}) {
        SeamInfo* placeholder = SeamDef(number).GetSeamInfo();
        ASSERT_NE(placeholder, nullptr) << number;
        EXPECT_NE(placeholder, pittsburgh);
        EXPECT_EQ(placeholder->GetAllowance(0), 0);
        EXPECT_EQ(placeholder->GetHoleDiameter(), 6) << "unset hole values ask the take-off options";
    }
    VokDatabase::SetCurrent(previous);
}

TEST(ItemRecordsTest, SeamRecordCollectsItsAncillary)
{
    VokDatabase* previous = VokDatabase::GetCurrentOverride();
    VokDatabase database;
    database.InitDefaults();
    VokDatabase::SetCurrent(&database);
    AncillaryDatabase parts;
    database.ancillaries = &parts;
    AncillaryPart* cleats = new AncillaryPart(1, u"Cleats");
    const int32_t number = parts.AddAncillary(cleats);
    SeamInfo* joined = new SeamInfo(u"Joined");
    joined->ancillary = number;
    database.seams.AddEntry(joined);
    database.seams.AddEntry(new SeamInfo(u"Plain"));
    SeamInfo* dangling = new SeamInfo(u"Dangling");
    dangling->ancillary = 50;
    database.seams.AddEntry(dangling);

    // Seam number and expected parts: 1 has a part, 2 names none, 3 names part 50, which does not
    // exist, and 9 and 0 are no seams.
    const std::pair<int32_t, int32_t> cases[] = {{1, 1}, {2, 0}, {3, 0}, {9, 0}, {0, 0}};
    for (const auto& c : cases) {
        DynPtrArray<AncillaryPart> list;
        SeamDef(c.first).CollectAncillaries(list);
        ASSERT_EQ(c.second, list.Count()) << c.first;
        if (c.second) {
            EXPECT_EQ(cleats, list.Items()[0]);
        }
    }
    // The parts are a local declared after the database and so are destroyed first; the database
    // must not keep pointing at them.
    database.ancillaries = nullptr;
    VokDatabase::SetCurrent(previous);
}
