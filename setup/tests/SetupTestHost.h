// What the setup tests share in playing the installer: the build folder the
// plug-in and its libraries lie in, a message pump, posted clicks, and a
// catcher of the plug-in's error boxes.
#ifndef VOK_SETUP_TESTS_SETUPTESTHOST_H
#define VOK_SETUP_TESTS_SETUPTESTHOST_H

#include <windows.h>

#include <string>
#include <vector>

#include "setup/InstallerInterfaces.h"

// The folder of the plug-in and its resource libraries, ending with '\'.
inline std::u16string SetupFolder()
{
    std::u16string folder = u"Z:";
    for (const char* p = VOK_SETUP_FOLDER; *p; ++p)
        folder += char16_t(*p == '/' ? '\\' : *p);
    return folder + u"\\";
}

// The page entry of a loaded plug-in, as the installer binds it.
inline ConfigPageEntry ShortcutPanelEntry(HMODULE plugIn)
{
    return reinterpret_cast<ConfigPageEntry>(
        reinterpret_cast<void*>(GetProcAddress(plugIn, "tomarinShortcutPanel")));
}

inline std::u16string WindowText(HWND window)
{
    int length = GetWindowTextLengthW(window);
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], length + 1)));
    return text;
}

inline void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A left click at (x, y) of window's client area, posted as the mouse sends it.
inline void PostClick(HWND window, int x, int y)
{
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    PumpMessages();
}

// Answers the message boxes that come up on this thread while it lives with
// their OK button, and keeps their captions and texts.
class ErrorBoxCatcher
{
public:
    struct Box
    {
        std::u16string caption;
        std::u16string text;
    };

    ErrorBoxCatcher()
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 50, Tick);
    }
    ~ErrorBoxCatcher()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    ErrorBoxCatcher(const ErrorBoxCatcher&) = delete;
    ErrorBoxCatcher& operator=(const ErrorBoxCatcher&) = delete;

    const std::vector<Box>& Boxes() const { return m_boxes; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_current)
            EnumThreadWindows(GetCurrentThreadId(), CatchOne, 0);
    }

    static BOOL CALLBACK LongestText(HWND child, LPARAM p)
    {
        std::u16string text = WindowText(child);
        std::u16string* longest = reinterpret_cast<std::u16string*>(p);
        if (text.size() > longest->size())
            *longest = text;
        return TRUE;
    }

    static BOOL CALLBACK CatchOne(HWND window, LPARAM)
    {
        WCHAR name[64] = {};
        GetClassNameW(window, name, 63);
        if (!IsWindowVisible(window) || std::u16string(name) != u"#32770")
            return TRUE;
        for (HWND seen : s_current->m_seen) {
            if (seen == window)
                return TRUE;
        }
        s_current->m_seen.push_back(window);
        Box box;
        box.caption = WindowText(window);
        EnumChildWindows(window, LongestText, reinterpret_cast<LPARAM>(&box.text));
        s_current->m_boxes.push_back(box);
        PostMessageW(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
        return TRUE;
    }

    std::vector<Box> m_boxes;
    std::vector<HWND> m_seen;
    UINT_PTR m_timer = 0;
    static inline ErrorBoxCatcher* s_current = nullptr;
};

#endif
