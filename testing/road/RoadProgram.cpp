/*
 * Drives a program from outside, as its user would: installs it into a folder, runs it as a
 * separate process, finds its windows, feeds them input and reads back what they show. Install
 * comes first, then Start, then WaitForMainWindow, which stores the frame in m_main for the
 * methods that act on the main window. The process handle in m_process is the other shared state;
 * the wait loops give up once it is null or signalled. Clicks, keys and menu commands are posted,
 * so they return before the program has acted on them, and a caller has to wait for the effect.
 * List contents are fetched through buffers allocated inside the program.
 */
#include "testing/road/RoadProgram.h"

#include <commctrl.h>

#include <vector>

#include "testing/VokTestPicture.h"

namespace {

// The cast works because WCHAR is a 16-bit unit like char16_t. The pointer lives no longer than
// the string: a temporary passed in lasts until the end of the full expression, so use the result
// within the same call and don't store it.
LPCWSTR Wide(const std::u16string& text)
{
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

std::u16string FromAscii(const char* s)
{
    std::u16string out;
    // Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (; *s; ++s)
        out += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return out;
}

// For messages only: each UTF-16 unit from 0x80 up becomes one '?', so a surrogate pair gives two.
std::string ToAscii(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Carried through EnumWindows as the LPARAM: process goes in, found comes out and stays null when
// nothing matches.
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
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a window
    // with a plain border alone would pass a test for non-zero.
    if ((GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
        return TRUE;
    search->found = window;
    // Returning FALSE ends the enumeration, so the first match is kept.
    return FALSE;
}

struct WindowList
{
    DWORD process;
    std::string text;
};

// Adds one line per visible top-level window of the process, its class and then its caption in
// quotes; always returns TRUE so that the enumeration reaches them all.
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
    // Both sides are compared as whole strings, with case, so the class name has to be spelt as it
    // was registered.
    if (std::u16string(reinterpret_cast<const char16_t*>(name)) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// main is the window to leave out; with a null main, any visible top-level window of the process
// counts.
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
    // Kill needs the process handle, so it runs before the handles are closed.
    Kill();
    if (m_process.hProcess)
        CloseHandle(m_process.hProcess);
    if (m_process.hThread)
        CloseHandle(m_process.hThread);
}

// Returns an empty string on success, otherwise a message saying which step failed. Steps already
// done are not undone.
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
    // CreateDirectoryW also fails when the folder exists, so a second Install into the same folder
    // stops here with the message below.
    if (!CreateDirectoryW(Wide(Folder() + u"config"), nullptr) ||
        !VokTestCopyTree(FromAscii(VOK_CONFIG_SOURCE) + u'/', Folder() + u"config/default/"))
        return "the configuration could not be copied from " VOK_CONFIG_SOURCE;
    // A user who has never run the program: no configuration registered.
    LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(u"Software\\Orvane"));
    // A missing key is the wanted state already, so it counts as success.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return "the registered configuration could not be forgotten";
    return std::string();
}

bool RoadProgram::Start(const std::u16string& arguments)
{
    // The quotes keep a folder name with spaces in one piece, since CreateProcessW gets no
    // separate program name and takes it from the start of this line.
    std::u16string commandLine = u"\"" + Folder() + u"KestromX64.exe.so\"";
    if (!arguments.empty())
        commandLine += u" " + arguments;
    // A run before this one is over: its handles go.
    Kill();
    // Kill leaves the handles open so that the exit code can still be read; they are closed here,
    // just before m_process is overwritten.
    if (m_process.hProcess)
        CloseHandle(m_process.hProcess);
    if (m_process.hThread)
        CloseHandle(m_process.hThread);
    m_process = PROCESS_INFORMATION{};
    // The old frame belonged to the previous run; WaitForMainWindow has to be called again to set
    // it.
    m_main = nullptr;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // CreateProcessW may write into the command line, which is why it is handed a local string's
    // buffer. The installation folder is also the program's working directory.
    return CreateProcessW(nullptr, const_cast<LPWSTR>(Wide(commandLine)), nullptr, nullptr, FALSE,
                          0, nullptr, Wide(Folder()), &startup, &m_process) != 0;
}

// Looks first and checks the clock afterwards, so a timeout of 0 still gives one look. Returns
// null on timeout or when the program ends, and then leaves m_main as it was.
HWND RoadProgram::WaitForMainWindow(DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    while (m_process.hProcess) {
        WindowSearch search = { m_process.dwProcessId, nullptr };
        EnumWindows(FindMainFrame, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return m_main = search.found;
        // Waiting on the process doubles as the pause between looks: it lasts 100 ms, but ends at
        // once if the program exits.
        if (GetTickCount64() - start >= timeoutMs ||
            WaitForSingleObject(m_process.hProcess, 100) == WAIT_OBJECT_0)
            break;
    }
    return nullptr;
}

// Polls the condition about every 50 ms. It is a plain function pointer, so a lambda passed here
// can't capture; what it needs must come from the program argument.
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

// EnumChildWindows descends into children of children, so the control may sit at any depth below
// the main frame. Null if there is no main frame or no match.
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

// Asks the program to close as its system menu would, and reports whether it ended in time. On a
// timeout it is left running. Without a main frame nothing is asked, and the call merely waits.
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
    // STILL_ACTIVE is the answer both for a running program and for one never started.
    DWORD code = STILL_ACTIVE;
    if (m_process.hProcess)
        GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

void RoadProgram::Kill()
{
    if (m_process.hProcess && ExitCode() == STILL_ACTIVE) {
        // Exit code 99 marks a run that was ended from here.
        TerminateProcess(m_process.hProcess, 99);
        // TerminateProcess returns before the process is gone, so wait, for at most 5 seconds,
        // until it has really ended.
        WaitForSingleObject(m_process.hProcess, 5000);
    }
}

// ---- what a user does -------------------------------------------------------

namespace {

struct TopSearch
{
    DWORD process;
    const char16_t* caption;
    HWND found;
};

// Matches the entire caption, with case, among the visible windows of the process; captions are
// read up to 255 characters.
BOOL CALLBACK FindTopByCaption(HWND window, LPARAM param)
{
    TopSearch* search = reinterpret_cast<TopSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window))
        return TRUE;
    WCHAR caption[256] = {};
    GetWindowTextW(window, caption, 256);
    if (std::u16string(reinterpret_cast<const char16_t*>(caption)) != search->caption)
        return TRUE;
    search->found = window;
    return FALSE;
}

// The point is in client coordinates of the window. The button-up message carries no MK_LBUTTON
// because its flags describe the state after the release.
void PostClick(HWND window, LPARAM at)
{
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

} // namespace

// Takes screen coordinates and clicks whichever window lies on top at that point, so the target
// must not be covered.
void RoadProgram::ClickAt(int x, int y) const
{
    POINT at = { x, y };
    HWND window = WindowFromPoint(at);
    if (!window)
        return;
    // Mouse button messages carry client coordinates, so the screen point is converted for the
    // window that was hit.
    ScreenToClient(window, &at);
    PostClick(window, MAKELPARAM(at.x, at.y));
}

void RoadProgram::Click(HWND window)
{
    RECT r;
    if (!window || !GetClientRect(window, &r))
        return;
    // A client rectangle starts at 0,0, so halving right and bottom gives the centre: 200 by 40 is
    // clicked at 100,20.
    PostClick(window, MAKELPARAM(r.right / 2, r.bottom / 2));
}

// Goes to the focused control of the foreground window's thread, or to the foreground window
// itself if none has the focus.
void RoadProgram::PressKey(UINT virtualKey) const
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    HWND target = GetForegroundWindow();
    if (GetGUIThreadInfo(GetWindowThreadProcessId(target, nullptr), &info) && info.hwndFocus)
        target = info.hwndFocus;
    const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    // The low word is the repeat count and bits 16 to 23 the scan code; the key-up adds bits 30
    // and 31, for "was down" and "is released". Enter, scan code 0x1C, gives 0x001C0001 and then
    // 0xC01C0001.
    PostMessageW(target, WM_KEYDOWN, virtualKey, 1 | (LPARAM(scan) << 16));
    PostMessageW(target, WM_KEYUP, virtualKey, 1 | (LPARAM(scan) << 16) | 0xC0000000);
}

void RoadProgram::TypeInto(HWND edit, const std::u16string& text)
{
    // Selects all the old text, so that the first character typed replaces it. With an empty text
    // nothing follows, and the old text stays, selected.
    PostMessageW(edit, EM_SETSEL, 0, -1);
    for (char16_t c : text)
        PostMessageW(edit, WM_CHAR, c, 1);
}

HWND RoadProgram::FindTopWindow(const char16_t* caption) const
{
    TopSearch search = { m_process.dwProcessId, caption, nullptr };
    EnumWindows(FindTopByCaption, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Walks depth first, testing each child before its own children, hidden ones included. The id
// counts only when caption is null. Returns the first match or null.
HWND RoadProgram::FindDescendant(HWND parent, const char16_t* caption, int id)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (caption) {
            WCHAR text[256] = {};
            GetWindowTextW(child, text, 256);
            if (std::u16string(reinterpret_cast<const char16_t*>(text)) == caption)
                return child;
        } else if (GetDlgCtrlID(child) == id) {
            return child;
        }
        if (HWND found = FindDescendant(child, caption, id))
            return found;
    }
    return nullptr;
}

HWND RoadProgram::WaitForTopWindow(const char16_t* caption, DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    while (m_process.hProcess) {
        if (HWND found = FindTopWindow(caption))
            return found;
        if (GetTickCount64() - start >= timeoutMs ||
            WaitForSingleObject(m_process.hProcess, 50) == WAIT_OBJECT_0)
            break;
    }
    return nullptr;
}

// True once a look finds no such window. False on timeout, without a process, or if the program
// ends during one of the pauses.
bool RoadProgram::WaitForTopWindowGone(const char16_t* caption, DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    while (m_process.hProcess) {
        if (!FindTopWindow(caption))
            return true;
        if (GetTickCount64() - start >= timeoutMs ||
            WaitForSingleObject(m_process.hProcess, 50) == WAIT_OBJECT_0)
            break;
    }
    return false;
}

void RoadProgram::Settle(DWORD ms) const
{
    // This wait mainly matters after a start, while the program is still initialising; later it
    // returns at once and the Sleep below makes the pause. Settle(300) therefore takes between
    // about 300 and 600 ms.
    if (m_process.hProcess)
        ::WaitForInputIdle(m_process.hProcess, ms);
    Sleep(ms);
}

int RoadProgram::ListRowCount(HWND list) const
{
    return list ? int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : -1;
}

// LVM_GETITEMTEXTW passes a pointer that Windows does not translate between processes, so the
// record must lie where the list itself can read it. One block there holds the LVITEMW followed by
// room for 260 characters. A failure gives an empty string, just like an empty cell.
std::u16string RoadProgram::ListCellText(HWND list, int row, int column) const
{
    // The item record and its text buffer live in the program's memory.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                                 m_process.dwProcessId);
    if (!process)
        return std::u16string();
    const size_t textChars = 260;
    const size_t size = sizeof(LVITEMW) + textChars * sizeof(WCHAR);
    uint8_t* remote = static_cast<uint8_t*>(
        VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    std::u16string text;
    if (remote) {
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iSubItem = column;
        // An address in the program's memory, just behind the record; it must not be dereferenced
        // here.
        item.pszText = reinterpret_cast<LPWSTR>(remote + sizeof(LVITEMW));
        item.cchTextMax = int(textChars);
        SIZE_T moved = 0;
        if (WriteProcessMemory(process, remote, &item, sizeof item, &moved)) {
            // The row travels in the message and the column in iSubItem. SendMessageW returns
            // after the list has filled the buffer, so it can be read back straight away.
            SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(remote));
            WCHAR buffer[260] = {};
            if (ReadProcessMemory(process, remote + sizeof(LVITEMW), buffer, sizeof buffer, &moved)) {
                buffer[259] = 0;
                text = reinterpret_cast<const char16_t*>(buffer);
            }
        }
        // MEM_RELEASE requires a size of 0 and frees the whole block.
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return text;
}

bool RoadProgram::Picture(const char* fileName, HWND window) const
{
    HWND shown = window ? window : m_main;
    if (!shown)
        return false;
    // Repaints the window and its children at once, so that the picture doesn't catch stale
    // content.
    RedrawWindow(shown, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Settle(300);
    return VokTestWritePicture(shown, fileName);
}

// x and y are client coordinates. keys adds held modifiers such as MK_CONTROL or MK_SHIFT to all
// three messages.
void RoadProgram::ClickInWindow(HWND window, int x, int y, WPARAM keys)
{
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(window, WM_MOUSEMOVE, keys, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    PostMessageW(window, WM_LBUTTONUP, keys, at);
}

void RoadProgram::SetFieldText(HWND field, const std::u16string& text)
{
    // WM_SETTEXT is a system message whose text Windows carries across processes, so unlike the
    // list messages it needs no remote buffer. It is sent, so the field has handled it on return.
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void RoadProgram::MenuCommand(HWND window, int id)
{
    // A high word of 0 marks the command as coming from a menu.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// The rectangle is in the list's client coordinates, ready for ClickInWindow. It stays all zero if
// any step fails.
RECT RoadProgram::ListRowRect(HWND list, int row) const
{
    RECT rect = {};
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                                 m_process.dwProcessId);
    if (!process)
        return rect;
    void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    if (remote) {
        RECT ask = {};
        // The message uses left in both directions: going in it says which part of the row is
        // wanted, coming back it is the left edge.
        ask.left = LVIR_BOUNDS;
        SIZE_T moved = 0;
        if (WriteProcessMemory(process, remote, &ask, sizeof ask, &moved) &&
            SendMessageW(list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(remote)))
            ReadProcessMemory(process, remote, &rect, sizeof rect, &moved);
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return rect;
}

// Works like ListCellText, with an LVCOLUMNW in front of the text buffer. A column the list
// doesn't have makes the message fail and gives an empty string.
std::u16string RoadProgram::ListColumnText(HWND list, int column) const
{
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                                 m_process.dwProcessId);
    if (!process)
        return std::u16string();
    const size_t textChars = 260;
    const size_t size = sizeof(LVCOLUMNW) + textChars * sizeof(WCHAR);
    uint8_t* remote = static_cast<uint8_t*>(
        VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    std::u16string text;
    if (remote) {
        LVCOLUMNW record = {};
        record.mask = LVCF_TEXT;
        record.pszText = reinterpret_cast<LPWSTR>(remote + sizeof(LVCOLUMNW));
        record.cchTextMax = int(textChars);
        SIZE_T moved = 0;
        if (WriteProcessMemory(process, remote, &record, sizeof record, &moved) &&
            SendMessageW(list, LVM_GETCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(remote))) {
            WCHAR buffer[260] = {};
            if (ReadProcessMemory(process, remote + sizeof(LVCOLUMNW), buffer, sizeof buffer, &moved)) {
                buffer[259] = 0;
                text = reinterpret_cast<const char16_t*>(buffer);
            }
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return text;
}

int RoadProgram::ListColumnOf(HWND list, const char16_t* caption) const
{
    // Window handles are valid across processes, so the header can be asked directly for its
    // number of columns.
    HWND header = list ? reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)) : nullptr;
    const int columns = header ? int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int column = 0; column < columns; ++column)
        if (ListColumnText(list, column) == caption)
            return column;
    return -1;
}

void RoadProgram::MenuCommand(int id) const
{
    if (m_main)
        PostMessageW(m_main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// Unlike TypeInto, selects nothing first: the characters arrive wherever the window's caret or
// input position is.
void RoadProgram::TypeChars(HWND window, const std::u16string& text)
{
    for (char16_t c : text)
        PostMessageW(window, WM_CHAR, WPARAM(c), 1);
}

// Types the path into a file dialog and presses Enter. True means that the name was seen in the
// box and Enter was posted, not that the file has been written; the caller has to wait for that.
bool RoadProgram::SaveFileAs(HWND dialog, const std::u16string& path) const
{
    // The name box: the edit inside the name combo box (1148), else edit 1152.
    HWND name = nullptr;
    std::vector<HWND> open;
    if (HWND combo = FindDescendant(dialog, nullptr, 1148))
        open.push_back(combo);
    // The edit may be nested several levels inside the combo box, so each child that isn't an edit
    // goes on the stack and is searched in turn.
    while (!open.empty() && !name) {
        HWND at = open.back();
        open.pop_back();
        for (HWND child = GetWindow(at, GW_CHILD); child && !name; child = GetWindow(child, GW_HWNDNEXT)) {
            WCHAR type[32] = {};
            GetClassNameW(child, type, 32);
            if (lstrcmpiW(type, reinterpret_cast<LPCWSTR>(u"Edit")) == 0)
                name = child;
            else
                open.push_back(child);
        }
    }
    if (!name)
        name = FindDescendant(dialog, nullptr, 1152);
    if (!name)
        return false;
    // The dialog takes no '/' in a name.
    std::u16string typed = path;
    // C:/out/a.txt becomes C:\out\a.txt; the converted form is also what the box is compared with
    // below.
    for (char16_t& c : typed)
        if (c == u'/')
            c = u'\\';
    // Typing is posted and may arrive late or be altered by the dialog, so the box is read back up
    // to 40 times, at least 50 ms apart, before the name is typed afresh. Four attempts take at
    // least 8 seconds before giving up.
    for (int attempt = 0; attempt < 4; ++attempt) {
        TypeInto(name, typed);
        for (int i = 0; i < 40; ++i) {
            Settle(50);
            WCHAR shown[1024] = {};
            // WM_GETTEXT asks the control itself; GetWindowTextW can't fetch the text of an edit
            // in another process.
            SendMessageW(name, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(shown));
            if (typed == reinterpret_cast<const char16_t*>(shown)) {
                // Enter is posted only once the box shows the full name, otherwise the dialog
                // would accept a partly typed one.
                PostMessageW(name, WM_KEYDOWN, VK_RETURN, 1);
                PostMessageW(name, WM_CHAR, VK_RETURN, 1);
                PostMessageW(name, WM_KEYUP, VK_RETURN, 0xC0000001);
                return true;
            }
        }
    }
    return false;
}
