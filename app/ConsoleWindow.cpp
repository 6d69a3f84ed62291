// The console window, its command line and shell mode, and console settings.

#include "app/ConsoleWindow.h"

#include <windows.h>
#include <shellapi.h>

#include "app/Application.h"
#include "app/ProductKey.h"
#include "gui/draw/TextPane.h"
#include "gui/window/VokMessages.h"
#include "persist/RegistryKey.h"

namespace {

// Printf cuts longer texts at the end; Print passes its text on uncut.
constexpr int32_t ConsoleMaxChars = 32767;
// Links the edit control to its ConsoleWindow. Setting, reading and removing the property must use
// this same name.
const char16_t ConsoleEditProp[] = u"VOK_ConsoleEdit";

// The first word of a command: up to and including the first blank, or the
// whole text.
VokText ConsoleFirstWord(const VokText& command)
{
    int32_t blank = command.FindChar(u' ');
    // Positions count from 1, so the blank's position is also the length of the word with its
    // blank: "cd C:\Work" has it at 3 and gives "cd ". The words "shell" and "exit" are compared
    // without a blank, so they match only when nothing follows them.
    if (blank <= 0)
        return command;
    return command.Mid(1, blank);
}

VokText ConsoleTempFolder()
{
    char16_t buffer[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    // On success the count leaves out the terminating zero; a buffer that is too small gives the
    // needed size instead, so a count above MAX_PATH means no usable path. The path ends in a
    // backslash, which lets callers append file names directly.
    if (n == 0 || n > MAX_PATH)
        return VokText();
    return VokText(buffer);
}

VokText ConsoleCurrentFolder()
{
    char16_t buffer[MAX_PATH + 1];
    DWORD n = GetCurrentDirectoryW(MAX_PATH + 1, buffer);
    // The same length rule holds here, but this path ends in a backslash only for a root folder.
    if (n == 0 || n > MAX_PATH)
        return VokText();
    return VokText(buffer);
}

bool ConsoleFileExists(const VokText& path)
{
    // Folders count as existing too, and a path whose attributes cannot be read counts as missing.
    return GetFileAttributesW(path.CStr()) != INVALID_FILE_ATTRIBUTES;
}

// Writes the text in the system's code page; false when it could not.
bool ConsoleWriteBatch(const VokText& path, const VokText& text)
{
    // The first call only measures. The length is passed without the terminating zero, so none
    // ends up in the file.
    int32_t size = WideCharToMultiByte(CP_OEMCP, 0, text.CStr(), text.Length(), nullptr, 0,
                                       nullptr, nullptr);
    char* bytes = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, size > 0 ? size : 1));
    if (!bytes)
        return false;
    if (size > 0)
        WideCharToMultiByte(CP_OEMCP, 0, text.CStr(), text.Length(), bytes, size, nullptr, nullptr);
    HANDLE file = CreateFileW(path.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
        DWORD written = 0;
        // An empty text succeeds with an empty file; otherwise a short write counts as a failure.
        ok = size <= 0 || (WriteFile(file, bytes, size, &written, nullptr) &&
                           written == static_cast<DWORD>(size));
        // The file is opened without sharing, so it has to be closed before the shell can run it.
        if (!CloseHandle(file))
            ok = false;
    }
    HeapFree(GetProcessHeap(), 0, bytes);
    return ok;
}

// The log's lines; false when it cannot be opened. Reading stops at 16 MB.
bool ConsoleReadLog(const VokText& path, DynPtrArray<VokText>& lines)
{
    // Without write sharing the open would fail while a command still holds its log for writing,
    // as it may after an interrupted wait.
    HANDLE file = CreateFileW(path.CStr(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        CloseHandle(file);
        return false;
    }
    // The cap is applied before the cast, so the size fits a DWORD and length + 1 cannot overflow.
    DWORD length = static_cast<DWORD>(size.QuadPart > 16 * 1024 * 1024 ? 16 * 1024 * 1024
                                                                        : size.QuadPart);
    char* bytes = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, length + 1));
    if (!bytes) {
        CloseHandle(file);
        return false;
    }
    DWORD got = 0;
    // A failed read is treated like an empty log: the result is true with no lines added.
    if (length && !ReadFile(file, bytes, length, &got, nullptr))
        got = 0;
    CloseHandle(file);
    int32_t wide = got ? MultiByteToWideChar(CP_OEMCP, 0, bytes, got, nullptr, 0) : 0;
    char16_t* chars = static_cast<char16_t*>(
        HeapAlloc(GetProcessHeap(), 0, (static_cast<size_t>(wide) + 1) * sizeof(char16_t)));
    if (!chars) {
        HeapFree(GetProcessHeap(), 0, bytes);
        return false;
    }
    if (wide)
        MultiByteToWideChar(CP_OEMCP, 0, bytes, got, chars, wide);
    // The conversion works from a byte count and adds no zero of its own; the extra element was
    // allocated for this one.
    chars[wide] = 0;
    int32_t start = 0;
    // The loop goes one step past the text to store a last line that has no line break. "ab\r\ncd"
    // gives "ab" and "cd"; "ab\r\n" gives only "ab", because start then equals the end. Blank
    // lines in between are kept.
    for (int32_t i = 0; i <= wide; ++i) {
        if (i == wide || chars[i] == u'\n') {
            if (i == wide && i == start)
                break;
            int32_t end = i;
            if (end > start && chars[end - 1] == u'\r')
                --end;
            VokText* line = new VokText();
            for (int32_t k = start; k < end; ++k)
                line->AppendChar(chars[k]);
            lines.InsertAt(line, lines.Count());
            start = i + 1;
        }
    }
    HeapFree(GetProcessHeap(), 0, chars);
    HeapFree(GetProcessHeap(), 0, bytes);
    return true;
}

}

// The record's text points at the characters of its command member, so a receiver may use it only
// while the record lives and command is unchanged. The parameter hides the member of the same
// name, hence this->text.
ConsoleCommand::ConsoleCommand(ConsoleWindow* from, const VokText& text, int32_t taken)
    : console(from), command(text)
{
    sender = from;
    this->text = command.CStr();
    handled = taken;
}

// The comparison is exact, case included. Equal lengths are checked first, so memcmp stays within
// both texts.
bool ConsoleSameText(const VokText& a, const VokText& b)
{
    return a.Length() == b.Length() &&
           memcmp(a.CStr(), b.CStr(), static_cast<size_t>(a.Length()) * sizeof(char16_t)) == 0;
}

// ---- ConsoleSetting --------------------------------------------------------

ConsoleSetting::ConsoleSetting(const char16_t* name, const char16_t* valueName, int32_t* target,
                               int32_t kind, const char16_t* registrySection)
    : m_name(name ? name : u""), m_valueName(valueName ? valueName : u""), m_target(target),
      m_kind(kind), m_registrySection(registrySection ? registrySection : u""), m_choices(true)
{
}

ConsoleSetting::~ConsoleSetting()
{
    m_choices.DeleteAll();
}

// Order matters when entries overlap: SetFromText searches from the end, so the latest of two
// equal names wins, while AsText searches from the start. With "Low" and then "Small" both added
// for 1, either text sets 1, but 1 reads back as "Low".
void ConsoleSetting::AddChoice(const char16_t* name, int32_t value)
{
    ChoiceEntry* choice = new ChoiceEntry;
    choice->value = value;
    choice->name = name ? name : u"";
    m_choices.InsertAt(choice, m_choices.Count());
}

void ConsoleSetting::SetFromText(const VokText& text)
{
    if (!m_target)
        return;
    if (m_kind == OnOff) {
        if (text.EqualsNoCase(u"Enabled")) {
            *m_target = 1;
        } else if (text.EqualsNoCase(u"Disabled")) {
            *m_target = 0;
        } else {
            // The number is taken from a copy, as the caller's text is const. The result is
            // reduced to 0 or 1, so "5" switches on just as "1" does.
            VokText number = text;
            *m_target = number.TakeInteger(false) != 0 ? 1 : 0;
        }
        return;
    }
    if (m_kind == Choice) {
        for (int32_t i = m_choices.Count() - 1; i >= 0; --i) {
            // Names must match exactly, case included. A text that matches no choice leaves the
            // target as it was.
            if (ConsoleSameText(m_choices.At(i)->name, text)) {
                *m_target = m_choices.At(i)->value;
                return;
            }
        }
    }
}

VokText ConsoleSetting::AsText() const
{
    if (!m_target)
        return VokText();
    if (m_kind == OnOff)
        return VokText(*m_target ? u"Enabled" : u"Disabled");
    DynPtrArray<ChoiceEntry>& choices = const_cast<DynPtrArray<ChoiceEntry>&>(m_choices);
    for (int32_t i = 0; i < choices.Count(); ++i) {
        if (choices.At(i)->value == *m_target)
            return choices.At(i)->name;
    }
    // A value that belongs to no choice gives an empty text, and Save then stores that empty text.
    return VokText();
}

void ConsoleSetting::Load()
{
    if (m_registrySection.IsEmpty() || !m_target)
        return;
    VokText path = GetProductRegistryKey(m_registrySection.CStr(), true);
    RegistryKey key(path.CStr(), RegistryKey::ForReading);
    // A missing key or value leaves the target alone, so whatever it held before Load acts as the
    // default.
    if (!key.IsOpen() || !key.ValueExists(m_valueName.CStr()))
        return;
    if (m_kind == OnOff)
        *m_target = static_cast<int32_t>(key.GetDword(m_valueName.CStr()));
    else if (m_kind == Choice)
        SetFromText(key.GetString(m_valueName.CStr()));
}

bool ConsoleSetting::Save()
{
    if (m_registrySection.IsEmpty() || !m_target)
        return false;
    VokText path = GetProductRegistryKey(m_registrySection.CStr(), true);
    RegistryKey key(path.CStr(), RegistryKey::ForWriting);
    if (!key.IsOpen())
        return false;
    if (m_kind == OnOff)
        return key.SetDword(m_valueName.CStr(), static_cast<uint32_t>(*m_target));
    // A choice is stored by its name and not by its number. The numbers may therefore change
    // between runs, but a renamed choice is no longer recognised by Load.
    return key.SetString(m_valueName.CStr(), AsText().CStr());
}

// ---- ConsoleWindow ---------------------------------------------------------

LRESULT CALLBACK ConsoleEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure is a plain function, so the window property is its way back to the object.
    // Without the property there is no saved procedure to call either, and the message gets
    // default handling.
    ConsoleWindow* console = static_cast<ConsoleWindow*>(GetPropW(hwnd, ConsoleEditProp));
    if (!console)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    WNDPROC base = console->m_editProc;
    // OnCommandKey returns nonzero for keys it has used up; those must not reach the edit control
    // as well.
    if (message == WM_KEYDOWN && console->OnCommandKey(static_cast<uint32_t>(wParam)))
        return 0;
    // Enter and Escape are taken at key-down; their characters only beep.
    if (message == WM_CHAR && (wParam == u'\r' || wParam == 27))
        return 0;
    // This asks dialog key handling to leave Enter, Escape and the arrows to the edit control. The
    // base procedure's own flags are kept by adding to its answer.
    if (message == WM_GETDLGCODE)
        return CallWindowProcW(base, hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
    return CallWindowProcW(base, hwnd, message, wParam, lParam);
}

ConsoleWindow::ConsoleWindow(Window* parent)
    : AppFrame(parent, nullptr, WS_OVERLAPPEDWINDOW, u"Console", parent == nullptr),
      m_textArea(nullptr), m_commandLine(nullptr),
      m_okButton(nullptr), m_editProc(nullptr), m_closing(0), m_history(true), m_historyPos(-1),
      m_shellMode(0), m_hotKeysSuspended(0)
{
}

ConsoleWindow::~ConsoleWindow()
{
    // Set first, so that a close request arriving during destruction is no longer answered by
    // hiding the window.
    m_closing = 1;
    Application* app = *Application::Instance();
    if (app) {
        app->ClearConsoleWindow(this);
        // A window destroyed while active may see no further deactivation, so the suspension is
        // undone here.
        if (m_hotKeysSuspended)
            app->ResumeHotKeys(nullptr);
    }
    if (m_commandLine) {
        // Messages that the edit control still gets after this point must not reach the deleted
        // object, so both the property and the replaced procedure are taken back.
        RemovePropW(m_commandLine, ConsoleEditProp);
        if (m_editProc)
            SetWindowLongPtrW(m_commandLine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_editProc));
    }
    m_command.Clear();
    m_history.DeleteAll();
}

bool ConsoleWindow::Create()
{
    // A second call finds the handle and changes nothing, so the child controls are made once.
    if (m_handle)
        return true;
    if (!AppFrame::Create())
        return false;
    OnInitDialog();
    return true;
}

intptr_t ConsoleWindow::OnInitDialog()
{
    Application* app = *Application::Instance();
    HINSTANCE instance = app ? app->ModuleInstance() : GetModuleHandleW(nullptr);
    RECT rect = { 4, 4, 400, 300 };
    m_textArea = new TextPane(this, rect, WS_CHILD, 512, false);
    m_textArea->SetBackgroundColour(RGB(0, 0, 0), false);
    m_textArea->SetTextColour(RGB(255, 255, 255), false);
    m_textArea->SetHighlightColour(RGB(255, 255, 0), true);
    HDC screen = GetDC(nullptr);
    int32_t dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    // The height is 8 points, given as 80 tenths: at 96 dpi 80 * 96 / 720 rounds to 11 pixels, at
    // 144 dpi it is 16. The minus sign asks for character height instead of cell height.
    HFONT font = CreateFontW(-MulDiv(80, dpi, 720), 0, 0, 0, 400, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, u"Courier New");
    if (font)
        m_textArea->SetFont(font);
    m_textArea->Show(SW_SHOW);

    m_commandLine = CreateWindowExW(WS_EX_CLIENTEDGE, u"EDIT", u"",
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 10,
                                    10, m_handle, reinterpret_cast<HMENU>(CommandLineId), instance,
                                    nullptr);
    // The button has the id IDOK, by which OnCommand recognises a click. Its size here is
    // provisional, like that of the edit control, until Layout runs.
    m_okButton = CreateWindowExW(0, u"BUTTON", u"OK",
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 10,
                                 10, m_handle, reinterpret_cast<HMENU>(IDOK), instance, nullptr);
    if (m_commandLine) {
        // The property must be in place before the procedure is replaced, because ConsoleEditProc
        // finds the object through it.
        SetPropW(m_commandLine, ConsoleEditProp, this);
        m_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            m_commandLine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ConsoleEditProc)));
    }
    Layout();
    return 1;
}

// The command line and button sit in a strip at the bottom, and the output fills the rest. For a
// client area of 400 by 300 the strip starts at 273, the edit control runs from 4 to 313, the
// button from 321 to 396, and the output ends at 269.
void ConsoleWindow::Layout()
{
    if (!m_handle)
        return;
    RECT client;
    ::GetClientRect(m_handle, &client);
    const int32_t margin = 4, buttonWidth = 75, lineHeight = 23;
    int32_t bottom = client.bottom - margin;
    int32_t top = bottom - lineHeight;
    if (m_okButton)
        MoveWindow(m_okButton, client.right - margin - buttonWidth, top, buttonWidth, lineHeight,
                   TRUE);
    if (m_commandLine)
        MoveWindow(m_commandLine, margin, top, client.right - 3 * margin - buttonWidth -
                   margin, lineHeight, TRUE);
    if (m_textArea) {
        RECT area = { margin, margin, client.right - margin, top - margin };
        // In a very small window the margins exceed the space and the edges would cross; the area
        // is then made empty instead of inverted.
        if (area.right < area.left)
            area.right = area.left;
        if (area.bottom < area.top)
            area.bottom = area.top;
        m_textArea->SetRect(area);
    }
}

intptr_t ConsoleWindow::OnSize(const WinMessage&)
{
    Layout();
    return 0;
}

void ConsoleWindow::ToggleVisible()
{
    if (IsShown()) {
        Show(SW_HIDE);
        return;
    }
    // A disabled parent usually means that a modal dialog is open, so the console stays hidden
    // then.
    if (m_parent && m_parent->Handle() && !m_parent->IsEnabled())
        return;
    Show(true);
    if (m_commandLine)
        ::SetFocus(m_commandLine);
}

void ConsoleWindow::Print(const char16_t* text)
{
    if (m_textArea && text)
        m_textArea->Append(text);
}

void ConsoleWindow::Printf(const char16_t* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    VokText text;
    text.FormatV(format, args);
    va_end(args);
    // The end is dropped and the beginning kept; a text of 32770 characters loses its last 3.
    if (text.Length() > ConsoleMaxChars)
        text.DropLast(text.Length() - ConsoleMaxChars);
    Print(text.CStr());
}

void ConsoleWindow::Clear()
{
    if (m_textArea)
        m_textArea->Clear();
}

VokText ConsoleWindow::GetCommandLineText() const
{
    // Without an edit control m_command stands in for it, here and in SetCommandLineText.
    if (!m_commandLine)
        return m_command;
    int32_t length = GetWindowTextLengthW(m_commandLine);
    if (length <= 0)
        return VokText();
    VokText text;
    // The blanks make room for the control to write straight into the text's buffer, with one more
    // place for the zero. If fewer characters arrive than announced, say 3 of 5, the 2 left-over
    // blanks are dropped.
    text.AppendChars(u' ', length);
    int32_t got = GetWindowTextW(m_commandLine, text.CStr(), length + 1);
    text.DropLast(length - (got > 0 ? got : 0));
    return text;
}

void ConsoleWindow::SetCommandLineText(const char16_t* text)
{
    if (m_commandLine) {
        SetWindowTextW(m_commandLine, text ? text : u"");
        int32_t length = GetWindowTextLengthW(m_commandLine);
        // Puts the caret behind the text, so that a recalled command can be continued at once.
        SendMessageW(m_commandLine, EM_SETSEL, length, length);
    } else {
        m_command = text ? text : u"";
    }
}

// Index 0 is the oldest command. The entry stays owned by the history and may be removed by Accept
// once the limit is passed, so the pointer is not for keeping.
const VokText* ConsoleWindow::HistoryEntry(int32_t i) const
{
    if (i < 0 || i >= m_history.Count())
        return nullptr;
    return const_cast<DynPtrArray<VokText>&>(m_history).At(i);
}

// The history position runs from 0 to count, where count stands for the blank line after the
// newest command; before the first Accept or Escape it is -1 and the arrows do nothing. With three
// commands it starts at 3, Up leads to 2, 1 and 0 and stops there, and Down from 2 clears the line
// and returns to 3. The result is 1 for a key that was used, else 0.
intptr_t ConsoleWindow::OnCommandKey(uint32_t virtualKey)
{
    int32_t count = m_history.Count();
    switch (virtualKey) {
    case VK_UP:
        if (m_historyPos > 0 && m_historyPos <= count) {
            --m_historyPos;
            SetCommandLineText(m_history.At(m_historyPos)->CStr());
        }
        return 1;
    case VK_DOWN:
        if (m_historyPos >= 0 && m_historyPos < count) {
            if (m_historyPos == count - 1) {
                SetCommandLineText(u"");
                m_historyPos = count;
            } else {
                ++m_historyPos;
                SetCommandLineText(m_history.At(m_historyPos)->CStr());
            }
        }
        return 1;
    case VK_RETURN:
        Accept();
        return 1;
    case VK_ESCAPE:
        SetCommandLineText(u"");
        m_historyPos = count;
        return 1;
    case VK_PRIOR:
        if (m_textArea)
            m_textArea->ScrollPages(-1);
        return 1;
    case VK_NEXT:
        if (m_textArea)
            m_textArea->ScrollPages(1);
        return 1;
    default:
        return 0;
    }
}

intptr_t ConsoleWindow::Accept()
{
    m_command = GetCommandLineText();
    // A command equal to the one just before it is not stored again; an older repeat is.
    if (m_history.Count() == 0 || !ConsoleSameText(*m_history.Last(), m_command)) {
        m_history.InsertAt(new VokText(m_command), m_history.Count());
        // The oldest entry makes way. This has to happen before the position is set, as removal
        // shifts the indexes down.
        if (m_history.Count() > HistoryLimit)
            m_history.RemoveAt(0, true);
    }
    m_historyPos = m_history.Count();

    // The trimmed copy serves only to recognise the words; handlers and the shell get the command
    // as typed.
    VokText cmd = m_command;
    cmd.Trim();
    VokText first = ConsoleFirstWord(cmd);
    if (!m_shellMode && first.EqualsNoCase(u"shell")) {
        m_shellMode = 1;
        // Null stands for no command: it prints the greeting and the first prompt.
        RunShellCommand(nullptr);
    } else if (first.EqualsNoCase(u"exit")) {
        if (m_shellMode) {
            Print(u"\nExiting Shell Mode...");
            m_shellMode = 0;
        } else {
            Print(u"\nNot in Shell Mode!");
        }
    } else if (m_shellMode) {
        RunShellCommand(m_command.CStr());
    } else {
        ConsoleCommand record(this, m_command, 0);
        Application* app = *Application::Instance();
        // The application is asked first. If it does not take the command, the record goes to the
        // nearest parent that has a window handle.
        bool taken = app && app->HandleSetCommand(record);
        if (!taken) {
            HWND owner = nullptr;
            for (Window* w = m_parent; w && !owner; w = w->Parent())
                owner = w->Handle();
            // SendMessageW returns only after the receiver is done, so a record on the stack is
            // enough and its handled field can be read afterwards. The cast to the base type comes
            // first because a pointer passed as a number is no longer adjusted.
            if (owner)
                SendMessageW(owner, VokMsgTextCommand, 0,
                             reinterpret_cast<LPARAM>(static_cast<TextCommandRecord*>(&record)));
        }
        // The record's handled field decides here, not taken, so a handler must set it to keep
        // this message away.
        if (!record.handled)
            Printf(u"\nUnknown Command \"%s\"", m_command.CStr());
    }
    // Clearing and refocusing also serves a click on OK, which moves the focus to the button.
    SetCommandLineText(u"");
    if (m_commandLine && IsShown())
        ::SetFocus(m_commandLine);
    return 1;
}

// Works on the text only and does not touch the disk. With "C:\Work\Plant" as current folder,
// "..\Main" first shortens it to "C:/Work/" and then gives "C:/Work/Main/".
VokText ConsoleWindow::ResolveChangeFolder(const VokText& cur, const VokText& argument)
{
    VokText dir = cur;
    dir.ReplaceChar(u'\\', u'/');
    dir.EnsureLast(u'/', true);
    VokText arg = argument;
    arg.ReplaceChar(u'\\', u'/');
    if (arg.FirstChar() == u'.') {
        int32_t dots = 0;
        while (dots < arg.Length() && *arg.CharAt(dots + 1) == u'.')
            ++dots;
        // One dot means the folder itself, and each further dot goes up one level, so "..." climbs
        // two. At "C:/" no earlier slash is found and the folder stays.
        for (int32_t up = 1; up < dots; ++up) {
            // Up one folder, never above the root.
            int32_t slash = dir.Length() > 1 ? dir.FindCharBack(u'/', dir.Length() - 1) : 0;
            if (slash > 0)
                dir.DropLast(dir.Length() - slash);
        }
        // Removes the dots and the slash after them, so that "../Main" leaves "Main" and ".."
        // leaves nothing.
        int32_t cut = dots + 1 < arg.Length() ? dots + 1 : arg.Length();
        if (cut >= arg.Length())
            arg.Clear();
        else
            arg.Cut(1, cut);
    }
    // A leading slash or a drive letter makes the argument replace the current folder instead of
    // extending it.
    if (arg.FirstChar() == u'/' || (arg.Length() > 1 && *arg.CharAt(2) == u':')) {
        dir = arg;
    } else if (!arg.IsEmpty()) {
        dir.Append(arg);
        dir.AppendChar(u'/');
    }
    return dir;
}

void ConsoleWindow::RunShellCommand(const char16_t* command)
{
    VokText cur = ConsoleCurrentFolder();
    if (!command) {
        Printf(u"\nEntering Shell Mode (Use Ctrl+C to interrupt commands)\n%s>", cur.CStr());
        return;
    }
    // The command goes through "%s", so that percent signs in it, as in %PATH%, are not read as
    // formats.
    Printf(u"%s", command);
    VokText cmd = command;
    cmd.Trim();
    VokText first = ConsoleFirstWord(cmd);
    // A folder change has to happen in this process, since one made by a batch file would end with
    // the batch. The argument starts at position 4, after "cd "; a bare "cd" is run as an ordinary
    // command.
    if (first.EqualsNoCase(u"cd ")) {
        VokText dir = ResolveChangeFolder(cur, cmd.Mid(4, 0));
        dir.ReplaceChar(u'/', u'\\');
        if (!SetCurrentDirectoryW(dir.CStr()))
            Printf(u"\nBad path [%s]", dir.CStr());
    } else if (!cmd.IsEmpty()) {
        VokText temp = ConsoleTempFolder();
        VokText log = temp + u"doslog.log";
        bool haveLog = true;
        // A log that cannot be deleted is probably still in use by an earlier command. The names
        // doslog2.log to doslog32.log are then tried, and the first that does not exist is taken.
        if (ConsoleFileExists(log) && !DeleteFileW(log.CStr())) {
            haveLog = false;
            for (int32_t i = 2; i <= 32 && !haveLog; ++i) {
                log.Format(u"%sdoslog%i.log", temp.CStr(), static_cast<int>(i));
                haveLog = !ConsoleFileExists(log);
            }
        }
        if (!haveLog) {
            Print(u"\nToo many commands running. Please close some first.");
        } else {
            VokText flag = temp + u"dosflag.log";
            // A flag left from an earlier run would end the wait at once.
            DeleteFileW(flag.CStr());
            VokText batch = temp + u"doscom.bat";
            VokText script = cmd;
            // For "dir" the batch holds two lines: dir with its output sent to the log, then an
            // echo that creates the flag. The flag therefore appears only after the command has
            // ended; its content is not read.
            script.AppendFormat(u" > %s", log.CStr());
            script.AppendFormat(u"\necho finished > %s", flag.CStr());
            bool interrupted = false;
            bool started = ConsoleWriteBatch(batch, script);
            if (started) {
                HINSTANCE result = ShellExecuteW(m_handle, u"open", batch.CStr(), nullptr,
                                                 cur.CStr(), SW_SHOWMINNOACTIVE);
                // ShellExecuteW reports success by a value above 32; smaller ones are error codes.
                started = reinterpret_cast<intptr_t>(result) > 32;
            }
            if (started) {
                // Looks for the flag ten times a second, with no time limit. If Ctrl and C both
                // read as down, only the waiting ends; nothing here stops the command itself.
                while (!ConsoleFileExists(flag) && !interrupted) {
                    Sleep(100);
                    interrupted = GetKeyState(VK_CONTROL) < 0 && GetKeyState('C') < 0;
                }
                // The command processor may still hold the batch file just after the flag appears,
                // so deletion is repeated until it succeeds. After an interrupt the file is left,
                // as the command may still need it.
                while (!interrupted && ConsoleFileExists(batch) && !DeleteFileW(batch.CStr())) {
                    Sleep(100);
                    interrupted = GetKeyState(VK_CONTROL) < 0 && GetKeyState('C') < 0;
                }
            }
            DeleteFileW(flag.CStr());
            DynPtrArray<VokText> lines(true);
            // After an interrupt the output so far is still shown. The error text appears only if
            // the start failed or the log could not be read.
            if (started && ConsoleReadLog(log, lines)) {
                for (int32_t i = 0; i < lines.Count(); ++i)
                    Printf(u"\n%s", lines.At(i)->CStr());
            } else if (!interrupted) {
                Print(u"\nBad command or file name");
            }
            lines.DeleteAll();
            // If an interrupted command still holds the log this fails, and the next command moves
            // on to a numbered name.
            DeleteFileW(log.CStr());
        }
    }
    // The folder is read again because "cd" may have changed it since cur was taken.
    VokText now = ConsoleCurrentFolder();
    Printf(u"\n%s>", now.CStr());
}

intptr_t ConsoleWindow::OnClose(const WinMessage&)
{
    // Outside destruction, closing only hides the window, so output, history and shell mode are
    // there when it is shown again.
    if (m_closing)
        return 0;
    Show(SW_HIDE);
    return 1;
}

intptr_t ConsoleWindow::OnCommand(const WinMessage& message)
{
    // The low word is the control's id, so a click on OK takes the same path as Enter.
    if (LOWORD(message.wParam) == IDOK) {
        Accept();
        return 1;
    }
    return 0;
}

intptr_t ConsoleWindow::OnMessage(const WinMessage& message)
{
    if (message.message == WM_ACTIVATE) {
        Application* app = *Application::Instance();
        bool active = LOWORD(message.wParam) != WA_INACTIVE;
        // The flag keeps suspending and resuming in pairs: a second activation in a row does not
        // suspend again, and the destructor can tell whether a resume is still due. The message
        // goes on to AppFrame in either case.
        if (app && active && !m_hotKeysSuspended) {
            app->SuspendHotKeys(nullptr);
            m_hotKeysSuspended = 1;
        } else if (app && !active && m_hotKeysSuspended) {
            app->ResumeHotKeys(nullptr);
            m_hotKeysSuspended = 0;
        }
    }
    return AppFrame::OnMessage(message);
}
