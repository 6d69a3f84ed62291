/*
 * Paints one column of a grid and turns mouse input on it into selection changes on the owning
 * MultiBox, which supplies the cells, row geometry and selection; the pane itself keeps just its
 * column number and a drag flag. A left press sets the flag and takes the mouse capture, moves
 * reselect while the capture holds, and the release asks the grid for the row hit and posts it as
 * a message. Painting asks the grid which rows meet the update rectangle and draws those inside
 * one BeginPaint/EndPaint scope.
 */
#include "gui/draw/BoxPane.h"

#include "gui/dataviews/MultiBox.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wPen.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"

namespace {

POINT PointOf(const WinMessage& message)
{
    // The signed casts matter: under capture the mouse can be left of or above the pane, and
    // LOWORD alone would turn x = -5 into 65531.
    return POINT{ static_cast<int16_t>(LOWORD(message.lParam)),
                  static_cast<int16_t>(HIWORD(message.lParam)) };
}

} // namespace

BoxPane::BoxPane(MultiBox* multiBox)
    : Pane(multiBox, new StdSize(0), WS_CHILD | WS_CLIPCHILDREN, 0), m_owner(multiBox),
      m_column(-1), m_dragging(0)
{
}

BoxPane::~BoxPane()
{
}

int32_t BoxPane::ScrollRows(int32_t rows)
{
    if (rows == 0 || !m_owner)
        return 0;
    RECT all = { 0, 0, 0, 0 };
    return ScrollContent(all, 0, rows * m_owner->RowHeight());
}

LRESULT BoxPane::OnButtonDown(const WinMessage& message)
{
    if (!m_owner)
        return 0;
    if (!m_dragging && message.message == WM_LBUTTONDOWN) {
        if (m_owner->IsDisabled())
            return 0;
        m_dragging = 1;
        CaptureMouse();
        m_owner->SelectCellAt(m_column, PointOf(message));
        // If the capture is gone after SelectCellAt, the matching button-up may not reach this
        // pane, so the drag is ended at once.
        if (!HasCapture())
            m_dragging = 0;
    } else if (message.message == WM_RBUTTONDOWN) {
        // The style menu opens even while the grid is disabled.
        m_owner->ShowStyleMenu(ClientToScreen(PointOf(message)));
    }
    return 0;
}

LRESULT BoxPane::OnMouseMove(const WinMessage& message)
{
    if (!m_owner || !m_dragging || m_owner->IsDisabled())
        return 0;
    // A capture lost during the drag is noticed on the next move; the drag then ends without a
    // selection change or a posted message.
    if (HasCapture())
        m_owner->SelectCellAt(m_column, PointOf(message));
    else
        m_dragging = 0;
    return 0;
}

LRESULT BoxPane::OnButtonUp(const WinMessage& message)
{
    if (!m_owner || !m_dragging || message.message != WM_LBUTTONUP || m_owner->IsDisabled())
        return 0;
    int32_t row = m_owner->ReleaseAt(m_column, PointOf(message));
    m_dragging = 0;
    ReleaseMouse();
    if (row >= 0) {
        // The row travels in lParam and the column in wParam; a negative row from ReleaseAt posts
        // nothing.
        WinMessage pushed = { m_owner->Handle(), static_cast<LPARAM>(row),
                              static_cast<WPARAM>(m_column), VokMsgPushCellClicked };
        PostCustomMessage(m_owner, pushed, false);
    }
    return 0;
}

LRESULT BoxPane::OnMessage(const WinMessage&)
{
    return 0;
}

LRESULT BoxPane::OnPaint(const WinMessage& message)
{
    if (!m_owner || m_column < 0 || m_column >= m_owner->ColumnCount())
        return 0;
    Display* display = GetDisplay();
    if (!display)
        return 0;
    RECT update = GetClientRect();
    const PAINTSTRUCT* paint = reinterpret_cast<const PAINTSTRUCT*>(message.lParam);
    if (paint)
        update = paint->rcPaint;
    wPen shadow(RGBColour(GetSysColor(COLOR_BTNSHADOW)), PS_SOLID, 1);
    wPen highlight(RGBColour(GetSysColor(COLOR_BTNHIGHLIGHT)), PS_SOLID, 1);
    RECT column = m_owner->ColumnRect(m_column);
    const int32_t width = column.right - column.left;
    const int32_t height = m_owner->RowHeight();
    const int32_t first = m_owner->RowAt(update.top, true, true);
    const int32_t last = m_owner->RowAt(update.bottom, true, true) + 1;
    const int32_t style = m_owner->BoxStyle();

    display->BeginPaint();
    display->SetTextColour(RGBColour(GetSysColor(COLOR_BTNTEXT)));
    display->SetBkColour(RGBColour(GetSysColor(style == 2 ? COLOR_BTNFACE : COLOR_WINDOW)));
    // Rows are placed relative to the first visible one: with 10 at the top, first = 12 and a
    // height of 20, painting starts at y = 40. Skipped cells still advance y, since the loop
    // header does it.
    int32_t y = (first - m_owner->FirstVisibleRow()) * height;
    for (int32_t row = first; row < last && row < m_owner->RowCount(); ++row, y += height) {
        Cell* cell = m_owner->CellAt(m_column, row, false);
        if (!cell || cell == m_owner->EditingCell() || !cell->IsVisible())
            continue;
        IntRect rect(0, y, width - 1, y + height - 1);
        const bool selected =
            m_owner->SelectedColumn() == m_column && m_owner->SelectedRow() == row;
        wPen* top = selected ? &shadow : &highlight;
        wPen* bottom = selected ? &highlight : &shadow;
        if (style == 2) {
            // A copy is pushed because the popped pen is deleted, while shadow and highlight must
            // last for the remaining rows.
            display->PushPen(new wPen(*top));
            // LineTo leaves out its end point, so the line runs to right + 1 to cover the last
            // pixel.
            IntPoint a(0, rect.top), b(rect.right + 1, rect.top);
            display->MoveTo(a);
            display->LineTo(b);
            delete display->PopPen();
            display->PushPen(new wPen(*bottom));
            IntPoint c(0, rect.bottom), d(rect.right + 1, rect.bottom);
            display->MoveTo(c);
            display->LineTo(d);
            delete display->PopPen();
            rect.top += 1;
            rect.bottom -= 1;
        }
        // Saved per cell and put back after drawing, so that one cell's own colours do not carry
        // over to the next row.
        RGBColour oldBack = display->GetBkColour();
        RGBColour oldText = display->GetTextColour();
        if (const RGBColour* back = cell->GetBackColour()) {
            display->SetBkColour(*back);
            display->PushPen(new wPen(*back, PS_SOLID, 1));
            display->PushBrush(new wBrush(*back));
            display->DrawRectangle(rect);
            delete display->PopBrush();
            delete display->PopPen();
        }
        if (const RGBColour* text = cell->GetTextColour())
            display->SetTextColour(*text);
        cell->Draw(display, rect, POINT{ m_column, row }, m_owner->Column(m_column),
                   m_owner->Settings(), top, bottom);
        display->SetTextColour(oldText);
        display->SetBkColour(oldBack);
    }
    display->EndPaint();
    return 1;
}
