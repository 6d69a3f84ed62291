// VokHeaderControl: the own-drawn column header of the report list. It keeps
// its columns itself (caption, width, alignment, image, filter text, sort
// mark), draws them, and reports caption clicks, divider drags and height
// changes to its parent as WM_NOTIFY with an NMHEADER.
#ifndef VOK_GUI_REPORTLIST_VOKHEADERCONTROL_H
#define VOK_GUI_REPORTLIST_VOKHEADERCONTROL_H

#include <windows.h>
#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "core/VokText.h"
#include "gui/controls/HeaderControl.h"

class ImageList;
class OneShotTimer;
class PromptedEdit;

struct HeaderColumn
{
    VokText caption;
    VokText filter;
    int32_t image = -1;
    int32_t width = 0;
    int32_t alignment = -1;
    uint64_t userData = 0;
    int32_t sortMark = 0;
};

class VokHeaderControl : public HeaderControl
{
public:
    // The cell-changed message of the filter editor, the editor's id.
    enum : uint32_t { FilterEditChanged = WM_APP + 3 };
    enum : int32_t { FilterEditorId = 100 };
    // Own notification codes.
    enum : int32_t {
        HeightChangedCode = -399,
        FilterValuesCode = -400,
        FilterClosedCode = -401
    };
    // Hit-test parts and modes.
    enum : int32_t { PartCaption = 2, PartDivider = 4, PartFilter = 16 };
    // Drawing states.
    enum : int32_t { StatePressed = 0x01, StateFocus = 0x10, StateHot = 0x40 };

    VokHeaderControl(Window* parent, uint32_t style, int32_t controlId);
    ~VokHeaderControl() override;

    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    void SetFont(wFont* font, bool redraw, bool owned) override;

    using Control::DrawItem;
    // Fills the cell and takes the rectangle in to its content; 0 when empty.
    virtual int32_t DrawItemBackground(Display* display, int32_t column, IntRect& rect,
                                       int32_t state);
    virtual int32_t DrawItem(Display* display, int32_t column, const IntRect& rect,
                             int32_t state);

    // --- Columns ---
    // -1 without a window.
    int32_t InsertColumn(const char16_t* caption, int32_t width, int32_t alignment, int32_t image,
                         uint64_t userData, int32_t position);
    int32_t DeleteColumn(int32_t index);
    void DeleteAllColumns();
    int32_t GetColumnCount() const { return m_columns.Count(); }
    int32_t GetTotalWidth() const;
    VokText GetColumnText(int32_t index) const;
    int32_t SetColumnText(int32_t index, const char16_t* caption);
    int32_t GetColumnWidth(int32_t index) const;
    int32_t SetColumnWidth(int32_t index, int32_t width);
    int32_t GetColumnAlign(int32_t index) const;
    int32_t SetColumnAlign(int32_t index, int32_t alignment);
    int32_t GetColumnImage(int32_t index) const;
    int32_t SetColumnImage(int32_t index, int32_t image);
    VokText GetColumnFilter(int32_t index) const;
    int32_t SetColumnFilter(int32_t index, const VokText& filter);
    int32_t GetSortMark(int32_t index) const;
    void SetSortMark(int32_t column, int32_t descending);
    void SetScrollOffset(int32_t x);
    int32_t GetScrollOffset() const { return m_scrollOffset; }
    void SetImageList(ImageList* list, bool owns);
    ImageList* GetImageList() const { return m_images; }

    // --- Column filters ---
    int32_t HasFilters() const;
    // 1 when a row with these texts (one per column) fails a column filter.
    int32_t IsFilteredOut(DynArray<VokText>& texts) const;
    void SetFilterValues(const DynArray<VokText>& values) { m_filterValues = values; }
    const DynArray<VokText>& FilterValues() const { return m_filterValues; }
    void RequestFilterValues(int32_t column) { Notify(FilterValuesCode, column); }
    // The row of filter cells under the captions.
    void ShowFilterRow(int32_t show);
    int32_t IsFilterRowShown() const { return m_filterRowShown; }
    int32_t GetFilterRowHeight() const { return m_filterRowHeight; }
    // What a filter cell shows: the filter, or a placeholder.
    VokText FilterDisplayText(int32_t column) const;
    void BeginFilterEdit(int32_t column);
    void EndFilterEdit();
    void PlaceFilterEditor();
    int32_t EditedColumn() const { return m_editedColumn; }
    PromptedEdit* FilterEditor() const { return m_filterEditor; }
    OneShotTimer* FilterTimer() const { return m_filterTimer; }
    // Saves the open editor's text into its column filter and reports -312.
    void FilterTick();

    // --- Height ---
    void MeasureRowHeight();
    void SetRowHeight(int32_t height);
    int32_t GetRowHeight() const { return m_rowHeight; }
    int32_t GetHeight() const { return m_rowHeight + (m_filterRowShown ? m_filterRowHeight : 0); }
    void UpdateHeight();
    void Hide();

    // --- Geometry ---
    IntRect GetColumnRect(int32_t index, int32_t part) const;
    void InvalidateColumn(int32_t index, int32_t part);
    int32_t HitTest(POINT point, int32_t mode) const;
    int32_t PressedColumn() const { return m_pressed; }
    int32_t HotColumn() const { return m_hot; }
    int32_t DraggedDivider() const { return m_dragged; }

    // --- Handlers on the header (WM_NOTIFY with its id and window) ---
    bool AddFilterValuesHandler(const EvtHandler& h) { return AddCode(h, FilterValuesCode); }
    bool RemoveFilterValuesHandler(const EvtHandler& h) { return RemoveCode(h, FilterValuesCode); }
    bool AddDividerDblClickHandler(const EvtHandler& h) { return AddCode(h, -325); }
    bool RemoveDividerDblClickHandler(const EvtHandler& h) { return RemoveCode(h, -325); }
    bool AddFilterChangeHandler(const EvtHandler& h) { return AddCode(h, -312); }
    bool RemoveFilterChangeHandler(const EvtHandler& h) { return RemoveCode(h, -312); }
    bool AddItemClickHandler(const EvtHandler& h) { return AddCode(h, -322); }
    bool RemoveItemClickHandler(const EvtHandler& h) { return RemoveCode(h, -322); }
    bool AddBeginDragHandler(const EvtHandler& h) { return AddCode(h, -310); }
    bool RemoveBeginDragHandler(const EvtHandler& h) { return RemoveCode(h, -310); }
    bool AddEndDragHandler(const EvtHandler& h) { return AddCode(h, -311); }
    bool RemoveEndDragHandler(const EvtHandler& h) { return RemoveCode(h, -311); }
    bool AddTrackHandler(const EvtHandler& h) { return AddCode(h, -328); }
    bool RemoveTrackHandler(const EvtHandler& h) { return RemoveCode(h, -328); }
    bool AddHeightChangedHandler(const EvtHandler& h) { return AddCode(h, HeightChangedCode); }
    bool RemoveHeightChangedHandler(const EvtHandler& h) { return RemoveCode(h, HeightChangedCode); }

    // Sends WM_NOTIFY with an NMHEADER to the parent window.
    LRESULT Notify(int32_t code, int32_t item);

private:
    HeaderColumn* Column(int32_t index) const;
    bool AddCode(const EvtHandler& handler, int32_t code);
    bool RemoveCode(const EvtHandler& handler, int32_t code);
    void SetHot(int32_t column);
    void ClearMouseState();
    void TrackDivider(POINT point);
    static int32_t MatchesFilter(const VokText& filter, const VokText& text);
    static int32_t FilterTimerProc(void* header);
    IntRect FilterEditRect(int32_t column) const;

    DynPtrArray<HeaderColumn> m_columns;
    DynArray<VokText> m_filterValues;
    ImageList* m_images = nullptr;
    int32_t m_ownsImages = 0;
    int32_t m_rowHeight = 0;
    int32_t m_placedHeight = -1;
    int32_t m_scrollOffset = 0;
    RECT m_insets = { 0, 0, 0, 0 };
    int32_t m_pressed = -1;
    int32_t m_hot = -1;
    int32_t m_dragged = -1;
    int32_t m_dragStartX = 0;
    int32_t m_filterRowShown = 0;
    int32_t m_filterRowHeight = 0;
    int32_t m_suppressFilterTimer = 0;
    OneShotTimer* m_filterTimer = nullptr;
    int32_t m_editedColumn = -1;
    PromptedEdit* m_filterEditor = nullptr;
    VokText m_editText;
    DynPtrArray<VokText> m_promptWords;
};

#endif
