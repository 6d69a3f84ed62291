// StarterKeypads: the on-screen keypads that ship with the configuration:
// the design-mode pane's speed, size and service pads, one keypad page a
// file in the configuration folder.
#ifndef VOK_CONFIG_STARTERKEYPADS_H
#define VOK_CONFIG_STARTERKEYPADS_H

#include <cstdint>

#include "core/VokText.h"

class KeypadLayout;

namespace StarterKeypads {

// The file names, in the order speed, size, service pad.
extern const char16_t* const kFiles[];
extern const int32_t kFileCount;

// The page shipped under the file name; false for another name.
bool Fill(const char16_t* fileName, KeypadLayout& page);
// Writes every page into the folder (with a trailing separator); one line
// per file that could not be written.
bool Write(const VokText& folder, VokText& errors);
// Each file of the folder reads back as the page it was written from; one
// line per file that does not.
bool Check(const VokText& folder, VokText& errors);

}  // namespace StarterKeypads

#endif
