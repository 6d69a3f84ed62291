// WinMessage: the window framework's record of one Win32 message, handed to
// every handler.
#ifndef VOK_GUI_WINMESSAGE_H
#define VOK_GUI_WINMESSAGE_H

#include <windows.h>
#include <cstdint>

class Window;

struct WinMessage
{
    HWND window;
    LPARAM lParam;
    WPARAM wParam;
    uint32_t message;

    // A record with only the message id.
    static WinMessage MakeMessage(uint32_t id)
    {
        WinMessage m = { nullptr, 0, 0, id };
        return m;
    }

    // WM_COMMAND from a sender: wParam = code << 16 | id, lParam = the sender.
    static WinMessage MakeCommand(HWND sender, int32_t controlId, int32_t code)
    {
        WinMessage m = { nullptr, reinterpret_cast<LPARAM>(sender),
                         static_cast<WPARAM>((static_cast<uint32_t>(code) << 16) |
                                             (static_cast<uint32_t>(controlId) & 0xFFFF)),
                         WM_COMMAND };
        return m;
    }

    // 1, 2 or 3 for the down, up and double-click messages of the left,
    // right and middle button; 0 for any other message.
    int32_t ButtonOf() const
    {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            return 1;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            return 2;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            return 3;
        default:
            return 0;
        }
    }
    bool IsButton(int32_t button) const { return button != 0 && ButtonOf() == button; }
    bool IsDoubleClick() const
    {
        return message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
               message == WM_MBUTTONDBLCLK;
    }

    // WM_ACTIVATE: the given window is being activated or deactivated.
    bool IsActivating(HWND handle) const
    {
        if (!handle)
            return false;
        return LOWORD(wParam) != 0 ? window == handle
                                   : reinterpret_cast<HWND>(lParam) == handle;
    }
    bool IsDeactivating(HWND handle) const
    {
        if (!handle)
            return false;
        return LOWORD(wParam) != 0 ? reinterpret_cast<HWND>(lParam) == handle
                                   : window == handle;
    }

    // WM_NOTIFY: the control id of the header that lParam points to; -1
    // without a header.
    int32_t NotifyControlId() const
    {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        return header ? static_cast<int32_t>(static_cast<uint32_t>(header->idFrom)) : -1;
    }

    // WM_NOTIFY: the sending window of the header, or null.
    HWND NotifySender() const
    {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        return header ? header->hwndFrom : nullptr;
    }
};

// lParam of VokMsgTextCommand: the sender, the command text and the flag the
// receiving window sets when it took the command.
struct TextCommandRecord
{
    Window* sender;
    const char16_t* text;
    int32_t handled;
};

#endif
