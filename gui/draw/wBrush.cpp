/*
 * Creates GDI brushes and keeps the colour, hatch and pattern next to the handle. The copy
 * constructor relies on those fields, since it builds an equal brush from them instead of asking
 * GDI. Whether the handle is deleted at the end is settled by the shared flag passed to wObject.
 */
#include "gui/draw/wBrush.h"

#include "gui/draw/wBitmap.h"

namespace {

HBRUSH BrushOfPattern(wBitmap* pattern)
{
    HANDLE bitmap = pattern ? pattern->GetHandle() : nullptr;
    return bitmap ? CreatePatternBrush(static_cast<HBITMAP>(bitmap)) : nullptr;
}

} // namespace

wBrush::wBrush(int32_t stockId) : wObject(true), m_colour(0u), m_hatch(-1), m_pattern(nullptr)
{
    m_handle = GetStockObject(stockId);
}

wBrush::wBrush(RGBColour colour)
    : wObject(false), m_colour(colour), m_hatch(-1), m_pattern(nullptr)
{
    m_handle = CreateSolidBrush(colour.Word());
}

wBrush::wBrush(RGBColour colour, int32_t hatch)
    : wObject(false), m_colour(colour), m_hatch(hatch), m_pattern(nullptr)
{
    m_handle = CreateHatchBrush(hatch, colour.Word());
}

wBrush::wBrush(wBitmap* pattern)
    : wObject(false), m_colour(NoColour), m_hatch(-1), m_pattern(pattern)
{
    m_handle = BrushOfPattern(pattern);
}

wBrush::wBrush(const wBrush& other)
    : wObject(other.IsShared()), m_colour(other.m_colour), m_hatch(other.m_hatch),
      m_pattern(other.m_pattern)
{
    // The order of the tests matters: a shared handle is reused, then a pattern wins over the
    // hatch. Hatch styles start at 0 (HS_HORIZONTAL), so only a negative value means solid.
    if (other.IsShared())
        m_handle = other.m_handle;
    else if (m_pattern)
        m_handle = BrushOfPattern(m_pattern);
    else if (m_hatch < 0)
        m_handle = CreateSolidBrush(m_colour.Word());
    else
        m_handle = CreateHatchBrush(m_hatch, m_colour.Word());
}
