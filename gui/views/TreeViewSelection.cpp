// The tree view's mouse and keys: read-only views, the marked multiple
// selection and the dragging of nodes with their subtrees.

#include "gui/views/TreeView.h"

#include "app/Clipboard.h"
#include "core/IntRect.h"
#include "gui/draw/ImageList.h"

namespace {

// Keeps the sign of both coordinates, because a captured mouse can leave the view to the left or
// above. A low word of 0xFFF6 gives -10 here, not 65526, and TrackDrag needs the negative value to
// scroll.
POINT ClickPoint(LPARAM lParam)
{
    POINT p = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    return p;
}

// GetKeyState returns a negative value while the key is down, as of the message being handled
// rather than the moment of the call.
bool SelectionKeyDown(int key)
{
    return GetKeyState(key) < 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Marks

bool TreeViewItem::IsMarked() const
{
    // The control uses the same state bit for its drop highlight, so during a drag the highlighted
    // node also reads as marked.
    return GetState(TVIS_DROPHILITED) != 0;
}

void TreeViewItem::Mark(bool withSubtree, bool force)
{
    // The caret counts as selected without a mark, so it is passed over unless forced. Its
    // children are still visited.
    if (force || !IsCaret())
        SetState(TVIS_DROPHILITED, TVIS_DROPHILITED);
    if (!withSubtree)
        return;
    for (TreeViewItem* child = GetFirstChild(); child; child = child->GetNextSibling())
        child->Mark(true, force);
}

void TreeViewItem::Unmark(bool withSubtree)
{
    SetState(0, TVIS_DROPHILITED);
    if (!withSubtree)
        return;
    for (TreeViewItem* child = GetFirstChild(); child; child = child->GetNextSibling())
        child->Unmark(true);
}

void TreeViewItem::Select()
{
    if (!Live())
        return;
    // The mark goes first: the caret needs none, and a leftover mark would keep the node selected
    // after the caret moves on.
    Unmark(false);
    Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_handle));
}

int32_t TreeView::SetMultiSelect(bool on)
{
    // With this style the control sends no drag notifications, so a mouse press can extend the
    // selection instead. A refusal leaves the mode as it was.
    if (on && !HasStyle(TVS_DISABLEDRAGDROP))
        return 0;
    m_multiSelect = on ? 1 : 0;
    return 1;
}

void TreeView::ClearMarks(bool selectNone)
{
    if (!m_handle)
        return;
    // The caret is dropped in single selection too; only the walk over the marks depends on the
    // mode.
    if (selectNone)
        SendMessageW(m_handle, TVM_SELECTITEM, TVGN_CARET, 0);
    if (!m_multiSelect)
        return;
    for (TreeViewItem* root = GetRootItem(); root; root = root->GetNextSibling())
        root->Unmark(true);
}

void TreeView::MarkAll()
{
    if (!m_multiSelect)
        return;
    TreeViewItem* first = GetRootItem();
    if (!first)
        return;
    // The first root is selected by being the caret, and the unforced Mark below then skips it and
    // marks the other nodes.
    first->Select();
    for (TreeViewItem* root = first; root; root = root->GetNextSibling())
        root->Mark(true, false);
}

namespace {

// Goes depth first in tree order, collapsed branches included. A node that is both caret and
// marked is added once.
void CollectSelected(TreeViewItem* node, DynPtrArray<TreeViewItem>& list, int32_t& count)
{
    for (; node; node = node->GetNextSibling()) {
        if (node->IsCaret() || node->IsMarked()) {
            list.InsertAt(node, list.Count());
            ++count;
        }
        CollectSelected(node->GetFirstChild(), list, count);
    }
}

} // namespace

// Appends to the list without emptying it first; the result counts just the nodes added by this
// call.
int32_t TreeView::GetSelectedItems(DynPtrArray<TreeViewItem>& list) const
{
    if (!m_multiSelect) {
        TreeViewItem* caret = GetSelectedItem();
        if (!caret)
            return 0;
        list.InsertAt(caret, list.Count());
        return 1;
    }
    int32_t count = 0;
    CollectSelected(GetRootItem(), list, count);
    return count;
}

int32_t TreeView::GetSelectionCount() const
{
    if (!m_multiSelect)
        return GetSelectedItem() ? 1 : 0;
    DynPtrArray<TreeViewItem> list(false);
    return GetSelectedItems(list);
}

void TreeView::CopyMarkedToClipboard()
{
    VokText text;
    for (TreeViewItem* root = GetRootItem(); root; root = root->GetNextSibling())
        root->AppendOutline(text, 0, true, true);
    // With nothing selected the clipboard is not opened and keeps its content.
    if (text.IsEmpty())
        return;
    Clipboard clipboard(m_handle);
    if (clipboard.IsOpen())
        clipboard.SetText(text, true);
}

// ---------------------------------------------------------------------------
// Mouse and keys

LRESULT TreeView::OnMouseOrKey(const WinMessage& message)
{
    if (!m_handle)
        return 0;
    if (m_readOnly) {
        SetFocus();
        return 1;
    }
    if (message.message == WM_LBUTTONDOWN) {
        // The flags passed in name the part of the node that counts as a hit. Boxes are tested
        // before the mode, so they work in single selection too and their clicks never reach the
        // marking code.
        uint32_t flags = TVHT_ONITEMSTATEICON;
        TreeViewItem* item = HitTest(ClickPoint(message.lParam), flags);
        if (item)
            return OnBoxClick(item);
    }
    if (!m_multiSelect)
        return 0;
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN)
        return MultiSelectKey(message);
    return MultiSelectMouse(message);
}

LRESULT TreeView::MultiSelectKey(const WinMessage& message)
{
    TreeViewItem* caret = GetSelectedItem();
    bool shift = SelectionKeyDown(VK_SHIFT);
    bool ctrl = SelectionKeyDown(VK_CONTROL);
    uint32_t key = static_cast<uint32_t>(message.wParam);
    if (shift && caret) {
        if (key != VK_UP && key != VK_DOWN)
            return 0;
        // A marked neighbour means the caret is walking back over the selection. With A, B, C, D
        // and the caret on B, Shift+Down twice marks B and C and puts the caret on D; Shift+Up
        // then finds C marked, makes it the caret and leaves D unselected.
        TreeViewItem* neighbour = key == VK_UP ? caret->GetItemAbove() : caret->GetItemBelow();
        if (neighbour) {
            if (neighbour->IsMarked()) {
                // The selection shrinks: the old caret leaves it.
                neighbour->Select();
            } else {
                neighbour->Select();
                caret->Mark(false, true);
            }
        }
        return 1;
    }
    if (ctrl && (key == 'C' || key == VK_INSERT)) {
        CopyMarkedToClipboard();
        return 1;
    }
    if (key == VK_ESCAPE) {
        ClearMarks(true);
        return 1;
    }
    if (key == VK_UP || key == VK_DOWN) {
        // Without Shift the arrows end the multiple selection; the 0 leaves the caret's move to
        // the control.
        ClearMarks(false);
        return 0;
    }
    if (ctrl && key == 'A') {
        MarkAll();
        return 1;
    }
    return 0;
}

LRESULT TreeView::MultiSelectMouse(const WinMessage& message)
{
    TreeViewItem* caret = GetSelectedItem();
    bool shift = SelectionKeyDown(VK_SHIFT);
    bool ctrl = SelectionKeyDown(VK_CONTROL);
    uint32_t flags = TVHT_ONITEMLABEL | TVHT_ONITEMICON;
    TreeViewItem* item = HitTest(ClickPoint(message.lParam), flags);

    if (message.message == WM_RBUTTONDOWN) {
        if (item) {
            // A right click on a node clears no marks here. The menu wants screen coordinates,
            // while the message carries client ones.
            POINT cursor;
            GetCursorPos(&cursor);
            ShowContextMenu(cursor);
            return 1;
        }
        if (caret)
            ClearMarks(true);
        return 0;
    }
    if (!item) {
        if (caret)
            ClearMarks(true);
        return 0;
    }
    if (!ctrl && !shift) {
        if (caret)
            ClearMarks(false);
        return 0;
    }
    if (!caret) {
        // Nothing to extend: the clicked node becomes the selection.
        item->Select();
        return 1;
    }
    if (ctrl && !shift && item == caret) {
        DynPtrArray<TreeViewItem> selection(false);
        // A Ctrl click on the caret takes it out of the selection. The control has just one caret,
        // so the first other selected node in tree order inherits it; when the caret was alone,
        // nothing stays selected.
        if (GetSelectedItems(selection) < 2) {
            ClearMarks(true);
            return 1;
        }
        for (int32_t i = 0; i < selection.Count(); ++i) {
            if (selection.At(i) != caret) {
                selection.At(i)->Select();
                break;
            }
        }
        return 1;
    }
    if (ctrl && !shift) {
        // Ctrl toggles a node. Adding one moves the caret to it, so the old caret needs a forced
        // mark to stay selected.
        if (item->IsMarked()) {
            item->Unmark(false);
        } else {
            item->Select();
            caret->Mark(false, true);
        }
        return 1;
    }
    if (item == caret)
        return 1;
    // Shift: walk up and down from the caret, one step each way at a time.
    DynPtrArray<TreeViewItem> up(false);
    DynPtrArray<TreeViewItem> down(false);
    TreeViewItem* above = caret;
    TreeViewItem* below = caret;
    DynPtrArray<TreeViewItem>* met = nullptr;
    // The direction of the clicked node is unknown, so both are tried until one meets it. With A,
    // B, C, D visible, the caret on B and a click on D, the first round collects A and C, the
    // second runs out above and finds D, and just C and D are marked.
    while ((above || below) && !met) {
        if (above) {
            above = above->GetItemAbove();
            if (above) {
                up.InsertAt(above, up.Count());
                if (above == item)
                    met = &up;
            }
        }
        if (!met && below) {
            below = below->GetItemBelow();
            if (below) {
                down.InsertAt(below, down.Count());
                if (below == item)
                    met = &down;
            }
        }
    }
    if (met) {
        // Marks set earlier stay, and the caret does not move, so it remains the anchor for the
        // next Shift click.
        for (int32_t i = 0; i < met->Count(); ++i)
            met->At(i)->Mark(false, false);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Dragging

void TreeView::BeginDrag(const NMTREEVIEWW* record)
{
    TreeViewItem* item = NewItem(record);
    // One drag at a time: m_draggedItem stays set until EndDrag has finished.
    if (!Owns(item) || !item->m_handle || m_draggedItem)
        return;
    m_draggedItem = item;
    // The highlight on the dragged node itself stands for "no target yet"; TrackDrag returns to it
    // and EndDrag ignores it as a target.
    SetDropHighlight(item);
    HIMAGELIST drag = reinterpret_cast<HIMAGELIST>(
        SendMessageW(m_handle, TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item->m_handle)));
    delete m_dragImage;
    m_dragImage = drag ? new ImageList(drag, true) : nullptr;
    RECT text = GetItemRect(item, true);
    int32_t cell = m_normalImages ? m_normalImages->CellSize().cx : 0;
    IntPoint point(record->ptDrag.x, record->ptDrag.y);
    // The picture begins with the icon, one cell left of the text. With the press at x 60, text at
    // 50 and a cell of 16, the hot spot is 60 - 34 = 26.
    IntPoint hotSpot(record->ptDrag.x - (text.left - cell), record->ptDrag.y - text.top);
    // Without a picture (no normal images) the drag runs with the cursor only.
    if (m_dragImage)
        m_dragImage->BeginDrag(0, this, point, hotSpot);
    // Capture keeps the moves and the button release coming when the pointer is outside the view.
    CaptureMouse();
    ::SetCursor(LoadCursorW(nullptr, IDC_NO));
    NotifyAncestor(VokMsgTreeDragStart, item, false);
}

LRESULT TreeView::TrackDrag(const WinMessage& message)
{
    if (!m_draggedItem || !m_handle)
        return 0;
    POINT point = ClickPoint(message.lParam);
    if (m_dragImage)
        ImageList::DragMove(IntPoint(point.x, point.y));
    uint32_t flags = TVHT_ONITEMICON | TVHT_ONITEMLABEL;
    TreeViewItem* node = HitTest(point, flags);
    // The picture is hidden while the view scrolls and repaints, and shown again at the end;
    // otherwise it would leave traces on the window.
    if (m_dragImage)
        ImageList::HideDragImage();
    if (!node) {
        // Off the nodes, each move beyond an edge scrolls one line. The vertical edges are tested
        // first, so a corner scrolls vertically.
        RECT client = GetClientRect();
        if (point.y < client.top)
            ScrollByLine(1, SB_LINEUP);
        else if (point.y >= client.bottom)
            ScrollByLine(1, SB_LINEDOWN);
        else if (point.x < client.left)
            ScrollByLine(0, SB_LINEUP);
        else if (point.x >= client.right)
            ScrollByLine(0, SB_LINEDOWN);
    } else if (node != m_draggedItem) {
        EnsureVisible(node, false);
        Update();
    }
    if (node != GetDropHighlightItem()) {
        // The node under the pointer becomes the highlight only if CanDropOn accepts it; otherwise
        // the highlight goes back to the dragged node.
        if (node && node != m_draggedItem && CanDropOn(m_draggedItem, node)) {
            SetDropHighlight(node);
            ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            NotifyAncestor(VokMsgTreeDragOver, node, true);
        } else {
            RECT client = GetClientRect();
            bool inside = PtInRect(&client, point) != 0;
            if (node != m_draggedItem && (node || !inside))
                ::SetCursor(LoadCursorW(nullptr, IDC_NO));
            if (m_draggedItem)
                SetDropHighlight(m_draggedItem);
        }
    }
    if (m_dragImage)
        ImageList::ShowDragImage();
    return 1;
}

LRESULT TreeView::EndDrag(const WinMessage&)
{
    if (!m_draggedItem || !m_handle)
        return 0;
    TreeViewItem* dragged = m_draggedItem;
    TreeViewItem* target = GetDropHighlightItem();
    ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // Sent, not posted, so the ancestor has answered before any node is moved.
    NotifyAncestor(VokMsgTreeDrop, target, true);
    ReleaseMouse();
    if (m_dragImage) {
        ImageList::EndDrag(this);
        delete m_dragImage;
        m_dragImage = nullptr;
    }
    // The ancestor's answer may have deleted nodes.
    dragged = m_draggedItem;
    // The old pointer is only compared, not followed, until the highlight confirms that the target
    // is still there.
    if (target && GetDropHighlightItem() != target)
        target = nullptr;
    TreeViewItem* result = dragged;
    if (dragged && target && target != dragged && CanDropOn(dragged, target) &&
        ConfirmDrop(dragged, target)) {
        bool moved = false;
        if (ShouldMoveOnDrop(dragged, target)) {
            TreeViewItem* caret = GetSelectedItem();
            // The move deletes the old nodes, so a caret among them is dropped beforehand.
            if (caret && (caret == dragged || caret->IsDescendantOf(dragged)))
                ClearMarks(true);
            if (!target->IsDescendantOf(dragged) && CanMove(dragged, target)) {
                TreeViewItem* copy = MoveSubtree(dragged, target);
                if (copy) {
                    // The dragged object is gone after a successful move; from here on only the
                    // copy may be used.
                    result = copy;
                    moved = true;
                }
            }
        }
        // Also called when nothing was moved, so an override can carry out another kind of drop.
        AfterDrop(result, target, moved);
    }
    SetDropHighlight(nullptr);
    ClearMarks(false);
    // AfterDrop may have deleted the node, so ownership is checked again before its handle is
    // used.
    if (result && Owns(result) && result->m_handle)
        SendMessageW(m_handle, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(result->m_handle));
    m_draggedItem = nullptr;
    return 1;
}

// ---------------------------------------------------------------------------
// Moving nodes

TreeViewItem* TreeView::MoveItem(TreeViewItem* item, TreeViewItem* newParent, bool check)
{
    // Both nodes must belong to this view and be inserted; a move to the root level is not
    // possible here.
    if (!m_handle || !Owns(item) || !item->m_handle || !Owns(newParent) || !newParent->m_handle)
        return nullptr;
    // Holds even without check: a node placed below itself would be cut off from the tree.
    if (newParent == item || newParent->IsDescendantOf(item))
        return nullptr;
    if (check && !CanMove(item, newParent))
        return nullptr;
    return MoveSubtree(item, newParent);
}

// The control cannot give a node a new parent, so each node is cloned, inserted and then deleted
// at its old place. Pointers to the old items become invalid; callers go on with the returned
// copy.
TreeViewItem* TreeView::MoveSubtree(TreeViewItem* item, TreeViewItem* newParent)
{
    if (newParent == item || newParent->IsDescendantOf(item))
        return nullptr;
    TreeViewItem* firstChild = item->GetFirstChild();
    // A node whose children come on expansion keeps its button.
    bool button = item->HasChildren() && !firstChild;
    TreeViewItem* copy = item->Clone();
    // On refusal the uninserted copy is still ours to delete, and the original stays in place.
    if (!InsertItem(copy, newParent, nullptr, button, true)) {
        delete copy;
        return nullptr;
    }
    int32_t tick = item->GetTickState(false);
    if (tick >= 0)
        copy->SetTickState(tick);
    // Each successful move deletes the child, so the next one is again the first. Moving A with B
    // and C takes B, then C.
    for (TreeViewItem* child = item->GetFirstChild(); child; child = item->GetFirstChild()) {
        if (!MoveSubtree(child, copy))
            break;
    }
    DeleteItem(item, true);
    return copy;
}
