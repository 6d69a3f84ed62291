#include "testing/road/RoadProgram.h"

namespace {

LPCWSTR Wide(const std::u16string& text)
{
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

std::u16string FromAscii(const char* s)
{
    std::u16string out;
    for (; *s; ++s)
        out += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return out;
}

std::string ToAscii(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

struct WindowSearch
{
    DWORD process;
    HWND found;
};

// The program's main frame: its visible top-level window with a caption
// (the intro screen has none).
BOOL CALLBACK FindMainFrame(HWND window, LPARAM param)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window))
        return TRUE;
    if ((GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
        return TRUE;
    search->found = window;
    return FALSE;
}

struct WindowList
{
    DWORD process;
    std::string text;
};

BOOL CALLBACK ListWindow(HWND window, LPARAM param)
{
    WindowList* list = reinterpret_cast<WindowList*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != list->process || !IsWindowVisible(window))
        return TRUE;
    WCHAR name[128] = {};
    WCHAR caption[256] = {};
    GetClassNameW(window, name, 128);
    GetWindowTextW(window, caption, 256);
    list->text += ToAscii(reinterpret_cast<const char16_t*>(name)) + " '" +
                  ToAscii(reinterpret_cast<const char16_t*>(caption)) + "'\n";
    return TRUE;
}

struct ChildSearch
{
    const char16_t* className;
    HWND found;
};

BOOL CALLBACK FindChildOfClass(HWND window, LPARAM param)
{
    ChildSearch* search = reinterpret_cast<ChildSearch*>(param);
    WCHAR name[128] = {};
    GetClassNameW(window, name, 128);
    if (std::u16string(reinterpret_cast<const char16_t*>(name)) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

struct OtherSearch
{
    DWORD process;
    HWND main;
    bool found;
};

BOOL CALLBACK FindOther(HWND window, LPARAM param)
{
    OtherSearch* search = reinterpret_cast<OtherSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && window != search->main && IsWindowVisible(window)) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

} // namespace

RoadProgram::RoadProgram() : m_install("road_") {}

RoadProgram::~RoadProgram()
{
    Kill();
    if (m_process.hProcess)
        CloseHandle(m_process.hProcess);
    if (m_process.hThread)
        CloseHandle(m_process.hThread);
}

std::string RoadProgram::Install()
{
    if (!m_install.Made())
        return "no installation folder could be made";
    const std::u16string build = FromAscii(VOK_PROGRAM_FOLDER) + u'/';
    // The machines' post-processor plug-in lies in the program folder.
    const char16_t* files[] = { u"KestromX64.exe.so", u"VOKDLL32.exe.so", u"diction.ary",
                                u"VokWordAddress64.dll.so" };
    for (const char16_t* file : files) {
        if (!CopyFileW(Wide(build + file), Wide(Folder() + file), FALSE))
            return "the build has no " + ToAscii(build + file);
    }
    if (!CreateDirectoryW(Wide(Folder() + u"config"), nullptr) ||
        !VokTestCopyTree(FromAscii(VOK_CONFIG_SOURCE) + u'/', Folder() + u"config/default/"))
        return "the configuration could not be copied from " VOK_CONFIG_SOURCE;
    // A user who has never run the program: no configuration registered.
    LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(u"Software\\Orvane"));
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return "the registered configuration could not be forgotten";
    return std::string();
}

bool RoadProgram::Start(const std::u16string& arguments)
{
    std::u16string commandLine = u"\"" + Folder() + u"KestromX64.exe.so\"";
    if (!arguments.empty())
        commandLine += u" " + arguments;
    // A run before this one is over: its handles go.
    Kill();
    if (m_process.hProcess)
        CloseHandle(m_process.hProcess);
    if (m_process.hThread)
        CloseHandle(m_process.hThread);
    m_process = PROCESS_INFORMATION{};
    m_main = nullptr;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    return CreateProcessW(nullptr, const_cast<LPWSTR>(Wide(commandLine)), nullptr, nullptr, FALSE,
                          0, nullptr, Wide(Folder()), &startup, &m_process) != 0;
}

HWND RoadProgram::WaitForMainWindow(DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    while (m_process.hProcess) {
        WindowSearch search = { m_process.dwProcessId, nullptr };
        EnumWindows(FindMainFrame, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return m_main = search.found;
        if (GetTickCount64() - start >= timeoutMs ||
            WaitForSingleObject(m_process.hProcess, 100) == WAIT_OBJECT_0)
            break;
    }
    return nullptr;
}

bool RoadProgram::WaitFor(bool (*condition)(RoadProgram& program), DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    while (m_process.hProcess) {
        if (condition(*this))
            return true;
        if (GetTickCount64() - start >= timeoutMs ||
            WaitForSingleObject(m_process.hProcess, 50) == WAIT_OBJECT_0)
            return false;
    }
    return false;
}

std::u16string RoadProgram::MainCaption() const
{
    WCHAR caption[512] = {};
    if (m_main)
        GetWindowTextW(m_main, caption, 512);
    return reinterpret_cast<const char16_t*>(caption);
}

HWND RoadProgram::FindChild(const char16_t* className) const
{
    ChildSearch search = { className, nullptr };
    if (m_main)
        EnumChildWindows(m_main, FindChildOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool RoadProgram::HasOtherWindows() const
{
    OtherSearch search = { m_process.dwProcessId, m_main, false };
    EnumWindows(FindOther, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool RoadProgram::CloseAndWait(DWORD timeoutMs)
{
    if (!m_process.hProcess)
        return false;
    if (m_main)
        PostMessageW(m_main, WM_SYSCOMMAND, SC_CLOSE, 0);
    return WaitForSingleObject(m_process.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

std::string RoadProgram::VisibleWindows() const
{
    WindowList list = { m_process.dwProcessId, std::string() };
    EnumWindows(ListWindow, reinterpret_cast<LPARAM>(&list));
    return list.text;
}

DWORD RoadProgram::ExitCode() const
{
    DWORD code = STILL_ACTIVE;
    if (m_process.hProcess)
        GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

void RoadProgram::Kill()
{
    if (m_process.hProcess && ExitCode() == STILL_ACTIVE) {
        TerminateProcess(m_process.hProcess, 99);
        WaitForSingleObject(m_process.hProcess, 5000);
    }
}
