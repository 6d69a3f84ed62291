/*
 * Gives database tests a known environment: their own database, predictable interface texts, a
 * temporary database folder and a way to stream one object into another. InstalledDatabase and
 * DatabaseFolder change program-wide state when constructed and put the old state back when
 * destroyed, so nested ones must end in reverse order. DatabaseTestTexts is the source that
 * InstalledDatabase installs, and IdText builds the same strings for expected values.
 */
#include "database/tests/DatabaseTestSupport.h"

#include <map>

#include <windows.h>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

const char16_t* DatabaseTestTexts(int32_t id)
{
    // The returned pointer must outlive the call. Map nodes do not move when others are inserted,
    // so each cached string keeps its address.
    static std::map<int32_t, std::u16string> texts;
    auto it = texts.find(id);
    if (it == texts.end())
        it = texts.emplace(id, IdText(id)).first;
    return it->second.c_str();
}

std::u16string IdText(int32_t id)
{
    // Id 2196 gives a bare "$"; other ids become "#" and the decimal number, so 38 gives "#38".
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

uint32_t StoreRoundTrip(Storable& source, Storable& target, int32_t version)
{
    RegisterDatabaseClasses();
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, version, 0, nullptr, StoreArchive::TextModeUnicode);
    if (!out.WriteObjectToBuffer(&source, block))
        return 0xFFFFFFFFu;
    // The reader gets the same version as the writer, since the stored layout may depend on it.
    StoreArchive in(StoreArchive::Reading, version, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&target, block);
    return in.ErrorBits();
}

InstalledDatabase::InstalledDatabase(bool imperial)
    : m_previous(VokDatabase::GetCurrentOverride()),
      m_previousTexts(SetUiTextSource(DatabaseTestTexts))
{
    // The text source is already swapped in the initialiser list, so texts requested from here on
    // are the numbered ones.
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

DatabaseFolder::DatabaseFolder(const char16_t* prefix)
{
    WCHAR base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    m_folder = reinterpret_cast<const char16_t*>(base);
    m_folder += prefix;
    // Process id and tick count keep folders of parallel or repeated runs apart.
    for (char c : std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount()))
        m_folder += char16_t(c);
    CreateDirectoryW(reinterpret_cast<const WCHAR*>(m_folder.c_str()), nullptr);
    // Path 9 and the user's rights are each read before they are replaced, because the destructor
    // restores them from these copies.
    GetProgramPath(m_previousFolder, 9);
    ProgramPaths::Instance()->Override(9, m_folder.c_str(), false);
    UserInfo admin(UserInfo::AdministratorId);
    m_rights = CurrentUser().Rights();
    CurrentUser().SetRights(0x2, 0x2, admin);
}

DatabaseFolder::~DatabaseFolder()
{
    UserInfo admin(UserInfo::AdministratorId);
    CurrentUser().SetRights(m_rights, UserInfo::AllRights, admin);
    // The program is pointed back at its former folder before the temporary one is deleted.
    ProgramPaths::Instance()->Override(9, m_previousFolder.CStr(), false);
    VokFile::DeleteTree(m_folder.c_str(), false);
}

std::string ReadFileText(const std::u16string& path)
{
    HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.c_str()), GENERIC_READ,
                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string("<missing>");
    std::string bytes;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof(buffer), &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    CloseHandle(h);
    return bytes;
}

std::string DatabaseFolder::Read(const char16_t* name) const
{
    return ReadFileText(Path(name));
}

void DatabaseFolder::Write(const char16_t* name, const std::string& bytes) const
{
    std::u16string path = Path(name);
    // CREATE_ALWAYS empties an existing file first, so a shorter text leaves no old tail behind.
    HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.c_str()), GENERIC_WRITE, 0,
                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

void DatabaseFolder::Remove(const char16_t* name) const
{
    DeleteFileW(reinterpret_cast<const WCHAR*>(Path(name).c_str()));
}
