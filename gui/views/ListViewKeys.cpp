// ListView: type-ahead search and the pending row of keyboard moves, which is
// highlighted first and selected when the pending-select timer fires.
#include "gui/views/ListView.h"

#include "app/KeyboardHelpers.h"
#include "app/Timer.h"

namespace {

// Only A to Z are folded, so 'Q' matches 'q' while accented letters must match exactly.
char16_t FoldCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Characters of text beyond the prefix, or -1 when it does not begin with it.
int32_t ExtraAfterPrefix(const VokText& text, const VokText& prefix)
{
    // The length check keeps the loop inside text and the difference from going negative. Text
    // "Report" with prefix "re" gives 4; an exact match gives 0.
    if (text.Length() < prefix.Length())
        return -1;
    const char16_t* t = text.CStr();
    const char16_t* p = prefix.CStr();
    for (int32_t i = 0; i < prefix.Length(); ++i)
        if (FoldCase(t[i]) != FoldCase(p[i]))
            return -1;
    return text.Length() - prefix.Length();
}

} // namespace

int32_t ListView::KeyTimerCallback(void* view)
{
    // The cast is unchecked, so the timer's argument must be a ListView pointer.
    static_cast<ListView*>(view)->KeyTimerProc();
    return 1;
}

int32_t ListView::PendingTimerProc(void* view)
{
    static_cast<ListView*>(view)->DoPendingSelect();
    return 1;
}

void ListView::KeyTimerProc()
{
    if (!m_typeAhead.IsEmpty())
        m_typeAhead.Clear();
}

void ListView::DoPendingSelect()
{
    // The timer may fire with no row pending; that tick does nothing.
    if (m_pendingRow < 0)
        return;
    int32_t row = m_pendingRow;
    SetDropHighlight(row, false);
    EnsureVisible(row, false);
    // Cleared before the selection changes, so code that runs during the change finds no pending
    // row.
    m_pendingRow = -1;
    if (IsKeyUp(VK_CONTROL))
        SelectOnly(row, false);
    else
        Select(row, false);
}

// Ends a pending move early: true drops the highlight without selecting, false selects the row at
// once. The result tells whether the timer was still running.
bool ListView::FlushPendingSelect(bool keepHighlightOnly)
{
    if (m_keyTimer)
        m_keyTimer->ResetTick();
    m_typeAhead.Clear();
    // Read before Stop, because the result reports the state on entry.
    bool running = m_pendingTimer && m_pendingTimer->IsRunning();
    if (running) {
        m_pendingTimer->Stop();
        if (keepHighlightOnly) {
            if (m_pendingRow >= 0)
                SetDropHighlight(m_pendingRow, false);
        } else {
            DoPendingSelect();
        }
    }
    m_pendingRow = -1;
    return running;
}

int32_t ListView::SetKeyOptions(int32_t bits)
{
    int32_t previous = m_keyOptions;
    m_keyOptions = bits;
    // With no options left OnKeyDown returns early for arrows and letters, so a move still waiting
    // is cancelled here.
    if (previous && !bits)
        FlushPendingSelect(true);
    return previous;
}

void ListView::SetPendingRow(int32_t row)
{
    // Stopping and restarting the timer makes moves that follow each other before it fires select
    // just the last row.
    if (m_pendingTimer)
        m_pendingTimer->Stop();
    // m_pendingRow is the only record of the highlighted row, so the old highlight goes before the
    // field is overwritten.
    if (m_pendingRow >= 0)
        SetDropHighlight(m_pendingRow, false);
    m_pendingRow = row;
    EnsureVisible(row, true);
    SetDropHighlight(row, true);
    if (m_pendingTimer)
        m_pendingTimer->Start(false);
}

// Picks the shortest text that begins with the typed prefix. For "re" the rows "Report", "Red" and
// "Ref" have 4, 1 and 1 extra characters, and "Red" wins because a tie keeps the earlier row.
int32_t ListView::FindTypeAheadRow()
{
    int32_t best = -1;
    int32_t bestExtra = INT_MAX;
    for (int32_t row = 0; row < m_items.Count(); ++row) {
        ListViewItem* item = m_items.At(row);
        VokText text = item ? item->text : GetItemText(row, 0);
        int32_t extra = ExtraAfterPrefix(text, m_typeAhead);
        if (extra < 0 || extra >= bestExtra)
            continue;
        best = row;
        bestExtra = extra;
        // Nothing can beat an exact match.
        if (extra == 0)
            break;
    }
    return best;
}

LRESULT ListView::OnKeyDown(uint32_t key)
{
    // Delete, Enter and Ctrl+A are tested before m_keyOptions, so they work with all options off.
    if (key == VK_BACK || key == VK_DELETE) {
        OnDeleteKey(key);
        return 1;
    }
    if (key == VK_RETURN) {
        // The pending row has to be selected before OnActivate runs.
        FlushPendingSelect(false);
        OnActivate();
        return 1;
    }
    if (key == 'A' && IsKeyDown(VK_CONTROL)) {
        BeginWaitCursor(this);
        int32_t result = Select(-1, false);
        EndWaitCursor(this);
        return result;
    }
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || m_keyOptions == 0)
        return 0;

    // This gives the unshifted character, which is enough because the search ignores case. The
    // mask drops the high bits that mark a dead key.
    char16_t c = static_cast<char16_t>(MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) & 0xFFFF);
    if (!c && key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        c = static_cast<char16_t>(u'0' + (key - VK_NUMPAD0));
    // The four arrow codes are consecutive: left, up, right, down.
    bool arrow = key >= VK_LEFT && key <= VK_DOWN;
    int32_t target = -1;
    LRESULT result = 0;

    if ((m_keyOptions & KeyTypeAhead) && c && !arrow) {
        m_typeAhead += c;
        target = FindTypeAheadRow();
        // Without a match the waiting move is dropped and the view scrolls back to the first
        // selected row.
        if (target < 0 && m_pendingTimer && m_pendingTimer->IsRunning()) {
            m_pendingTimer->Stop();
            if (m_pendingRow >= 0)
                SetDropHighlight(m_pendingRow, false);
            m_pendingRow = -1;
            if (m_selection.Count() > 0)
                EnsureVisible(m_selection.At(0), true);
        }
        result = 1;
    } else if (arrow && (m_keyOptions & KeyArrowsPending) && IsKeyUp(VK_SHIFT) &&
               IsKeyUp(VK_CONTROL) && IsKeyUp(VK_MENU)) {
        // Starting from the pending row lets quick arrow presses add up, although the selection
        // has not moved yet.
        int32_t from = m_pendingRow >= 0 ? m_pendingRow
                                         : (m_selection.Count() > 0 ? m_selection.At(0) : -1);
        ListViewItem* item = GetItem(from);
        int32_t next = item ? NextItemForKey(key, item) : -1;
        // At the edge of the list next is -1 and the pending row stays as it was.
        if (next >= 0) {
            m_typeAhead.Clear();
            target = next;
        }
        result = 1;
    } else if (arrow || key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME) {
        // Other navigation keys cancel the waiting move and leave the result at 0.
        if (m_pendingTimer && m_pendingTimer->IsRunning()) {
            m_pendingTimer->Stop();
            if (m_pendingRow >= 0)
                SetDropHighlight(m_pendingRow, false);
        }
        m_pendingRow = -1;
    }

    if (target >= 0)
        SetPendingRow(target);
    if (m_keyTimer)
        m_keyTimer->ResetTick();
    return result;
}

int32_t ListView::NextItemForKey(uint32_t key, ListViewItem* item)
{
    if (!item || !m_handle)
        return -1;
    int32_t count = m_items.Count();
    int32_t row = -1;
    // Searches from both ends inward, so items near either end are found quickly. Five rows are
    // tested as 0 and 4, 1 and 3, then 2.
    for (int32_t lo = 0, hi = count - 1; lo <= hi; ++lo, --hi) {
        if (m_items.At(lo) == item) {
            row = lo;
            break;
        }
        if (m_items.At(hi) == item) {
            row = hi;
            break;
        }
    }
    if (row < 0)
        return -1;
    int32_t next;
    switch (GetViewStyle()) {
    case LVS_REPORT:
        next = key == VK_LEFT || key == VK_UP ? row - 1 : row + 1;
        break;
    case LVS_LIST: {
        // List view fills columns from top to bottom, so one step sideways is one column of rows.
        // With 10 per column, right from row 3 gives 13; left gives -7, which ends as -1.
        int32_t page = static_cast<int32_t>(SendMessageW(m_handle, LVM_GETCOUNTPERPAGE, 0, 0));
        if (key == VK_LEFT)
            next = row - page;
        else if (key == VK_RIGHT)
            next = row + page;
        else if (key == VK_UP)
            next = row - 1;
        else
            next = row + 1;
        break;
    }
    default: {
        uint32_t flag = key == VK_LEFT    ? LVNI_TOLEFT
                        : key == VK_UP    ? LVNI_ABOVE
                        : key == VK_RIGHT ? LVNI_TORIGHT
                        : key == VK_DOWN  ? LVNI_BELOW
                                          : 0;
        // In the icon views the neighbour depends on where icons lie, so the control is asked; it
        // answers -1 when there is none.
        next = static_cast<int32_t>(SendMessageW(m_handle, LVM_GETNEXTITEM, row, flag));
        break;
    }
    }
    return next >= 0 && next < count ? next : -1;
}
