/*
 * Sets up a temporary installation on disk and points the program's path services, user folder and
 * message handler at it, then takes all of that down again in the destructor. These settings are
 * global to the process, as are the configuration folder and the message list kept here, so two
 * sandboxes must not be alive at once. DatabaseRight does the same kind of change and restore for
 * one right of the current user.
 */
#include "database/tests/SettingsSandbox.h"

#include <windows.h>

#include <atomic>
#include <cstring>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/VokPath.h"
#include "database/DatabaseUserFolder.h"
#include "database/ProfileManager.h"
#include "persist/VokFile.h"
#include "testing/VokTest.h"

namespace {

// The host takes plain functions, which cannot carry an object, so the folder they share is kept
// here.
VokText g_sandboxConfig;

VokText SandboxConfigFolder() { return g_sandboxConfig; }
void SandboxSetConfigFolder(const char16_t* folder) { g_sandboxConfig = folder; }
VokText SandboxNone() { return VokText(); }
void* SandboxWindow() { return nullptr; }

// Records the text and answers OK at once, so a message does not stop the test run.
int32_t SandboxMessage(const UiMessageRequest& request)
{
    SettingsSandbox::Messages().push_back(VokTestNarrow(request.text));
    return IDOK;
}

void ResetProfiles()
{
    ProfileManager& profiles = ProfileManager::Get();
    profiles.ClearContent();
    profiles.activeName.Clear();
}

} // namespace

std::vector<std::string>& SettingsSandbox::Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

SettingsSandbox::SettingsSandbox()
{
    static std::atomic<int> serial{0};
    char16_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, reinterpret_cast<LPWSTR>(temp));
    m_root = temp;
    m_root.ReplaceChar(u'\\', u'/');
    m_root.EnsureLast(u'/', false);
    // Process id and serial number make the name, so the first sandbox of process 1234 uses
    // DbSettings1234_1.
    m_root.AppendFormat(u"DbSettings%u_%i/", unsigned(GetCurrentProcessId()), ++serial);
    // Process ids are used again by Windows, so a folder of this name may remain from an earlier
    // run.
    VokFile::DeleteTree(m_root.CStr(), false);
    MakeFolder(m_root);
    MakeFolder(UserFolder());
    WriteText(m_root + u"VOK.INI", "[PROGRAM PATHS]\r\nMAIN=.\r\n");

    ProgramPathsHost host = {SandboxConfigFolder, SandboxSetConfigFolder, SandboxNone,
                             SandboxNone, SandboxWindow};
    // The host must be in place before the paths are loaded.
    ProgramPaths::SetHost(&host);
    ProgramPaths::RegisterPathServices();
    ProgramPaths::Instance()->Load((m_root + u"VOK.INI").CStr(), nullptr, nullptr, false, false);
    ProgramPaths::Instance()->ReadPaths();
    SetDatabaseUserFolder(UserFolder().CStr());
    Messages().clear();
    m_previousHandler = SetUiMessageHandler(SandboxMessage);
    ResetProfiles();
}

SettingsSandbox::~SettingsSandbox()
{
    ResetProfiles();
    SetUiMessageHandler(m_previousHandler);
    SetDatabaseUserFolder(nullptr);
    SetPathServices(nullptr);
    ProgramPaths::SetHost(nullptr);
    VokFile::DeleteTree(m_root.CStr(), false);
}

VokText SettingsSandbox::Folder(int kind)
{
    VokText folder;
    GetProgramPath(folder, kind);
    folder.EnsureLast(u'/', false);
    return folder;
}

void SettingsSandbox::WriteBytes(const VokText& path, const void* bytes, unsigned long n)
{
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.CStr()), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << VokTestNarrow(path.CStr());
    DWORD written = 0;
    WriteFile(h, bytes, DWORD(n), &written, nullptr);
    CloseHandle(h);
}

void SettingsSandbox::WriteText(const VokText& path, const char* text)
{
    // The length is taken up to the first zero byte, so binary data must go through WriteBytes.
    WriteBytes(path, text, static_cast<unsigned long>(std::strlen(text)));
}

bool SettingsSandbox::Exists(const VokText& path)
{
    return FileExists(path.CStr());
}

void SettingsSandbox::MakeFolder(const VokText& path)
{
    VokFile folder(path.CStr());
    folder.AsFolder();
    folder.CreateFolder(false);
}

DatabaseRight::DatabaseRight(bool granted) : m_before(CurrentUser().Rights())
{
    UserInfo admin(UserInfo::AdministratorId);
    // The second argument is the mask of bits to change. Only 0x2 is set or cleared here.
    CurrentUser().SetRights(granted ? 0x2 : 0, 0x2, admin);
}

DatabaseRight::~DatabaseRight()
{
    UserInfo admin(UserInfo::AdministratorId);
    // The full mask puts back all the rights saved at construction.
    CurrentUser().SetRights(m_before, UserInfo::AllRights, admin);
}
