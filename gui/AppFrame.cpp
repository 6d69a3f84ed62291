/*
 * Ties a top-level window to the application object, which may be absent: construction claims the
 * main frame role if it is free, destruction withdraws hot keys and key forwards, and Create makes
 * the actual window.
 */
#include "gui/AppFrame.h"

#include "app/Application.h"

AppFrame::AppFrame(const char16_t* caption, Window* parent)
    : Window(parent)
{
    m_kind = 5;
    m_caption = caption ? caption : u"";
    Application* app = *Application::Instance();
    // A frame with a parent never becomes the main frame, even if there is none yet.
    if (app && !parent && !app->MainFrame())
        app->SetMainFrame(this);
}

AppFrame::~AppFrame()
{
    Application* app = *Application::Instance();
    if (app) {
        // The main frame takes every hot key with it; other frames their own.
        app->RemoveHotKeysOf(app->MainFrame() == this ? nullptr : this);
        app->RemoveKeyForwards(this);
    }
}

bool AppFrame::Create()
{
    Application* app = *Application::Instance();
    // A second call is harmless: an existing window is kept and reported as success.
    if (m_handle)
        return true;
    if (!app)
        return false;
    HINSTANCE instance = app->ModuleInstance();
    if (!RegisterOwnClass(1, CS_DBLCLKS, COLOR_APPWORKSPACE,
                          LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION))))
        return false;
    // For an overlapped window this handle means an owner, not a container: the frame stays above
    // it and is destroyed with it.
    HWND owner = m_parent ? m_parent->Handle() : nullptr;
    HWND handle = CreateWindowExW(0, m_className.CStr(), m_caption.CStr(), WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, owner, nullptr,
                                  instance, nullptr);
    if (!handle)
        return false;
    Attach(handle);
    return true;
}
