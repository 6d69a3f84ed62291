// The message path: the pre-dispatch step, the central dispatcher, the
// window procedures and the posting and sending of framework messages.

#include "gui/window/Window.h"

#include "app/Application.h"
#include "core/UiMessage.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/TrackerBar.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"
#include "gui/window/WindowDispatcher.h"

namespace {

// Carries a message from the window procedure to the object that handles it and decides whether
// default processing still follows. Procedure looks up the object, and Deliver runs PreDispatch
// and then, if that returned 0, the switch in DispatchMessageToWindow. A handler may delete the
// very window it runs on, so busy stretches are bracketed by a WindowDispatchFrame. These frames
// form a stack per thread, headed by this pointer, and code asks a frame whether the window is
// alive before touching it again. The functions at the end post or send framework messages, which
// come back in through the same procedures.
thread_local WindowDispatchFrame* t_topFrame = nullptr;

// The halves are read as signed 16-bit numbers because a captured mouse can be left of or above
// the client area. For lParam 0x0005FFFB the low word FFFB gives x = -5 and the high word gives y
// = 5; without the casts x would be 65531.
POINT DispatchPointOf(LPARAM lParam)
{
    POINT p = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    return p;
}

} // namespace

// --- Dispatch frames ---

WindowDispatchFrame::WindowDispatchFrame(Window* w) : window(w), deleted(false), previous(t_topFrame)
{
    // The initialiser list has already stored the old top in previous, so only now may this frame
    // replace it. Frames have to end in reverse order of their creation, which holds as long as
    // they are local variables. The window must not be null.
    t_topFrame = this;
    ++window->m_dispatchDepth;
}

WindowDispatchFrame::~WindowDispatchFrame()
{
    t_topFrame = previous;
    // The object no longer exists, so neither its depth counter nor its pending flag may be read.
    if (deleted)
        return;
    // Only the outermost frame reaches 0 and carries out a postponed deletion. With a message
    // nested in another, the depth goes from 2 to 1 at the inner end and nothing happens; the
    // outer end takes it to 0 and deletes.
    if (--window->m_dispatchDepth == 0 && window->m_deletePending) {
        // Deletion asked for while the object was busy.
        Window* doomed = window;
        // Gives up the deletion if an enclosing frame of this thread still stands for the same
        // object, since its code would go on using it.
        for (WindowDispatchFrame* f = previous; f; f = f->previous) {
            if (f->window == doomed && !f->deleted)
                return;
        }
        delete doomed;
    }
}

// Walks the whole stack rather than just the top, because nested messages can give one window
// several frames. The frames are flagged and stay linked; their own destructors take them off.
// Only frames of the calling thread are reached.
void WindowDispatchFrame::MarkDeleted(Window* window)
{
    for (WindowDispatchFrame* f = t_topFrame; f; f = f->previous) {
        if (f->window == window)
            f->deleted = true;
    }
}

// --- Pre-dispatch ---

LRESULT Window::PreDispatch(const WinMessage& message)
{
    // Keeps track of this object while application code and handlers run, as either may delete it.
    WindowDispatchFrame frame(this);
    Application* app = *Application::Instance();
    bool keyboard = false;
    bool character = false;
    if (app) {
        LRESULT result = 0;
        switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            keyboard = true;
            app->ClearPendingKey(message);
            result = app->OnKeyDown(message);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            keyboard = true;
            result = app->OnKeyUpOrChar(message, false);
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            keyboard = true;
            character = true;
            result = app->OnKeyUpOrChar(message, true);
            break;
        default:
            break;
        }
        // A dead window ends the step even with result 0; callers tell the two cases apart by
        // their own frame, not by the result.
        if (result || !frame.Alive())
            return result;
        // Keyboard messages the application did not consume get a second chance here, before the
        // window's own bindings see them.
        if (keyboard) {
            result = app->ForwardKeys(message, character);
            if (result || !frame.Alive())
                return result;
        }
    }
    // Painting is left to DispatchPaint, which offers the message to OnMessage and the bindings
    // itself once a paint is open and lParam points to the PAINTSTRUCT. Going on here would call
    // those handlers twice, the first time without a device context.
    if (message.message == WM_PAINT)
        return 0;
    LRESULT result = DispatchEvent(message);
    if (result || !frame.Alive())
        return result;
    return OnMessage(message);
}

// --- The dispatcher ---

namespace {

// WM_COMMAND: the window, then the sending control.
LRESULT DispatchCommandMessage(Window* window, const WinMessage& message)
{
    WindowDispatchFrame frame(window);
    // The virtual handler comes before the bindings, so a class that returns non-zero from
    // OnCommand keeps its registered handlers from running.
    LRESULT result = window->OnCommand(message);
    if (!result && frame.Alive())
        result = window->DispatchCommand(message);
    if (result || !frame.Alive())
        return result;
    HWND sender = reinterpret_cast<HWND>(message.lParam);
    // Menus and accelerators send no control handle, so the message ends here for them. A sender
    // equal to the receiving window has had its turn already.
    if (!sender || sender == message.window)
        return 0;
    Window* control = Window::FromHandle(sender);
    if (!control)
        return 0;
    // The control is a different object from the window and can be deleted on its own, so it needs
    // its own frame.
    WindowDispatchFrame controlFrame(control);
    result = control->OnCommand(message);
    if (!result && controlFrame.Alive())
        result = control->DispatchCommand(message);
    return result;
}

// Follows the same route as a command: the window's virtual handler, its bindings, then the
// sending control. Tool-tip text requests leave that route before the control is tried.
LRESULT DispatchNotifyMessage(Window* window, const WinMessage& message)
{
    WindowDispatchFrame frame(window);
    LRESULT result = window->OnNotify(message);
    if (!result && frame.Alive())
        result = window->DispatchNotify(message);
    if (result || !frame.Alive())
        return result;
    const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
    if (!header)
        return 0;
    // Reached only when the window did not answer the request itself. The flag says that the tool
    // is identified by a window handle instead of a number; requests without it are left
    // unanswered here.
    if (static_cast<int32_t>(header->code) == static_cast<int32_t>(TTN_GETDISPINFOW)) {
        NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(message.lParam);
        if (info->uFlags & TTF_IDISHWND)
            WindowDispatcher::FillToolTipText(info);
        return 0;
    }
    HWND sender = header->hwndFrom;
    if (!sender || sender == message.window)
        return 0;
    Window* control = Window::FromHandle(sender);
    if (!control)
        return 0;
    WindowDispatchFrame controlFrame(control);
    result = control->OnNotify(message);
    if (!result && controlFrame.Alive())
        result = control->DispatchNotify(message);
    return result;
}

LRESULT DispatchScroll(Window* window, const WinMessage& message)
{
    Window* object = nullptr;
    // A scroll bar control or track bar passes its handle in lParam. The window's own standard
    // bars pass null, and then the message number picks the horizontal or the vertical object.
    if (message.lParam)
        object = Window::FromHandle(reinterpret_cast<HWND>(message.lParam));
    else if (message.message == WM_HSCROLL)
        object = window->PeekHorizontalScrollBar();
    else
        object = window->PeekVerticalScrollBar();
    if (!object)
        return 0;
    // The class name selects the type and the dynamic_cast confirms it. An object with a matching
    // class name but another C++ type gives 0 instead of a call on the wrong type.
    if (object->ClassName().EqualsNoCase(u"SCROLLBAR")) {
        ScrollBar* bar = dynamic_cast<ScrollBar*>(object);
        return bar ? bar->OnScroll(message) : 0;
    }
    if (object->ClassName().EqualsNoCase(u"msctls_trackbar32")) {
        TrackerBar* bar = dynamic_cast<TrackerBar*>(object);
        return bar ? bar->OnScroll(message) : 0;
    }
    return 0;
}

LRESULT DispatchPaint(Window* window, const WinMessage& message)
{
    Display* display = window->GetDisplay();
    HWND hwnd = window->Handle();
    // Returning 0 here leaves the painting to the default procedure. That covers windows without a
    // display, a display already in use by an outer paint, and an empty update region.
    if (!display || display->Depth() > 0 || !hwnd || !GetUpdateRect(hwnd, nullptr, FALSE))
        return 0;
    WindowDispatchFrame frame(window);
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(hwnd, &paint);
    display->BeginPaint(dc);
    IntPoint corners[2] = {IntPoint(paint.rcPaint.left, paint.rcPaint.top),
                           IntPoint(paint.rcPaint.right, paint.rcPaint.bottom)};
    // Converts the update rectangle from device to logical units, so that handlers can compare it
    // with the coordinates they draw in.
    display->DPtoLP(corners, 2);
    paint.rcPaint = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // Handlers get a copy of the message whose lParam points to the local PAINTSTRUCT. The pointer
    // is valid only until this function returns and must not be kept.
    WinMessage record = message;
    record.lParam = reinterpret_cast<LPARAM>(&paint);
    // OnMessage comes before the bindings here, the reverse of PreDispatch; OnPaint runs only if
    // both returned 0.
    LRESULT result = window->OnMessage(record);
    if (!result && frame.Alive())
        result = window->DispatchEvent(record);
    if (!result && frame.Alive())
        result = window->OnPaint(record);
    // The display goes with its window, so it is closed only while the window is alive. The Win32
    // paint needs just the local handle and structure and is ended in both cases.
    if (frame.Alive())
        display->EndPaint();
    ::EndPaint(hwnd, &paint);
    return result;
}

LRESULT DispatchClose(Window* window, const WinMessage& message)
{
    WindowDispatchFrame frame(window);
    LRESULT result = window->OnClose(message);
    if (result || !frame.Alive())
        return result;
    Application* app = *Application::Instance();
    // Closing any window but the main frame has no effect on the application. The 0 returned lets
    // the default procedure carry on with the close.
    if (!app || app->MainFrame() != window)
        return 0;
    // Running print jobs block the exit. The frame is shown, enabled and focused first so that the
    // message has a usable owner, and the 1 returned keeps the default procedure from destroying
    // the window.
    if (app->PrintJobCount() > 0) {
        window->Show(SW_SHOW);
        window->Enable(true);
        window->SetFocus(true, false);
        UiMessageBox(u"Please wait until printing is finished or cancel the prints jobs before "
                     u"exiting",
                     u"Print jobs active", MB_ICONINFORMATION, 0, window->Handle());
        return 1;
    }
    // The threads are stopped before the quit message is posted, while the main frame still
    // exists; the 0 returned then lets it be destroyed.
    app->StopThreads();
    PostQuitMessage(0);
    return 0;
}

} // namespace

LRESULT WindowDispatcher::Size(Window* window, const WinMessage& message)
{
    // Layout and OnSize can resize or move this same window again. Those nested messages return at
    // once, which prevents endless recursion. Move shares the flag, so a move caused by a resize
    // is ignored as well.
    if (window->m_inSizeOrMove)
        return 0;
    WindowDispatchFrame frame(window);
    // Decided once and kept in a local, so that the begin and end of the redraw lock stay paired
    // even if a handler changes the window's visibility.
    bool lock = window->IsLaidOutByRules() && window->Handle() && IsWindowVisible(window->Handle());
    if (lock)
        window->BeginRedrawLock();
    window->m_inSizeOrMove = 1;
    // Children are placed before OnSize runs, so an override already sees them at their new
    // positions.
    if (window->m_sizer)
        window->m_sizer->LayoutChildren();
    LRESULT result = frame.Alive() ? window->OnSize(message) : 0;
    // With the object gone there is no flag to clear and no lock to release.
    if (!frame.Alive())
        return result;
    window->m_inSizeOrMove = 0;
    if (lock)
        window->EndRedrawLock(true, true);
    return result;
}

LRESULT WindowDispatcher::Move(Window* window, const WinMessage& message)
{
    if (window->m_inSizeOrMove)
        return 0;
    WindowDispatchFrame frame(window);
    window->m_inSizeOrMove = 1;
    LRESULT result = window->OnMove(message);
    if (frame.Alive())
        window->m_inSizeOrMove = 0;
    return result;
}

LRESULT WindowDispatcher::DeleteChild(const WinMessage& message)
{
    // The parent is looked up again from its handle because it may have disappeared while the
    // message waited in the queue.
    Window* parent = Window::FromHandle(reinterpret_cast<HWND>(message.wParam));
    Window* child = reinterpret_cast<Window*>(message.lParam);
    // The pointer is only compared until it is found in the child list.
    if (!parent || !child || parent->FindChildIndex(child) < 0)
        return 0;
    // A handler of the child can be running in a nested message loop when this message is fetched.
    // Such a child is only marked, and its outermost WindowDispatchFrame deletes it later.
    if (child->m_dispatchDepth > 0)
        child->m_deletePending = 1;
    else
        delete child;
    return 0;
}

LRESULT DispatchMessageToWindow(Window* window, const WinMessage& message)
{
    if (!window)
        return 0;
    // May be null, so cases that use the application test it first.
    Application* app = *Application::Instance();
    switch (message.message) {
    case WM_DESTROY:
        if (window->m_handle) {
            // OnDestroy runs before the handle is detached, so overrides can still use the live
            // window for their clean-up.
            window->OnDestroy();
            window->DetachHandle();
        }
        return 0;
    case WM_MOVE:
        return WindowDispatcher::Move(window, message);
    case WM_SIZE:
        return WindowDispatcher::Size(window, message);
    case WM_ACTIVATE:
        return window->OnActivate(message);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        WindowDispatchFrame frame(window);
        LRESULT result = window->OnFocus(message);
        // The default focus action applies only on gaining the focus, and only when OnFocus
        // returned 0 and left the window alive.
        if (!result && message.message == WM_SETFOCUS && frame.Alive())
            window->OnFocusDefault();
        return result;
    }
    case WM_PAINT:
        return DispatchPaint(window, message);
    case WM_CLOSE:
        return DispatchClose(window, message);
    case WM_ERASEBKGND: {
        WindowDispatchFrame frame(window);
        Display* display = window->GetDisplay();
        // The display is opened on the device context passed in wParam, but only when no outer
        // paint has it open. If OnEraseBkgndDisplay returns 0, the display is closed again before
        // EraseBackground tries.
        if (display && display->Depth() == 0) {
            display->BeginPaint(reinterpret_cast<HDC>(message.wParam));
            LRESULT result = window->OnEraseBkgndDisplay(message);
            if (!frame.Alive())
                return result;
            display->EndPaint();
            if (result)
                return result;
        }
        return window->EraseBackground(message);
    }
    case WM_SYSCOLORCHANGE: {
        WindowDispatchFrame frame(window);
        window->OnSysColorChange();
        // Windows sends this message to top-level windows only, so it has to be passed down the
        // object tree by hand. WM_SETTINGCHANGE below is treated alike for the same reason.
        if (frame.Alive())
            window->SendToChildren(message);
        return 0;
    }
    case WM_ENDSESSION:
        window->SaveState();
        return 0;
    case WM_SETTINGCHANGE: {
        WindowDispatchFrame frame(window);
        window->OnSettingChange();
        if (frame.Alive())
            window->SendToChildren(message);
        return 0;
    }
    case WM_ACTIVATEAPP:
        // Other top-level windows receive this message too; limiting the call to the main frame
        // tells the application once per switch.
        if (app && app->MainFrame() == window) {
            if (message.wParam)
                app->OnAppActivated();
            else
                app->OnAppDeactivated();
        }
        return window->OnActivateApp(message);
    case WM_GETMINMAXINFO:
        return window->OnGetMinMaxInfo(message);
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
        // For a menu item hwndItem holds a menu handle, not a window, so it must not be looked up
        // as one.
        if (!item || item->CtlType == ODT_MENU)
            return 0;
        Window* control = Window::FromHandle(item->hwndItem);
        if (!control)
            return 0;
        // Windows sends the request to the owner; it is handed on to the control that has to draw
        // itself, and the frame therefore guards the control, not the owner.
        WindowDispatchFrame frame(control);
        LRESULT result = control->OnMessage(message);
        if (!result && frame.Alive())
            result = control->DispatchEvent(message);
        return result;
    }
    case WM_NOTIFY:
        return DispatchNotifyMessage(window, message);
    case WM_HELP:
        return WindowDispatcher::ShowContextHelp(window, reinterpret_cast<const HELPINFO*>(message.lParam));
    case WM_CONTEXTMENU:
        return window->OnContextMenu(message);
    case WM_NCHITTEST:
        return window->OnNcHitTest(message);
    case WM_NCMBUTTONDBLCLK:
        // A negative GetKeyState value means the key is down, so the capture needs Print Screen
        // held during the double-click.
        if (GetKeyState(VK_SNAPSHOT) < 0)
            WindowDispatcher::CaptureWindowToFile(window);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return window->OnKeyDown(message);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return window->OnKeyUp(message);
    case WM_CHAR:
    case WM_SYSCHAR:
        return window->OnChar(message);
    case WM_COMMAND:
        return DispatchCommandMessage(window, message);
    case WM_HSCROLL:
    case WM_VSCROLL:
        return DispatchScroll(window, message);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        Window* control = Window::FromHandle(reinterpret_cast<HWND>(message.lParam));
        if (!control)
            return 0;
        // The brush handle itself is the message result. A null brush becomes 0, and default
        // colouring applies.
        return reinterpret_cast<LRESULT>(control->OnCtlColor(message));
    }
    case WM_MOUSEMOVE: {
        WindowDispatchFrame frame(window);
        LRESULT result = window->OnMouseMove(message);
        // Movement is fed to a gesture only if OnMouseMove did not use it and the gesture began in
        // this window.
        if (!result && frame.Alive() && app && app->GetGestureWindow() == window)
            return app->TrackGesture(window, DispatchPointOf(message.lParam), false);
        return result;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        WindowDispatchFrame frame(window);
        LRESULT result = window->OnButtonDown(message);
        if (result || !frame.Alive())
            return result;
        if (message.message == WM_MBUTTONDOWN && window->WheelAndPan()) {
            WindowDispatcher::StartPanWindow(window, DispatchPointOf(message.lParam));
            return 1;
        }
        // Starting a gesture does not consume the click: 0 is returned and normal processing
        // continues.
        if (message.message == WM_RBUTTONDOWN && app)
            app->BeginGesture(window, DispatchPointOf(message.lParam));
        return 0;
    }
    case WM_RBUTTONUP:
        // The gesture is settled before the button release is reported. A non-zero result ends the
        // message here, so the default procedure does not produce a context menu after a completed
        // gesture.
        if (app && app->GetGestureWindow() == window) {
            WindowDispatchFrame frame(window);
            LRESULT result = app->EndGesture(window, false);
            if (result || !frame.Alive())
                return result;
        }
        return window->OnButtonUp(message);
    // Double-clicks share the handler with button releases, so an OnButtonUp override has to check
    // the message number to tell them apart.
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return window->OnButtonUp(message);
    case WM_MOUSEWHEEL:
        return window->OnMouseWheel(message);
    // Hot keys are off while a menu is open and come back on WM_EXITMENULOOP; the two calls have
    // to stay paired.
    case WM_ENTERMENULOOP:
        if (app)
            app->SuspendHotKeys(nullptr);
        return 0;
    case WM_EXITMENULOOP:
        if (app)
            app->ResumeHotKeys(nullptr);
        return 0;
    case WM_CAPTURECHANGED:
        // lParam names the window gaining the capture. If it is this one, nothing was lost and a
        // running gesture goes on.
        if (reinterpret_cast<HWND>(message.lParam) == window->Handle())
            return 0;
        // Losing the capture ends the gesture too, with true as second argument where the button
        // release passes false.
        if (app && app->GetGestureWindow() == window) {
            LRESULT result = app->EndGesture(window, true);
            if (result)
                return result;
        }
        return window->OnCaptureChanged(message);
    case WM_PALETTECHANGED: {
        // wParam names the window that changed the palette. Reacting to its own change could make
        // a window repaint and change the palette again without end.
        if (reinterpret_cast<HWND>(message.wParam) == window->Handle())
            return 0;
        Display* display = window->GetDisplay();
        if (!display)
            return 0;
        if (display->GetPaletteBackground() && window->Handle()) {
            window->Invalidate(nullptr, true);
            window->Update();
        }
        window->SendToChildren(message);
        return 0;
    }
    case VokMsgTextCommand: {
        TextCommandRecord* record = reinterpret_cast<TextCommandRecord*>(message.lParam);
        // The outcome travels back in the record, since the message result is 0 whether or not the
        // command was handled.
        if (record)
            record->handled = static_cast<int32_t>(window->OnTextCommand(record));
        return 0;
    }
    case VokMsgHoverTip:
        window->OnHoverTip(reinterpret_cast<void*>(message.lParam));
        return 0;
    case VokMsgUpdateCommands: {
        WindowDispatchFrame frame(window);
        window->OnUpdateCommands(message);
        // Passing the message on after the window's own update makes one message refresh the whole
        // subtree, parents before children.
        if (frame.Alive())
            window->SendToChildren(message);
        return 0;
    }
    case VokMsgRequestCommandUpdate:
        // Turns the posted request into an update sent at once. As RequestCommandUpdate avoids
        // duplicates, several requests made before the queue is read lead to one walk over the
        // tree.
        if (window->Handle())
            SendMessageW(window->Handle(), VokMsgUpdateCommands, 0, 0);
        return 0;
    case VokMsgOutOfMemory:
        MessageBoxW(message.window,
                    reinterpret_cast<const WCHAR*>(
                        u"Out of memory\n\nPlease close down some applications before continuing"),
                    reinterpret_cast<const WCHAR*>(window->GetCaption().CStr()),
                    MB_SYSTEMMODAL | MB_ICONERROR);
        return 0;
    case VokMsgDeleteChild:
        return WindowDispatcher::DeleteChild(message);
    default:
        return 0;
    }
}

// --- Delivery and the window procedures ---

LRESULT WindowDispatcher::Deliver(Window* window, const WinMessage& message, bool& alive)
{
    // One frame spans both stages, so a deletion requested during PreDispatch waits until
    // DispatchMessageToWindow is finished too.
    WindowDispatchFrame frame(window);
    LRESULT result = window->PreDispatch(message);
    if (!result && frame.Alive())
        result = DispatchMessageToWindow(window, message);
    // Read before the frame ends. The frame's destructor may still carry out a postponed deletion,
    // so callers must not use the window after this function even when alive is true.
    alive = frame.Alive();
    return result;
}

// What nobody handled goes to the window's kept procedure, else to the
// default one; nothing touches an object that a handler deleted.
LRESULT WindowDispatcher::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = Window::FromHandle(hwnd);
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Copied before delivery because the object may be gone afterwards; the code after Deliver
    // uses just this copy and the parameters.
    WNDPROC previous = window->m_previousProc;
    // The record takes lParam before wParam, the reverse of the procedure's parameter order.
    WinMessage record = {hwnd, lParam, wParam, message};
    bool alive = true;
    LRESULT result = Deliver(window, record, alive);
    if (result)
        return result;
    // If both the object and its Win32 window are gone, nothing is left to process the message. If
    // only the object went, the message still goes on to the kept or default procedure.
    if (!alive && !IsWindow(hwnd))
        return 0;
    // A subclassed window's original procedure has to be called through CallWindowProcW, as the
    // stored value need not be a plain function address.
    if (previous)
        return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Window::DeliverMessage(Window* window, const WinMessage& message)
{
    if (!window)
        return 0;
    // The flag is required by Deliver and dropped here. Unlike Procedure, this path does no
    // default processing when the result is 0.
    bool alive = true;
    return WindowDispatcher::Deliver(window, message, alive);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowDispatcher::Procedure(hwnd, message, wParam, lParam);
}

// Works exactly like WindowProc. Whether an earlier procedure is called depends on m_previousProc,
// not on which of the two was installed.
LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowDispatcher::Procedure(hwnd, message, wParam, lParam);
}

// --- Posting and sending ---

LRESULT Window::SendCustomMessage(Window* target, const WinMessage& message)
{
    // A result of 0 can mean that there was no live window or that the handler returned 0.
    if (!target || !target->m_handle)
        return 0;
    return SendMessageW(target->m_handle, message.message, message.wParam, message.lParam);
}

// Returns 1 only when a message was newly queued. A missing window, a duplicate and a failed post
// all give 0, so 0 is not always an error.
LRESULT Window::PostCustomMessage(Window* target, const WinMessage& message, bool noDuplicate)
{
    if (!target || !target->m_handle)
        return 0;
    if (noDuplicate) {
        MSG queued;
        // The same message with the same values already waits in the queue.
        if (PeekMessageW(&queued, target->m_handle, message.message, message.message,
                         PM_NOREMOVE) &&
            queued.wParam == message.wParam && queued.lParam == message.lParam)
            return 0;
    }
    return PostMessageW(target->m_handle, message.message, message.wParam, message.lParam) ? 1
                                                                                             : 0;
}

bool Window::RequestCommandUpdate(Window* window)
{
    Window* target = window ? window->FindCommandTarget(true) : nullptr;
    if (!target)
        return false;
    // The post's result is ignored on purpose of the return value: a duplicate means that an
    // update is already on its way, which counts as success.
    PostCustomMessage(target, WinMessage::MakeMessage(VokMsgRequestCommandUpdate), true);
    return true;
}

LRESULT Window::NotifyModified(Window* window)
{
    // Starts with the window itself and climbs until a live window answers non-zero. Objects
    // without a Win32 window are stepped over, not treated as the end.
    for (Window* w = window; w; w = w->m_parent) {
        if (!w->m_handle)
            continue;
        LRESULT result = SendMessageW(w->m_handle, VokMsgModified, 0, 0);
        if (result)
            return result;
    }
    return 0;
}

bool Window::DeleteLater(Window* window)
{
    // Deletion needs a parent with a live window to receive the message. On false nothing was
    // scheduled and the object stays as it is.
    if (!window || !window->m_parent || !window->m_parent->m_handle)
        return false;
    HWND parent = window->m_parent->m_handle;
    // Posting lets the current handler return before DeleteChild runs. The parent handle is sent
    // again in wParam because DeleteChild finds the parent from there.
    return PostMessageW(parent, VokMsgDeleteChild, reinterpret_cast<WPARAM>(parent),
                        reinterpret_cast<LPARAM>(window)) != 0;
}

void Window::SendToChildren(const WinMessage& message)
{
    // The count is read again on every turn, because a handler may add or remove children during
    // the loop.
    for (int32_t i = 0; i < m_children.Count(); ++i) {
        Window* child = m_children.At(i);
        if (!child)
            continue;
        // A live child receives the message through its own procedure, and its dispatch case
        // decides about going deeper. A child without a window is passed through: in a frame
        // holding a windowless spacer that holds a button, the button still gets the message.
        if (child->m_handle)
            SendMessageW(child->m_handle, message.message, message.wParam, message.lParam);
        else
            child->SendToChildren(message);
    }
}
