// wPen: a cosmetic or geometric pen of one colour, style and width.
#ifndef VOK_GUI_WPEN_H
#define VOK_GUI_WPEN_H

#include "core/RGBColour.h"
#include "gui/draw/wObject.h"

class wPen : public wObject
{
public:
    // Owned. Widths above 1 make a geometric pen (PS_GEOMETRIC joins the
    // stored style); 0 and 1 a cosmetic one.
    explicit wPen(RGBColour colour, int32_t style = PS_SOLID, int32_t width = 1);
    // Shared stock pen (BLACK_PEN, WHITE_PEN, NULL_PEN...).
    explicit wPen(int32_t stockId);
    // A shared source shares its handle; an owned one gets a new pen.
    wPen(const wPen& other);

    HPEN Handle() const { return static_cast<HPEN>(m_handle); }
    RGBColour Colour() const { return m_colour; }
    int32_t Style() const { return m_style; }
    int32_t Width() const { return m_width; }

private:
    RGBColour m_colour;
    int32_t m_style;
    int32_t m_width;
};

#endif
