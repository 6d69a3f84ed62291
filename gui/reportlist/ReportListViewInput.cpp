// The report list: selection, focus row, mouse, keyboard, incremental search
// and the context menu.

#include "gui/reportlist/ReportListView.h"

#include "app/Application.h"
#include "app/Timer.h"
#include "core/UiText.h"
#include "gui/controls/ScrollBar.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wCursor.h"
#include "gui/menus/Menu.h"
#include "gui/menus/PopupMenu.h"
#include "gui/reportlist/VokHeaderControl.h"
#include "app/ResourceTexts.h"
#include "gui/resources/VokResources.h"

namespace {

// Yields false when no Application object exists, so the list then falls back to ordinary
// clicking.
bool RlSingleClickMode()
{
    Application* app = *Application::Instance();
    return app && app->IsSingleClickShell();
}

// GetKeyState sets the high bit of its 16-bit result while the key is down, which makes the value
// negative. It reports the state as of the message being processed, not the physical key at this
// instant.
bool RlKeyDown(int key)
{
    return GetKeyState(key) < 0;
}

char16_t RlUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// 2: equal, 1: text begins with prefix, 0: neither; ASCII letters without case.
int32_t RlPrefixMatch(const char16_t* text, const VokText& prefix)
{
    // The test for the end of text comes first, so a text shorter than the prefix stops the loop
    // at its terminator. With prefix "rep", "Report" leaves i at 3 on 'o' and gives 1, while "REP"
    // ends there and gives 2.
    int32_t i = 0;
    for (; i < prefix.Length(); ++i)
        if (!text[i] || RlUpper(text[i]) != RlUpper(prefix.CStr()[i]))
            return 0;
    return text[i] ? 1 : 2;
}

// A range of rows: no first means every row, no last the first alone; the
// two in order.
void OrderRange(int32_t& first, int32_t& last, int32_t rowCount)
{
    // With 10 rows, (-1, x) becomes (0, 9) whatever x is, (5, -1) becomes (5, 5), and (7, 3) is
    // swapped below to (3, 7).
    if (first < 0) {
        first = 0;
        last = rowCount - 1;
    } else if (last < 0) {
        last = first;
    }
    if (first > last) {
        const int32_t swap = first;
        first = last;
        last = swap;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Selection

bool ReportListView::IsMultiSelect()
{
    // Once the window exists its live style decides; before that the stored style has to answer.
    return m_handle ? (GetStyle() & LBS_MULTIPLESEL) != 0 : (m_style & LBS_MULTIPLESEL) != 0;
}

// n is a position within the selection, not a row index. Out-of-range positions give null, so
// callers can count up until nothing comes back.
ReportListViewItem* ReportListView::GetSelectedItem(int32_t n) const
{
    if (n < 0 || n >= m_selection.Count())
        return nullptr;
    return GetItem(const_cast<DynArray<int32_t>&>(m_selection).At(n));
}

int32_t ReportListView::GetSelection(DynArray<int32_t>& list) const
{
    list = m_selection;
    return list.Count();
}

// Returns the position within the selection, or -1. A count from 0 up to the selection size limits
// the search to that many leading entries; a negative or larger one searches them all. The scan is
// linear, so calling it for each row costs rows times selected entries.
int32_t ReportListView::FindInSelection(int32_t index, int32_t count) const
{
    DynArray<int32_t>& selection = const_cast<DynArray<int32_t>&>(m_selection);
    int32_t limit = count < 0 || count > selection.Count() ? selection.Count() : count;
    for (int32_t i = 0; i < limit; ++i)
        if (selection.At(i) == index)
            return i;
    return -1;
}

// A raw insertion: it does not check whether the row is selectable or already listed, and it
// neither repaints nor notifies. Select and SelectRange do that work themselves.
int32_t ReportListView::AddSelectionEntry(int32_t index)
{
    EndHover();
    return m_selection.InsertAt(index, -1);
}

// Takes a position as returned by FindInSelection, not a row index. Hover ends even when the
// position is out of range and 0 is returned.
int32_t ReportListView::RemoveSelectionEntry(int32_t position)
{
    EndHover();
    if (position < 0 || position >= m_selection.Count())
        return 0;
    m_selection.RemoveAt(position);
    return 1;
}

// Filtered rows are refused in either mode. With displayedOnly at 0, a row that is currently not
// shown still qualifies, which lets range and group selection reach such rows. Group rows qualify
// only while m_groupsSelectable is set.
int32_t ReportListView::IsSelectable(int32_t index, int32_t displayedOnly) const
{
    ReportListViewItem* row = GetItem(index);
    if (!row || row->filtered)
        return 0;
    if (displayedOnly && !row->IsShown())
        return 0;
    return !row->IsGroup() || m_groupsSelectable ? 1 : 0;
}

// The search starts after index, so passing -1 begins at the first row. It does not wrap; -1 means
// no selectable row follows.
int32_t ReportListView::NextSelectable(int32_t index) const
{
    for (int32_t i = index + 1; i < m_rows.Count(); ++i)
        if (IsSelectable(i, 1))
            return i;
    return -1;
}

int32_t ReportListView::PrevSelectable(int32_t index) const
{
    // An index past the end is pulled back to the row count, so the loop starts at the last row.
    if (index > m_rows.Count())
        index = m_rows.Count();
    for (int32_t i = index - 1; i >= 0; --i)
        if (IsSelectable(i, 1))
            return i;
    return -1;
}

// Makes index the focus row and the sole selected row; -1 clears both. Returns 1 when the
// selection changed or was already exactly this row, and 0 when it is locked or nothing changed.
// Callers that need to keep the focus row must save and restore it around the call.
int32_t ReportListView::Select(int32_t index, int32_t notify)
{
    // The lock is tested before m_focusRow is touched, so a locked list keeps its focus row as
    // well.
    if (m_selectionLocked)
        return 0;
    int32_t oldFocus = m_focusRow;
    m_focusRow = index;
    if (oldFocus != index)
        InvalidateRow(oldFocus);
    // Selecting the sole selected row again ends here without a notification, unless
    // m_reselectNotify asks for one. The focus has already moved by then.
    if (m_selection.Count() == 1 && m_selection.At(0) == index && !m_reselectNotify)
        return 1;
    bool changed = false;
    if (index < 0 || m_selection.Count() > 0) {
        // Runs backwards because each removal shifts the entries behind it.
        for (int32_t i = m_selection.Count() - 1; i >= 0; --i) {
            int32_t entry = m_selection.At(i);
            m_selection.RemoveAt(i);
            InvalidateRow(entry);
            changed = true;
        }
    }
    ReportListViewItem* row = GetItem(index);
    // IsShown is not tested here, so a row that is not displayed can be selected by index.
    if (index >= 0 && row && (!row->IsGroup() || m_groupsSelectable) && !row->filtered) {
        m_selection.InsertAt(index, -1);
        InvalidateRow(index);
        changed = true;
    } else {
        // A row that cannot be selected still becomes the focus row and needs repainting as such.
        InvalidateRow(index);
    }
    if (m_handle)
        Update();
    if (notify && changed && !m_notificationsOff)
        NotifySelectionChanged();
    return changed ? 1 : 0;
}

// Adds rows to the selection and leaves existing entries and the focus row alone. Rows already
// selected are skipped, so the list gets no duplicates and a range that adds nothing sends no
// notification. Rows in the range that are not displayed are included too.
int32_t ReportListView::SelectRange(int32_t first, int32_t last, int32_t notify)
{
    OrderRange(first, last, m_rows.Count());
    bool added = false;
    // The second condition protects against a last that lies beyond the final row.
    for (int32_t i = first; i <= last && i < m_rows.Count(); ++i) {
        if (IsSelectable(i, 0) && FindInSelection(i, -1) < 0) {
            m_selection.InsertAt(i, -1);
            InvalidateRow(i);
            added = true;
        }
    }
    if (m_handle)
        Update();
    if (added && notify && !m_notificationsOff)
        NotifySelectionChanged();
    return 1;
}

// Flips each row of the range on its own. In a single-select list each newly selected row first
// displaces the previous one: toggling 3 to 5 with nothing selected leaves just row 5. Returns 0
// only if a removal reports failure.
int32_t ReportListView::ToggleRange(int32_t first, int32_t last, int32_t notify)
{
    OrderRange(first, last, m_rows.Count());
    bool changed = false;
    int32_t result = 1;
    for (int32_t i = first; i <= last && i < m_rows.Count(); ++i) {
        int32_t position = FindInSelection(i, -1);
        if (position >= 0) {
            if (m_selection.RemoveAt(position) < 0)
                result = 0;
            changed = true;
        } else if (IsSelectable(i, 0)) {
            if (!IsMultiSelect() && m_selection.Count() > 0) {
                // Select(-1, 0) also resets m_focusRow to -1, so the focus is saved and put back.
                // Notifications are held off meanwhile so that the caller gets one for the whole
                // range at the end.
                int32_t off = m_notificationsOff;
                m_notificationsOff = 1;
                int32_t focus = m_focusRow;
                Select(-1, 0);
                m_focusRow = focus;
                m_notificationsOff = off;
            }
            m_selection.InsertAt(i, -1);
            changed = true;
        }
        InvalidateRow(i);
    }
    if (m_handle)
        Update();
    if (changed && notify && !m_notificationsOff)
        NotifySelectionChanged();
    return result;
}

// Leaves the focus row where it is and returns 1 even when the row was not selected. It marks the
// row for repainting without calling Update, so a caller that needs the change on screen at once
// must do that.
int32_t ReportListView::Deselect(int32_t index, int32_t notify)
{
    int32_t position = FindInSelection(index, -1);
    if (position >= 0) {
        m_selection.RemoveAt(position);
        InvalidateRow(index);
        if (notify && !m_notificationsOff)
            NotifySelectionChanged();
    }
    return 1;
}

// Replaces the item selection with the items of one group: selectable members are added and items
// of other groups dropped. Group rows are passed over, so one that was selected stays so. Returns
// the number of entries added or removed.
int32_t ReportListView::SelectGroupItems(int32_t groupId)
{
    int32_t changed = 0;
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        ReportListViewItem* row = GetItem(i);
        if (row->IsGroup())
            continue;
        int32_t position = FindInSelection(i, -1);
        if (row->group == groupId) {
            if (position < 0 && IsSelectable(i, 0)) {
                m_selection.InsertAt(i, -1);
                InvalidateRow(i);
                ++changed;
            }
        } else if (position >= 0) {
            m_selection.RemoveAt(position);
            InvalidateRow(i);
            ++changed;
        }
    }
    // The focus goes to the group's own row rather than to one of its items, so a following Space
    // or arrow key works from there.
    int32_t oldFocus = m_focusRow;
    m_focusRow = FindRow(FindGroup(groupId));
    InvalidateRow(oldFocus);
    InvalidateRow(m_focusRow);
    if (m_handle)
        Update();
    if (changed && !m_notificationsOff)
        NotifySelectionChanged();
    return changed;
}

// Inverts each item of the group and leaves other groups alone. If rows 4, 5 and 6 belong to it
// and 5 is selected, 4 and 6 end up selected and the result is 3.
int32_t ReportListView::ToggleGroupItems(int32_t groupId)
{
    int32_t changed = 0;
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        ReportListViewItem* row = GetItem(i);
        if (row->IsGroup() || row->group != groupId)
            continue;
        int32_t position = FindInSelection(i, -1);
        if (position >= 0) {
            m_selection.RemoveAt(position);
            ++changed;
        } else if (IsSelectable(i, 0)) {
            m_selection.InsertAt(i, -1);
            ++changed;
        }
        InvalidateRow(i);
    }
    int32_t oldFocus = m_focusRow;
    m_focusRow = FindRow(FindGroup(groupId));
    InvalidateRow(oldFocus);
    InvalidateRow(m_focusRow);
    if (m_handle)
        Update();
    if (changed && !m_notificationsOff)
        NotifySelectionChanged();
    return changed;
}

// In mode 0 the list refuses activation by mouse and also acts on button release. In mode 1 a
// click takes the keyboard focus, and pressing on an empty area starts the marquee.
int32_t ReportListView::SetFocusMode(int32_t value)
{
    int32_t previous = m_focusMode;
    m_focusMode = value;
    return previous;
}

// While this is set, Select returns 0 without moving the focus or changing the selection. The
// previous value is returned so that a caller can restore it.
int32_t ReportListView::SetSelectionLocked(int32_t value)
{
    int32_t previous = m_selectionLocked;
    m_selectionLocked = value;
    return previous;
}

// Returns the new value, where the neighbouring setters return the previous one.
int32_t ReportListView::SetReselectNotify(int32_t value)
{
    m_reselectNotify = value;
    return value;
}

// Returns the previous value so that nested callers can restore it, as ToggleRange does by hand.
int32_t ReportListView::SetNotificationsOff(int32_t value)
{
    int32_t previous = m_notificationsOff;
    m_notificationsOff = value;
    return previous;
}

// In track mode the mouse and MoveFocus move a separate tracked row and leave the selection alone.
// When the mode is already on, the row argument is ignored, so this call cannot be used to move
// the tracked row.
int32_t ReportListView::SetTrackMode(int32_t on, int32_t row)
{
    int32_t previous = m_trackMode;
    on = on ? 1 : 0;
    if (on == m_trackMode)
        return previous;
    m_trackMode = on;
    if (on) {
        m_trackedRow = row;
        InvalidateRow(row);
    } else if (m_trackedRow != -1) {
        int32_t old = m_trackedRow;
        m_trackedRow = -1;
        InvalidateRow(old);
    }
    return previous;
}

void ReportListView::EndHover()
{
    // Capture is released only if this window still holds it, since another window may have taken
    // it in the meantime.
    if (m_hoverCapture) {
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        if (m_handle && GetCapture() == m_handle)
            ReleaseCapture();
        m_hoverCapture = 0;
    }
    // Stopped even without hover capture, so no pending hover click fires after a selection change
    // or key action.
    if (m_hoverTimer)
        m_hoverTimer->Stop();
}

// ---------------------------------------------------------------------------
// Clicks and moves

int32_t ReportListView::ClickRow(int32_t index, int32_t shift, int32_t ctrl)
{
    if (index < 0)
        return 0;
    // Drops the tracked row but leaves track mode itself on; the next mouse move can set a new
    // one.
    if (m_trackMode) {
        InvalidateRow(m_trackedRow);
        m_trackedRow = -1;
    }
    if (m_focusMode == 1 && m_handle)
        ::SetFocus(m_handle);
    ReportListViewItem* row = GetItem(index);
    bool multi = IsMultiSelect();
    // A group row that cannot be selected stands for its items in a multi-select list: a plain
    // click selects them, Ctrl toggles them. Other unselectable rows ignore the click and leave
    // the focus unchanged.
    if (!IsSelectable(index, 1)) {
        if (row && row->IsGroup() && multi) {
            if (ctrl)
                ToggleGroupItems(row->group);
            else
                SelectGroupItems(row->group);
        }
        return 0;
    }
    // The old focus row must be read before it is overwritten, because it is the anchor of a Shift
    // range. With focus on 2, Shift-clicking 5 selects 2 to 5 and makes 5 the next anchor.
    int32_t previous = m_focusRow;
    m_focusRow = index;
    InvalidateRow(index);
    if (shift && multi) {
        int32_t anchor = previous >= 0 ? previous : 0;
        int32_t before = m_selection.Count();
        bool changed = false;
        if (!ctrl) {
            // Reduces the selection to the anchor, which also moves the focus there; the next line
            // moves it back to the clicked row. With Ctrl held this step is skipped, so the range
            // is added to what is already selected.
            changed = Select(anchor, 0) != 0;
            m_focusRow = index;
        }
        SelectRange(anchor, index, 0);
        // Both steps above run silently, so a Shift-click sends at most one notification.
        if ((changed || m_selection.Count() != before) && !m_notificationsOff)
            NotifySelectionChanged();
    } else if (ctrl && multi) {
        ToggleRange(index, index, 1);
    } else {
        Select(index, 1);
    }
    // Select found m_focusRow already equal to index and so did not repaint the row that lost the
    // focus.
    InvalidateRow(previous);
    if (m_handle)
        Update();
    return 0;
}

// Moves by displayed rows: the current row is turned into an ordinal, shifted, clamped and turned
// back. With 10 displayed rows, ordinal 8 plus 5 gives 13 and is clamped to 9. In track mode only
// the tracked row moves.
void ReportListView::MoveFocus(int32_t delta)
{
    int32_t current = m_trackMode ? m_trackedRow : m_focusRow;
    int32_t ordinal = RowToOrdinal(current);
    int32_t count = GetDisplayedCount();
    int32_t target = ordinal + delta;
    if (target >= count)
        target = count - 1;
    if (target < 0)
        target = 0;
    // With no rows the clamping ends at 0, which is no valid ordinal, so the count is tested
    // separately.
    if (count == 0 || target == ordinal)
        return;
    int32_t row = OrdinalToRow(target);
    if (m_trackMode) {
        InvalidateRow(m_trackedRow);
        m_trackedRow = row;
        InvalidateRow(row);
    } else {
        Select(row, 1);
    }
    EnsureVisible(m_trackMode ? m_trackedRow : m_focusRow);
}

// Keyboard navigation, which leaves track mode, unlike MoveFocus. With Ctrl just the focus row
// moves and the selection stays, so Space can then toggle single rows. A target outside the list
// is clamped; if that is the current row, nothing happens.
void ReportListView::MoveToOrdinal(int32_t target, bool ctrl)
{
    int32_t count = GetDisplayedCount();
    if (count == 0)
        return;
    if (target >= count)
        target = count - 1;
    if (target < 0)
        target = 0;
    int32_t current = m_trackMode ? m_trackedRow : m_focusRow;
    if (target == RowToOrdinal(current))
        return;
    SetTrackMode(0, -1);
    int32_t row = OrdinalToRow(target);
    if (ctrl) {
        int32_t old = m_focusRow;
        m_focusRow = row;
        InvalidateRow(old);
        InvalidateRow(row);
    } else {
        Select(row, 1);
    }
    EnsureVisible(m_focusRow);
}

void ReportListView::ScrollHorizontally(int32_t delta)
{
    if (!m_hScroll)
        return;
    ScrollRange range = m_hScroll->GetRange();
    // The last valid position is the maximum less one page. With maximum 500 and page 200, moving
    // 100 on from 250 stops at 300. The lower clamp runs last, so a page larger than the maximum
    // yields 0.
    int32_t end = range.maximum - int32_t(m_hScroll->GetPage());
    int32_t target = HorzPos() + delta;
    if (target > end)
        target = end;
    if (target < 0)
        target = 0;
    m_hScroll->SetPos(target, true, true);
}

// Returns 1 for a handled key and 0 to let OnMessage pass it to Control. Handled keys are consumed
// even when they change nothing, such as Up on the first row.
LRESULT ReportListView::OnKeyDownMessage(const WinMessage& message)
{
    bool ctrl = RlKeyDown(VK_CONTROL);
    // Movement starts from the tracked row while track mode is on, whereas Space and the group
    // keys act on m_focusRow.
    int32_t current = m_trackMode ? m_trackedRow : m_focusRow;
    int32_t ordinal = RowToOrdinal(current);
    ReportListViewItem* focus = GetItem(m_focusRow);
    switch (message.wParam) {
    case 'A':
        if (!ctrl)
            return 0;
        // A negative first means every row, so collapsed items are selected along with the
        // displayed ones.
        SelectRange(-1, -1, 1);
        return 1;
    case VK_SPACE:
        if (focus) {
            if (focus->IsGroup()) {
                if (ctrl)
                    ToggleGroupItems(focus->group);
                else
                    SelectGroupItems(focus->group);
            } else {
                ToggleRange(m_focusRow, m_focusRow, 1);
            }
        }
        return 1;
    case VK_RETURN:
        if (m_selection.Count() > 0) {
            EndHover();
            // A nonzero result from OnActivate means the activation was dealt with there, and the
            // notification is not sent.
            if (OnActivate() == 0)
                NotifyActivated();
        }
        return 1;
    case VK_SUBTRACT:
        if (m_collapsible)
            CollapseAllGroups();
        return 1;
    case VK_MULTIPLY:
        if (m_collapsible)
            ExpandAllGroups(0);
        return 1;
    case VK_DELETE:
        if (m_selection.Count() > 0) {
            EndHover();
            OnDeleteKey();
        }
        return 1;
    case VK_UP:
        MoveToOrdinal(ordinal - 1, ctrl);
        return 1;
    case VK_DOWN:
        MoveToOrdinal(ordinal + 1, ctrl);
        return 1;
    case VK_PRIOR:
        MoveToOrdinal(ordinal - GetRowsPerPage(), ctrl);
        return 1;
    case VK_NEXT:
        MoveToOrdinal(ordinal + GetRowsPerPage(), ctrl);
        return 1;
    case VK_HOME:
        MoveToOrdinal(0, ctrl);
        return 1;
    case VK_END:
        MoveToOrdinal(GetDisplayedCount() - 1, ctrl);
        return 1;
    case VK_LEFT:
    case VK_RIGHT: {
        bool left = message.wParam == VK_LEFT;
        if (m_collapsible && focus && focus->IsGroup()) {
            ReportListViewGroup* group = static_cast<ReportListViewGroup*>(focus);
            if (left && group->expanded)
                CollapseGroup(group->group, 1);
            else if (!left && !group->expanded)
                ExpandGroup(group->group, 1);
        } else {
            SIZE x = MeasureText(u"X");
            int32_t step = 4 * (x.cx - DlgUnitsX(4));
            ScrollHorizontally(left ? -step : step);
        }
        return 1;
    }
    default:
        return 0;
    }
}

// Dragging up or left puts the pointer before the anchor, so the edges are put in order. Anchor
// (80, 60) and pointer (20, 90) give left 20, top 60, right 80, bottom 90.
IntRect ReportListView::MarqueeRect() const
{
    IntRect rect(m_marqueeAnchor.x, m_marqueeAnchor.y, m_marqueePoint.x, m_marqueePoint.y);
    if (rect.left > rect.right) {
        int32_t swap = rect.left;
        rect.left = rect.right;
        rect.right = swap;
    }
    if (rect.top > rect.bottom) {
        int32_t swap = rect.top;
        rect.top = rect.bottom;
        rect.bottom = swap;
    }
    return rect;
}

void ReportListView::PaintMarquee(HDC dc, const IntRect& rect)
{
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // With this mode, drawing the same rectangle a second time restores the pixels. Each frame
    // drawn must therefore be erased with exactly the same coordinates, or traces stay on screen.
    int oldMode = SetROP2(dc, R2_NOTXORPEN);
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SetROP2(dc, oldMode);
    // The old objects go back into the device context first, because a pen must not be deleted
    // while it is selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// Erases old and draws rect. A rectangle with neither width nor height is skipped, which is how
// callers ask for drawing alone or erasing alone.
void ReportListView::DrawMarquee(const IntRect& rect, const IntRect& old)
{
    if (!m_handle)
        return;
    HDC dc = ::GetDC(m_handle);
    if (!dc)
        return;
    if (old.Width() != 0 || old.Height() != 0)
        PaintMarquee(dc, old);
    if (rect.Width() != 0 || rect.Height() != 0)
        PaintMarquee(dc, rect);
    ::ReleaseDC(m_handle, dc);
}

void ReportListView::EndMarquee(bool erase)
{
    if (!m_marquee)
        return;
    if (erase)
        DrawMarquee(IntRect(), MarqueeRect());
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once. The handler for that
    // message would otherwise call this method again and draw the frame back in.
    m_marquee = 0;
    m_marqueeFirst = m_marqueeLast = -1;
    m_marqueeRangeFirst = m_marqueeRangeLast = -1;
    if (m_handle && GetCapture() == m_handle)
        ReleaseCapture();
}

// Turns the marquee into a range of displayed ordinals and applies only the difference from the
// previous call, kept in m_marqueeRangeFirst and m_marqueeRangeLast. Its horizontal extent decides
// merely whether rows are touched at all.
void ReportListView::UpdateMarqueeSelection(const IntRect& rect)
{
    int32_t height = GetRowHeight();
    int32_t count = GetDisplayedCount();
    if (height == 0 || count == 0)
        return;
    IntRect area = GetRowsArea();
    int32_t horizontal = HorzPos();
    int32_t left = area.left - horizontal;
    int32_t right = m_headerHeight != 0 ? m_header->GetTotalWidth() - horizontal : area.right;
    int32_t first = -1;
    int32_t last = -1;
    if (rect.right >= left && rect.left < right) {
        // The anchor's ordinal is worked out once per drag and kept, so it stays on the same row
        // while the list scrolls under the pointer.
        if (m_marqueeFirst < 0)
            m_marqueeFirst = VertPos() + (m_marqueeAnchor.y - area.top) / height;
        int32_t anchorRow = m_marqueeFirst;
        int32_t pointerRow = VertPos() + (m_marqueePoint.y - area.top) / height;
        // Integer division rounds toward zero, which would count a point just above the area as
        // the top row. With height 20, top 30 and y 25, -5 / 20 gives 0, while (-5 - 20 + 1) / 20
        // gives -1, the row above.
        if (m_marqueePoint.y < area.top)
            pointerRow = VertPos() + (m_marqueePoint.y - area.top - height + 1) / height;
        first = anchorRow < pointerRow ? anchorRow : pointerRow;
        last = anchorRow < pointerRow ? pointerRow : anchorRow;
        if (first < 0)
            first = 0;
        if (last >= count)
            last = count - 1;
        // Happens when both ends lie below the last row: with 5 rows and ordinals 6 and 8, last is
        // cut to 4 and no row is inside.
        if (first > last)
            first = last = -1;
        m_marqueeLast = pointerRow;
    }
    bool ctrl = RlKeyDown(VK_CONTROL);
    bool changed = false;
    for (int32_t ordinal = 0; ordinal < count; ++ordinal) {
        bool inside = first >= 0 && ordinal >= first && ordinal <= last;
        int32_t row = OrdinalToRow(ordinal);
        bool selected = FindInSelection(row, -1) >= 0;
        bool wasInside = m_marqueeRangeFirst >= 0 && ordinal >= m_marqueeRangeFirst &&
                         ordinal <= m_marqueeRangeLast;
        // Rows that neither entered nor left the marquee are skipped. Without this, a Ctrl drag
        // would toggle the same row again on every mouse move.
        if (inside == wasInside)
            continue;
        // With Ctrl a row is toggled on entering and toggled back on leaving, so shrinking the
        // marquee restores its earlier state.
        if (ctrl) {
            ToggleRange(row, row, 0);
            changed = true;
        } else if (inside && !selected && IsSelectable(row, 1)) {
            SelectRange(row, row, 0);
            changed = true;
        } else if (!inside && selected) {
            Deselect(row, 0);
            changed = true;
        }
    }
    m_marqueeRangeFirst = first;
    m_marqueeRangeLast = last;
    if (changed && !m_notificationsOff)
        NotifySelectionChanged();
    if (m_handle)
        Update();
}

LRESULT ReportListView::OnMouseMoveMessage(const WinMessage& message)
{
    // The casts to short keep the sign: while the mouse is captured, positions left of or above
    // the window are negative.
    POINT point = { short(LOWORD(message.lParam)), short(HIWORD(message.lParam)) };
    // After a click on a glyph or image, moves of less than 4 pixels in both directions are
    // ignored, so a slight tremor of the hand does not count as a move.
    if (m_clickSuppress) {
        int32_t dx = point.x - m_glyphClickPoint.x;
        int32_t dy = point.y - m_glyphClickPoint.y;
        if (dx < 4 && dx > -4 && dy < 4 && dy > -4)
            return 1;
    }
    if (m_marquee) {
        IntRect area = GetRowsArea();
        int32_t height = GetRowHeight();
        int32_t dx = 0;
        int32_t dy = 0;
        if (m_hScroll) {
            ScrollRange range = m_hScroll->GetRange();
            int32_t end = range.maximum - int32_t(m_hScroll->GetPage());
            if (point.x < area.left && HorzPos() > range.minimum) {
                int32_t step = area.left - point.x;
                if (HorzPos() - step >= 0)
                    dx = -step;
            } else if (point.x > area.right && HorzPos() < end) {
                int32_t step = point.x - area.right;
                if (HorzPos() + step <= end)
                    dx = step;
            }
        }
        if (m_vScroll && height > 0) {
            // Vertical positions count rows, not pixels: 100 displayed rows with 20 per page give
            // 80 as the last position.
            int32_t end = GetDisplayedCount() - GetRowsPerPage();
            if (point.y < area.top) {
                // The further the pointer is outside, the more rows are scrolled per move. With
                // height 20, 5 pixels above gives -25 / 20 = -1 and 25 pixels above gives -45 / 20
                // = -2.
                int32_t rows = (point.y - area.top - height) / height;
                if (rows != 0 && VertPos() + rows >= 0)
                    dy = rows;
            } else if (point.y > area.bottom) {
                int32_t rows = (point.y + height - area.bottom) / height;
                if (rows != 0 && VertPos() + rows <= end)
                    dy = rows;
            }
        }
        IntRect old = MarqueeRect();
        bool scrolled = dx != 0 || dy != 0;
        if (scrolled) {
            // The frame must be erased before scrolling, since afterwards the pixels under it have
            // moved and a second drawing would no longer cancel it.
            DrawMarquee(IntRect(), old);
            int32_t beforeH = HorzPos();
            int32_t beforeV = VertPos();
            if (dx != 0)
                m_hScroll->SetPos(beforeH + dx, true, true);
            if (dy != 0)
                m_vScroll->SetPos(beforeV + dy, true, true);
            // The anchor belongs to the content and moves with it. The distance comes from the
            // positions actually reached, not those requested: two rows down at height 20 shifts
            // it up by 40.
            m_marqueeAnchor.x -= HorzPos() - beforeH;
            m_marqueeAnchor.y -= (VertPos() - beforeV) * height;
            if (m_handle)
                Update();
        }
        m_marqueePoint = point;
        // After scrolling the old frame is already gone, so an empty rectangle is passed; erasing
        // it again would draw it.
        DrawMarquee(MarqueeRect(), scrolled ? IntRect() : old);
        UpdateMarqueeSelection(MarqueeRect());
        if (m_handle)
            Update();
        return 1;
    }
    if (m_trackMode) {
        int32_t row = HitTest(point);
        if (row != m_trackedRow) {
            // When the tracked row appears or disappears, the selected rows are repainted as well,
            // not just the two rows involved.
            if ((row == -1) != (m_trackedRow == -1))
                for (int32_t i = 0; i < m_selection.Count(); ++i)
                    InvalidateRow(m_selection.At(i));
            InvalidateRow(m_trackedRow);
            m_trackedRow = row;
            InvalidateRow(row);
        }
        m_clickSuppress = 0;
        return 1;
    }
    if (m_focusMode == 0) {
        EndHover();
        return 1;
    }
    if (RlSingleClickMode()) {
        POINT screen = point;
        ::ClientToScreen(m_handle, &screen);
        // Capture delivers moves from outside the window too, so this test is what notices that
        // the pointer has left and ends the hover.
        if (WindowFromPoint(screen) == m_handle) {
            // Windows can send WM_MOUSEMOVE without any movement; such messages must not restart
            // the hover timer.
            if (point.x != m_hoverPoint.x || point.y != m_hoverPoint.y) {
                int32_t row = HitTest(point);
                if (row != m_hotRow) {
                    InvalidateRow(m_hotRow);
                    m_hotRow = row;
                    InvalidateRow(row);
                }
                if (row < 0) {
                    EndHover();
                } else {
                    if (!m_handCursor)
                        m_handCursor = new wCursor(ResourceRef(IDC_LINK_CURSOR,
                                                               GetGuiResourceModule().CStr()));
                    if (GetCapture() != m_handle)
                        SetCapture(m_handle);
                    m_hoverCapture = 1;
                    SetCursorHandle(m_handCursor);
                    if (m_hoverTimer) {
                        // Restarted on each real move, so the delay counts from the moment the
                        // pointer comes to rest.
                        m_hoverTimer->Stop();
                        m_hoverTimer->Start(false);
                    }
                }
            }
            m_hoverPoint = point;
            m_clickSuppress = 0;
        } else {
            EndHover();
        }
        return 1;
    }
    EndHover();
    return 0;
}

LRESULT ReportListView::OnLeftButton(const WinMessage& message)
{
    bool down = message.message == WM_LBUTTONDOWN;
    POINT point = { short(LOWORD(message.lParam)), short(HIWORD(message.lParam)) };
    // Outside mode 0 the press has already done the work, and the release just ends a marquee and
    // lifts the click suppression.
    if (!down && m_focusMode != 0) {
        EndMarquee(true);
        m_clickSuppress = 0;
        return 1;
    }
    if (down && m_focusMode == 1 && m_handle)
        ::SetFocus(m_handle);
    int32_t index = HitTest(point);
    ReportListViewItem* row = GetItem(index);
    if (row) {
        EndHover();
        // Adds the scroll offset, because the glyph and image move with the row when the list is
        // scrolled sideways.
        int32_t x = point.x + HorzPos();
        bool onGlyph = m_collapsible && row->IsGroup() &&
                       static_cast<ReportListViewGroup*>(row)->hasItems &&
                       x < GetGlyphSize().cx + 4;
        bool onImage = !row->IsGroup() && row->image >= 0 && m_images &&
                       x < m_images->CellSize().cx + 4;
        // Image and glyph clicks are consumed before ClickRow, so they leave selection and focus
        // alone. The stored point is what OnMouseMoveMessage measures its tolerance from.
        if (down && onImage && OnImageClick(index, x)) {
            m_clickSuppress = 1;
            m_glyphClickPoint = point;
            return 1;
        }
        if (down && onGlyph) {
            ToggleGroup(index);
            m_clickSuppress = 1;
            m_glyphClickPoint = point;
            return 1;
        }
        // Reached in mode 0 only: the release that follows a glyph or image press must not select
        // or choose the row.
        if (!down && (m_clickSuppress || onGlyph)) {
            m_clickSuppress = 0;
            return 1;
        }
        ClickRow(index, (message.wParam & MK_SHIFT) ? 1 : 0, (message.wParam & MK_CONTROL) ? 1 : 0);
        if (RlSingleClickMode() && m_focusMode == 1 && OnActivate() == 0)
            NotifyActivated();
        // Releases in other modes have returned above, so this notification belongs to mode 0.
        if (!down && IsSelectable(index, 1))
            NotifyChosen();
    } else if (down && m_focusMode == 1) {
        // A press on empty space clears the selection; with Ctrl the existing selection is kept
        // and the marquee toggles rows against it.
        if (!(message.wParam & MK_CONTROL))
            Select(-1, 1);
        m_marquee = 1;
        m_marqueeAnchor = point;
        m_marqueePoint = point;
        m_marqueeFirst = m_marqueeLast = -1;
        m_marqueeRangeFirst = m_marqueeRangeLast = -1;
        DrawMarquee(MarqueeRect(), IntRect());
        if (m_handle)
            SetCapture(m_handle);
    }
    if (!down)
        m_clickSuppress = 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Messages

LRESULT ReportListView::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (m_focusMode == 1) {
            EndHover();
            if (m_hotRow != -1) {
                int32_t hot = m_hotRow;
                m_hotRow = -1;
                InvalidateRow(hot);
            }
            // Selected rows and the focus row are redrawn when the keyboard focus comes or goes.
            for (int32_t i = 0; i < m_selection.Count(); ++i)
                InvalidateRow(m_selection.At(i));
            InvalidateRow(m_focusRow);
            if (m_handle)
                Update();
        }
        break;
    case WM_MOUSEACTIVATE:
        // Keeps the click from activating the list's window, so activation stays where it was.
        if (m_focusMode == 0)
            return MA_NOACTIVATE;
        break;
    case WM_CONTEXTMENU: {
        EndHover();
        POINT point = { short(LOWORD(message.lParam)), short(HIWORD(message.lParam)) };
        OnContextMenu(point);
        return 1;
    }
    case WM_KEYDOWN:
        if (OnKeyDownMessage(message))
            return 1;
        break;
    case WM_CHAR:
        TypeAhead(char16_t(message.wParam));
        return 1;
    case WM_MOUSEMOVE:
        if (OnMouseMoveMessage(message))
            return 1;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        // The base class sees the button first, but its result is dropped and OnLeftButton decides
        // the return value.
        Control::OnMessage(message);
        return OnLeftButton(message);
    case WM_LBUTTONDBLCLK: {
        EndHover();
        POINT point = { short(LOWORD(message.lParam)), short(HIWORD(message.lParam)) };
        int32_t index = HitTest(point);
        ReportListViewItem* row = GetItem(index);
        if (row) {
            if (row->IsGroup() && m_collapsible)
                ToggleGroup(index);
            else if (OnActivate() == 0)
                NotifyActivated();
            return 1;
        }
        return 1;
    }
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (m_focusMode == 1 && m_handle)
            ::SetFocus(m_handle);
        Control::OnMessage(message);
        return 1;
    case WM_CAPTURECHANGED:
        // lParam names the window gaining the capture. A marquee ends when another window takes
        // it, which also covers drags that never see a button release.
        if (m_marquee && reinterpret_cast<HWND>(message.lParam) != m_handle)
            EndMarquee(true);
        break;
    case WM_GETDLGCODE:
        // Inside a dialog, arrow keys and characters would otherwise go to dialog navigation and
        // never reach the list.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        break;
    }
    return Control::OnMessage(message);
}

// ---------------------------------------------------------------------------
// Timers and incremental search

int32_t ReportListView::KeyTimerProc(void* view)
{
    // The callback argument must be the ReportListView itself. Clearing m_typed makes the next
    // character start a new search.
    ReportListView* self = static_cast<ReportListView*>(view);
    if (!self->m_typed.IsEmpty())
        self->m_typed.Clear();
    return 0;
}

int32_t ReportListView::HotTimeup(void* view)
{
    ReportListView* self = static_cast<ReportListView*>(view);
    if (!self->m_handle || self->m_hotRow < 0)
        return 0;
    POINT point = GetCursorPosition();
    ::ScreenToClient(self->m_handle, &point);
    // The click is carried out only if the pointer is still over the hot row. No mouse message is
    // at hand here, so Shift and Ctrl are read from the keyboard state.
    if (self->HitTest(point) == self->m_hotRow)
        self->ClickRow(self->m_hotRow, RlKeyDown(VK_SHIFT) ? 1 : 0, RlKeyDown(VK_CONTROL) ? 1 : 0);
    return 0;
}

void ReportListView::ResetTypeAhead()
{
    if (m_keyTimer)
        m_keyTimer->ResetTick();
    m_typed.Clear();
}

// Appends the character and selects the first fitting row from the current one on, wrapping round
// at the end. If nothing fits, leading characters are dropped one at a time until something does
// or a single character is left. A zero character just resets the search.
int32_t ReportListView::TypeAhead(char16_t character)
{
    if (character == 0) {
        ResetTypeAhead();
        return 0;
    }
    m_typed.AppendChar(character);
    int32_t start = m_trackMode ? m_trackedRow : m_focusRow;
    int32_t count = m_rows.Count();
    int32_t found = -1;
    bool laterPass = false;
    while (count > 0) {
        int32_t from = 0;
        if (start >= 0 && start < count) {
            from = start;
            ReportListViewItem* startRow = GetItem(start);
            // The first pass includes the current row, so typing further letters can stay on it.
            // Later passes step past it: with Alpha, Beta, Bravo and focus on Beta, a second "b"
            // finds no "bb", falls back to "b" and goes on to Bravo.
            if (laterPass && RlPrefixMatch(startRow->GetText(0), m_typed) != 0)
                from = start + 1;
            if (from >= count)
                from = 0;
        }
        int32_t prefixRow = -1;
        for (int32_t n = 0; n < count; ++n) {
            int32_t i = (from + n) % count;
            ReportListViewItem* row = GetItem(i);
            if (row->IsGroup())
                continue;
            int32_t match = RlPrefixMatch(row->GetText(0), m_typed);
            // An exact match wins over an earlier prefix match: typing "report 1" picks the row
            // "Report 1" even if "Report 10" comes first.
            if (match == 2) {
                found = i;
                break;
            }
            if (match == 1 && prefixRow < 0)
                prefixRow = i;
        }
        if (found < 0)
            found = prefixRow;
        // Stopping at one character keeps m_typed from becoming empty, and an empty prefix would
        // match every row.
        if (found >= 0 || m_typed.Length() <= 1)
            break;
        m_typed = VokText(m_typed.CStr() + 1);
        laterPass = true;
    }
    if (found >= 0) {
        SetTrackMode(0, -1);
        Select(found, 1);
        EnsureVisible(found);
    }
    if (m_keyTimer)
        m_keyTimer->ResetTick();
    return 1;
}

// ---------------------------------------------------------------------------
// Context menu

void ReportListView::OnContextMenu(POINT screenPoint)
{
    if (!m_handle)
        return;
    int32_t index = -1;
    POINT at = screenPoint;
    // Both coordinates are -1 when the menu is opened from the keyboard. It then belongs to the
    // focus row, and nothing opens unless that row is selected.
    if (screenPoint.x == -1 && screenPoint.y == -1) {
        if (m_focusRow < 0 || FindInSelection(m_focusRow, -1) < 0)
            return;
        // Must come before GetRowRect, since scrolling changes the row's rectangle and the menu
        // position is derived from it.
        EnsureVisible(m_focusRow);
        IntRect rect = GetRowRect(m_focusRow);
        at = POINT{ 5, (rect.top + rect.bottom) / 2 };
        ::ClientToScreen(m_handle, &at);
        index = m_focusRow;
    } else {
        POINT client = screenPoint;
        ::ScreenToClient(m_handle, &client);
        index = HitTest(client);
        ReportListViewItem* row = GetItem(index);
        // A right click on a selected row keeps the whole selection, so the commands can apply to
        // several rows. Any other row is selected first.
        if (row && FindInSelection(index, -1) < 0) {
            if (IsSelectable(index, 1))
                Select(index, 1);
            else if (row->IsGroup() && IsMultiSelect())
                SelectGroupItems(row->group);
            else
                Select(index, 1);
        }
    }
    PopupMenu* menu = new PopupMenu(this, &at, nullptr, false);
    int32_t added = 0;
    // On empty space the background commands form the menu itself; on a row they go into a submenu
    // ahead of the item commands.
    if (index < 0) {
        added = AddBackgroundMenuCommands(menu);
    } else {
        Menu* background = new Menu(nullptr);
        if (AddBackgroundMenuCommands(background) > 0) {
            background->RemoveTrailingSeparator();
            const char16_t* caption = UiText(1927);
            menu->AddSubMenu(background, caption && *caption ? caption : u"Background");
            menu->AddSeparator();
            ++added;
        } else {
            // Without commands the submenu was not attached to the menu, so it has to be deleted
            // here.
            delete background;
        }
        added += AddItemMenuCommands(menu);
    }
    if (added > 0) {
        menu->ExpandTextRefs();
        // The application keeps the open menu; the command comes back as
        // WM_COMMAND.
        menu->TrackModal(false, 0, &at);
        return;
    }
    // An empty menu is not shown, so it is still owned here and must be freed.
    delete menu;
}
