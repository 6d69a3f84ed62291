#include "testing/VokTest.h"

#include <memory>
#include <string>
#include <vector>
#include <windows.h>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/SpecDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/DbTestEntry.h"
#include "database/tests/SettingsSandbox.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

// Reads in blocks of 4096 bytes until a read fails or yields nothing. A file that can't be opened
// gives an empty vector, so callers can't tell a missing file from an empty one; a test that needs
// the file to exist checks that the result isn't empty.
std::vector<uint8_t> ReadFileBytes(const std::u16string& path)
{
    std::vector<uint8_t> bytes;
    HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.c_str()), GENERIC_READ,
                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    uint8_t buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    CloseHandle(h);
    return bytes;
}

// CREATE_ALWAYS cuts an existing file to nothing first, so writing a shorter content leaves no
// tail of the old one. The truncation test depends on this when it writes over the same path again
// and again. With an empty vector the write is skipped and a file of length zero remains.
void WriteFileBytes(const std::u16string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.c_str()), GENERIC_WRITE, 0,
                           nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    if (!bytes.empty())
        WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
    CloseHandle(h);
}

// Answers OK at once without opening a window, so a load or save that reports a problem can't
// leave the run waiting for a click.
int32_t QuietMessage(const UiMessageRequest&)
{
    return IDOK;
}

// The caller gets a bare pointer and is expected to hand it to a table's Add; the tests never
// delete it themselves.
SpecInfo* Spec(const char16_t* name, int32_t kind = SpecInfo::KindItem)
{
    SpecInfo* spec = new SpecInfo(kind);
    spec->name = name;
    return spec;
}

// An item rule for a category mask and material with results.
SpecCauseEffect* ItemRule(SpecInfo& spec, int32_t category, double material, double width,
                          std::vector<std::pair<int32_t, double>> values)
{
    // The new rule already has the conditions and results of the spec's kind, so the code below
    // only fills in values. A field that isn't set here keeps its template value.
    SpecCauseEffect* rule = spec.AddRule(-1);
    rule->ValueOf(SpecField::Category) = category;
    if (SpecCause* m = rule->GetCondition(SpecField::Material))
        m->value = material;
    rule->ValueOf(SpecField::Width) = width;
    // Pairs are written in order, so if a field appears twice the last value stays. A field the
    // rule doesn't have takes no value, which is why extra connector names must be added to the
    // spec before its rules are filled.
    for (const auto& v : values)
        rule->ValueOf(v.first) = v.second;
    return rule;
}

// A database folder of its own, the right to edit the database, quiet
// message boxes and an installed main database; all undone afterwards.
class SpecFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The installed database is a member, so it exists before this runs and is destroyed after
        // TearDown. The folder is made here and released there, which keeps its life inside that
        // of the database.
        m_folder.reset(new DatabaseFolder(u"specfile_"));
        m_handler = SetUiMessageHandler(QuietMessage);
        // Saving is refused while the main database is marked as archived, so the mark is cleared
        // before a test tries to save.
        m_db.Database().SetArchived(false);
        RegisterDatabaseClasses();
    }
    void TearDown() override
    {
        // Puts back the handler that SetUp received in exchange for the quiet one, so later tests
        // see the handler that was there before.
        SetUiMessageHandler(m_handler);
        m_folder.reset();
    }
    std::u16string Path(const char16_t* name) const { return m_folder->Path(name); }

    InstalledDatabase m_db;
    std::unique_ptr<DatabaseFolder> m_folder;
    UiMessageHandler m_handler = nullptr;
};

// A specification written by an older program: section 1 ends after the
// size basis.
class ShortSpec : public Storable
{
public:
    explicit ShortSpec(int32_t basis) : sizeBasis(basis) {}
    // Claims the class number of the real SpecInfo, so the reader builds a SpecInfo from these
    // bytes.
    uint32_t ClassId() const override { return SpecInfo::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t kind = 0;
        VokText name(u"Old"), text;
        archive.Transfer(kind);
        archive.TransferText(name);
        archive.TransferText(text);
        archive.Transfer(sizeBasis);
        // Closing the object here is what makes it old: the reader finds no stiffener basis after
        // the size basis and has to work one out.
        archive.EndObject();
    }
    int32_t sizeBasis;
};

// The outer object of the old file, written under the class number of SpecDatabase. It holds one
// entry, with two numbers before it and the kind and reserved number after it; this order has to
// match what SpecDatabase reads.
class ShortSpecFile : public Storable
{
public:
    explicit ShortSpecFile(int32_t basis) : spec(basis) {}
    uint32_t ClassId() const override { return SpecDatabase::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t n = 1, empty = 0, kind = 0, reserved = 0;
        archive.Transfer(n);
        archive.Transfer(empty);
        archive.WriteObject(&spec);
        archive.Transfer(kind);
        archive.Transfer(reserved);
        archive.EndObject();
    }
    ShortSpec spec;
};

} // namespace

// ---- numbers and lookups ------------------------------------------------------

TEST(SpecDatabaseTest, LookupsGivePlaceholderOrNull)
{
    InstalledDatabase db;
    SpecDatabase d(SpecDatabase::KindInsulation);
    for (const char16_t* name : {u"A", u"B", u"C"})
        d.Add(Spec(name, SpecInfo::KindInsulation));
    d.GetSpec(2, true)->doubleWall = 1;

    // Numbers start at 1, so 2 is B. Both 0 and 7 lie outside 1 to 3 and give null when the second
    // argument allows it.
    EXPECT_EQ(u"B", Text(d.GetSpec(2, false)->name));
    EXPECT_EQ(nullptr, d.GetSpec(0, true));
    EXPECT_EQ(nullptr, d.GetSpec(7, true));

    SpecInfo* zero = d.GetSpec(0, false);
    EXPECT_EQ(IdText(162), Text(zero->name));
    EXPECT_EQ(SpecDatabase::KindInsulation, zero->kind);
    EXPECT_EQ(IdText(162) + u"*", Text(d.GetSpec(7, false)->name));

    // The special number, also when null is allowed; its double-wall mark
    // stays through later missing lookups.
    SpecInfo* special = d.GetSpec(DbValue::SpecialSpec, true);
    ASSERT_NE(nullptr, special);
    EXPECT_EQ(IdText(184), Text(special->name));
    EXPECT_EQ(DbValue::SpecialSpec, special->doubleWall);
    EXPECT_EQ(DbValue::SpecialSpec, d.GetSpec(9, false)->doubleWall);
    // The special entry isn't stored in the table, so it has no number and 0 is returned.
    EXPECT_EQ(0, d.NumberOf(special));
}

TEST(SpecDatabaseTest, DeletingKeepsNumbersAndDropsTrailingGaps)
{
    InstalledDatabase db;
    SpecDatabase d;
    for (const char16_t* name : {u"A", u"B", u"C"})
        d.Add(Spec(name));
    // Deleting leaves a gap instead of moving later entries, since other records refer to entries
    // by number. Count(true) includes the gap and gives 3, Count(false) gives 2, and C keeps
    // number 3. The next Add fills the gap, so D becomes 2.
    EXPECT_TRUE(d.Delete(2));
    EXPECT_FALSE(d.Delete(2));
    EXPECT_EQ(3, d.Count(true));
    EXPECT_EQ(2, d.Count(false));
    EXPECT_EQ(u"C", Text(d.GetSpec(3, true)->name));
    SpecInfo* added = Spec(u"D");
    EXPECT_EQ(2, d.Add(added));
    EXPECT_EQ(2, d.NumberOf(added));

    // With 2 already a gap, deleting 3 leaves two empty places at the end. Both are dropped, and
    // the count goes from 3 to 1.
    d.Delete(2);
    EXPECT_TRUE(d.Delete(3));
    EXPECT_EQ(1, d.Count(true));
}

TEST(SpecDatabaseTest, EntriesInUseCannotBeDeleted)
{
    InstalledDatabase db;
    VokDatabase& database = db.Database();
    for (const char16_t* name : {u"A", u"B", u"C"})
        database.specs.Add(Spec(name));
    database.insulationSpecs.Add(Spec(u"I", SpecInfo::KindInsulation));
    database.specs.GetSpec(2, true)->tag = u"Content";
    database.specs.GetSpec(3, true)->tag = u"content";
    database.takeOff.DefaultSpecFor(4) = 2;
    database.takeOff.DefaultInsulSpecFor(2) = 1;

    SpecDatabase::CountReferences(&database);
    EXPECT_FALSE(database.specs.Delete(2));
    EXPECT_FALSE(database.insulationSpecs.Delete(1));
    // Removing a tag deletes only the entries nobody names.
    EXPECT_EQ(1, database.specs.RemoveTag(1, VokText(u"CONTENT")));
    // Tags compare without case, so B and C both match. C is named by nobody and goes, together
    // with its place at the end; B is in use and stays.
    EXPECT_EQ(2, database.specs.Count(true));
    EXPECT_EQ(u"B", Text(database.specs.GetSpec(2, true)->name));

    database.takeOff.DefaultSpecFor(4) = 0;
    // The counts have to be taken again after the default is cleared; with the new counts B is
    // free and can be deleted.
    SpecDatabase::CountReferences(&database);
    EXPECT_TRUE(database.specs.Delete(2));
    EXPECT_EQ(1, database.specs.Count(true));
}

TEST(SpecDatabaseTest, EveryEntryCountsWhatItNames)
{
    InstalledDatabase db;
    VokDatabase& database = db.Database();
    MaterialDef* steel = new MaterialDef(MaterialDef::KindSheet);
    // Gauges are numbered from 0 and connectors, seams and stiffeners from 1. So gauge 1 in a rule
    // below means the second gauge, while connector 2 means the second connector.
    steel->AddGauge(new GaugeDef(0.8, 22));
    steel->AddGauge(new GaugeDef(1.0, 20));
    const int32_t material = database.materials.AddMaterial(steel);
    // The casts give the list a single element type; three different pointer types could not be
    // deduced into one list.
    for (DbHolder* section : {static_cast<DbHolder*>(&database.connectors),
                              static_cast<DbHolder*>(&database.seams),
                              static_cast<DbHolder*>(&database.stiffeners)}) {
        section->AddEntry(new TestEntry(u"one"));
        section->AddEntry(new TestEntry(u"two"));
    }
    // No owner record: its references count all the same.
    SpecInfo* spec = Spec(u"Plain");
    ItemRule(*spec, 2, material, 500,
             {{SpecField::Gauge, 1}, {SpecField::Connector, 2},
              {SpecField::OtherConnector, DbValue::NotGiven}, {SpecField::Seam, 1},
              {SpecField::Stiffener, 2}});
    // Round rules name no stiffener.
    ItemRule(*spec, 4, material, 500, {{SpecField::Stiffener, 1}});
    database.specs.Add(spec);
    database.specs.CountUses(&database);

    // Both rules name the material, the round one included, which gives 2. Only the first rule
    // sets a gauge, so the second gauge has one use and the first has none.
    EXPECT_EQ(2, steel->useCount);
    EXPECT_EQ(0, steel->GaugeAt(0)->useCount);
    EXPECT_EQ(1, steel->GaugeAt(1)->useCount);
    EXPECT_FALSE(database.connectors.GetEntry(1, true)->IsInUse());
    EXPECT_TRUE(database.connectors.GetEntry(2, true)->IsInUse());
    EXPECT_TRUE(database.seams.GetEntry(1, true)->IsInUse());
    EXPECT_FALSE(database.stiffeners.GetEntry(1, true)->IsInUse());
    EXPECT_TRUE(database.stiffeners.GetEntry(2, true)->IsInUse());
    EXPECT_EQ(0, spec->useCount);

    // An insulation rule: its material and gauge; -1 names none.
    SpecInfo* wrap = Spec(u"Wrap", SpecInfo::KindInsulation);
    SpecCauseEffect* rule = wrap->AddRule(-1);
    rule->ValueOf(SpecField::InsulationMaterial) = material;
    rule->ValueOf(SpecField::InsulationGauge) = 0;
    rule->ValueOf(SpecField::SkinConnector) = 1;
    database.insulationSpecs.Add(wrap);
    database.insulationSpecs.CountUses(&database);
    // CountUses adds to the counts already present: 2 from the item rules plus 1 from this rule
    // makes 3. Gauge 0 and connector 1, unused until now, get their first use.
    EXPECT_EQ(3, steel->useCount);
    EXPECT_EQ(1, steel->GaugeAt(0)->useCount);
    EXPECT_TRUE(database.connectors.GetEntry(1, true)->IsInUse());
}

TEST(SpecDatabaseTest, RemoveTagMode2KeepsEntries)
{
    InstalledDatabase db;
    SpecDatabase d;
    d.Add(Spec(u"A"));
    d.Add(Spec(u"B"));
    d.GetSpec(1, true)->tag = u"X";
    // Mode 2 clears the tag but leaves the entry in place, and the result counts the entries
    // changed. The match again ignores case.
    EXPECT_EQ(1, d.RemoveTag(2, VokText(u"x")));
    EXPECT_TRUE(d.GetSpec(1, true)->tag.IsEmpty());
    // Mode 3 with an empty tag reports nothing changed, although the tag of entry 1 is empty by
    // now.
    EXPECT_EQ(0, d.RemoveTag(3, VokText(u"")));
    EXPECT_EQ(2, d.Count(false));
}

TEST(SpecDatabaseTest, UniqueNamesAndSearch)
{
    InstalledDatabase db;
    SpecDatabase d;
    // An empty name is replaced by a standard text. A taken name gets the first free number from 2
    // on, compared without case: "Duct" and "duct #2" exist, so the answer is "Duct #3". A free
    // name comes back unchanged.
    EXPECT_EQ(IdText(136), Text(d.MakeUniqueName(VokText())));
    d.Add(Spec(u"Duct"));
    d.Add(Spec(u"duct #2"));
    EXPECT_EQ(u"Duct #3", Text(d.MakeUniqueName(VokText(u"Duct"))));
    EXPECT_EQ(u"Pipe", Text(d.MakeUniqueName(VokText(u"Pipe"))));

    d.Add(Spec(u"Duct"));
    d.GetSpec(3, true)->group = u"Low";
    const VokText low(u"Low"), high(u"High");
    // Without a group the first entry of that name wins, which is 1. With a group, the entry in
    // that group is preferred, which is 3.
    EXPECT_EQ(1, d.FindByName(VokText(u"DUCT"), nullptr));
    EXPECT_EQ(3, d.FindByName(VokText(u"duct"), &low));
    EXPECT_EQ(3, d.FindByName(VokText(u"duct"), &high));   // the last of the name alone
    EXPECT_EQ(0, d.FindByName(VokText(u"none"), nullptr));

    // The item specification for a shape and material.
    ItemRule(*d.GetSpec(1, true), 4, 2, 500, {});
    // The rule's category is the mask 4, which shape 2 meets (1 << 2) and shape 1 doesn't. Entry 3
    // has the same name but no rules, so it is passed over.
    EXPECT_EQ(1, d.FindItemSpec(VokText(u"duct"), 2, 2));
    EXPECT_EQ(0, d.FindItemSpec(VokText(u"duct"), 1, 2));
    EXPECT_EQ(0, d.FindItemSpec(VokText(u"duct"), 2, 3));
}

TEST(SpecDatabaseTest, AssignCopiesAndTakeEntriesMoves)
{
    InstalledDatabase db;
    SpecDatabase source(SpecDatabase::KindHanger);
    source.Add(Spec(u"A", SpecInfo::KindHanger));
    source.Add(Spec(u"B", SpecInfo::KindHanger));
    source.Add(Spec(u"C", SpecInfo::KindHanger));
    source.Delete(2);
    source.reserved = 7;

    SpecDatabase copy;
    copy.Add(Spec(u"old"));
    // Assign replaces what the copy held, including its kind, and keeps gaps so that numbers stay
    // the same. Entries are duplicated: equal in content but at other addresses.
    copy.Assign(source);
    EXPECT_EQ(SpecDatabase::KindHanger, copy.Kind());
    EXPECT_EQ(7, copy.reserved);
    ASSERT_EQ(3, copy.Count(true));
    EXPECT_EQ(nullptr, copy.GetSpec(2, true));
    EXPECT_NE(source.GetSpec(3, true), copy.GetSpec(3, true));
    EXPECT_TRUE(copy.GetSpec(3, true)->Equals(source.GetSpec(3, true)));

    SpecDatabase taker;
    for (const char16_t* name : {u"1", u"2", u"3", u"4", u"5"})
        taker.Add(Spec(name));
    // The pointer is kept from before the move, because the source is empty afterwards. Finding
    // the same pointer at number 3 of the taker shows that the entry itself moved and kept its
    // number. The result 2 counts entries, not the gap.
    SpecInfo* third = source.GetSpec(3, true);
    EXPECT_EQ(2, taker.TakeEntries(source));
    EXPECT_EQ(0, source.Count(true));
    EXPECT_EQ(third, taker.GetSpec(3, true));
}

// ---- files ----------------------------------------------------------------------

TEST_F(SpecFileTest, EmptyFolderGivesEmptySectionsThatSaveAndReloadEqual)
{
    // Missing files count as empty sections, not as damaged ones, so loading succeeds.
    VokDatabase& database = m_db.Database();
    ASSERT_TRUE(database.LoadAll(nullptr));
    EXPECT_EQ(0, database.specs.Count(true));
    EXPECT_EQ(SpecDatabase::KindItem, database.specs.Kind());
    EXPECT_EQ(SpecDatabase::KindHanger, database.hangerSpecs.Kind());
    EXPECT_EQ(SpecDatabase::KindInsulation, database.insulationSpecs.Kind());
    for (int32_t id : {1, 36, 37})
        EXPECT_FALSE(database.SectionFileDamaged(id));

    ASSERT_TRUE(database.SaveAll());
    for (const char16_t* name : {u"Specs.VOK", u"HSpecs.VOK", u"ISpecs.VOK"})
        EXPECT_FALSE(ReadFileBytes(Path(name)).empty()) << VokTestNarrow(name);
    for (SpecDatabase* d : {&database.specs, &database.hangerSpecs, &database.insulationSpecs}) {
        SpecDatabase again;
        // The kind must be set before loading because it decides which file is read.
        again.SetKind(d->Kind());
        EXPECT_TRUE(again.Load(false));
        EXPECT_EQ(0, again.Count(true));
        EXPECT_EQ(d->Kind(), again.Kind());
    }
}

TEST_F(SpecFileTest, SpecificationsSaveAndReloadWithTheirNumbers)
{
    SpecDatabase d;
    for (const char16_t* name : {u"A", u"B", u"C"})
        d.Add(Spec(name));
    SpecInfo* a = d.GetSpec(1, true);
    a->sizeBasis = 3;
    a->stiffenerBasis = 2;
    a->tag = u"T";
    a->group = u"G";
    // The extra name has to come before the rule is filled, since it is what gives the rule a
    // place for the ExtraConnector value.
    a->AddExtraConnectorName(VokText(u"Spigot"));
    // The rule names the default length's category, material and class exactly.
    ItemRule(*a, 2, 1, 600, {{SpecField::Gauge, 3}, {SpecField::Connector, 4},
                             {SpecField::ExtraConnector, 5}, {SpecField::ItemClass, 1}});
    ItemRule(*a, 6, DbValue::AnyMaterial, 1000, {{SpecField::Seam, 2}});
    a->SetDefaultLength(2, 1, 1, 1500);
    d.GetSpec(3, true)->text = u"Third";
    ASSERT_TRUE(d.Delete(2));
    d.reserved = 5;
    ASSERT_TRUE(d.Save());

    SpecDatabase again;
    ASSERT_TRUE(again.Load(true));
    // The gap at 2 is stored as well, so C is still 3 after loading and the next Add takes number
    // 2.
    ASSERT_EQ(3, again.Count(true));
    EXPECT_EQ(nullptr, again.GetSpec(2, true));
    EXPECT_EQ(5, again.reserved);
    EXPECT_TRUE(again.GetSpec(1, true)->Equals(a));
    EXPECT_EQ(u"T", Text(again.GetSpec(1, true)->tag));
    EXPECT_EQ(1500, again.GetSpec(1, true)->GetDefaultLength(2, 1, 1));
    EXPECT_TRUE(again.GetSpec(3, true)->Equals(d.GetSpec(3, true)));
    EXPECT_EQ(2, again.Add(Spec(u"New")));

    // The kind stored in the file gives way to the database's own.
    SpecDatabase hangers(SpecDatabase::KindHanger);
    ASSERT_TRUE(hangers.Save());   // no file of that name yet
    // Puts the item file's content under the hanger file's name, so the stored kind differs from
    // that of the table loading it.
    WriteFileBytes(Path(u"HSpecs.VOK"), ReadFileBytes(Path(u"Specs.VOK")));
    ASSERT_TRUE(hangers.Load(false));
    EXPECT_EQ(SpecDatabase::KindHanger, hangers.Kind());
    EXPECT_EQ(2, hangers.Count(false));

    // Saving is refused for a job's archived database and without the right.
    m_db.Database().SetArchived(true);
    EXPECT_FALSE(again.Save());
    m_db.Database().SetArchived(false);
    {
        // The right is withheld only while this object lives; the block ends that before the last
        // save, which must succeed.
        DatabaseRight none(false);
        EXPECT_FALSE(again.Save());
    }
    EXPECT_TRUE(again.Save());
}

TEST_F(SpecFileTest, TruncatedFileFailsAndIsNeverSavedOver)
{
    SpecDatabase d;
    d.Add(Spec(u"A"));
    d.Add(Spec(u"B"));
    ItemRule(*d.GetSpec(1, true), 2, 0, 500, {{SpecField::Gauge, 1}});
    ASSERT_TRUE(d.Save());
    const std::u16string path = Path(u"Specs.VOK");
    const std::vector<uint8_t> whole = ReadFileBytes(path);
    ASSERT_GT(whole.size(), 100u);

    // Tries each length from one byte to one byte short of the whole, so a cut can fall inside any
    // part of the file.
    for (size_t n = 1; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
        WriteFileBytes(path, cut);
        SpecDatabase loaded;
        // An entry is present before loading to show that a failed load leaves the table empty
        // rather than with its old content.
        loaded.Add(Spec(u"before"));
        EXPECT_FALSE(loaded.Load(false));
        EXPECT_TRUE(loaded.LoadFailed());
        EXPECT_EQ(0, loaded.Count(true));
        // After a failed load, saving would replace the user's file with an empty table. It has to
        // be refused, and the bytes on disk must be the same as before.
        EXPECT_FALSE(loaded.Save());
        ASSERT_EQ(cut, ReadFileBytes(path));
    }
    // Through the database: the section is reported damaged and kept.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + whole.size() / 2);
    WriteFileBytes(path, cut);
    m_db.Database().LoadAll(nullptr);
    EXPECT_TRUE(m_db.Database().SectionFileDamaged(VokDatabase::SectionSpecs));
    EXPECT_FALSE(m_db.Database().SaveSection(VokDatabase::SectionSpecs));
    EXPECT_EQ(cut, ReadFileBytes(path));
    // The other sections still save.
    EXPECT_TRUE(m_db.Database().SaveSection(VokDatabase::SectionHangerSpecs));
}

TEST_F(SpecFileTest, OldFileTakesStiffenerBasisFromSizeBasis)
{
    // Indexed by size basis: 0 and 1 give stiffener basis 1, while 2 and 3 give 2.
    const int32_t expected[] = {1, 1, 2, 2};
    for (int32_t basis = 0; basis < 4; ++basis) {
        SCOPED_TRACE(basis);
        {
            ShortSpecFile file(basis);
            StoreArchive out(Path(u"Specs.VOK").c_str(), StoreArchive::Writing, 3, 0, nullptr,
                             false, StoreArchive::TextModeUnicode);
            // The outer object is opened and serialised by hand, while its entry goes through
            // WriteObject. The block ends the archive's life before the file is read.
            out.BeginObject(&file);
            file.Serialise(out);
            ASSERT_TRUE(out.CloseFile());
        }
        SpecDatabase d;
        ASSERT_TRUE(d.Load(false));
        ASSERT_NE(nullptr, d.GetSpec(1, true));
        EXPECT_EQ(u"Old", Text(d.GetSpec(1, true)->name));
        EXPECT_EQ(expected[basis], d.GetSpec(1, true)->stiffenerBasis);
    }
}

TEST_F(SpecFileTest, WholeDatabaseStreamCarriesTheSections)
{
    VokDatabase& source = m_db.Database();
    source.specs.Add(Spec(u"Item"));
    source.hangerSpecs.Add(Spec(u"Hanger", SpecInfo::KindHanger));
    source.insulationSpecs.Add(Spec(u"Wrap", SpecInfo::KindInsulation));
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&source, block));

    VokDatabase target;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&target, block));
    EXPECT_EQ(u"Item", Text(target.specs.GetSpec(1, false)->name));
    EXPECT_EQ(u"Hanger", Text(target.hangerSpecs.GetSpec(1, false)->name));
    EXPECT_EQ(u"Wrap", Text(target.insulationSpecs.GetSpec(1, false)->name));
    EXPECT_EQ(SpecDatabase::KindInsulation, target.insulationSpecs.Kind());
}
