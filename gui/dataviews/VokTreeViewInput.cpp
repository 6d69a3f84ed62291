// The own-drawn tree: selection, mouse, keyboard, type-ahead, context menu
// and clipboard.

#include "gui/dataviews/VokTreeView.h"

#include <commctrl.h>

#include "app/Clipboard.h"
#include "app/Timer.h"
#include "core/UiText.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/TextHelper.h"
#include "gui/menus/PopupMenu.h"

namespace {

bool KeyDown(int key)
{
    return GetKeyState(key) < 0;
}

// Letters a to z folded, nothing else.
char16_t FoldLetter(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

bool StartsWithFolded(const VokText& text, const VokText& prefix)
{
    if (prefix.Length() > text.Length())
        return false;
    const char16_t* a = text.CStr();
    const char16_t* b = prefix.CStr();
    for (int32_t i = 0; i < prefix.Length(); ++i)
        if (FoldLetter(a[i]) != FoldLetter(b[i]))
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Selection

void VokTreeView::NotifySelectionChanged()
{
    if (!m_handle)
        return;
    HWND parent = ::GetParent(m_handle);
    if (!parent)
        return;
    NMHDR header;
    header.hwndFrom = m_handle;
    header.idFrom = static_cast<UINT_PTR>(m_controlId);
    header.code = TVN_SELCHANGEDW;
    SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(m_controlId),
                 reinterpret_cast<LPARAM>(&header));
}

void VokTreeView::SetFocusIndex(int32_t index)
{
    if (index == m_focus)
        return;
    int32_t old = m_focus;
    m_focus = ItemAt(index) ? index : -1;
    RedrawItem(old);
    RedrawItem(m_focus);
}

int32_t VokTreeView::RemoveSelectedFlags(bool notify)
{
    int32_t changed = 0;
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        VokTreeItem* item = ItemAt(i);
        if (item->IsSelected()) {
            item->SetFlags(VokTreeItem::FlagSelected, false);
            RedrawItem(i);
            ++changed;
        }
    }
    if (changed && notify)
        NotifySelectionChanged();
    return changed;
}

bool VokTreeView::SetSelection(VokTreeItem* item)
{
    int32_t index = IndexOf(item);
    if (item && index < 0)
        return false;
    int32_t changed = 0;
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        VokTreeItem* each = ItemAt(i);
        bool wanted = i == index;
        if (each->IsSelected() != wanted) {
            each->SetFlags(VokTreeItem::FlagSelected, wanted);
            RedrawItem(i);
            ++changed;
        }
    }
    if (item)
        SetFocusIndex(index);
    if (changed)
        NotifySelectionChanged();
    return item != nullptr;
}

int32_t VokTreeView::Select(VokTreeItem* item, bool withChildren)
{
    int32_t index = IndexOf(item);
    if (index < 0)
        return 0;
    int32_t span = withChildren ? item->CountSubtree() : 1;
    int32_t changed = 0;
    // Children first, then the item.
    for (int32_t i = index + span - 1; i >= index; --i) {
        VokTreeItem* each = ItemAt(i);
        if (!each->IsSelected()) {
            each->SetFlags(VokTreeItem::FlagSelected, true);
            RedrawItem(i);
            ++changed;
        }
    }
    SetFocusIndex(index);
    if (changed)
        NotifySelectionChanged();
    return changed;
}

int32_t VokTreeView::Deselect(VokTreeItem* item, bool withChildren)
{
    int32_t index = IndexOf(item);
    if (index < 0)
        return 0;
    int32_t span = withChildren ? item->CountSubtree() : 1;
    int32_t changed = 0;
    for (int32_t i = index + span - 1; i >= index; --i) {
        VokTreeItem* each = ItemAt(i);
        if (each->IsSelected()) {
            each->SetFlags(VokTreeItem::FlagSelected, false);
            RedrawItem(i);
            ++changed;
        }
    }
    SetFocusIndex(index);
    if (changed)
        NotifySelectionChanged();
    return changed;
}

void VokTreeView::SelectAll()
{
    int32_t changed = 0;
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        VokTreeItem* item = ItemAt(i);
        if (!item->IsSelected()) {
            item->SetFlags(VokTreeItem::FlagSelected, true);
            ++changed;
        }
    }
    if (m_focus < 0 && m_items.Count() > 0)
        m_focus = 0;
    if (m_handle)
        Invalidate(nullptr, true);
    if (changed)
        NotifySelectionChanged();
}

void VokTreeView::SelectNone()
{
    RemoveSelectedFlags(true);
}

int32_t VokTreeView::GetSelection(DynPtrArray<VokTreeItem>& list) const
{
    int32_t count = 0;
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        VokTreeItem* item = ItemAt(i);
        if (item->IsSelected()) {
            list.InsertAt(item, list.Count());
            ++count;
        }
    }
    return count;
}

VokTreeItem* VokTreeView::GetFocusOrFirstSelected() const
{
    VokTreeItem* focus = ItemAt(m_focus);
    if (focus && focus->IsSelected())
        return focus;
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (ItemAt(i)->IsSelected())
            return ItemAt(i);
    return nullptr;
}

void VokTreeView::SetMultiSelect(bool on)
{
    RemoveSelectedFlags(true);
    m_multiSelect = on ? 1 : 0;
}

void VokTreeView::CopySelectionToClipboard()
{
    VokText text;
    int32_t offset = LevelOffset();
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        VokTreeItem* item = ItemAt(i);
        if (!item->IsSelected())
            continue;
        int32_t depth = item->Level() - offset;
        if (depth > 0)
            text.AppendChars(u' ', 2 * depth);
        text.Append(item->Text());
        text.AppendChar(u'\n');
    }
    if (text.IsEmpty())
        return;
    Clipboard clipboard(m_handle);
    if (clipboard.IsOpen())
        clipboard.SetText(text, true);
}

// ---------------------------------------------------------------------------
// Mouse

void VokTreeView::ExtendSelectionTo(int32_t index, bool deselect, bool subtree)
{
    int32_t from = m_focus;
    if (from < 0 || index < 0)
        return;
    int32_t fromRow = RowOfIndex(from);
    int32_t toRow = RowOfIndex(index);
    if (fromRow < 0 || toRow < 0)
        return;
    int32_t step = toRow > fromRow ? 1 : -1;
    for (int32_t row = fromRow + step;; row += step) {
        VokTreeItem* item = ItemAt(IndexOfRow(row));
        if (item) {
            if (deselect) {
                if (item->IsSelected())
                    Deselect(item, subtree);
            } else {
                Select(item, subtree);
            }
        }
        if (row == toRow)
            break;
    }
}

LRESULT VokTreeView::OnButtonDown(const WinMessage& message)
{
    if (!m_handle)
        return 0;
    ::SetFocus(m_handle);
    if (m_keySelectTimer)
        m_keySelectTimer->Stop();
    m_typedText.Clear();
    if (message.message != WM_LBUTTONDOWN)
        return message.message == WM_RBUTTONDOWN ? 0 : 1;
    POINT point = { static_cast<int16_t>(LOWORD(message.lParam)),
                    static_cast<int16_t>(HIWORD(message.lParam)) };
    int32_t index = ItemAtPoint(point);
    VokTreeItem* item = ItemAt(index);
    if (!item)
        return 1;
    int32_t x = point.x + HorzPos();
    int32_t g = (item->Level() - LevelOffset()) * m_indent;
    int32_t buttonEnd = g + ButtonWidth() + 4;
    if (x <= g)
        return 1;
    if (x < buttonEnd) {
        if (item->HasChildren()) {
            if (item->IsExpanded())
                Collapse(item, false, true);
            else
                Expand(item, false, true);
        }
        return 1;
    }
    if (m_stateImages && x < buttonEnd + StateWidth()) {
        if (OnTickClick(item))
            return 1;
    }
    if (x >= buttonEnd + StateWidth() + item->TextWidth())
        return 1;
    bool shift = KeyDown(VK_SHIFT);
    bool ctrl = KeyDown(VK_CONTROL);
    bool alt = KeyDown(VK_MENU);
    if (m_multiSelect && shift && m_focus >= 0) {
        ExtendSelectionTo(index, ctrl, alt);
    } else if (m_multiSelect && ctrl) {
        if (item->IsSelected())
            Deselect(item, alt);
        else
            Select(item, alt);
    } else if (m_multiSelect && alt) {
        RemoveSelectedFlags(false);
        Select(item, true);
    } else {
        SetSelection(item);
    }
    SetFocusIndex(index);
    return 1;
}

LRESULT VokTreeView::OnButtonUp(const WinMessage& message)
{
    if (message.message != WM_LBUTTONDBLCLK)
        return message.message == WM_LBUTTONUP ? 1 : 0;
    POINT point = { static_cast<int16_t>(LOWORD(message.lParam)),
                    static_cast<int16_t>(HIWORD(message.lParam)) };
    VokTreeItem* item = ItemAt(ItemAtPoint(point));
    if (item && item->HasChildren()) {
        if (item->IsExpanded())
            Collapse(item, false, true);
        else
            Expand(item, false, true);
    }
    return 1;
}

LRESULT VokTreeView::OnMouseWheel(const WinMessage& message)
{
    int16_t delta = static_cast<int16_t>(HIWORD(message.wParam));
    int32_t step = delta < 0 ? 1 : -1;
    ScrollBar* bar = m_vScroll;
    if (!bar || bar->GetPage() == 0 || KeyDown(VK_SHIFT) ||
        bar->GetRange().maximum < int32_t(bar->GetPage()))
        bar = m_hScroll ? m_hScroll : bar;
    if (bar)
        bar->Scroll(bar == m_hScroll ? step * bar->LineStep() : step, true, true);
    return 1;
}

LRESULT VokTreeView::OnContextMenu(const WinMessage& message)
{
    if (!m_handle)
        return 0;
    POINT screen = { static_cast<int16_t>(LOWORD(message.lParam)),
                     static_cast<int16_t>(HIWORD(message.lParam)) };
    if (message.lParam == static_cast<LPARAM>(-1))
        GetCursorPos(&screen);
    POINT client = screen;
    ::ScreenToClient(m_handle, &client);
    ShowContextMenu(ItemAt(ItemAtPoint(client)), client);
    return 1;
}

void VokTreeView::ShowContextMenu(VokTreeItem* item, POINT clientPoint)
{
    if (!m_handle)
        return;
    POINT screen = clientPoint;
    ::ClientToScreen(m_handle, &screen);
    PopupMenu* menu = new PopupMenu(this, &screen, nullptr, 0);
    int32_t added;
    if (item) {
        PopupMenu* background = new PopupMenu(this, &screen, nullptr, 0);
        if (AddBackgroundMenuItems(background) > 0 && background->GetPartCount() > 0) {
            background->RemoveTrailingSeparator();
            const char16_t* caption = UiText(1927);
            menu->AddSubMenu(background, caption && *caption ? caption : u"Background");
            menu->AddSeparator();
        } else {
            delete background;
        }
        added = AddItemMenuItems(menu);
    } else {
        added = AddBackgroundMenuItems(menu);
    }
    if (added > 0 && menu->GetPartCount() > 0) {
        menu->RemoveTrailingSeparator();
        menu->ExpandTextRefs();
        // Not modal: the application keeps the menu, and the command comes
        // back as WM_COMMAND.
        menu->TrackModal(false, 0, &screen);
        return;
    }
    delete menu;
}

// ---------------------------------------------------------------------------
// Keyboard

void VokTreeView::MoveFocusTo(VokTreeItem* target, bool select, bool extend)
{
    if (!target)
        return;
    EnsureVisible(target);
    if (extend)
        Select(target, false);
    else if (select)
        SetSelection(target);
    else
        SetFocusIndex(IndexOf(target));
}

LRESULT VokTreeView::OnKeyDown(const WinMessage& message)
{
    uint32_t key = static_cast<uint32_t>(message.wParam);
    bool ctrl = KeyDown(VK_CONTROL);
    bool shift = KeyDown(VK_SHIFT);
    bool select = !ctrl;
    VokTreeItem* focus = FocusItem();
    switch (key) {
    case VK_LEFT:
    case VK_BACK:
        if (!focus)
            return 1;
        if (focus->IsExpanded() && focus->HasChildren())
            Collapse(focus, false, true);
        else
            MoveFocusTo(focus->GetParent(), select, false);
        return 1;
    case VK_RIGHT:
        if (!focus)
            return 1;
        if (!focus->IsExpanded() && focus->HasChildren())
            Expand(focus, false, true);
        else if (focus->IsExpanded() && focus->ChildCount() > 0)
            MoveFocusTo(focus->Child(0), select, false);
        return 1;
    case VK_UP:
    case VK_DOWN: {
        if (!focus)
            return 1;
        if (!focus->IsShown())
            EnsureVisible(focus);
        int32_t row = RowOfIndex(m_focus) + (key == VK_UP ? -1 : 1);
        VokTreeItem* target = ItemAt(IndexOfRow(row));
        MoveFocusTo(target, select, m_multiSelect && shift && !ctrl);
        return 1;
    }
    case VK_PRIOR:
    case VK_NEXT: {
        if (!focus || m_shownRows <= 0)
            return 1;
        int32_t row = RowOfIndex(m_focus) + (key == VK_PRIOR ? -PageRows() : PageRows());
        if (row < 0)
            row = 0;
        if (row >= m_shownRows)
            row = m_shownRows - 1;
        MoveFocusTo(ItemAt(IndexOfRow(row)), select, false);
        return 1;
    }
    case VK_HOME:
    case VK_END:
        if (m_shownRows > 0)
            MoveFocusTo(ItemAt(IndexOfRow(key == VK_HOME ? 0 : m_shownRows - 1)), select, false);
        return 1;
    case VK_ESCAPE:
        SelectNone();
        return 1;
    case 'A':
        if (!ctrl)
            return 0;
        SelectAll();
        return 1;
    case VK_MULTIPLY: {
        VokTreeItem* target = GetFocusOrFirstSelected();
        if (!target)
            target = FirstTopItem();
        if (target) {
            BeginRedrawLock();
            Expand(target, true, false);
            EndRedrawLock(true, false);
        }
        return 1;
    }
    case VK_ADD:
        if (focus && !focus->IsExpanded() && focus->HasChildren())
            Expand(focus, false, true);
        return 1;
    case VK_SUBTRACT:
        if (focus && focus->IsExpanded() && focus->HasChildren())
            Collapse(focus, false, true);
        return 1;
    default:
        return 0;
    }
}

LRESULT VokTreeView::OnChar(const WinMessage& message)
{
    char16_t c = static_cast<char16_t>(message.wParam);
    if (c < 32)
        return 0;
    m_typedText.AppendChar(c);
    if (m_keySelectTimer) {
        m_keySelectTimer->Stop();
        m_keySelectTimer->Start(false);
    }
    return 1;
}

int32_t VokTreeView::KeySelectTick(void* view)
{
    static_cast<VokTreeView*>(view)->OnKeySelectTimer();
    return 0;
}

void VokTreeView::OnKeySelectTimer()
{
    if (m_typedText.IsEmpty())
        return;
    int32_t count = m_items.Count();
    int32_t start = m_focus >= 0 ? m_focus + 1 : 0;
    for (int32_t n = 0; n < count; ++n) {
        VokTreeItem* item = ItemAt((start + n) % count);
        if (item->IsShown() && StartsWithFolded(item->Text(), m_typedText)) {
            EnsureVisible(item);
            SetSelection(item);
            break;
        }
    }
    m_typedText.Clear();
}
