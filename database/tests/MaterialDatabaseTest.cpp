/*
 * Tests the store of sheet and insulation materials: slot handling, size tables, comparison,
 * lookups, the stored form and the links to supplier price lists. Small builders make materials,
 * raw file bytes and a hand-written version-1 stream. The plain tests work in memory, while the
 * fixture tests run in a folder of their own with message boxes silenced, because loading and
 * saving go through real files. File tests save or write a file first, then load it into a fresh
 * database, so nothing left in memory can hide a field that was not stored. The supplier tests
 * swap a local supplier list into the installed database and put the former pointer back at the
 * end.
 */
#include "testing/VokTest.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/DynArray.h"
#include "database/materials/MaterialDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "estimating/SupplierGroupDatabase.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

// Gauge numbers count down from 30 in the order given, so {1.0, 1.2, 1.5} gets 30, 29 and 28. The
// caller owns the result until it is added to a database; tests that keep it to themselves delete
// it.
MaterialDef* Material(const char16_t* name, std::vector<double> thicknesses, int32_t kind = 0)
{
    MaterialDef* m = new MaterialDef(kind);
    m->name = name;
    int32_t number = 30;
    for (double t : thicknesses)
        m->AddGauge(new GaugeDef(t, number--));
    return m;
}

// A file that cannot be opened and an empty file both come back as no bytes.
std::vector<uint8_t> ReadFileBytes(const std::u16string& path)
{
    std::vector<uint8_t> bytes;
    HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.c_str()), GENERIC_READ,
                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    uint8_t buffer[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes read, so the count has to end the
    // loop, not the return value alone.
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    CloseHandle(h);
    return bytes;
}

// CREATE_ALWAYS cuts an existing file to nothing first, so a shorter content leaves no tail of the
// longer one. An empty vector leaves a file of zero length.
void WriteFileBytes(const std::u16string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.c_str()), GENERIC_WRITE, 0,
                           nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    if (!bytes.empty())
        WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
    CloseHandle(h);
}

// Answers at once with IDOK, so a load or save that reports a problem does not wait for a user.
int32_t QuietMessage(const UiMessageRequest&)
{
    return IDOK;
}

// A version-1 material: the gauges follow the first fields in the same
// section, without absent flags.
class OldMaterial : public Storable
{
public:
    // Gives the id of the current class, so the reader takes this record for a MaterialDef and has
    // to cope with the older layout.
    uint32_t ClassId() const override { return MaterialDef::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        VokText name(u"Old steel"), code(u"OS"), reference, note, group(u"Mill");
        double density = 7.85;
        // The order of these calls is the file layout. Moving one changes what the reader finds in
        // each field.
        archive.TransferText(name);
        archive.TransferText(code);
        archive.TransferText(reference);
        archive.TransferDouble(density);
        // The count stands before the gauges and must match the number of WriteObject calls that
        // follow.
        int32_t n = 2;
        archive.Transfer(n);
        GaugeDef a(0.8, 22), b(1.2, 18);
        // Only the second gauge gets a size, in table 0; the conversion test looks for its width
        // of 2500 there.
        b.AddSize(Size2D(2500, 1250), 0, 0);
        archive.WriteObject(&a);
        archive.WriteObject(&b);
        int32_t kind = 0;
        archive.Transfer(kind);
        archive.TransferText(note);
        archive.TransferText(group);
        // The record ends without a further section, which is why fields of later sections must
        // come out of a load with their defaults.
        archive.EndObject();
    }
};

// The version-1 container around one OldMaterial: a count, the material, three integers, then a
// second section with a single zero. As in OldMaterial, the call order is the layout.
class OldDatabase : public Storable
{
public:
    uint32_t ClassId() const override { return MaterialDatabase::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t n = 1, zero = 0, flag = 1;
        archive.Transfer(n);
        OldMaterial m;
        archive.WriteObject(&m);
        archive.Transfer(zero);
        archive.Transfer(zero);
        archive.Transfer(flag);
        archive.NextSection();
        archive.Transfer(zero);
        archive.EndObject();
    }
};

// A database folder of its own, the right to edit the database, quiet
// message boxes and an installed main database; all undone afterwards.
class MaterialFileTest : public testing::Test
{
protected:
    // The installed database is a member, so it already exists here. It is marked as not archived
    // because Save refuses an archived one.
    void SetUp() override
    {
        m_folder.reset(new DatabaseFolder(u"matfile_"));
        m_handler = SetUiMessageHandler(QuietMessage);
        m_db.Database().SetArchived(false);
        RegisterDatabaseClasses();
    }
    // Puts back the handler that SetUp replaced before the folder goes. The installed database
    // outlives both, as members are destroyed after TearDown.
    void TearDown() override
    {
        SetUiMessageHandler(m_handler);
        m_folder.reset();
    }
    std::u16string Path(const char16_t* name) const { return m_folder->Path(name); }

    InstalledDatabase m_db;
    std::unique_ptr<DatabaseFolder> m_folder;
    UiMessageHandler m_handler = nullptr;
};

} // namespace

// Other data refers to materials by index, as the lookups here do, so removal empties a slot
// instead of closing the gap: D stays at 3 after C at 2 is gone, and the next material added takes
// slot 2.
TEST(MaterialDatabaseTest, RemovedSlotsKeepIndexesAndAreReused)
{
    InstalledDatabase db;
    MaterialDatabase d;
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"})
        d.AddMaterial(Material(name, {1.0}));
    EXPECT_TRUE(d.RemoveMaterial(2));
    // The slot is already empty, so a second removal reports false and changes nothing.
    EXPECT_FALSE(d.RemoveMaterial(2));
    EXPECT_EQ(5, d.Count());
    EXPECT_EQ(u"D", Text(d.GetMaterial(3, false)->name));
    EXPECT_EQ(nullptr, d.GetMaterial(2, true));
    EXPECT_EQ(2, d.AddMaterial(Material(u"F", {1.0})));

    // Removing the last drops the empty slots before it too.
    d.RemoveMaterial(3);
    d.RemoveMaterial(4);
    // Removing D leaves an empty slot 3 with E still behind it at 4. Removing E then takes both
    // off the end, leaving A, B and F.
    EXPECT_EQ(3, d.Count());

    // Gauges: the last empty slot is refilled.
    MaterialDef* m = Material(u"G", {0.5, 0.6, 0.7});
    m->RemoveGauge(0);
    m->RemoveGauge(1);
    // gauges.Count() counts slots, empty ones included, while GaugeCount() counts gauges. After
    // the refill of slot 1 there are three slots but two gauges.
    EXPECT_EQ(3, m->gauges.Count());
    EXPECT_EQ(1, m->AddGauge(new GaugeDef(0.9, 0)));
    EXPECT_EQ(2, m->GaugeCount());
    // This material was never handed to a database, so the test has to free it.
    delete m;
}

TEST(MaterialDatabaseTest, SizeTablesKeepNamesValuesAndSelection)
{
    InstalledDatabase db;
    GaugeDef g(1.0, 20);
    g.AddSize(Size2D(3000, 1500), 3, 0);
    EXPECT_EQ(1, g.GetSizeCount(3));
    // A size added to table 3 turns up in table 0 as well, and removing it from table 3 takes it
    // out of table 0 again, as the checks after RemoveSize show.
    EXPECT_EQ(1, g.GetSizeCount(0));
    EXPECT_EQ(0, g.sizeTables[0].selected);
    g.AddSize(Size2D(2000, 1000), 3, 0);
    g.sizeTables[3].selected = 7;
    // The selection 7 lies beyond the two sizes, so the first size, 3000 wide, is used instead.
    EXPECT_EQ(3000, g.GetSelectedSize(3).Width());
    // An empty table, or an index past the end as in the next check, gives a size of zero width
    // and not an error.
    EXPECT_EQ(0, g.GetSelectedSize(2).Width());
    EXPECT_EQ(0, g.GetSize(9, 0).Width());
    EXPECT_TRUE(g.RemoveSize(0, 3));
    EXPECT_EQ(1, g.GetSizeCount(0));
    EXPECT_EQ(2000, g.GetSize(0, 0).Width());
    EXPECT_FALSE(g.RemoveSize(5, 3));

    g.AddSize(Size2D(500, 10), 1, 0);
    g.AddSize(Size2D(600, 20), 1, 0);
    g.sizeTables[1].values.At(0) = 5;
    g.sizeTables[1].values.At(1) = 6;
    // Table 1 has entries 0 and 1 only, so index 3 gives Unset.
    EXPECT_EQ(GaugeDef::Unset, g.GetValue(3, 1));
    // The width picks an entry that is wide enough: 450 fits the 500 entry with value 5, 550 needs
    // the 600 entry with value 6, and 601 is wider than both, so it gives Unset.
    EXPECT_EQ(5, g.GetValueForWidth(450, 0.001));
    EXPECT_EQ(6, g.GetValueForWidth(550, 0.001));
    EXPECT_EQ(GaugeDef::Unset, g.GetValueForWidth(601, 0.001));
}

TEST(MaterialDatabaseTest, GaugeAndMaterialComparison)
{
    InstalledDatabase db;   // metric: 0.001
    // Against 1.0 the differences are 0.0004, inside the tolerance, and 0.002, outside it. The
    // last gauge has the same thickness but another number, which alone makes it unequal.
    GaugeDef a(1.0, 20), close(1.0004, 20), apart(1.002, 20), renumbered(1.0, 18);
    EXPECT_TRUE(a.Equals(close, false));
    EXPECT_FALSE(a.Equals(apart, false));
    EXPECT_FALSE(a.Equals(renumbered, false));
    close.AddSize(Size2D(1, 1), 0, 0);
    // With true the sizes are compared too, and only one of the two gauges has any.
    EXPECT_FALSE(a.Equals(close, true));

    MaterialDef* x = Material(u"Steel", {1.0});
    MaterialDef* y = x->Clone();
    y->gauges.At(0)->thickness = 2.0;
    // The changed gauge thickness counts only when the last argument is true and the mask contains
    // 8. Mask 255 with false passes over it, and so does mask 7 with true.
    EXPECT_TRUE(x->Compare(*y, 255, false));
    EXPECT_TRUE(x->Compare(*y, 7, true));
    EXPECT_FALSE(x->Compare(*y, 8, true));
    y->qualifier = u"Q";
    // The qualifier is compared whatever the mask, so even mask 0 finds the difference.
    EXPECT_FALSE(x->Compare(*y, 0, false));
    delete x;
    delete y;
}

TEST(MaterialDatabaseTest, ThicknessesAreCollectedInRisingOrder)
{
    InstalledDatabase db;
    std::unique_ptr<MaterialDef> m(Material(u"Steel", {1.5, 0.8, 2.0, 1.2, 0.8}));
    DynArray<double> list;
    // The repeated 0.8 is kept, so five thicknesses give five entries.
    EXPECT_EQ(5, m->CollectThicknesses(list, true));
    std::vector<double> got;
    for (int32_t i = 0; i < list.Count(); ++i)
        got.push_back(list.At(i));
    EXPECT_EQ((std::vector<double>{0.8, 0.8, 1.2, 1.5, 2.0}), got);
}

TEST(MaterialDatabaseTest, LookupsByIndexNameAndThickness)
{
    InstalledDatabase db;
    MaterialDatabase d;
    d.AddMaterial(Material(u"Steel", {1.0, 1.2, 1.5}));
    MaterialDef* grouped = Material(u"Steel", {2.0});
    grouped->group = u"Mill";
    d.AddMaterial(grouped);
    d.AddMaterial(Material(u"Wool", {25}, 1));

    MaterialDef* placeholder = d.GetMaterial(-1, false);
    EXPECT_EQ(IdText(251), Text(placeholder->name));
    EXPECT_EQ(0, placeholder->GaugeCount());
    EXPECT_EQ(nullptr, d.GetMaterial(-1, true));
    EXPECT_EQ(nullptr, d.GetGauge(0, 3));
    EXPECT_EQ(0, d.GetMaterial(0, false)->GetGaugeOrPlaceholder(9, false)->thickness);
    EXPECT_EQ(nullptr, d.GetMaterialSlot(10));

    int32_t m = 0, g = 0;
    // The result is the distance to the nearest gauge, here 1.2003 - 1.2, and the indexes come
    // back through m and g. The name is matched ignoring case, and without a group the first Steel
    // is taken.
    EXPECT_NEAR(0.0003, d.FindClosestGauge(nullptr, u"steel", 1.2003, m, g), 1e-9);
    EXPECT_EQ(0, m);
    EXPECT_EQ(1, g);
    // 1.3 lies 0.1 from gauge 1 and 0.2 from gauge 2, so gauge 1 is the nearest.
    EXPECT_NEAR(0.1, d.FindClosestGauge(nullptr, u"Steel", 1.3, m, g), 1e-9);
    // FindGauge wants a real match and not the nearest. It fails here, yet still reports the
    // material it found, with -1 for the gauge.
    EXPECT_FALSE(d.FindGauge(nullptr, u"Steel", 1.3, m, g));
    EXPECT_EQ(0, m);
    EXPECT_EQ(-1, g);
    // An unknown name gives this huge distance, so a caller comparing distances does not take it
    // for a match.
    EXPECT_EQ(2147483647.0, d.FindClosestGauge(nullptr, u"Brass", 1.0, m, g));
    EXPECT_EQ(-1, m);

    VokText mill(u"MILL"), none(u"None");
    EXPECT_EQ(1, d.FindMaterial(u"Steel", &mill, -1));
    // The last argument is an index to leave out of the search. The only Steel in the group is at
    // 1, so skipping 1 finds nothing; -1 skips none.
    EXPECT_EQ(-1, d.FindMaterial(u"Steel", &mill, 1));
    EXPECT_EQ(-1, d.FindMaterial(u"Wool", nullptr, 2));
    // The group text "None" finds the Steel that has no group, at 0, and not the one in Mill.
    d.FindMaterialByName(u"Steel", &none, m);
    EXPECT_EQ(0, m);

    const MaterialDef* steel = d.GetMaterial(0, false);
    // The match is tighter than the 0.001 used to compare gauges: a difference of 0.00005 passes
    // and 0.0002 does not. With the second argument true the nearest gauge is taken, so 1.3 gives
    // 1.2 at index 1.
    EXPECT_EQ(0, steel->FindGaugeIndex(1.00005, false, false));
    EXPECT_EQ(-1, steel->FindGaugeIndex(1.0002, false, false));
    EXPECT_EQ(1, steel->FindGaugeIndex(1.3, true, false));
    EXPECT_EQ(0, d.MapGauge(0, 0, 0, false));
    EXPECT_EQ(0, d.MapGauge(0, 2, 1, true));

    // Text forms: "group: name" searches that group only.
    m = 2;
    g = 0;
    EXPECT_TRUE(d.ParseMaterialText(u"Mill: Steel", m, g, false));
    EXPECT_EQ(1, m);
    EXPECT_EQ(0, g);    // the nearest to the wool's 25
    m = 7;              // no current gauge: no gauge chosen
    EXPECT_TRUE(d.ParseMaterialText(u"Mill: Steel", m, g, false));
    EXPECT_EQ(-1, g);
    m = 0;
    g = 1;
    // The blank after the colon is optional. The current gauge is now 1.2, and the only gauge of
    // the grouped Steel is the nearest to it.
    EXPECT_TRUE(d.ParseMaterialText(u"Mill:Steel", m, g, false));
    EXPECT_EQ(0, g);
    // A refused text leaves m at 1, the material chosen by the call before.
    EXPECT_FALSE(d.ParseMaterialText(u"Wool", m, g, false));
    EXPECT_EQ(1, m);

    // Validation falls back to the first sheet material with a gauge.
    m = 5;
    g = 5;
    EXPECT_TRUE(d.ValidateMaterialGauge(m, g));
    EXPECT_EQ(0, m);
    EXPECT_EQ(0, g);
    m = 1;
    g = 3;
    // Material 1 is valid and stays; only the gauge index 3 is out of range and goes back to 0.
    EXPECT_TRUE(d.ValidateMaterialGauge(m, g));
    EXPECT_EQ(1, m);
    EXPECT_EQ(0, g);
}

TEST(MaterialDatabaseTest, StreamKeepsEveryFieldAndEmptySlots)
{
    InstalledDatabase db;
    MaterialDatabase d;
    d.AddMaterial(Material(u"A", {1.0}));
    MaterialDef* wool = Material(u"Wool", {25, 50}, 1);
    wool->group = u"Ins";
    wool->note = u"n";
    wool->insDevOption2 = 7;
    wool->insDevAngle2 = 45;
    wool->insDevFactor = 0.5;
    wool->extraInts[3] = 9;
    wool->colourIndex = 12;
    wool->densityUnit = 0x20000101;
    wool->RemoveGauge(0);
    // Slot 0 was emptied just before, so the remaining gauge of 50 stands at index 1. The empty
    // slot has to survive the round trip as well.
    GaugeDef* g = wool->GaugeAt(1);
    g->AddSize(Size2D(1200, 600), 1, 0);
    g->sizeTables[1].names.At(0) = u"roll";
    g->AddSize(Size2D(800, 400), 2, 3.5);
    g->AddSize(Size2D(2000, 1000), 3, 0);
    g->fabLabour = 1.25;
    d.AddMaterial(Material(u"C", {2.0}));
    d.AddMaterial(wool);
    d.RemoveMaterial(1);   // C: an empty slot between

    MaterialDatabase back;
    // Reading must replace what the target held, so this material may not be among the three slots
    // afterwards.
    back.AddMaterial(Material(u"stale", {9}));
    EXPECT_EQ(0u, StoreRoundTrip(d, back, 2));
    ASSERT_EQ(3, back.Count());
    EXPECT_EQ(nullptr, back.GetMaterial(1, true));
    EXPECT_EQ(1, back.formatFlag);
    const MaterialDef* w = back.GetMaterial(2, true);
    ASSERT_NE(nullptr, w);
    EXPECT_TRUE(w->Compare(*wool, 255, true));
    EXPECT_EQ(nullptr, w->GaugeAt(0));
    EXPECT_EQ(7, w->insDevOption2);
    EXPECT_EQ(9, w->extraInts[3]);
    EXPECT_EQ(12, w->colourIndex);
    EXPECT_EQ(0x20000101, w->densityUnit.Get());
    EXPECT_EQ(u"roll", Text(w->GaugeAt(1)->GetSizeName(0, 1)));
    EXPECT_EQ(3.5, w->GaugeAt(1)->GetValue(0, 2));
    // Sizes were added to tables 1, 2 and 3, but only the one for table 3 appears in table 0.
    EXPECT_EQ(1, w->GaugeAt(1)->GetSizeCount(0));
    EXPECT_EQ(1, w->GaugeAt(1)->GetSizeCount(3));
}

TEST_F(MaterialFileTest, EmptyFolderGivesDefaultThatSavesAndReloadsEqual)
{
    MaterialDatabase& d = m_db.Database().materials;
    // With no file present Load returns false but fills in the default material. Unlike after a
    // damaged file, saving is then allowed.
    EXPECT_FALSE(d.Load(false));
    ASSERT_EQ(1, d.Count());
    const MaterialDef* m = d.GetMaterial(0, true);
    EXPECT_EQ(IdText(134), Text(m->name));
    ASSERT_EQ(7, m->GaugeCount());
    EXPECT_EQ(24, m->GaugeAt(0)->number);
    EXPECT_EQ(0.6, m->GaugeAt(0)->thickness);
    EXPECT_EQ(3.0, m->GaugeAt(6)->thickness);

    ASSERT_TRUE(d.Save());
    MaterialDatabase again;
    EXPECT_TRUE(again.Load(false));
    ASSERT_EQ(1, again.Count());
    EXPECT_TRUE(again.GetMaterial(0, true)->Compare(*m, 255, true));

    // Saving is refused for a job's archived database and without the right.
    m_db.Database().SetArchived(true);
    EXPECT_FALSE(d.Save());
    m_db.Database().SetArchived(false);
    {
        // The right is withdrawn only while this object lives, so the save after the block
        // succeeds again.
        DatabaseRight none(false);
        EXPECT_FALSE(d.Save());
    }
    EXPECT_TRUE(d.Save());
}

TEST_F(MaterialFileTest, DefaultsInImperialSetups)
{
    // The unit system must be set before CreateDefault, which picks its thicknesses by it. The
    // metric 0.6 and 3.0 become 0.024 and 0.118, the inch values rounded to three places.
    m_db.Setup().unitSystem = SetupInfo::UnitsImperial;
    MaterialDatabase d;
    d.CreateDefault();
    EXPECT_EQ(0.024, d.GetMaterial(0, true)->GaugeAt(0)->thickness);
    EXPECT_EQ(0.118, d.GetMaterial(0, true)->GaugeAt(6)->thickness);
}

TEST_F(MaterialFileTest, OlderFileConvertsAndIsWrittenInTheCurrentLayout)
{
    {
        OldDatabase old;
        StoreArchive out(Path(u"Material.VOK").c_str(), StoreArchive::Writing, 1, 0, nullptr, false,
                         StoreArchive::TextModeUnicode);
        // The outer object is opened by hand here; its Serialise closes it with EndObject.
        out.BeginObject(&old);
        old.Serialise(out);
        ASSERT_TRUE(out.CloseFile());
    }
    MaterialDatabase d;
    ASSERT_TRUE(d.Load(false));
    ASSERT_EQ(1, d.Count());
    const MaterialDef* m = d.GetMaterial(0, true);
    EXPECT_EQ(u"Old steel", Text(m->name));
    EXPECT_EQ(u"Mill", Text(m->group));
    ASSERT_EQ(2, m->GaugeCount());
    EXPECT_EQ(18, m->GaugeAt(1)->number);
    EXPECT_EQ(2500, m->GaugeAt(1)->GetSize(0, 0).Width());
    // Fields of later sections keep their defaults.
    EXPECT_EQ(1, m->insDevOption1);
    // These values are not in the version-1 file, so they show that the load leaves the defaults
    // alone and does not set the fields to zero.
    EXPECT_EQ(3, m->insDevOption2);
    EXPECT_EQ(1.0, m->insDevFactor);
    EXPECT_EQ(MaterialDef::AngleNever, m->insDevAngle1);
    EXPECT_EQ(1, m->wallAllowanceFlag);

    ASSERT_TRUE(d.Save());
    {
        StoreArchive peek(Path(u"Material.VOK").c_str(), StoreArchive::Reading, 0, 0xFFFFFFFFu,
                          nullptr, false, StoreArchive::TextModeDefault);
        // Loading keeps the old file as it is until Save, which writes it anew as version 2.
        EXPECT_EQ(2, peek.PeekVersion());
    }
    MaterialDatabase again;
    ASSERT_TRUE(again.Load(false));
    EXPECT_TRUE(again.GetMaterial(0, true)->Compare(*m, 255, true));
}

TEST_F(MaterialFileTest, TruncatedFileFailsAndIsNeverSavedOver)
{
    MaterialDatabase d;
    d.AddMaterial(Material(u"Steel", {1.0, 1.5}));
    MaterialDef* wool = Material(u"Wool", {25}, 1);
    wool->GaugeAt(0)->AddSize(Size2D(1200, 600), 3, 0);
    d.AddMaterial(wool);
    ASSERT_TRUE(d.Save());
    const std::u16string path = Path(u"Material.VOK");
    const std::vector<uint8_t> whole = ReadFileBytes(path);
    ASSERT_GT(whole.size(), 100u);

    // Each length from zero to one byte short of the whole file is tried, so the cut falls inside
    // every field and at every boundary. The empty file at n = 0 counts as damaged too, not as
    // absent.
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
        WriteFileBytes(path, cut);
        // A fresh database for each cut, so that a failure noted in one round cannot carry over to
        // the next.
        MaterialDatabase loaded;
        EXPECT_FALSE(loaded.Load(false));
        EXPECT_TRUE(loaded.LoadFailed());
        EXPECT_EQ(1, loaded.Count());   // the default material stands in
        // The default material is loaded at this point. Saving it would replace the user's damaged
        // but perhaps recoverable file, so Save refuses.
        EXPECT_FALSE(loaded.Save());
        ASSERT_EQ(cut, ReadFileBytes(path));
    }
    // Through the database: the section is reported damaged and kept.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + whole.size() / 2);
    WriteFileBytes(path, cut);
    m_db.Database().materials.Load(false);
    EXPECT_TRUE(m_db.Database().SectionFileDamaged(VokDatabase::SectionMaterials));
    EXPECT_FALSE(m_db.Database().SaveSection(VokDatabase::SectionMaterials));
    EXPECT_EQ(cut, ReadFileBytes(path));
}

TEST_F(MaterialFileTest, LegacyFileImportsWhenNoOwnFileReads)
{
    const size_t record = MaterialDatabase::LegacyRecordSize;
    std::vector<uint8_t> bytes(record * 4, 0);
    // A text field is a length byte followed by its characters. The length is passed separately
    // from the string, so the two need not agree.
    auto text = [&](size_t at, const char* s, uint8_t length) {
        bytes[at] = length;
        std::memcpy(&bytes[at + 1], s, std::strlen(s));
    };
    auto real = [&](size_t at, float v) { std::memcpy(&bytes[at], &v, 4); };
    // Record 0 is never a material, whatever it holds.
    text(0, "Ignored", 7);
    real(41, 1.0f);
    // Record 1: two slots of the same gauge, one of another, one empty.
    size_t r = record;
    text(r, "  Galv ", 7);
    text(r + 31, "GV", 2);
    real(r + 37, 7.8f);
    const float thick[] = {0.8f, 0.8f, 1.2f, 0.0f};
    const float high[] = {1250, 1000, 1500, 999};
    const float wide[] = {2500, 2000, 3000, 999};
    const float num[] = {22.7f, 22.2f, 18, 1};
    // Each property is an array of 4-byte floats, and slot s takes element s of every array. Slot
    // 2, for example, has its thickness at 41 + 8 = 49 within the record.
    for (int s = 0; s < 4; ++s) {
        real(r + 41 + 4 * s, thick[s]);
        real(r + 121 + 4 * s, high[s]);
        real(r + 201 + 4 * s, wide[s]);
        real(r + 561 + 4 * s, num[s]);
    }
    // Record 2 has no name; record 3 claims a name longer than its field.
    r = 3 * record;
    // The name field ends where the next text begins, at offset 31, so a length of 255 must be cut
    // to the 30 characters that fit. The filler runs on past the field, up to the thickness at 41.
    bytes[r] = 255;
    std::memset(&bytes[r + 1], 'x', 40);
    real(r + 41, 2.0f);
    bytes.resize(bytes.size() + 100, 0);   // a short tail record is ignored
    WriteFileBytes(Path(u"Material.INF"), bytes);

    MaterialDatabase d;
    ASSERT_TRUE(d.Load(false));
    // Of the four full records only 1 and 3 become materials, and they take the indexes 0 and 1.
    ASSERT_EQ(2, d.Count());
    const MaterialDef* m = d.GetMaterial(0, true);
    EXPECT_EQ(u"Galv", Text(m->name));
    EXPECT_EQ(u"GV", Text(m->code));
    EXPECT_EQ(IdText(334) + u"1", Text(m->reference));
    // The file holds 7.8 as a float, which is not exactly the double 7.8, so the check needs a
    // tolerance.
    EXPECT_NEAR(7.8, m->density, 1e-6);
    // Slots 0 and 1 share the thickness 0.8 and, with 22.7 and 22.2 both cut to 22, the number, so
    // they merge into one gauge with two sizes. Slot 2 is the second gauge; slot 3 has thickness 0
    // and is skipped despite its other values.
    ASSERT_EQ(2, m->GaugeCount());
    EXPECT_EQ(22, m->GaugeAt(0)->number);
    ASSERT_EQ(2, m->GaugeAt(0)->GetSizeCount(0));
    EXPECT_EQ(2000, m->GaugeAt(0)->GetSize(1, 0).Width());
    EXPECT_EQ(1000, m->GaugeAt(0)->GetSize(1, 0).Height());
    EXPECT_EQ(30, d.GetMaterial(1, true)->name.Length());

    // The converted section saves as the own file and reads back.
    ASSERT_TRUE(d.Save());
    MaterialDatabase again;
    ASSERT_TRUE(again.Load(false));
    EXPECT_EQ(2, again.Count());
}

namespace {

// Groups "Trade" (lists "Sheet", "Coil") and "Stock" (list "Sheet").
void AddSuppliers(SupplierGroupDatabase& suppliers)
{
    const char16_t* groups[2] = {u"Trade", u"Stock"};
    for (int g = 0; g < 2; ++g) {
        SupplierGroup* group = new SupplierGroup();
        group->name = groups[g];
        for (const char16_t* name : {u"Sheet", u"Coil"}) {
            // Stock gets no Coil list. Groups and lists are numbered from 1 in the order added, so
            // Trade is 1 with lists 1 and 2, and Stock is 2 with list 1.
            if (g == 1 && name[0] == u'C')
                break;
            PriceList* list = new PriceList();
            list->name = name;
            group->AddPriceList(list);
        }
        suppliers.AddGroup(group);
    }
}

} // namespace

TEST(MaterialDatabaseTest, SupplierReferencesByNameAndUsage)
{
    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    SupplierGroupDatabase suppliers;
    AddSuppliers(suppliers);
    // The supplier list is local to this test, so the database must not keep pointing at it after
    // the test ends.
    SupplierGroupDatabase* previous = db.suppliers;
    db.suppliers = &suppliers;

    MaterialDatabase d;
    MaterialDef* galv = Material(u"Galv", {0.8});
    galv->supplierGroupNumber = 1;
    galv->priceListNumber = 2;
    MaterialDef* missing = Material(u"Steel", {1.0});
    missing->supplierGroupNumber = 7;
    missing->priceListNumber = 1;
    missing->supplierGroupName = u"stale";
    d.AddMaterial(galv);
    d.AddMaterial(missing);

    // Mode 1 goes from numbers to names: 1 and 2 give Trade and Coil. Group 7 does not exist, so
    // its stale name is cleared and not kept.
    d.UpdateSupplierReferences(&db, 1);
    EXPECT_EQ(u"Trade", Text(galv->supplierGroupName));
    EXPECT_EQ(u"Coil", Text(galv->priceListName));
    EXPECT_TRUE(missing->supplierGroupName.IsEmpty());
    EXPECT_TRUE(missing->priceListName.IsEmpty());

    // Names resolve ignoring case; an unknown list gives 0, no name keeps
    // the numbers.
    galv->supplierGroupName = u"stock";
    galv->priceListName = u"SHEET";
    missing->supplierGroupName = u"Trade";
    missing->priceListName = u"Plate";
    MaterialDef* plain = Material(u"Plain", {1.0});
    plain->supplierGroupNumber = 2;
    d.AddMaterial(plain);
    // Mode 2 goes from names to numbers.
    d.UpdateSupplierReferences(&db, 2);
    EXPECT_EQ(2, galv->supplierGroupNumber);
    EXPECT_EQ(1, galv->priceListNumber);
    EXPECT_EQ(1, missing->supplierGroupNumber);
    EXPECT_EQ(0, missing->priceListNumber);
    EXPECT_EQ(2, plain->supplierGroupNumber);

    // Only owned materials count.
    galv->locker = DbLocker(1);
    missing->locker = DbLocker(2);
    d.CountPriceListUsage(&db);
    EXPECT_EQ(1, suppliers.GetGroup(1, true)->useCount);
    // Galv alone makes up this count. Plain also refers to group 2 but has no locker set, so it is
    // passed over.
    EXPECT_EQ(1, suppliers.GetGroup(2, true)->useCount);
    EXPECT_EQ(1, suppliers.GetPriceList(2, 1, true)->useCount);
    // The other owned material has group 1 but list number 0, so it counts for the group and for
    // neither of its lists.
    EXPECT_EQ(0, suppliers.GetPriceList(1, 1, true)->useCount);
    EXPECT_EQ(0, suppliers.GetPriceList(1, 2, true)->useCount);

    // Without supplier groups nothing changes, so saving keeps the names.
    db.suppliers = nullptr;
    d.UpdateSupplierReferences(&db, 1);
    d.CountPriceListUsage(&db);
    EXPECT_EQ(u"stock", Text(galv->supplierGroupName));
    db.suppliers = previous;
}

TEST_F(MaterialFileTest, SaveStoresSupplierNamesAndLoadResolvesThem)
{
    VokDatabase& db = m_db.Database();
    SupplierGroupDatabase suppliers;
    AddSuppliers(suppliers);
    SupplierGroupDatabase* previous = db.suppliers;
    db.suppliers = &suppliers;

    MaterialDatabase& d = db.materials;
    // This is the installed database's own section, so it is emptied first to leave galv as the
    // only material saved.
    d.Clear();
    MaterialDef* galv = Material(u"Galv", {0.8});
    galv->supplierGroupNumber = 2;
    galv->priceListNumber = 1;
    d.AddMaterial(galv);
    ASSERT_TRUE(d.Save());

    // The groups swap numbers between save and load.
    SupplierGroup* first = suppliers.groups.At(0);
    // Stock moves from number 2 to 1. The load has to follow the stored name, since the old number
    // 2 now belongs to Trade.
    suppliers.groups.At(0) = suppliers.groups.At(1);
    suppliers.groups.At(1) = first;
    MaterialDatabase again;
    ASSERT_TRUE(again.Load(false));
    const MaterialDef* m = again.GetMaterial(0, true);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(u"Stock", Text(m->supplierGroupName));
    EXPECT_EQ(1, m->supplierGroupNumber);
    EXPECT_EQ(1, m->priceListNumber);
    db.suppliers = previous;
}
