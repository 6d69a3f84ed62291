#include "testing/VokTest.h"

#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "item/SeamDef.h"
#include "item/SplitterDef.h"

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
    for (int32_t number : {0, 2, 99}) {
        SeamInfo* placeholder = SeamDef(number).GetSeamInfo();
        ASSERT_NE(placeholder, nullptr) << number;
        EXPECT_NE(placeholder, pittsburgh);
        EXPECT_EQ(placeholder->GetAllowance(0), 0);
        EXPECT_EQ(placeholder->GetHoleDiameter(), 6) << "unset hole values ask the take-off options";
    }
    VokDatabase::SetCurrent(previous);

    SplitterDef splitter(3);
    splitter.SetWidth(450);
    EXPECT_EQ(splitter.width1, 450);
    EXPECT_EQ(splitter.width2, 450);
}
