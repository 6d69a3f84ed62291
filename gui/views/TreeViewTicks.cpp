// Tick boxes of tree nodes: the cached tick state, box clicks and the
// exchange with bound int variables.

#include "gui/views/TreeView.h"

// ---------------------------------------------------------------------------
// TreeViewItem

int32_t TreeViewItem::GetTickState(bool refresh)
{
    // The cached value answers until a refresh is asked for; -2 forces the first read.
    if (m_tickState != -2 && !refresh)
        return m_tickState;
    // The 0 is not cached, so an item asked before its insertion is read properly later.
    if (!Live())
        return 0;
    TVITEMW item = {};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = m_handle;
    item.stateMask = TVIS_STATEIMAGEMASK;
    if (!Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    // State images count from 1 and 0 means no box, hence the shift by one: 0x2000 >> 12 is 2,
    // which gives 1, ticked; no image gives -1.
    m_tickState = static_cast<int32_t>((item.state & TVIS_STATEIMAGEMASK) >> 12) - 1;
    return m_tickState;
}

int32_t TreeViewItem::SetTickState(int32_t state)
{
    if (m_tickState == state)
        return 1;
    // The reverse mapping: greyed, 2, becomes image 3. The cache follows only after the control
    // accepted the state.
    if (!SetState(INDEXTOSTATEIMAGEMASK(state + 1), TVIS_STATEIMAGEMASK))
        return 0;
    m_tickState = state;
    return 1;
}

void TreeViewItem::SetTick(bool on, bool withSubtree)
{
    SetTickState(on ? 1 : 0);
    if (!withSubtree)
        return;
    for (TreeViewItem* child = GetFirstChild(); child; child = child->GetNextSibling())
        child->SetTick(on, true);
}

void TreeViewItem::SetGreyed(bool withSubtree)
{
    SetTickState(2);
    if (!withSubtree)
        return;
    for (TreeViewItem* child = GetFirstChild(); child; child = child->GetNextSibling())
        child->SetGreyed(true);
}

// Changes just the flag that OnBoxClick consults, not the box or its state. The old value is
// returned so that a caller can restore it.
int32_t TreeViewItem::AssignTickable(int32_t on)
{
    int32_t previous = m_tickable;
    m_tickable = on ? 1 : 0;
    return previous;
}

// ---------------------------------------------------------------------------
// TreeView

TreeViewItem* TreeView::AddTickItem(const char16_t* text, int32_t* variable, int32_t image,
                                    TreeViewItem* parent, bool sorted)
{
    if (!m_handle)
        return nullptr;
    // The variable's address is kept as the user data, so it must outlive the item: SaveTicks and
    // LoadTicks go through it.
    TreeViewItem* item = new TreeViewItem(this, text, image, variable, 1);
    if (!InsertItem(item, parent, nullptr, false, sorted)) {
        delete item;
        return nullptr;
    }
    // An item without an image takes no tick here or in the bulk operations below; a null variable
    // starts unticked.
    if (image != I_IMAGENONE && !item->IsGreyed())
        item->SetTickState(variable && *variable != 0 ? 1 : 0);
    return item;
}

bool TreeView::IsTickedItem(TreeViewItem* item) const
{
    if (!item || item->m_image == I_IMAGENONE || item->IsGreyed())
        return false;
    return item->IsTicked();
}

// Unlike SetTick, spares greyed and image-less nodes but still goes below them. They count as
// visited: a node with two children, one of them greyed, gives 3.
int32_t TreeView::SetSubtreeTick(TreeViewItem* item, bool on, bool withSubtree)
{
    if (!item)
        return 0;
    if (item->m_image != I_IMAGENONE && !item->IsGreyed())
        item->SetTickState(on ? 1 : 0);
    int32_t visited = 1;
    if (withSubtree) {
        for (TreeViewItem* child = item->GetFirstChild(); child; child = child->GetNextSibling())
            visited += SetSubtreeTick(child, on, true);
    }
    return visited;
}

void TreeView::TickAll()
{
    for (TreeViewItem* root = GetRootItem(); root; root = root->GetNextSibling())
        SetSubtreeTick(root, true, true);
}

void TreeView::UntickAll()
{
    for (TreeViewItem* root = GetRootItem(); root; root = root->GetNextSibling())
        SetSubtreeTick(root, false, true);
}

int32_t TreeView::SaveTicks(TreeViewItem* item)
{
    if (!item)
        return 0;
    int32_t written = 0;
    int32_t* variable = static_cast<int32_t*>(item->m_userData);
    // Nodes without a variable are not written or counted, but their children are still reached.
    if (item->m_image != I_IMAGENONE && !item->IsGreyed() && variable) {
        *variable = item->IsTicked() ? 1 : 0;
        ++written;
    }
    for (TreeViewItem* child = item->GetFirstChild(); child; child = child->GetNextSibling())
        written += SaveTicks(child);
    return written;
}

int32_t TreeView::LoadTicks(TreeViewItem* item)
{
    if (!item)
        return 0;
    int32_t visited = 1;
    // Children come first, because a node without a variable takes its tick from them. With child
    // variables 0 and 1, the second child is ticked and so its parent is too.
    for (TreeViewItem* child = item->GetFirstChild(); child; child = child->GetNextSibling())
        visited += LoadTicks(child);
    const int32_t* variable = static_cast<const int32_t*>(item->m_userData);
    bool value = variable ? *variable != 0 : AnyDescendantTicked(item);
    if (item->m_image != I_IMAGENONE && !item->IsGreyed())
        item->SetTickState(value ? 1 : 0);
    return visited;
}

bool TreeView::AnyDescendantTicked(TreeViewItem* item) const
{
    if (!item)
        return false;
    for (TreeViewItem* child = item->GetFirstChild(); child; child = child->GetNextSibling()) {
        // Looks below the item only, not at the item itself. A greyed node does not count as
        // ticked, yet its children are searched.
        if (child->IsTicked() || AnyDescendantTicked(child))
            return true;
    }
    return false;
}

int32_t TreeView::SetSelectOnTick(bool on)
{
    int32_t previous = m_selectOnTick;
    m_selectOnTick = on ? 1 : 0;
    return previous;
}

int32_t TreeView::SetTicksLocked(bool on)
{
    int32_t previous = m_ticksLocked;
    m_ticksLocked = on ? 1 : 0;
    return previous;
}

LRESULT TreeView::OnBoxClick(TreeViewItem* item)
{
    if (!item->IsTickable())
        return 1;
    // While ticks are locked a greyed node passes, since the click then only goes to the ancestor.
    if (!m_ticksLocked && item->IsGreyed())
        return 1;
    if (m_selectOnTick)
        SelectItem(item);
    if (!m_ticksLocked) {
        bool on = !item->IsTicked();
        item->SetTickState(on ? 1 : 0);
        if (m_tickChildren) {
            // SetTick, not SetSubtreeTick, so greyed nodes below the clicked one are overwritten
            // as well.
            for (TreeViewItem* child = item->GetFirstChild(); child; child = child->GetNextSibling())
                child->SetTick(on, true);
        }
    }
    // Also when locked: the ancestor may answer the click itself.
    NotifyAncestor(VokMsgTreeTick, item, true);
    return 1;
}
