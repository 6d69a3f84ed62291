// ListView: the program's wrapper of the common list view. Every row is a
// ListViewItem owned by the view; the view keeps the selected rows in the
// order they were selected, offers type-ahead search and delayed keyboard
// selection, a virtual (owner-data) mode, sorting on the control or on its
// own items, owner-drawn report rows and icon dragging. Listeners bind to
// VokEvtSelectionChanged and VokEvtRowActivated on the view itself.
#ifndef VOK_GUI_VIEWS_LISTVIEW_H
#define VOK_GUI_VIEWS_LISTVIEW_H

#include <windows.h>
#include <commctrl.h>
#include <climits>
#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "core/VokText.h"
#include "gui/controls/Control.h"

class HeaderControl;
class ImageList;
class ListView;
class Menu;
class OneShotTimer;
class TextHelper;
class Timer;
class wBitmap;
class wIcon;

class ListViewItem
{
public:
    ListViewItem(ListView* owner, const VokText& text, int32_t image, void* userData);
    virtual ~ListViewItem() = default;

    // View kind 0 large icons, 2 small icons; other kinds have no position.
    POINT GetPosition(int32_t viewKind) const;
    bool SetPosition(int32_t viewKind, POINT point);

    ListView* owner;
    int32_t dropHighlight;
    VokText text;
    int32_t image;
    int32_t tick;       // -1 no box, 0 unticked, 1 ticked
    void* userData;     // not owned
    POINT largePosition; // (INT_MAX, INT_MAX): not placed
    POINT smallPosition;
    int32_t orderNumber; // -1: none
};

// One dragged icon.
struct ListViewDragRecord
{
    ImageList* imageList;
    int32_t row;
    int32_t image;
    int32_t button; // 1 left, 2 right
    POINT itemPosition;
    POINT grabOffset;
};

class ListView : public Control
{
public:
    // Keyboard option bits.
    enum : int32_t { KeyTypeAhead = 1, KeyArrowsPending = 2, KeyFocusPending = 4 };
    // Sort column that orders by the items' order numbers.
    enum : int32_t { SortByOrderNumber = 1000000 };
    enum : int32_t { VirtualQuickSortRows = 50000 };

    ListView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    ListView(DialogFrame* dialog, int32_t controlId);
    ~ListView() override;

    // --- Columns ---
    int32_t InsertColumn(int32_t index, const char16_t* title, int32_t format, int32_t width,
                         int32_t image = -1);
    bool SetColumn(int32_t index, const char16_t* title, int32_t format, int32_t width,
                   int32_t image = -1);
    bool DeleteColumn(int32_t index);
    VokText GetColumnTitle(int32_t index);
    int32_t GetColumnAlignment(int32_t index);
    int32_t GetColumnWidth(int32_t index);
    bool SetColumnWidth(int32_t index, int32_t width);
    int32_t GetColumnImage(int32_t index);
    bool SetColumnImage(int32_t index, int32_t image);
    int32_t GetColumnCount() const { return m_columnCount; }
    void EnsureColumnVisible(int32_t index);
    // Fits the columns to titles and texts; the sum of the widths set.
    int32_t AutoSizeColumns(int32_t first, int32_t last);

    // --- Rows and items ---
    // The view owns the item; index < 0 appends. The control's row, -1 when refused.
    int32_t InsertItem(ListViewItem* item, int32_t index = -1);
    bool DeleteItem(int32_t row);
    void DeleteAllItems(bool clearImages);
    void Reset();
    ListViewItem* GetItem(int32_t row);
    int32_t GetItemCount() const { return m_items.Count(); }
    int32_t IndexOfItem(const ListViewItem* item);
    int32_t FindItemByData(const void* data);
    int32_t GetItems(DynPtrArray<ListViewItem>& out);
    bool SetItemText(int32_t row, int32_t subItem, const char16_t* text);
    bool SetItemTextF(int32_t row, int32_t subItem, const char16_t* format, ...);
    bool SetItemInt(int32_t row, int32_t subItem, int32_t value);
    bool SetItemLength(int32_t row, int32_t subItem, double length, bool imperial,
                       int32_t precision);
    int32_t GetItemImage(int32_t row);
    bool SetItemImage(int32_t row, int32_t image);
    void SetTick(int32_t row, int32_t tick);
    int32_t GetTick(int32_t row);
    // A row bound to an int; ticked when the variable is set.
    int32_t AddTickItem(const char16_t* text, int32_t* variable);
    void SetDropHighlight(int32_t row, bool on);
    bool IsDropHighlighted(int32_t row);
    void RedrawItem(int32_t row);
    void RedrawItemPart(int32_t row, int32_t code);
    void RedrawItems(int32_t first, int32_t last);
    RECT GetItemRect(int32_t row, int32_t code);
    RECT GetSubItemRect(int32_t row, int32_t subItem, int32_t code);
    // The row at the point whose hit flags share a bit with flags, else -1.
    int32_t HitTest(POINT point, uint32_t flags, int32_t* subItem = nullptr);
    int32_t GetTopIndex();
    uint32_t GetItemState(int32_t row, uint32_t mask);
    bool EnsureVisible(int32_t row, bool partial);
    POINT GetOrigin();
    POINT GetItemPosition(int32_t row);

    // --- Virtual mode ---
    void EnableVirtualMode();
    bool IsVirtual() const { return m_virtual != 0; }
    int32_t AddVirtualRows(int32_t n);
    int32_t InsertVirtualRow(int32_t index);
    int32_t PutVirtualItem(ListViewItem* item, int32_t index);

    // --- Selection (rows in the order they were selected) ---
    int32_t GetSelectedCount() const { return m_selection.Count(); }
    int32_t GetSelectedIndex(int32_t n);
    ListViewItem* GetSelectedItem(int32_t n);
    int32_t GetSelectedRows(DynArray<int32_t>& rows, bool sorted);
    int32_t GetSelectedTexts(DynArray<VokText>& texts);
    bool IsSelected(int32_t row);
    // row < 0 selects all.
    int32_t Select(int32_t row, bool ensureVisible);
    int32_t SelectOnly(int32_t row, bool ensureVisible);
    void Deselect(int32_t row);
    int32_t SelectByTexts(DynArray<VokText>& texts, bool firstWhenNone);
    int32_t InvertSelection();
    bool AddSelectionHandler(const EvtHandler& handler);
    bool RemoveSelectionHandler(const EvtHandler& handler);
    bool AddActivateHandler(const EvtHandler& handler);
    bool RemoveActivateHandler(const EvtHandler& handler);

    // --- View, styles and colours ---
    int32_t GetViewStyle();
    // 0 large icons, 1 small icons, 2 list, 3 report.
    int32_t GetViewMode();
    bool SetViewMode(int32_t mode);
    bool SetViewStyle(uint32_t typeBits);
    bool SetAutoArrange(bool on, bool arrangeNow);
    void Arrange();
    void SnapToGrid();
    void SetIconSpacing(SIZE size);
    void SetGridLines(bool on);
    bool HasGridLines();
    void SetFullRowSelect(bool on);
    bool HasFullRowSelect();
    void SetTextColour(COLORREF colour);
    void SetBackgroundColour(COLORREF colour, bool repaint) override;
    int32_t SetKeyOptions(int32_t bits);
    int32_t GetKeyOptions() const { return m_keyOptions; }
    bool GetAutoSelectFirst() const { return m_autoSelectFirst != 0; }
    void SetAutoSelectFirst(bool on) { m_autoSelectFirst = on ? 1 : 0; }
    bool GetAlternateRows() const { return m_alternateRows != 0; }
    void SetAlternateRows(bool on);

    // --- Image lists ---
    void SetNormalImageList(ImageList* list, bool owned);
    void SetSmallImageList(ImageList* list, bool owned);
    void SetStateImageList(ImageList* list, bool owned);
    void SetHeaderImageList(ImageList* list, bool owned);
    ImageList* GetNormalImageList() const { return m_normalImages; }
    ImageList* GetSmallImageList() const { return m_smallImages; }
    ImageList* GetStateImageList() const { return m_stateImages; }
    ImageList* GetHeaderImageList() const { return m_headerImages; }
    ImageList* GetCurrentImageList();
    int32_t AddIcon(wIcon* icon, bool deleteIcon);
    int32_t AddBitmap(wBitmap* picture, bool deletePicture, RGBColour mask);
    int32_t ReplaceBitmap(int32_t index, wBitmap* picture, bool deletePicture, RGBColour mask);
    HeaderControl* GetHeader();

    // --- Hooks for subclasses, in slot order ---
    virtual void Refresh() {}
    virtual bool IsAutoArranged();
    virtual LRESULT OnRowDeselected(const NMLISTVIEW*) { return 0; }
    virtual LRESULT OnRowSelected(const NMLISTVIEW*) { return 0; }
    virtual LRESULT OnActivate() { return 0; }
    virtual LRESULT OnDeleteKey(uint32_t) { return 0; }
    virtual int32_t NextItemForKey(uint32_t key, ListViewItem* item);
    virtual int32_t RejectLabelEdit(ListViewItem*, const char16_t*) { return 0; }
    virtual int32_t FillItemMenu(Menu*) { return 0; }
    virtual int32_t FillBackgroundMenu(Menu*) { return 0; }
    virtual void DrawCellText(int32_t row, int32_t column, Display* display, IntRect& rect);
    virtual void Sort(int32_t column, bool descending, bool remember);
    virtual void PrepareSortKey(ListViewItem*, int32_t) {}
    virtual int32_t CompareItems(ListViewItem*, ListViewItem*, int32_t) { return 0; }
    virtual void ReleaseSortKey(ListViewItem*, int32_t) {}
    virtual VokText GetItemText(int32_t row, int32_t subItem);
    virtual int32_t IsColumnSortOff() { return 0; }

    // --- Window and Control operations ---
    void OnDestroy() override;
    LRESULT OnNotify(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    void OnFocusDefault() override;
    void OnHoverTip(void* record) override;
    LRESULT DrawItem(const WinMessage& message) override;
    wFont* CreateDefaultFont() override;

    // --- Sorting ---
    void SortBy(int32_t key);
    int32_t GetSortKey() const { return m_sortKey; }
    static int CALLBACK CompareForControl(LPARAM first, LPARAM second, LPARAM key);
    static int CompareForArray(ListViewItem* const* first, ListViewItem* const* second);
    // The comparison of two items under a sort key.
    static int32_t CompareUnderKey(ListViewItem* first, ListViewItem* second, int32_t key);
    static bool IsSortRunning();
    SIZE MeasureText(const VokText& text);

    // --- Icon positions and dragging ---
    bool SetItemPosition(int32_t row, POINT point);
    void RememberPositions();
    void RestorePositions();
    int32_t BeginDragItem(int32_t row, int32_t button);
    void DrawDragOutlines(POINT point);
    void StartDragOutlines(POINT point);
    void EraseDragOutlines();
    void MoveDragOutlines(POINT point);
    LRESULT TrackDrag(const WinMessage& message);
    LRESULT EndDrag(const WinMessage& message);
    int32_t DragRecordCount() const { return m_dragRecords.Count(); }
    bool IsCapturingDrag() const { return m_capturing != 0; }
    LRESULT OnContextMenuMessage(const WinMessage& message);
    // Builds and tracks the row or background menu; 0 when it had no entries.
    int32_t ShowContextMenu(POINT screenPoint);

    // --- Keyboard ---
    using Window::OnKeyDown;
    // LVN_KEYDOWN; non-zero when the key was taken.
    LRESULT OnKeyDown(uint32_t key);
    void DoPendingSelect();
    bool FlushPendingSelect(bool keepHighlightOnly);
    void KeyTimerProc();
    int32_t GetPendingRow() const { return m_pendingRow; }
    const VokText& GetTypeAheadText() const { return m_typeAhead; }
    Timer* GetTypeAheadTimer() const { return m_keyTimer; }
    OneShotTimer* GetPendingTimer() const { return m_pendingTimer; }

    static int32_t RowOf(const NMLISTVIEW* notification) { return notification->iItem; }
    static int32_t SubItemOf(const NMLISTVIEW* notification) { return notification->iSubItem; }

protected:
    void InitCommon();
    bool AddToSelection(int32_t row);
    bool RemoveFromSelection(int32_t row);
    // Ends the typed word and a pending move (highlight removed).
    void DropKeyState();
    void FireSelectionChanged(LPARAM item);
    LRESULT HandleBeginDrag(const NMLISTVIEW* notification, int32_t button);
    void ResyncFromControl();
    void SetStateOf(int32_t row, uint32_t state, uint32_t mask);
    void ReplaceImageList(ImageList*& slot, int32_t& owns, ImageList* list, bool owned,
                          int32_t which);
    LRESULT OnGetDispInfo(NMLVDISPINFOW* info);
    int32_t FindTypeAheadRow();
    void SetPendingRow(int32_t row);
    static int32_t PendingTimerProc(void* view);
    static int32_t KeyTimerCallback(void* view);

    DynPtrArray<ListViewItem> m_items;
    DynArray<int32_t> m_selection;
    int32_t m_autoSelectFirst;
    TextHelper* m_hint;
    ImageList* m_normalImages;
    ImageList* m_smallImages;
    ImageList* m_stateImages;
    ImageList* m_headerImages;
    int32_t m_ownsNormal;
    int32_t m_ownsSmall;
    int32_t m_ownsState;
    int32_t m_ownsHeader;
    int32_t m_suppress;
    int32_t m_alternateRows;
    POINT m_lastMouse;
    POINT m_lastDrawn;
    int32_t m_capturing;
    HeaderControl* m_header;
    int32_t m_columnCount;
    int32_t m_sortKey;
    DynPtrArray<ListViewDragRecord> m_dragRecords;
    int32_t m_keyOptions;
    OneShotTimer* m_pendingTimer;
    Timer* m_keyTimer;
    int32_t m_pendingRow;
    VokText m_typeAhead;
    int32_t m_virtual;
    int32_t m_autoArrange;
};

#endif
