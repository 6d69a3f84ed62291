// DeviceFonts: a device context that enumerates the fonts of its device
// (the screen when no Display is given). FontEntry is one enumerated font.
#ifndef VOK_GUI_CONTROLS_DEVICEFONTS_H
#define VOK_GUI_CONTROLS_DEVICEFONTS_H

#include <windows.h>

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class Display;

class FontEntry
{
public:
    // The metrics are kept only when given (fonts of fixed sizes).
    FontEntry(int32_t fontType, const LOGFONTW* description, const TEXTMETRICW* metrics);
    ~FontEntry();
    FontEntry(const FontEntry&) = delete;
    FontEntry& operator=(const FontEntry&) = delete;

    VokText GetFaceName() const;
    // Average width and height from the metrics, else from the description.
    SIZE GetSize() const;
    int32_t FontType() const { return m_fontType; }
    const LOGFONTW* Description() const { return m_description; }

private:
    int32_t m_fontType;
    TEXTMETRICW* m_metrics;
    LOGFONTW* m_description;
};

class DeviceFonts
{
public:
    explicit DeviceFonts(Display* display);
    ~DeviceFonts();
    DeviceFonts(const DeviceFonts&) = delete;
    DeviceFonts& operator=(const DeviceFonts&) = delete;

    // Appends the fonts of the description's face (all families when it has
    // none); the number appended.
    int32_t EnumFonts(DynPtrArray<FontEntry>& list, const LOGFONTW& description);
    int32_t EnumFace(DynPtrArray<FontEntry>& list, const char16_t* face);
    // One entry per TrueType family, every size of the other families.
    int32_t EnumAllFonts(DynPtrArray<FontEntry>& list);
    HDC Handle() const { return m_dc; }

private:
    HDC m_dc;
    int32_t m_ownsDc;
    Display* m_display;
};

#endif
