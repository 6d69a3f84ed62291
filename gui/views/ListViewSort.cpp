// ListView: sorting, column fitting, owner-drawn report rows, hover tips for
// clipped texts, icon positions and icon dragging.
#include "gui/views/ListView.h"

#include "gui/controls/HeaderControl.h"
#include "gui/controls/TextHelper.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wPen.h"

namespace {

// The key the comparison routines read, and the lock that serialises sorts.
int32_t g_sortKey = 0;
// 0 means free and 1 means a sort is running. It is changed only through interlocked calls.
volatile LONG g_sortRunning = 0;

// Holds the sort flag for the length of a scope, so early returns release it too. The flag is
// shared by every view, and it is not recursive: a comparison must not start another sort on the
// same thread.
class SortLock
{
public:
    SortLock()
    {
        // The swap succeeds only from 0 to 1; until then the thread gives up its time slice and
        // tries again.
        while (InterlockedCompareExchange(&g_sortRunning, 1, 0) != 0)
            Sleep(0);
    }
    ~SortLock() { InterlockedExchange(&g_sortRunning, 0); }
};

// A sort key is the column plus one, negative for descending, since column 0 could not carry a
// sign. Keys 3 and -3 both give column 2, and 0 gives column 0.
int32_t SortColumnOf(int32_t key)
{
    int32_t column = (key < 0 ? -key : key) - 1;
    return column < 0 ? 0 : column;
}

RGBColour SortSystemColour(int32_t index)
{
    return RGBColour(static_cast<uint32_t>(GetSysColor(index)));
}

} // namespace

// --- Sorting ---

bool ListView::IsSortRunning()
{
    return g_sortRunning != 0;
}

// Common comparison for both sort paths. Null items, or items of different or no owner, count as
// equal.
int32_t ListView::CompareUnderKey(ListViewItem* first, ListViewItem* second, int32_t key)
{
    if (!first || !second || !first->owner || first->owner != second->owner)
        return 0;
    int32_t column = SortColumnOf(key);
    int32_t result;
    if (column == SortByOrderNumber) {
        int32_t a = first->orderNumber;
        int32_t b = second->orderNumber;
        // Items with a negative order number come after the numbered ones and are equal among
        // themselves.
        if (a >= 0 && b >= 0)
            result = a - b;
        else if (a >= 0)
            result = -1;
        else
            result = b >= 0 ? 1 : 0;
    } else {
        result = first->owner->CompareItems(first, second, column);
    }
    // Descending flips the whole result, so in that direction items without an order number come
    // first.
    return key < 0 ? -result : result;
}

// LVM_SORTITEMS passes the lParam of two rows, so each row's lParam must hold its ListViewItem
// pointer.
int CALLBACK ListView::CompareForControl(LPARAM first, LPARAM second, LPARAM key)
{
    return CompareUnderKey(reinterpret_cast<ListViewItem*>(first),
                           reinterpret_cast<ListViewItem*>(second), static_cast<int32_t>(key));
}

int ListView::CompareForArray(ListViewItem* const* first, ListViewItem* const* second)
{
    // This callback has no key argument and reads g_sortKey, so it is valid only while Sort holds
    // the lock.
    return CompareUnderKey(first ? *first : nullptr, second ? *second : nullptr, g_sortKey);
}

void ListView::SortBy(int32_t key)
{
    if (key != 0)
        m_sortKey = key;
    // Key -3 becomes column 2, descending.
    Sort(SortColumnOf(key), key < 0, true);
}

void ListView::Sort(int32_t column, bool descending, bool remember)
{
    SortLock lock;
    // The shared key is written only under the lock. Column 2 descending is stored as -3.
    g_sortKey = descending ? -(column + 1) : column + 1;
    // Sorting by order number leaves the remembered key alone. The key is kept even when there are
    // too few rows to sort.
    if (remember && column != SortByOrderNumber)
        m_sortKey = g_sortKey;
    int32_t count = m_items.Count();
    if (count < 2 || !m_handle)
        return;
    BeginWaitCursor(this);
    BeginRedrawLock();
    // Matched by the decrement at the end, so no return may be added between the two.
    ++m_suppress;

    if (!m_virtual) {
        // All keys are prepared before sorting, because the control may compare any two rows, and
        // released only when it has finished.
        for (int32_t i = 0; i < count; ++i)
            PrepareSortKey(m_items.At(i), column);
        SendMessageW(m_handle, LVM_SORTITEMS, static_cast<WPARAM>(g_sortKey),
                     reinterpret_cast<LPARAM>(&ListView::CompareForControl));
        for (int32_t i = 0; i < count; ++i)
            ReleaseSortKey(m_items.At(i), column);
        // The control has reordered its own rows, while m_items still has the old order.
        ResyncFromControl();
    } else {
        // Listed rows are taken out of the control's selection and put back
        // at their new rows in the same order.
        DynPtrArray<ListViewItem> listed(false);
        // With every row selected, the set of selected rows is the same after the sort and needs
        // no repair.
        bool all = m_selection.Count() == count;
        if (!all) {
            for (int32_t i = 0; i < m_selection.Count(); ++i) {
                int32_t row = m_selection.At(i);
                // A virtual control keeps state by row number, so it is cleared while the old
                // numbers still hold. The item pointers in listed identify the rows after the
                // move.
                SetStateOf(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
                listed.InsertAt(m_items.At(row), -1);
            }
        }
        // Long lists use quicksort; for shorter ones the insertion below keeps equal items in
        // order at the cost of more pointer moves.
        if (count >= VirtualQuickSortRows) {
            for (int32_t i = 0; i < count; ++i)
                PrepareSortKey(m_items.At(i), column);
            ListViewItem** items = m_items.Items();
            // Quicksort with the comparison (not stable).
            struct Quick
            {
                // Sorts a[lo] to a[hi], both ends included. Keys 3, 1, 2 take pivot 1 and become
                // 1, 3, 2; the right part then takes pivot 3 and becomes 2, 3.
                static void Run(ListViewItem** a, int32_t lo, int32_t hi)
                {
                    while (lo < hi) {
                        // The pivot is held as a pointer, so swapping its slot does not change
                        // what is compared.
                        ListViewItem* pivot = a[lo + (hi - lo) / 2];
                        int32_t i = lo;
                        int32_t j = hi;
                        while (i <= j) {
                            // Both scans stop on items equal to the pivot, which keeps them inside
                            // the range without a bounds test. This relies on the comparison being
                            // consistent.
                            while (CompareForArray(&a[i], &pivot) < 0)
                                ++i;
                            while (CompareForArray(&a[j], &pivot) > 0)
                                --j;
                            if (i <= j) {
                                ListViewItem* t = a[i];
                                a[i] = a[j];
                                a[j] = t;
                                // Stepping past the pair, even when i equals j, is what lets the
                                // loop end.
                                ++i;
                                --j;
                            }
                        }
                        // Recursing into the smaller part and looping over the larger one keeps
                        // the recursion depth near the logarithm of the row count.
                        if (j - lo < hi - i) {
                            Run(a, lo, j);
                            lo = i;
                        } else {
                            Run(a, i, hi);
                            hi = j;
                        }
                    }
                }
            };
            Quick::Run(items, 0, count - 1);
            for (int32_t i = 0; i < count; ++i)
                ReleaseSortKey(m_items.At(i), column);
        } else {
            // Stable insertion: each item goes before the first placed item
            // that sorts after it.
            DynPtrArray<ListViewItem> placed(false);
            for (int32_t i = 0; i < count; ++i) {
                ListViewItem* item = m_items.At(i);
                // The item needs its key before the search below; those already in placed got
                // theirs in earlier rounds.
                PrepareSortKey(item, column);
                int32_t lo = 0;
                int32_t hi = placed.Count();
                // Equal items send the search to the right, which makes the sort stable. Inserting
                // 3 into 1, 3, 3, 5 tests index 2, then 3, and ends at 3, behind both equal items.
                while (lo < hi) {
                    int32_t mid = (lo + hi) / 2;
                    if (CompareForArray(&placed.At(mid), &item) > 0)
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                placed.InsertAt(item, lo);
            }
            // Copied back only when placed is complete, as the loop above still reads m_items.
            for (int32_t i = 0; i < count; ++i)
                m_items.At(i) = placed.At(i);
            for (int32_t i = 0; i < count; ++i)
                ReleaseSortKey(m_items.At(i), column);
        }
        if (!all) {
            for (int32_t i = 0; i < listed.Count(); ++i) {
                int32_t row = IndexOfItem(listed.At(i));
                if (row < 0)
                    continue;
                // Only the first listed item gets the focus.
                SetStateOf(row, i == 0 ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED,
                           LVIS_SELECTED | LVIS_FOCUSED);
                // Written to the same slot, so the selection keeps its order although the row
                // numbers change.
                m_selection.At(i) = row;
            }
        }
        // A virtual control does not know that the data behind its rows moved, so all of them are
        // redrawn.
        RedrawItems(0, count - 1);
    }

    --m_suppress;
    EndRedrawLock(true, false);
    EndWaitCursor(this);
}

void ListView::ResyncFromControl()
{
    int32_t rows = static_cast<int32_t>(SendMessageW(m_handle, LVM_GETITEMCOUNT, 0, 0));
    // The loop stores into m_items by row, so with unequal counts nothing is touched.
    if (rows != m_items.Count())
        return;
    int32_t listed = 0;
    for (int32_t row = 0; row < rows; ++row) {
        LVITEMW item = {};
        item.mask = LVIF_PARAM | LVIF_STATE;
        item.iItem = row;
        item.stateMask = LVIS_SELECTED;
        SendMessageW(m_handle, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        m_items.At(row) = reinterpret_cast<ListViewItem*>(item.lParam);
        // Selected rows are listed again in ascending order. The bound keeps writes within the
        // existing selection, which does not grow here.
        if ((item.state & LVIS_SELECTED) && listed < m_selection.Count())
            m_selection.At(listed++) = row;
    }
}

// --- Column widths ---

int32_t ListView::AutoSizeColumns(int32_t first, int32_t last)
{
    if (m_columnCount <= 0 || !m_handle)
        return 0;
    if (first < 0)
        first = 0;
    if (first >= m_columnCount)
        return 0;
    // A negative or too large last means the final column.
    if (last < 0 || last >= m_columnCount)
        last = m_columnCount - 1;
    if (last < first)
        return 0;
    Display* display = CreateDisplay();
    if (!display)
        return 0;
    // The width of two X characters serves as padding for every title and cell.
    int32_t pad = 2 * display->GetTextExtent(u"X").cx;
    int32_t span = last - first + 1;
    DynArray<int32_t> widths;
    // widths gets one entry for each column of the range, starting with the title, so entry c -
    // first belongs to column c.
    for (int32_t c = first; c <= last; ++c) {
        VokText title = GetColumnTitle(c);
        widths.InsertAt(pad + display->GetTextExtent(title.CStr()).cx + 4, -1);
    }
    int32_t images = 0;
    if (m_smallImages)
        images += m_smallImages->CellSize().cx;
    if (m_stateImages)
        images += m_stateImages->CellSize().cx;
    for (int32_t row = 0; row < m_items.Count(); ++row) {
        for (int32_t c = first; c <= last; ++c) {
            VokText text = GetItemText(row, c);
            int32_t w = pad + display->GetTextExtent(text.CStr()).cx + 2;
            // The first column of the range also makes room for the small and state images.
            if (c == first)
                w += images;
            int32_t& best = widths.At(c - first);
            if (w > best)
                best = w;
        }
    }
    // The full screen is the fallback if the work area cannot be read.
    RECT work = { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int32_t cap = work.right - work.left;
    int32_t sum = 0;
    for (int32_t i = 0; i < span; ++i) {
        int32_t c = first + i;
        // Columns of zero width stay hidden and add nothing to the sum.
        if (GetColumnWidth(c) <= 0)
            continue;
        int32_t w = widths.At(i);
        // No column gets wider than the work area: 2500 pixels of text on a 1920 pixel area gives
        // 1920.
        if (w > cap)
            w = cap;
        SetColumnWidth(c, w);
        sum += w;
    }
    ReleaseDisplay(display);
    return sum;
}

// The size includes two extra X characters as margin, which OnHoverTip counts on when it looks for
// clipped texts. Without a display the size is zero.
SIZE ListView::MeasureText(const VokText& text)
{
    SIZE size = { 0, 0 };
    Display* display = CreateDisplay();
    if (!display)
        return size;
    VokText measured = text;
    measured += u"XX";
    size = display->GetTextExtent(measured.CStr());
    ReleaseDisplay(display);
    return size;
}

// --- Owner-drawn report rows ---

LRESULT ListView::DrawItem(const WinMessage& message)
{
    const DRAWITEMSTRUCT* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
    // Only report rows are drawn here; 0 tells the caller that nothing was done.
    if (!draw || draw->CtlType != ODT_LISTVIEW || GetViewStyle() != LVS_REPORT)
        return 0;
    Display display;
    display.BeginPaint(draw->hDC);
    int32_t smallW = m_smallImages ? m_smallImages->CellSize().cx : 0;
    bool fullRow = HasFullRowSelect();
    int32_t row = static_cast<int32_t>(draw->itemID);
    IntRect item(draw->rcItem.left, draw->rcItem.top, draw->rcItem.right, draw->rcItem.bottom);
    IntRect selection = item;
    // The highlight starts to the right of the image, so the image strip keeps the window colour.
    selection.left += smallW;
    if (!fullRow) {
        // Without full row select the highlight ends with the text or the first column, whichever
        // comes first. With a 16 pixel image and a 100 pixel column the limit is 116, so a text
        // ending at 154 is cut there.
        int32_t limit = item.left + smallW + GetColumnWidth(0);
        if (row >= 0) {
            RECT label = GetItemRect(row, LVIR_LABEL);
            VokText text = GetItemText(row, 0);
            // The low word is the average character width of the system font, used as a margin
            // after the text.
            int32_t units = LOWORD(GetDialogBaseUnits()) * 4 / 4;
            int32_t right = label.left + display.GetTextExtent(text.CStr()).cx + units;
            selection.right = right < limit ? right : limit;
        } else {
            selection.right = limit;
        }
    }
    bool selected = (draw->itemState & ODS_SELECTED) != 0;
    RGBColour background;
    RGBColour textColour;
    if (selected) {
        background = SortSystemColour(COLOR_HIGHLIGHT);
        textColour = SortSystemColour(COLOR_HIGHLIGHTTEXT);
        // The highlight leaves the image strip and the space after the label uncovered; they are
        // filled too, or old pixels would remain.
        wBrush window(SortSystemColour(COLOR_WINDOW));
        if (smallW > 0)
            display.FillRect(IntRect(item.left, item.top, item.left + smallW, item.bottom),
                             &window);
        wBrush fill(background);
        display.FillRect(selection, &fill);
        if (!fullRow && selection.right < item.right)
            display.FillRect(IntRect(selection.right, item.top, item.right, item.bottom),
                             &window);
    } else {
        background = SortSystemColour(COLOR_WINDOW);
        // Alternate shading applies to odd row numbers counted from zero, and only while the row
        // is not selected.
        if (m_alternateRows && (row & 1))
            background.Blend(SortSystemColour(COLOR_HIGHLIGHT), 25.0);
        textColour = SortSystemColour(COLOR_WINDOWTEXT);
        wBrush fill(background);
        display.FillRect(item, &fill);
    }
    // A negative row gets its background but no image or text.
    if (row >= 0) {
        // Transparent mode keeps the text from painting over the fill just drawn.
        display.SetBkMode(TRANSPARENT);
        display.SetTextColour(textColour);
        int32_t x = item.left;
        for (int32_t c = 0; c < m_columnCount; ++c) {
            int32_t width = GetColumnWidth(c);
            IntRect cell(x, item.top, x + width, item.bottom);
            if (c == 0 && m_smallImages) {
                ListViewItem* own = GetItem(row);
                if (own && own->image >= 0)
                    m_smallImages->DrawAt(&display, own->image, IntPoint(cell.left, cell.top),
                                          selected, ImageList::StateNormal);
                // The text moves over even when the item has no image, so that all labels line up.
                cell.left += smallW;
            }
            // The highlight covers only column 0 here, so from column 1 on the text returns to the
            // window colour; it stays set for later columns.
            if (c == 1 && selected && !fullRow)
                display.SetTextColour(SortSystemColour(COLOR_WINDOWTEXT));
            DrawCellText(row, c, &display, cell);
            // DrawCellText overwrites cell, so the left edge is tracked separately in x.
            x += width;
        }
    }
    if (draw->itemState & ODS_FOCUS) {
        display.SetTextColour(SortSystemColour(COLOR_BTNTEXT));
        display.SetBkColour(SortSystemColour(COLOR_WINDOW));
        display.DrawFocusRect(selection);
    }
    display.EndPaint();
    return 1;
}

void ListView::DrawCellText(int32_t row, int32_t column, Display* display, IntRect& rect)
{
    // -1 is left, 0 centre and 1 right. Column 0 stays left whatever its alignment.
    int32_t horizontal = -1;
    if (column > 0 && m_handle) {
        int32_t align = GetColumnAlignment(column);
        if (align == LVCFMT_RIGHT)
            horizontal = 1;
        else if (align == LVCFMT_CENTER)
            horizontal = 0;
    }
    VokText text = GetItemText(row, column);
    IntRect used;
    IntRect area = rect;
    display->DrawTextWrapped(used, text.CStr(), area, horizontal, -1);
    // The caller's rectangle is replaced by the one DrawTextWrapped filled in.
    rect = used;
}

// --- Hover tips ---

void ListView::OnHoverTip(void* record)
{
    HintInfo* tip = static_cast<HintInfo*>(record);
    if (!tip || !m_handle)
        return;
    // No tip appears while a mouse button is held, which includes dragging.
    if (GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0)
        return;
    int32_t view = GetViewStyle();
    if (view == LVS_ICON || view == LVS_SMALLICON)
        return;
    RECT rect = { 0, 0, 0, 0 };
    VokText text;
    int32_t align = -1;
    bool title = false;
    bool highlight = false;
    if (view == LVS_REPORT) {
        // Stays empty when the header is missing or hidden; PtInRect then fails and the point is
        // treated as lying on a row.
        RECT headerRect = { 0, 0, 0, 0 };
        HeaderControl* header = GetHeader();
        if (header && header->Handle() &&
            (GetWindowLongW(header->Handle(), GWL_STYLE) & WS_VISIBLE)) {
            RECT screen;
            GetWindowRect(header->Handle(), &screen);
            // The header's rectangle comes in screen coordinates, while the tip's point is
            // compared in those of the view.
            POINT a = ScreenToClient(POINT{ screen.left, screen.top });
            POINT b = ScreenToClient(POINT{ screen.right, screen.bottom });
            headerRect = RECT{ a.x, a.y, b.x, b.y };
        }
        int32_t subItem = 0;
        int32_t row = HitTest(tip->point, LVHT_ONITEMLABEL, &subItem);
        if (PtInRect(&headerRect, tip->point)) {
            // The column under the point, from the column widths.
            RECT first = GetSubItemRect(0, 0, LVIR_BOUNDS);
            // The first row's left edge follows horizontal scrolling. Scrolled by 30 with widths
            // 100 and 50, column 0 covers -30 to 69 and column 1 covers 70 to 119, so x = 80 finds
            // column 1.
            int32_t x = m_items.Count() > 0 ? first.left : headerRect.left;
            int32_t column = -1;
            for (int32_t c = 0; c < m_columnCount; ++c) {
                int32_t w = GetColumnWidth(c);
                if (tip->point.x >= x && tip->point.x < x + w) {
                    column = c;
                    rect.left = x;
                    rect.right = x + w;
                    break;
                }
                x += w;
            }
            if (column < 0)
                return;
            rect.top = headerRect.top;
            rect.bottom = headerRect.bottom;
            text = GetColumnTitle(column);
            title = true;
            // The alignment lookup below goes by subItem, so it must name the header's column.
            subItem = column;
        } else if (row >= 0) {
            rect = GetSubItemRect(row, subItem, LVIR_LABEL);
            text = GetItemText(row, subItem);
            highlight = subItem == 0 && IsSelected(row);
        } else {
            return;
        }
        int32_t format = GetColumnAlignment(subItem);
        align = format == LVCFMT_RIGHT ? 1 : format == LVCFMT_CENTER ? 0 : -1;
    } else {
        int32_t row = HitTest(tip->point, LVHT_ONITEMLABEL);
        if (row < 0)
            return;
        rect = GetItemRect(row, LVIR_LABEL);
        text = GetItemText(row, 0);
        highlight = IsSelected(row);
    }
    // A tip is needed only when the text with its margin is wider than the cell: 70 pixels of text
    // plus 14 of margin in an 80 pixel cell shows one.
    if (rect.right - rect.left >= MeasureText(text).cx)
        return;
    tip->alignment = align;
    if (highlight) {
        tip->background = RGBColour(GetSysColor(COLOR_HIGHLIGHT));
        tip->textColour = RGBColour(GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    if (title)
        InflateRect(&rect, -1, -1);
    tip->rect = rect;
    tip->text = text;
    // Set last, so every early return above leaves the record untouched.
    tip->show = 1;
}

// --- Icon positions ---

bool ListView::SetItemPosition(int32_t row, POINT point)
{
    // INT_MAX in both coordinates marks a position that was never stored.
    if (point.x == INT_MAX && point.y == INT_MAX)
        return false;
    if (point.x < 0)
        point.x = 0;
    if (point.y < 0)
        point.y = 0;
    ListViewItem* item = GetItem(row);
    if (!item || !m_handle)
        return false;
    // The message packs both coordinates into one value, 16 bits each.
    if (!SendMessageW(m_handle, LVM_SETITEMPOSITION, row, MAKELPARAM(point.x, point.y)))
        return false;
    int32_t view = GetViewStyle();
    // Slot 0 holds the large icon position and slot 2 the small icon one. They are written only
    // after the control has accepted the move.
    if (view == LVS_ICON)
        item->SetPosition(0, point);
    else if (view == LVS_SMALLICON)
        item->SetPosition(2, point);
    return true;
}

void ListView::RememberPositions()
{
    int32_t view = GetViewStyle();
    for (int32_t row = 0; row < m_items.Count(); ++row) {
        ListViewItem* item = m_items.At(row);
        if (!item)
            continue;
        if (view == LVS_ICON)
            item->SetPosition(0, GetItemPosition(row));
        else if (view == LVS_SMALLICON)
            item->SetPosition(2, GetItemPosition(row));
        // The row number is stored in every view, so RestorePositions can bring back the order
        // even where there are no positions.
        item->orderNumber = row;
    }
}

void ListView::RestorePositions()
{
    // Must come first: sorting moves items to other rows, and the positions below are applied by
    // row.
    Sort(SortByOrderNumber, false, true);
    int32_t view = GetViewStyle();
    int32_t kind = view == LVS_ICON ? 0 : view == LVS_SMALLICON ? 2 : -1;
    if (kind < 0)
        return;
    for (int32_t row = 0; row < m_items.Count(); ++row) {
        ListViewItem* item = m_items.At(row);
        if (!item)
            continue;
        POINT p = item->GetPosition(kind);
        // Only a pair with both values at INT_MAX counts as unset.
        if (p.x != INT_MAX || p.y != INT_MAX)
            SetItemPosition(row, p);
    }
}

// --- Icon dragging ---

LRESULT ListView::HandleBeginDrag(const NMLISTVIEW*, int32_t button)
{
    int32_t view = GetViewStyle();
    // Report and list view place their rows themselves, so there is nothing to drag.
    if (view == LVS_REPORT || view == LVS_LIST)
        return 0;
    FlushPendingSelect(true);
    // An arranged view decides where icons go, so no drag starts.
    if (IsAutoArranged())
        return 1;
    int32_t begun = 0;
    for (int32_t i = 0; i < m_selection.Count(); ++i)
        begun += BeginDragItem(m_selection.At(i), button);
    // Outlines are drawn once, after all records exist, since drawing goes through the whole list.
    if (begun > 0)
        StartDragOutlines(m_lastMouse);
    return 1;
}

int32_t ListView::BeginDragItem(int32_t row, int32_t button)
{
    ImageList* list = GetCurrentImageList();
    ListViewItem* item = GetItem(row);
    if (row < 0 || !list || !item)
        return 0;
    ListViewDragRecord* record = new ListViewDragRecord;
    record->imageList = list;
    record->row = row;
    record->image = item->image;
    record->button = button;
    POINT position = GetItemPosition(row);
    POINT origin = GetOrigin();
    // Item positions count from the view's origin, the mouse from the client area. Position (150,
    // 40) with origin (100, 0) is (50, 40) on screen, and a mouse at (60, 55) gives the grab
    // offset (10, 15).
    record->itemPosition = POINT{ position.x - origin.x, position.y - origin.y };
    record->grabOffset = POINT{ m_lastMouse.x - record->itemPosition.x,
                                m_lastMouse.y - record->itemPosition.y };
    m_dragRecords.InsertAt(record, -1);
    // The mouse is captured once, with the first record, and EndDrag releases it once.
    if (m_dragRecords.Count() == 1) {
        CaptureMouse();
        m_capturing = 1;
    }
    return 1;
}

void ListView::DrawDragOutlines(POINT point)
{
    Display* display = CreateDisplay();
    if (!display)
        return;
    // With this mode, drawing the same outline twice restores the pixels, so one routine both
    // draws and erases.
    int32_t oldRop = display->SetROP2(R2_NOTXORPEN);
    wPen* pen = new wPen(RGBColour(0, 0, 0), PS_DOT, 1);
    display->PushPen(pen);
    for (int32_t i = 0; i < m_dragRecords.Count(); ++i) {
        ListViewDragRecord* record = m_dragRecords.At(i);
        SIZE cell = record->imageList->CellSize();
        int32_t x = point.x - record->grabOffset.x;
        int32_t y = point.y - record->grabOffset.y;
        IntRect icon(x, y, x + cell.cx - 1, y + cell.cy - 1);
        display->DrawOutline(icon);
        // The label is read at its resting place and shifted as far as the icon. With item (50,
        // 40), grab offset (10, 15) and point (90, 75), the icon goes to (80, 60) and the label
        // moves by (30, 20).
        RECT label = GetItemRect(record->row, LVIR_LABEL);
        int32_t dx = x - record->itemPosition.x;
        int32_t dy = y - record->itemPosition.y;
        IntRect moved(label.left + dx, label.top + dy, label.right + dx, label.bottom + dy);
        display->DrawOutline(moved);
    }
    // The pen is taken off the display before it is deleted.
    delete display->PopPen();
    display->SetROP2(oldRop);
    ReleaseDisplay(display);
}

void ListView::StartDragOutlines(POINT point)
{
    // Remembered because erasing has to repeat the drawing at exactly this point.
    m_lastDrawn = point;
    DrawDragOutlines(point);
}

void ListView::EraseDragOutlines()
{
    DrawDragOutlines(m_lastDrawn);
}

void ListView::MoveDragOutlines(POINT point)
{
    // Erasing uses m_lastDrawn, which the next call overwrites.
    EraseDragOutlines();
    StartDragOutlines(point);
}

LRESULT ListView::TrackDrag(const WinMessage& message)
{
    // The signed casts matter because a captured mouse can leave the window to the left or top:
    // 0xFFFB must read as -5.
    m_lastMouse = POINT{ static_cast<int16_t>(LOWORD(message.lParam)),
                         static_cast<int16_t>(HIWORD(message.lParam)) };
    if (m_dragRecords.Count() > 0)
        MoveDragOutlines(m_lastMouse);
    return 0;
}

LRESULT ListView::EndDrag(const WinMessage& message)
{
    int32_t view = GetViewStyle();
    if (view == LVS_REPORT || view == LVS_LIST || m_dragRecords.Count() == 0)
        return 0;
    m_lastMouse = POINT{ static_cast<int16_t>(LOWORD(message.lParam)),
                         static_cast<int16_t>(HIWORD(message.lParam)) };
    // These numbers must match the button values that HandleBeginDrag passes into the records.
    int32_t button = message.message == WM_RBUTTONUP ? 2 : 1;
    POINT origin = GetOrigin();
    int32_t matched = 0;
    for (int32_t i = 0; i < m_dragRecords.Count(); ++i) {
        ListViewDragRecord* record = m_dragRecords.At(i);
        if (record->button != button)
            continue;
        ++matched;
        // Goes back from client to view coordinates: mouse (90, 75), grab offset (10, 15) and
        // origin (100, 0) give (180, 60).
        SetItemPosition(record->row, POINT{ m_lastMouse.x - record->grabOffset.x + origin.x,
                                            m_lastMouse.y - record->grabOffset.y + origin.y });
    }
    // Releasing a button that started no drag leaves the current one going.
    if (!matched)
        return 0;
    // Drawing walks the records, so this has to come before DeleteAll.
    EraseDragOutlines();
    m_lastDrawn = m_lastMouse;
    m_dragRecords.DeleteAll();
    ReleaseMouse();
    m_capturing = 0;
    // The whole view is repainted at once, so the icons show at their new places.
    Invalidate(nullptr, true);
    Update();
    return 0;
}
