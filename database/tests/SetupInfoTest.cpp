/*
 * Tests SetupInfo as a stored record: writing and reading it, copying it, correcting bad values,
 * and saving and loading it as files, including the older file names. Most tests push a record
 * through a StoreArchive into a ByteBuffer and read it into a second SetupInfo. FillSetup and
 * ExpectSameStored form a pair, so a field added to one needs a line in the other. HandWritten
 * writes the same record layout field by field, which allows short, inconsistent or older content
 * that SetupInfo itself would not write. The last tests use real files in a temporary folder.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "testing/VokTest.h"

namespace {

constexpr uint32_t kQuiet = 0xFFFFFFFFu;   // no message boxes in tests

// Succeeds only if the write itself returned true and the archive collected no error bits.
bool WriteRecord(Storable& record, ByteBuffer& block)
{
    StoreArchive out(StoreArchive::Writing, 0, kQuiet, nullptr, StoreArchive::TextModeUnicode);
    return out.WriteObjectToBuffer(&record, block) && out.ErrorBits() == 0;
}

// Fills an object supplied by the caller, so a test can put values in it beforehand and see
// whether the read replaces them.
bool ReadRecord(const ByteBuffer& block, SetupInfo& setup)
{
    StoreArchive in(StoreArchive::Reading, 0, kQuiet, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&setup, block);
    return in.ErrorBits() == 0;
}

// A setup record written by hand: section 1 up to toolText1 only, section 2
// with the join gaps and limit, then the given currency count.
class HandWritten : public Storable
{
public:
    double joinGap = 0;
    double joinGapLarge = 0;
    int32_t currencyCount = 0;
    int32_t currentCurrency = 0;

    // Uses the class id of the real setup, so the reader takes the block for a setup record.
    uint32_t ClassId() const override { return SetupInfo::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t imperial = 0, decimals = 3, zero = 0;
        VokText tool(u"PLASMA");
        archive.Transfer(imperial);
        archive.Transfer(decimals);
        // Fills the four places between the decimals and the first tool text. The order and width
        // of each transfer must match what SetupInfo reads.
        for (int32_t i = 0; i < 4; ++i)
            archive.Transfer(zero);
        archive.TransferText(tool);
        // Closes section 1 early. Fields that belong after the first tool text are simply not
        // there, and the reader has to supply their defaults.
        archive.NextSection();
        // The limit of 40 is what the test later expects in joinLimit.
        double spare = 0, limit = 40;
        int32_t loose = 1;
        // The order is small gap, a spare value, then large gap.
        archive.TransferDouble(joinGap);
        archive.TransferDouble(spare);
        archive.TransferDouble(joinGapLarge);
        archive.Transfer(loose);
        archive.Transfer(zero);
        archive.Transfer(zero);
        archive.TransferDouble(limit);
        archive.NextSection();
        // The second call in a row leaves section 3 empty, so what follows belongs to section 4.
        archive.NextSection();
        MaintainedInfo switches;
        // A switch in a nested record. The test checks it to prove that section 4 was read from
        // the right place.
        switches.keep[0] = 0;
        StreamLineInfo unused;
        archive.WriteObject(&unused);      // bridge leads' place: skipped
        archive.WriteObject(&unused);      // chain leads' place: skipped
        archive.WriteObject(&switches);
        // A count of 2 followed by that many column ids, 7 and 9. They stand where the older
        // layout kept its columns.
        int32_t legacy = 2, id1 = 7, id2 = 9;
        archive.Transfer(legacy);
        archive.Transfer(id1);
        archive.Transfer(id2);
        archive.Transfer(zero);
        archive.WriteObject(&unused);
        archive.WriteObject(&unused);
        archive.Transfer(zero);
        // Only the count is written, with no currency records behind it. Any count above zero
        // therefore promises more than the section holds.
        archive.Transfer(currencyCount);
        archive.Transfer(currentCurrency);
        archive.NextSection();
        archive.EndObject();
    }
};

// Gives the stored fields recognisable values, so that a lost or swapped one shows up. Where the
// default is known from the tests below, the value differs from it: toolKind is 2 against 1, and
// markMergedSource and printSwitch4 are 0 against 1.
void FillSetup(SetupInfo& s)
{
    s.localSetting0 = 1;
    s.localSetting4 = 0;
    s.reservedFlag = 7;
    s.autoSave = 0;
    s.autoSaveCount = 12;
    s.decimalPlaces = 2;
    s.secondPrecision = 1;
    s.toolText1 = u"T1";
    s.toolText2 = u"T2";
    s.toolText3 = u"T3";
    s.toolText4 = u"T4";
    s.notchToolCode = u"N";
    s.importChoice1 = 2;
    s.importChoice2 = 1;
    s.importChoice3 = 1;
    s.defaultLeadStyle = 3;
    s.useGaugeNumbers = 1;
    s.spareFlag = 1;
    s.machineName[0] = u"Plasma";
    s.machineName[1] = u"Shear";
    s.machineName[2] = u"Lathe";
    s.joinGap = 0.5;
    s.spareReal = 1.5;
    s.joinGapLarge = 2.5;
    s.profileSwitch1 = 1;
    s.joinLoose = 1;
    s.profileSwitch2 = 1;
    s.browserOption = 4;
    s.spareInt1 = 5;
    s.spareInt2 = 6;
    s.joinLimit = 33;
    s.spareInt3 = 8;
    s.spareInt4 = 9;
    s.spareText = u"spare";
    s.converterMode = 1;
    s.versionUnownedEntries = 1;
    s.logMergeChanges = 1;
    s.markMergedSource = 0;
    s.extraSwitch = 0;
    s.spareInt5 = 10;
    s.linkedDimOption = 11;
    s.orderText = u"order";
    s.intOption1 = 1;
    s.intOption2 = 2;
    s.intOption3 = 3;
    s.intOption4 = 4;
    s.intOption5 = 5;
    s.toolKind = 2;
    // One element away from the start is set in each array, so a shift in position would be
    // noticed.
    s.spareReals[1] = 0.25;
    s.spareInts[3] = 44;
    // The two lists of the table are filled together, so they stay the same length.
    s.conversionTable.fromValues.InsertAt(25, -1);
    s.conversionTable.toValues.InsertAt(1, -1);
    s.layerExportMode = 2;
    s.printSwitch1 = 1;
    s.printSwitch2 = 1;
    s.printChoice = 3;
    s.printSwitch3 = 1;
    s.printSwitch4 = 0;
    s.printSwitch5 = 0;
    s.printSwitch6 = 1;
    s.printSwitch7 = 1;
    s.printFont = u"Consolas";
    s.playSounds = 1;
    s.takeOffToggle = 1;
    s.roundingSteps.limits[1] = 5;
    s.roundingSteps.fourth = 3;
    // Switches near the start, middle and end of the block are turned on, which shows up a
    // misplaced run of values.
    s.maintained.keep[4] = 1;
    s.maintained.keep[9] = 1;
    s.maintained.keep[16] = 1;
    s.maintained.keptProperties.InsertAt(17, -1);
    CustomTakeOffInfo* column = new CustomTakeOffInfo(3, 80);
    column->caption = u"Weight";
    s.customTakeOffColumns.InsertAt(column, -1);
    // Makes the currency slots. Without this call, slot 1 used below might not exist.
    s.EnsureCurrencies();
    s.currencies.At(1)->code = u"USD";
    s.currencies.At(1)->rate = 1.3;
    s.currentCurrency = 1;
}

// Compares two setups field by field. Currencies are left out because Assign does not copy them,
// and the tests check them separately. The list counts use ASSERT, which ends this function early
// so that the element checks after it do not reach past a shorter list.
void ExpectSameStored(SetupInfo& a, SetupInfo& b)
{
    EXPECT_EQ(a.localSetting0, b.localSetting0);
    EXPECT_EQ(a.localSetting4, b.localSetting4);
    EXPECT_EQ(a.reservedFlag, b.reservedFlag);
    EXPECT_EQ(a.autoSave, b.autoSave);
    EXPECT_EQ(a.autoSaveCount, b.autoSaveCount);
    EXPECT_EQ(a.unitSystem, b.unitSystem);
    EXPECT_EQ(a.decimalPlaces, b.decimalPlaces);
    EXPECT_EQ(a.secondPrecision, b.secondPrecision);
    EXPECT_EQ(Text(a.toolText1), Text(b.toolText1));
    EXPECT_EQ(Text(a.toolText2), Text(b.toolText2));
    EXPECT_EQ(Text(a.toolText3), Text(b.toolText3));
    EXPECT_EQ(Text(a.toolText4), Text(b.toolText4));
    EXPECT_EQ(Text(a.notchToolCode), Text(b.notchToolCode));
    EXPECT_EQ(a.importChoice1, b.importChoice1);
    EXPECT_EQ(a.importChoice2, b.importChoice2);
    EXPECT_EQ(a.importChoice3, b.importChoice3);
    EXPECT_EQ(a.defaultLeadStyle, b.defaultLeadStyle);
    EXPECT_EQ(a.useGaugeNumbers, b.useGaugeNumbers);
    EXPECT_EQ(a.spareFlag, b.spareFlag);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(Text(a.machineName[k]), Text(b.machineName[k]));
    EXPECT_EQ(a.joinGap, b.joinGap);
    EXPECT_EQ(a.spareReal, b.spareReal);
    EXPECT_EQ(a.joinGapLarge, b.joinGapLarge);
    EXPECT_EQ(a.profileSwitch1, b.profileSwitch1);
    EXPECT_EQ(a.joinLoose, b.joinLoose);
    EXPECT_EQ(a.profileSwitch2, b.profileSwitch2);
    EXPECT_EQ(a.browserOption, b.browserOption);
    EXPECT_EQ(a.spareInt1, b.spareInt1);
    EXPECT_EQ(a.spareInt2, b.spareInt2);
    EXPECT_EQ(a.joinLimit, b.joinLimit);
    EXPECT_EQ(a.spareInt3, b.spareInt3);
    EXPECT_EQ(a.spareInt4, b.spareInt4);
    EXPECT_EQ(Text(a.spareText), Text(b.spareText));
    EXPECT_EQ(a.converterMode, b.converterMode);
    EXPECT_EQ(a.versionUnownedEntries, b.versionUnownedEntries);
    EXPECT_EQ(a.logMergeChanges, b.logMergeChanges);
    EXPECT_EQ(a.markMergedSource, b.markMergedSource);
    EXPECT_EQ(a.extraSwitch, b.extraSwitch);
    EXPECT_EQ(a.spareInt5, b.spareInt5);
    EXPECT_EQ(a.linkedDimOption, b.linkedDimOption);
    EXPECT_EQ(Text(a.orderText), Text(b.orderText));
    EXPECT_EQ(a.intOption1, b.intOption1);
    EXPECT_EQ(a.intOption2, b.intOption2);
    EXPECT_EQ(a.intOption3, b.intOption3);
    EXPECT_EQ(a.intOption4, b.intOption4);
    EXPECT_EQ(a.intOption5, b.intOption5);
    EXPECT_EQ(a.toolKind, b.toolKind);
    EXPECT_EQ(a.spareReals[1], b.spareReals[1]);
    EXPECT_EQ(a.spareInts[3], b.spareInts[3]);
    EXPECT_EQ(a.conversionTable.GetFromUnit(), b.conversionTable.GetFromUnit());
    ASSERT_EQ(a.conversionTable.fromValues.Count(), b.conversionTable.fromValues.Count());
    EXPECT_EQ(a.conversionTable.fromValues.At(0), b.conversionTable.fromValues.At(0));
    EXPECT_EQ(a.layerExportMode, b.layerExportMode);
    EXPECT_EQ(a.printSwitch1, b.printSwitch1);
    EXPECT_EQ(a.printSwitch2, b.printSwitch2);
    EXPECT_EQ(a.printChoice, b.printChoice);
    EXPECT_EQ(a.printSwitch3, b.printSwitch3);
    EXPECT_EQ(a.printSwitch4, b.printSwitch4);
    EXPECT_EQ(a.printSwitch5, b.printSwitch5);
    EXPECT_EQ(a.printSwitch6, b.printSwitch6);
    EXPECT_EQ(a.printSwitch7, b.printSwitch7);
    EXPECT_EQ(Text(a.printFont), Text(b.printFont));
    EXPECT_EQ(a.playSounds, b.playSounds);
    EXPECT_EQ(a.takeOffToggle, b.takeOffToggle);
    EXPECT_EQ(a.roundingSteps.limits[1], b.roundingSteps.limits[1]);
    EXPECT_EQ(a.roundingSteps.fourth, b.roundingSteps.fourth);
    // The message numbers the switches from 1, so a report of keep5 means keep[4].
    for (int32_t k = 0; k < MaintainedInfo::SwitchCount; ++k)
        EXPECT_EQ(a.maintained.keep[k], b.maintained.keep[k]) << "keep" << k + 1;
    EXPECT_EQ(a.maintained.keptProperties.Count(), b.maintained.keptProperties.Count());
    ASSERT_EQ(a.customTakeOffColumns.Count(), b.customTakeOffColumns.Count());
    // Compares the columns by value, since the two setups hold different objects.
    for (int32_t i = 0; i < a.customTakeOffColumns.Count(); ++i)
        EXPECT_TRUE(*a.customTakeOffColumns.At(i) == *b.customTakeOffColumns.At(i));
}

} // namespace

TEST(SetupInfoTest, RecordWrittenAndReadBackIsEqual)
{
    // The variable is not used again, but an installed database must exist: its unit system
    // decides, for instance, which default gaps a read fills in.
    InstalledDatabase db;
    SetupInfo original;
    FillSetup(original);
    ByteBuffer block;
    ASSERT_TRUE(WriteRecord(original, block));

    SetupInfo back;
    // Old content is put in first. The read must replace the text and empty the column list, or
    // the counts would be 2 against 1.
    back.toolText2 = u"stale";
    back.customTakeOffColumns.InsertAt(new CustomTakeOffInfo(1, 1), -1);
    ASSERT_TRUE(ReadRecord(block, back));
    EXPECT_EQ(1, back.loaded);
    ExpectSameStored(original, back);
    // Sixteen slots come back although only slot 1 was given values.
    ASSERT_EQ(16, back.currencies.Count());
    EXPECT_EQ(1, back.currentCurrency);
    EXPECT_EQ(u"USD", Text(back.GetCurrency(1)->code));
    // Index -1 asks for the current currency, which is slot 1 here, so its rate is 1.3.
    EXPECT_DOUBLE_EQ(1.3, back.GetCurrency(-1)->rate);

    // Assign copies what is stored, except the spare real and text.
    SetupInfo copy;
    copy.Assign(original);
    EXPECT_EQ(0, copy.spareReal);
    EXPECT_EQ(u"", Text(copy.spareText));
    // The two values Assign leaves out are filled in by hand, so the same full comparison can be
    // used again.
    copy.spareReal = original.spareReal;
    copy.spareText = original.spareText;
    ExpectSameStored(original, copy);
    EXPECT_EQ(0, copy.currencies.Count());
}

// Records of classes the setup does not hold (an address book, a template
// item) come back unchanged when the setup is saved again or copied.
TEST(SetupInfoTest, RecordsOfOtherClassesAreWrittenBackUnchanged)
{
    // A record whose class id is chosen by the test. It has two sections, so the nested section
    // marks have to survive as well as the values.
    class Foreign : public Storable
    {
    public:
        explicit Foreign(uint32_t id) : m_id(id) {}
        uint32_t ClassId() const override { return m_id; }
        void Serialise(StoreArchive& ar) override
        {
            int32_t n = 41;
            VokText t(u"Main Street 5");
            ar.TransferInt32(n);
            ar.NextSection();
            ar.TransferText(t);
            ar.EndObject();
        }

    private:
        uint32_t m_id;
    };
    InstalledDatabase db;
    ByteBuffer first;
    {
        // The inner block ends this setup before anything is read, so the records found later can
        // come only from the bytes.
        SetupInfo setup;
        setup.keptRecords[SetupInfo::KeptAddressBook] = new Foreign(1210501);
        setup.keptRecords[SetupInfo::KeptTemplateItem] = new Foreign(99777001);
        setup.keptJobStatuses.InsertAt(new Foreign(19100101), -1);
        ASSERT_TRUE(WriteRecord(setup, first));
    }
    SetupInfo read;
    ASSERT_TRUE(ReadRecord(first, read));
    ASSERT_NE(read.keptRecords[SetupInfo::KeptAddressBook], nullptr);
    EXPECT_EQ(1210501u, read.keptRecords[SetupInfo::KeptAddressBook]->ClassId());
    ASSERT_NE(read.keptRecords[SetupInfo::KeptTemplateItem], nullptr);
    EXPECT_EQ(1, read.keptJobStatuses.Count());

    // Reading settles the record's own fields; from then on the bytes stay.
    ByteBuffer second;
    // Written from the records that were read, not from Foreign objects.
    ASSERT_TRUE(WriteRecord(read, second));
    // The text is stored as 16-bit units, so the 13 characters are searched for as 26 raw bytes.
    const std::u16string street(u"Main Street 5");
    std::string bytes(reinterpret_cast<const char*>(second.Data()), size_t(second.Size()));
    EXPECT_NE(std::string::npos,
              bytes.find(std::string(reinterpret_cast<const char*>(street.data()), street.size() * 2)));
    SetupInfo again;
    ASSERT_TRUE(ReadRecord(second, again));
    ByteBuffer third;
    ASSERT_TRUE(WriteRecord(again, third));
    // Sizes are compared first, because memcmp below reads the full length from both blocks.
    ASSERT_EQ(second.Size(), third.Size());
    EXPECT_EQ(0, memcmp(second.Data(), third.Data(), size_t(second.Size())));

    // A copy holds copies of the kept records.
    SetupInfo copy;
    copy.Assign(again);
    for (int32_t k = 0; k < SetupInfo::KeptSlotCount; ++k) {
        // Slots must agree on being empty or filled before their contents are looked at.
        ASSERT_EQ(again.keptRecords[k] != nullptr, copy.keptRecords[k] != nullptr) << k;
        if (copy.keptRecords[k]) {
            // Different pointers with the same class id: the copy has its own objects and does not
            // share them.
            EXPECT_NE(again.keptRecords[k], copy.keptRecords[k]);
            EXPECT_EQ(again.keptRecords[k]->ClassId(), copy.keptRecords[k]->ClassId());
        }
    }
    EXPECT_EQ(1, copy.keptJobStatuses.Count());
    ByteBuffer fourth;
    ASSERT_TRUE(WriteRecord(copy, fourth));
    // Searching the written bytes shows that the content was copied too, and not just the class
    // ids.
    bytes.assign(reinterpret_cast<const char*>(fourth.Data()), size_t(fourth.Size()));
    EXPECT_NE(std::string::npos,
              bytes.find(std::string(reinterpret_cast<const char*>(street.data()), street.size() * 2)));
}

TEST(SetupInfoTest, ShortSectionKeepsDefaultsAndLaterSectionsStillRead)
{
    InstalledDatabase db;
    HandWritten stored;
    stored.joinGap = 0.5;
    stored.joinGapLarge = 4;
    ByteBuffer block;
    ASSERT_TRUE(WriteRecord(stored, block));
    SetupInfo back;
    // Both fields default to 1. Setting them to 0 first shows that the read itself puts the
    // defaults back, and that the 1 seen later is not left over from the constructor.
    back.printSwitch4 = 0;
    back.markMergedSource = 0;
    ASSERT_TRUE(ReadRecord(block, back));
    EXPECT_EQ(3, back.decimalPlaces);
    EXPECT_EQ(u"PLASMA", Text(back.toolText1));
    EXPECT_EQ(1, back.printSwitch4);          // past the end of section 1: default
    EXPECT_EQ(1, back.markMergedSource);
    EXPECT_EQ(1, back.toolKind);
    EXPECT_EQ(0.5, back.joinGap);
    EXPECT_EQ(4, back.joinGapLarge);
    // Section 2 is read from its own start, although section 1 ended early.
    EXPECT_EQ(40, back.joinLimit);
    EXPECT_EQ(0, back.maintained.keep[0]);
    // Legacy column ids become columns when no columns were stored.
    ASSERT_EQ(2, back.customTakeOffColumns.Count());
    EXPECT_EQ(9, back.customTakeOffColumns.At(1)->columnId);
    // The older layout stored ids without widths, so converted columns get -1.
    EXPECT_EQ(-1, back.customTakeOffColumns.At(1)->width);
}

TEST(SetupInfoTest, ReadingCorrectsGapsFontAndCurrencies)
{
    struct Case
    {
        // The installed database is metric or imperial by this flag, and the replacement gaps
        // depend on it.
        bool imperial;
        double gap, large;
        int32_t current;
        double wantGap, wantLarge;
    };
    // In the first two rows both gaps are 0 and are replaced by the metric or imperial defaults.
    // Their currency numbers, 16 and -1, lie just outside the slots 0 to 15 and fall back to 0. In
    // the third row the large gap of 2 is below the small gap of 5 and is raised to 5.
    const Case cases[] = {
        {false, 0, 0, 16, 0.001, 0.01},
        {true, 0, 0, -1, 0.00005, 0.0005},
        {false, 5, 2, 0, 5, 5},
    };
    for (const Case& c : cases) {
        // A new database for each row, since the unit system is chosen when it is built.
        InstalledDatabase db(c.imperial);
        HandWritten stored;
        stored.joinGap = c.gap;
        stored.joinGapLarge = c.large;
        stored.currentCurrency = c.current;
        ByteBuffer block;
        ASSERT_TRUE(WriteRecord(stored, block));
        SetupInfo back;
        // The handwritten record stops before the font, so the read finds no stored value and has
        // to replace the empty one.
        back.printFont.Clear();
        ASSERT_TRUE(ReadRecord(block, back));
        EXPECT_DOUBLE_EQ(c.wantGap, back.joinGap);
        EXPECT_DOUBLE_EQ(c.wantLarge, back.joinGapLarge);
        EXPECT_EQ(u"Courier New", Text(back.printFont));
        // The record states a count of 0, yet the read still ends with all sixteen slots made.
        ASSERT_EQ(16, back.currencies.Count());
        EXPECT_EQ(0, back.currentCurrency);
        EXPECT_EQ(u"#1604", Text(back.currencies.At(0)->name));
        EXPECT_EQ(u"USD", Text(back.currencies.At(0)->code));   // symbol "$"
    }
}

TEST(SetupInfoTest, DamagedRecordIsRefused)
{
    InstalledDatabase db;
    HandWritten lying;
    // That is 2147483632 currencies, with no currency data following the count. The reader must
    // not create slots on the strength of this number.
    lying.currencyCount = 0x7ffffff0;   // far more than the section holds
    ByteBuffer block;
    ASSERT_TRUE(WriteRecord(lying, block));
    SetupInfo back;
    EXPECT_FALSE(ReadRecord(block, back));
    EXPECT_EQ(0, back.loaded);
    EXPECT_EQ(16, back.currencies.Count());   // slots made, not the count read

    SetupInfo original;
    FillSetup(original);
    ByteBuffer whole;
    ASSERT_TRUE(WriteRecord(original, whole));
    ByteBuffer cut;
    // The first half of a good record, so the data ends in the middle.
    cut.Assign(whole.Data(), whole.Size() / 2);
    SetupInfo truncated;
    EXPECT_FALSE(ReadRecord(cut, truncated));
    // The loaded mark stays at 0 when a read fails, so callers can tell a real setup from
    // defaults.
    EXPECT_EQ(0, truncated.loaded);
}

TEST(SetupInfoTest, FormatsAndMachineSlots)
{
    SetupInfo s;
    s.decimalPlaces = 2;
    // The digits in the format are not the setting itself. With decimalPlaces at 2, the first call
    // gives 3 digits and the second gives 4.
    EXPECT_EQ(u"%1.3f", Text(s.GetValueFormat(0, false)));
    EXPECT_EQ(u"%1.4f", Text(s.GetValueFormat(1, true)));
    s.decimalPlaces = 0;
    // With the setting at 0, kind 4 gives no digits at all.
    EXPECT_EQ(u"%1.0f", Text(s.GetValueFormat(4, false)));
    s.secondPrecision = 2;
    // This format follows secondPrecision, not decimalPlaces: 2 there gives 3 digits, while
    // decimalPlaces is still 0.
    EXPECT_EQ(u"%1.3f", Text(s.GetSecondValueFormat()));
    int32_t n = 0, max = 0;
    s.GetDecimalPlaces(n, max);
    // Both results come back through the arguments. A setting of 0 means 1 place, out of at most
    // 5.
    EXPECT_EQ(1, n);
    EXPECT_EQ(5, max);
    EXPECT_DOUBLE_EQ(0.01, s.GetJoinGap());
    EXPECT_EQ(0x20000000, s.GetUnitSystemCode());

    // A slot that has not been set answers -1.
    EXPECT_EQ(-1, s.GetMachineIndex(0));
    // The -1 returned here is no refusal, since the next two checks find index 4 and the name in
    // slot 3.
    EXPECT_EQ(-1, s.SetMachine(3, 4, VokText(u"Lathe")));
    EXPECT_EQ(4, s.GetMachineIndex(3));
    EXPECT_EQ(u"Lathe", Text(s.GetMachineName(3)));
    // The same call for slot 2 has no lasting effect: the slot still reads as unset, with no name.
    s.SetMachine(2, 5, VokText(u"Other"));
    EXPECT_EQ(-1, s.GetMachineIndex(2));
    EXPECT_EQ(u"", Text(s.GetMachineName(2)));
}

namespace {

// A fresh folder under the temporary folder, removed afterwards.
class TempFolder
{
public:
    // Builds the name from the process id and the tick count. The path ends in a backslash, so
    // File can simply append a name to it.
    TempFolder()
    {
        WCHAR base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        m_path = reinterpret_cast<const char16_t*>(base);
        m_path += u"dbcore_setup_";
        // The digits and the underscore are plain ASCII, so each character can be widened by a
        // cast.
        for (char c : std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount()))
            m_path += char16_t(c);
        m_path += u"\\";
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(m_path.c_str()), nullptr);
    }
    ~TempFolder()
    {
        // Windows removes a folder only when it is empty. A test that leaves a file under another
        // name must have that name added here, or the folder stays behind.
        for (const char16_t* name : {u"SETUP.VOK", u"SETUP.INF", u"RS232.INF"})
            DeleteFileW(reinterpret_cast<const WCHAR*>((m_path + name).c_str()));
        RemoveDirectoryW(reinterpret_cast<const WCHAR*>(m_path.c_str()));
    }
    VokText Folder() const { return VokText(m_path.c_str()); }
    std::u16string File(const char16_t* name) const { return m_path + name; }
    bool Exists(const char16_t* name) const
    {
        return GetFileAttributesW(reinterpret_cast<const WCHAR*>(File(name).c_str()))
               != INVALID_FILE_ATTRIBUTES;
    }
    void Write(const char16_t* name, const void* bytes, DWORD n) const
    {
        // CREATE_ALWAYS cuts an existing file to nothing first, so a shorter second write does not
        // keep the tail of the first.
        HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(File(name).c_str()), GENERIC_WRITE,
                               0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(h, bytes, n, &written, nullptr);
        CloseHandle(h);
    }

private:
    std::u16string m_path;
};

// Writes one text field of the old address record: a length byte followed by the characters,
// without a closing zero. Fields start at byte 20 and take 31 bytes each, so field 3 starts at 113
// and ends at 144, the size of the record. The text may have at most 30 characters, or it runs
// into the next field.
void Rs232Field(uint8_t* record, int32_t field, const char* text)
{
    uint8_t* at = record + 20 + 31 * field;
    at[0] = uint8_t(std::strlen(text));
    std::memcpy(at + 1, text, at[0]);
}

} // namespace

TEST(SetupInfoTest, SaveIsRefusedForAnArchivedDatabaseOrWithoutTheRight)
{
    InstalledDatabase db;
    TempFolder folder;
    EXPECT_FALSE(db.Setup().Save(folder.Folder()));   // archived until loaded
    db.Database().SetArchived(false);
    {
        // Lives only inside these braces, so the user's earlier rights are back before the next
        // step.
        DatabaseRight none(false);
        EXPECT_FALSE(db.Setup().Save(folder.Folder()));
    }
    // Neither of the two refused saves may leave a file behind.
    EXPECT_FALSE(folder.Exists(u"SETUP.VOK"));

    // Held to the end of the test, because the save below needs the right.
    DatabaseRight right(true);
    FillSetup(db.Setup());
    db.Setup().companyName = u"Acme";
    ASSERT_TRUE(db.Setup().Save(folder.Folder()));
    EXPECT_TRUE(folder.Exists(u"SETUP.VOK"));
    SetupInfo back;
    // Loads into a separate object, so the values checked come from the file and not from the
    // setup that was saved.
    ASSERT_TRUE(back.Load(folder.Folder(), false));
    EXPECT_EQ(u"T4", Text(back.toolText4));
    EXPECT_EQ(1, back.loaded);
}

TEST(SetupInfoTest, LoadTakesOverTheLegacyFileAndAddress)
{
    InstalledDatabase db;
    db.Database().SetArchived(false);
    DatabaseRight right(true);
    TempFolder folder;
    db.Setup().toolText1 = u"FROM INF";
    ASSERT_TRUE(db.Setup().Save(folder.Folder()));
    // The older file is made by saving normally and renaming the result, so both names hold the
    // same format.
    ASSERT_TRUE(MoveFileW(reinterpret_cast<const WCHAR*>(folder.File(u"SETUP.VOK").c_str()),
                          reinterpret_cast<const WCHAR*>(folder.File(u"SETUP.INF").c_str())));
    // Starts out as zeros, so bytes that no field writes have a known value.
    uint8_t record[144] = {};
    // The spaces and the tab around the name must be gone after the load.
    Rs232Field(record, 0, "  Acme Ducts\t");
    Rs232Field(record, 1, "1 Mill Lane");
    Rs232Field(record, 2, "");
    Rs232Field(record, 3, "Leeds ");
    folder.Write(u"RS232.INF", record, sizeof(record));

    SetupInfo back;
    ASSERT_TRUE(back.Load(folder.Folder(), false));
    EXPECT_EQ(u"FROM INF", Text(back.toolText1));
    // Loading the older file also moves it to the new name, so the next load finds SETUP.VOK
    // directly.
    EXPECT_TRUE(folder.Exists(u"SETUP.VOK"));
    EXPECT_FALSE(folder.Exists(u"SETUP.INF"));
    EXPECT_EQ(u"Acme Ducts", Text(back.companyName));
    EXPECT_EQ(u"1 Mill Lane\nLeeds", Text(back.companyAddress));

    // A short legacy file leaves the record as it was.
    folder.Write(u"RS232.INF", record, 100);
    SetupInfo shortRead;
    // Only 100 of the 144 bytes are there, which ends inside field 2. Field 0 is complete in the
    // file, yet the name is not taken, because a short record is refused as a whole.
    EXPECT_FALSE(shortRead.LoadLegacyAddress(folder.Folder()));
    EXPECT_EQ(u"", Text(shortRead.companyName));

    // A missing file fails and keeps the defaults.
    TempFolder empty;
    SetupInfo missing;
    // With neither the new nor the older file in the folder, there is nothing to load.
    EXPECT_FALSE(missing.Load(empty.Folder(), false));
    EXPECT_EQ(0, missing.loaded);
}
