// UI texts by numeric text id for code below the application core. The text
// dictionary registers its lookup at start-up; until then every id is empty.
#ifndef VOK_CORE_UITEXT_H
#define VOK_CORE_UITEXT_H

#include <cstdint>

typedef const char16_t* (*UiTextSource)(int32_t id);

// Returns the previous source.
UiTextSource SetUiTextSource(UiTextSource source);

// The text of an id; never null, empty for an unknown id.
const char16_t* UiText(int32_t id);

#endif
