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
};

#endif
