#include "database/tests/DatabaseTestSupport.h"

#include <map>

const char16_t* DatabaseTestTexts(int32_t id)
{
    static std::map<int32_t, std::u16string> texts;
    auto it = texts.find(id);
    if (it == texts.end())
        it = texts.emplace(id, IdText(id)).first;
    return it->second.c_str();
}

std::u16string IdText(int32_t id)
{
    if (id == 2196)
        return u"$";
    std::u16string s = u"#";
    for (char c : std::to_string(id))
        s += char16_t(c);
    return s;
}

std::u16string Text(const VokText& text)
{
    return std::u16string(text.CStr() ? text.CStr() : u"");
}

InstalledDatabase::InstalledDatabase(bool imperial)
    : m_previous(VokDatabase::GetCurrentOverride()),
      m_previousTexts(SetUiTextSource(DatabaseTestTexts))
{
    VokDatabase::RegisterStoredClasses();
    m_database.InitDefaults();
    m_database.setup.unitSystem = imperial ? SetupInfo::UnitsImperial : SetupInfo::UnitsMetric;
    VokDatabase::SetCurrent(&m_database);
}

InstalledDatabase::~InstalledDatabase()
{
    VokDatabase::SetCurrent(m_previous);
    SetUiTextSource(m_previousTexts);
}
