// What the tests of the starter configuration share: paths of the build in
// the program's form, and the program's folders pointed into a
// configuration with a database of their own.
#ifndef VOK_CONFIG_TESTS_STARTERTESTSUPPORT_H
#define VOK_CONFIG_TESTS_STARTERTESTSUPPORT_H

#include <string>

#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "testing/VokTest.h"

namespace {

std::u16string StarterWide(const char* s)
{
    std::u16string out;
    for (; *s; ++s)
        out += char16_t(static_cast<unsigned char>(*s));
    if (!out.empty() && out[0] == u'/')
        out = u"Z:" + out;
    return out;
}

std::string StarterNarrow(const VokText& text)
{
    return VokTestNarrow(text.CStr());
}

// The program's database and items folders pointed into a configuration
// folder, and a database installed as the one in use; all restored after.
class StarterInstall
{
public:
    explicit StarterInstall(const std::u16string& configFolder)
    {
        SetUiQuiet(true);
        RegisterDatabaseClasses();
        // Overrides last only once the table is loaded (a load resets it).
        if (!ProgramPaths::Instance()->IsLoaded())
            ProgramPaths::Instance()->ReadPaths();
        GetProgramPath(m_previousDatabase, kDatabase);
        GetProgramPath(m_previousItems, kItems);
        ProgramPaths::Instance()->Override(kDatabase, (configFolder + u"/DATABASE").c_str(), false);
        ProgramPaths::Instance()->Override(kItems, (configFolder + u"/ITEMS").c_str(), false);
        m_previous = VokDatabase::GetCurrentOverride();
        VokDatabase::SetCurrent(&database);
    }
    ~StarterInstall()
    {
        if (m_previous)
            VokDatabase::SetCurrent(m_previous);
        else
            VokDatabase::ClearCurrent();
        ProgramPaths::Instance()->Override(kDatabase, m_previousDatabase.CStr(), false);
        ProgramPaths::Instance()->Override(kItems, m_previousItems.CStr(), false);
    }

    VokDatabase database;

private:
    static constexpr int kDatabase = 9;
    static constexpr int kItems = 36;
    VokText m_previousDatabase;
    VokText m_previousItems;
    VokDatabase* m_previous = nullptr;
};

} // namespace

#endif
