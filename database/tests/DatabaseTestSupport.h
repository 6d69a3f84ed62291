// Shared fixtures of the database tests: a database installed as the one in
// use, in either unit system, and dictionary texts "#<id>".
#ifndef VOK_DATABASE_TESTS_DATABASETESTSUPPORT_H
#define VOK_DATABASE_TESTS_DATABASETESTSUPPORT_H

#include <string>

#include "core/UiText.h"
#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "database/tests/SettingsSandbox.h"
#include "testing/VokTest.h"

class Storable;

const char16_t* DatabaseTestTexts(int32_t id);

// Installs its own database (metric unless asked) and numbered texts.
class InstalledDatabase
{
public:
    explicit InstalledDatabase(bool imperial = false);
    ~InstalledDatabase();

    SetupInfo& Setup() { return m_database.setup; }
    VokDatabase& Database() { return m_database; }

private:
    VokDatabase m_database;
    VokDatabase* m_previous;
    UiTextSource m_previousTexts;
};

// A fresh temporary folder installed as the program's database folder, with
// the user's right to save; both are restored and the folder deleted after.
class DatabaseFolder
{
public:
    explicit DatabaseFolder(const char16_t* prefix);
    ~DatabaseFolder();

    std::u16string Path(const char16_t* name) const { return m_folder + u"\\" + name; }
    // The file's bytes, "<missing>" when it cannot be opened.
    std::string Read(const char16_t* name) const;
    void Write(const char16_t* name, const std::string& bytes) const;
    void Remove(const char16_t* name) const;

private:
    std::u16string m_folder;
    VokText m_previousFolder;
    uint32_t m_rights;
};

// The guards of a section's own file, on a section loaded from the file that
// holds `saved` and whose slots read `slots`: no save without the editing
// right or from an archived database; a damaged file fails the load, keeps
// the entries and is not written over; a good file loads and saves again; no
// file loads empty. load(report) and save() are the section's own calls.
template <class Section, class Load, class Save, class Slots>
void ExpectSectionFileGuards(InstalledDatabase& installed, const DatabaseFolder& folder,
                             const char16_t* file, const std::string& saved, Section& loaded,
                             Load load, Save save, Slots slots)
{
    const std::string shown = slots(loaded);
    EXPECT_FALSE(loaded.LoadFailed());
    {
        DatabaseRight none(false);
        EXPECT_FALSE(save());
    }
    installed.Database().SetArchived(true);
    EXPECT_FALSE(save());
    installed.Database().SetArchived(false);

    folder.Write(file, saved.substr(0, saved.size() / 2));
    const std::string damaged = folder.Read(file);
    EXPECT_FALSE(load(false));
    EXPECT_TRUE(loaded.LoadFailed());
    EXPECT_EQ(shown, slots(loaded));
    EXPECT_FALSE(save());
    EXPECT_EQ(damaged, folder.Read(file));

    folder.Write(file, saved);
    EXPECT_TRUE(load(false));
    EXPECT_TRUE(save());

    folder.Remove(file);
    EXPECT_TRUE(load(true));
    EXPECT_EQ(0, loaded.Count(true));
    EXPECT_FALSE(loaded.LoadFailed());
}

std::u16string Text(const VokText& text);
std::u16string IdText(int32_t id);

// Streams source into target through a buffer at the version given (the
// database classes registered); the read's error bits, all bits when the
// write failed.
uint32_t StoreRoundTrip(Storable& source, Storable& target, int32_t version = 1);

// A file's bytes, "<missing>" when it cannot be opened.
std::string ReadFileText(const std::u16string& path);

#endif
