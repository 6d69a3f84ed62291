// Key states, synthetic keystrokes and saving one object into a file.

#include "app/KeyboardHelpers.h"

#include <windows.h>

#include "persist/Storable.h"
#include "persist/StoreArchive.h"

namespace {

// While null, SendKey passes its events to the system.
KeyEventSink g_keyEventSink = nullptr;

} // namespace

bool IsKeyDown(uint32_t virtualKey)
{
    // The pressed bit is the top bit of a signed 16-bit result, hence the sign test. GetKeyState
    // follows the messages this thread has taken from its queue, not the key's state at this
    // instant.
    return GetKeyState(int(virtualKey)) < 0;
}

bool IsKeyUp(uint32_t virtualKey)
{
    return GetKeyState(int(virtualKey)) >= 0;
}

KeyEventSink SetKeyEventSink(KeyEventSink sink)
{
    KeyEventSink old = g_keyEventSink;
    g_keyEventSink = sink;
    return old;
}

void SendKey(uint32_t virtualKey, bool down, uint32_t delay)
{
    uint8_t key = uint8_t(virtualKey);
    uint8_t scan = uint8_t(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    uint32_t flags = down ? 0 : KEYEVENTF_KEYUP;
    if (g_keyEventSink)
        g_keyEventSink(key, scan, flags);
    else
        keybd_event(key, scan, flags, 0);
    if (delay)
        Sleep(delay);
}

void KeyDown(uint32_t virtualKey, uint32_t delay)
{
    SendKey(virtualKey, true, delay);
}

void KeyUp(uint32_t virtualKey, uint32_t delay)
{
    SendKey(virtualKey, false, delay);
}

void KeyPress(uint32_t virtualKey, uint32_t delay)
{
    // Both events are sent with delay 0, so the one pause falls while the key is held and none
    // follows the release.
    SendKey(virtualKey, true, 0);
    if (delay)
        Sleep(delay);
    SendKey(virtualKey, false, 0);
}

int32_t AlwaysContinue()
{
    return 1;
}

bool SaveObjectToFile(Storable* object, const char16_t* path)
{
    if (!object || !path || !*path)
        return false;
    StoreArchive archive(path, StoreArchive::Writing, 0, 0, nullptr, false,
                         StoreArchive::TextModeDefault);
    archive.TransferObject(object);
    // Closed before the error bits are read, so that errors raised while closing count as well.
    bool closed = archive.CloseFile();
    return closed && archive.ErrorBits() == 0;
}
