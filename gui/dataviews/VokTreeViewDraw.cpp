// The own-drawn tree: row backgrounds, lines, buttons, texts and hover tips.

#include "gui/dataviews/VokTreeView.h"

#include <commctrl.h>

#include "core/RGBColour.h"
#include "gui/controls/TextHelper.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBrush.h"

namespace {

RGBColour SystemColour(int32_t index)
{
    return RGBColour(uint32_t(GetSysColor(index)));
}

void FillSolid(HDC dc, const IntRect& rect, RGBColour colour)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    HBRUSH brush = CreateSolidBrush(colour.Word());
    ::FillRect(dc, rect.Raw(), brush);
    DeleteObject(brush);
}

void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

} // namespace

void VokTreeView::DrawItemBackground(VokTreeItem* item, Display* display, const IntRect& row,
                                     wBrush* background, bool focused)
{
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc || !item)
        return;
    if (!item->IsSelected()) {
        display->FillRect(row, background);
        return;
    }
    RGBColour selection = item->IsEnabled() && focused && !m_readOnlyLook
                              ? SystemColour(COLOR_HIGHLIGHT)
                              : SystemColour(COLOR_BTNSHADOW);
    if (GetStyle() & TVS_FULLROWSELECT) {
        FillSolid(dc, row, selection);
        return;
    }
    int32_t buttonEnd = row.left + (item->Level() - LevelOffset()) * m_indent + ButtonWidth() + 4;
    int32_t left = m_stateImages ? buttonEnd + StateWidth() + 2 : buttonEnd;
    IntRect box(left, row.top, left + item->TextWidth() + 4, row.bottom);
    display->FillRect(IntRect(row.left, row.top, box.left, row.bottom), background);
    FillSolid(dc, box, selection);
    display->FillRect(IntRect(box.right, row.top, row.right, row.bottom), background);
}

LRESULT VokTreeView::OnEraseBkgndDisplay(const WinMessage& message)
{
    Display* display = GetDisplay();
    if (!display || !display->GetDC())
        return 0;
    RGBColour colour = SystemColour(COLOR_WINDOW);
    if (m_readOnlyLook)
        colour = SystemColour(COLOR_BTNSHADOW).Blend(SystemColour(COLOR_WINDOW), 50.0);
    wBrush background(colour);
    RECT client = GetClientRect();
    int32_t horizontal = HorzPos();
    bool focused = ViewFocused();
    int32_t top = client.top;
    if (m_itemHeight > 0 && m_shownRows > 0) {
        int32_t index = IndexOfRow(VertPos());
        while (index >= 0 && index < m_items.Count() && top < client.bottom) {
            IntRect row(client.left - horizontal, top, client.right, top + m_itemHeight);
            DrawItemBackground(ItemAt(index), display, row, &background, focused);
            top += m_itemHeight;
            index = NextShownIndex(index);
        }
    }
    if (top < client.bottom)
        display->FillRect(IntRect(client.left, top, client.right, client.bottom), &background);
    return 1;
}

LRESULT VokTreeView::OnPaint(const WinMessage& message)
{
    Display* display = GetDisplay();
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc)
        return 0;
    if (m_itemHeight <= 0 || m_shownRows <= 0)
        return 1;
    const PAINTSTRUCT* paint = reinterpret_cast<const PAINTSTRUCT*>(message.lParam);
    IntRect update;
    if (paint)
        update = IntRect(paint->rcPaint.left, paint->rcPaint.top, paint->rcPaint.right,
                         paint->rcPaint.bottom);
    bool wholeView = update.Width() <= 0 || update.Height() <= 0;
    uint32_t style = GetStyle();
    int32_t offset = LevelOffset();
    int32_t horizontal = HorzPos();
    int32_t buttonWidth = ButtonWidth();
    bool focused = ViewFocused();
    RECT client = GetClientRect();
    HPEN linePen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN selectedPen = CreatePen(PS_SOLID, 1, focused && !m_readOnlyLook
                                                  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                  : RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, linePen);
    HGDIOBJ oldFont = SelectObject(dc, ViewFont());
    int32_t top = client.top;
    int32_t index = IndexOfRow(VertPos());
    while (index >= 0 && index < m_items.Count() && top < client.bottom) {
        VokTreeItem* item = ItemAt(index);
        IntRect row(client.left, top, client.right, top + m_itemHeight);
        if (wholeView || row.Intersects(update)) {
            int32_t levelLeft = (item->Level() - offset) * m_indent;
            if ((style & TVS_HASLINES) && (item->GetParent() || (style & TVS_LINESATROOT))) {
                SelectObject(dc, (style & TVS_FULLROWSELECT) && item->IsSelected() ? selectedPen
                                                                                    : linePen);
                int32_t x = levelLeft + (buttonWidth + 4) / 2 - horizontal;
                int32_t middle = top + m_itemHeight / 2;
                VokTreeItem* next = item->NextSibling();
                if (item->GetParent() || next) {
                    Line(dc, x, middle, levelLeft + buttonWidth + 6 - horizontal, middle);
                    if (item->GetParent() || item->PrevSibling())
                        Line(dc, x, middle, x, top - 1);
                    if (next)
                        Line(dc, x, middle, x, top + m_itemHeight);
                }
                for (VokTreeItem* up = item->GetParent(); up; up = up->GetParent()) {
                    x -= m_indent;
                    if (up->NextSibling())
                        Line(dc, x, top, x, top + m_itemHeight);
                }
            }
            if ((style & TVS_HASBUTTONS) && item->HasChildren() && m_buttonImages) {
                int32_t image = item->IsExpanded() ? 0 : 1;
                IntPoint at(levelLeft - horizontal + 4, top + (m_itemHeight - ButtonHeight()) / 2);
                m_buttonImages->DrawAt(display, image, at, item->IsSelected(),
                                       ImageList::StateNormal);
            }
            IntRect rect(levelLeft - horizontal + buttonWidth + 4, top, client.right,
                         top + m_itemHeight);
            DrawItem(item, display, rect, focused && index == m_focus);
        }
        top += m_itemHeight;
        index = NextShownIndex(index);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    DeleteObject(linePen);
    DeleteObject(selectedPen);
    return 1;
}

void VokTreeView::DrawItem(VokTreeItem* item, Display* display, const IntRect& rect,
                           bool focusMark)
{
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc || !item)
        return;
    int32_t stateWidth = 0;
    if (m_stateImages) {
        stateWidth = StateWidth();
        if (item->TickImage() >= 0) {
            IntPoint at(rect.left, rect.top + (m_itemHeight - StateHeight()) / 2);
            m_stateImages->DrawAt(display, item->TickImage(), at, item->IsSelected(),
                                  item->IsEnabled() ? ImageList::StateNormal
                                                    : ImageList::StateEmbossed);
        }
    }
    int32_t left = rect.left + (m_stateImages ? stateWidth + 2 : 2);
    IntRect box(left, rect.top, left + item->TextWidth() + 4, rect.bottom);
    bool focused = ViewFocused();
    COLORREF colour;
    if (!item->IsEnabled())
        colour = GetSysColor(item->IsSelected() ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    else if (item->IsSelected())
        colour = focused && !m_readOnlyLook ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(255, 255, 255);
    else
        colour = item->Colour() == -1 ? GetSysColor(COLOR_BTNTEXT) : COLORREF(item->Colour());
    COLORREF oldColour = SetTextColor(dc, colour);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    int32_t y = rect.top + (m_itemHeight - m_textHeight) / 2;
    TextOutW(dc, box.left + 2, y, reinterpret_cast<const WCHAR*>(item->Text().CStr()),
             item->Text().Length());
    ::SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    if (focusMark)
        display->DrawFocusRect(box);
}

void VokTreeView::OnHoverTip(void* record)
{
    HintInfo* tip = static_cast<HintInfo*>(record);
    if (!tip || !m_handle)
        return;
    int32_t index = ItemAtPoint(tip->point);
    VokTreeItem* item = ItemAt(index);
    if (!item)
        return;
    IntRect rect = ItemRect(index);
    RECT client = GetClientRect();
    if (rect.IsEmpty() || (rect.left >= client.left && rect.right <= client.right))
        return;
    tip->text = item->Text();
    tip->rect = RECT{ rect.left, rect.top, rect.right, rect.bottom };
    tip->show = 1;
    if (item->IsSelected()) {
        bool lively = ViewFocused() && !m_readOnlyLook;
        tip->background = RGBColour(GetSysColor(lively ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
        tip->textColour = RGBColour(lively ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(255, 255, 255));
    }
}
