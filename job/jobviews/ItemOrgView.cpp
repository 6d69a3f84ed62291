/*
 * Shows job items as rows under group headings, one heading for each distinct text of the group
 * attribute, and changes that attribute when rows are moved to another group. Each row carries its
 * index into m_jobItems, which links it to its item and to the caller's change flag. A button
 * press arms a drag, moving far enough starts it, and the release passes the group under the mouse
 * to MoveSelection; the menu command calls the same method and asks for the group. New values go
 * into the items at once, so undoing them is up to the owner.
 */
#include "job/jobviews/ItemOrgView.h"

#include <climits>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "gui/controls/EditTextPrompt.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wCursor.h"
#include "gui/menus/PopupMenu.h"
#include "gui/window/StdSize.h"
#include "item/ItemStruct.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"

namespace {

const int32_t kDragCursor = 4050;

// Takes the fallback for an empty text as well as for a null one, so prompts and menus do not
// appear blank.
const char16_t* TextOf(int32_t id, const char16_t* fallback)
{
    const char16_t* text = UiText(id);
    return text && *text ? text : fallback;
}

} // namespace

ItemOrgView::ItemOrgView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : ReportListView(parent, layout, style | LBS_MULTIPLESEL, controlId, 1, 0),
      m_jobItems(false), m_groupAttribute(5075), m_armed(0), m_dragging(0), m_pressPoint{0, 0},
      m_sourceGroup(-1), m_pressRow(-1), m_pressShift(0), m_pressCtrl(0)
{
    m_dragCursor = new wCursor(ResourceRef(kDragCursor));
    // Without the drag cursor resource the system's hand is used, so that a drag still has a
    // cursor of its own.
    if (!m_dragCursor->Handle()) {
        delete m_dragCursor;
        m_dragCursor = new wCursor(IDC_HAND);
    }
    m_noCursor = new wCursor(IDC_NO);
    m_arrowCursor = new wCursor(IDC_ARROW);
}

ItemOrgView::~ItemOrgView()
{
    // The capture is given back if a drag is still running, but not when another window holds it
    // by now.
    if (m_dragging && GetCapture() == m_handle)
        ReleaseCapture();
    delete m_dragCursor;
    delete m_noCursor;
    delete m_arrowCursor;
}

// Both arrays grow together, so one index serves item and flag; a null item adds to neither. The
// flag pointer may be null and otherwise must stay valid as long as the view. No row appears until
// Refresh is called.
void ItemOrgView::AddJobItem(ItemStruct* item, int32_t* changed)
{
    if (!item)
        return;
    m_jobItems.InsertAt(item, -1);
    m_changed.InsertAt(changed, -1);
}

// Attribute 359 is read from scanCount and 5075 from structureType. Any other attribute gives
// false and leaves value untouched.
bool ItemOrgView::GroupValue(const ItemStruct* item, int32_t attribute, int32_t& value)
{
    if (!item)
        return false;
    if (attribute == 359)
        value = item->scanCount;
    else if (attribute == 5075)
        value = item->structureType;
    else
        return false;
    return true;
}

// The counterpart of GroupValue; both must know the same attributes, because MoveSelection reads
// with one and writes with the other. The change flag is set by the caller.
bool ItemOrgView::SetGroupValue(ItemStruct* item, int32_t attribute, int32_t value)
{
    if (!item)
        return false;
    if (attribute == 359)
        item->scanCount = value;
    else if (attribute == 5075)
        item->structureType = value;
    else
        return false;
    return true;
}

// Skips to the first digit or sign and reads the digits from there: "Level 12b" gives 12, "-3"
// gives -3, and a text without a number gives 0.
int32_t ItemOrgView::FirstInteger(const VokText& text)
{
    const char16_t* p = text.CStr();
    while (p && *p && !(*p >= u'0' && *p <= u'9') && *p != u'-' && *p != u'+')
        ++p;
    if (!p || !*p)
        return 0;
    bool negative = false;
    if (*p == u'-' || *p == u'+') {
        negative = *p == u'-';
        ++p;
    }
    int64_t value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        // Limiting after every digit keeps the 64-bit value from overflowing on long input:
        // "99999999999" gives 2147483647, and with a minus sign -2147483647.
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

namespace {

// Tells a real 0 from a text without a number, as FirstInteger returns 0 for both.
bool HasDigit(const VokText& text)
{
    for (const char16_t* p = text.CStr(); p && *p; ++p)
        if (*p >= u'0' && *p <= u'9')
            return true;
    return false;
}

} // namespace

ItemStruct* ItemOrgView::RowItem(int32_t row) const
{
    const int32_t index = ItemIndex(GetItem(row));
    return index >= 0 ? m_jobItems.Items()[index] : nullptr;
}

// The one place where a row is turned into an item index. Null rows, group headings and numbers
// beyond the item list give -1, which callers use to filter a mixed selection.
int32_t ItemOrgView::ItemIndex(const ReportListViewItem* row) const
{
    if (!row || row->IsGroup() || row->userData >= uint64_t(m_jobItems.Count()))
        return -1;
    return static_cast<int32_t>(row->userData);
}

void ItemOrgView::SetChanged(int32_t index)
{
    if (index >= 0 && index < m_changed.Count() && m_changed.At(index))
        *m_changed.At(index) = 1;
}

// Stored widths are a hundredth of the list's: 140 on screen is kept as 1.4, and Refresh
// multiplies by 100 again.
void ItemOrgView::StoreColumnWidths()
{
    for (int32_t i = 0; i < m_columns.Count() && i < GetColumnCount(); ++i)
        if (ReportColumn* column = m_columns.At(i))
            column->width = GetColumnWidth(i) / 100.0;
}

ReportListViewGroup* ItemOrgView::GroupById(int32_t groupId) const
{
    return FindGroup(groupId);
}

// One more than the highest id in use, so gaps are not filled: 0, 1 and 4 give 5, and a list
// without groups gives 0.
int32_t ItemOrgView::NextGroupId() const
{
    int32_t next = 0;
    for (int32_t i = 0; i < GetGroupCount(); ++i)
        if (GetGroupAt(i)->group >= next)
            next = GetGroupAt(i)->group + 1;
    return next;
}

// Returns the group's id, not its position, or -1 when no caption is exactly the same.
int32_t ItemOrgView::FindGroupExact(const VokText& caption) const
{
    for (int32_t i = 0; i < GetGroupCount(); ++i)
        if (GetGroupAt(i)->text.EqualsExact(caption))
            return GetGroupAt(i)->group;
    return -1;
}

// Places the heading before the first one with a smaller caption, which keeps the descending order
// Refresh builds: "20" goes between "30" and "10". With no smaller caption the position stays -1.
int32_t ItemOrgView::AddOrderedGroup(const VokText& caption)
{
    const int32_t id = NextGroupId();
    int32_t position = -1;
    for (int32_t i = 0; i < GetRowCount(); ++i) {
        ReportListViewItem* row = GetItem(i);
        if (row->IsGroup() && VokText(caption).CompareNatural(row->text, false, false) > 0) {
            position = i;
            break;
        }
    }
    AddGroup(new ReportListViewGroup(this, id, caption.CStr(), -1, 0, 1), position);
    return id;
}

// Rebuilds the rows from the items; true also renews the columns from m_columns. Row pointers
// obtained earlier must not be used after this call.
void ItemOrgView::Refresh(bool rebuildColumns)
{
    BeginWaitCursor(this);
    // The selection is remembered as item indices, because rows are replaced below and may come
    // back in other places.
    DynArray<int32_t> selected;
    for (int32_t i = 0; i < GetSelectedCount(); ++i) {
        const int32_t index = ItemIndex(GetSelectedItem(i));
        if (index >= 0)
            selected.InsertAt(index, -1);
    }

    m_columns.BindContext();
    // Notifications stay off until rows and selection are complete, so that nobody reacts to a
    // half-built list.
    SetNotificationsOff(1);
    DeleteAllItems(rebuildColumns ? 1 : 0, 0);

    ReportColumn groupColumn(m_groupAttribute, 1, -1, 0, 0, 0);
    groupColumn.SetContext(&m_columns.context);
    // When the attribute cannot be resolved no headings are made, and all items are added with
    // group -1.
    const bool grouped = DataDictionary::Instance().Knows(m_groupAttribute) &&
                         groupColumn.GetDataObject() != nullptr;
    DynArray<VokText> values;
    DynArray<VokText> captions;
    if (grouped) {
        for (int32_t i = 0; i < m_jobItems.Count(); ++i) {
            // The columns read from this shared context, so the item has to be set before any text
            // is fetched.
            m_columns.context.SetObject(m_jobItems.Items()[i], 0);
            const VokText text = groupColumn.GetCurrentText();
            values.InsertAt(text, -1);
            bool known = false;
            // Collects each distinct text once. Items with 1, 3, 2, 3 give the captions 3, 2, 1,
            // while values keeps the text of every item for finding its group below.
            for (int32_t g = 0; g < captions.Count() && !known; ++g)
                known = captions.At(g).EqualsExact(text);
            if (known)
                continue;
            // Kept in descending natural order as they come.
            int32_t at = captions.Count();
            for (int32_t g = 0; g < captions.Count(); ++g)
                if (VokText(text).CompareNatural(captions.At(g), false, false) > 0) {
                    at = g;
                    break;
                }
            captions.InsertAt(text, at);
        }
        // The group id is the position in captions, which the search further down relies on.
        for (int32_t g = 0; g < captions.Count(); ++g)
            AddGroup(new ReportListViewGroup(this, g, captions.At(g).CStr(), -1, 0, 1), -1);
    }

    // Columns that survived a refresh without rebuilding keep their widths and are not inserted
    // twice.
    if (GetColumnCount() == 0)
        for (int32_t c = 0; c < m_columns.Count(); ++c) {
            ReportColumn* column = m_columns.At(c);
            if (!column)
                continue;
            // Adding 0.5 rounds to the nearest width: 1.15 times 100 falls just short of 115 in
            // floating point and would be cut to 114.
            InsertColumn(-1, column->GetTitle().CStr(),
                         static_cast<int32_t>(column->width * 100.0 + 0.5),
                         column->GetAlignment());
        }

    for (int32_t i = 0; i < m_jobItems.Count(); ++i) {
        ItemStruct* item = m_jobItems.Items()[i];
        // The index stored as the row's user data is what ItemIndex reads back.
        TextReportItem* row = new TextReportItem(this, item->number.CStr(), -1, uint64_t(i));
        m_columns.context.SetObject(item, 0);
        for (int32_t c = 0; c < m_columns.Count() && c < GetColumnCount(); ++c)
            if (ReportColumn* column = m_columns.At(c))
                row->SetText(c, column->GetCurrentText(), 0);
        int32_t group = -1;
        if (grouped)
            for (int32_t g = 0; g < captions.Count(); ++g)
                if (captions.At(g).EqualsExact(values.At(i))) {
                    group = g;
                    break;
                }
        AddItem(row, group);
    }

    // Selects the rows whose items were selected before and remembers the lowest one, to be
    // scrolled into view once notifications are on again.
    int32_t last = -1;
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        const int32_t index = ItemIndex(GetItem(r));
        for (int32_t s = 0; index >= 0 && s < selected.Count(); ++s)
            if (selected.At(s) == index) {
                AddSelectionEntry(r);
                last = r;
                break;
            }
    }
    SetNotificationsOff(0);
    if (last >= 0)
        EnsureVisible(last);
    if (m_handle)
        Invalidate(nullptr, true);
    EndWaitCursor(this);
}

// Gives the selected items the number of a group and returns how many items were written. A
// negative target asks the user for the group; cancelling, an answer without a digit, or an
// unknown target changes nothing and returns 0.
int32_t ItemOrgView::MoveSelection(int32_t targetGroup)
{
    // The rows are gathered before anything moves, so the loops below do not depend on a selection
    // that may change meanwhile. Headings are left out, so ItemIndex is valid for each row kept.
    DynPtrArray<ReportListViewItem> rows(false);
    for (int32_t i = 0; i < GetSelectedCount(); ++i) {
        ReportListViewItem* row = GetSelectedItem(i);
        if (ItemIndex(row) >= 0)
            rows.InsertAt(row, -1);
    }
    if (rows.Count() == 0)
        return 0;

    if (targetGroup < 0) {
        DynPtrArray<VokText> choices(true);
        for (int32_t r = 0; r < GetRowCount(); ++r)
            if (GetItem(r)->IsGroup())
                choices.InsertAt(new VokText(GetItem(r)->text), -1);
        // The prompt starts with the group of the first selected row and offers the present
        // headings as choices.
        VokText value;
        if (ReportListViewGroup* first = GroupById(rows.Items()[0]->group))
            value = first->text;
        EditTextPrompt prompt(this, TextOf(5358, u"Group"), TextOf(2932, u"Group"), &value,
                              &choices, 1, 0, 0);
        if (!prompt.Run(true) || !prompt.IsAccepted())
            return 0;
        value.Trim();
        // A value without a number could not be given to the items.
        if (!HasDigit(value))
            return 0;
        const int32_t match = FindGroupExact(value);
        if (match < 0) {
            targetGroup = AddOrderedGroup(value);
        } else {
            VokText question;
            question.Format(u"%s %s\n\n%s", TextOf(5359, u"The group"), value.CStr(),
                            TextOf(5360, u"exists. Insert the items before it?"));
            // Yes makes room for a new group with this number by raising the others; any other
            // answer puts the items into the existing group.
            const int32_t answer =
                UiMessageBox(question.CStr(), TextOf(5361, u"Organise items"),
                             MB_ICONQUESTION | MB_YESNO, 0, m_handle);
            if (answer == IDYES) {
                // Selected items get v, and unselected ones from v upwards move up by one. With
                // A=1, B=2, C=3, moving C before group 2 gives C=2 and B=3, leaves A at 1 and
                // returns 2.
                const int32_t v = FirstInteger(value);
                int32_t count = 0;
                for (int32_t i = 0; i < m_jobItems.Count(); ++i) {
                    bool chosen = false;
                    for (int32_t r = 0; r < rows.Count() && !chosen; ++r)
                        chosen = ItemIndex(rows.Items()[r]) == i;
                    ItemStruct* item = m_jobItems.Items()[i];
                    int32_t old = 0;
                    if (!GroupValue(item, m_groupAttribute, old))
                        continue;
                    if (chosen)
                        SetGroupValue(item, m_groupAttribute, v);
                    else if (old >= v && old < INT_MAX)
                        SetGroupValue(item, m_groupAttribute, old + 1);
                    else
                        continue;
                    SetChanged(i);
                    ++count;
                }
                // Captions of several groups may have changed, so the list is rebuilt instead of
                // moving single rows. The pointers in rows are invalid afterwards.
                Refresh(false);
                return count;
            }
            targetGroup = match;
        }
    }

    ReportListViewGroup* target = GroupById(targetGroup);
    if (!target)
        return 0;
    // The number comes from the heading's text, not from its id, which merely identifies the group
    // within the list.
    const int32_t v = FirstInteger(target->text);
    int32_t moved = 0;
    for (int32_t r = 0; r < rows.Count(); ++r) {
        ReportListViewItem* row = rows.Items()[r];
        const int32_t index = ItemIndex(row);
        if (!SetGroupValue(m_jobItems.Items()[index], m_groupAttribute, v))
            continue;
        SetChanged(index);
        // The qualified name calls the base class directly, so an override cannot take the move
        // through this method again.
        ReportListView::MoveItemToGroup(row, targetGroup);
        ++moved;
    }
    if (m_handle)
        Invalidate(nullptr, true);
    return moved;
}

int32_t ItemOrgView::CompareItems(ReportListViewItem* a, ReportListViewItem* b, int32_t column)
{
    const int32_t ia = ItemIndex(a);
    const int32_t ib = ItemIndex(b);
    ReportColumn* field = column >= 0 && column < m_columns.Count() ? m_columns.At(column) : nullptr;
    // Compares as numbers if both rows are items and the column sorts numerically. In other cases
    // the displayed texts are compared in natural order.
    if (ia >= 0 && ib >= 0 && field && field->GetDataObject() && field->IsSortNumeric()) {
        // Both values come through the one shared context, so the first has to be read before the
        // second item is set.
        m_columns.context.SetObject(m_jobItems.Items()[ia], 0);
        const double va = field->GetValue(field->GetEntryIndex());
        m_columns.context.SetObject(m_jobItems.Items()[ib], 0);
        const double vb = field->GetValue(field->GetEntryIndex());
        return va < vb ? -1 : va > vb ? 1 : 0;
    }
    return VokText(a->GetText(column)).CompareNatural(VokText(b->GetText(column)), false, false);
}

// Adds the command when something is selected and returns 1 if it did. OnMessage handles it by
// calling MoveSelection with -1.
int32_t ItemOrgView::AddItemMenuCommands(PopupMenu* menu)
{
    if (GetSelectedCount() == 0 || !menu)
        return 0;
    menu->AddText(TextOf(4645, u"Move to group"), CmdMoveTo);
    return 1;
}

// Arms a drag for a press on a heading or on a row that is already selected. Any other press goes
// to the base class as an ordinary click.
LRESULT ItemOrgView::OnDragButtonDown(const WinMessage& message)
{
    // The casts to short keep the sign; coordinates become negative when the mouse is above or
    // left of the window during a capture.
    POINT point = {short(LOWORD(message.lParam)), short(HIWORD(message.lParam))};
    const int32_t index = HitTest(point);
    ReportListViewItem* row = GetItem(index);
    m_armed = 0;
    m_dragging = 0;
    if (!row || (!row->IsGroup() && FindInSelection(index, -1) < 0))
        return ReportListView::OnMessage(message);
    // A heading is handled by the base class right away. For a selected row the click is held
    // back, because it could reduce a multiple selection before it can be dragged.
    if (row->IsGroup())
        ReportListView::OnMessage(message);
    else if (m_handle)
        ::SetFocus(m_handle);
    m_armed = 1;
    m_sourceGroup = row->group;
    m_pressPoint = point;
    // The row is noted for the delayed click; a heading gets -1 as its click has been dealt with.
    // The Shift and Ctrl states are those of the press, not of the release.
    m_pressRow = row->IsGroup() ? -1 : index;
    m_pressShift = (message.wParam & MK_SHIFT) ? 1 : 0;
    m_pressCtrl = (message.wParam & MK_CONTROL) ? 1 : 0;
    return 0;
}

LRESULT ItemOrgView::OnDragMove(const WinMessage& message)
{
    POINT point = {short(LOWORD(message.lParam)), short(HIWORD(message.lParam))};
    if (!m_dragging) {
        const int32_t dx = point.x > m_pressPoint.x ? point.x - m_pressPoint.x : m_pressPoint.x - point.x;
        const int32_t dy = point.y > m_pressPoint.y ? point.y - m_pressPoint.y : m_pressPoint.y - point.y;
        // Small movements during a click do not start a drag: the horizontal and vertical
        // distances together must exceed twice DragThreshold.
        if (dx + dy <= 2 * int32_t(DragThreshold))
            return 0;
        m_dragging = 1;
        // With the capture the view also gets moves and the release outside its window, which
        // scrolling at the edges depends on.
        if (m_handle)
            SetCapture(m_handle);
        ::SetCursor(m_dragCursor->Handle());
    }
    const IntRect area = GetRowsArea();
    // Above or below the rows the list scrolls one line for each mouse message, and the cursor
    // shows that nothing can be dropped there.
    if (point.y < area.top) {
        SendMessageW(m_handle, WM_VSCROLL, SB_LINEUP, 0);
        ::SetCursor(m_noCursor->Handle());
        return 0;
    }
    if (point.y >= area.bottom) {
        SendMessageW(m_handle, WM_VSCROLL, SB_LINEDOWN, 0);
        ::SetCursor(m_noCursor->Handle());
        return 0;
    }
    // A row and a heading both carry a group id, so either can be a target. The test matches the
    // one in OnDragButtonUp, so cursor and drop agree.
    ReportListViewItem* row = GetItem(HitTest(point));
    ::SetCursor(row && row->group != m_sourceGroup ? m_dragCursor->Handle() : m_noCursor->Handle());
    return 0;
}

LRESULT ItemOrgView::OnDragButtonUp(const WinMessage& message)
{
    POINT point = {short(LOWORD(message.lParam)), short(HIWORD(message.lParam))};
    if (!m_dragging) {
        // Copied first, because EndDrag sets m_pressRow to -1.
        const int32_t row = m_pressRow;
        EndDrag();
        // A click on a selected row without a drag selects as a click does.
        if (row >= 0)
            ClickRow(row, m_pressShift, m_pressCtrl);
        return 0;
    }
    ReportListViewItem* row = GetItem(HitTest(point));
    const int32_t source = m_sourceGroup;
    // The drag ends before the move, so capture and cursor are back to normal while the items are
    // regrouped.
    EndDrag();
    if (row && row->group != source)
        MoveSelection(row->group);
    return 0;
}

void ItemOrgView::EndDrag()
{
    // Remembered before the flags are cleared. They must be cleared before ReleaseCapture, which
    // sends WM_CAPTURECHANGED back to this window while it runs; with m_dragging at 0 that message
    // is ignored.
    const bool captured = m_dragging != 0;
    m_armed = 0;
    m_dragging = 0;
    m_pressRow = -1;
    if (captured) {
        ::SetCursor(m_arrowCursor->Handle());
        if (GetCapture() == m_handle)
            ReleaseCapture();
    }
}

LRESULT ItemOrgView::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_LBUTTONDOWN:
        return OnDragButtonDown(message);
    case WM_MOUSEMOVE:
        if (m_armed)
            return OnDragMove(message);
        break;
    case WM_LBUTTONUP:
        if (m_armed)
            return OnDragButtonUp(message);
        break;
    // TRUE stops further handling, so the cursor chosen in OnDragMove is not replaced during a
    // drag.
    case WM_SETCURSOR:
        if (m_dragging)
            return TRUE;
        break;
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. When another one takes it, the drag is
        // dropped and no item changes.
        if (m_dragging && reinterpret_cast<HWND>(message.lParam) != m_handle) {
            m_dragging = 0;
            m_armed = 0;
        }
        break;
    case WM_SIZE: {
        // The list box underneath sets its own (empty) scroll range when it
        // is sized; the rows' range is put back.
        const LRESULT result = ReportListView::OnMessage(message);
        UpdateScrollBars();
        return result;
    }
    case WM_COMMAND:
        if (LOWORD(message.wParam) == CmdMoveTo) {
            MoveSelection(-1);
            return 0;
        }
        break;
    default:
        break;
    }
    return ReportListView::OnMessage(message);
}
