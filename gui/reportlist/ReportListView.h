// ReportListView: the program's own-drawn multi-column list. Rows of texts
// under a VokHeaderControl, optional images, group header rows that can be
// collapsed, multiple selection, sorting by column and column filters. The
// window is a list box that the view subclasses and draws entirely itself.
#ifndef VOK_GUI_REPORTLIST_REPORTLISTVIEW_H
#define VOK_GUI_REPORTLIST_REPORTLISTVIEW_H

#include <windows.h>
#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "core/VokText.h"
#include "gui/controls/Control.h"
#include "gui/reportlist/ReportListItem.h"

// Keeps the rows, selection, focus and scroll state of a list that measures, scrolls and paints
// itself. Group rows and item rows share the array m_rows, and a row is addressed in two ways: by
// its index there, hidden rows included, or by its ordinal among the shown rows, which is the unit
// of the vertical scroll position. Header and scroll messages change the state, the geometry
// methods turn it into rectangles to invalidate, and the following erase and paint read it back. A
// change in shown rows, column widths or header height must reach UpdateScrollBars, or range and
// position go stale.
class ImageList;
class Menu;
class OneShotTimer;
class PopupMenu;
class TextHelper;
class Timer;
class VokHeaderControl;
class wBrush;
class wCursor;

class ReportListView : public Control
{
public:
    enum : int32_t { HeaderId = 111, SelChangeCode = 1 };
    // The values lie above WM_APP, the range Windows leaves to applications, so they cannot
    // collide with system messages or with the list box's own LB_ messages.
    enum : uint32_t {
        ChosenMessage = WM_APP + 60,
        ActivatedMessage = WM_APP + 65,
        GroupsChangedMessage = WM_APP + 66
    };
    // Flags of DrawRowBackground.
    enum : int32_t { RowHighlighted = 0x01, RowFocused = 0x10 };

    // A dialog item: header shown, group rows not selectable.
    ReportListView(DialogFrame* dialog, int32_t controlId);
    // Own "LISTBOX" child window, made at once.
    ReportListView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                   int32_t headerShown, int32_t groupsSelectable);
    ~ReportListView() override;

    // --- Overridden operations ---
    void OnDestroy() override;
    // Returns 1 so that the list box's own handling of WM_SIZE stays out. The scroll bars are
    // brought up to date before anything is invalidated, because the new size may move the scroll
    // position.
    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnPaint(const WinMessage& message) override;
    // Paints the row backgrounds, group frames and focus rectangle. OnPaint adds just texts and
    // images on top, so an area invalidated without erasing would get new text over the old.
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    void SetFont(wFont* font, bool redraw, bool owned) override;
    void OnHoverTip(void* record) override;
    wFont* CreateDefaultFont() override;

    // --- Hooks for derived views, in slot order ---
    virtual int32_t IsItemHidden(ReportListViewItem* item) { return 0; }
    virtual int32_t OnImageClick(int32_t row, int32_t x) { return 0; }
    virtual int32_t CompareItems(ReportListViewItem* a, ReportListViewItem* b, int32_t column);
    virtual int32_t OnActivate() { return 0; }
    virtual int32_t OnDeleteKey() { return 0; }
    virtual int32_t AddItemMenuCommands(PopupMenu* menu) { return 0; }
    virtual int32_t AddBackgroundMenuCommands(Menu* menu) { return 0; }

    // --- Columns ---
    int32_t InsertColumn(int32_t index, const char16_t* title, int32_t width, int32_t alignment);
    int32_t DeleteColumn(int32_t index);
    int32_t DeleteAllColumns();
    int32_t SetColumnWidth(int32_t column, int32_t width);
    int32_t SetColumn(int32_t column, const char16_t* title, int32_t width, int32_t alignment);
    int32_t GetColumnCount() const;
    VokText GetColumnTitle(int32_t column) const;
    int32_t GetColumnWidth(int32_t column) const;
    int32_t GetColumnAlign(int32_t column) const;
    int32_t SetColumnTitle(int32_t column, const char16_t* title);
    int32_t SetColumnAlign(int32_t column, int32_t alignment);
    // The stored content width has to follow the header's total width, since row width, hit
    // testing and the horizontal scroll range are all computed from it.
    void UpdateContentWidth();
    void SetContentWidth(int32_t width);
    int32_t GetContentWidth() const { return m_contentWidth; }
    VokHeaderControl* GetHeader() const { return m_header; }
    int32_t GetHeaderHeight() const { return m_headerHeight; }

    // --- Rows and groups ---
    int32_t AddGroup(ReportListViewGroup* group, int32_t position);
    int32_t AddItem(ReportListViewItem* item, int32_t groupId);
    int32_t InsertRow(ReportListViewItem* row, int32_t position);
    int32_t RemoveRow(int32_t index);
    int32_t DeleteItem(int32_t index);
    LRESULT DeleteAllItems(int32_t clearColumns, int32_t clearImages);
    void DeleteItemsKeepGroups();
    int32_t MoveItemToGroup(ReportListViewItem* item, int32_t groupId);
    void RemoveEmptyGroups();
    ReportListViewItem* GetItem(int32_t index) const;
    int32_t GetRowCount() const { return m_rows.Count(); }
    int32_t GetItemCount() const { return m_items.Count(); }
    int32_t GetGroupCount() const { return m_groups.Count(); }
    ReportListViewItem* GetItemAt(int32_t itemIndex) const;
    ReportListViewGroup* GetGroupAt(int32_t groupIndex) const;
    int32_t FindRow(const ReportListViewItem* row) const;
    int32_t FindItemByData(uint64_t userData) const;
    int32_t GroupInsertPosition(int32_t groupId) const;
    ReportListViewGroup* FindGroup(int32_t groupId) const;
    // Reduces the lookup to 1 or 0; a caller that needs the group afterwards saves a second search
    // by calling FindGroup itself.
    int32_t GroupExists(int32_t groupId) const { return FindGroup(groupId) != nullptr; }
    int32_t FindGroupByCaption(const VokText& caption) const;

    // --- Texts and images of rows ---
    int32_t SetItemText(int32_t index, int32_t column, const char16_t* text);
    int32_t SetItemTextF(int32_t index, int32_t column, const char16_t* format, ...);
    int32_t SetItemInt(int32_t index, int32_t column, int32_t value);
    int32_t SetItemReal(int32_t index, int32_t column, double value, int32_t minDecimals,
                        int32_t maxDecimals);
    VokText GetItemText(int32_t index, int32_t column) const;
    ImageList* SetImageList(ImageList* list, int32_t owned);
    ImageList* GetImageList() const { return m_images; }
    SIZE GetGlyphSize() const;

    // --- Groups ---
    int32_t SetGroupsCollapsible(int32_t on);
    int32_t GroupsCollapsible() const { return m_collapsible; }
    void ExpandGroup(int32_t groupId, int32_t notify);
    void CollapseGroup(int32_t groupId, int32_t notify);
    void ToggleGroup(int32_t index);
    void ExpandAllGroups(int32_t reverse);
    void CollapseAllGroups();
    int32_t ExpandGroupByCaption(const VokText& caption);
    int32_t CollapseGroupByCaption(const VokText& caption);
    int32_t GetExpandedGroups(DynPtrArray<VokText>& captions) const;

    // --- Notification bindings ---
    bool AddSelChangeHandler(const EvtHandler& handler);
    bool RemoveSelChangeHandler(const EvtHandler& handler);
    bool AddChosenHandler(const EvtHandler& handler);
    bool RemoveChosenHandler(const EvtHandler& handler);
    bool AddActivateHandler(const EvtHandler& handler);
    bool RemoveActivateHandler(const EvtHandler& handler);
    bool AddGroupsChangedHandler(const EvtHandler& handler);
    bool RemoveGroupsChangedHandler(const EvtHandler& handler);

    // --- Geometry and drawing ---
    int32_t GetRowHeight();
    // Wider than GetContentWidth when there is an image list: the image box is added to the
    // columns and not taken out of column 0.
    int32_t GetRowWidth() const;
    // Client coordinates below the header. It can be empty when the window is no taller than the
    // header, and the scroll bar update and the painting both stop early then.
    IntRect GetRowsArea() const;
    // Counts rows that fit completely; a row cut off at the bottom is not included.
    int32_t GetRowsPerPage();
    int32_t GetDisplayedCount() const;
    // Inverse of RowToOrdinal. Both walk the rows from the start, so their cost grows with the row
    // count, and both give -1 for a row that is not shown or does not exist.
    int32_t OrdinalToRow(int32_t ordinal) const;
    int32_t RowToOrdinal(int32_t index) const;
    // Client coordinates with both scroll positions applied, so the rectangle may lie partly or
    // wholly outside the rows area. A hidden or invalid row gives an empty rectangle.
    IntRect GetRowRect(int32_t index);
    POINT GetScrollPositions() const;
    // Takes client coordinates and gives an index into m_rows, not an ordinal, or -1 over the
    // header, below the last shown row or beside the columns.
    int32_t HitTest(POINT point);
    void InvalidateRow(int32_t index);
    // A null row means the whole height of the rows area. A lastColumn equal to or above the
    // column count also covers the empty space right of the last column.
    void InvalidateCells(const ReportListViewItem* row, int32_t firstColumn, int32_t lastColumn);
    void UpdateScrollBars();
    // May expand the row's collapsed group to make it reachable. Gives 1 when it asked the bar to
    // scroll, and 0 when the row was in view already or cannot be shown.
    int32_t EnsureVisible(int32_t index);
    SIZE MeasureText(const char16_t* text);
    void DrawRowBackground(Display* display, const IntRect& rect, ReportListViewItem* row,
                           int32_t flags);
    void DrawGroupRow(Display* display, const IntRect& rect, ReportListViewGroup* group);
    void DrawItemRow(Display* display, const IntRect& rect, ReportListViewItem* item);
    // With useAlignment zero the text is left aligned, whatever the header says about the column.
    void DrawCellText(Display* display, const IntRect& rect, ReportListViewItem* row,
                      int32_t column, int32_t useAlignment);
    // Not the same as being selected: a tracked row replaces the selection for drawing, and a
    // focused group row counts as highlighted although it may not be in the selection.
    bool IsHighlighted(int32_t index) const;
    // With focus mode 0 the view reports itself focused even without the keyboard focus, so its
    // highlight keeps the active colours.
    bool IsViewFocused() const;

    // --- Selection and input ---
    int32_t Select(int32_t index, int32_t notify);
    int32_t SelectRange(int32_t first, int32_t last, int32_t notify);
    int32_t ToggleRange(int32_t first, int32_t last, int32_t notify);
    int32_t Deselect(int32_t index, int32_t notify);
    int32_t SelectGroupItems(int32_t groupId);
    int32_t ToggleGroupItems(int32_t groupId);
    int32_t GetSelectedCount() const { return m_selection.Count(); }
    ReportListViewItem* GetSelectedItem(int32_t n) const;
    int32_t GetSelection(DynArray<int32_t>& list) const;
    int32_t FindInSelection(int32_t index, int32_t count) const;
    // A row that is filtered out leaves the selection and the focus; true
    // when it was selected.
    bool DropFilteredRow(int32_t row);
    int32_t AddSelectionEntry(int32_t index);
    int32_t RemoveSelectionEntry(int32_t position);
    int32_t IsSelectable(int32_t index, int32_t displayedOnly) const;
    int32_t NextSelectable(int32_t index) const;
    int32_t PrevSelectable(int32_t index) const;
    int32_t GetFocusRow() const { return m_focusRow; }
    void MoveFocus(int32_t delta);
    void MoveFocusDown() { MoveFocus(1); }
    void MoveFocusUp() { MoveFocus(-1); }
    int32_t ClickRow(int32_t index, int32_t shift, int32_t ctrl);
    int32_t TypeAhead(char16_t character);
    void ResetTypeAhead();
    const VokText& TypedText() const { return m_typed; }
    int32_t SetFocusMode(int32_t value);
    int32_t SetSelectionLocked(int32_t value);
    int32_t SetReselectNotify(int32_t value);
    int32_t SetNotificationsOff(int32_t value);
    int32_t SetTrackMode(int32_t on, int32_t row);
    int32_t GetTrackedRow() const { return m_trackedRow; }
    int32_t GetHotRow() const { return m_hotRow; }
    void EndHover();
    LRESULT NotifySelectionChanged();
    LRESULT NotifyChosen();
    LRESULT NotifyActivated();
    void OnContextMenu(POINT screenPoint);
    bool IsMultiSelect();

    // --- Sorting, filters and column sizing ---
    int32_t SortByColumn(int32_t column, int32_t descending, int32_t remember);
    int32_t Resort();
    int32_t CompareForSort(ReportListViewItem* a, ReportListViewItem* b);
    void ApplyFilters();
    int32_t AutoSizeColumns(int32_t first, int32_t last);
    int32_t SetAutoSizeColumns(int32_t on);
    int32_t GetLastSort() const { return m_lastSort; }
    int32_t GetSortColumn() const { return m_sortColumn; }
    int32_t GetSortDescending() const { return m_sortDescending; }

    // Handlers of the scroll bars and of the header.
    LRESULT OnVertScroll(const WinMessage& message);
    LRESULT OnHorzScroll(const WinMessage& message);
    LRESULT OnHeaderTrack(const WinMessage& message);
    LRESULT OnHeaderItemClick(const WinMessage& message);
    LRESULT OnHeaderFilterChange(const WinMessage& message);
    LRESULT OnHeaderHeightChanged(const WinMessage& message);
    LRESULT OnHeaderDividerDblClick(const WinMessage& message);
    LRESULT OnHeaderFilterValues(const WinMessage& message);
    LRESULT OnHideTip(const WinMessage& message);

protected:
    void Init(int32_t headerShown);
    int32_t HorzPos() const;
    int32_t VertPos() const;
    int32_t DlgUnitsX(int32_t units) const;
    void RenumberForInsert(int32_t position);
    void RenumberForRemove(int32_t index);
    void ShiftIndices(int32_t from, int32_t to, int32_t delta);
    int32_t ItemsInGroup(int32_t groupId) const;
    HWND NotifyTarget() const;
    void FitColumnsToSize();
    void AfterWidthChange(int32_t column, bool fromSetWidth);
    void ScrollHorizontally(int32_t delta);
    void PaintMarquee(HDC dc, const IntRect& rect);
    void EndMarquee(bool erase);
    void UpdateMarqueeSelection(const IntRect& rect);
    void DrawMarquee(const IntRect& rect, const IntRect& old);
    IntRect MarqueeRect() const;
    LRESULT OnMouseMoveMessage(const WinMessage& message);
    LRESULT OnLeftButton(const WinMessage& message);
    LRESULT OnKeyDownMessage(const WinMessage& message);
    void MoveToOrdinal(int32_t ordinal, bool ctrl);
    static int32_t KeyTimerProc(void* view);
    static int32_t HotTimeup(void* view);

    VokHeaderControl* m_header = nullptr;
    // Zero stands for no header: rows then start at the top of the client area and row rectangles
    // take their width from the window instead of from the columns.
    int32_t m_headerHeight = 0;
    // Groups and items in display order. Focus, hot, tracked and selection indices all point into
    // this array, so an insertion or removal has to renumber them.
    DynPtrArray<ReportListViewItem> m_rows;
    DynPtrArray<ReportListViewItem> m_items;
    DynPtrArray<ReportListViewGroup> m_groups;
    DynArray<int32_t> m_selection;
    // Index into m_rows, with -1 for none. Since it may be -1, the drawing code hands it to
    // InvalidateRow unchecked and relies on an invalid index giving an empty rectangle.
    int32_t m_focusRow = -1;
    int32_t m_hotRow = -1;
    int32_t m_trackMode = 0;
    // Has an effect on highlighting just while m_trackMode is on and the value is not -1; the
    // selection is then not drawn at all.
    int32_t m_trackedRow = -1;
    // When set, a box of image width plus 4 pixels is kept in front of column 0 in each item row,
    // even for items without an image.
    ImageList* m_images = nullptr;
    int32_t m_ownsImages = 0;
    // Picture 0 marks an expanded group and picture 1 a collapsed one.
    ImageList* m_glyphs = nullptr;
    int32_t m_collapsible = 0;
    int32_t m_groupsSelectable = 0;
    // Sum of the column widths as last taken from the header, without the image box.
    int32_t m_contentWidth = 0;
    // Measured height of one text line, with 0 meaning not measured yet. A cached value outlives a
    // font change unless it is set back to 0.
    int32_t m_textHeight = 0;
    int32_t m_focusMode = 1;
    int32_t m_reselectNotify = 0;
    int32_t m_selectionLocked = 0;
    int32_t m_notificationsOff = 0;
    int32_t m_autoSize = 0;
    int32_t m_sortColumn = 0;
    int32_t m_sortDescending = 0;
    int32_t m_lastSort = 0;
    VokText m_typed;
    Timer* m_keyTimer = nullptr;
    OneShotTimer* m_hoverTimer = nullptr;
    int32_t m_hoverCapture = 0;
    wCursor* m_handCursor = nullptr;
    int32_t m_marquee = 0;
    POINT m_marqueeAnchor = { 0, 0 };
    POINT m_marqueePoint = { 0, 0 };
    int32_t m_marqueeFirst = -1;
    int32_t m_marqueeLast = -1;
    int32_t m_marqueeRangeFirst = -1;
    int32_t m_marqueeRangeLast = -1;
    POINT m_hoverPoint = { 0, 0 };
    POINT m_glyphClickPoint = { 0, 0 };
    int32_t m_clickSuppress = 0;
    // Scroll positions seen by the last OnSize. Comparing against them tells a plain resize, which
    // needs little repainting, from one that also scrolled the content.
    int32_t m_sizeHorz = 0;
    int32_t m_sizeVert = 0;
    // The scroll positions the pixels on screen correspond to. The scroll handlers take their
    // distance from these and not from the bars, which have already moved when a handler runs.
    int32_t m_lastVert = 0;
    int32_t m_lastHorz = 0;
    // While nonzero, width messages from the header are ignored, so a width change made by the
    // view itself is not handled twice.
    int32_t m_settingWidth = 0;
    TextHelper* m_tip = nullptr;
    wBrush* m_savedBrush = nullptr;
};

#endif
