// wBrush: a solid, hatched, pattern or stock brush; its colour stays readable.
#ifndef VOK_GUI_WBRUSH_H
#define VOK_GUI_WBRUSH_H

#include "core/RGBColour.h"
#include "gui/draw/wObject.h"

class wBitmap;

class wBrush : public wObject
{
public:
    // Shared stock brush (WHITE_BRUSH, NULL_BRUSH...); colour 0.
    explicit wBrush(int32_t stockId);
    explicit wBrush(RGBColour colour);
    // A hatch style (HS_BDIAGONAL...) in the colour.
    wBrush(RGBColour colour, int32_t hatch);
    // A pattern brush of the bitmap, which is not owned and must outlive the
    // brush; colour NoColour. No handle without a bitmap.
    explicit wBrush(wBitmap* pattern);
    // A shared source shares its handle; otherwise a new brush of the kind.
    wBrush(const wBrush& other);

    HBRUSH Handle() const { return static_cast<HBRUSH>(m_handle); }
    RGBColour Colour() const { return m_colour; }
    // -1 for no hatch.
    int32_t Hatch() const { return m_hatch; }
    wBitmap* Pattern() const { return m_pattern; }

private:
    RGBColour m_colour;
    int32_t m_hatch;
    wBitmap* m_pattern;
};

#endif
