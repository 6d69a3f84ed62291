/*
 * Checks how a connector record finds its standard flat-oval size in a database built for the
 * test. The record leads to its connector by number, the connector names a diameter set, and width
 * and depth pick the entry. The second half covers what comes back when one of these links is
 * missing.
 */
#include "testing/VokTest.h"

#include "database/ConnectorInfo.h"
#include "database/OvalDiameters.h"
#include "database/VokDatabase.h"
#include "item/ConnDef.h"

// The standard flat-oval size of a connector record: its set value and the
// fields of the matching entry.
TEST(ConnDefSizesTest, RecordFindsItsStandardSizeAndSetValue)
{
    // The database in use is shared by the whole program, so the earlier override is kept and put
    // back at the end.
    VokDatabase* previous = VokDatabase::GetCurrentOverride();
    VokDatabase database;
    database.InitDefaults();
    VokDatabase::SetCurrent(&database);
    OvalConnector* oval = new OvalConnector(u"Oval");
    // Written in lower case while the set below is "Maker", so the lookup has to ignore case to
    // find 604 x 304.
    oval->diameterSet = u"maker";
    const int32_t number = database.connectors.AddEntry(oval);

    OvalDiameters& sizes = database.diameters.ovalSizes;
    sizes.InsertEntry(Size2D(600, 300), -1);
    sizes.GetEntryNumber1(0) = 1.5;
    sizes.GetEntryNumber2(0) = 2.5;
    sizes.GetEntryText1(0) = u"A";
    sizes.GetEntryText2(0) = u"B";
    sizes.AddSet(u"Maker");
    // Only form 1 of entry 0 gets a value.
    sizes.GetSet(0)->SetValue(0, 1, Size2D(604, 304));

    ConnDef slot(number, nullptr, 3, 0);
    slot.width = 600;
    slot.depth = 300;
    EXPECT_EQ(sizes.GetConnectorNumber1(&slot), 1.5);
    EXPECT_EQ(sizes.GetConnectorNumber2(&slot), 2.5);
    EXPECT_EQ(std::u16string(sizes.GetConnectorText1(&slot).CStr()), u"A");
    EXPECT_EQ(std::u16string(sizes.GetConnectorText2(&slot).CStr()), u"B");
    const Size2D form2 = sizes.LookupConnectorSize(2, &slot);   // falls back to form 1
    EXPECT_EQ(form2.Width(), 604);
    EXPECT_EQ(form2.Height(), 304);

    // No matching size, no record, or a record without its connector.
    slot.depth = 250;
    EXPECT_EQ(sizes.GetConnectorNumber1(&slot), 0);
    EXPECT_TRUE(sizes.GetConnectorText1(&slot).IsEmpty());
    // Without a 600 x 250 entry the record's own size comes back, unlike the Unset result for a
    // null or orphan record.
    EXPECT_EQ(sizes.LookupConnectorSize(0, &slot).Height(), 250);
    EXPECT_EQ(sizes.GetConnectorNumber2(nullptr), 0);
    EXPECT_EQ(sizes.LookupConnectorSize(0, nullptr).Width(), OvalDiameters::Unset);
    ConnDef orphan(number + 5, nullptr, 3, 0);
    EXPECT_EQ(sizes.LookupConnectorSize(0, &orphan).Width(), OvalDiameters::Unset);

    // Must run before the local database goes out of scope; the EXPECT checks above do not end the
    // test early, so this line is reached.
    VokDatabase::SetCurrent(previous);
}
