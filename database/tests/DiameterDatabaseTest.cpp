/*
 * These tests pin down how DiameterInfo rounds and looks up segment counts, turns nominal sizes
 * into actual ones, copies its parts, and survives a stream or a file. The small helpers build
 * rule tables and read them back by column, so that a whole table is compared with one vector.
 * FillSample and ExpectSample form a pair: what the first sets, the second expects after a copy, a
 * stream round trip or a load. Tests that touch the disk go through FileSandbox, which supplies
 * the folder, the right to save and a database that is not archived. The adjustment switch is read
 * from the installed database, not from the DiameterInfo under test, so an InstalledDatabase must
 * be alive during those lookups.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "core/ByteBuffer.h"
#include "database/ConnectorInfo.h"
#include "database/DiameterInfo.h"
#include "database/SpecInfo.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "persist/StoreArchive.h"

namespace {

// Appends a segment count rule without sorting, which lets tests set up tables out of order. The
// returned pointer is the rule inside the table, so writing through it changes the table.
SpecCauseEffect* AddNsc(DiameterInfo& info, double diameter, double nsc)
{
    // A new DiameterInfo has no table; the first rule creates it.
    if (!info.nscTable)
        info.nscTable = new SpecInfo(SpecInfo::KindDiameter);
    SpecCauseEffect* rule = info.nscTable->AddRule(-1);
    rule->ValueOf(DiameterInfo::FieldDiameter) = diameter;
    rule->ValueOf(DiameterInfo::FieldNsc) = nsc;
    return rule;
}

// A round-table rule: nominal, outside for forms 0-2, inside for forms 0-2.
void AddRound(DiameterInfo& info, const double (&v)[7])
{
    if (!info.roundTable)
        info.roundTable = new SpecInfo(SpecInfo::KindDiameter2);
    SpecCauseEffect* rule = info.roundTable->AddRule(-1);
    rule->ValueOf(DiameterInfo::FieldDiameter) = v[0];
    // The three end forms lie in consecutive fields. With {200, 200, 201, 199, 198, 199, 197},
    // form 1 gets outside 201 and inside 199, and form 2 gets outside 199 and inside 197.
    for (int32_t f = 0; f < 3; ++f) {
        rule->ValueOf(DiameterInfo::FieldOutside + f) = v[1 + f];
        rule->ValueOf(DiameterInfo::FieldInside + f) = v[4 + f];
    }
}

// Gives one field of the rules in table order, so a comparison checks values, order and count
// together. A null table gives an empty vector, which makes the comparison fail instead of
// crashing.
std::vector<double> Column(const SpecInfo* table, int32_t field)
{
    std::vector<double> values;
    for (int32_t i = 0; table && i < table->rules.Count(); ++i)
        values.push_back(table->rules.Items()[i]->ValueOf(field));
    return values;
}

// Compares exactly, without tolerance. The height of a Size2D carries the depth of an oval and is
// 0 for a round size.
bool Same(const Size2D& a, double w, double d)
{
    return a.Width() == w && a.Height() == d;
}

// The legacy file: records of seven floats.
std::vector<float> LegacyRecords(std::initializer_list<std::vector<float>> records)
{
    std::vector<float> data;
    for (const auto& r : records)
        data.insert(data.end(), r.begin(), r.end());
    // 60 records of 7 floats of 4 bytes make the 1680 bytes the legacy reader needs. The padding
    // records have nominal 0, which the reader skips, so only the given records become rules.
    data.resize(60 * 7, 0.0f);
    return data;
}

// Returns an empty string when the file cannot be opened, so a missing file and an empty one look
// the same to the caller.
std::string ReadFileBytes(const VokText& path)
{
    std::string bytes;
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.CStr()), GENERIC_READ, FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so the loop has to test the count
    // as well as the result.
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

// The sandbox with its database folder, and the user's right to save.
struct FileSandbox
{
    // The members are built before this body runs, so the sandbox is in place when the folder is
    // made. The archived mark is cleared because an archived database refuses to save.
    FileSandbox() : right(true)
    {
        RegisterDatabaseClasses();
        SettingsSandbox::MakeFolder(SettingsSandbox::Folder(9));
        installed.Database().SetArchived(false);
    }
    VokText Path(const char16_t* name) const { return SettingsSandbox::Folder(9) + name; }
    // The declaration order matters: the sandbox is built first and destroyed last, so it outlives
    // the right and the database.
    SettingsSandbox box;
    DatabaseRight right;
    InstalledDatabase installed;
};

// Both tables, both collections and both switches set.
void FillSample(DiameterInfo& info)
{
    // The values differ from table to table and from a fresh object's default of 48, so a field
    // that was not carried over shows up in ExpectSample.
    AddNsc(info, 100, 24);
    AddNsc(info, 300, 48);
    info.defaultNsc = 72;
    AddRound(info, {200, 200, 201, 199, 198, 199, 197});
    AddRound(info, {250, 251, 252, 253, 249, 248, 247});
    info.useOvalSets = 1;
    info.useRoundSets = 1;
    info.ovalSizes.InsertEntry(Size2D(500, 300), -1);
    info.ovalSizes.GetEntryText1(0) = u"oval";
    info.ovalSizes.AddSet(u"Oval set");
    info.ovalSizes.GetSet(0)->SetValue(0, 1, Size2D(505, 305));
    info.roundSizes.InsertEntry(Size2D(200, 0), -1);
    info.roundSizes.AddSet(u"Round set");
}

void ExpectSample(const DiameterInfo& info)
{
    // A fatal assertion leaves only this helper. It protects the lines below from null tables, but
    // the calling test goes on.
    ASSERT_TRUE(info.nscTable && info.roundTable);
    EXPECT_EQ(Column(info.nscTable, DiameterInfo::FieldDiameter), (std::vector<double>{100, 300}));
    EXPECT_EQ(Column(info.nscTable, DiameterInfo::FieldNsc), (std::vector<double>{24, 48}));
    // This column holds the last of the seven values given to AddRound, so a shift by one field
    // would be noticed here.
    EXPECT_EQ(Column(info.roundTable, DiameterInfo::FieldInside + 2),
              (std::vector<double>{197, 247}));
    EXPECT_EQ(info.defaultNsc, 72);
    EXPECT_EQ(info.useOvalSets, 1);
    EXPECT_EQ(info.useRoundSets, 1);
    EXPECT_EQ(Text(info.ovalSizes.GetSetName(0)), u"Oval set");
    // The cast is needed because GetEntryText1 hands out a text that can be assigned, as
    // FillSample does; here it is only read.
    EXPECT_EQ(Text(const_cast<DiameterInfo&>(info).ovalSizes.GetEntryText1(0)), u"oval");
    EXPECT_TRUE(Same(info.ovalSizes.GetSetValue(0, 0, 1), 505, 305));
    EXPECT_TRUE(Same(info.roundSizes.GetEntrySize(0), 200, 0));
    EXPECT_EQ(Text(info.roundSizes.GetSetName(0)), u"Round set");
}

// Saves the sample and cuts its file 50 bytes short; whole receives the file
// as saved. Empty when the file is too short to cut.
std::string SaveSampleCutShort(const VokText& path, std::string& whole)
{
    DiameterInfo saved;
    FillSample(saved);
    EXPECT_TRUE(SaveDiameterFile(&saved));
    whole = ReadFileBytes(path);
    // More than 60 bytes leave at least 11 after the cut, so an empty result can only mean
    // failure. Callers assert on that before they go on.
    if (whole.size() <= 60u) {
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the empty string tells the caller to stop.
        ADD_FAILURE() << "saved file of " << whole.size() << " bytes";
        return std::string();
    }
    const std::string cut = whole.substr(0, whole.size() - 50);
    // Replaces the file just saved, so the next load finds the shortened one. The caller keeps
    // both versions, to compare and to restore.
    SettingsSandbox::WriteBytes(path, cut.data(), static_cast<unsigned long>(cut.size()));
    return cut;
}

} // namespace

TEST(DiameterDatabaseTest, NormaliseNscBringsCountsToMultiplesOf24)
{
    InstalledDatabase installed;
    // Counts go to the nearest multiple of 24, halves upwards, within 24 and 3600. So 30 is 1.25
    // steps and gives 24, 36 is 1.5 steps and gives 48, and 60 is 2.5 steps and gives 72.
    const struct { int32_t before, after; } defaults[] = {
        {0, 24}, {-5, 24}, {23, 24}, {30, 24}, {36, 48}, {48, 48}, {60, 72}, {2000000000, 3600}};
    for (const auto& k : defaults) {
        DiameterInfo info;
        info.defaultNsc = k.before;
        info.NormaliseNsc();
        ASSERT_NE(info.nscTable, nullptr);   // made on demand
        EXPECT_EQ(info.nscTable->kind, SpecInfo::KindDiameter);
        EXPECT_EQ(info.defaultNsc, k.after) << k.before;
    }

    DiameterInfo info;
    info.defaultNsc = 36;
    // Rules are rounded as well and sorted by diameter: 84 is 3.5 steps and gives 96, 50.7 gives
    // 48. The 10 would round to no step at all; it comes out as 48, equal to the rounded default
    // of 36, and not as 24. The 1e300 fits no integer and is held at MaxNsc.
    AddNsc(info, 900, 84);
    AddNsc(info, 100, 10);
    AddNsc(info, 400, 50.7);
    AddNsc(info, 200, 1e300);
    info.NormaliseNsc();
    EXPECT_EQ(Column(info.nscTable, DiameterInfo::FieldDiameter),
              (std::vector<double>{100, 200, 400, 900}));
    EXPECT_EQ(Column(info.nscTable, DiameterInfo::FieldNsc),
              (std::vector<double>{48, DiameterInfo::MaxNsc, 48, 96}));
}

TEST(DiameterDatabaseTest, NscLookupTakesTheSmallestCoveringRule)
{
    InstalledDatabase installed;   // metric: tolerance 0.001
    DiameterInfo info;
    // Without a table the lookup answers from defaultNsc, which is 48 in a new object.
    EXPECT_EQ(info.GetNscForDiameter(500), 48);   // no table: the default
    info.defaultNsc = 72;
    EXPECT_EQ(info.GetNscForDiameter(500), 72);
    // Out of order on purpose: the nearest rule wins, not the first.
    AddNsc(info, 300, 48);
    AddNsc(info, 100, 24);
    // A rule covers diameters up to its own, plus the tolerance. So 100.0005 still belongs to the
    // rule for 100, 150 goes up to the rule for 300, and 301 lies above both rules and takes the
    // default of 72.
    const struct { double diameter; int32_t nsc; } cases[] = {
        {0, 24}, {100, 24}, {100.0005, 24}, {150, 48}, {300, 48}, {301, 72}};
    for (const auto& k : cases)
        EXPECT_EQ(info.GetNscForDiameter(k.diameter), k.nsc) << k.diameter;

    // Counts that no caller could divide by are bounded.
    AddNsc(info, 1000, 1e300);
    // The bounds hold in the lookup itself, without NormaliseNsc being called first. A diameter of
    // 900 meets the rule for 1000 and gets the upper bound; 1500 meets the rule for 2000, whose 0
    // becomes one step.
    AddNsc(info, 2000, 0);
    EXPECT_EQ(info.GetNscForDiameter(900), DiameterInfo::MaxNsc);
    EXPECT_EQ(info.GetNscForDiameter(1500), DiameterInfo::NscStep);

    // The segment count asked by the drawing code reads the database in use.
    installed.Database().diameters.defaultNsc = 96;
    EXPECT_EQ(DiameterInfo::SegmentCount(10), 96);
}

TEST(DiameterDatabaseTest, RoundTableGivesActualAndNominalDiameters)
{
    InstalledDatabase installed;
    DiameterInfo info;
    // The arguments are the nominal diameter, the end form and whether the inside is wanted. Where
    // nothing matches, the diameter comes back unchanged, so callers get a usable number in that
    // case too.
    EXPECT_EQ(info.GetRoundTableValue(200, 1, false), 200);   // no table
    AddRound(info, {200, 200, 201, 199, 198, 199, 197});
    EXPECT_EQ(info.GetRoundTableValue(200, 1, false), 201);
    EXPECT_EQ(info.GetRoundTableValue(200, 2, true), 197);
    // 200.0009 is within the tolerance of 0.001 and finds the rule for 200, whose inside value for
    // form 0 is 198. 250 finds no rule and is returned as it is.
    EXPECT_EQ(info.GetRoundTableValue(200.0009, 0, true), 198);
    EXPECT_EQ(info.GetRoundTableValue(250, 0, false), 250);
    EXPECT_EQ(info.GetRoundTableValue(200, 3, false), 200);    // no such end form

    // The reverse question needs the adjustment switch unless forced.
    EXPECT_EQ(info.GetNominalDiameter(197, false), 197);
    // 197 is the inside value of form 2 in the rule for 200, so the search backwards gives 200.
    // Without force and with the switch off, the same 197 stays as it is.
    EXPECT_EQ(info.GetNominalDiameter(197, true), 200);
    installed.Database().takeOff.treeSwitch3776 = 1;
    // With the switch on, no force is needed: 201 is an outside value of the rule. 202 is in none
    // of its columns and stays.
    EXPECT_EQ(info.GetNominalDiameter(201, false), 200);
    EXPECT_EQ(info.GetNominalDiameter(202, false), 202);
}

TEST(DiameterDatabaseTest, ActualSizeFollowsTheSwitchTablesAndSets)
{
    InstalledDatabase installed;
    DiameterInfo info;
    AddRound(info, {300, 301, 302, 303, 297, 296, 295});
    AddRound(info, {200, 201, 202, 203, 197, 196, 195});
    info.ovalSizes.InsertEntry(Size2D(600, 300), -1);
    info.ovalSizes.AddSet(u"Oval");
    // The width of -1000000 counts as not set. The lookup further down takes 600 from the nominal
    // size and only the 350 from here.
    info.ovalSizes.GetSet(0)->SetValue(0, 2, Size2D(-1000000, 350));
    info.roundSizes.InsertEntry(Size2D(200, 0), -1);
    info.roundSizes.AddSet(u"Round");
    info.roundSizes.GetSet(0)->SetValue(0, 0, Size2D(204, 0));
    OvalConnector oval(u"Oval");
    // A connector refers to its set by name, so a name without a set is possible; the stranger
    // below covers that case.
    oval.diameterSet = u"Oval";
    CircularConnector round(u"Round");
    round.diameterSet = u"Round";
    CircularConnector stranger(u"Stranger");
    stranger.diameterSet = u"No such set";

    // Switch off: the nominal size whatever the tables hold.
    EXPECT_TRUE(Same(info.GetActualSize(Size2D(200, 0), 1, 1, &round, false), 200, 0));
    installed.Database().takeOff.treeSwitch3776 = 1;

    // Oval end through the round table: only the depth changes.
    EXPECT_TRUE(Same(info.GetActualSize(Size2D(600, 300), 1, 1, &oval, true), 600, 302));
    EXPECT_TRUE(Same(info.GetActualSize(Size2D(600, 300), 0, 2, &oval, true), 600, 297));
    EXPECT_TRUE(Same(info.GetActualSize(Size2D(600, 300), 0, 0, &oval, true), 600, 300));
    // Round end through the round table.
    EXPECT_TRUE(Same(info.GetActualSize(Size2D(200, 0), 2, 2, &round, false), 195, 0));

    // With the sets: a half-set value is completed from the nominal size.
    info.useOvalSets = 1;
    // The round table would give a depth of 303 here, so 350 shows that the set is used instead.
    EXPECT_TRUE(Same(info.GetActualSize(Size2D(600, 300), 2, 1, &oval, true), 600, 350));
    info.useRoundSets = 1;
    // The rule for 200 holds no 204, so this value can only come from the connector's set.
    EXPECT_TRUE(Same(info.GetActualSize(Size2D(200, 0), 1, 0, &round, false), 204, 0));
    // The table would give 202. With the sets in use there is no way back to the table: an unknown
    // set or no connector means the nominal size.
    EXPECT_TRUE(Same(info.GetActualSize(Size2D(200, 0), 1, 1, &stranger, false), 200, 0));
    EXPECT_TRUE(Same(info.GetActualSize(Size2D(200, 0), 1, 1, nullptr, false), 200, 0));
}

TEST(DiameterDatabaseTest, CopiesTakeTheirOwnPartsOnly)
{
    InstalledDatabase installed;
    DiameterInfo source;
    FillSample(source);
    DiameterInfo all;
    all.CopyFrom(&source);
    ExpectSample(all);
    // Changed after the copy was made; a shared table would show the 96 in the copy too.
    source.nscTable->rules.Items()[0]->ValueOf(DiameterInfo::FieldNsc) = 96;   // deep copy
    EXPECT_EQ(Column(all.nscTable, DiameterInfo::FieldNsc), (std::vector<double>{24, 48}));

    DiameterInfo sizes;
    // Set to a value other than the source's 72, so that a copied default would be noticed.
    sizes.defaultNsc = 24;
    // Takes the round table, the size collections and the switches, and leaves the segment counts
    // alone. CopyNscFrom below is its counterpart.
    sizes.CopySizesFrom(&source);
    EXPECT_EQ(sizes.nscTable, nullptr);
    EXPECT_EQ(sizes.defaultNsc, 24);
    EXPECT_EQ(sizes.useRoundSets, 1);
    EXPECT_EQ(sizes.ovalSizes.GetEntryCount(), 1);
    ASSERT_NE(sizes.roundTable, nullptr);

    DiameterInfo nsc;
    nsc.CopyNscFrom(&source);
    EXPECT_EQ(nsc.roundTable, nullptr);
    EXPECT_EQ(nsc.defaultNsc, 72);
    EXPECT_EQ(nsc.ovalSizes.GetEntryCount(), 0);
    // A null source changes nothing, so the values copied before remain.
    nsc.CopyNscFrom(nullptr);
    EXPECT_EQ(nsc.defaultNsc, 72);
}

TEST(DiameterDatabaseTest, StreamRoundTripKeepsEverythingAndAbsentTablesStayAbsent)
{
    InstalledDatabase installed;
    DiameterInfo saved;
    FillSample(saved);
    DiameterInfo loaded;
    ASSERT_EQ(StoreRoundTrip(saved, loaded), 0u);
    ExpectSample(loaded);

    // No NSC table stored: none after reading, over one that was there.
    DiameterInfo bare;
    bare.defaultNsc = 36;
    // The target still holds the sample's tables, so reading has to remove them and not just skip
    // them. The default of 36 comes back unrounded: reading does not normalise, and NormaliseNsc
    // must be called for that.
    ASSERT_EQ(StoreRoundTrip(bare, loaded), 0u);
    EXPECT_EQ(loaded.nscTable, nullptr);
    EXPECT_EQ(loaded.roundTable, nullptr);
    EXPECT_EQ(loaded.defaultNsc, 36);
    loaded.NormaliseNsc();
    ASSERT_NE(loaded.nscTable, nullptr);
    EXPECT_EQ(loaded.nscTable->rules.Count(), 0);

    // A wild default read from a stream is bounded.
    bare.defaultNsc = 2000000000;
    ASSERT_EQ(StoreRoundTrip(bare, loaded), 0u);
    EXPECT_EQ(loaded.defaultNsc, DiameterInfo::MaxNsc);
}

TEST(DiameterDatabaseTest, FileSavedAndLoadedEqual)
{
    FileSandbox sandbox;
    DiameterInfo saved;
    FillSample(saved);
    ASSERT_TRUE(SaveDiameterFile(&saved));
    EXPECT_TRUE(SettingsSandbox::Exists(sandbox.Path(DiameterInfo::FileName)));

    DiameterInfo loaded;
    ASSERT_TRUE(LoadDiameterFile(&loaded, false));
    EXPECT_FALSE(loaded.LoadFailed());
    ExpectSample(loaded);
    EXPECT_TRUE(SettingsSandbox::Messages().empty());

    // Through the database: its diameters section saves and loads with it.
    VokDatabase& db = sandbox.installed.Database();
    db.diameters.CopyFrom(&saved);
    // The file so far holds 72, so reading 96 afterwards proves that SaveSection wrote it anew.
    db.diameters.defaultNsc = 96;
    ASSERT_TRUE(db.SaveSection(VokDatabase::SectionDiameters));
    DiameterInfo again;
    ASSERT_TRUE(LoadDiameterFile(&again, false));
    EXPECT_EQ(again.defaultNsc, 96);
}

TEST(DiameterDatabaseTest, TruncatedFileIsReportedAndNeverSavedOver)
{
    FileSandbox sandbox;
    const VokText path = sandbox.Path(DiameterInfo::FileName);
    std::string whole;
    const std::string cut = SaveSampleCutShort(path, whole);
    ASSERT_FALSE(cut.empty());

    DiameterInfo info;
    EXPECT_FALSE(LoadDiameterFile(&info, false));
    EXPECT_TRUE(info.LoadFailed());
    // The failed load leaves a mark on the object, and saving refuses while it is set. Otherwise
    // the nearly empty object would replace a file that may still be of use.
    EXPECT_FALSE(SaveDiameterFile(&info));
    EXPECT_EQ(ReadFileBytes(path), cut);

    // A legacy file does not replace the damaged one either.
    const std::vector<float> records = LegacyRecords({{150, 151, 152, 153, 149, 148, 147}});
    SettingsSandbox::WriteBytes(sandbox.Path(DiameterInfo::LegacyFileName), records.data(),
                                static_cast<unsigned long>(records.size() * 4));
    DiameterInfo legacy;
    // The legacy records do fill the round table, but the load still counts as failed, so the
    // section file is not written from them.
    EXPECT_FALSE(LoadDiameterFile(&legacy, false));
    EXPECT_TRUE(legacy.LoadFailed());
    EXPECT_EQ(Column(legacy.roundTable, DiameterInfo::FieldDiameter), (std::vector<double>{150}));
    EXPECT_EQ(ReadFileBytes(path), cut);

    // The database reports the section as damaged and does not save it.
    VokDatabase& db = sandbox.installed.Database();
    // Loaded straight into the database's own object, because SectionFileDamaged and SaveSection
    // go by the state of that one.
    LoadDiameterFile(&db.diameters, false);
    EXPECT_TRUE(db.SectionFileDamaged(VokDatabase::SectionDiameters));
    EXPECT_FALSE(db.SaveSection(VokDatabase::SectionDiameters));
    EXPECT_EQ(ReadFileBytes(path), cut);

    // Once a good file is there again, loading clears the mark.
    SettingsSandbox::WriteBytes(path, whole.data(), static_cast<unsigned long>(whole.size()));
    // Uses the object whose load failed above, to show that a successful load makes saving
    // possible again.
    EXPECT_TRUE(LoadDiameterFile(&info, false));
    EXPECT_FALSE(info.LoadFailed());
    EXPECT_TRUE(SaveDiameterFile(&info));
}

TEST(DiameterDatabaseTest, SaveRefusedOnArchivedDatabaseOrWithoutRight)
{
    FileSandbox sandbox;
    const VokText path = sandbox.Path(DiameterInfo::FileName);
    DiameterInfo info;
    {
        // The right is withdrawn for this block only; once it ends, the sandbox's right applies
        // again, as the successful save below needs.
        DatabaseRight right(false);
        EXPECT_FALSE(SaveDiameterFile(&info));
    }
    sandbox.installed.Database().SetArchived(true);
    EXPECT_FALSE(SaveDiameterFile(&info));
    // Neither refused save may leave a file behind, not even an empty one.
    EXPECT_FALSE(SettingsSandbox::Exists(path));
    sandbox.installed.Database().SetArchived(false);
    EXPECT_TRUE(SaveDiameterFile(&info));
    EXPECT_FALSE(SaveDiameterFile(nullptr));
}

TEST(DiameterDatabaseTest, LegacyFileFillsTheRoundTable)
{
    FileSandbox sandbox;
    const VokText legacyPath = sandbox.Path(DiameterInfo::LegacyFileName);
    const std::vector<float> records = LegacyRecords({{300, 301, 302, 303, 297, 296, 295},
                                                      {0, 9, 9, 9, 9, 9, 9},
                                                      {100, 101, 102, 103, 97, 96, 95}});

    // One byte short: refused, the table untouched.
    SettingsSandbox::WriteBytes(legacyPath, records.data(), 1679);
    DiameterInfo info;
    EXPECT_FALSE(info.ReadLegacyFile());
    EXPECT_EQ(info.roundTable, nullptr);

    // Longer than needed: the first 1680 bytes count; nominal 0 is skipped
    // and the records after it are still read; the table comes out sorted.
    std::vector<float> longer(records);
    // 500 floats make 2000 bytes. The floats from index 420 on are 555 and would appear as extra
    // rules if they were read.
    longer.resize(500, 555.0f);
    SettingsSandbox::WriteBytes(legacyPath, longer.data(), 2000);
    ASSERT_TRUE(info.ReadLegacyFile());
    ASSERT_NE(info.roundTable, nullptr);
    EXPECT_EQ(info.roundTable->kind, SpecInfo::KindDiameter2);
    EXPECT_EQ(Column(info.roundTable, DiameterInfo::FieldDiameter),
              (std::vector<double>{100, 300}));
    EXPECT_EQ(Column(info.roundTable, DiameterInfo::FieldOutside + 1),
              (std::vector<double>{102, 302}));
    EXPECT_EQ(Column(info.roundTable, DiameterInfo::FieldInside + 2),
              (std::vector<double>{95, 295}));

    // A load without a section file takes the legacy table over, says so
    // and writes the section file.
    SettingsSandbox::WriteBytes(legacyPath, records.data(), 1680);
    DiameterInfo loaded;
    // The result is false although the round table gets filled. Callers must ask LoadFailed to
    // tell a missing section file from a damaged one.
    EXPECT_FALSE(LoadDiameterFile(&loaded, false));   // no file: not read
    EXPECT_FALSE(loaded.LoadFailed());
    EXPECT_EQ(SettingsSandbox::Messages().size(), 1u);
    EXPECT_EQ(Column(loaded.roundTable, DiameterInfo::FieldDiameter),
              (std::vector<double>{100, 300}));
    // A second object shows that the table now comes from the section file written by the load
    // before; no further message appears.
    DiameterInfo reread;
    ASSERT_TRUE(LoadDiameterFile(&reread, false));
    EXPECT_EQ(Column(reread.roundTable, DiameterInfo::FieldDiameter),
              (std::vector<double>{100, 300}));
    EXPECT_EQ(SettingsSandbox::Messages().size(), 1u);   // the table was there
}

TEST(DiameterDatabaseTest, DamagedFileLeavesTheTablesAsTheyWere)
{
    FileSandbox sandbox;
    const VokText path = sandbox.Path(DiameterInfo::FileName);
    std::string whole;
    const std::string cut = SaveSampleCutShort(path, whole);
    ASSERT_FALSE(cut.empty());

    // The first sections of the file read; none of them is taken.
    DiameterInfo info;
    // These values differ from the sample in the file, so a partly applied load would show in the
    // rule or in the default.
    AddNsc(info, 150, 96);
    info.defaultNsc = 96;
    EXPECT_FALSE(LoadDiameterFile(&info, false));
    EXPECT_TRUE(info.LoadFailed());
    EXPECT_EQ(Column(info.nscTable, DiameterInfo::FieldDiameter), (std::vector<double>{150}));
    EXPECT_EQ(info.defaultNsc, 96);
    EXPECT_EQ(info.roundTable, nullptr);
}
