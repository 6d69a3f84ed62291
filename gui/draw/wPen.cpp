#include "gui/draw/wPen.h"

namespace {

// Wide pens are geometric; a geometric style needs ExtCreatePen (CreatePen
// refuses it, so a copy of a wide pen is made the same way).
HPEN PenCreate(RGBColour colour, int32_t style, int32_t width)
{
    if (width <= 1)
        return CreatePen(style, width, colour.Word());
    LOGBRUSH brush;
    brush.lbStyle = BS_SOLID;
    brush.lbColor = colour.Word();
    brush.lbHatch = 0;
    return ExtCreatePen(DWORD(style | PS_GEOMETRIC), DWORD(width), &brush, 0, nullptr);
}

} // namespace

wPen::wPen(RGBColour colour, int32_t style, int32_t width)
    : wObject(false), m_colour(colour), m_style(width > 1 ? style | PS_GEOMETRIC : style),
      m_width(width)
{
    m_handle = PenCreate(colour, style, width);
}

wPen::wPen(int32_t stockId) : wObject(true), m_colour(0u), m_style(PS_SOLID), m_width(1)
{
    m_handle = GetStockObject(stockId);
}

wPen::wPen(const wPen& other)
    : wObject(other.IsShared()), m_colour(other.m_colour), m_style(other.m_style),
      m_width(other.m_width)
{
    if (other.IsShared())
        m_handle = other.m_handle;
    else
        m_handle = PenCreate(m_colour, m_style, m_width);
}
