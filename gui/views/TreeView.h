// TreeView: the common tree view control with one TreeViewItem object per
// node (the node's lParam, owned by the view). Children are built lazily on
// expansion; tick boxes, a marked multiple selection and the dragging of
// nodes are optional. Activation, ticks and drags are reported to the
// nearest ancestor that has a window (VokMsgTree*).
#ifndef VOK_GUI_VIEWS_TREEVIEW_H
#define VOK_GUI_VIEWS_TREEVIEW_H

#include <windows.h>
#include <commctrl.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/controls/Control.h"
#include "gui/window/VokMessages.h"

class ImageList;
class PopupMenu;
class TreeView;

class TreeViewItem
{
public:
    TreeViewItem(TreeView* owner, const char16_t* text, int32_t image, void* userData,
                 int32_t tickable);
    virtual ~TreeViewItem();
    // A new, uninserted item with the same owner, text, image, data and flag.
    virtual TreeViewItem* Clone() const;

    HTREEITEM Handle() const { return m_handle; }
    TreeView* Owner() const { return m_owner; }
    const VokText& Text() const { return m_text; }
    int32_t Image() const { return m_image; }
    void* UserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }

    // The control keeps a copy; the item takes the values only when the
    // control accepted them.
    int32_t SetText(const char16_t* text);
    int32_t SetImage(int32_t image);
    int32_t SetTextAndImage(const char16_t* text, int32_t image, int32_t children);

    // --- Structure ---
    bool HasChildren() const;
    bool IsExpanded() const;
    TreeViewItem* GetFirstChild() const { return GetNext(TVGN_CHILD); }
    TreeViewItem* GetNextSibling() const { return GetNext(TVGN_NEXT); }
    TreeViewItem* GetPrevSibling() const { return GetNext(TVGN_PREVIOUS); }
    TreeViewItem* GetParent() const { return GetNext(TVGN_PARENT); }
    TreeViewItem* GetLastChild() const;
    TreeViewItem* GetNext(uint32_t code) const;
    // Display order, through expanded nodes only.
    TreeViewItem* GetItemAbove() const;
    TreeViewItem* GetItemBelow() const;
    bool IsDescendantOf(const TreeViewItem* other) const;
    bool IsCaret() const;
    // A node that claims children but has none loses its button.
    void ClearStaleChildren();
    // Appends every node below, depth first; returns the number.
    int32_t CollectDescendants(DynPtrArray<TreeViewItem>& list) const;
    // Two spaces per depth level, the text and a newline, for this node
    // (when marked or the caret, with onlyMarked) and with subtree below it.
    int32_t AppendOutline(VokText& text, int32_t depth, bool withSubtree, bool onlyMarked) const;

    // --- Ticks: -2 unread, -1 no box, 0 unticked, 1 ticked, 2 greyed ---
    int32_t GetTickState(bool refresh);
    int32_t SetTickState(int32_t state);
    bool IsTicked() { return GetTickState(false) == 1; }
    bool IsGreyed() { return GetTickState(false) == 2; }
    // These reach greyed and box-less nodes too.
    void SetTick(bool on, bool withSubtree);
    void SetGreyed(bool withSubtree);
    int32_t SetTickable() { return AssignTickable(1); }
    int32_t ClearTickable() { return AssignTickable(0); }
    int32_t AssignTickable(int32_t on);
    bool IsTickable() const { return m_tickable != 0; }

    // --- Marks of the multiple selection (TVIS_DROPHILITED) ---
    bool IsMarked() const;
    // The caret item is marked only with force.
    void Mark(bool withSubtree, bool force);
    void Unmark(bool withSubtree);
    // Unmarks the node and makes it the caret item.
    void Select();

private:
    friend class TreeView;
    bool Live() const;
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const;
    uint32_t GetState(uint32_t mask) const;
    bool SetState(uint32_t state, uint32_t mask);

    HTREEITEM m_handle;
    TreeView* m_owner;
    int32_t m_tickable;
    int32_t m_tickState;
    VokText m_text;
    int32_t m_image;
    void* m_userData;
};

class TreeView : public Control
{
public:
    TreeView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    TreeView(DialogFrame* dialog, int32_t controlId);
    ~TreeView() override;

    // --- Items and structure ---
    TreeViewItem* InsertItem(TreeViewItem* item, TreeViewItem* parent, TreeViewItem* before,
                             bool children, bool sorted);
    // A tickable item with the expand button as the flag says; a null text
    // is empty. Null (nothing kept) when the control refuses it.
    TreeViewItem* AddItem(void* userData, const char16_t* text, int32_t image, bool children,
                          TreeViewItem* parent, bool sorted);
    TreeViewItem* InsertPlaceholders(int32_t n, TreeViewItem* parent, const char16_t* text,
                                     int32_t image, bool children);
    bool DeleteItem(TreeViewItem* item, bool repaint);
    int32_t DeleteChildren(TreeViewItem* item, bool keepButton, bool repaint);
    bool DeleteAllItems(bool deleteObjects);
    // Moves the node with its subtree (sorted) under the new parent; the
    // copy that replaces it, or null when refused.
    TreeViewItem* MoveItem(TreeViewItem* item, TreeViewItem* newParent, bool check);
    TreeViewItem* GetItemObject(HTREEITEM handle) const;
    TreeViewItem* GetRootItem() const { return ItemOf(TVGN_ROOT, nullptr); }
    TreeViewItem* GetSelectedItem() const { return ItemOf(TVGN_CARET, nullptr); }
    // The node last given the highlight by SetDropHighlight, else the control's.
    TreeViewItem* GetDropHighlightItem() const;
    TreeViewItem* FindItemByData(const void* data) const;
    TreeViewItem* FindItemByImage(int32_t image, TreeViewItem* start, bool recurse) const;
    bool SelectItem(TreeViewItem* item);
    bool SetDropHighlight(TreeViewItem* item);
    bool EnsureVisible(TreeViewItem* item, bool toTop);
    bool Expand(TreeViewItem* item);
    bool Collapse(TreeViewItem* item);
    bool SetHasChildren(TreeViewItem* item, bool children);
    RECT GetItemRect(TreeViewItem* item, bool textOnly) const;
    TreeViewItem* HitTest(POINT point, uint32_t& flags) const;
    uint32_t HitTestFlags(TreeViewItem* item, POINT point) const;
    int32_t ItemCount() const { return m_items.Count(); }
    TreeViewItem* ItemAt(int32_t i) const { return const_cast<DynPtrArray<TreeViewItem>&>(m_items).At(i); }
    bool Owns(const TreeViewItem* item) const;

    // --- Image lists; the view owns what it is given, the previous list
    // goes back to the caller ---
    ImageList* SetNormalImageList(ImageList* list);
    ImageList* SetStateImageList(ImageList* list);
    ImageList* GetNormalImageList() const { return m_normalImages; }
    int32_t GetStateImageCount() const;

    int32_t SetReadOnly(bool on);
    bool IsReadOnly() const override { return m_readOnly != 0; }

    // --- Event bindings ---
    bool AddSelChangedHandler(const EvtHandler& handler);
    bool RemoveSelChangedHandler(const EvtHandler& handler);
    // On the nearest ancestor that has a window; false without one.
    bool AddActivateHandler(const EvtHandler& handler) { return BindAncestor(handler, VokMsgTreeActivate, true); }
    bool RemoveActivateHandler(const EvtHandler& handler) { return BindAncestor(handler, VokMsgTreeActivate, false); }
    bool AddTickHandler(const EvtHandler& handler) { return BindAncestor(handler, VokMsgTreeTick, true); }
    bool RemoveTickHandler(const EvtHandler& handler) { return BindAncestor(handler, VokMsgTreeTick, false); }
    bool AddDragStartHandler(const EvtHandler& handler) { return BindAncestor(handler, VokMsgTreeDragStart, true); }
    bool RemoveDragStartHandler(const EvtHandler& handler) { return BindAncestor(handler, VokMsgTreeDragStart, false); }
    bool AddDropHandler(const EvtHandler& handler) { return BindAncestor(handler, VokMsgTreeDrop, true); }
    bool RemoveDropHandler(const EvtHandler& handler) { return BindAncestor(handler, VokMsgTreeDrop, false); }
    bool AddDragOverHandler(const EvtHandler& handler) { return BindAncestor(handler, VokMsgTreeDragOver, true); }
    bool RemoveDragOverHandler(const EvtHandler& handler) { return BindAncestor(handler, VokMsgTreeDragOver, false); }

    // --- Ticks ---
    TreeViewItem* AddTickItem(const char16_t* text, int32_t* variable, int32_t image,
                              TreeViewItem* parent, bool sorted);
    bool IsTickedItem(TreeViewItem* item) const;
    int32_t SetSubtreeTick(TreeViewItem* item, bool on, bool withSubtree);
    void TickAll();
    void UntickAll();
    int32_t SaveTicks(TreeViewItem* item);
    int32_t LoadTicks(TreeViewItem* item);
    bool AnyDescendantTicked(TreeViewItem* item) const;
    void SetTickChildren(bool on) { m_tickChildren = on ? 1 : 0; }
    int32_t SetSelectOnTick(bool on);
    int32_t SetTicksLocked(bool on);
    int32_t GetTicksLocked() const { return m_ticksLocked; }

    // --- Multiple selection ---
    // Refused (0) unless the style has TVS_DISABLEDRAGDROP.
    int32_t SetMultiSelect(bool on);
    bool IsMultiSelect() const { return m_multiSelect != 0; }
    void ClearMarks(bool selectNone);
    void MarkAll();
    int32_t GetSelectedItems(DynPtrArray<TreeViewItem>& list) const;
    int32_t GetSelectionCount() const;
    void CopyMarkedToClipboard();
    TreeViewItem* DraggedItem() const { return m_draggedItem; }

    // --- Notification records ---
    static const NMHDR* NotifyHeader(const WinMessage& message)
    {
        return reinterpret_cast<const NMHDR*>(message.lParam);
    }
    static uint32_t TreeAction(const NMTREEVIEWW* record) { return record->action; }
    static TreeViewItem* OldItem(const NMTREEVIEWW* record)
    {
        return reinterpret_cast<TreeViewItem*>(record->itemOld.lParam);
    }
    static TreeViewItem* NewItem(const NMTREEVIEWW* record)
    {
        return reinterpret_cast<TreeViewItem*>(record->itemNew.lParam);
    }

    // --- Bound handlers ---
    LRESULT OnNotifyBinding(const WinMessage& message);
    LRESULT OnMouseOrKey(const WinMessage& message);
    LRESULT TrackDrag(const WinMessage& message);
    LRESULT EndDrag(const WinMessage& message);
    // The context menu at a screen point: 1 when one was shown.
    LRESULT ShowContextMenu(POINT screenPoint);

    // --- Overridden operations ---
    LRESULT OnContextMenu(const WinMessage& message) override;
    wFont* CreateDefaultFont() override;

    // --- Operations added by TreeView, in slot order ---
    virtual int32_t FillItemMenu(PopupMenu* menu, TreeViewItem* item) { return 0; }
    virtual int32_t FillBackgroundMenu(PopupMenu* menu) { return 0; }
    // May change the text; 0 refuses the edit.
    virtual int32_t AcceptLabelEdit(TreeViewItem* item, VokText& text, int32_t maxLength) { return 1; }
    virtual int32_t CanEditLabel(TreeViewItem* item) { return 1; }
    // Before the item object is deleted.
    virtual void OnItemDeleted(TreeViewItem* item) {}
    virtual int32_t OnDeleteKey(TreeViewItem* item) { return 0; }
    virtual int32_t OnActivate(TreeViewItem* item) { return 0; }
    // Fills the children of a node being expanded.
    virtual int32_t OnExpanding(TreeViewItem* item) { return 0; }
    virtual int32_t OnCollapsed(TreeViewItem* item) { return 0; }
    virtual int32_t CanDropOn(TreeViewItem* dragged, TreeViewItem* target) { return 0; }
    virtual int32_t ConfirmDrop(TreeViewItem* dragged, TreeViewItem* target) { return 1; }
    virtual int32_t ShouldMoveOnDrop(TreeViewItem* dragged, TreeViewItem* target) { return 1; }
    virtual void AfterDrop(TreeViewItem* item, TreeViewItem* target, bool moved) {}
    virtual int32_t CanMove(TreeViewItem* item, TreeViewItem* newParent) { return 1; }
    virtual int32_t GetDisplayInfo(TreeViewItem* item, uint32_t mask, VokText& text,
                                   int32_t& image, int32_t& children) { return 0; }

protected:
    void InitCommon();
    // Sends to the ancestor (send) or posts; 0 without one.
    LRESULT NotifyAncestor(uint32_t message, TreeViewItem* item, bool send);

    ImageList* m_normalImages;
    ImageList* m_stateImages;
    ImageList* m_dragImage;
    TreeViewItem* m_draggedItem;
    int32_t m_readOnly;
    int32_t m_tickChildren;
    int32_t m_selectOnTick;
    int32_t m_multiSelect;
    int32_t m_ticksLocked;
    DynPtrArray<TreeViewItem> m_items;

private:
    TreeViewItem* ItemOf(uint32_t code, HTREEITEM from) const;
    bool BindAncestor(const EvtHandler& handler, uint32_t message, bool add);
    LRESULT OnBoxClick(TreeViewItem* item);
    LRESULT MultiSelectKey(const WinMessage& message);
    LRESULT MultiSelectMouse(const WinMessage& message);
    void BeginDrag(const NMTREEVIEWW* record);
    TreeViewItem* MoveSubtree(TreeViewItem* item, TreeViewItem* newParent);
    int32_t ForgetItem(TreeViewItem* item);

    // Set while the destructor runs: notifications are ignored.
    int32_t m_closing;
    // The drop highlight as last set: the control skips a request for its
    // caret item (and for none while it has no caret), so its own answer
    // can be stale.
    int32_t m_dropSet;
    TreeViewItem* m_dropTarget;
};

#endif
