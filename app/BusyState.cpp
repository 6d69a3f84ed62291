// The Application's busy state, quiet mode, console capture, console window
// and console settings.

#include "app/Application.h"

#include <windows.h>

#include "app/ConsoleWindow.h"
#include "core/UiMessage.h"
#include "gui/menus/PopupNumPad.h"
#include "gui/window/Window.h"
#include "persist/DebugLog.h"

namespace {

// Longest formatted console text, without the terminator.
constexpr int32_t BusyStateMaxChars = 32767;

// Cuts from the end, so the start of an overlong text survives: 32770 characters lose their last
// 3, while 32767 or fewer stay untouched.
void BusyStateCut(VokText& text)
{
    if (text.Length() > BusyStateMaxChars)
        text.DropLast(text.Length() - BusyStateMaxChars);
}

// Boxes answered in quiet mode go to the console capture.
int32_t BusyStateQuietSink(const UiMessageRequest& request)
{
    // The sink is a plain function with no object of its own, so it looks the application up on
    // each call. Without one, the answer comes from the flags alone and nothing is captured.
    Application* app = *Application::Instance();
    return app ? app->QuietAnswer(request.text, request.caption, request.flags)
               : UiQuietAnswer(request.flags);
}

}

Application::ConsoleState::ConsoleState()
    : settings(true), quietDepth(0)
{
}

Application::ConsoleState::~ConsoleState()
{
    settings.DeleteAll();
    // The quiet flag lives outside this object, so it is switched off here when BeginQuietMode
    // calls are still open.
    if (quietDepth > 0)
        SetUiQuiet(false);
}

// Only the outermost call sets the wait cursor; nested calls just count. A null window still
// counts, so each call needs its own EndBusy.
void Application::BeginBusy(Window* window)
{
    if (m_waitDepth == 0 && window)
        window->SetCursor(IDC_WAIT);
    ++m_waitDepth;
}

int32_t Application::EndBusy(Window* window)
{
    --m_waitDepth;
    // Tested before the clamp below, so a surplus call, which takes the depth from 0 to -1, leaves
    // the cursor alone. From depth 2, the first call returns 1 and keeps the wait cursor, the
    // second returns 0 and sets the arrow.
    if (m_waitDepth == 0 && window)
        window->SetCursor(IDC_ARROW);
    // Without this reset, a surplus call would leave -1 and the next BeginBusy would miss its test
    // for 0.
    if (m_waitDepth < 0)
        m_waitDepth = 0;
    return m_waitDepth;
}

// Changes the cursor but not the depth, so RestoreWaitCursor can put the wait cursor back. Both
// act on the main frame, whatever window BeginBusy was given.
void Application::ShowArrowWhileBusy()
{
    if (m_waitDepth > 0 && m_mainFrame)
        m_mainFrame->SetCursor(IDC_ARROW);
}

void Application::RestoreWaitCursor()
{
    if (m_waitDepth > 0 && m_mainFrame)
        m_mainFrame->SetCursor(IDC_WAIT);
}

void Application::BeginQuietMode()
{
    ++m_console.quietDepth;
    SetUiQuietSink(&BusyStateQuietSink);
    SetUiQuiet(true);
}

void Application::EndQuietMode()
{
    // A surplus call stays at 0, so it cannot swallow the next BeginQuietMode. The sink remains
    // installed; only the quiet flag follows the depth.
    if (m_console.quietDepth > 0)
        --m_console.quietDepth;
    SetUiQuiet(m_console.quietDepth > 0);
}

int32_t Application::QuietAnswer(const char16_t* text, const char16_t* caption, uint32_t flags)
{
    // ConsolePrint drops the text when no capture is set; the answer below does not depend on
    // that.
    ConsolePrint(u"\n%s: %s", caption ? caption : u"", text ? text : u"");
    return UiQuietAnswer(flags);
}

// Returns the old target so that captures can nest: set your own, run the work, then put the
// returned one back. Only the pointer is kept, so the text must live until it is replaced here.
VokText* Application::SetConsoleCapture(VokText* capture)
{
    VokText* previous = m_consoleCapture;
    m_consoleCapture = capture;
    return previous;
}

// Writes to the capture only, unlike ConsolePrintf, which goes to the console window or the log.
// The length limit holds for each call, not for the capture as a whole.
void Application::ConsolePrint(const char16_t* format, ...)
{
    if (!m_consoleCapture || !format)
        return;
    va_list args;
    va_start(args, format);
    VokText text;
    text.FormatV(format, args);
    va_end(args);
    BusyStateCut(text);
    m_consoleCapture->Append(text);
}

void Application::CreateConsoleWindow(Window* parent, uint32_t toggleKey,
                                      uint32_t toggleModifiers, bool show)
{
    // With a console already there, the call changes nothing, not even the toggle key or the
    // visibility.
    if (m_consoleWindow)
        return;
    ConsoleWindow* console = new ConsoleWindow(parent);
    // Stored before Create, so code that runs during creation already finds the console here.
    m_consoleWindow = console;
    console->Create();
    SetConsoleToggleKey(toggleKey, toggleModifiers);
    console->Show(show ? SW_SHOW : SW_HIDE);
}

void Application::DestroyConsoleWindow()
{
    ConsoleWindow* console = m_consoleWindow;
    if (!console)
        return;
    console->SaveState();
    delete console;
    m_consoleWindow = nullptr;
}

void Application::ClearConsoleWindow(ConsoleWindow* console)
{
    // The comparison keeps a console that is no longer the current one from clearing the pointer
    // to its successor. Nothing is deleted here.
    if (m_consoleWindow == console)
        m_consoleWindow = nullptr;
}

void Application::ConsoleShow(const char16_t* text)
{
    if (!text)
        return;
    if (!m_consoleWindow) {
        // Passed through "%s" so that percent signs in the text are printed and not read as format
        // codes.
        DebugLog::Instance()->Printf(u"%s", text);
        return;
    }
    m_consoleWindow->Print(text);
    if (m_consoleWindow->Handle()) {
        // Printing brings a hidden console into view, but without activation, so the keyboard
        // focus stays where it was.
        SetWindowPos(m_consoleWindow->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    }
}

void Application::ConsolePrintf(const char16_t* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    VokText text;
    text.FormatV(format, args);
    va_end(args);
    BusyStateCut(text);
    ConsoleShow(text.CStr());
}

// The name and value name together form the key, compared without case, with null taken as empty.
// A duplicate yields null and leaves the first setting in place. The array keeps the object, so
// the caller must not delete the returned pointer.
ConsoleSetting* Application::AddConsoleSetting(const char16_t* name, const char16_t* valueName,
                                                int32_t* target, int32_t kind,
                                                const char16_t* registrySection)
{
    VokText n = name ? name : u"";
    VokText v = valueName ? valueName : u"";
    for (int32_t i = 0; i < m_console.settings.Count(); ++i) {
        ConsoleSetting* s = m_console.settings.At(i);
        if (s && s->Name().EqualsNoCase(n.CStr()) && s->ValueName().EqualsNoCase(v.CStr()))
            return nullptr;
    }
    ConsoleSetting* setting = new ConsoleSetting(n.CStr(), v.CStr(), target, kind, registrySection);
    m_console.settings.InsertAt(setting, m_console.settings.Count());
    return setting;
}

void Application::LoadConsoleSettings()
{
    for (int32_t i = 0; i < m_console.settings.Count(); ++i) {
        ConsoleSetting* s = m_console.settings.At(i);
        if (s)
            s->Load();
    }
}

// Takes "Set name valueName [value]". For "Set Trace Level 3" the value left in rest is "3".
// Another keyword or an unknown setting returns false and leaves command.handled as it was.
bool Application::HandleSetCommand(ConsoleCommand& command)
{
    VokText rest = command.command;
    VokText keyword = rest.TakeIdentifier();
    if (!keyword.EqualsNoCase(u"Set"))
        return false;
    rest.Trim();
    VokText name = rest.TakeIdentifier();
    rest.Trim();
    VokText valueName = rest.TakeIdentifier();
    rest.Trim();
    ConsoleSetting* found = nullptr;
    for (int32_t i = 0; i < m_console.settings.Count() && !found; ++i) {
        ConsoleSetting* s = m_console.settings.At(i);
        if (s && ConsoleSameText(s->Name(), name) && ConsoleSameText(s->ValueName(), valueName))
            found = s;
    }
    if (!found)
        return false;
    // Without a value the command only reports the setting. The text shown is read back from the
    // setting afterwards, so it gives what is now held and not what was typed.
    if (!rest.IsEmpty()) {
        found->SetFromText(rest);
        found->Save();
    }
    VokText now = found->AsText();
    if (command.console) {
        command.console->Printf(u"\n%s %s %s", found->Name().CStr(), found->ValueName().CStr(),
                                now.CStr());
    }
    command.handled = 1;
    return true;
}

// --- Popup number pad ---

void Application::ShowNumPad(POINT position, const char16_t* setFile,
                             const char16_t* pictureFolder, int32_t mode, int32_t page)
{
    // An open pad keeps its set, page and position; a further call changes only the mode.
    if (!m_numPad) {
        m_numPad = new PopupNumPad(m_mainFrame, setFile, pictureFolder, nullptr);
        m_numPad->SetPage(page);
        m_numPad->MoveTo(position);
    }
    m_numPadMode = mode;
}

void Application::CloseNumPad()
{
    PopupNumPad* pad = m_numPad;
    if (!pad)
        return;
    // Cleared first, so code reached while the pad saves its state and is deleted no longer finds
    // it.
    m_numPad = nullptr;
    pad->SaveState();
    delete pad;
}

void Application::RaiseNumPad()
{
    if (!m_numPad || !m_numPad->Handle())
        return;
    m_numPad->ShowPad();
    SetWindowPos(m_numPad->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

POINT Application::GetNumPadPosition() const
{
    // The same result stands for no pad and for a pad at the screen origin, so it cannot tell the
    // two apart.
    POINT none = { 0, 0 };
    return m_numPad ? m_numPad->GetPosition() : none;
}

int32_t Application::GetNumPadPage() const
{
    return m_numPad ? m_numPad->GetSet().GetCurrent() : 0;
}
