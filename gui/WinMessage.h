// WinMessage: the window framework's record of one Win32 message, handed to
// every handler.
#ifndef VOK_GUI_WINMESSAGE_H
#define VOK_GUI_WINMESSAGE_H

#include <windows.h>
#include <cstdint>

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

#endif
