// Keyboard helpers: key states and synthetic keystrokes, and saving one
// stored object into a file.
#ifndef VOK_APP_KEYBOARDHELPERS_H
#define VOK_APP_KEYBOARDHELPERS_H

#include <cstdint>

class Storable;

// GetKeyState's pressed bit; a toggle key's toggled state does not count.
bool IsKeyDown(uint32_t virtualKey);
bool IsKeyUp(uint32_t virtualKey);

// One synthetic key event (keybd_event) with the key's scan code, then a
// pause of the delay in ms when it is not 0.
void SendKey(uint32_t virtualKey, bool down, uint32_t delay);
void KeyDown(uint32_t virtualKey, uint32_t delay);
void KeyUp(uint32_t virtualKey, uint32_t delay);
// Key down, the pause, key up.
void KeyPress(uint32_t virtualKey, uint32_t delay);

// Where SendKey's events go; null restores keybd_event. Returns the previous
// sink (null for keybd_event).
typedef void (*KeyEventSink)(uint8_t virtualKey, uint8_t scanCode, uint32_t flags);
KeyEventSink SetKeyEventSink(KeyEventSink sink);

// The default continue callback of a keystroke sender: always 1.
int32_t AlwaysContinue();

// Writes the object into a new archive at the path (text mode from the
// settings); true when writing and closing raised no error.
bool SaveObjectToFile(Storable* object, const char16_t* path);

#endif
