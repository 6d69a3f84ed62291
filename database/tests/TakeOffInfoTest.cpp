/*
 * Checks the take-off settings record: saving and loading its file, the byte stream behind it,
 * copying and comparing, and the lookups that pick a field or work out a value. File tests run in
 * a FileSandbox, which supplies a folder, a database and the right to save. Records are mostly
 * compared through Bytes, which turns one into its stream form, after FillSample has moved fields
 * off their defaults. Damaged files are made by writing bytes over the saved file, and the record
 * must then refuse both to load and to save.
 */
#include "testing/VokTest.h"

#include <string>

#include <windows.h>

#include "core/ByteBuffer.h"
#include "database/ConnectorInfo.h"
#include "database/TakeOffInfo.h"
#include "database/VokDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "persist/StoreArchive.h"

namespace {

// Takes the record by plain reference because writing can change it: StreamSeedsAndRetiredFlag
// sees retiredFlag go from 0 to 1 this way.
std::string Bytes(TakeOffInfo& record)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&record, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), block.Size());
}

// Values away from the defaults in every section of the stream.
void FillSample(TakeOffInfo& t)
{
    // A field left at its default would look right after loading even if it had never been stored,
    // so a field added to the stream needs a different value here.
    t.circleDivisions = 48;
    t.markerNotch1a = 1.5;
    t.markerNotch3b = 30;
    t.straightLengths.InsertAt(1200.0, -1);
    t.straightLengths.InsertAt(1500.0, -1);
    t.straightValue4457 = 3000;
    t.setBSwitch3 = 0;
    t.defaultSpecCableTray = 6;
    t.oversizeDefault12b = 3;
    t.fixingHoleCount = 7;
    t.lastSeam = 2;
    t.workingValue2 = 8.25;
    t.cutTypeCode = u"PL";
    t.kdMachineName = u"Laser 2";
    t.machineTextF = u"XX";
    t.kdMode = 1;
    t.anfacaChoice = 3;
    t.patternSwitch8645 = 1;
    t.treeSwitch8672 = 1;
    t.optionCombo8992 = 4;
    t.junctionValue3 = 12;
    t.junctionDimsFirst = 0;
    t.connStraightMinInnerRadius = 33;
    t.tailValue3 = 9;
}

// The sandbox with its database folder, and the user's right to save.
struct FileSandbox
{
    FileSandbox() : right(true)
    {
        // The members below are already built when this body runs, so the folder root and the
        // database exist by now.
        RegisterDatabaseClasses();
        SettingsSandbox::MakeFolder(SettingsSandbox::Folder(9));
        installed.Database().SetArchived(false);
    }
    // Members are destroyed in reverse order: the database goes first, then the right, and the
    // settings folder last.
    SettingsSandbox box;
    DatabaseRight right;
    InstalledDatabase installed;
};

} // namespace

TEST(TakeOffInfoTest, FileRoundTripKeepsEveryValue)
{
    FileSandbox sandbox;
    TakeOffInfo saved;
    FillSample(saved);
    ASSERT_TRUE(saved.SaveToFile());
    EXPECT_TRUE(SettingsSandbox::Exists(SettingsSandbox::Folder(9) + u"TAKEOFF.VOK"));

    TakeOffInfo loaded;
    ASSERT_TRUE(loaded.LoadFromFile(false));
    // Equal bytes cover what the stream carries. A field missing from both writing and reading
    // would slip through, which the direct checks below catch for two of them.
    EXPECT_EQ(Bytes(loaded), Bytes(saved));
    EXPECT_TRUE(loaded.Equals(saved, 3));
    EXPECT_EQ(Text(loaded.kdMachineName), u"Laser 2");
    EXPECT_EQ(loaded.tailValue3, 9);
}

TEST(TakeOffInfoTest, DamagedFileIsRefusedAndNotOverwritten)
{
    FileSandbox sandbox;
    const VokText path = SettingsSandbox::Folder(9) + u"TAKEOFF.VOK";
    SettingsSandbox::WriteText(path, "not a take-off file at all");

    TakeOffInfo record;
    record.circleDivisions = 36;
    // The failed load is remembered in the record, and that is what makes the save after it refuse
    // and keep the user's file from being replaced by defaults.
    EXPECT_FALSE(record.LoadFromFile(false));
    EXPECT_TRUE(record.LoadFailed());
    EXPECT_FALSE(record.SaveToFile());
    // A new record has no failed load behind it, so its refusal shows that the file itself was
    // left as it was.
    TakeOffInfo fresh;
    EXPECT_FALSE(fresh.LoadFromFile(false));   // still the damaged bytes

    // A missing file is no damage.
    TakeOffInfo other;
    SettingsSandbox::MakeFolder(sandbox.box.Root() + u"empty/");
    // The folder is passed explicitly here. The temporary path lives until the call returns, so
    // its pointer is valid throughout.
    EXPECT_FALSE(other.LoadFromFile(false, (sandbox.box.Root() + u"empty/").CStr()));
    EXPECT_FALSE(other.LoadFailed());
    EXPECT_EQ(other.circleDivisions, 24);
}

TEST(TakeOffInfoTest, LegacyFileIsTakenOver)
{
    FileSandbox sandbox;
    TakeOffInfo saved;
    FillSample(saved);
    ASSERT_TRUE(saved.SaveToFile());
    const VokText folder = SettingsSandbox::Folder(9);
    // Renaming a freshly saved file gives a file with the older name and valid contents. The casts
    // work because wchar_t is 16 bits wide on Windows, like char16_t.
    ASSERT_TRUE(MoveFileW(reinterpret_cast<LPCWSTR>((folder + u"TAKEOFF.VOK").CStr()),
                          reinterpret_cast<LPCWSTR>((folder + u"TAKEOFF.INF").CStr())));

    TakeOffInfo loaded;
    ASSERT_TRUE(loaded.LoadFromFile(false));
    EXPECT_EQ(Bytes(loaded), Bytes(saved));
    EXPECT_TRUE(SettingsSandbox::Exists(folder + u"TAKEOFF.VOK"));
    EXPECT_FALSE(SettingsSandbox::Exists(folder + u"TAKEOFF.INF"));
}

TEST(TakeOffInfoTest, SaveRefusedOnArchivedDatabaseOrWithoutRight)
{
    FileSandbox sandbox;
    InstalledDatabase& installed = sandbox.installed;
    TakeOffInfo record;
    {
        // The block limits the missing right to this one check. The right granted after it leaves
        // the archived flag as the only reason for the second refusal.
        DatabaseRight right(false);
        EXPECT_FALSE(record.SaveToFile());
    }
    DatabaseRight right(true);
    installed.Database().SetArchived(true);
    EXPECT_FALSE(record.SaveToFile());
    installed.Database().SetArchived(false);
    EXPECT_TRUE(record.SaveToFile());
}

TEST(TakeOffInfoTest, StreamSeedsAndRetiredFlag)
{
    RegisterDatabaseClasses();
    TakeOffInfo source;
    source.oversizeDefault2 = 7;
    source.oversizeDefault8b = 5;
    source.oversizeDefault10 = -1;
    source.oversizeDefault12b = -1;
    source.retiredFlag = 0;
    source.straightOption5277 = 1;
    // Called for its effect on the record: writing sets retiredFlag to 1 whatever it held before.
    const std::string bytes = Bytes(source);
    EXPECT_EQ(source.retiredFlag, 1);

    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&source, block));
    TakeOffInfo target;
    // Cleared first, so the 1 found afterwards can only come from reading.
    target.retiredFlag = 0;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&target, block));
    // Values of -1 are filled from another field on their way through the stream:
    // oversizeDefault10 comes back as the 7 of oversizeDefault2, and oversizeDefault12b as the 5
    // of oversizeDefault8b.
    EXPECT_EQ(target.oversizeDefault10, 7);
    EXPECT_EQ(target.oversizeDefault12b, 5);
    EXPECT_EQ(target.retiredFlag, 1);
    EXPECT_EQ(target.straightOption5277, 1);
}

TEST(TakeOffInfoTest, AssignAndEquals)
{
    TakeOffInfo source;
    FillSample(source);
    source.lastCategory = 256;
    TakeOffInfo copy;
    copy.Assign(source);
    EXPECT_EQ(copy.lastCategory, 256);
    EXPECT_EQ(Bytes(copy), Bytes(source));
    EXPECT_TRUE(copy.Equals(source, 3));
    copy.circleDivisions = 12;
    // The second argument sets how strict the comparison is: a different circleDivisions passes at
    // 1 and fails at 2, while the record with a changed straight length fails even at 0.
    EXPECT_TRUE(copy.Equals(source, 1));
    EXPECT_FALSE(copy.Equals(source, 2));
    copy.straightLengths.At(1) = 1;
    EXPECT_FALSE(copy.Equals(source, 0));
}

TEST(TakeOffInfoTest, CategoryFields)
{
    TakeOffInfo t;
    // Categories are bit masks and several share a field: 6 is 2 + 4 and 10 is 2 + 8, both mixed,
    // while 12 is 4 + 8 and counts as oval. Comparing addresses proves which field is returned,
    // even where the values are equal.
    struct Case { int32_t category; int32_t* field; } specs[] = {
        {1, &t.defaultSpecSheet}, {16, &t.defaultSpecSheet}, {2, &t.defaultSpecRect},
        {4, &t.defaultSpecRound}, {6, &t.defaultSpecRectMix}, {10, &t.defaultSpecRectMix},
        {8, &t.defaultSpecOval}, {12, &t.defaultSpecOval}, {256, &t.defaultSpecPipework},
        {512, &t.defaultSpecCableTray}};
    for (const Case& c : specs)
        EXPECT_EQ(&t.DefaultSpecFor(c.category), c.field) << c.category;
    // Insulation has no mixed field here, so 2 + 4 falls to the rectangular one, and 256 wins over
    // a 2 beside it.
    EXPECT_EQ(&t.DefaultInsulSpecFor(2 + 4), &t.defaultInsulSpecRect);
    EXPECT_EQ(&t.DefaultInsulSpecFor(256 + 2), &t.defaultInsulSpecPipework);
    EXPECT_EQ(&t.OversizeDefaultFor(16, 1), &t.oversizeDefault1b);
    EXPECT_EQ(&t.OversizeDefaultFor(12, 0), &t.oversizeDefault12);
    // A mask without a field still needs something to refer to, so the call hands out a spare
    // value. It is back at 0 on the next call, so the 9 is not kept.
    int32_t& scratch = t.OversizeDefaultFor(2 + 256, 0);
    scratch = 9;
    EXPECT_EQ(t.OversizeDefaultFor(2 + 256, 0), 0);
}

TEST(TakeOffInfoTest, SpacingsAndStraightValuesByUnits)
{
    {
        // The inner block ends the metric database before the imperial one is installed, so the
        // two never overlap.
        InstalledDatabase metric;
        TakeOffInfo t;
        t.fixingHolePitch = 300;
        // The pitch is an upper limit and the length is split evenly: 1000 / 300 is 3.33, so four
        // gaps of 250.
        EXPECT_DOUBLE_EQ(t.GetSeamHolePitch(1000), 250);
        EXPECT_EQ(t.GetSeamHolePitch(0.0005), 0);
        EXPECT_DOUBLE_EQ(t.GetConnectorHolePitch(600), 150);
        EXPECT_EQ(t.GetConnectorHolePitch(0.0005), 0);
        t.connectorHolePitch = 80;
        // A pitch set in connectorHolePitch is returned as it stands and replaces the 150 worked
        // out before.
        EXPECT_EQ(t.GetConnectorHolePitch(600), 80);
        EXPECT_EQ(t.GetStraightValue(), 1430);
        EXPECT_EQ(t.GetStraightLimit(1), 4000);
        t.straightValue4456 = 2500;
        EXPECT_EQ(t.GetStraightLimit(0), 2500);
        EXPECT_EQ(t.GetMachineText(13).Length(), 0);
        t.machineTextA = u"A";
        EXPECT_EQ(Text(t.GetMachineText(13)), u"A");
        // The record has no text of its own for type 21, so without a machine the answer is empty.
        EXPECT_EQ(t.GetMachineText(21).Length(), 0);
        EXPECT_EQ(t.GetMachineLimit(11), 1000000.0);
        EXPECT_EQ(t.GetMachineInt(19), 0);
    }
    InstalledDatabase imperial(true);
    TakeOffInfo t;
    EXPECT_EQ(t.GetStraightValue(), 56);
    EXPECT_EQ(t.GetStraightLimit(0), 160);
}

TEST(TakeOffInfoTest, FileDamagedMidwayLeavesEveryValue)
{
    FileSandbox sandbox;
    // Uncompressed, so that the machine name can be found in the file's bytes.
    sandbox.installed.Database().userOptions.compressFiles = 0;
    TakeOffInfo saved;
    FillSample(saved);
    ASSERT_TRUE(saved.SaveToFile());
    const VokText path = SettingsSandbox::Folder(9) + u"TAKEOFF.VOK";
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.CStr()), GENERIC_READ, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    ReadFile(h, &bytes[0], DWORD(bytes.size()), &got, nullptr);
    CloseHandle(h);
    // The machine name's length, well inside the stream, made negative.
    size_t name = bytes.find(std::string("L\0a\0s\0e\0r\0", 10));
    if (name == std::string::npos)
        name = bytes.find("Laser 2");
    ASSERT_NE(name, std::string::npos);
    // Makes sure that a good part of the stream is read before the damage is met, and that name -
    // 4 stays inside the string.
    ASSERT_GT(name, 100u);
    // The four bytes before the characters hold their count; all ones read as -1.
    bytes.replace(name - 4, 4, "\xff\xff\xff\xff", 4);
    SettingsSandbox::WriteBytes(path, bytes.data(), static_cast<unsigned long>(bytes.size()));

    TakeOffInfo record;
    record.circleDivisions = 36;
    const std::string before = Bytes(record);
    EXPECT_FALSE(record.LoadFromFile(false));
    EXPECT_TRUE(record.LoadFailed());
    // Fields read before the bad length must not reach the record, so it has to match its state
    // before the load, circleDivisions of 36 included.
    EXPECT_TRUE(Bytes(record) == before);
}

TEST(TakeOffInfoTest, ConstructorKeepsPlainDefaultsUntilTheDatabaseIsLoaded)
{
    // Made while no database exists: nothing is looked up.
    TakeOffInfo plain;
    EXPECT_EQ(0, plain.defaultRectConnector);
    EXPECT_EQ(0, plain.defaultRoundConnector);

    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    // Entries are numbered from 1 in the order added, so round is 1, rect 2 and oval 3. Each
    // default below is the number of the connector of its own kind.
    db.connectors.AddEntry(new CircularConnector(u"round"));
    db.connectors.AddEntry(new RectangularConnector(u"rect"));
    db.connectors.AddEntry(new OvalConnector(u"oval"));
    TakeOffInfo t;
    EXPECT_EQ(0, t.defaultRectConnector) << "the constructor does not reach the database";
    t.ApplyDatabaseDefaults(&db);
    EXPECT_EQ(2, t.defaultRectConnector);
    EXPECT_EQ(2, t.lastRectConnector);
    EXPECT_EQ(1, t.defaultRoundConnector);
    EXPECT_EQ(3, t.defaultOvalConnector);
    EXPECT_EQ(t.machineTextE, t.machineTextF);

    // A null database changes nothing, so defaults already found stay.
    t.ApplyDatabaseDefaults(nullptr);
    EXPECT_EQ(2, t.defaultRectConnector);
}
