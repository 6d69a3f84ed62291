/*
 * Works out the folders, names, language and regional settings that the application object holds,
 * from Windows calls and the registry. InitialiseFolders comes first: it sets the starting folders
 * and the executable name, then gives the log and path modules function tables that read the live
 * Application. SetUpUserFolders relies on that executable name when it looks for the install
 * folder. Folder members are kept with '/' separators and one trailing '/', so names can be
 * appended directly. ReadLocale fills the separators and date formats and passes them on to the
 * text and time code.
 */
#include "app/Application.h"

#include <shlobj.h>

#include "app/ProductKey.h"
#include "app/ProgramPaths.h"
#include "app/ShellTools.h"
#include "app/TextHolder.h"
#include "core/VokLocale.h"
#include "core/VokPath.h"
#include "core/wSystemTime.h"
#include "persist/DebugLog.h"
#include "persist/RegistryKey.h"
#include "persist/VokFile.h"

namespace {

const char16_t StartupCompanyFolder[] = u"Orvane";

// '/' separators and one trailing '/' (an empty text becomes "/").
VokText StartupFolderForm(const char16_t* text)
{
    VokText folder(text);
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', true);
    return folder;
}

bool StartupFolderExists(const VokText& path)
{
    // A trailing slash is dropped for the test except on a text of three characters or fewer:
    // "C:/Data/" is tested as "C:/Data", while "C:/" keeps the slash that makes it a drive root.
    if (path.IsEmpty())
        return false;
    VokText name = path;
    if (name.Length() > 3)
        name.DropLastIf(u'/');
    return FileExists(name.CStr());
}

Application* StartupApplication()
{
    // Instance() gives the address of the pointer, which may still be null; the callers below then
    // return empty text or a default.
    return *Application::Instance();
}

VokText StartupDataFolder()
{
    Application* application = StartupApplication();
    return application ? application->UserDataFolder() : VokText();
}

VokText StartupConfigFolder()
{
    Application* application = StartupApplication();
    return application ? application->ConfigFolder() : VokText();
}

void StartupSetConfigFolder(const char16_t* folder)
{
    if (Application* application = StartupApplication())
        application->SetConfigFolder(folder);
}

VokText StartupSharedFolder()
{
    Application* application = StartupApplication();
    return application ? application->SharedDocumentsFolder() : VokText();
}

VokText StartupExecutableFolder()
{
    Application* application = StartupApplication();
    return application ? application->ExecutableFolder() : VokText();
}

void* StartupMainWindow()
{
    return OwnerWindowHandle(nullptr);
}

const char16_t* StartupShortDateFormat()
{
    Application* application = StartupApplication();
    return application ? application->ShortDateFormat().CStr() : u"dd/mm/yyyy";
}

// The first character of a locale item, or the default when the call fails.
char16_t StartupLocaleChar(LCTYPE item, char16_t fallback)
{
    char16_t buffer[256];
    // The count includes the terminator, so an item that is set but empty succeeds with 1 and
    // gives character 0, not the fallback. Of a longer separator just the first character is used.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer, 256) <= 0)
        return fallback;
    return buffer[0];
}

void StartupLocaleText(LCTYPE item, VokText& text)
{
    char16_t buffer[256];
    // On failure the text keeps its previous value.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer, 256) > 0) {
        buffer[255] = 0;
        text.AssignStr(buffer);
    }
}

VokText StartupRegistryFolder(RegistryKey& key, const char16_t* name)
{
    if (!key.IsOpen())
        return VokText();
    VokText path = key.GetString(name);
    if (path.IsEmpty())
        return path;
    path = StartupFolderForm(path.CStr());
    // A recorded folder that no longer exists counts as no entry, which lets FindInstallFolder go
    // on to its next source.
    return StartupFolderExists(path) ? path : VokText();
}

int32_t StartupCommonValue(const char16_t* name, int32_t fallback)
{
    // The key is opened for reading, and a missing key or value gives the caller's default.
    RegistryKey key(GetProductRegistryKey(u"COMMON", true).CStr(), RegistryKey::ForReading);
    if (!key.IsOpen())
        return fallback;
    RegistryValue* value = key.FindValue(name);
    if (!value)
        return fallback;
    return static_cast<int32_t>(value->GetDword());
}

} // namespace

void Application::InitialiseFolders()
{
    char16_t current[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, current);
    // When the buffer is too small the call returns the size needed, terminator included. A folder
    // of 300 characters gives 301 here, so 302 characters of two bytes are allocated and the
    // second call returns 300. A second result above n means the folder changed to a longer one in
    // between, and the buffer is not used.
    if (n >= MAX_PATH) {
        char16_t* large = static_cast<char16_t*>(VokHeap::Instance()->Alloc(uint64_t(n + 1) * 2));
        DWORD again = GetCurrentDirectoryW(n + 1, large);
        if (again > 0 && again <= n)
            m_configFolder.AssignStr(large);
        VokHeap::Instance()->Free(large);
    } else if (n > 0) {
        m_configFolder.AssignStr(current);
    }
    m_configFolder = StartupFolderForm(m_configFolder.CStr());
    // The program folder starts as the current folder and stays so until SetProgramFolder or a
    // successful search in SetUpUserFolders replaces it.
    m_programFolder = m_configFolder;

    char16_t temp[MAX_PATH + 1];
    n = GetTempPathW(MAX_PATH, temp);
    if (n > 0 && n < MAX_PATH)
        m_tempFolder = StartupFolderForm(temp);

    char16_t module[MAX_PATH + 1];
    n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    // A truncated path returns the full buffer size, so n equal to MAX_PATH is refused and both
    // executable members stay as they were.
    if (n > 0 && n < MAX_PATH) {
        module[n] = 0;
        VokText path(module);
        // The order matters: TakeFolder removes the folder from path, and what is left is the file
        // name.
        m_executableFolder = path.TakeFolder(false);
        m_executableName = path;
    }
    m_executableFolder = StartupFolderForm(m_executableFolder.CStr());

    // The tables are static because their addresses are handed over and must outlive this call.
    // They hold functions, not texts, so folders set later are seen too.
    static const DebugLogFolders logFolders = { StartupDataFolder, StartupConfigFolder };
    DebugLog::SetFolders(&logFolders);
    static const ProgramPathsHost pathsHost = { StartupConfigFolder, StartupSetConfigFolder,
                                                StartupSharedFolder, StartupExecutableFolder,
                                                StartupMainWindow };
    ProgramPaths::SetHost(&pathsHost);
}

void Application::SetProgramFolder(const char16_t* folder)
{
    m_programFolder = StartupFolderForm(folder);
}

void Application::SetConfigFolder(const char16_t* folder)
{
    m_configFolder = StartupFolderForm(folder);
}

// The edition may be null or empty. If the shell folder cannot be locked, both document folders
// keep their values, but the install search still runs.
void Application::SetUpUserFolders(const char16_t* edition)
{
    ShellTools shell;
    if (shell.AcquireFolder()) {
        VokText local = shell.GetSpecialFolderPath(nullptr, CSIDL_LOCAL_APPDATA);
        if (!local.IsEmpty()) {
            m_userDataFolder = StartupFolderForm(local.CStr());
            m_userDataFolder.AppendStr(StartupCompanyFolder);
            m_userDataFolder.AppendChar(u'/');
            m_userDataFolder.AppendStr(ProductRegistryName);
            m_userDataFolder.AppendChar(u'/');
            // The edition adds a last level to the user's data folder, as in
            // ".../Orvane/<product>/<edition>/"; the shared folder below is the same for all
            // editions.
            if (edition && *edition) {
                m_userDataFolder.AppendStr(edition);
                m_userDataFolder.AppendChar(u'/');
            }
            // The user's folder is created here, while the shared one is just named.
            VokFile folder(m_userDataFolder.CStr());
            folder.CreateFolder(false);
        }
        VokText shared = shell.GetSpecialFolderPath(nullptr, CSIDL_COMMON_DOCUMENTS);
        if (!shared.IsEmpty()) {
            m_sharedDocumentsFolder = StartupFolderForm(shared.CStr());
            m_sharedDocumentsFolder.AppendStr(StartupCompanyFolder);
            m_sharedDocumentsFolder.AppendChar(u'/');
            m_sharedDocumentsFolder.AppendStr(ProductRegistryName);
            m_sharedDocumentsFolder.AppendChar(u'/');
        }
    }
    shell.ReleaseFolder();

    VokText install = FindInstallFolder(edition);
    if (!install.IsEmpty())
        m_programFolder = install;
}

// Tries four sources in order: the present program folder if it holds the executable, the
// machine's InstallPath, the user's LastRun, then the user's InstallPath. An empty result makes
// the caller keep its folder.
VokText Application::FindInstallFolder(const char16_t* edition)
{
    VokText started = m_programFolder + m_executableName;
    // Without a name the test would be on the folder itself, which would pass and end the search
    // too early.
    if (!m_executableName.IsEmpty() && FileExists(started.CStr()))
        return m_programFolder;

    RegistryKey machine(GetProductRegistryKey(edition, false).CStr(), RegistryKey::ForReading);
    VokText found = StartupRegistryFolder(machine, u"InstallPath");
    if (!found.IsEmpty())
        return found;

    RegistryKey user(GetProductRegistryKey(edition, true).CStr(), RegistryKey::ForReading);
    found = StartupRegistryFolder(user, u"LastRun");
    if (!found.IsEmpty())
        return found;
    return StartupRegistryFolder(user, u"InstallPath");
}

VokText Application::GetLanguageFolder(bool trailingSlash)
{
    // There are two fallbacks to "en-us": when no dictionary is loaded, and when the language has
    // no folder under the program folder. The second is not checked for existence.
    VokText code = GetLanguageCode();
    if (code.IsEmpty())
        code = u"en-us";
    VokText path = m_programFolder + code;
    if (!StartupFolderExists(path))
        path = m_programFolder + u"en-us";
    if (trailingSlash)
        path.AppendChar(u'/');
    return path;
}

int32_t Application::UseRegionalCsv()
{
    return StartupCommonValue(u"RegionalCSV", 0);
}

int32_t Application::UseFancyToolbars()
{
    return StartupCommonValue(u"FancyToolbars", 1);
}

VokText Application::GetWindowsUserName()
{
    char16_t name[257];
    // The size goes in as the buffer's capacity, terminator included; a failed call gives an empty
    // text.
    DWORD size = 257;
    if (!GetUserNameW(name, &size))
        return VokText();
    name[256] = 0;
    return VokText(name);
}

VokText Application::GetComputerName()
{
    // MAX_COMPUTERNAME_LENGTH leaves out the terminator, hence the extra element.
    char16_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size))
        return VokText();
    name[MAX_COMPUTERNAME_LENGTH] = 0;
    return VokText(name);
}

void Application::ReadLocale()
{
    m_listSeparator = StartupLocaleChar(LOCALE_SLIST, u',');
    m_decimalSeparator = StartupLocaleChar(LOCALE_SDECIMAL, u'.');
    // The fallback 0 stands for no thousands separator, unlike the other separators, which fall
    // back to a visible character.
    m_thousandsSeparator = StartupLocaleChar(LOCALE_STHOUSAND, 0);
    m_timeSeparator = StartupLocaleChar(LOCALE_STIME, u':');
    StartupLocaleText(LOCALE_SLONGDATE, m_longDateFormat);
    StartupLocaleText(LOCALE_SSHORTDATE, m_shortDateFormat);

    // These calls come after the reads above because they pass on the fields just filled. The date
    // order gets a function instead, which asks the application for its short format when called.
    VokLocale::SetDecimal(m_decimalSeparator);
    VokLocale::SetThousands(m_thousandsSeparator);
    VokLocale::SetTime(m_timeSeparator);
    wSystemTime::SetDateOrderSource(StartupShortDateFormat);
}

VokText ContentOwnerName(int32_t code)
{
    // The value is compared as a signed 32-bit number, so -1 gives "Unknown" and not the text of
    // 65535.
    switch (code) {
    case 0: return VokText(u"Orv Data");
    case 1: return VokText(u"Kelvar");
    case 2: return VokText(u"Dunmore");
    case 3: return VokText(u"Wexley");
    case 4: return VokText(u"Orv Mechanical");
    case 5: return VokText(u"Orv Public Health");
    case 6: return VokText(u"Orv Electrical");
    case 7: return VokText(u"Kelvarne");
    case 65535: return VokText(u"User Defined");
    default: return VokText(u"Unknown");
    }
}

VokText Application::GetLanguageCode()
{
    TextHolder* dictionary = TextHolder::Instance();
    if (!dictionary || !dictionary->IsLoaded())
        return VokText();
    return dictionary->LanguageFolder(dictionary->LanguageIndex());
}

int32_t Application::GetLanguageId()
{
    TextHolder* dictionary = TextHolder::Instance();
    // 1033 is the Windows locale id of US English, in line with the "en-us" fallback of
    // GetLanguageFolder.
    if (!dictionary || !dictionary->IsLoaded())
        return 1033;
    return dictionary->LanguageLcid(dictionary->LanguageIndex());
}
