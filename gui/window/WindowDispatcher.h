// Inside of the message path, shared by the dispatcher's files.
// WindowDispatchFrame marks a window object as busy with a message for as
// long as a procedure dispatches to it. Frames of one thread form a stack;
// deleting a window marks its frames, so that the procedures no longer touch
// the object, and a deletion asked for while the object is busy
// (VokMsgDeleteChild) waits until its outermost frame ends.
#ifndef VOK_GUI_WINDOW_WINDOWDISPATCHER_H
#define VOK_GUI_WINDOW_WINDOWDISPATCHER_H

#include <windows.h>
#include <commctrl.h>

#include "gui/window/Window.h"

struct WindowDispatchFrame
{
    explicit WindowDispatchFrame(Window* window);
    // Ends the frame; runs a pending deletion at the outermost frame.
    ~WindowDispatchFrame();
    WindowDispatchFrame(const WindowDispatchFrame&) = delete;
    WindowDispatchFrame& operator=(const WindowDispatchFrame&) = delete;

    // False once the object was deleted during the frame.
    bool Alive() const { return !deleted; }

    // Called by the window's destructor.
    static void MarkDeleted(Window* window);

    Window* window;
    bool deleted;
    WindowDispatchFrame* previous;
};

// The dispatcher's steps that need the window's inside, and its services of
// other subsystems (tool tips, context help, panning, window capture).
struct WindowDispatcher
{
    static LRESULT Deliver(Window* window, const WinMessage& message, bool& alive);
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT Size(Window* window, const WinMessage& message);
    static LRESULT Move(Window* window, const WinMessage& message);
    static LRESULT DeleteChild(const WinMessage& message);
    static void Destroyed(Window* window);

    // TTN_GETDISPINFOW of a tool registered by window handle.
    static void FillToolTipText(NMTTDISPINFOW* info);
    // WM_HELP: 1 when the context-help table knew the control.
    static LRESULT ShowContextHelp(Window* window, const HELPINFO* info);
    // Middle button over a window that pans.
    static void StartPanWindow(Window* window, POINT point);
    // Middle double-click on the frame with Print Screen held.
    static void CaptureWindowToFile(Window* window);
    // The file a capture proposes: the last capture's folder and the caption
    // made a file name ("ScreenShot" without one), extension ".png".
    static VokText ProposedCaptureFile(const VokText& lastPath, const VokText& caption);
};

#endif
