// The tree view's items, structure, notifications and context menus.

#include "gui/views/TreeView.h"

#include <cstring>

#include "gui/draw/ImageList.h"
#include "gui/draw/wFont.h"
#include "gui/menus/PopupMenu.h"

// ---------------------------------------------------------------------------
// TreeViewItem

TreeViewItem::TreeViewItem(TreeView* owner, const char16_t* text, int32_t image, void* userData,
                           int32_t tickable)
    : m_handle(nullptr), m_owner(owner), m_tickable(tickable), m_tickState(-2),
      m_text(text ? text : u""), m_image(image), m_userData(userData)
{
}

TreeViewItem::~TreeViewItem() = default;

// The copy has no node handle and is in no tree yet. It shares the userData pointer and the owner,
// so it can only be inserted into the same TreeView, and it belongs to the caller until InsertItem
// succeeds.
TreeViewItem* TreeViewItem::Clone() const
{
    return new TreeViewItem(m_owner, m_text.CStr(), m_image, m_userData, m_tickable);
}

// Send uses m_owner without a check, so the methods here that message the control test this first.
// An item that was created but not yet inserted is not live.
bool TreeViewItem::Live() const
{
    return m_handle && m_owner && m_owner->Handle();
}

LRESULT TreeViewItem::Send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageW(m_owner->Handle(), message, wParam, lParam);
}

// Zero can mean a dead item, a failed query or simply that no asked bit is set. The result is
// masked again because the control may return bits beyond stateMask.
uint32_t TreeViewItem::GetState(uint32_t mask) const
{
    if (!Live())
        return 0;
    TVITEMW item = {};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = m_handle;
    item.stateMask = mask;
    if (!Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    return item.state & mask;
}

// Only the bits in mask change. SetState(0, TVIS_DROPHILITED), for example, clears that one bit
// and leaves the node's expanded and selected states alone.
bool TreeViewItem::SetState(uint32_t state, uint32_t mask)
{
    if (!Live())
        return false;
    TVITEMW item = {};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = m_handle;
    item.state = state;
    item.stateMask = mask;
    return Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != 0;
}

int32_t TreeViewItem::SetText(const char16_t* text)
{
    if (!Live())
        return 0;
    // The message wants a writable buffer, so it gets a copy. m_text follows only once the control
    // has accepted the text, which keeps the two in step after a failure.
    VokText copy(text ? text : u"");
    TVITEMW item = {};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = m_handle;
    item.pszText = reinterpret_cast<WCHAR*>(copy.CStr());
    if (!Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    m_text = copy;
    return 1;
}

int32_t TreeViewItem::SetImage(int32_t image)
{
    if (!Live())
        return 0;
    TVITEMW item = {};
    // Both image fields are set because the control draws iSelectedImage for the selected node;
    // with iImage alone the picture would change on selection.
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    item.hItem = m_handle;
    item.iImage = image;
    item.iSelectedImage = image;
    if (!Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    m_image = image;
    return 1;
}

int32_t TreeViewItem::SetTextAndImage(const char16_t* text, int32_t image, int32_t children)
{
    if (!Live())
        return 0;
    VokText copy(text ? text : u"");
    TVITEMW item = {};
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = m_handle;
    item.pszText = reinterpret_cast<WCHAR*>(copy.CStr());
    item.iImage = image;
    item.iSelectedImage = image;
    // This sets the expand button's flag and need not match the number of real child nodes. It is
    // not cached in the object; HasChildren reads it back from the control.
    item.cChildren = children;
    if (!Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    m_text = copy;
    m_image = image;
    return 1;
}

// Reports the button flag, not the presence of child nodes. A node waiting to be filled on
// expansion returns true here while GetFirstChild still returns null.
bool TreeViewItem::HasChildren() const
{
    if (!Live())
        return false;
    TVITEMW item = {};
    item.mask = TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = m_handle;
    if (!Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return false;
    return item.cChildren != 0;
}

bool TreeViewItem::IsExpanded() const
{
    return GetState(TVIS_EXPANDED) != 0;
}

// The code is one of the TVGN_ relations. The control answers with a handle, which the owner maps
// to its object; when there is no such neighbour the null handle becomes a null pointer.
TreeViewItem* TreeViewItem::GetNext(uint32_t code) const
{
    if (!Live())
        return nullptr;
    HTREEITEM next = reinterpret_cast<HTREEITEM>(
        Send(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(m_handle)));
    return m_owner->GetItemObject(next);
}

// Walks the whole sibling chain from the first child, so the cost grows with the number of
// children. Returns null when there are none.
TreeViewItem* TreeViewItem::GetLastChild() const
{
    TreeViewItem* child = GetFirstChild();
    for (TreeViewItem* next = child; next; next = next->GetNextSibling())
        child = next;
    return child;
}

// Finds the row drawn directly above. If A is open with children B and C, and D follows A, then
// D's previous sibling is A, and descending through last children gives C. A first child gets its
// parent, and the first root gets null.
TreeViewItem* TreeViewItem::GetItemAbove() const
{
    TreeViewItem* previous = GetPrevSibling();
    if (!previous)
        return GetParent();
    while (previous->HasChildren() && previous->IsExpanded()) {
        TreeViewItem* last = previous->GetLastChild();
        // An expanded node can have its button flag set and yet no child nodes; it is then itself
        // the row above.
        if (!last)
            break;
        previous = last;
    }
    return previous;
}

TreeViewItem* TreeViewItem::GetItemBelow() const
{
    if (HasChildren() && IsExpanded()) {
        TreeViewItem* child = GetFirstChild();
        if (child)
            return child;
    }
    // Climbs until some ancestor has a next sibling. With A holding B and C, and D after A, C has
    // none, so the step to A yields D. Running out of parents means this is the last row.
    for (const TreeViewItem* node = this; node; node = node->GetParent()) {
        TreeViewItem* next = node->GetNextSibling();
        if (next)
            return next;
    }
    return nullptr;
}

// The search starts at the parent, so a node does not count as its own descendant.
bool TreeViewItem::IsDescendantOf(const TreeViewItem* other) const
{
    if (!other)
        return false;
    for (TreeViewItem* parent = GetParent(); parent; parent = parent->GetParent()) {
        if (parent == other)
            return true;
    }
    return false;
}

bool TreeViewItem::IsCaret() const
{
    return Live() && m_owner->GetSelectedItem() == this;
}

// Removes the expand button from a node whose flag promises children although none are left. The
// deleting methods call it on the parent, which would otherwise keep a button that opens nothing.
void TreeViewItem::ClearStaleChildren()
{
    if (!Live() || !HasChildren() || GetFirstChild())
        return;
    TVITEMW item = {};
    item.mask = TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = m_handle;
    item.cChildren = 0;
    Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// Appends in display order, each child ahead of its own subtree, and leaves this node out. A
// single child with two children of its own adds 1 + 2 = 3 entries.
int32_t TreeViewItem::CollectDescendants(DynPtrArray<TreeViewItem>& list) const
{
    int32_t count = 0;
    for (TreeViewItem* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        list.InsertAt(child, list.Count());
        count += 1 + child->CollectDescendants(list);
    }
    return count;
}

int32_t TreeViewItem::AppendOutline(VokText& text, int32_t depth, bool withSubtree,
                                    bool onlyMarked) const
{
    int32_t lines = 0;
    // A node left out by onlyMarked still has its children visited, and they keep their true
    // depth. A marked node at depth 2 is indented by four spaces even if no ancestor was printed.
    if (!onlyMarked || IsMarked() || IsCaret()) {
        text.AppendChars(u' ', 2 * depth);
        text.Append(m_text);
        text.AppendChar(u'\n');
        lines = 1;
    }
    if (withSubtree) {
        for (TreeViewItem* child = GetFirstChild(); child; child = child->GetNextSibling())
            lines += child->AppendOutline(text, depth + 1, true, onlyMarked);
    }
    return lines;
}

// ---------------------------------------------------------------------------
// TreeView: construction

TreeView::TreeView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : Control(parent, layout, style, controlId, 0, 0), m_items(true)
{
    // The class name and extended style have to be in place before Create makes the window, and
    // InitCommon runs first so that the members and handlers are ready for its first messages.
    m_exStyle = WS_EX_CLIENTEDGE;
    m_className = u"SysTreeView32";
    InitCommon();
    Create();
}

TreeView::TreeView(DialogFrame* dialog, int32_t controlId)
    : Control(dialog, controlId, 0, 0), m_items(true)
{
    // There is no Create here, because the dialog provides the window.
    InitCommon();
}

void TreeView::InitCommon()
{
    m_normalImages = nullptr;
    m_stateImages = nullptr;
    m_dragImage = nullptr;
    m_draggedItem = nullptr;
    m_readOnly = 0;
    m_tickChildren = 0;
    m_selectOnTick = 0;
    m_multiSelect = 0;
    m_ticksLocked = 0;
    m_closing = 0;
    m_dropSet = 0;
    m_dropTarget = nullptr;
    // The array owns the item objects, while the control holds plain pointers to them in each
    // node's lParam.
    m_items.SetOwns(true);
    AddHandler(Bind(this, &TreeView::OnNotifyBinding), WM_NOTIFY);
    AddHandler(Bind(this, &TreeView::TrackDrag), WM_MOUSEMOVE);
    AddHandler(Bind(this, &TreeView::EndDrag), WM_LBUTTONUP);
    EvtHandler mouseOrKey = Bind(this, &TreeView::OnMouseOrKey);
    AddHandler(mouseOrKey, WM_LBUTTONDOWN);
    AddHandler(mouseOrKey, WM_RBUTTONDOWN);
    AddHandler(mouseOrKey, WM_LBUTTONDBLCLK);
    AddHandler(mouseOrKey, WM_KEYDOWN);
    AddHandler(mouseOrKey, WM_SYSKEYDOWN);
}

TreeView::~TreeView()
{
    // Deleting the root below makes the control send a delete notification for each node. This
    // flag makes OnNotifyBinding ignore them, so no item hooks run during destruction.
    m_closing = 1;
    if (m_handle) {
        if (m_draggedItem) {
            ImageList::EndDrag(this);
            if (IsCapturing())
                ReleaseMouse();
        }
        // The control keeps nothing that points into this object: a dialog's
        // item outlives its wrapper.
        SendMessageW(m_handle, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        // The image lists are detached before they are deleted, so the control is not left drawing
        // from destroyed handles.
        SendMessageW(m_handle, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
        SendMessageW(m_handle, TVM_SETIMAGELIST, TVSIL_STATE, 0);
    }
    m_draggedItem = nullptr;
    delete m_dragImage;
    delete m_normalImages;
    delete m_stateImages;
    m_items.Clear();
}

wFont* TreeView::CreateDefaultFont()
{
    LOGFONTW logFont;
    GetSystemLogFont(5, &logFont);
    return new wFont(logFont);
}

// ---------------------------------------------------------------------------
// Items and structure

bool TreeView::Owns(const TreeViewItem* item) const
{
    return item && item->m_owner == this;
}

// Ownership passes to m_items only on success. When null is returned the item still belongs to the
// caller, as AddItem shows by deleting it.
TreeViewItem* TreeView::InsertItem(TreeViewItem* item, TreeViewItem* parent, TreeViewItem* before,
                                   bool children, bool sorted)
{
    // An item that already has a handle is in the tree, and a second insertion would give two
    // nodes one object. Items made for another TreeView are refused too.
    if (!m_handle || !item || item->m_handle || item->m_owner != this)
        return nullptr;
    if (parent && (!Owns(parent) || !parent->m_handle))
        return nullptr;
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent ? parent->m_handle : TVI_ROOT;
    // The control can only insert after a node, so "before" is translated. Among A, B, C, before C
    // becomes after B, and before A becomes TVI_FIRST. A given "before" overrides sorted.
    if (before) {
        TreeViewItem* previous = before->GetPrevSibling();
        insert.hInsertAfter = previous ? previous->m_handle : TVI_FIRST;
    } else {
        insert.hInsertAfter = sorted ? TVI_SORT : TVI_LAST;
    }
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    // Shows the expand button while the node is still empty, so that the user can open it and
    // OnExpanding gets a chance to add the children.
    if (children) {
        insert.item.mask |= TVIF_CHILDREN;
        insert.item.cChildren = 1;
    }
    insert.item.pszText = reinterpret_cast<WCHAR*>(item->m_text.CStr());
    insert.item.iImage = item->m_image;
    insert.item.iSelectedImage = item->m_image;
    insert.item.lParam = reinterpret_cast<LPARAM>(item);
    HTREEITEM handle = reinterpret_cast<HTREEITEM>(
        SendMessageW(m_handle, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!handle)
        return nullptr;
    m_items.InsertAt(item, m_items.Count());
    // The handle has to be stored before the tick state is set, since an item without one is not
    // live and cannot reach its node.
    item->m_handle = handle;
    item->SetTickState(-1);
    return item;
}

TreeViewItem* TreeView::AddItem(void* userData, const char16_t* text, int32_t image, bool children,
                                TreeViewItem* parent, bool sorted)
{
    if (!m_handle)
        return nullptr;
    TreeViewItem* item = new TreeViewItem(this, text, image, userData, 1);
    if (!InsertItem(item, parent, nullptr, children, sorted)) {
        delete item;
        return nullptr;
    }
    return item;
}

// Adds up to n items without user data ahead of any existing children. If the control refuses one,
// those already inserted stay, so a non-null result does not prove that all n were made.
TreeViewItem* TreeView::InsertPlaceholders(int32_t n, TreeViewItem* parent, const char16_t* text,
                                           int32_t image, bool children)
{
    if (!m_handle || n <= 0 || (parent && (!Owns(parent) || !parent->m_handle)))
        return nullptr;
    TreeViewItem* first = nullptr;
    HTREEITEM after = TVI_FIRST;
    for (int32_t i = 0; i < n; ++i) {
        TreeViewItem* item = new TreeViewItem(this, text, image, nullptr, 1);
        TVINSERTSTRUCTW insert = {};
        insert.hParent = parent ? parent->m_handle : TVI_ROOT;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
        insert.item.pszText = reinterpret_cast<WCHAR*>(item->m_text.CStr());
        insert.item.iImage = image;
        insert.item.iSelectedImage = image;
        insert.item.cChildren = children ? 1 : 0;
        insert.item.lParam = reinterpret_cast<LPARAM>(item);
        HTREEITEM handle = reinterpret_cast<HTREEITEM>(
            SendMessageW(m_handle, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        if (!handle) {
            delete item;
            break;
        }
        item->m_handle = handle;
        m_items.InsertAt(item, m_items.Count());
        item->SetTickState(-1);
        // Chaining each item after the last keeps them in order. Inserting every one at TVI_FIRST
        // would reverse them.
        after = handle;
        if (!first)
            first = item;
    }
    return first;
}

bool TreeView::DeleteItem(TreeViewItem* item, bool repaint)
{
    if (!m_handle || !Owns(item) || !item->m_handle)
        return false;
    // The parent has to be fetched now: once the message returns, the item object has been
    // released and the pointer must not be used again.
    TreeViewItem* parent = item->GetParent();
    // The item object goes with the node (TVN_DELETEITEMW).
    if (!SendMessageW(m_handle, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item->m_handle)))
        return false;
    if (parent)
        parent->ClearStaleChildren();
    if (repaint)
        Invalidate(nullptr, true);
    return true;
}

int32_t TreeView::DeleteChildren(TreeViewItem* item, bool keepButton, bool repaint)
{
    if (!m_handle || !Owns(item) || !item->m_handle)
        return 0;
    int32_t count = 0;
    // Asks for the first child afresh each time, because the deleted child's object is gone and
    // cannot lead to its sibling. The count covers direct children only, though their subtrees go
    // with them.
    for (TreeViewItem* child = item->GetFirstChild(); child; child = item->GetFirstChild()) {
        if (!SendMessageW(m_handle, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child->m_handle)))
            break;
        item->ClearStaleChildren();
        ++count;
    }
    if (count == 0)
        return 0;
    item->ClearStaleChildren();
    // Puts back the button that ClearStaleChildren has just removed, so the emptied node can be
    // opened and filled again. A node that had no children returned earlier with its flag
    // untouched.
    if (keepButton)
        SetHasChildren(item, true);
    if (repaint)
        Invalidate(nullptr, true);
    return count;
}

bool TreeView::DeleteAllItems(bool deleteObjects)
{
    if (!m_handle)
        return false;
    // With deleteObjects the objects go first, and OnItemDeleted is not called for them. Without
    // it, each node's delete notification passes through ForgetItem, which calls that hook and
    // takes the item out of the array.
    if (deleteObjects) {
        // The notifications then find nothing in the array.
        m_draggedItem = nullptr;
        m_dropTarget = nullptr;
        m_items.DeleteAll();
        m_items.Clear();
    }
    bool deleted = SendMessageW(m_handle, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)) != 0;
    if (deleted)
        Invalidate(nullptr, true);
    return deleted;
}

TreeViewItem* TreeView::GetItemObject(HTREEITEM handle) const
{
    if (!handle || !m_handle)
        return nullptr;
    TVITEMW item = {};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = handle;
    if (!SendMessageW(m_handle, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    // The pointer was stored in lParam at insertion, so no search through m_items is needed.
    return reinterpret_cast<TreeViewItem*>(item.lParam);
}

// A null "from" suits the codes that concern the whole tree, such as the drop highlight.
TreeViewItem* TreeView::ItemOf(uint32_t code, HTREEITEM from) const
{
    if (!m_handle)
        return nullptr;
    HTREEITEM handle = reinterpret_cast<HTREEITEM>(
        SendMessageW(m_handle, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(from)));
    return GetItemObject(handle);
}

// Searches in the order of insertion, not of display. Null is compared like any other value, so it
// finds the first item without user data, for instance a placeholder.
TreeViewItem* TreeView::FindItemByData(const void* data) const
{
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        TreeViewItem* item = ItemAt(i);
        if (item && item->m_userData == data)
            return item;
    }
    return nullptr;
}

// Goes depth first through start and its later siblings; earlier siblings are not looked at.
// Without recurse only that one level is searched.
TreeViewItem* TreeView::FindItemByImage(int32_t image, TreeViewItem* start, bool recurse) const
{
    for (TreeViewItem* node = start ? start : GetRootItem(); node; node = node->GetNextSibling()) {
        if (node->m_image == image)
            return node;
        if (recurse) {
            TreeViewItem* child = node->GetFirstChild();
            TreeViewItem* found = child ? FindItemByImage(image, child, true) : nullptr;
            if (found)
                return found;
        }
    }
    return nullptr;
}

// Null clears the selection. In multi-select mode the marks are dropped first, even if the control
// then refuses the new caret.
bool TreeView::SelectItem(TreeViewItem* item)
{
    if (!m_handle || (item && (!Owns(item) || !item->m_handle)))
        return false;
    if (m_multiSelect)
        ClearMarks(false);
    return SendMessageW(m_handle, TVM_SELECTITEM, TVGN_CARET,
                        reinterpret_cast<LPARAM>(item ? item->m_handle : nullptr)) != 0;
}

bool TreeView::SetDropHighlight(TreeViewItem* item)
{
    if (!m_handle || (item && (!Owns(item) || !item->m_handle)))
        return false;
    HTREEITEM wanted = item ? item->m_handle : nullptr;
    SendMessageW(m_handle, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(wanted));
    // The highlight is read back because the outcome, not the return value, decides whether the
    // state bits must be moved by hand.
    HTREEITEM shown = reinterpret_cast<HTREEITEM>(
        SendMessageW(m_handle, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0));
    if (shown != wanted) {
        // The control refused: move the highlight state by hand.
        TreeViewItem* stale = GetItemObject(shown);
        if (stale)
            stale->SetState(0, TVIS_DROPHILITED);
        if (item)
            item->SetState(TVIS_DROPHILITED, TVIS_DROPHILITED);
    }
    // From now on GetDropHighlightItem answers from m_dropTarget, since the control does not know
    // of a highlight moved by hand. A null item is remembered as well, as "no target".
    m_dropSet = 1;
    m_dropTarget = item;
    return true;
}

TreeViewItem* TreeView::GetDropHighlightItem() const
{
    if (m_dropSet)
        return m_dropTarget;
    return ItemOf(TVGN_DROPHILITE, nullptr);
}

bool TreeView::EnsureVisible(TreeViewItem* item, bool toTop)
{
    if (!m_handle || !Owns(item) || !item->m_handle)
        return false;
    if (toTop)
        return SendMessageW(m_handle, TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                            reinterpret_cast<LPARAM>(item->m_handle)) != 0;
    // The result tells whether the control scrolled, so false can also mean that the item was
    // already in view.
    return SendMessageW(m_handle, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item->m_handle)) != 0;
}

bool TreeView::Expand(TreeViewItem* item)
{
    if (!m_handle || !Owns(item) || !item->m_handle)
        return false;
    // Without the once-expanded state the control asks for the children again.
    item->SetState(0, TVIS_EXPANDEDONCE);
    return SendMessageW(m_handle, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item->m_handle)) != 0;
}

bool TreeView::Collapse(TreeViewItem* item)
{
    if (!m_handle || !Owns(item) || !item->m_handle)
        return false;
    return SendMessageW(m_handle, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item->m_handle)) != 0;
}

// Changes only the button flag and creates or removes no nodes.
bool TreeView::SetHasChildren(TreeViewItem* item, bool children)
{
    if (!m_handle || !Owns(item) || !item->m_handle)
        return false;
    TVITEMW record = {};
    record.mask = TVIF_CHILDREN | TVIF_HANDLE;
    record.hItem = item->m_handle;
    record.cChildren = children ? 1 : 0;
    return SendMessageW(m_handle, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&record)) != 0;
}

RECT TreeView::GetItemRect(TreeViewItem* item, bool textOnly) const
{
    RECT rect = {0, 0, 0, 0};
    if (!m_handle || !Owns(item) || !item->m_handle)
        return rect;
    // TVM_GETITEMRECT takes the handle in the rectangle.
    HTREEITEM handle = item->m_handle;
    // The rectangle is both input and output: the handle's bytes go in at its start, covering left
    // and top when handles are 64 bits wide, and the control overwrites them with the result.
    std::memcpy(&rect, &handle, sizeof(handle));
    // This fails for a node hidden under a collapsed parent. A fresh zero rectangle is returned
    // then, because rect still holds the handle's bytes.
    if (!SendMessageW(m_handle, TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&rect)))
        return RECT{0, 0, 0, 0};
    return rect;
}

// On entry flags says which parts count as a hit; on return it says what was really under the
// point, given in client coordinates. Asking for icon or label and hitting the expand button
// returns null, with flags set to the button.
TreeViewItem* TreeView::HitTest(POINT point, uint32_t& flags) const
{
    uint32_t wanted = flags;
    flags = 0;
    if (!m_handle)
        return nullptr;
    TVHITTESTINFO info = {};
    info.pt = point;
    HTREEITEM handle = reinterpret_cast<HTREEITEM>(
        SendMessageW(m_handle, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    flags = info.flags;
    if (!handle || !(info.flags & wanted))
        return nullptr;
    return GetItemObject(handle);
}

uint32_t TreeView::HitTestFlags(TreeViewItem* item, POINT point) const
{
    // All bits are set so that a hit on any part of a node is accepted. A null item means that any
    // node will do.
    uint32_t flags = 0xFFFFFFFFu;
    TreeViewItem* hit = HitTest(point, flags);
    if (!hit || (item && hit != item))
        return 0;
    return flags;
}

// The tree takes over the new list and gives up the old one to the caller, because the destructor
// deletes only the current list. Passing the current list again returns that same pointer, which
// must then not be deleted.
ImageList* TreeView::SetNormalImageList(ImageList* list)
{
    ImageList* previous = m_normalImages;
    m_normalImages = list;
    if (m_handle)
        SendMessageW(m_handle, TVM_SETIMAGELIST, TVSIL_NORMAL,
                     reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
    return previous;
}

ImageList* TreeView::SetStateImageList(ImageList* list)
{
    ImageList* previous = m_stateImages;
    m_stateImages = list;
    // Without a window only the member is set; nothing in this method sends the list to the
    // control later.
    if (m_handle)
        SendMessageW(m_handle, TVM_SETIMAGELIST, TVSIL_STATE,
                     reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
    return previous;
}

int32_t TreeView::GetStateImageCount() const
{
    return m_stateImages ? m_stateImages->GetCount() : 2;
}

int32_t TreeView::SetReadOnly(bool on)
{
    int32_t previous = m_readOnly;
    int32_t value = on ? 1 : 0;
    if (value == previous)
        return previous;
    m_readOnly = value;
    // The value -1 returns the control to its default background colour. Without a window only the
    // flag changes.
    if (m_handle)
        SendMessageW(m_handle, TVM_SETBKCOLOR, 0,
                     on ? static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)) : static_cast<LPARAM>(-1));
    return previous;
}

// ---------------------------------------------------------------------------
// Bindings and notifications

bool TreeView::AddSelChangedHandler(const EvtHandler& handler)
{
    return AddNotifyHandler(handler, m_controlId, static_cast<int32_t>(TVN_SELCHANGEDW), m_handle);
}

bool TreeView::RemoveSelChangedHandler(const EvtHandler& handler)
{
    return RemoveNotifyHandler(handler, m_controlId, static_cast<int32_t>(TVN_SELCHANGEDW), m_handle);
}

bool TreeView::BindAncestor(const EvtHandler& handler, uint32_t message, bool add)
{
    // The handler goes to whichever ancestor FindLiveAncestor gives at this moment. NotifyAncestor
    // looks up its receiver in the same way, so both must resolve to the same window for the
    // handler to be reached.
    Window* ancestor = FindLiveAncestor();
    if (!ancestor)
        return false;
    return add ? ancestor->AddHandler(handler, message) : ancestor->RemoveHandler(handler, message);
}

LRESULT TreeView::NotifyAncestor(uint32_t message, TreeViewItem* item, bool send)
{
    Window* ancestor = FindLiveAncestor();
    if (!ancestor)
        return 0;
    // The record carries the item as a raw pointer. When it is posted, the item has to exist until
    // the ancestor handles the message.
    WinMessage record = {ancestor->Handle(), reinterpret_cast<LPARAM>(item),
                         static_cast<WPARAM>(m_controlId), message};
    return send ? SendCustomMessage(ancestor, record) : PostCustomMessage(ancestor, record, false);
}

int32_t TreeView::ForgetItem(TreeViewItem* item)
{
    int32_t n = m_items.Count();
    // Searches from both ends at once: five items are compared as 0 and 4, 1 and 3, then 2.
    // Pointers are only compared here, so an object that has already been deleted is not touched;
    // it is not found and the result is 0.
    for (int32_t low = 0, high = n - 1; low <= high; ++low, --high) {
        int32_t found = ItemAt(low) == item ? low : (ItemAt(high) == item ? high : -1);
        if (found < 0)
            continue;
        if (m_draggedItem == item)
            m_draggedItem = nullptr;
        if (m_dropTarget == item)
            m_dropTarget = nullptr;
        // The hook runs while the object still exists. It must not add or remove items, because
        // found is an index into the array as it stands now.
        OnItemDeleted(item);
        m_items.RemoveAt(found, true);
        return 1;
    }
    return 0;
}

LRESULT TreeView::OnNotifyBinding(const WinMessage& message)
{
    const NMHDR* header = NotifyHeader(message);
    // Other windows, such as a tooltip, can send WM_NOTIFY here too, so both the sender's handle
    // and its id must match.
    if (m_closing || !header || !m_handle || header->hwndFrom != m_handle ||
        static_cast<int32_t>(header->idFrom) != m_controlId)
        return 0;
    uint32_t code = header->code;
    switch (code) {
    case TVN_KEYDOWN: {
        const NMTVKEYDOWN* key = reinterpret_cast<const NMTVKEYDOWN*>(header);
        TreeViewItem* caret = GetSelectedItem();
        if (!caret)
            return 0;
        if (key->wVKey == VK_DELETE || key->wVKey == VK_BACK)
            OnDeleteKey(caret);
        // No incremental search while a node is selected.
        return 1;
    }
    case NM_RCLICK: {
        POINT cursor;
        GetCursorPos(&cursor);
        return ShowContextMenu(cursor);
    }
    case NM_DBLCLK:
    case NM_RETURN: {
        TreeViewItem* caret = GetSelectedItem();
        if (!caret)
            return 0;
        // A double click may land on empty space or on an expand button while some node is
        // selected, so the point must hit the caret's icon or label. The Enter key has no point to
        // test.
        if (code == NM_DBLCLK) {
            POINT cursor;
            GetCursorPos(&cursor);
            ::ScreenToClient(m_handle, &cursor);
            uint32_t flags = TVHT_ONITEMICON | TVHT_ONITEMLABEL;
            if (HitTest(cursor, flags) != caret)
                return 0;
        }
        // Returning 0 leaves the control to its default action, which for a double click opens or
        // closes the node. Only leaves are activated.
        if (caret->HasChildren())
            return 0;
        // The ancestor hears of it only if OnActivate declines. The message is posted, so this
        // notification has finished before the ancestor acts on it.
        if (!OnActivate(caret))
            NotifyAncestor(VokMsgTreeActivate, caret, false);
        return 1;
    }
    case TVN_ENDLABELEDITW: {
        const NMTVDISPINFOW* info = reinterpret_cast<const NMTVDISPINFOW*>(header);
        TreeViewItem* item = reinterpret_cast<TreeViewItem*>(info->item.lParam);
        if (!item)
            item = GetItemObject(info->item.hItem);
        // A null pszText means that the user cancelled the edit.
        if (!item || !info->item.pszText || !Owns(item))
            return 0;
        VokText text(reinterpret_cast<const char16_t*>(info->item.pszText));
        int32_t maximum = info->item.cchTextMax;
        if (AcceptLabelEdit(item, text, maximum)) {
            // The maximum counts the terminator. With a maximum of 10, a text of 12 loses 12 - 9 =
            // 3 characters and ends with 9.
            if (maximum > 0 && text.Length() >= maximum)
                text.DropLast(text.Length() - (maximum - 1));
            item->SetText(text.CStr());
        }
        // The control never applies the edited text itself.
        return 0;
    }
    case TVN_BEGINLABELEDITW: {
        const NMTVDISPINFOW* info = reinterpret_cast<const NMTVDISPINFOW*>(header);
        TreeViewItem* item = reinterpret_cast<TreeViewItem*>(info->item.lParam);
        if (!item)
            item = GetItemObject(info->item.hItem);
        // Here 0 permits the edit and 1 refuses it.
        if (CanEditLabel(item))
            return 0;
        SendMessageW(m_handle, TVM_ENDEDITLABELNOW, TRUE, 0);
        return 1;
    }
    case TVN_DELETEITEMW: {
        const NMTREEVIEWW* record = reinterpret_cast<const NMTREEVIEWW*>(header);
        // Deletions through DeleteItem and DeleteChildren release their objects here. The control
        // sends this for every node of a deleted subtree, so descendants need no handling of their
        // own.
        ForgetItem(OldItem(record));
        return 1;
    }
    case TVN_BEGINDRAGW:
        BeginDrag(reinterpret_cast<const NMTREEVIEWW*>(header));
        return 1;
    case TVN_ITEMEXPANDEDW: {
        const NMTREEVIEWW* record = reinterpret_cast<const NMTREEVIEWW*>(header);
        TreeViewItem* item = NewItem(record);
        // The low two bits hold the basic action and higher ones are modifiers. Collapse with
        // reset is 0x8001, and 0x8001 & 3 = 1, which is TVE_COLLAPSE.
        if ((record->action & 3) == TVE_COLLAPSE && Owns(item))
            OnCollapsed(item);
        return 0;
    }
    case TVN_ITEMEXPANDINGW: {
        const NMTREEVIEWW* record = reinterpret_cast<const NMTREEVIEWW*>(header);
        TreeViewItem* item = NewItem(record);
        // The hook runs before the node opens, which is the time to insert children on demand.
        // Returning 0 lets the expansion go on.
        if ((record->action & 3) == TVE_EXPAND && Owns(item))
            OnExpanding(item);
        return 0;
    }
    case TVN_GETDISPINFOW: {
        NMTVDISPINFOW* info = reinterpret_cast<NMTVDISPINFOW*>(const_cast<NMHDR*>(header));
        TreeViewItem* item = reinterpret_cast<TreeViewItem*>(info->item.lParam);
        if (!Owns(item))
            return 0;
        int32_t children = 0;
        // GetDisplayInfo gets the item's own text and image, so the pointer handed to the control
        // refers to storage that lives on after this function returns. A local string would be
        // gone by then.
        if (GetDisplayInfo(item, info->item.mask, item->m_text, item->m_image, children)) {
            info->item.pszText = reinterpret_cast<WCHAR*>(item->m_text.CStr());
            info->item.cchTextMax = item->m_text.Length();
            info->item.iImage = item->m_image;
            info->item.iSelectedImage = item->m_image;
            info->item.cChildren = children;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Context menus

LRESULT TreeView::ShowContextMenu(POINT screenPoint)
{
    if (!m_handle)
        return 0;
    POINT client = screenPoint;
    ::ScreenToClient(m_handle, &client);
    uint32_t flags = TVHT_ONITEMICON | TVHT_ONITEMLABEL;
    TreeViewItem* item = HitTest(client, flags);
    PopupMenu* menu = new PopupMenu(this, &screenPoint, nullptr, false);
    if (item)
        FillItemMenu(menu, item);
    else
        FillBackgroundMenu(menu);
    // An empty menu is never shown, and 0 reports that nothing was opened.
    if (menu->GetPartCount() <= 0) {
        delete menu;
        return 0;
    }
    menu->ExpandTextRefs();
    // The choice is kept in a local so the menu can be deleted before its command runs. The
    // command carries the low 16 bits as its id and a zero high word, as a menu command does; a
    // result of 0 or less sends nothing.
    int32_t chosen = menu->TrackModal(true, 0, &screenPoint);
    delete menu;
    // A modal run returns the choice instead of sending it.
    if (chosen > 0)
        SendMessageW(m_handle, WM_COMMAND, static_cast<WPARAM>(chosen & 0xFFFF), 0);
    return 1;
}

LRESULT TreeView::OnContextMenu(const WinMessage& message)
{
    // Only the menu key; a click opens its menu through NM_RCLICK.
    if (message.lParam != static_cast<LPARAM>(-1) &&
        !(LOWORD(message.lParam) == 0xFFFF && HIWORD(message.lParam) == 0xFFFF))
        return 0;
    TreeViewItem* caret = GetSelectedItem();
    if (!caret)
        return 1;
    // Scrolling comes first so that the rectangle read next describes the caret where it is
    // visible.
    EnsureVisible(caret, false);
    RECT rect = GetItemRect(caret, true);
    // For a label from 20 to 80 across and 40 to 56 down this gives (50, 48). The point lies on
    // the label, so the hit test in ShowContextMenu finds the caret and builds its item menu.
    POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ClientToScreen(m_handle, &centre);
    ShowContextMenu(centre);
    return 1;
}
