/*
 * Paints a push button in layers: the system frame, an optional coloured face, then the centred
 * label. Making the window and reporting clicks stay with ButtonCell.
 */
#include "gui/dataviews/TextButtonCell.h"

TextButtonCell::TextButtonCell(MultiBox* grid, const VokText& text, int32_t command)
    : ButtonCell(grid, nullptr, command), m_label(text)
{
}

void TextButtonCell::SetColours(COLORREF face, COLORREF text)
{
    // Before the control exists only the fields change, and its first drawing picks them up.
    m_ownColours = 1;
    m_face = face;
    m_text = text;
    if (m_control)
        InvalidateRect(m_control, nullptr, TRUE);
}

void TextButtonCell::DrawControl(const DRAWITEMSTRUCT& item)
{
    RECT rect = item.rcItem;
    UINT state = DFCS_BUTTONPUSH;
    if (item.itemState & ODS_SELECTED)
        state |= DFCS_PUSHED;
    if (item.itemState & ODS_DISABLED)
        state |= DFCS_INACTIVE;
    DrawFrameControl(item.hDC, &rect, DFC_BUTTON, state);
    RECT inner = item.rcItem;
    // The inset keeps the fill off the frame's edge: a 60 by 20 button gets a 56 by 16 face.
    InflateRect(&inner, -2, -2);
    if (m_ownColours) {
        HBRUSH brush = CreateSolidBrush(m_face);
        FillRect(item.hDC, &inner, brush);
        DeleteObject(brush);
    }
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, m_ownColours ? m_text : GetSysColor(COLOR_BTNTEXT));
    DrawTextW(item.hDC, reinterpret_cast<LPCWSTR>(m_label.CStr()), -1, &inner,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
