/*
 * Covers settings that a workstation may keep for itself instead of using the shared database
 * value. GetValuePtr is the single access point: for an id in the local list it returns the
 * address of the local value, otherwise that of the field in the database currently in use.
 * Callers write through that address, so the tests compare pointers as well as values. SetLocalIds
 * decides which ids are local, and Save and Load keep the list and the values in the user's own
 * file.
 */
#include "testing/VokTest.h"
#include "database/LocalSettings.h"
#include "database/VokDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "persist/StoreArchive.h"

#include <windows.h>

#include <vector>

namespace {

// Copies the list in stored order, so a test can check sorting and duplicates along with the
// contents.
std::vector<int32_t> Ids(LocalSettings& settings)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < settings.localIds.Count(); ++i)
        ids.push_back(settings.localIds.At(i));
    return ids;
}

} // namespace

TEST(LocalSettingsTest, LocalValueOverridesTheSharedOneAndFallsBackWhenUnset)
{
    InstalledDatabase db;
    SetupInfo& setup = db.Setup();
    LocalSettings& local = db.Database().localSettings;
    setup.autoSave = 0;
    setup.autoSaveCount = 7;

    // Shared: writing through the address changes the database for everybody.
    EXPECT_EQ(&setup.autoSave, local.GetValuePtr(6, 0));
    EXPECT_EQ(&setup.autoSaveCount, local.GetValuePtr(6, 1));
    EXPECT_EQ(&setup.localSetting0, local.GetValuePtr(0, 0));
    EXPECT_EQ(&setup.localSetting4, local.GetValuePtr(4, 0));
    // The others are the take-off options' fields.
    TakeOffInfo& takeOff = db.Database().takeOff;
    EXPECT_EQ(&takeOff.localOption7, local.GetValuePtr(7, 0));
    EXPECT_EQ(&takeOff.localOption2c, local.GetValuePtr(2, 2));
    EXPECT_EQ(&takeOff.localOption5, local.GetValuePtr(5, 0));
    // Setting 2 has the sub-indexes 0 to 2, and ids end at 7, so both calls have no field to point
    // at.
    EXPECT_EQ(nullptr, local.GetValuePtr(2, 3));
    EXPECT_EQ(nullptr, local.GetValuePtr(8, 0));
    *local.GetValuePtr(6, 1) = 9;
    EXPECT_EQ(9, setup.autoSaveCount);

    // Made local: the workstation's own values, starting at their defaults.
    bool ticked[LocalSettings::SettingCount] = {false, false, false, false, true, false, true, false};
    local.SetLocalIds(ticked);
    ASSERT_TRUE(local.IsLocal(6));
    int32_t* autoSave = local.GetValuePtr(6, 0);
    int32_t* count = local.GetValuePtr(6, 1);
    ASSERT_NE(nullptr, autoSave);
    EXPECT_NE(&setup.autoSave, autoSave);
    // The shared fields hold 0 and 9 at this point. Getting 1 and 0 shows that the shared values
    // are not copied when a setting becomes local.
    EXPECT_EQ(1, *autoSave);
    EXPECT_EQ(0, *count);
    EXPECT_EQ(1, *local.GetValuePtr(4, 0));
    *count = 3;
    EXPECT_EQ(9, setup.autoSaveCount);
    EXPECT_EQ(count, local.GetValuePtr(6, 5));   // any other sub-index: the second part

    // Unset again: the shared value serves, the local one is kept for later.
    bool none[LocalSettings::SettingCount] = {};
    // Clearing the list only redirects the access. The local 3 stays in its field and serves again
    // once id 6 is ticked.
    local.SetLocalIds(none);
    EXPECT_EQ(&setup.autoSaveCount, local.GetValuePtr(6, 1));
    local.SetLocalIds(ticked);
    EXPECT_EQ(3, *local.GetValuePtr(6, 1));
}

TEST(LocalSettingsTest, SharedAddressesAreThoseOfTheDatabaseInUse)
{
    InstalledDatabase db;
    LocalSettings& main = db.Database().localSettings;
    // Only the first element is set and the rest become false, so id 0 alone is local.
    bool ticked[LocalSettings::SettingCount] = {true};
    main.SetLocalIds(ticked);
    // A job's database answers with its own shared fields and has nothing local.
    VokDatabase job;
    VokDatabase::SetCurrent(&job);
    EXPECT_EQ(&job.setup.localSetting0, job.localSettings.GetValuePtr(0, 0));
    // Although asked through the main database's settings, the shared address of id 6 belongs to
    // the job, because the current database decides. Id 0 is local and is not affected.
    EXPECT_EQ(&job.setup.autoSave, main.GetValuePtr(6, 0));
    EXPECT_EQ(&main.value0, main.GetValuePtr(0, 0));
    // The job is destroyed before the installed database, so the current pointer must be moved off
    // it first.
    VokDatabase::SetCurrent(&db.Database());
}

TEST(LocalSettingsTest, UnknownIdsAndSubIndexesGiveNull)
{
    InstalledDatabase db;
    LocalSettings& local = db.Database().localSettings;
    bool all[LocalSettings::SettingCount] = {true, true, true, true, true, true, true, true};
    local.SetLocalIds(all);
    EXPECT_EQ(nullptr, local.GetValuePtr(-1, 0));
    EXPECT_EQ(nullptr, local.GetValuePtr(8, 0));
    EXPECT_EQ(nullptr, local.GetValuePtr(2, 3));
    EXPECT_EQ(nullptr, local.GetValuePtr(2, -1));
    EXPECT_EQ(&local.value2[2], local.GetValuePtr(2, 2));
    // Setting 1 has one value and ignores the sub-index, unlike setting 2, which checks its range.
    EXPECT_EQ(&local.value1, local.GetValuePtr(1, 4));
}

TEST(LocalSettingsTest, PageListIsAscendingWithoutDuplicates)
{
    LocalSettings local;
    // Fills the list directly, unsorted and with 6 twice. IsLocal copes with that, and SetLocalIds
    // rebuilds the list as 2, 6, 7.
    local.localIds.InsertAt(6, -1);
    local.localIds.InsertAt(2, -1);
    local.localIds.InsertAt(6, -1);
    EXPECT_TRUE(local.IsLocal(2));
    bool ticked[LocalSettings::SettingCount] = {false, false, true, false, false, false, true, true};
    local.SetLocalIds(ticked);
    EXPECT_EQ((std::vector<int32_t>{2, 6, 7}), Ids(local));
}

TEST(LocalSettingsTest, FileRoundTripAndDamagedFileKeepsTheRecord)
{
    SettingsSandbox box;
    VokDatabase::RegisterStoredClasses();
    LocalSettings written;
    written.localIds.InsertAt(7, -1);
    written.localIds.InsertAt(2, -1);
    written.value2[1] = 25;
    written.value6b = 4;
    written.value7 = -3;
    ASSERT_TRUE(written.Save());
    EXPECT_TRUE(SettingsSandbox::Exists(box.UserFolder() + u"LOCALDB.VOK"));

    LocalSettings read;
    // Must be gone after loading: the list is replaced, and it comes back as 7, 2 in the order
    // written, not sorted.
    read.localIds.InsertAt(5, -1);
    ASSERT_TRUE(read.Load(true));
    EXPECT_EQ((std::vector<int32_t>{7, 2}), Ids(read));
    EXPECT_EQ(25, read.value2[1]);
    EXPECT_EQ(4, read.value6b);
    EXPECT_EQ(-3, read.value7);
    EXPECT_EQ(1, read.value4);

    // A file whose list count runs past its end is refused as a whole.
    {
        // Uses the regular file version, so the list count is the only thing wrong with the file.
        // The block closes the archive before the file is read again.
        StoreArchive archive((box.UserFolder() + u"LOCALDB.VOK").CStr(), StoreArchive::Writing,
                             LocalSettings::FileVersion, 0, nullptr, false,
                             StoreArchive::TextModeDefault);
        LocalSettings other;
        archive.BeginObject(&other);
        // Claims 500 ids, yet the object ends right after the count.
        int32_t count = 500;
        archive.Transfer(count);
        archive.EndObject();
        ASSERT_TRUE(archive.CloseFile());
    }
    EXPECT_FALSE(read.Load(false));
    EXPECT_EQ((std::vector<int32_t>{7, 2}), Ids(read));
    EXPECT_EQ(25, read.value2[1]);

    // No file: nothing changes and nothing is shown.
    ASSERT_TRUE(DeleteFileW(reinterpret_cast<LPCWSTR>((box.UserFolder() + u"LOCALDB.VOK").CStr())));
    // Reporting is switched on here, so the empty message list below shows that a missing file is
    // treated as normal.
    EXPECT_FALSE(read.Load(true));
    EXPECT_EQ(25, read.value2[1]);
    EXPECT_TRUE(SettingsSandbox::Messages().empty());
}
