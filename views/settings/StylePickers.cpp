/*
 * Draws drop-down rows that pair a small picture with a caption. The base class fills the list and
 * paints the parts common to both lists: background, colours, caption and focus. In between it
 * calls DrawSample, where a derived class draws the picture for the entry's value with the pen and
 * brush already selected. The value travels as item data, so the numbers in the Fill tables must
 * match the cases in DrawSample.
 */
#include "views/settings/StylePickers.h"

#include <cmath>

#include "core/UiText.h"

StylePickerCombo::StylePickerCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable)
    : ComboBox(dialog, controlId, variable)
{
    // Makes the variable hold the entry's value. In the reduced line-end list the filled arrow is
    // at position 1 but stores 9, the same number as in the full list.
    SetItemDataBinding(1);
}

void StylePickerCombo::FillEntries(const int32_t* texts, const int32_t* values, int32_t count)
{
    // Redrawing is off while the list is rebuilt, which avoids a repaint for each entry. Turning
    // it on again doesn't repaint by itself, hence the InvalidateRect at the end.
    if (m_handle)
        SendMessageW(m_handle, WM_SETREDRAW, FALSE, 0);
    ResetContent();
    for (int32_t i = 0; i < count; ++i)
        AddItem(UiText(texts[i]), values[i]);
    // Loading has to follow the adding, since the variable's value can be selected only once its
    // entry is there.
    Load();
    if (m_handle) {
        SendMessageW(m_handle, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(m_handle, nullptr, TRUE);
    }
}

LRESULT StylePickerCombo::DrawItem(const WinMessage& message)
{
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
    if (!item || item->CtlType != ODT_COMBOBOX)
        return 0;
    // An item id of -1 is sent for a list without an entry to show; it counts as handled with
    // nothing drawn.
    if (!item->hDC || static_cast<int32_t>(item->itemID) < 0)
        return 1;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    if (!IsWindowEnabled(m_handle))
        text = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    // Besides filling the row, this brush is selected for the sample, so hollow shapes take on the
    // row's own colour, highlighted or not.
    HBRUSH background = CreateSolidBrush(back);
    FillRect(dc, &r, background);
    const COLORREF oldText = SetTextColor(dc, text);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const int32_t height = r.bottom - r.top;
    const int32_t middle = r.top + height / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, text);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, background);
    DrawSample(dc, static_cast<int32_t>(item->itemData), r.left, middle, height, text,
               background);
    // The old objects go back into the device context before the pen and brush are deleted, as GDI
    // objects must not be deleted while selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    WCHAR caption[128] = {};
    SendMessageW(m_handle, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(caption));
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(dc, caption, lstrlenW(caption), &extent);
    // The picture ends at left + 32, so the caption starts on the next pixel and is centred in the
    // row's height.
    TextOutW(dc, r.left + 33, r.top + (height - extent.cy) / 2, caption, lstrlenW(caption));
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    if (item->itemState & ODS_FOCUS)
        DrawFocusRect(dc, &r);
    DeleteObject(background);
    return 1;
}

// ---- ShapeCombo ------------------------------------------------------------------------

ShapeCombo::ShapeCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable)
    : StylePickerCombo(dialog, controlId, variable)
{
    Fill();
}

void ShapeCombo::Fill()
{
    static const int32_t texts[] = {2427, 385, 2768, 38};
    static const int32_t values[] = {0, 1, 2, 3};
    FillEntries(texts, values, 4);
}

void ShapeCombo::DrawSample(HDC dc, int32_t value, int32_t left, int32_t middle, int32_t height,
                            COLORREF, HBRUSH)
{
    // A row 16 pixels high gives u = 4 and shapes 9 pixels tall. The + 1 on right and bottom edges
    // is there because GDI leaves those edges out.
    const int32_t u = height / 4;
    switch (value) {
    case 0:
        Ellipse(dc, left + 17 - u, middle - u, left + 17 + u + 1, middle + u + 1);
        break;
    case 1: {
        // Half circles whose outer ends lie at left + 2 and left + 32.
        Ellipse(dc, left + 2, middle - u, left + 2 + 2 * u + 1, middle + u + 1);
        Ellipse(dc, left + 32 - 2 * u, middle - u, left + 33, middle + u + 1);
        // Covers the inner halves of the two circles with the current brush but spares the rows at
        // middle - u and middle + u, where the lines below join them. With u = 4 the bar covers
        // left + 6 to left + 28.
        RECT bar = {left + 2 + u, middle - u + 1, left + 32 - u + 1, middle + u};
        FillRect(dc, &bar, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
        MoveToEx(dc, left + 2 + u, middle - u, nullptr);
        LineTo(dc, left + 32 - u + 1, middle - u);
        MoveToEx(dc, left + 2 + u, middle + u, nullptr);
        LineTo(dc, left + 32 - u + 1, middle + u);
        break;
    }
    case 2:
        Rectangle(dc, left + 2, middle - u, left + 33, middle + u + 1);
        break;
    // Value 3 ends here and leaves the picture empty.
    default:
        break;
    }
}

// ---- LineEndCombo ----------------------------------------------------------------------

LineEndCombo::LineEndCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable,
                           bool reduced)
    : StylePickerCombo(dialog, controlId, variable)
{
    Fill(reduced);
}

void LineEndCombo::Fill(bool reduced)
{
    static const int32_t texts[] = {38,   7186, 2427, 7185, 7107, 7319, 7320,
                                    7321, 912,  7322, 7323, 7324, 7325, 7674};
    static const int32_t values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    static const int32_t fewTexts[] = {38, 7322, 7674};
    static const int32_t fewValues[] = {0, 9, 13};
    if (reduced)
        FillEntries(fewTexts, fewValues, 3);
    else
        FillEntries(texts, values, 14);
}

void LineEndCombo::DrawSample(HDC dc, int32_t value, int32_t left, int32_t v, int32_t height,
                              COLORREF fill, HBRUSH background)
{
    const int32_t u = height / 4;
    // t is the right end of the picture, where the symbol has its tip or outer edge. In a row 16
    // pixels high, u is 4 and h is 2, so an arrow is 8 pixels long and reaches 2 pixels above and
    // below the line.
    const int32_t t = left + 32;
    const int32_t h = u / 2;
    HBRUSH solid = CreateSolidBrush(fill);
    // This helper and the two after it put the previous brush back after drawing, so the solid
    // brush is no longer selected when it is deleted at the end.
    auto polygon = [&](POINT a, POINT b, POINT c, bool filled) {
        POINT points[3] = {a, b, c};
        HGDIOBJ old = SelectObject(dc, filled ? solid : background);
        Polygon(dc, points, 3);
        SelectObject(dc, old);
    };
    auto circle = [&](int32_t cx, int32_t r, bool filled) {
        HGDIOBJ old = SelectObject(dc, filled ? solid : background);
        Ellipse(dc, cx - r, v - r, cx + r + 1, v + r + 1);
        SelectObject(dc, old);
    };
    auto square = [&](bool filled) {
        HGDIOBJ old = SelectObject(dc, filled ? solid : background);
        Rectangle(dc, t - 2 * u, v - u, t + 1, v + u + 1);
        SelectObject(dc, old);
    };
    // Where the leader line stops. Hollow symbols mostly pull it back to their near edge, because
    // the line is drawn after them and would cross them; values 0, 6 and 7 let it run to the tip.
    int32_t shaft = t;
    switch (value) {
    case 1: polygon({t, v}, {t - 2 * u, v + h}, {t - 2 * u, v - h}, false); shaft = t - 2 * u; break;
    case 2: circle(t - u, u, false); shaft = t - 2 * u; break;
    case 3:
        MoveToEx(dc, t - 2 * u, v + u, nullptr);
        LineTo(dc, t, v - u);
        shaft = t - u;
        break;
    case 4: square(false); shaft = t - 2 * u; break;
    case 5: polygon({t - 2 * u, v}, {t, v + h}, {t, v - h}, false); shaft = t - 2 * u; break;
    case 6:
    case 7: {
        // The run is 2 * u. Value 6 rises as far as it runs, 45 degrees to each side; value 7
        // rises by tan 30, which for u = 4 is 4.6, cut to 4.
        const int32_t rise = value == 6 ? 2 * u : static_cast<int32_t>(2 * u * std::tan(M_PI / 6));
        MoveToEx(dc, t - 2 * u, v + rise, nullptr);
        LineTo(dc, t, v);
        LineTo(dc, t - 2 * u, v - rise);
        break;
    }
    // The same circle as value 2, but the line goes on to its centre.
    case 8: circle(t - u, u, false); shaft = t - u; break;
    case 9: polygon({t, v}, {t - 2 * u, v + h}, {t - 2 * u, v - h}, true); shaft = t - 2 * u; break;
    case 10: circle(t - u, u, true); shaft = t - 2 * u; break;
    case 11: square(true); shaft = t - 2 * u; break;
    case 12: polygon({t - 2 * u, v}, {t, v + h}, {t, v - h}, true); shaft = t - 2 * u; break;
    default: break;
    }
    // Value 13 means no line, so its picture stays empty, while value 0 shows the bare line.
    if (value != 13) {
        MoveToEx(dc, left + 2, v, nullptr);
        LineTo(dc, shaft, v);
    }
    DeleteObject(solid);
}
