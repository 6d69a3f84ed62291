// The report list: construction, columns, rows, groups and notifications.

#include "gui/reportlist/ReportListView.h"

#include <commctrl.h>
#include <cstdarg>

#include "app/ResourceTexts.h"
#include "app/Timer.h"
#include "core/VokFormat.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/TextHelper.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wCursor.h"
#include "gui/draw/wFont.h"
#include "gui/reportlist/VokHeaderControl.h"
#include "gui/resources/VokResources.h"

// ---------------------------------------------------------------------------
// Construction

ReportListView::ReportListView(DialogFrame* dialog, int32_t controlId)
    : Control(dialog, controlId, 0, 0), m_rows(false), m_items(true), m_groups(true)
{
    // This form leaves class name, styles and window creation to others and always shows the
    // header.
    Init(1);
}

ReportListView::ReportListView(Window* parent, StdSize* layout, uint32_t style,
                               int32_t controlId, int32_t headerShown, int32_t groupsSelectable)
    : Control(parent, layout, style | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, controlId, 0, 0),
      m_rows(false), m_items(true), m_groups(true)
{
    // The window is created as a system LISTBOX; Init changes m_className only afterwards. Create
    // has to come before Init, because Init resets the scroll bars and binds their handlers only
    // when m_handle is already set.
    m_className = u"LISTBOX";
    m_exStyle = WS_EX_CLIENTEDGE;
    Create();
    m_groupsSelectable = groupsSelectable ? 1 : 0;
    Init(headerShown);
}

void ReportListView::Init(int32_t headerShown)
{
    m_keyTimer = new Timer(this, &ReportListView::KeyTimerProc, 1400,
                           u"ReportListView::KeyTimerProc", true);
    m_focusMode = 1;
    m_kind = WindowKindReportListView;
    m_className = u"ReportListView";
    // The brush is parked in m_savedBrush and m_background becomes null. OnDestroy or the
    // destructor, whichever runs first, puts it back and clears m_savedBrush, so the later one
    // finds nothing to restore.
    m_savedBrush = m_background;
    m_background = nullptr;
    m_hoverTimer = new OneShotTimer(this, &ReportListView::HotTimeup, 600,
                                    u"ReportListView::HotTimeup", false);
    m_wheelAndPan = 1;
    if (m_handle) {
        ScrollBar* vertical = GetVerticalScrollBar();
        ScrollBar* horizontal = GetHorizontalScrollBar();
        if (vertical) {
            vertical->Reset();
            vertical->AddChangeHandler(Bind(this, &ReportListView::OnVertScroll));
        }
        if (horizontal) {
            horizontal->Reset();
            horizontal->AddChangeHandler(Bind(this, &ReportListView::OnHorzScroll));
        }
    }
    if (!m_display)
        SetDisplay(new Display(this));
    // The header is created even when it is not to be shown, because the column methods use
    // m_header without a null check and the columns live there. A hidden header gets no handlers
    // and a height of 0.
    m_header = new VokHeaderControl(this, HDS_BUTTONS, HeaderId);
    if (headerShown) {
        m_header->AddTrackHandler(Bind(this, &ReportListView::OnHeaderTrack));
        m_header->AddItemClickHandler(Bind(this, &ReportListView::OnHeaderItemClick));
        m_header->AddFilterChangeHandler(Bind(this, &ReportListView::OnHeaderFilterChange));
        m_header->AddHeightChangedHandler(Bind(this, &ReportListView::OnHeaderHeightChanged));
        m_header->AddDividerDblClickHandler(Bind(this, &ReportListView::OnHeaderDividerDblClick));
        m_header->AddFilterValuesHandler(Bind(this, &ReportListView::OnHeaderFilterValues));
        m_headerHeight = m_header->GetHeight();
        if (m_header->Handle()) {
            RECT client = GetClientRect();
            // Lays the header across the top of the client area. SWP_NOZORDER makes the null
            // insert-after handle irrelevant, and SWP_NOACTIVATE leaves the active window as it
            // is.
            SetWindowPos(m_header->Handle(), nullptr, 0, 0, client.right, m_headerHeight,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
    } else {
        m_headerHeight = 0;
        m_header->Hide();
    }
    // Tells a dialog's keyboard handling to pass arrow keys and characters to the list instead of
    // using them to move between controls.
    SetDlgCode(DLGC_WANTARROWS | DLGC_WANTCHARS);
    m_tip = new TextHelper(this, 200, 250);
    if (headerShown)
        m_tip->AttachTo(m_header);
    AddHandler(Bind(this, &ReportListView::OnHideTip), WM_LBUTTONDOWN);
    AddHandler(Bind(this, &ReportListView::OnHideTip), WM_RBUTTONDOWN);
}

ReportListView::~ReportListView()
{
    EndHover();
    delete m_hoverTimer;
    m_hoverTimer = nullptr;
    delete m_keyTimer;
    m_keyTimer = nullptr;
    delete m_handCursor;
    m_handCursor = nullptr;
    if (m_tip) {
        // The tip is detached from both windows it may serve before it is deleted, so neither
        // keeps a link to a dead helper.
        if (m_header)
            m_tip->DetachFrom(m_header);
        m_tip->DetachFrom(this);
        delete m_tip;
        m_tip = nullptr;
    }
    // An image list set without ownership belongs to the caller and is only forgotten here.
    if (m_ownsImages)
        delete m_images;
    m_images = nullptr;
    delete m_glyphs;
    m_glyphs = nullptr;
    if (m_savedBrush) {
        delete m_background;
        m_background = m_savedBrush;
        m_savedBrush = nullptr;
    }
    m_selection.RemoveAll();
    // m_rows merely refers to rows that m_groups and m_items own, so it is emptied before those
    // objects are deleted.
    m_rows.Clear();
    m_groups.DeleteAll(true);
    m_items.DeleteAll(true);
}

void ReportListView::OnDestroy()
{
    // Done ahead of the base handler, so that Control::OnDestroy finds the original brush in
    // m_background again. A brush set in the meantime is deleted.
    if (m_savedBrush) {
        delete m_background;
        m_background = m_savedBrush;
        m_savedBrush = nullptr;
    }
    Control::OnDestroy();
}

wFont* ReportListView::CreateDefaultFont()
{
    LOGFONTW font;
    GetSystemLogFont(5, &font);
    return new wFont(font);
}

void ReportListView::SetFont(wFont* font, bool redraw, bool owned)
{
    Control::SetFont(font, redraw, owned);
    // Only a font the list does not own is shared with the header, which receives it as not owned
    // either. An owned font stays with the list alone, so the header never depends on its lifetime
    // through this call.
    if (m_header && !owned)
        m_header->SetFont(font, redraw, false);
    // The height belongs to the old font, so it is reset before the scroll bars are worked out
    // again.
    m_textHeight = 0;
    UpdateScrollBars();
}

int32_t ReportListView::CompareItems(ReportListViewItem* a, ReportListViewItem* b, int32_t)
{
    // Only the texts of column 0 count; the third argument is ignored, and group ids play no part
    // in the result.
    return VokText(a->GetText(0)).CompareNatural(VokText(b->GetText(0)), true, false);
}

// ---------------------------------------------------------------------------
// Columns

int32_t ReportListView::InsertColumn(int32_t index, const char16_t* title, int32_t width,
                                     int32_t alignment)
{
    // Read before the insertion, because a negative index appends and the old count is then the
    // new column's index: with 3 columns, the result is 3.
    int32_t count = m_header->GetColumnCount();
    m_header->InsertColumn(title, width, alignment, -1, 0, index);
    UpdateContentWidth();
    Invalidate(nullptr, true);
    return index < 0 ? count : index;
}

int32_t ReportListView::DeleteColumn(int32_t index)
{
    int32_t result = m_header->DeleteColumn(index);
    UpdateContentWidth();
    Invalidate(nullptr, true);
    return result;
}

int32_t ReportListView::DeleteAllColumns()
{
    int32_t count = m_header->GetColumnCount();
    m_header->DeleteAllColumns();
    // Each row drops its texts for the columns after 0, so columns added later start empty. The
    // text of column 0 stays, as ClearTexts does not touch it.
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        m_rows.At(i)->ClearTexts();
    UpdateContentWidth();
    Invalidate(nullptr, true);
    return count;
}

int32_t ReportListView::SetColumnWidth(int32_t column, int32_t width)
{
    if (column < 0 || column >= m_header->GetColumnCount())
        return 0;
    // A negative width means leave it as it is. Both this and an unchanged width count as success,
    // so SetColumn can pass -1 to change just title and alignment.
    if (width < 0 || width == m_header->GetColumnWidth(column))
        return 1;
    // The flag is up only while the header applies the width. AfterWidthChange then runs once,
    // after it is down again.
    m_settingWidth = 1;
    m_header->SetColumnWidth(column, width);
    m_settingWidth = 0;
    AfterWidthChange(column, true);
    return 1;
}

int32_t ReportListView::SetColumn(int32_t column, const char16_t* title, int32_t width,
                                  int32_t alignment)
{
    // All three calls are made before the results are combined, so a title that fails does not
    // keep width and alignment from being set.
    int32_t a = SetColumnTitle(column, title);
    int32_t b = SetColumnWidth(column, width);
    int32_t c = SetColumnAlign(column, alignment);
    return a && b && c ? 1 : 0;
}

int32_t ReportListView::GetColumnCount() const
{
    return m_header->GetColumnCount();
}

VokText ReportListView::GetColumnTitle(int32_t column) const
{
    return m_header->GetColumnText(column);
}

int32_t ReportListView::GetColumnWidth(int32_t column) const
{
    return m_header->GetColumnWidth(column);
}

int32_t ReportListView::GetColumnAlign(int32_t column) const
{
    return m_header->GetColumnAlign(column);
}

int32_t ReportListView::SetColumnTitle(int32_t column, const char16_t* title)
{
    return m_header->SetColumnText(column, title);
}

int32_t ReportListView::SetColumnAlign(int32_t column, int32_t alignment)
{
    int32_t result = m_header->SetColumnAlign(column, alignment);
    if (result)
        InvalidateCells(nullptr, column, column);
    return result;
}

void ReportListView::UpdateContentWidth()
{
    // The total comes from the header, so this has to follow every insertion or removal of a
    // column; the scroll bars depend on it.
    m_contentWidth = m_header->GetTotalWidth();
    UpdateScrollBars();
}

void ReportListView::SetContentWidth(int32_t width)
{
    // This width holds only until a column change calls UpdateContentWidth, which overwrites it
    // with the header's total.
    m_contentWidth = width;
    UpdateScrollBars();
}

// ---------------------------------------------------------------------------
// Rows

ReportListViewItem* ReportListView::GetItem(int32_t index) const
{
    // The index counts display rows, group rows and hidden rows included. It is not an index into
    // m_items, which GetItemAt takes. Out of range gives null, and callers such as DeleteItem rely
    // on that as their range check.
    if (index < 0 || index >= m_rows.Count())
        return nullptr;
    return const_cast<DynPtrArray<ReportListViewItem>&>(m_rows).At(index);
}

ReportListViewItem* ReportListView::GetItemAt(int32_t itemIndex) const
{
    if (itemIndex < 0 || itemIndex >= m_items.Count())
        return nullptr;
    return const_cast<DynPtrArray<ReportListViewItem>&>(m_items).At(itemIndex);
}

ReportListViewGroup* ReportListView::GetGroupAt(int32_t groupIndex) const
{
    if (groupIndex < 0 || groupIndex >= m_groups.Count())
        return nullptr;
    return const_cast<DynPtrArray<ReportListViewGroup>&>(m_groups).At(groupIndex);
}

int32_t ReportListView::FindRow(const ReportListViewItem* row) const
{
    if (!row)
        return -1;
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        if (GetItem(i) == row)
            return i;
    return -1;
}

int32_t ReportListView::FindItemByData(uint64_t userData) const
{
    // Returns the display row, not the position in m_items. Group rows are skipped even if their
    // userData matches, and the first match wins.
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        ReportListViewItem* row = GetItem(i);
        if (!row->IsGroup() && row->userData == userData)
            return i;
    }
    return -1;
}

int32_t ReportListView::GroupInsertPosition(int32_t groupId) const
{
    // After the last row of the group's block: its group row and the item
    // rows that follow it.
    int32_t position = -1;
    // The position is set only once the group row itself is met, so items with the same id further
    // up are ignored. For rows G1, a, b, G2, c with a and b in group 1, it moves through 1, 2 and
    // 3, and G2 ends the search with 3. A group without a row gives the end of the list.
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        ReportListViewItem* row = GetItem(i);
        if (row->IsGroup()) {
            if (row->group == groupId)
                position = i + 1;
            else if (position >= 0)
                return position;
        } else if (position >= 0) {
            if (row->group == groupId)
                position = i + 1;
            else
                return position;
        }
    }
    return position >= 0 ? position : m_rows.Count();
}

ReportListViewGroup* ReportListView::FindGroup(int32_t groupId) const
{
    // Ids are not checked for duplicates when groups are added; the first group added with the id
    // is the one found.
    for (int32_t i = 0; i < m_groups.Count(); ++i)
        if (GetGroupAt(i)->group == groupId)
            return GetGroupAt(i);
    return nullptr;
}

int32_t ReportListView::FindGroupByCaption(const VokText& caption) const
{
    // The result is the group's id, not its index. -1 for no match is also the id that a new row
    // starts with.
    for (int32_t i = 0; i < m_groups.Count(); ++i)
        if (GetGroupAt(i)->text.Equals(caption))
            return GetGroupAt(i)->group;
    return -1;
}

int32_t ReportListView::ItemsInGroup(int32_t groupId) const
{
    // Counts in m_items, so group rows are left out while items hidden by a collapsed group are
    // included.
    int32_t count = 0;
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (GetItemAt(i)->group == groupId)
            ++count;
    return count;
}

void ReportListView::ShiftIndices(int32_t from, int32_t to, int32_t delta)
{
    // Selection and focus are stored as row indices, not pointers, so every insertion or removal
    // in m_rows must be matched by a shift here. A focus of -1 stays put, since the callers pass a
    // start of 0 or more.
    for (int32_t i = 0; i < m_selection.Count(); ++i) {
        int32_t& entry = m_selection.At(i);
        if (entry >= from && entry <= to)
            entry += delta;
    }
    if (m_focusRow >= from && m_focusRow <= to)
        m_focusRow += delta;
}

void ReportListView::RenumberForInsert(int32_t position)
{
    // The upper bound stops one short of INT32_MAX, so adding 1 cannot overflow.
    ShiftIndices(position, INT32_MAX - 1, 1);
}

void ReportListView::RenumberForRemove(int32_t index)
{
    // The removed row leaves the selection first, walking backwards because RemoveAt closes the
    // gap; then the rows below move up. Removing row 3 turns a selection of 1, 3, 5 into 1, 4. If
    // the focus was on row 3, it becomes -1.
    for (int32_t i = m_selection.Count() - 1; i >= 0; --i)
        if (m_selection.At(i) == index)
            m_selection.RemoveAt(i);
    if (m_focusRow == index)
        m_focusRow = -1;
    ShiftIndices(index + 1, INT32_MAX - 1, -1);
}

int32_t ReportListView::AddGroup(ReportListViewGroup* group, int32_t position)
{
    if (!group)
        return -1;
    // The list takes ownership of the group through m_groups; m_rows gets just a second reference
    // for the display order.
    m_groups.InsertAt(group, m_groups.Count());
    return InsertRow(group, position);
}

int32_t ReportListView::AddItem(ReportListViewItem* item, int32_t groupId)
{
    if (!item)
        return -1;
    item->group = groupId;
    m_items.InsertAt(item, m_items.Count());
    ReportListViewGroup* group = FindGroup(groupId);
    // Hidden before InsertRow, so that the row already has its final state when InsertRow updates
    // the scroll bars.
    if (m_collapsible && group && !group->expanded)
        item->shown = 0;
    // An item with a negative id, or in a list without groups, goes to the end. Otherwise it goes
    // behind the last row of its group's block.
    int32_t position = m_groups.Count() > 0 && groupId >= 0 ? GroupInsertPosition(groupId)
                                                            : m_rows.Count();
    position = InsertRow(item, position);
    // The first item turns the group's hasItems flag on. The group row is repainted because its
    // state changed; later items skip this.
    if (group && !group->hasItems) {
        group->hasItems = 1;
        InvalidateRow(FindRow(group));
    }
    return position;
}

int32_t ReportListView::InsertRow(ReportListViewItem* row, int32_t position)
{
    EndHover();
    // A position outside the list means append, so the value returned can differ from the one
    // passed in.
    if (position < 0 || position > m_rows.Count())
        position = m_rows.Count();
    m_rows.InsertAt(row, position);
    RenumberForInsert(position);
    if (m_handle)
        Invalidate(nullptr, true);
    UpdateScrollBars();
    return position;
}

int32_t ReportListView::RemoveRow(int32_t index)
{
    EndHover();
    if (!GetItem(index))
        return 0;
    // Only the reference in m_rows goes. The object stays alive, because DeleteItem still reads it
    // afterwards and then frees it through m_groups or m_items.
    RenumberForRemove(index);
    m_rows.RemoveAt(index, false);
    if (m_handle)
        Invalidate(nullptr, true);
    UpdateScrollBars();
    return 0;
}

int32_t ReportListView::DeleteItem(int32_t index)
{
    ReportListViewItem* row = GetItem(index);
    if (!row)
        return 0;
    int32_t count = 0;
    ReportListViewGroup* group;
    // In a collapsible list, deleting a group row deletes its items too. Otherwise only the group
    // row goes and the items stay.
    if (m_collapsible && row->IsGroup()) {
        group = static_cast<ReportListViewGroup*>(row);
        for (int32_t i = 0; i < m_rows.Count(); ++i) {
            ReportListViewItem* each = GetItem(i);
            if (!each->IsGroup() && each->group == group->group) {
                DeleteItem(i);
                // The next row has moved into slot i, so the same index is looked at again.
                --i;
                ++count;
            }
        }
        // Items deleted above the group row would have moved it, so its index is looked up afresh.
        index = FindRow(row);
    } else {
        group = FindGroup(row->group);
    }
    RemoveRow(index);
    if (!row->IsGroup() && group && group != row) {
        bool others = false;
        // The row is still in m_items at this point and must be left out of the search. If no
        // other item has the group's id, hasItems goes back to 0.
        for (int32_t i = 0; i < m_items.Count() && !others; ++i)
            others = GetItemAt(i) != row && GetItemAt(i)->group == group->group;
        if (!others) {
            group->hasItems = 0;
            InvalidateRow(FindRow(group));
        }
    }
    if (row->IsGroup()) {
        for (int32_t i = 0; i < m_groups.Count(); ++i)
            if (GetGroupAt(i) == row) {
                // The owning array deletes the object here, so row must not be used past this
                // point.
                m_groups.RemoveAt(i, true);
                break;
            }
    } else {
        for (int32_t i = 0; i < m_items.Count(); ++i)
            if (GetItemAt(i) == row) {
                m_items.RemoveAt(i, true);
                break;
            }
    }
    // count is nonzero only when a group took items with it. The nested calls have a count of 0
    // and stay silent, so the whole deletion sends one notification.
    if (count != 0 && !m_notificationsOff)
        NotifySelectionChanged();
    return 1;
}

LRESULT ReportListView::DeleteAllItems(int32_t clearColumns, int32_t clearImages)
{
    EndHover();
    // Remembered before the selection is emptied, so that a notification goes out only if
    // something had been selected.
    bool selected = m_selection.Count() > 0;
    m_rows.Clear();
    m_groups.DeleteAll(true);
    m_groups.Clear();
    m_items.DeleteAll(true);
    m_items.Clear();
    m_selection.RemoveAll();
    m_focusRow = -1;
    if (clearColumns) {
        m_header->DeleteAllColumns();
        m_contentWidth = m_header->GetTotalWidth();
    }
    if (clearImages && m_images)
        m_images->RemoveAll();
    UpdateScrollBars();
    if (m_handle)
        Invalidate(nullptr, true);
    if (selected && !m_notificationsOff)
        return NotifySelectionChanged();
    return 0;
}

void ReportListView::DeleteItemsKeepGroups()
{
    EndHover();
    bool selected = m_selection.Count() > 0;
    // Backwards, because each removal moves the later rows down. The items are still alive here,
    // as IsGroup is asked of every row; they are deleted below, once m_rows no longer refers to
    // them.
    for (int32_t i = m_rows.Count() - 1; i >= 0; --i)
        if (!GetItem(i)->IsGroup())
            m_rows.RemoveAt(i, false);
    m_selection.RemoveAll();
    m_items.DeleteAll(true);
    m_items.Clear();
    for (int32_t i = 0; i < m_groups.Count(); ++i)
        GetGroupAt(i)->hasItems = 0;
    m_focusRow = -1;
    UpdateScrollBars();
    if (m_handle)
        Invalidate(nullptr, true);
    if (selected && !m_notificationsOff)
        NotifySelectionChanged();
}

int32_t ReportListView::MoveItemToGroup(ReportListViewItem* item, int32_t groupId)
{
    // A move into the item's present group does nothing and returns 0, so its position inside the
    // group is kept.
    if (!item || item->IsGroup() || item->group == groupId)
        return 0;
    ReportListViewGroup* oldGroup = FindGroup(item->group);
    ReportListViewGroup* newGroup = FindGroup(groupId);
    int32_t c = FindRow(item);
    item->group = groupId;
    if (c >= 0)
        m_rows.RemoveAt(c, false);
    // Worked out after the row was taken out, so d is already the row's final index and needs no
    // correction.
    int32_t d = GroupInsertPosition(groupId);
    m_rows.InsertAt(item, d);
    int32_t oldShown = item->shown;
    // The shown flag and the hasItems flags are touched only when both groups exist. The item
    // already carries its new id, so ItemsInGroup on the old group no longer counts it.
    if (m_collapsible && oldGroup && newGroup) {
        item->shown = newGroup->expanded ? 1 : 0;
        if (!newGroup->hasItems) {
            newGroup->hasItems = 1;
            InvalidateRow(FindRow(newGroup));
        }
        if (ItemsInGroup(oldGroup->group) == 0) {
            oldGroup->hasItems = 0;
            InvalidateRow(FindRow(oldGroup));
        }
    }
    if (c >= 0) {
        // Rows between the old and the new place shift by one towards the gap. For a move from 2
        // to 5, entry 2 becomes 5 and entries 3 to 5 become 2 to 4; for a move from 5 to 2,
        // entries 2 to 4 become 3 to 5. The focus row follows the same rule.
        for (int32_t i = 0; i < m_selection.Count(); ++i) {
            int32_t& entry = m_selection.At(i);
            if (entry == c)
                entry = d;
            else if (d > c && entry > c && entry <= d)
                --entry;
            else if (d < c && entry >= d && entry < c)
                ++entry;
        }
        if (m_focusRow == c)
            m_focusRow = d;
        else if (d > c && m_focusRow > c && m_focusRow <= d)
            --m_focusRow;
        else if (d < c && m_focusRow >= d && m_focusRow < c)
            ++m_focusRow;
    } else {
        // The item had no row before, so this is a plain insertion for selection and focus.
        RenumberForInsert(d);
    }
    if (oldShown != item->shown)
        UpdateScrollBars();
    if (m_handle)
        Invalidate(nullptr, true);
    return 1;
}

void ReportListView::RemoveEmptyGroups()
{
    // Backwards, because DeleteItem also removes the group from m_groups. Emptiness is judged by
    // hasItems, which AddItem, DeleteItem and MoveItemToGroup keep up to date.
    for (int32_t i = m_groups.Count() - 1; i >= 0; --i) {
        ReportListViewGroup* group = GetGroupAt(i);
        int32_t row = FindRow(group);
        if (!group->hasItems && row >= 0)
            DeleteItem(row);
    }
}

// ---------------------------------------------------------------------------
// Texts and images

int32_t ReportListView::SetItemText(int32_t index, int32_t column, const char16_t* text)
{
    ReportListViewItem* row = GetItem(index);
    return row ? row->SetText(column, VokText(text ? text : u""), 1) : 0;
}

int32_t ReportListView::SetItemTextF(int32_t index, int32_t column, const char16_t* format, ...)
{
    ReportListViewItem* row = GetItem(index);
    // Checked before the arguments are formatted; a missing row returns 0. The text has to fit a
    // buffer of 1024 characters.
    if (!row)
        return 0;
    char16_t buffer[1024];
    va_list args;
    va_start(args, format);
    VokFormatV(buffer, 1024, format, args);
    va_end(args);
    return row->SetText(column, VokText(buffer), 1);
}

int32_t ReportListView::SetItemInt(int32_t index, int32_t column, int32_t value)
{
    ReportListViewItem* row = GetItem(index);
    if (!row)
        return 0;
    VokText text;
    text.Format(u"%d", value);
    return row->SetText(column, text, 1);
}

int32_t ReportListView::SetItemReal(int32_t index, int32_t column, double value,
                                    int32_t minDecimals, int32_t maxDecimals)
{
    ReportListViewItem* row = GetItem(index);
    if (!row)
        return 0;
    VokText text;
    // The number is written by SetFeetInches with the given limits on decimals, not by a plain
    // number format.
    text.SetFeetInches(value, minDecimals, maxDecimals, false, false, false);
    return row->SetText(column, text, 1);
}

VokText ReportListView::GetItemText(int32_t index, int32_t column) const
{
    ReportListViewItem* row = GetItem(index);
    return row ? VokText(row->GetText(column)) : VokText();
}

ImageList* ReportListView::SetImageList(ImageList* list, int32_t owned)
{
    ImageList* previous = m_images;
    // An owned list that is replaced is deleted, and null is returned for it. A list that was not
    // owned is handed back to the caller. Passing the current list again deletes nothing and just
    // sets the ownership anew.
    if (m_ownsImages && previous && previous != list) {
        delete previous;
        previous = nullptr;
    }
    m_images = list;
    m_ownsImages = owned ? 1 : 0;
    UpdateScrollBars();
    if (m_handle)
        Invalidate(nullptr, true);
    return previous;
}

SIZE ReportListView::GetGlyphSize() const
{
    // The glyphs exist only while groups are collapsible; without them the size is 0 by 0.
    if (!m_collapsible || !m_glyphs)
        return SIZE{ 0, 0 };
    return m_glyphs->CellSize();
}

// ---------------------------------------------------------------------------
// Groups

int32_t ReportListView::SetGroupsCollapsible(int32_t on)
{
    on = on ? 1 : 0;
    if (on == m_collapsible)
        return on;
    int32_t previous = m_collapsible;
    if (on) {
        SIZE cell = { 16, 16 };
        m_glyphs = new ImageList(cell, ILC_COLOR4 | ILC_MASK, 0, 1);
        ResourceRef resource(IDB_TREE_BUTTONS, GetGuiResourceModule().CStr());
        m_glyphs->AddStrip(new wBitmap(resource, false, false), cell, 0, -1, true,
                           RGBColour(192, 192, 192));
        m_collapsible = 1;
    } else {
        // The groups must be expanded while m_collapsible is still set, since ExpandGroup returns
        // at once without it. Otherwise items of collapsed groups would stay hidden with no button
        // to show them.
        ExpandAllGroups(0);
        delete m_glyphs;
        m_glyphs = nullptr;
        m_collapsible = 0;
    }
    if (m_handle)
        Invalidate(nullptr, true);
    return previous;
}

void ReportListView::ExpandGroup(int32_t groupId, int32_t notify)
{
    if (!m_collapsible)
        return;
    ReportListViewGroup* group = FindGroup(groupId);
    if (group && !group->expanded) {
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t i = 0; i < m_rows.Count(); ++i) {
            ReportListViewItem* row = GetItem(i);
            // The group row carries the same id, so it is normally the first row found, and its
            // items follow.
            if (row->group == groupId) {
                row->shown = 1;
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        group->expanded = 1;
        if (first >= 0) {
            UpdateScrollBars();
            // The last row is brought into view first and the first row second, so if the group is
            // taller than the view, its beginning wins.
            EnsureVisible(last);
            EnsureVisible(first);
            if (m_handle)
                Invalidate(nullptr, true);
        }
    }
    // Sent even if the group was already expanded or does not exist. Callers that treat many
    // groups pass 0 and send one message themselves.
    if (notify && m_handle)
        SendMessageW(m_handle, GroupsChangedMessage, 0, 0);
}

void ReportListView::CollapseGroup(int32_t groupId, int32_t notify)
{
    if (!m_collapsible)
        return;
    ReportListViewGroup* group = FindGroup(groupId);
    if (group && group->expanded) {
        bool found = false;
        for (int32_t i = 0; i < m_rows.Count(); ++i) {
            ReportListViewItem* row = GetItem(i);
            // Only the items are hidden; the group row stays, as it is needed to expand the group
            // again.
            if (!row->IsGroup() && row->group == groupId) {
                row->shown = 0;
                found = true;
            }
        }
        group->expanded = 0;
        if (found) {
            UpdateScrollBars();
            if (m_handle)
                Invalidate(nullptr, true);
        }
    }
    if (notify && m_handle)
        SendMessageW(m_handle, GroupsChangedMessage, 0, 0);
}

void ReportListView::ToggleGroup(int32_t index)
{
    ReportListViewItem* row = GetItem(index);
    if (!m_collapsible || !row || !row->IsGroup())
        return;
    // The cast holds because IsGroup was checked above.
    if (static_cast<ReportListViewGroup*>(row)->expanded)
        CollapseGroup(row->group, 1);
    else
        ExpandGroup(row->group, 1);
}

void ReportListView::ExpandAllGroups(int32_t reverse)
{
    if (!m_collapsible)
        return;
    int32_t count = m_groups.Count();
    for (int32_t n = 0; n < count; ++n) {
        // Each expansion scrolls its group into view, so the order decides where the list ends up.
        // With 3 groups, a nonzero reverse treats 2, 1, 0 and finishes at the first group.
        ReportListViewGroup* group = GetGroupAt(reverse ? count - 1 - n : n);
        if (!group->expanded)
            ExpandGroup(group->group, 0);
    }
    if (m_handle)
        SendMessageW(m_handle, GroupsChangedMessage, 0, 0);
}

void ReportListView::CollapseAllGroups()
{
    if (!m_collapsible)
        return;
    // The groups stay in m_groups when collapsed, so the index remains valid throughout the loop.
    // One message follows for all of them.
    for (int32_t i = 0; i < m_groups.Count(); ++i)
        if (GetGroupAt(i)->expanded)
            CollapseGroup(GetGroupAt(i)->group, 0);
    if (m_handle)
        SendMessageW(m_handle, GroupsChangedMessage, 0, 0);
}

int32_t ReportListView::ExpandGroupByCaption(const VokText& caption)
{
    for (int32_t i = 0; i < m_groups.Count(); ++i)
        if (GetGroupAt(i)->text.Equals(caption)) {
            // The result 1 says that the caption was found, not that anything changed. With equal
            // captions, the first group is taken.
            ExpandGroup(GetGroupAt(i)->group, 1);
            return 1;
        }
    return 0;
}

int32_t ReportListView::CollapseGroupByCaption(const VokText& caption)
{
    for (int32_t i = 0; i < m_groups.Count(); ++i)
        if (GetGroupAt(i)->text.Equals(caption)) {
            CollapseGroup(GetGroupAt(i)->group, 1);
            return 1;
        }
    return 0;
}

int32_t ReportListView::GetExpandedGroups(DynPtrArray<VokText>& captions) const
{
    // Previous entries are deleted, not merely dropped. The new ones are separately allocated
    // copies, so they do not depend on the groups staying alive.
    captions.DeleteAll();
    captions.Clear();
    for (int32_t i = 0; i < m_groups.Count(); ++i)
        if (GetGroupAt(i)->expanded)
            captions.InsertAt(new VokText(GetGroupAt(i)->text), captions.Count());
    return captions.Count();
}

// ---------------------------------------------------------------------------
// Notifications

HWND ReportListView::NotifyTarget() const
{
    // Takes the nearest ancestor that has a window handle; ancestors without one are passed over.
    // Null if there is none, in which case the notifications return 0.
    for (Window* up = m_parent; up; up = up->Parent())
        if (up->Handle())
            return up->Handle();
    return nullptr;
}

LRESULT ReportListView::NotifySelectionChanged()
{
    if (m_notificationsOff)
        return 0;
    HWND target = NotifyTarget();
    if (!target)
        return 0;
    // Built like the message of a standard control: id in the low word, code in the high word, and
    // the list's handle in lParam.
    return SendMessageW(target, WM_COMMAND, MAKEWPARAM(m_controlId, SelChangeCode),
                        reinterpret_cast<LPARAM>(m_handle));
}

LRESULT ReportListView::NotifyChosen()
{
    HWND target = NotifyTarget();
    // Unlike the selection message, this ignores m_notificationsOff. Both parameters are 0, so the
    // receiver is not told which list or row was meant; the same goes for NotifyActivated.
    return target ? SendMessageW(target, ChosenMessage, 0, 0) : 0;
}

LRESULT ReportListView::NotifyActivated()
{
    HWND target = NotifyTarget();
    return target ? SendMessageW(target, ActivatedMessage, 0, 0) : 0;
}

bool ReportListView::AddSelChangeHandler(const EvtHandler& handler)
{
    // Uses the same id, code and handle that NotifySelectionChanged puts into its WM_COMMAND, so
    // the handler matches this list's messages. Removal has to name the same values.
    return AddHandler(handler, WM_COMMAND, m_controlId, SelChangeCode, m_handle);
}

bool ReportListView::RemoveSelChangeHandler(const EvtHandler& handler)
{
    return RemoveHandler(handler, WM_COMMAND, m_controlId, SelChangeCode, m_handle);
}

bool ReportListView::AddChosenHandler(const EvtHandler& handler)
{
    // Registered on an ancestor, because NotifyChosen sends its message there and not to the list.
    // Without such an ancestor nothing is registered and the result is false.
    Window* target = FindLiveAncestor();
    return target && target->AddHandler(handler, ChosenMessage);
}

bool ReportListView::RemoveChosenHandler(const EvtHandler& handler)
{
    Window* target = FindLiveAncestor();
    return target && target->RemoveHandler(handler, ChosenMessage);
}

bool ReportListView::AddActivateHandler(const EvtHandler& handler)
{
    Window* target = FindLiveAncestor();
    return target && target->AddHandler(handler, ActivatedMessage);
}

bool ReportListView::RemoveActivateHandler(const EvtHandler& handler)
{
    Window* target = FindLiveAncestor();
    return target && target->RemoveHandler(handler, ActivatedMessage);
}

bool ReportListView::AddGroupsChangedHandler(const EvtHandler& handler)
{
    // Registered on the list itself, since the expand and collapse methods send this message to
    // m_handle.
    return AddHandler(handler, GroupsChangedMessage);
}

bool ReportListView::RemoveGroupsChangedHandler(const EvtHandler& handler)
{
    return RemoveHandler(handler, GroupsChangedMessage);
}

LRESULT ReportListView::OnHideTip(const WinMessage&)
{
    if (m_tip)
        m_tip->Hide();
    return 0;
}
