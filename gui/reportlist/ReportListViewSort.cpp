// The report list: sorting by column, column filters, column fitting and
// the tip for truncated cells.

#include "gui/reportlist/ReportListView.h"

#include <commctrl.h>

#include "gui/controls/TextHelper.h"
#include "gui/draw/ImageList.h"
#include "gui/reportlist/VokHeaderControl.h"

namespace {

// Sorts the report list within its groups, hides rows that the column filters reject, sizes
// columns to their texts and fills in the tip for a cut-off cell. Header notifications arrive in
// the OnHeader handlers, which hand over to SortByColumn, ApplyFilters or AutoSizeColumns. The
// sort condition has no parameter for the list, so SortByColumn puts itself in g_sortView for the
// length of the sort. Sorting moves rows, so selection and focus, held as row numbers, are carried
// over by item pointer.
ReportListView* g_sortView = nullptr;

// Sort condition of the display array: nonzero when a may stand before b.
int RlSortCondition(const ReportListViewItem* a, const ReportListViewItem* b)
{
    ReportListView* view = g_sortView;
    if (!view || !a->owner || !b->owner || a->owner != b->owner || a->IsGroup() || b->IsGroup())
        return 1;
    // Equal items give 0 and pass in both directions, because negating 0 for a descending sort
    // changes nothing.
    return view->CompareForSort(const_cast<ReportListViewItem*>(a),
                                const_cast<ReportListViewItem*>(b)) <= 0;
}

} // namespace

int32_t ReportListView::CompareForSort(ReportListViewItem* a, ReportListViewItem* b)
{
    int32_t result = CompareItems(a, b, m_sortColumn);
    return m_sortDescending ? -result : result;
}

int32_t ReportListView::SortByColumn(int32_t column, int32_t descending, int32_t remember)
{
    EndHover();
    if (column < 0 || column >= m_header->GetColumnCount())
        return 0;
    if (m_handle)
        CaptureMouse();
    BeginWaitCursor(this);
    m_sortColumn = column;
    m_sortDescending = descending ? 1 : 0;
    m_header->SetSortMark(column, m_sortDescending);
    DynPtrArray<ReportListViewItem> kept(false);
    for (int32_t i = 0; i < m_selection.Count(); ++i)
        kept.InsertAt(GetItem(m_selection.At(i)), kept.Count());
    ReportListViewItem* focus = GetItem(m_focusRow);

    ReportListView* outer = g_sortView;
    g_sortView = this;
    DynPtrArray<ReportListViewItem>::ConditionFn condition = m_rows.Condition();
    m_rows.SetCondition(&RlSortCondition);
    int32_t start = 0;
    // Group rows stay in place and split the rows into runs that are sorted separately. The loop
    // goes one past the end to close the last run: for group, a, b, c, group, d, e it sorts 1 to 3
    // at i = 4 and 5 to 6 at i = 7.
    for (int32_t i = 0; i <= m_rows.Count(); ++i) {
        if (i == m_rows.Count() || GetItem(i)->IsGroup()) {
            if (i - start > 1)
                m_rows.Sort(start, i - 1);
            start = i + 1;
        }
    }
    m_rows.SetCondition(condition);
    g_sortView = outer;

    // Column and direction share one number: column 2 is kept as 3 ascending or -3 descending. The
    // offset of 1 lets column 0 carry a sign and leaves 0 for no remembered sort.
    if (remember)
        m_lastSort = m_sortDescending ? -(column + 1) : column + 1;
    m_selection.RemoveAll();
    for (int32_t i = 0; i < kept.Count(); ++i) {
        int32_t index = FindRow(kept.At(i));
        if (index >= 0)
            m_selection.InsertAt(index, -1);
    }
    if (focus)
        m_focusRow = FindRow(focus);
    EndWaitCursor(this);
    if (m_handle) {
        ReleaseMouse();
        Invalidate(nullptr, true);
    }
    return 1;
}

int32_t ReportListView::Resort()
{
    // Undoes the coding of SortByColumn: -3 gives column 2 descending. With 0 stored the result is
    // -1, which falls back to column 0 ascending.
    int32_t column = (m_lastSort < 0 ? -m_lastSort : m_lastSort) - 1;
    if (column < 0)
        column = 0;
    return SortByColumn(column, m_lastSort < 0 ? 1 : 0, 0);
}

LRESULT ReportListView::OnHeaderItemClick(const WinMessage& message)
{
    const NMHEADERW* header = reinterpret_cast<const NMHEADERW*>(message.lParam);
    if (!header)
        return 0;
    int32_t column = header->iItem;
    // A click reverses only a column last sorted ascending, so repeated clicks on column 2 store
    // 3, -3, 3; another column starts ascending.
    SortByColumn(column, m_lastSort == column + 1 ? 1 : 0, 1);
    return 1;
}

void ReportListView::ApplyFilters()
{
    BeginWaitCursor(this);
    int32_t groups = m_groups.Count();
    DynArray<int32_t> empty;
    // Each group starts as empty, 1, and its first visible item sets 0; groups still at 1 are
    // hidden further down.
    empty.AppendCopies(groups, 1);
    bool anyChanged = false;
    bool leftSelection = false;
    bool filters = m_header->HasFilters() != 0;
    int32_t columns = m_header->GetColumnCount();
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        ReportListViewItem* item = GetItemAt(i);
        int32_t hidden = IsItemHidden(item) ? 1 : 0;
        if (!hidden && filters) {
            DynArray<VokText> texts;
            for (int32_t c = 0; c < columns; ++c)
                texts.InsertAt(VokText(item->GetText(c)), -1);
            hidden = m_header->IsFilteredOut(texts);
        }
        // Only items whose state changes are touched. A row being hidden gives up selection and
        // focus; one that reappears is not selected again.
        if (hidden != (item->filtered ? 1 : 0)) {
            anyChanged = true;
            if (hidden && DropFilteredRow(FindRow(item)))
                leftSelection = true;
            item->filtered = hidden;
        }
        if (!hidden) {
            for (int32_t g = 0; g < groups; ++g)
                if (GetGroupAt(g)->group == item->group) {
                    empty.At(g) = 0;
                    break;
                }
        }
    }
    for (int32_t g = 0; g < groups; ++g) {
        ReportListViewGroup* group = GetGroupAt(g);
        int32_t flag = empty.At(g);
        if (group->filtered == flag)
            continue;
        anyChanged = true;
        if (flag && DropFilteredRow(FindRow(group)))
            leftSelection = true;
        group->filtered = flag;
    }
    if (anyChanged) {
        UpdateScrollBars();
        if (m_handle)
            Invalidate(nullptr, true);
    }
    if (m_handle)
        Update();
    if (leftSelection && !m_notificationsOff)
        NotifySelectionChanged();
    EndWaitCursor(this);
}

LRESULT ReportListView::OnHeaderFilterChange(const WinMessage&)
{
    ApplyFilters();
    return 1;
}

// Collects the distinct, non-empty texts of the unfiltered rows in one column. BeginFilterEdit
// reads the values straight after its notification, so they must be set before this returns.
LRESULT ReportListView::OnHeaderFilterValues(const WinMessage& message)
{
    const NMHEADERW* header = reinterpret_cast<const NMHEADERW*>(message.lParam);
    int32_t column = header ? header->iItem : -1;
    if (column < 0 || column >= m_header->GetColumnCount())
        return 0;
    DynArray<VokText> values;
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        ReportListViewItem* row = GetItem(i);
        if (row->IsGroup() || row->filtered)
            continue;
        VokText text(row->GetText(column));
        if (text.IsEmpty())
            continue;
        bool known = false;
        for (int32_t v = 0; v < values.Count() && !known; ++v)
            known = values.At(v).Equals(text);
        if (!known)
            values.InsertAt(text, -1);
    }
    m_header->SetFilterValues(values);
    return 1;
}

LRESULT ReportListView::OnHeaderDividerDblClick(const WinMessage& message)
{
    const NMHEADERW* header = reinterpret_cast<const NMHEADERW*>(message.lParam);
    if (header)
        AutoSizeColumns(header->iItem, header->iItem);
    return 1;
}

// Gives columns first to last the width of their widest text, caption or item, and returns the sum
// of the widths set. A negative last means the final column, so 0 and -1 cover all. Filtered items
// are measured too.
int32_t ReportListView::AutoSizeColumns(int32_t first, int32_t last)
{
    int32_t count = m_header->GetColumnCount();
    if (!m_handle || count == 0)
        return 0;
    if (first < 0)
        first = 0;
    if (first >= count)
        return 0;
    if (last < 0 || last >= count)
        last = count - 1;
    if (last < first)
        return 0;
    int32_t x = MeasureText(u"X").cx - MulDiv(4, LOWORD(GetDialogBaseUnits()), 4);
    auto width = [this](const char16_t* text) {
        return MeasureText(text).cx - MulDiv(4, LOWORD(GetDialogBaseUnits()), 4);
    };
    DynArray<int32_t> widths;
    for (int32_t c = first; c <= last; ++c)
        widths.InsertAt(2 * x + width(m_header->GetColumnText(c).CStr()) + 4, -1);
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        ReportListViewItem* item = GetItemAt(i);
        for (int32_t c = first; c <= last; ++c) {
            // An X width is added on both sides. With text 50 and x 7 a cell needs 66, or 82 in
            // column 0 with images 16 wide; a caption of that length needs 68.
            int32_t needed = width(item->GetText(c)) + 2 * x + 2;
            if (c == 0 && m_images)
                needed += m_images->CellSize().cx;
            if (needed > widths.At(c - first))
                widths.At(c - first) = needed;
        }
    }
    RECT work = { 0, 0, 0, 0 };
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int32_t limit = work.right - work.left;
    int32_t sum = 0;
    for (int32_t c = first; c <= last; ++c) {
        // Columns of width 0 stay closed and add nothing to the sum.
        if (m_header->GetColumnWidth(c) <= 0)
            continue;
        int32_t wanted = widths.At(c - first);
        if (limit > 0 && wanted > limit)
            wanted = limit;
        SetColumnWidth(c, wanted);
        sum += wanted;
    }
    return sum;
}

void ReportListView::FitColumnsToSize()
{
    int32_t count = m_header->GetColumnCount();
    if (count != 1) {
        AutoSizeColumns(0, -1);
    } else {
        RECT client = GetClientRect();
        SetColumnWidth(0, client.right - client.left - 1);
    }
}

int32_t ReportListView::SetAutoSizeColumns(int32_t on)
{
    int32_t previous = m_autoSize;
    m_autoSize = on ? 1 : 0;
    if (m_autoSize)
        FitColumnsToSize();
    return previous;
}

// Fills the hint only when the text under the pointer is wider than its cell; every earlier return
// leaves the hint as it came. Over the header, row stays null and the caption is tested in place
// of a cell.
void ReportListView::OnHoverTip(void* record)
{
    HintInfo* hint = static_cast<HintInfo*>(record);
    if (!hint || !m_handle)
        return;
    if (GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0)
        return;
    RECT client = GetClientRect();
    POINT point = hint->point;
    if (point.x < client.left || point.x >= client.right || point.y < client.top ||
        point.y >= client.bottom)
        return;
    int32_t horizontal = HorzPos();
    int32_t index = -1;
    IntRect rect;
    ReportListViewItem* row = nullptr;
    if (point.y >= m_headerHeight) {
        index = HitTest(point);
        row = GetItem(index);
        if (!row)
            return;
        rect = GetRowRect(index);
    } else {
        int32_t right = m_headerHeight != 0 ? GetRowWidth() - horizontal : client.right;
        rect = IntRect(-horizontal, client.top + 2, right, m_headerHeight + client.top - 2);
    }
    int32_t column = 0;
    IntRect cell = rect;
    if (!row || !row->IsGroup()) {
        int32_t x = rect.left;
        column = -1;
        for (int32_t c = 0; c < m_header->GetColumnCount(); ++c) {
            int32_t width = m_header->GetColumnWidth(c);
            if (point.x >= x && point.x < x + width) {
                column = c;
                cell.left = x;
                cell.right = x + width;
                break;
            }
            x += width;
        }
        if (column < 0)
            return;
    }
    // Images and the group glyph take room from the text: a cell from 100 to 180 with a 16 pixel
    // image leaves 64, so a text of 64 fits and one of 65 gets a tip.
    int32_t start = cell.left;
    if (column == 0 && m_images)
        start += m_images->CellSize().cx;
    if (row && row->IsGroup() && m_collapsible)
        start += GetGlyphSize().cx;
    VokText text = row ? VokText(row->GetText(column)) : m_header->GetColumnText(column);
    if (MeasureText(text.CStr()).cx <= cell.right - start)
        return;
    hint->alignment = m_header->GetColumnAlign(column);
    if (row && FindInSelection(index, -1) >= 0) {
        hint->background = RGBColour(uint32_t(GetSysColor(COLOR_HIGHLIGHT)));
        hint->textColour = RGBColour(uint32_t(GetSysColor(COLOR_HIGHLIGHTTEXT)));
    }
    hint->rect = RECT{ start, cell.top, cell.right, cell.bottom };
    hint->text = text;
    hint->show = 1;
}

// Takes a row being hidden out of selection and focus. The result tells only of the selection,
// since ApplyFilters uses it to decide on the selection notice; losing the focus alone gives
// false.
bool ReportListView::DropFilteredRow(int32_t row)
{
    const int32_t position = FindInSelection(row, -1);
    if (position >= 0)
        m_selection.RemoveAt(position);
    // The check for row >= 0 keeps a missing row, -1, from matching an unset focus, also -1.
    if (row >= 0 && row == m_focusRow) {
        InvalidateRow(row);
        m_focusRow = -1;
    }
    return position >= 0;
}
