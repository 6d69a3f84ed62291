// Window base, the pre-dispatch step, the central dispatcher and the class
// window procedure.

#include "gui/Window.h"

#include "app/Application.h"
#include "core/UiMessage.h"

Window::Window(Window* parent)
    : m_parent(parent), m_className(u"UnRegistered"), m_handle(nullptr), m_shown(0),
      m_classRegistered(0), m_kind(0), m_children(false)
{
    // The parent now owns this window and deletes it in its destructor, so a window with a parent
    // must be allocated with new.
    if (m_parent)
        m_parent->m_children.InsertAt(this, m_parent->m_children.Count());
}

// The order matters: first the application forgets the window, then the children go, then the
// window itself, and last its class, which Windows refuses to unregister while a window of it
// exists.
Window::~Window()
{
    Application* app = *Application::Instance();
    if (app) {
        app->DetachHotKeysOf(this);
        app->RemoveIdleHandler(this);
        // A window may be registered more than once, so removal repeats until the result is
        // negative.
        while (app->RemoveKeyHook(this) >= 0) {
        }
        app->RemoveMouseHookClient(this);
        if (app->MainFrame() == this)
            app->SetMainFrame(nullptr);
    }
    while (m_children.Count() > 0) {
        Window* child = m_children.Last();
        // The child leaves the array and loses its parent pointer before it is deleted; otherwise
        // its destructor would call RemoveChild on this array during the loop.
        m_children.RemoveAt(m_children.Count() - 1, false);
        if (child) {
            child->m_parent = nullptr;
            delete child;
        }
    }
    if (m_handle) {
        // Detached first, so WM_DESTROY goes to DefWindowProcW and does not call handlers of an
        // object whose derived part is already destroyed.
        HWND handle = DetachHandle();
        DestroyWindow(handle);
    }
    if (m_classRegistered && app)
        app->UnregisterWindowClass(m_className.CStr());
    if (m_parent)
        m_parent->RemoveChild(this);
}

// Takes the child out without deleting it and returns its former index, or -1 when it is not a
// child.
int32_t Window::RemoveChild(Window* child)
{
    for (int32_t i = 0; i < m_children.Count(); ++i) {
        if (m_children.At(i) == child) {
            m_children.RemoveAt(i, false);
            return i;
        }
    }
    return -1;
}

void Window::Enable(bool enable)
{
    if (m_handle)
        EnableWindow(m_handle, enable ? TRUE : FALSE);
}

bool Window::IsEnabled() const
{
    return m_handle && IsWindowEnabled(m_handle);
}

RECT Window::GetScreenRect() const
{
    RECT rect = { 0, 0, 0, 0 };
    if (m_handle)
        GetWindowRect(m_handle, &rect);
    return rect;
}

void Window::Show(bool show)
{
    // The wish is recorded even when there is no window yet.
    m_shown = show ? 1 : 0;
    if (m_handle)
        ShowWindow(m_handle, show ? SW_SHOW : SW_HIDE);
}

void Window::SetText(const char16_t* text)
{
    m_caption = text ? text : u"";
    if (m_handle)
        SetWindowTextW(m_handle, m_caption.CStr());
}

HCURSOR Window::SetCursor(const char16_t* systemCursor)
{
    if (!m_handle)
        return nullptr;
    // The global qualifier is needed, as the plain name would call this method again.
    return ::SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(systemCursor)));
}

void BeginWaitCursor(Window* window)
{
    Application* app = *Application::Instance();
    if (app)
        app->BeginBusy(window);
    else if (window)
        window->SetCursor(reinterpret_cast<const char16_t*>(IDC_WAIT));
}

int32_t EndWaitCursor(Window* window)
{
    Application* app = *Application::Instance();
    if (app)
        return app->EndBusy(window);
    if (window)
        window->SetCursor(reinterpret_cast<const char16_t*>(IDC_ARROW));
    return 0;
}

// Binds both ways: m_handle here and the object's address in GWLP_USERDATA, which FromHandle
// reads. Attaching the same handle again succeeds, but a different one is refused until
// DetachHandle has been called.
bool Window::Attach(HWND handle)
{
    if (handle && handle == m_handle)
        return true;
    if (!handle || m_handle)
        return false;
    m_handle = handle;
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

HWND Window::DetachHandle()
{
    HWND handle = m_handle;
    // The slot is cleared only if it still points to this object. The window itself lives on, and
    // destroying it is left to the caller.
    if (handle && FromHandle(handle) == this)
        SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    m_handle = nullptr;
    return handle;
}

// The window's GWLP_USERDATA must be zero or set by Attach, because the value is taken as a Window
// pointer without further checks.
Window* Window::FromHandle(HWND handle)
{
    if (!handle)
        return nullptr;
    return reinterpret_cast<Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

void Window::CaptureMouse()
{
    ++m_captureLevel;
    if (m_handle)
        SetCapture(m_handle);
}

void Window::ReleaseMouse()
{
    if (m_captureLevel <= 0)
        return;
    --m_captureLevel;
    ReleaseCapture();
}

void Window::Invalidate(const RECT* rect, bool erase)
{
    if (!m_handle)
        return;
    // A null rectangle means the whole window, while an empty one invalidates nothing.
    if (!rect)
        InvalidateRect(m_handle, nullptr, erase ? TRUE : FALSE);
    else if (!IsRectEmpty(rect))
        InvalidateRect(m_handle, rect, erase ? TRUE : FALSE);
}

// Skips ancestors without a handle and those with WS_CHILD, so the result is a top-level window or
// null.
Window* Window::GetLiveParent() const
{
    for (Window* w = m_parent; w; w = w->m_parent) {
        if (w->m_handle && !(GetWindowLongW(w->m_handle, GWL_STYLE) & WS_CHILD))
            return w;
    }
    return nullptr;
}

// Runs before the normal dispatch, for windows and dialogs alike. The application sees keys first,
// then ForwardKeys, and OnMessage comes last; the first non-zero result ends the message, and 0
// lets it go on.
intptr_t Window::PreDispatch(const WinMessage& message)
{
    Application* app = *Application::Instance();
    if (app) {
        intptr_t result = 0;
        bool keyboard = true;
        bool character = false;
        switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            app->ClearPendingKey(message);
            result = app->OnKeyDown(message);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            result = app->OnKeyUpOrChar(message, false);
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            character = true;
            result = app->OnKeyUpOrChar(message, true);
            break;
        default:
            keyboard = false;
            break;
        }
        if (result)
            return result;
        if (keyboard) {
            result = app->ForwardKeys(message, character);
            if (result)
                return result;
        }
    }
    // Painting does not pass through OnMessage; 0 leaves it to the steps that follow.
    if (message.message == WM_PAINT)
        return 0;
    return OnMessage(message);
}

// A result of 0 makes WindowProc call DefWindowProcW afterwards, so 0 means that the default
// handling still runs, not that nothing happened here.
intptr_t DispatchMessageToWindow(Window* window, const WinMessage& message)
{
    if (!window)
        return 0;
    Application* app = *Application::Instance();
    bool isMainFrame = app && app->MainFrame() == window;
    switch (message.message) {
    case WM_COMMAND:
        return window->OnCommand(message);
    case WM_SIZE:
        return window->OnSize(message);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return window->OnKeyDown(message);
    case WM_CHAR:
    case WM_SYSCHAR:
        return window->OnChar(message);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return window->OnKeyUp(message);
    case WM_ACTIVATEAPP:
        if (isMainFrame) {
            if (message.wParam)
                app->OnAppActivated();
            else
                app->OnAppDeactivated();
        }
        return window->OnActivateApp(message);
    case WM_RBUTTONDOWN:
        if (isMainFrame) {
            // The casts to int16_t keep the sign. A low word of 65526 stands for -10, a point left
            // of the client area, as happens with a captured mouse.
            POINT point = { int16_t(LOWORD(message.lParam)), int16_t(HIWORD(message.lParam)) };
            app->BeginGesture(window, point);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (isMainFrame && app->GetGestureWindow() == window) {
            POINT point = { int16_t(LOWORD(message.lParam)), int16_t(HIWORD(message.lParam)) };
            return app->TrackGesture(window, point, false);
        }
        return 0;
    case WM_RBUTTONUP:
        if (isMainFrame && app->GetGestureWindow() == window)
            return app->EndGesture(window, false);
        return 0;
    case WM_CAPTURECHANGED:
        // lParam names the window that gains the capture. If that is this window the gesture goes
        // on; otherwise it is ended with true instead of the false used for a released button.
        if (isMainFrame && app->GetGestureWindow() == window &&
            reinterpret_cast<HWND>(message.lParam) != window->Handle())
            app->EndGesture(window, true);
        return 0;
    case WM_ENTERMENULOOP:
        // Paired with WM_EXITMENULOOP, which resumes the hot keys when the menu closes.
        if (isMainFrame)
            app->SuspendHotKeys(nullptr);
        return 0;
    case WM_EXITMENULOOP:
        if (isMainFrame)
            app->ResumeHotKeys(nullptr);
        return 0;
    case WM_CLOSE: {
        intptr_t result = window->OnClose(message);
        // For other windows 0 lets DefWindowProcW destroy the window, while a non-zero result from
        // OnClose keeps it open.
        if (result || !isMainFrame)
            return result;
        if (app->PrintJobCount() > 0) {
            UiMessageBox(u"Print jobs active", window->GetText().CStr(), MB_ICONWARNING, 0,
                         window->Handle());
            // Non-zero stops the default handling, so the main frame stays open while print jobs
            // remain.
            return 1;
        }
        // Threads are stopped before the quit message is posted. The 0 returned then lets
        // DefWindowProcW destroy the main frame.
        app->StopThreads();
        PostQuitMessage(0);
        return 0;
    }
    case WM_DESTROY:
        if (window->m_handle) {
            // OnDestroy runs while the handle is still bound, so it can use the window a last
            // time; after that the object has none.
            window->OnDestroy();
            window->DetachHandle();
        }
        return 0;
    case WM_ENDSESSION:
        window->SaveState();
        return 0;
    case WM_APP + 57:
        return window->OnTextCommand(reinterpret_cast<void*>(message.lParam));
    case WM_APP + 103:
        UiMessageBox(u"Out of memory\n\nPlease close down some applications before continuing",
                     window->GetText().CStr(), MB_SYSTEMMODAL | MB_ICONERROR, 0,
                     window->Handle());
        return 0;
    default:
        return 0;
    }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages before Attach or after DetachHandle find no object and get the default handling.
    Window* window = Window::FromHandle(hwnd);
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    WinMessage record;
    record.window = hwnd;
    record.lParam = lParam;
    record.wParam = wParam;
    record.message = message;
    intptr_t result = window->PreDispatch(record);
    if (result)
        return result;
    result = DispatchMessageToWindow(window, record);
    if (result)
        return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool Window::RegisterOwnClass(int32_t kind, uint32_t classStyle, int32_t backgroundColour,
                              HICON icon)
{
    if (m_classRegistered)
        return true;
    Application* app = *Application::Instance();
    if (!app)
        return false;
    // Kind 1 draws from a serial counter of its own. Kind 3 with serial 12 gives the class name
    // VOK:t3:n12.
    int32_t serial = kind == 1 ? app->NextFrameClassSerial() : app->NextClassSerial();
    VokText name;
    name.Format(u"VOK:t%i:n%i", static_cast<int>(kind), static_cast<int>(serial));
    WNDCLASSEXW wc;
    memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.style = classStyle;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = app->ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = icon;
    // Windows expects a system colour index plus one in place of a brush. COLOR_WINDOW, which is
    // 5, becomes 6, and -1 becomes a null brush, so the background is not erased by default.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(backgroundColour + 1));
    wc.lpszClassName = name.CStr();
    if (!RegisterClassExW(&wc))
        return false;
    // Name and mark are set only after success, so the destructor does not unregister a class that
    // was never registered.
    m_className = name;
    m_classRegistered = 1;
    return true;
}
