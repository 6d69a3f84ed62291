// RoadProgram: the program as a user meets it, for the road tests: installed
// into a fresh folder with the configuration that comes with it, started as
// its own process with no configuration of the user's, and reached only
// through its windows.
#ifndef VOK_TESTING_ROAD_ROADPROGRAM_H
#define VOK_TESTING_ROAD_ROADPROGRAM_H

#include <windows.h>

#include <string>

#include "testing/VokTestFolder.h"

class RoadProgram
{
public:
    RoadProgram();
    ~RoadProgram();
    RoadProgram(const RoadProgram&) = delete;
    RoadProgram& operator=(const RoadProgram&) = delete;

    // Copies the program, its dictionary and helper and the configuration
    // that comes with it into a fresh folder, and forgets the configuration
    // an earlier run registered. Empty when all went well, else what failed.
    std::string Install();
    // Starts the installed program with the arguments after its name;
    // false when it could not be started.
    bool Start(const std::u16string& arguments = std::u16string());
    // Waits until the condition holds, polling while the program runs;
    // false on time-out or when the program ended.
    bool WaitFor(bool (*condition)(RoadProgram& program), DWORD timeoutMs);
    // The main window's caption; empty before it shows.
    std::u16string MainCaption() const;
    // The first child of the main window (at any depth) of the class.
    HWND FindChild(const char16_t* className) const;
    // A visible window of the program other than the main window.
    bool HasOtherWindows() const;
    HWND MainWindow() const { return m_main; }
    // The main window once it shows, waiting up to timeoutMs; null if it
    // never showed or the program ended first.
    HWND WaitForMainWindow(DWORD timeoutMs);
    // Closes the program as its close button does and waits for it to end.
    // False when it did not end in time.
    bool CloseAndWait(DWORD timeoutMs);
    // Waits until the program waits for input with nothing pending.
    void WaitForInputIdle(DWORD timeoutMs) const
    {
        if (m_process.hProcess)
            ::WaitForInputIdle(m_process.hProcess, timeoutMs);
    }
    // The exit code once the program has ended; STILL_ACTIVE before.
    DWORD ExitCode() const;
    // The program's visible top-level windows as "class 'caption'" lines,
    // for messages of failed waits.
    std::string VisibleWindows() const;
    DWORD ProcessId() const { return m_process.dwProcessId; }

    // ---- what a user does -------------------------------------------------
    // A left click at a point of the screen, on whatever window shows there.
    void ClickAt(int x, int y) const;
    // A left click at the centre of a window (a button, a tab).
    static void Click(HWND window);
    // A key pressed and released on the window that has the keyboard focus.
    void PressKey(UINT virtualKey) const;
    // Replaces an edit control's text as typing would: all selected, then the
    // characters one by one.
    static void TypeInto(HWND edit, const std::u16string& text);
    // A visible top-level window of the program with this caption.
    HWND FindTopWindow(const char16_t* caption) const;
    // A child (at any depth) of parent with this caption, or with this id
    // when caption is null.
    static HWND FindDescendant(HWND parent, const char16_t* caption, int id = -1);
    // Waits until the top-level window with the caption shows; null on time-out.
    HWND WaitForTopWindow(const char16_t* caption, DWORD timeoutMs);
    // Waits until the window with the caption is gone; false on time-out.
    bool WaitForTopWindowGone(const char16_t* caption, DWORD timeoutMs);
    // Lets the program handle what it was sent, for at least ms.
    void Settle(DWORD ms) const;
    // A list view's row count and a cell's text, read across the process.
    int ListRowCount(HWND list) const;
    std::u16string ListCellText(HWND list, int row, int column) const;
    // A picture of the main window (or of another window) as it shows.
    bool Picture(const char* fileName, HWND window = nullptr) const;
    // Ends the program if it is still running.
    void Kill();
    // A left click at a point of a window's client area, with the mouse-key
    // flags of the keys held down (MK_SHIFT, MK_CONTROL).
    static void ClickInWindow(HWND window, int x, int y, WPARAM keys = 0);
    // A field's whole text replaced at once, as pasting over it would.
    static void SetFieldText(HWND field, const std::u16string& text);
    // The command of a menu entry, as the menu sends it to its window.
    static void MenuCommand(HWND window, int id);
    // Where a row of a list view shows, in the list's client co-ordinates,
    // read across the process; empty when the row is not there.
    RECT ListRowRect(HWND list, int row) const;
    // A list view's column caption, read across the process; the column
    // whose caption is this, -1 when none is.
    std::u16string ListColumnText(HWND list, int column) const;
    int ListColumnOf(HWND list, const char16_t* caption) const;
    // A command of the main window's menu, as choosing its entry sends it.
    void MenuCommand(int id) const;
    // Characters typed on the window, one by one (a command line in the 3D
    // view; "\r" is Enter).
    static void TypeChars(HWND window, const std::u16string& text);
    // Types the path into a file dialog's name box until the box shows it,
    // then presses Enter there; false when the dialog has no name box or
    // the typing did not take.
    bool SaveFileAs(HWND dialog, const std::u16string& path) const;

    const std::u16string& Folder() const { return m_install.Folder(); }

private:
    VokTestFolder m_install;
    PROCESS_INFORMATION m_process = {};
    HWND m_main = nullptr;
};

#endif
