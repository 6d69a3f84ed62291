/*
 * Makes a window as soon as the object is constructed. The constructor forms a class name from the
 * application's serial number, then Create registers that class, opens the window inside the
 * nearest ancestor with a handle and attaches it, so that WindowProc can find the object. Without
 * an Application there is neither class nor window.
 */
#include "gui/Pane.h"

#include "app/Application.h"

Pane::Pane(Window* parent, const RECT& rect, uint32_t style, uint32_t extendedStyle)
    : Window(parent), m_rect(rect), m_style(style), m_extendedStyle(extendedStyle)
{
    m_kind = 2;
    Application* app = *Application::Instance();
    if (app) {
        VokText name;
        name.Format(u"VOK:t8:n%i", static_cast<int>(app->NextClassSerial()));
        m_className = name;
    }
    // In a constructor this runs Pane's own Create and RegisterWindowClass, even when a derived
    // class overrides them.
    Create();
}

Pane::~Pane()
{
}

uint16_t Pane::RegisterWindowClass()
{
    Application* app = *Application::Instance();
    if (!app)
        return 0;
    m_classRegistered = 1;
    if (app->IsWindowClassRegistered(m_className.CStr()))
        return 1;
    WNDCLASSEXW wc;
    memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = app->ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = m_className.CStr();
    return RegisterClassExW(&wc);
}

bool Pane::Create()
{
    Application* app = *Application::Instance();
    if (m_handle)
        return true;
    if (!app || !RegisterWindowClass())
        return false;
    m_shown = (m_style & WS_VISIBLE) ? 1 : 0;
    HWND handle = CreateWindowExW(m_extendedStyle, m_className.CStr(), u"", m_style, m_rect.left,
                                  m_rect.top, m_rect.right - m_rect.left,
                                  m_rect.bottom - m_rect.top, FindAncestorHandle(), nullptr,
                                  app->ModuleInstance(), nullptr);
    if (!handle)
        return false;
    // Attached only after CreateWindowExW returns, so messages sent during creation, such as
    // WM_CREATE, go to DefWindowProcW.
    Attach(handle);
    return true;
}

HWND Pane::FindAncestorHandle() const
{
    for (Window* w = m_parent; w; w = w->Parent()) {
        if (w->Handle())
            return w->Handle();
    }
    return nullptr;
}

void Pane::SetRect(const RECT& rect)
{
    // Kept even without a window, so a later Create uses it.
    m_rect = rect;
    if (m_handle)
        MoveWindow(m_handle, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   TRUE);
}
