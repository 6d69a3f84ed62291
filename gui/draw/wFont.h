// wFont: a font handle, made from a LOGFONTW or from its fields, or wrapped
// without ownership (the font a window reports).
#ifndef VOK_GUI_WFONT_H
#define VOK_GUI_WFONT_H

#include "gui/draw/wObject.h"

class Display;

// Bits of the flags argument.
enum : uint32_t {
    FontItalic = 1,
    FontUnderline = 2,
    FontStrikeOut = 4
};

class wFont : public wObject
{
public:
    // Shared: the font stays its owner's.
    explicit wFont(HFONT font);
    explicit wFont(const LOGFONTW& logFont);
    // size.cx and size.cy are the LOGFONTW width and height; the face is cut
    // to 31 characters.
    wFont(const char16_t* face, SIZE size, int32_t weight = FW_NORMAL, int32_t pitch = 0,
          int32_t family = 0, uint32_t flags = 0, int32_t escapement = 0,
          int32_t orientation = 0, int32_t charset = DEFAULT_CHARSET,
          int32_t outPrecision = 0, int32_t clipPrecision = 0, int32_t quality = 0);

    HFONT Handle() const { return static_cast<HFONT>(m_handle); }
    // All zero without a handle.
    void GetLogFont(LOGFONTW& out) const;
};

// The LOGFONTW width (cx) and height (cy) of a size in tenths of a point on
// a printer Display, or on the screen when printer is null; both negative
// (character sizes).
SIZE FontSizeForDevice(int32_t widthTenths, int32_t heightTenths, Display* printer);

#endif
