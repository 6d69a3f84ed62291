// Shared fixtures of the database tests: a database installed as the one in
// use, in either unit system, and dictionary texts "#<id>".
#ifndef VOK_DATABASE_TESTS_DATABASETESTSUPPORT_H
#define VOK_DATABASE_TESTS_DATABASETESTSUPPORT_H

#include <string>

#include "core/UiText.h"
#include "core/VokText.h"
#include "database/VokDatabase.h"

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

private:
    std::u16string m_folder;
    VokText m_previousFolder;
    uint32_t m_rights;
};

std::u16string Text(const VokText& text);
std::u16string IdText(int32_t id);

#endif
