// VokFont: a stored font description (face, size in tenths of a point,
// charset, pitch, bold, italic) that settings keep and that becomes a wFont
// for a screen or printer Display. Also written as a one-line text.
#ifndef VOK_GUI_DIALOGS_VOKFONT_H
#define VOK_GUI_DIALOGS_VOKFONT_H

#include <windows.h>

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class Display;
class wFont;

class VokFont : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 7129802;

    // A copy of the source; with null the default font (Courier New, 7 x 14
    // points, ANSI, fixed pitch, normal).
    explicit VokFont(const VokFont* source = nullptr);
    // size holds width and height in tenths of a point.
    VokFont(const char16_t* face, SIZE size, int32_t pitch, int32_t charset, int32_t bold,
            int32_t italic);
    // Reads the text form ("face, width, height, ANSI|OEM, FIXED|VARIABLE,
    // BOLD|NORMAL, ITALIC|NORMAL"); the text is consumed.
    explicit VokFont(VokText& description);

    static Storable* Create();
    // Puts the class into the class registry once.
    static void RegisterStoredClass();

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;

    void CopyFrom(const VokFont& other);
    bool Equals(const VokFont& other) const;
    VokText Describe() const;

    // A new font (the caller's). With a display and useDisplay the size
    // follows the display's resolution and mapping mode, divided by a scale
    // other than 0 and 1; otherwise the device size in points.
    wFont* CreateFont(Display* display, double scale, int32_t outPrecision, bool useDisplay) const;

    int32_t charset;
    int32_t pitch;
    VokText face;
    int32_t width;
    int32_t height;
    int32_t bold;
    int32_t italic;
};

#endif
