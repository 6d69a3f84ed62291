/*
 * Wraps or creates GDI fonts and converts point sizes to the pixel sizes that LOGFONTW takes. A
 * caller can pass the result of FontSizeForDevice as the size of the field-by-field constructor.
 * Only fonts created here are owned; a wrapped HFONT is shared.
 */
#include "gui/draw/wFont.h"

#include <cstring>

#include "gui/draw/Display.h"

wFont::wFont(HFONT font) : wObject(true)
{
    m_handle = font;
}

wFont::wFont(const LOGFONTW& logFont) : wObject(false)
{
    m_handle = CreateFontIndirectW(&logFont);
}

wFont::wFont(const char16_t* face, SIZE size, int32_t weight, int32_t pitch, int32_t family,
             uint32_t flags, int32_t escapement, int32_t orientation, int32_t charset,
             int32_t outPrecision, int32_t clipPrecision, int32_t quality)
    : wObject(false)
{
    LOGFONTW lf;
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = size.cy;
    lf.lfWidth = size.cx;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE((flags & FontItalic) ? 1 : 0);
    lf.lfUnderline = BYTE((flags & FontUnderline) ? 1 : 0);
    lf.lfStrikeOut = BYTE((flags & FontStrikeOut) ? 1 : 0);
    lf.lfCharSet = BYTE(charset);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    // Pitch sits in the low bits and family in the high bits of the same byte.
    lf.lfPitchAndFamily = BYTE(pitch | family);
    if (face) {
        // Stops at 31 characters, so the last element keeps the zero from memset and ends the
        // name.
        for (int32_t i = 0; i < LF_FACESIZE - 1 && face[i]; ++i)
            lf.lfFaceName[i] = WCHAR(face[i]);
    }
    m_handle = CreateFontIndirectW(&lf);
}

void wFont::GetLogFont(LOGFONTW& out) const
{
    // Cleared first so that a missing handle gives zeros.
    memset(&out, 0, sizeof out);
    if (m_handle)
        GetObjectW(m_handle, sizeof out, &out);
}

SIZE FontSizeForDevice(int32_t widthTenths, int32_t heightTenths, Display* printer)
{
    SIZE size = { 0, 0 };
    HDC dc = nullptr;
    if (printer) {
        // On a printer the DC is fetched inside BeginPaint and EndPaint; the screen DC is created
        // here and must be deleted here.
        printer->BeginPaint();
        dc = printer->GetDC();
    } else {
        dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    }
    if (dc) {
        size.cx = -MulDiv(widthTenths, GetDeviceCaps(dc, LOGPIXELSX), 720);
        // 720 is the tenths of a point in an inch: 100 (10 points) at 96 dpi gives 13.3, rounded
        // by MulDiv to 13 and returned as -13. Without a DC the size stays 0 x 0.
        size.cy = -MulDiv(heightTenths, GetDeviceCaps(dc, LOGPIXELSY), 720);
    }
    if (printer)
        printer->EndPaint();
    else if (dc)
        DeleteDC(dc);
    return size;
}
