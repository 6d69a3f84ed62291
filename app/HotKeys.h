// Records of the Application's hot keys and key forwarding.
#ifndef VOK_APP_HOTKEYS_H
#define VOK_APP_HOTKEYS_H

#include <cstdint>

class Window;

// One hot-key registration: a key with exact modifiers bound to a command id
// of a window.
struct HotKeyRecord
{
    int32_t suspensionCount;
    int32_t active;
    uint32_t commandId;
    uint32_t virtualKey;
    uint32_t modifiers;
    // Null once the window has been destroyed; the key then does nothing.
    Window* window;
};

// Keyboard messages of the program are copied to the target while the
// suspension count is 0.
struct KeyForwardRecord
{
    Window* owner;
    Window* target;
    int32_t suspensionCount;
};

#endif
