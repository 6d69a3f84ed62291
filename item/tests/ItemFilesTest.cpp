/*
 * Checks the life of an item file: saving, reading, loading and locking, and the stored parts and
 * DXF files that go with an item. Saving writes the item together with the database entries it
 * refers to, renumbered for the file. ReadFile takes back the item alone, with the file's numbers,
 * while LoadFile also carries those entries into the current database and points the item at them.
 * The tests therefore set the current database first, and some compare items as byte images. After
 * a failed load or read the same item must not be saved over its file.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/tests/DbTestEntry.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "item/ConnDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "item/SupportDef.h"
#include "patterns/base/Pattern.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "testing/VokStreamCuts.h"

namespace {

// Answers each message request with OK, so that no box stops a test to wait for a user.
int32_t AnswerItemFileBox(const UiMessageRequest&)
{
    return IDOK;
}

// The offset of the first byte where the two differ, -1 when equal.
int64_t FirstDifference(const std::string& a, const std::string& b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return int64_t(i);
    // When one string is the start of the other, they part where the shorter ends: "ab" and "abc"
    // give 2.
    return a.size() == b.size() ? -1 : int64_t(n);
}

MaterialDef* MakeMaterial(const char16_t* name)
{
    MaterialDef* material = new MaterialDef();
    material->name = name;
    material->gauges.InsertAt(new GaugeDef(0.5, 26), -1);
    material->gauges.InsertAt(new GaugeDef(0.7, 24), -1);
    return material;
}

// Two items count as equal when these images match, so only fields that the item writes are
// compared; anything kept just in memory has to be checked by name.
std::string ItemBytes(ItemStruct& item)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&item, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// An item file folder, a database in use with two seams, and boxes answered.
class ItemFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousBox = SetUiMessageHandler(&AnswerItemFileBox);
        m_previous = VokDatabase::GetCurrentOverride();
        m_database.InitDefaults();
        VokDatabase::SetCurrent(&m_database);
        RegisterTestEntry();
        RegisterItemClasses();
        StorableRegistry* registry = StorableRegistry::Instance();
        // The registry is shared by the whole process and outlives each fixture, so the class is
        // registered only when it is not there yet.
        if (!registry->HasClass(Pattern::ClassIdValue))
            RegisterStorableClass(registry, &CreateEmptyPattern, Pattern::ClassIdValue, u"Pattern");
        // Seam entries count from 1, so Pittsburgh is seam 1 and Snaplock is seam 2, and a seam of
        // 0 refers to none; materials and gauges count from 0, with -1 for none.
        m_database.seams.AddEntry(new TestEntry(u"Pittsburgh", u"", 1));
        m_database.seams.AddEntry(new TestEntry(u"Snaplock", u"", 2));
        m_database.materials.AddMaterial(MakeMaterial(u"Galv"));

        char16_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, reinterpret_cast<WCHAR*>(temp));
        m_folder = temp;
        m_folder.ReplaceChar(u'\\', u'/');
        // The process id keeps test runs that happen at the same time out of each other's folders.
        m_folder.AppendFormat(u"itemfiles_test_%u/", unsigned(GetCurrentProcessId()));
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(m_folder.CStr()), nullptr);
    }
    void TearDown() override
    {
        // RemoveDirectoryW only removes an empty folder, so the files go first. The search also
        // returns the entries . and .., for which DeleteFileW just fails.
        WIN32_FIND_DATAW found;
        VokText pattern = m_folder + u"*";
        HANDLE h = FindFirstFileW(reinterpret_cast<const WCHAR*>(pattern.CStr()), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                VokText file = m_folder + reinterpret_cast<const char16_t*>(found.cFileName);
                DeleteFileW(reinterpret_cast<const WCHAR*>(file.CStr()));
            } while (FindNextFileW(h, &found));
            FindClose(h);
        }
        RemoveDirectoryW(reinterpret_cast<const WCHAR*>(m_folder.CStr()));
        // The database is a member and is destroyed after this call, so the override must let go
        // of it here.
        VokDatabase::SetCurrent(m_previous);
        SetUiMessageHandler(m_previousBox);
    }

    VokText PathOf(const char16_t* name) { return m_folder + name; }
    static bool Exists(const VokText& path)
    {
        return GetFileAttributesW(reinterpret_cast<const WCHAR*>(path.CStr())) != INVALID_FILE_ATTRIBUTES;
    }

    std::string ReadBytes(const VokText& path)
    {
        // Share mode 0 means that a file still open elsewhere cannot be opened either, and it also
        // gives the missing marker.
        HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.CStr()), GENERIC_READ, 0,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes(GetFileSize(h, nullptr), '\0');
        DWORD n = 0;
        ReadFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
        CloseHandle(h);
        return bytes;
    }
    void WriteBytes(const VokText& path, const std::string& bytes)
    {
        HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.CStr()), GENERIC_WRITE, 0,
                               nullptr, CREATE_ALWAYS, 0, nullptr);
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD n = 0;
        WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
        CloseHandle(h);
    }

    // A non-catalogue item: material and gauge, a locked and an unlocked
    // seam, a locked connector and a locked support.
    void Fill(ItemStruct& item)
    {
        item.number = u"N-1";
        item.description = u"Straight";
        item.notes = u"two seams";
        item.quantity = 4;
        item.serviceType = 0;   // as reading derives it
        item.material = 0;
        item.gauge = 1;
        // Seam 2 comes before seam 1, so numbering by order of use turns 2, 1 into 1, 2 and a
        // missing or wrong renumbering shows.
        item.seams.InsertAt(new SeamDef(2, 0, 1, u"long"), -1);
        item.seams.Items()[0]->flags = SeamDef::FlagLocked;
        item.seams.InsertAt(new SeamDef(1, 1, 0, u"short"), -1);
        item.AddConnector(1, u"end", 1);
        item.connectors.Items()[0]->locked = 1;
        item.support = new SupportDef();
        item.support->support = 1;
        item.support->locked = 1;
    }

    VokDatabase m_database;
    VokDatabase* m_previous = nullptr;
    UiMessageHandler m_previousBox = nullptr;
    VokText m_folder;
};

} // namespace

TEST_F(ItemFilesTest, SavedItemReadsBackEqualAndTheItemInMemoryIsUntouched)
{
    ItemStruct item;
    Fill(item);
    item.catalogue = 1;   // a catalogue item keeps every reference
    item.catalogueFlag = 1;   // as reading derives it
    item.wasCatalogue = 1;    // as the reset after reading derives it
    delete item.support;
    item.support = nullptr;
    const std::string before = ItemBytes(item);
    const VokText path = PathOf(u"Cat.ITM");
    ASSERT_TRUE(item.SaveFile(path.CStr(), 0));
    EXPECT_EQ(-1, FirstDifference(before, ItemBytes(item)));

    ItemStruct read;
    ASSERT_TRUE(read.ReadFile(path.CStr(), 0, 0));
    read.handle = item.handle;
    // The seam entries went into the file's own database in the order used.
    EXPECT_EQ(1, read.seams.Items()[0]->seam);
    EXPECT_EQ(2, read.seams.Items()[1]->seam);
    // The file's 1 and 2 stand for Snaplock and Pittsburgh, so they are turned back into this
    // database's 2 and 1 before the images are compared.
    read.seams.Items()[0]->seam = 2;
    read.seams.Items()[1]->seam = 1;
    EXPECT_EQ(-1, FirstDifference(before, ItemBytes(read)));
}

TEST_F(ItemFilesTest, SavingMapsACopyAndLeavesMaterialGaugeAndRecordsInMemory)
{
    ItemStruct item;
    Fill(item);
    const std::string before = ItemBytes(item);
    const VokText path = PathOf(u"Plain.ITM");
    ASSERT_TRUE(item.SaveFile(path.CStr(), 0));
    EXPECT_EQ(-1, FirstDifference(before, ItemBytes(item)));
    EXPECT_EQ(0, item.material);
    EXPECT_EQ(1, item.seams.Items()[1]->seam);
    EXPECT_EQ(1, item.support->support);

    // The file holds what a non-catalogue item carries: no material or
    // gauge, the locked seam only, no locked support.
    ItemStruct read;
    ASSERT_TRUE(read.ReadFile(path.CStr(), 0, 0));
    EXPECT_EQ(-1, read.material);
    EXPECT_EQ(-1, read.gauge);
    // This seam was 2 in memory. The unlocked seam is left out, so Snaplock is the first entry in
    // the file and becomes 1; the other seam drops to 0.
    EXPECT_EQ(1, read.seams.Items()[0]->seam);
    EXPECT_EQ(0, read.seams.Items()[1]->seam);
    ASSERT_NE(nullptr, read.support);
    EXPECT_EQ(0, read.support->support);
}

TEST_F(ItemFilesTest, LoadingCarriesEntriesIntoAnotherDatabase)
{
    ItemStruct item;
    Fill(item);
    item.catalogue = 1;
    item.handle = 77;
    const VokText path = PathOf(u"Moved.ITM");
    ASSERT_TRUE(item.SaveFile(path.CStr(), 0));

    VokDatabase other;
    other.InitDefaults();
    other.setup.converterMode = 1;   // match by content
    // Snaplock is entry 1 here but entry 2 in the database the item was saved from, so the loaded
    // number has to change; Pittsburgh is absent and gets the next number, 2.
    other.seams.AddEntry(new TestEntry(u"Snaplock", u"", 2));   // the same entry
    // Counted before Alu goes in: Alu takes this index and the carried material the one after it.
    const int32_t materialsBefore = other.materials.Count();
    other.materials.AddMaterial(MakeMaterial(u"Alu"));
    VokDatabase::SetCurrent(&other);
    ItemStruct loaded;
    DynArray<int32_t> added;
    const bool ok = loaded.LoadFile(path.CStr(), 0, 0, true, &added);
    ItemStruct again;
    const bool okAgain = again.LoadFile(path.CStr(), 0, 0, true, &added);
    // Done before the asserts, since a failing ASSERT returns at once and would leave the override
    // pointing at the destroyed other.
    VokDatabase::SetCurrent(&m_database);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(okAgain);
    EXPECT_EQ(1, loaded.seams.Items()[0]->seam);   // matched, not added
    EXPECT_EQ(2, loaded.seams.Items()[1]->seam);   // added
    EXPECT_EQ(2, again.seams.Items()[1]->seam);    // found the second time
    EXPECT_EQ(2, other.seams.CountEntries(true));
    // Loading clears the stored handle of 77, whereas ReadFile keeps it.
    EXPECT_EQ(0u, loaded.handle);
    // The material is added behind the one the database had.
    EXPECT_EQ(materialsBefore + 1, loaded.material);
    EXPECT_EQ(1, loaded.gauge);
    EXPECT_EQ(loaded.material, again.material);
    // Each section that received entries is listed once.
    EXPECT_EQ(1, added.Find(VokDatabase::SectionSeams) >= 0 ? 1 : 0);
    EXPECT_EQ(1, added.Find(VokDatabase::SectionMaterials) >= 0 ? 1 : 0);
    EXPECT_EQ(2, added.Count());
}

TEST_F(ItemFilesTest, ReadingAndLoadingTakeTheFilesPlaceWhenAsked)
{
    ItemStruct item;
    Fill(item);
    item.catalogue = 1;
    // A stored path unlike the real one shows whether the name came from the file's contents or
    // from its place.
    item.SetFilePath(u"C:/elsewhere/Old.ITM", false);
    const VokText path = PathOf(u"Placed.ITM");
    ASSERT_TRUE(item.SaveFile(path.CStr(), 0));

    ItemStruct read;
    ASSERT_TRUE(read.ReadFile(path.CStr(), 0, 1));
    EXPECT_GT(read.GetFileName().Find(u"Placed"), 0);
    EXPECT_EQ(read.catalogue, read.wasCatalogue);
    ItemStruct loaded;
    ASSERT_TRUE(loaded.LoadFile(path.CStr(), 0, 1, false, nullptr));
    EXPECT_GT(loaded.GetFileName().Find(u"Placed"), 0);
    ItemStruct kept;
    ASSERT_TRUE(kept.ReadFile(path.CStr(), 0, 0));
    // VokText::Find gives 0 for no match, unlike DynArray::Find above, where 0 is already a valid
    // index.
    EXPECT_EQ(0, kept.GetFileName().Find(u"Placed")) << "without the flag the stored name stays";
}

TEST_F(ItemFilesTest, EveryCutOrDamagedFramingFailsAndIsNeverSavedOver)
{
    // Kept as a string of its own, because the text that PathOf returns is gone after this
    // statement.
    const std::u16string path(PathOf(u"Cut.ITM").CStr());
    auto write = [this](const std::u16string& path) {
        ItemStruct item;
        Fill(item);
        return item.SaveFile(path.c_str(), 0);
    };
    // Loading carries the entries; reading takes the item alone, but the
    // entries after it must still be there whole.
    VokCheckStoredKind({"item file loaded", write, [](const std::u16string& path) {
                            ItemStruct loaded;
                            // The result is kept and a save is then tried on purpose: after a
                            // failed load it must leave the damaged file as it is.
                            const bool ok = loaded.LoadFile(path.c_str(), 0xFFFFFFFFu, 0, false,
                                                            nullptr);
                            loaded.SaveFile(path.c_str(), 0);
                            return ok;
                        }},
                       path);
    VokCheckStoredKind({"item file read", write, [](const std::u16string& path) {
                            ItemStruct read;
                            const bool ok = read.ReadFile(path.c_str(), 0xFFFFFFFFu, 0);
                            read.SaveFile(path.c_str(), 0);
                            return ok;
                        }},
                       path);

    ItemStruct item;
    Fill(item);
    ItemStruct missing;
    EXPECT_FALSE(missing.ReadFile(PathOf(u"None.ITM").CStr(), 0xFFFFFFFFu, 0));
    // A save that cannot open its file fails, silenced or not.
    EXPECT_FALSE(item.SaveFile(PathOf(u"no/such/folder/X.ITM").CStr(), 0xFFFFFFFFu));
}

TEST_F(ItemFilesTest, AFileWhoseCarriedEntriesLackOneTheItemUsesDoesNotLoad)
{
    // Whole, but the item refers to seams the carried sections do not hold.
    ItemStruct item;
    Fill(item);
    const VokText path = PathOf(u"Lacking.ITM");
    {
        // Builds the file by hand with the item first and a database second, as the loader expects
        // them, but that database holds neither of the seams 2 and 1 the item uses.
        StoreArchive archive(path.CStr(), StoreArchive::Writing, 3, 0, nullptr, false,
                             StoreArchive::TextModeDefault);
        archive.TransferObject(&item);
        VokDatabase empty;
        empty.groupMask = 1;
        archive.TransferObject(&empty);
        // The file has to be complete, so that the load can fail only for the lacking entries.
        ASSERT_TRUE(archive.CloseFile());
    }
    const std::string before = ReadBytes(path);
    const int32_t seamsBefore = m_database.seams.CountEntries(true);
    ItemStruct loaded;
    EXPECT_FALSE(loaded.LoadFile(path.CStr(), 0xFFFFFFFFu, 0, false, nullptr));
    EXPECT_EQ(seamsBefore, m_database.seams.CountEntries(true)) << "nothing is carried into the database";
    // The failed load bars this item from saving, even to the same path, and the byte comparison
    // below confirms that the file did not change.
    EXPECT_FALSE(loaded.SaveFile(path.CStr(), 0));
    EXPECT_EQ(before, ReadBytes(path));
}

TEST_F(ItemFilesTest, NamesPathsAndTheEditLock)
{
    ItemStruct item;
    // The path is split into a folder with forward slashes and a name without extension, the
    // description takes the name as well, and GetFileName joins them again with .ITM in capitals.
    item.SetFilePath(u"C:\\Items\\Bends.COL\\Elbow 90.itm", false);
    EXPECT_EQ(VokText(u"C:/Items/Bends.COL/"), item.path);
    EXPECT_EQ(VokText(u"Elbow 90"), item.fileName);
    EXPECT_EQ(VokText(u"Elbow 90"), item.description);
    EXPECT_EQ(VokText(u"C:/Items/Bends.COL/Elbow 90.ITM"), item.GetFileName());
    EXPECT_TRUE(item.IsInCollection(true, false));
    EXPECT_FALSE(item.IsInCollection(false, true));
    item.SetFilePath(u"D:/Other/Tee.ITM", true);   // kept: no pattern, both set
    EXPECT_EQ(VokText(u"Elbow 90"), item.fileName);
    EXPECT_EQ(VokText(u"Tee"), item.description);

    const VokText a = PathOf(u"A.ITM");
    const VokText lock = PathOf(u"A.LOK");
    // Locks on one path are counted. Two calls for A need two unlocks: the first answers false and
    // leaves the .LOK file, the second removes it and answers true. Another path is refused
    // meanwhile.
    ASSERT_TRUE(item.LockFile(nullptr, a.CStr()));
    EXPECT_TRUE(item.LockFile(nullptr, a.CStr()));
    EXPECT_FALSE(item.LockFile(nullptr, PathOf(u"B.ITM").CStr()));
    EXPECT_TRUE(Exists(lock));
    EXPECT_FALSE(item.UnlockFile());
    EXPECT_TRUE(Exists(lock));
    EXPECT_TRUE(item.UnlockFile());
    EXPECT_FALSE(Exists(lock));
    EXPECT_FALSE(item.UnlockFile());
}

TEST_F(ItemFilesTest, StoredPartsMergeNestAndClear)
{
    ItemStruct item;
    item.quantity = 3;
    EXPECT_EQ(-1, item.AddStoredPart(nullptr, 0, 0, 1, false, false, true, false));

    Part* first = new Part();
    first->name = u"N-1/1";
    EXPECT_EQ(0, item.AddStoredPart(first, 1, 2, 1, false, false, true, false));
    Part* same = new Part();
    same->name = u"N-1/1";
    // Name and gauge match the first part, so the quantities add up to 1 + 2 = 3, and remaining
    // becomes 3 times the item quantity of 3, which is 9.
    EXPECT_EQ(0, item.AddStoredPart(same, 1, 2, 2, false, false, true, false));
    ASSERT_EQ(1, item.storedParts.Count());
    EXPECT_EQ(3, item.storedParts.Items()[0]->quantity);
    EXPECT_EQ(9, item.storedParts.Items()[0]->remaining);
    Part* otherGauge = new Part();
    otherGauge->name = u"N-1/1";
    // The same name with gauge 3 instead of 2 gets a slot of its own; the number is the index plus
    // 1.
    EXPECT_EQ(1, item.AddStoredPart(otherGauge, 1, 3, 1, false, false, true, false));
    EXPECT_EQ(2, item.storedParts.Items()[1]->number);
    EXPECT_EQ(2, item.partCount);
    EXPECT_FALSE(item.HasExpandedParts());

    // A nested part named ".../4" goes to slot 3; a known name only counts.
    Part nested;
    nested.name = u"N-1/4";
    EXPECT_EQ(3, item.AddNestedPart(&nested, 1, 2));
    ASSERT_EQ(4, item.storedParts.Count());
    // Slot 2 stays null, so code that walks the stored parts must expect empty slots.
    EXPECT_EQ(nullptr, item.storedParts.Items()[2]);
    EXPECT_EQ(4, item.storedParts.Items()[3]->number);
    EXPECT_EQ(1, item.storedParts.Items()[3]->nestedCount);
    EXPECT_EQ(3, item.AddNestedPart(&nested, 1, 2));
    EXPECT_EQ(2, item.storedParts.Items()[3]->nestedCount);
    Part wild;
    wild.name = u"X/999999999";   // never stretches the list that far
    // The number in the name is ignored, and the part goes to the next index after the last, 4.
    EXPECT_EQ(4, item.AddNestedPart(&wild, 1, 2));
    EXPECT_EQ(5, item.storedParts.Count());

    item.material = 2;
    item.specification = 4;
    item.number = u"N-1";
    EXPECT_EQ(0, item.SetCatalogue(true));
    EXPECT_EQ(2, item.material);
    // Switching the catalogue off is what clears material, specification and number and returns 1;
    // switching it on left the material alone and returned 0.
    EXPECT_EQ(1, item.SetCatalogue(false));
    EXPECT_EQ(-1, item.material);
    EXPECT_EQ(0, item.specification);
    EXPECT_TRUE(item.number.IsEmpty());
    EXPECT_EQ(5, item.storedParts.Count());   // kept: the item has no pattern
}

TEST_F(ItemFilesTest, EveryPieceGetsItsOwnDxfFileAndFailedWritesDoNotCount)
{
    ItemStruct item;
    item.number = u"N";
    Part* part = new Part();
    ASSERT_EQ(0, item.AddStoredPart(part, 0, 0, 3, false, false, false, false));
    const VokText base = PathOf(u"N");
    EXPECT_EQ(3, item.WriteDxfFiles(base.CStr(), true, false));
    for (const char16_t* name : {u"N-1.DXF", u"N-2.DXF", u"N-3.DXF"})
        EXPECT_NE("<missing>", ReadBytes(PathOf(name)));
    // Checked before the single-piece write below, which creates exactly this file.
    EXPECT_EQ("<missing>", ReadBytes(PathOf(u"N.DXF")));

    item.storedParts.Items()[0]->quantity = 1;
    EXPECT_EQ(1, item.WriteDxfFiles(base.CStr(), true, false));
    EXPECT_NE("<missing>", ReadBytes(PathOf(u"N.DXF")));

    item.storedParts.Items()[0]->quantity = 0;
    EXPECT_EQ(0, item.WriteDxfFiles(base.CStr(), true, false));
    item.storedParts.Items()[0]->quantity = 2;
    // The result counts files written, not pieces asked for, so a folder that does not exist gives
    // 0.
    EXPECT_EQ(0, item.WriteDxfFiles(PathOf(u"no/such/folder/N").CStr(), true, false));
}

// An item file an earlier build wrote (see data/README.md): the item of
// Fill as a catalogue item, handle 77. Reading it guards the stored layout.
TEST_F(ItemFilesTest, AnItemFileOfAnEarlierBuildReadsWhole)
{
    const VokText stored(VOK_ITEM_TEST_DATA u"Catalogue.ITM");
    const VokText path = PathOf(u"Earlier.ITM");
    // Works on a copy, so the stored file itself is only read. If it cannot be opened, the missing
    // marker is written instead and the load below fails.
    WriteBytes(path, ReadBytes(stored));
    ItemStruct loaded;
    ASSERT_TRUE(loaded.LoadFile(path.CStr(), 0, 0, false, nullptr));
    EXPECT_EQ(VokText(u"N-1"), loaded.number);
    EXPECT_EQ(VokText(u"Straight"), loaded.description);
    EXPECT_EQ(VokText(u"two seams"), loaded.notes);
    EXPECT_EQ(4, loaded.quantity);
    EXPECT_EQ(0, loaded.material);
    EXPECT_EQ(1, loaded.gauge);
    ASSERT_EQ(2, loaded.seams.Count());
    EXPECT_EQ(2, loaded.seams.Items()[0]->seam);
    EXPECT_EQ(1, loaded.seams.Items()[1]->seam);
    EXPECT_EQ(VokText(u"long"), loaded.seams.Items()[0]->name);
    ASSERT_EQ(1, loaded.connectors.Count());
    EXPECT_EQ(1, loaded.connectors.Items()[0]->locked);
    EXPECT_NE(nullptr, loaded.support);
    ItemStruct read;
    ASSERT_TRUE(read.ReadFile(path.CStr(), 0, 0));
    EXPECT_EQ(77u, read.handle);
}
