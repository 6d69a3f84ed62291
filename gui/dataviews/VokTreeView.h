// VokTreeView: the framework's own-drawn tree. It takes over a tree control
// window but keeps, lays out, draws and operates its items itself; selection
// changes reach the parent as WM_NOTIFY with TVN_SELCHANGEDW. VokTreeItem is
// one item, owned by the view's flat item list (tree order).
#ifndef VOK_GUI_DATAVIEWS_VOKTREEVIEW_H
#define VOK_GUI_DATAVIEWS_VOKTREEVIEW_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "core/VokText.h"
#include "gui/controls/Control.h"

class DialogFrame;
class ImageList;
class OneShotTimer;
class PopupMenu;
class StdSize;
class TextHelper;
class wBrush;

class VokTreeItem
{
public:
    enum : int32_t {
        FlagExpanded = 0x01,
        FlagOnDemand = 0x08,
        FlagShown = 0x10,
        FlagSelected = 0x20,
        FlagRoot = 0x40
    };

    // A value of -2 also means the item has no tick box; a colour of -1 is
    // the default text colour.
    VokTreeItem(const char16_t* text, int32_t tickImage, int32_t* variable, intptr_t value,
                int32_t colour, int32_t enabled);

    bool HasChildren() const { return m_children.Count() > 0 || (m_flags & FlagOnDemand); }
    bool IsExpanded() const { return (m_flags & FlagExpanded) != 0; }
    bool IsShown() const { return (m_flags & FlagShown) != 0; }
    bool IsSelected() const { return (m_flags & FlagSelected) != 0; }
    bool IsRoot() const { return (m_flags & FlagRoot) != 0; }
    bool TestFlags(int32_t bits) const { return (m_flags & bits) != 0; }
    void SetFlags(int32_t bits, bool on);
    void SetOnDemand(bool on) { SetFlags(FlagOnDemand, on); }
    // Null when the parent is the root.
    VokTreeItem* GetParent() const;
    VokTreeItem* PrevSibling() const;
    VokTreeItem* NextSibling() const;
    // The item and all its descendants, shown or not.
    int32_t CountSubtree() const;

    int32_t Level() const { return m_level; }
    int32_t Flags() const { return m_flags; }
    int32_t TextWidth() const { return m_textWidth; }
    int32_t ChildCount() const { return m_children.Count(); }
    VokTreeItem* Child(int32_t i) const { return const_cast<DynPtrArray<VokTreeItem>&>(m_children).At(i); }
    intptr_t Value() const { return m_value; }
    void SetValue(intptr_t value) { m_value = value; }
    const VokText& Text() const { return m_text; }
    int32_t TickImage() const { return m_tickImage; }
    int32_t* Variable() const { return m_variable; }
    int32_t Colour() const { return m_colour; }
    bool IsEnabled() const { return m_enabled != 0; }

private:
    friend class VokTreeView;

    int32_t m_level;
    int32_t m_flags;
    int32_t m_textWidth;
    VokTreeItem* m_parent;
    DynPtrArray<VokTreeItem> m_children;
    intptr_t m_value;
    VokText m_text;
    int32_t m_tickImage;
    int32_t* m_variable;
    int32_t m_colour;
    int32_t m_enabled;
};

class VokTreeView : public Control
{
public:
    VokTreeView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    VokTreeView(DialogFrame* dialog, int32_t controlId);
    ~VokTreeView() override;

    // --- Overridden operations ---
    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnMouseWheel(const WinMessage& message) override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;
    LRESULT OnContextMenu(const WinMessage& message) override;
    LRESULT OnKeyDown(const WinMessage& message) override;
    LRESULT OnChar(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    void SetFont(wFont* font, bool redraw, bool owned) override;
    void OnHoverTip(void* record) override;

    using Control::DrawItem;

    // --- Operations added by VokTreeView, in slot order ---
    virtual void DrawItemBackground(VokTreeItem* item, Display* display, const IntRect& row,
                                    wBrush* background, bool focused);
    virtual void DrawItem(VokTreeItem* item, Display* display, const IntRect& rect,
                          bool focusMark);
    // Inserts the children of an on-demand item being expanded.
    virtual int32_t PopulateChildren(VokTreeItem* item) { return 0; }
    virtual void ReleaseChildren(VokTreeItem* item) {}
    // Before an item is deleted, children before parents.
    virtual void OnDeleteItem(VokTreeItem* item) {}
    virtual int32_t AddItemMenuItems(PopupMenu* menu) { return 0; }
    virtual int32_t AddBackgroundMenuItems(PopupMenu* menu) { return 0; }
    // A click on the tick area; non-zero when handled.
    virtual int32_t OnTickClick(VokTreeItem* item) { return 0; }

    // --- Items ---
    VokTreeItem* AddItem(const char16_t* text, int32_t* variable, intptr_t value,
                         VokTreeItem* parent, bool sorted, int32_t colour);
    VokTreeItem* InsertItem(VokTreeItem* item, VokTreeItem* parent, bool sorted, bool onDemand,
                            bool recomputeWidth);
    bool DeleteItem(VokTreeItem* item);
    int32_t DeleteAllItems();
    bool Expand(VokTreeItem* item, bool all, bool animate);
    bool Collapse(VokTreeItem* item, bool all, bool animate);
    bool EnsureVisible(VokTreeItem* item);
    void SetItemText(VokTreeItem* item, const char16_t* text, bool recomputeWidth);
    int32_t SetItemEnabled(VokTreeItem* item, bool enabled);
    void SetTickImage(VokTreeItem* item, int32_t image);
    void RemoveTickBox(VokTreeItem* item) { SetTickImage(item, -1); }
    // First match in tree order among the siblings from first (null: the
    // top level), and with recursive their descendants.
    VokTreeItem* FindItemByValue(intptr_t value, VokTreeItem* first, bool recursive) const;
    int32_t ItemCount() const { return m_items.Count(); }
    VokTreeItem* ItemAt(int32_t index) const;
    int32_t IndexOf(const VokTreeItem* item) const;
    VokTreeItem* RootItem() { return &m_root; }
    VokTreeItem* FirstTopItem() const { return m_root.ChildCount() > 0 ? m_root.Child(0) : nullptr; }

    // --- Geometry ---
    int32_t ItemAtPoint(POINT clientPoint) const;
    IntRect ItemRect(int32_t index) const;
    IntRect ItemRectOf(const VokTreeItem* item) const { return ItemRect(IndexOf(item)); }
    int32_t RowOfIndex(int32_t index) const;
    int32_t IndexOfRow(int32_t row) const;
    void RedrawItem(int32_t index);
    void RedrawItemOf(const VokTreeItem* item) { RedrawItem(IndexOf(item)); }

    // --- Layout ---
    void RecalcItemHeight();
    void RecalcContentWidth();
    void UpdateScrollBars();
    int32_t SetIndent(int32_t pixels);
    void SetStateImageList(ImageList* list, bool owned);
    ImageList* StateImageList() const { return m_stateImages; }
    int32_t ButtonAreaWidth() const { return ButtonWidth() + 4; }
    // Slides the band's part below the offset by pixels (negative: up).
    void AnimateScroll(const IntRect& band, int32_t offset, int32_t pixels);
    void SuspendUpdates(bool on) { m_updatesSuspended = on ? 1 : 0; }
    void SetReadOnlyLook(bool on);
    bool IsReadOnlyLook() const { return m_readOnlyLook != 0; }
    int32_t ShownRows() const { return m_shownRows; }
    int32_t ItemHeight() const { return m_itemHeight; }
    int32_t Indent() const { return m_indent; }
    int32_t ContentWidth() const { return m_contentWidth; }
    int32_t FocusIndex() const { return m_focus; }
    VokTreeItem* FocusItem() const { return ItemAt(m_focus); }

    // --- Selection and input ---
    bool SetSelection(VokTreeItem* item);
    int32_t Select(VokTreeItem* item, bool withChildren);
    int32_t Deselect(VokTreeItem* item, bool withChildren);
    void SelectAll();
    void SelectNone();
    int32_t GetSelection(DynPtrArray<VokTreeItem>& list) const;
    VokTreeItem* GetFocusOrFirstSelected() const;
    void SetMultiSelect(bool on);
    bool IsMultiSelect() const { return m_multiSelect != 0; }
    void CopySelectionToClipboard();
    void ShowContextMenu(VokTreeItem* item, POINT clientPoint);
    // Runs the type-ahead search for the characters typed so far.
    void OnKeySelectTimer();
    const VokText& TypedText() const { return m_typedText; }
    void NotifySelectionChanged();

    LRESULT OnVertScroll(const WinMessage& message);
    LRESULT OnHorzScroll(const WinMessage& message);

protected:
    void Init();
    int32_t LevelOffset() const;
    int32_t ButtonWidth() const;
    int32_t ButtonHeight() const;
    int32_t StateWidth() const;
    int32_t StateHeight() const;
    int32_t VertPos() const;
    int32_t HorzPos() const;
    int32_t PageRows() const;
    int32_t MeasureText(const VokText& text);
    HFONT ViewFont();
    bool ViewFocused() const;
    // Next shown row's index after the item at index (its subtree skipped
    // unless expanded).
    int32_t NextShownIndex(int32_t index) const;
    int32_t ShowChildren(VokTreeItem* item);
    int32_t HideDescendants(VokTreeItem* item);
    void DeleteChildren(VokTreeItem* item);
    int32_t RemoveSelectedFlags(bool notify);
    void SetFocusIndex(int32_t index);
    void MoveFocusTo(VokTreeItem* target, bool select, bool extend);
    void ExtendSelectionTo(int32_t index, bool deselect, bool subtree);
    static int32_t KeySelectTick(void* view);

    // Set before the window is made: creation already sends messages.
    TextHelper* m_hint = nullptr;
    int32_t m_lastHorz = 0;
    int32_t m_lastVert = 0;
    int32_t m_shownRows = 0;
    int32_t m_focus = -1;
    int32_t m_indent = 20;
    int32_t m_itemHeight = 1;
    int32_t m_textHeight = 1;
    int32_t m_contentWidth = 0;
    int32_t m_ownsStateImages = 0;
    int32_t m_multiSelect = 0;
    int32_t m_updatesSuspended = 0;
    int32_t m_readOnlyLook = 0;
    ImageList* m_stateImages = nullptr;
    ImageList* m_buttonImages = nullptr;
    VokTreeItem m_root;
    DynPtrArray<VokTreeItem> m_items;
    VokText m_typedText;
    OneShotTimer* m_keySelectTimer = nullptr;
};

#endif
