// Test windows for the Window and dispatcher tests: framework windows with a
// class of their own, created at once, recording what reaches them.
#ifndef VOK_GUI_TESTS_WINDOWFIXTURE_H
#define VOK_GUI_TESTS_WINDOWFIXTURE_H

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "gui/window/Window.h"

// A framework window; child windows (with a parent that has a live window)
// are WS_CHILD, top-level ones stay hidden. Every deletion is appended to the shared log.
class TestWindow : public Window
{
public:
    TestWindow(Window* parent, const char* name, uint32_t style = WS_VISIBLE,
               std::string* log = nullptr)
        : Window(parent, nullptr, style), m_name(name), m_log(log)
    {
        HWND parentHandle = FindAncestorHandle();
        if (parentHandle) {
            style |= WS_CHILD;
        } else {
            // Shown top-level windows cost seconds under a bare X server.
            style = (style & ~WS_VISIBLE) | WS_OVERLAPPEDWINDOW;
            m_shown = 0;
        }
        m_style = style;
        if (!RegisterOwnClass(8, CS_DBLCLKS, COLOR_WINDOW))
            return;
        HWND handle = CreateWindowExW(0, m_className.CStr(),
                                      u"", style, 10, 10, 200, 150, parentHandle, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        if (handle) {
            SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            m_handle = handle;
        }
    }
    ~TestWindow() override
    {
        if (m_log)
            *m_log += "~" + m_name + ";";
    }

    // Exposes the protected Attach-free creation for tests that attach.
    void SetLog(std::string* log) { m_log = log; }
    const std::string& Name() const { return m_name; }

    std::string m_name;
    std::string* m_log;
};

// Next and previous children in list order, for focus navigation.
class TabGroupWindow : public TestWindow
{
public:
    TabGroupWindow(Window* parent, const char* name, bool tabGroup)
        : TestWindow(parent, name, WS_VISIBLE)
    {
        SetTabGroup(tabGroup);
    }
    Window* NextChild(Window* child, bool wrap) override
    {
        int32_t i = FindChildIndex(child);
        if (i < 0)
            return nullptr;
        if (i + 1 < ChildCount())
            return Child(i + 1);
        return wrap ? Child(0) : nullptr;
    }
    Window* PrevChild(Window* child, bool wrap) override
    {
        int32_t i = FindChildIndex(child);
        if (i < 0)
            return nullptr;
        if (i > 0)
            return Child(i - 1);
        return wrap ? Child(ChildCount() - 1) : nullptr;
    }
};

#endif
