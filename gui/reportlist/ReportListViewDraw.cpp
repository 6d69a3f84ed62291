// The report list: geometry, scrolling and drawing.

#include "gui/reportlist/ReportListView.h"

#include <commctrl.h>

#include "core/RGBColour.h"
#include "gui/controls/ScrollBar.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wFont.h"
#include "gui/reportlist/VokHeaderControl.h"

namespace {

// Turns the two scroll positions and the row and column sizes into rectangles, keeps the scroll
// bars in step with them and paints what falls inside. A size, width or header change goes to
// UpdateScrollBars, which may move a position and then calls the scroll handler itself; the
// handlers shift the existing pixels and invalidate just the uncovered strip. Painting runs in two
// passes that must agree on the geometry: the erase pass fills backgrounds and frames, then
// OnPaint draws transparent text and images over them. Vertical positions count shown rows,
// horizontal ones count pixels.
RGBColour RlSys(int32_t index)
{
    return RGBColour(uint32_t(GetSysColor(index)));
}

// Empty or inverted rectangles are skipped, so callers may pass the remainder of a subtraction
// without checking it first.
void RlFill(HDC dc, const IntRect& rect, RGBColour colour)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    HBRUSH brush = CreateSolidBrush(colour.Word());
    ::FillRect(dc, rect.Raw(), brush);
    DeleteObject(brush);
}

// Both directions must be positive; a rectangle with width but no height has no area.
bool RlHasArea(const IntRect& rect)
{
    return rect.right > rect.left && rect.bottom > rect.top;
}

} // namespace

// ---------------------------------------------------------------------------
// Geometry

int32_t ReportListView::HorzPos() const
{
    // A view without this bar counts as unscrolled, so the geometry works before the bars exist.
    return m_hScroll ? m_hScroll->GetPos() : 0;
}

int32_t ReportListView::VertPos() const
{
    return m_vScroll ? m_vScroll->GetPos() : 0;
}

int32_t ReportListView::DlgUnitsX(int32_t units) const
{
    // A horizontal dialog unit is a quarter of the base width, so margins grow with the system
    // font. With a base width of 8, 2 units give 2 * 8 / 4 = 4 pixels. MulDiv rounds to the
    // nearest pixel.
    return MulDiv(units, LOWORD(GetDialogBaseUnits()), 4);
}

// Measures one letter in the view's font on first use and caches the result. Without a window or a
// device context it returns 4 and caches nothing, so a later call still measures. The result is at
// least 4, which lets OnPaint divide by it unchecked.
int32_t ReportListView::GetRowHeight()
{
    if (m_textHeight == 0) {
        if (!m_display || !m_handle)
            return 4;
        HDC dc = ::GetDC(m_handle);
        if (!dc)
            return 4;
        wFont* font = GetFont();
        HGDIOBJ old = SelectObject(dc, font ? font->Handle()
                                            : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
        SIZE size = { 0, 0 };
        GetTextExtentPoint32W(dc, u"X", 1, &size);
        // The old font goes back before the device context is released, so the view's font is not
        // left selected in it.
        SelectObject(dc, old);
        ::ReleaseDC(m_handle, dc);
        m_textHeight = size.cy < 0 ? -size.cy : size.cy;
    }
    // The 4 extra pixels keep neighbouring lines apart, and vertical centring splits them: a text
    // height of 13 gives rows of 17.
    return m_textHeight + 4;
}

int32_t ReportListView::GetRowWidth() const
{
    // The 4 pixels are the same padding that DrawItemRow puts around the image. Columns of 300
    // with 16 pixel images give 320; the two places must change together or the last column falls
    // outside the scroll range.
    return m_contentWidth + (m_images ? m_images->CellSize().cx + 4 : 0);
}

IntRect ReportListView::GetRowsArea() const
{
    RECT client = GetClientRect();
    return IntRect(client.left, client.top + m_headerHeight, client.right, client.bottom);
}

int32_t ReportListView::GetRowsPerPage()
{
    int32_t height = GetRowHeight();
    return height > 0 ? GetRowsArea().Height() / height : 0;
}

int32_t ReportListView::GetDisplayedCount() const
{
    int32_t count = 0;
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        count += GetItem(i)->IsShown() ? 1 : 0;
    return count;
}

int32_t ReportListView::OrdinalToRow(int32_t ordinal) const
{
    if (ordinal < 0)
        return -1;
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        if (GetItem(i)->IsShown() && ordinal-- == 0)
            return i;
    return -1;
}

int32_t ReportListView::RowToOrdinal(int32_t index) const
{
    ReportListViewItem* row = GetItem(index);
    // A hidden row has no place on screen. Its -1 makes GetRowRect empty and tells EnsureVisible
    // that a group may have to be expanded.
    if (!row || !row->IsShown())
        return -1;
    int32_t ordinal = 0;
    for (int32_t i = 0; i < index; ++i)
        ordinal += GetItem(i)->IsShown() ? 1 : 0;
    return ordinal;
}

IntRect ReportListView::GetRowRect(int32_t index)
{
    int32_t ordinal = RowToOrdinal(index);
    if (ordinal < 0)
        return IntRect();
    int32_t height = GetRowHeight();
    // The vertical position is in rows, so it is subtracted before multiplying. With a header of
    // 20, rows of 17 and position 3, ordinal 5 starts at 20 + 17 * 2 = 54; ordinals above the
    // position give tops that lie over the header.
    int32_t top = m_headerHeight + height * (ordinal - VertPos());
    int32_t horizontal = HorzPos();
    RECT client = GetClientRect();
    int32_t right = (m_headerHeight != 0 ? GetRowWidth() : client.right) - horizontal;
    return IntRect(-horizontal, top, right, top + height);
}

POINT ReportListView::GetScrollPositions() const
{
    return POINT{ HorzPos(), VertPos() };
}

int32_t ReportListView::HitTest(POINT point)
{
    int32_t height = GetRowHeight();
    if (height == 0)
        return -1;
    RECT client = GetClientRect();
    int32_t horizontal = HorzPos();
    int32_t width = m_contentWidth;
    // In track mode, or without columns, a row reacts over the full window width, since there may
    // be no column width to test against.
    if (m_trackMode || m_header->GetColumnCount() == 0)
        width = client.right - client.left;
    if (point.x < client.left - horizontal || point.x >= width - horizontal)
        return -1;
    IntRect area = GetRowsArea();
    // Tested before the division, because integer division rounds toward zero and a point just
    // above the area would otherwise count as the first row.
    if (point.y < area.top)
        return -1;
    int32_t ordinal = VertPos() + (point.y - area.top) / height;
    if (ordinal < 0 || ordinal >= GetDisplayedCount())
        return -1;
    return OrdinalToRow(ordinal);
}

void ReportListView::InvalidateRow(int32_t index)
{
    if (!m_handle)
        return;
    IntRect rect = GetRowRect(index);
    if (!RlHasArea(rect))
        return;
    RECT client = GetClientRect();
    // Widened to the full client width, because the frame of a group row can extend past the
    // columns. The cut with the rows area keeps a half-scrolled row from invalidating the header.
    IntRect row(client.left, rect.top, client.right, rect.bottom);
    row = row.Intersect(GetRowsArea());
    if (RlHasArea(row))
        Invalidate(row.Raw(), true);
}

void ReportListView::InvalidateCells(const ReportListViewItem* row, int32_t firstColumn,
                                     int32_t lastColumn)
{
    if (!m_handle)
        return;
    IntRect area = GetRowsArea();
    IntRect rect = area;
    if (row) {
        IntRect rowRect = GetRowRect(FindRow(row));
        if (!RlHasArea(rowRect))
            return;
        rect.top = rowRect.top;
        rect.bottom = rowRect.bottom;
        rect = rect.Intersect(area);
    }
    RECT client = GetClientRect();
    int32_t count = m_header->GetColumnCount();
    int32_t x = -HorzPos();
    int32_t left = x;
    int32_t right = x;
    // Both edges start at the scrolled left side; widths before firstColumn move both, later ones
    // move just the right edge. Widths 50, 60, 70 with columns 1 to 1 and no scrolling give left
    // 50 and right 110.
    for (int32_t i = 0; i < count && i <= lastColumn; ++i) {
        if (i < firstColumn)
            left += m_header->GetColumnWidth(i);
        right += m_header->GetColumnWidth(i);
    }
    if (left < client.left)
        left = client.left;
    // A last column at or past the count asks for the empty space too, which must be repainted
    // when columns shrink and uncover it.
    if (lastColumn >= count && right < client.right)
        right = client.right;
    if (right > client.right)
        right = client.right;
    rect.left = left;
    rect.right = right;
    if (RlHasArea(rect))
        Invalidate(rect.Raw(), true);
}

// ---------------------------------------------------------------------------
// Scroll bars

void ReportListView::UpdateScrollBars()
{
    if (!m_handle || !m_vScroll || !m_hScroll)
        return;
    IntRect area = GetRowsArea();
    if (!RlHasArea(area))
        return;
    RECT client = GetClientRect();
    int32_t height = GetRowHeight();
    struct Wanted { ScrollBar* bar; int32_t maximum; int32_t page; int32_t step; };
    // One more than the rows that fit, because a Windows scroll bar ends at maximum - page + 1
    // while the maximum here is a count. With 100 rows and 10 fitting, the page is 11 and the last
    // position 90, which shows ordinals 90 to 99.
    int32_t pageRows = height > 0 ? area.Height() / height + 1 : 1;
    Wanted wanted[2] = {
        { m_hScroll, GetRowWidth(), client.right - client.left > 1 ? client.right - client.left : 1,
          height },
        { m_vScroll, GetDisplayedCount(), pageRows > 1 ? pageRows : 1, 1 }
    };
    for (const Wanted& w : wanted) {
        ScrollRange range = w.bar->GetRange();
        int32_t page = int32_t(w.bar->GetPage());
        // Nothing to do for this bar; repeated calls during sizing then cost no redraw.
        if (range.minimum == 0 && range.maximum == w.maximum && page == w.page)
            continue;
        // The content fitted before and still fits, so the bar is cleared instead of given a new
        // range. The inner test leaves a bar alone that is already cleared.
        if (range.maximum < page && w.maximum < w.page) {
            if (range.maximum != 0 || page != 0 || w.bar->GetPos() != 0) {
                // Read before the reset, as afterwards the old position is gone and the view could
                // not tell that it has to scroll back to 0.
                int32_t before = w.bar->GetPos();
                w.bar->Reset();
                if (before != 0) {
                    WinMessage change = WinMessage::MakeMessage(0);
                    change.wParam = 0;
                    if (w.bar == m_vScroll)
                        OnVertScroll(change);
                    else
                        OnHorzScroll(change);
                }
            }
            continue;
        }
        int32_t before = w.bar->GetPos();
        ScrollRange next = { 0, w.maximum };
        w.bar->SetRange(next, w.page, w.step, true);
        int32_t after = w.bar->GetPos();
        // A shorter range can pull the position back, for example when rows disappear while the
        // list is scrolled to its end. Without this call the screen would keep showing the old
        // position.
        if (after != before) {
            WinMessage change = WinMessage::MakeMessage(0);
            change.wParam = WPARAM(after);
            if (w.bar == m_vScroll)
                OnVertScroll(change);
            else
                OnHorzScroll(change);
        }
    }
}

// Moves the rows area by the difference to the position last drawn. Going from 3 to 5 with rows of
// 17 shifts the pixels up by 34 and invalidates the lowest 34; going back invalidates the same
// height at the top. A message that repeats the current position does nothing.
LRESULT ReportListView::OnVertScroll(const WinMessage& message)
{
    int32_t position = static_cast<int32_t>(static_cast<intptr_t>(message.wParam));
    int32_t delta = position - m_lastVert;
    m_lastVert = position;
    if (delta == 0 || !m_handle)
        return 0;
    IntRect area = GetRowsArea();
    int32_t pixels = delta * GetRowHeight();
    int32_t distance = pixels < 0 ? -pixels : pixels;
    // Nothing on screen stays visible after such a jump, so shifting pixels would be wasted work.
    if (distance >= area.Height()) {
        Invalidate(area.Raw(), true);
    } else {
        // The rows area serves as both scroll and clip rectangle, which keeps the header band out
        // of the move. No update flags are passed, so the uncovered strip has to be invalidated by
        // hand below.
        ScrollWindowEx(m_handle, 0, -pixels, area.Raw(), area.Raw(), nullptr, nullptr, 0);
        IntRect strip = area;
        if (pixels > 0)
            strip.top = area.bottom - distance;
        else
            strip.bottom = area.top + distance;
        Invalidate(strip.Raw(), true);
    }
    // Paints the strip at once instead of waiting for the message queue, so a drag on the bar
    // shows rows as it goes.
    Update();
    return 0;
}

LRESULT ReportListView::OnHorzScroll(const WinMessage& message)
{
    int32_t position = static_cast<int32_t>(static_cast<intptr_t>(message.wParam));
    int32_t delta = position - m_lastHorz;
    if (delta != 0 && m_handle) {
        IntRect area = GetRowsArea();
        int32_t distance = delta < 0 ? -delta : delta;
        if (distance >= area.Width()) {
            Invalidate(area.Raw(), true);
        } else {
            ScrollWindowEx(m_handle, -delta, 0, area.Raw(), area.Raw(), nullptr, nullptr, 0);
            IntRect strip = area;
            if (delta > 0)
                strip.left = area.right - distance;
            else
                strip.right = area.left + distance;
            Invalidate(strip.Raw(), true);
        }
    }
    // Done even when the position has not changed or there is no window, so header titles and
    // columns keep the same offset.
    m_header->SetScrollOffset(position);
    m_lastHorz = position;
    // The focus rectangle is bound to the visible row edges, and the shifted copy of it no longer
    // matches them; the focused row is therefore drawn afresh.
    InvalidateRow(m_focusRow);
    Update();
    return 0;
}

int32_t ReportListView::EnsureVisible(int32_t index)
{
    int32_t ordinal = RowToOrdinal(index);
    ReportListViewItem* row = GetItem(index);
    // An item that is not displayed and not filtered out can be hidden by its collapsed group.
    // Expanding changes the ordinals, so the ordinal is looked up again, and the scroll position
    // and count are read after that.
    if (ordinal < 0 && row && !row->IsGroup() && !row->filtered) {
        ExpandGroup(row->group, 1);
        ordinal = RowToOrdinal(index);
    }
    if (ordinal < 0 || !m_vScroll)
        return 0;
    int32_t top = VertPos();
    int32_t page = GetRowsPerPage();
    int32_t count = GetDisplayedCount();
    int32_t last = top + page - 1 < count ? top + page - 1 : count;
    // Scrolls by the smallest amount that brings the row in. With top 10 and 5 full rows, the last
    // is 14; ordinal 20 needs 6 and ends as the bottom row of 16 to 20, while ordinal 7 needs -3
    // and becomes the top row.
    int32_t amount;
    if (ordinal < top)
        amount = ordinal - top;
    else if (ordinal <= last)
        return 0;
    else
        amount = ordinal - last;
    m_vScroll->SetPos(VertPos() + amount, true, true);
    return 1;
}

SIZE ReportListView::MeasureText(const char16_t* text)
{
    SIZE size = { 0, 0 };
    if (!m_handle || !text)
        return size;
    HDC dc = ::GetDC(m_handle);
    if (!dc)
        return size;
    wFont* font = GetFont();
    HGDIOBJ old = SelectObject(dc, font ? font->Handle()
                                        : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(text),
                          int(VokText(text).Length()), &size);
    SelectObject(dc, old);
    ::ReleaseDC(m_handle, dc);
    // Allows for the margins of 2 units that DrawCellText leaves on each side; a column sized to
    // the bare text would show an ellipsis.
    size.cx += DlgUnitsX(4);
    return size;
}

LRESULT ReportListView::OnSize(const WinMessage&)
{
    if (m_header && m_header->Handle() && m_headerHeight > 0) {
        RECT client = GetClientRect();
        SetWindowPos(m_header->Handle(), nullptr, 0, 0, client.right, m_headerHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Has to come before the positions are read, since a larger window can shorten the range and
    // pull them back.
    UpdateScrollBars();
    int32_t horizontal = HorzPos();
    int32_t vertical = VertPos();
    // Item cells do not depend on the window width, so without scrolling just the group frames and
    // the focused row, which can reach the right edge, are repainted.
    if (horizontal == m_sizeHorz && vertical == m_sizeVert) {
        for (int32_t i = 0; i < m_rows.Count(); ++i)
            if (GetItem(i)->IsGroup())
                InvalidateRow(i);
        InvalidateRow(m_focusRow);
    } else if (m_handle) {
        Invalidate(nullptr, true);
    }
    m_sizeHorz = horizontal;
    m_sizeVert = vertical;
    // Comes last, after the scroll bars have been adjusted to the new size.
    if (m_autoSize)
        FitColumnsToSize();
    // The list box's own size handling would take over the scroll bars.
    return 1;
}

// Takes the new total from the header, then looks at whether the shorter or longer range moved the
// view. If not, the cells from the changed column to the right edge are enough, as columns left of
// it stay in place; if it did, each column has shifted and the whole window is invalidated.
void ReportListView::AfterWidthChange(int32_t column, bool fromSetWidth)
{
    int32_t before = HorzPos();
    m_contentWidth = m_header->GetTotalWidth();
    UpdateScrollBars();
    if (HorzPos() == before) {
        InvalidateCells(nullptr, column, m_header->GetColumnCount());
        if (fromSetWidth && m_header->Handle())
            m_header->Invalidate(nullptr, true);
    } else {
        if (m_handle)
            Invalidate(nullptr, true);
        m_header->SetScrollOffset(HorzPos());
    }
}

LRESULT ReportListView::OnHeaderTrack(const WinMessage& message)
{
    if (m_settingWidth)
        return 0;
    const NMHEADERW* header = reinterpret_cast<const NMHEADERW*>(message.lParam);
    // A message without header data is treated as a change of column 0, which repaints all
    // columns.
    AfterWidthChange(header ? header->iItem : 0, false);
    return 1;
}

LRESULT ReportListView::OnHeaderHeightChanged(const WinMessage&)
{
    // Stored before the scroll bars are updated, because the rows area and with it the page size
    // start below the header.
    m_headerHeight = m_header->GetHeight();
    UpdateScrollBars();
    if (m_handle)
        Invalidate(nullptr, true);
    return 1;
}

// ---------------------------------------------------------------------------
// Drawing

bool ReportListView::IsViewFocused() const
{
    if (m_focusMode == 0)
        return true;
    return m_handle && ::GetFocus() == m_handle;
}

bool ReportListView::IsHighlighted(int32_t index) const
{
    // Tracking outranks selection. Once a row is tracked, no other row is highlighted.
    if (m_trackMode && m_trackedRow != -1)
        return index == m_trackedRow;
    if (FindInSelection(index, -1) >= 0)
        return true;
    ReportListViewItem* row = GetItem(index);
    return index == m_focusRow && row && row->IsGroup();
}

void ReportListView::DrawRowBackground(Display* display, const IntRect& rect,
                                       ReportListViewItem* row, int32_t flags)
{
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc || !row)
        return;
    bool highlighted = (flags & RowHighlighted) != 0;
    bool focused = (flags & RowFocused) != 0;
    RGBColour colour;
    // Groups keep the button colour even when highlighted without focus, so the active colour
    // needs both flags. Above 8 bits per pixel the colour is blended with the window colour;
    // palette displays get the plain system colour.
    if (row->IsGroup()) {
        colour = RlSys(highlighted && focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        if (display->GetBitsPerPixel() > 8)
            colour.Blend(RlSys(COLOR_WINDOW), 60.0);
    } else if (highlighted) {
        colour = RlSys(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    } else {
        colour = RlSys(COLOR_WINDOW);
    }
    RlFill(dc, rect, colour);
    int32_t horizontal = HorzPos();
    if (row->IsGroup()) {
        // The frame runs to whichever is further right, the given rectangle or the end of the
        // scrolled row.
        int32_t right = rect.right > GetRowWidth() - horizontal ? rect.right
                                                                : GetRowWidth() - horizontal;
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // Rectangle fills with the current brush; the hollow one keeps the background that was
        // just painted.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, rect.left - horizontal, rect.top, right - 1 + 1, rect.bottom - 1 + 1);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    if (IsViewFocused() && FindRow(row) == m_focusRow) {
        // DrawFocusRect combines its pattern with the pixels beneath, so it must come after the
        // fill. The colours it needs are set for this call alone and put back for the caller.
        COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        ::DrawFocusRect(dc, rect.Raw());
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
}

LRESULT ReportListView::OnEraseBkgndDisplay(const WinMessage&)
{
    Display* display = GetDisplay();
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc)
        return 0;
    IntRect area = GetRowsArea();
    // The display's context is borrowed; saving it lets the clip to the rows area be undone at the
    // end.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    int32_t height = GetRowHeight();
    int32_t first = VertPos();
    int32_t count = GetDisplayedCount();
    // The extra row covers the one cut off at the bottom edge. With 100 pixels and rows of 17, 5
    // fit and 6 are painted, limited by the number of shown rows.
    int32_t end = first + (height > 0 ? area.Height() / height : 0) + 1;
    if (end > count)
        end = count;
    int32_t right = m_headerHeight != 0 ? m_header->GetTotalWidth() - HorzPos() : area.right;
    int32_t focusedFlag = IsViewFocused() ? RowFocused : 0;
    int32_t top = area.top;
    int32_t index = OrdinalToRow(first);
    for (int32_t ordinal = first; ordinal < end && index >= 0; ++ordinal) {
        IntRect rect(area.left, top, right, top + height);
        DrawRowBackground(display, rect, GetItem(index),
                          (IsHighlighted(index) ? RowHighlighted : 0) | focusedFlag);
        top += height;
        // Steps straight to the next shown row. Calling OrdinalToRow for each line would walk the
        // array from the start again and again.
        do
            ++index;
        while (index < m_rows.Count() && !GetItem(index)->IsShown());
    }
    RGBColour window = RlSys(COLOR_WINDOW);
    // After the loop, top is the lower edge of the last row painted. This fills the space beside
    // the rows and the next call the space under them, so each part is filled without painting
    // over the rows.
    if (right < area.right)
        RlFill(dc, IntRect(right > area.left ? right : area.left, area.top, area.right, top), window);
    RlFill(dc, IntRect(area.left, top, area.right, area.bottom), window);
    RestoreDC(dc, saved);
    return 1;
}

LRESULT ReportListView::OnPaint(const WinMessage& message)
{
    Display* display = GetDisplay();
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc)
        return 0;
    IntRect area = GetRowsArea();
    if (!RlHasArea(area))
        return 0;
    const PAINTSTRUCT* paint = reinterpret_cast<const PAINTSTRUCT*>(message.lParam);
    IntRect update = area;
    // Without a usable update rectangle the whole rows area is drawn. One that is empty in a
    // single direction gets past this test but ends at the check below.
    if (paint && (paint->rcPaint.right > paint->rcPaint.left ||
                  paint->rcPaint.bottom > paint->rcPaint.top))
        update = IntRect(paint->rcPaint.left, paint->rcPaint.top, paint->rcPaint.right,
                         paint->rcPaint.bottom);
    if (!RlHasArea(update))
        return 1;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    int32_t height = GetRowHeight();
    int32_t vertical = VertPos();
    int32_t fromTop = update.top > area.top ? update.top : area.top;
    // Draws just the rows the update rectangle touches. With a header of 20, rows of 17, position
    // 3 and an update from 60 to 100, the first ordinal is 3 + 40 / 17 = 5 and the end 3 + 80 / 17
    // + 1 = 8, so ordinals 5 to 7 are drawn.
    int32_t first = vertical + (fromTop - area.top) / height;
    int32_t end = vertical + (update.bottom - area.top) / height + 1;
    int32_t count = GetDisplayedCount();
    if (end > count)
        end = count;
    wFont* font = GetFont();
    HFONT base = font ? font->Handle() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ oldFont = SelectObject(dc, base);
    HFONT underlined = nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    bool focused = IsViewFocused();
    bool deep = display->GetBitsPerPixel() > 8;
    int32_t horizontal = HorzPos();
    int32_t index = OrdinalToRow(first);
    for (int32_t ordinal = first; ordinal < end && index >= 0; ++ordinal) {
        ReportListViewItem* row = GetItem(index);
        int32_t top = area.top + (ordinal - vertical) * height;
        // Begins left of the window by the horizontal position, so columns scrolled out are drawn
        // outside the clip and the others land in place.
        IntRect rect(area.left - horizontal, top, area.left - horizontal + GetRowWidth(),
                     top + height);
        if (index == m_hotRow) {
            // The underlined font is derived from the view's font when the hot row is actually
            // among the rows to draw, so other paints create no font.
            if (!underlined) {
                LOGFONTW log;
                GetObjectW(base, sizeof(log), &log);
                log.lfUnderline = TRUE;
                underlined = CreateFontIndirectW(&log);
            }
            SelectObject(dc, underlined);
        }
        bool highlighted = IsHighlighted(index);
        int32_t colour;
        // For items a highlight outranks the hot colour, which outranks the row's own colour; for
        // groups the hot row changes the font alone. An own colour of -1 means the system text
        // colour.
        if (row->IsGroup()) {
            if (highlighted)
                colour = GetSysColor(deep ? COLOR_BTNTEXT : COLOR_HIGHLIGHTTEXT);
            else
                colour = row->colour == -1 ? GetSysColor(COLOR_BTNTEXT) : row->colour;
        } else if (highlighted) {
            colour = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
        } else if (index == m_hotRow) {
            colour = GetSysColor(COLOR_HIGHLIGHT);
        } else {
            colour = row->colour == -1 ? GetSysColor(COLOR_WINDOWTEXT) : row->colour;
        }
        SetTextColor(dc, COLORREF(colour));
        if (row->IsGroup())
            DrawGroupRow(display, rect, static_cast<ReportListViewGroup*>(row));
        else
            DrawItemRow(display, rect, row);
        if (index == m_hotRow)
            SelectObject(dc, base);
        do
            ++index;
        while (index < m_rows.Count() && !GetItem(index)->IsShown());
    }
    // The original font must be selected before the underlined one is deleted, because GDI cannot
    // delete an object that is still selected.
    SelectObject(dc, oldFont);
    if (underlined)
        DeleteObject(underlined);
    // Drawn after the rows so that it lies on top of them, and before RestoreDC so that it stays
    // clipped to the rows area.
    if (m_marquee) {
        IntRect marquee = MarqueeRect();
        if (RlHasArea(marquee))
            PaintMarquee(dc, marquee);
    }
    RestoreDC(dc, saved);
    return 1;
}

void ReportListView::DrawGroupRow(Display* display, const IntRect& rect,
                                  ReportListViewGroup* group)
{
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc || !group)
        return;
    int32_t x = rect.left;
    // The box is kept for groups without items as well, which get no picture, so captions of all
    // groups start at the same x.
    if (m_collapsible && m_glyphs) {
        SIZE cell = m_glyphs->CellSize();
        int32_t box = cell.cx + 4;
        if (group->hasItems)
            m_glyphs->DrawAt(display, group->expanded ? 0 : 1,
                             IntPoint(x + (box - cell.cx) / 2,
                                      rect.top + (rect.Height() - cell.cy) / 2),
                             false, ImageList::StateNormal);
        x += box;
    }
    if (m_images && group->image >= 0) {
        SIZE cell = m_images->CellSize();
        int32_t box = cell.cx + 4;
        m_images->DrawAt(display, group->image,
                         IntPoint(x + (box - cell.cx) / 2, rect.top + (rect.Height() - cell.cy) / 2),
                         false, ImageList::StateNormal);
        x += box;
    }
    // A caption runs across the full row and ignores the column limits; just text column 0 is
    // shown.
    RECT text = { x + DlgUnitsX(2), rect.top, rect.right - DlgUnitsX(2), rect.bottom };
    DrawTextW(dc, reinterpret_cast<const WCHAR*>(group->GetText(0)), -1, &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void ReportListView::DrawCellText(Display* display, const IntRect& rect,
                                  ReportListViewItem* row, int32_t column, int32_t useAlignment)
{
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc || !row)
        return;
    int32_t alignment = useAlignment ? m_header->GetColumnAlign(column) : -1;
    uint32_t format = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
    // 0 centres, 1 aligns right, and other values, the -1 for ignored alignment included, align
    // left. DT_NOPREFIX keeps an ampersand in the data from turning into an underline.
    format |= alignment == 0 ? DT_CENTER : alignment == 1 ? DT_RIGHT : DT_LEFT;
    RECT text = { rect.left + DlgUnitsX(2), rect.top, rect.right - DlgUnitsX(2), rect.bottom };
    DrawTextW(dc, reinterpret_cast<const WCHAR*>(row->GetText(column)), -1, &text, format);
}

// Walks the columns from the scrolled left edge and adds up their widths. Font and text colour are
// not set here; OnPaint has selected them for the row.
void ReportListView::DrawItemRow(Display* display, const IntRect& rect, ReportListViewItem* item)
{
    if (!display || !display->GetDC() || !item)
        return;
    int32_t x = rect.left;
    int32_t count = m_header->GetColumnCount();
    for (int32_t column = 0; column < count; ++column) {
        int32_t width = m_header->GetColumnWidth(column);
        if (width == 0)
            continue;
        IntRect cell(x, rect.top, x + width, rect.bottom);
        // The image box pushes column 0 and all later ones to the right instead of narrowing
        // column 0. With a width of 100 and 16 pixel images, the text cell is 20 to 120 and column
        // 1 starts at 120. An item without an image keeps the box, so texts stay aligned.
        if (column == 0 && m_images) {
            SIZE image = m_images->CellSize();
            int32_t box = image.cx + 4;
            if (item->image >= 0)
                m_images->DrawAt(display, item->image,
                                 IntPoint(x + (box - image.cx) / 2,
                                          rect.top + (rect.Height() - image.cy) / 2),
                                 false, ImageList::StateNormal);
            cell.right += box;
            cell.left += box;
            x += box;
        }
        DrawCellText(display, cell, item, column, 1);
        x += width;
    }
}
