// ReportViewCombo: a closed field showing the chosen row and a button that
// drops a multi-column list, with optional group rows that fold open and
// shut, below or above it. Bound to an int holding the chosen row's id
// (-1: none); the database combos derive from it and fill the list.
#ifndef VOK_GUI_DATAVIEWS_REPORTVIEWCOMBO_H
#define VOK_GUI_DATAVIEWS_REPORTVIEWCOMBO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/controls/Control.h"
#include "gui/menus/HotTracker.h"

class ImageList;
class ListView;
class Pane;

// One row of the combo: an entry or a group header.
struct ReportComboRow
{
    DynArray<VokText> texts;
    int64_t id = -1;
    int32_t group = -1;   // the group id an entry belongs to, -1 none
    int32_t image = -1;
    int32_t isGroup = 0;
    int32_t open = 1;     // group headers only
};

class ReportViewCombo : public Control, public HotTracker
{
public:
    // Control id of the drop-down list.
    enum : int32_t { ListControlId = 1228 };
    // Notification code of a changed selection.
    enum : int32_t { SelChangeCode = 1 };

    ReportViewCombo(Window* parent, StdSize* sizer, uint32_t style, int32_t controlId,
                    int32_t* variable, bool groupsEnabled, bool groupRowsSelectable);
    ReportViewCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable, bool groupsEnabled,
                    bool groupRowsSelectable);
    ~ReportViewCombo() override;

    // --- Window and Control operations ---
    void OnDestroy() override;
    void SetPosition(const RECT& rect, bool repaint, bool relayout) override;
    LRESULT OnFocus(const WinMessage& message) override;
    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnMouseWheel(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    // Closes the drop-down on a click elsewhere; never swallows the click.
    LRESULT OnMouseHook(const WinMessage& message) override;
    wFont* CreateDefaultFont() override;

    // Fills the list when it is not yet filled; false keeps it from opening.
    virtual bool FillList() { return true; }

    // --- DataStore ---
    int32_t Load() override;
    int32_t Save() override;

    // --- Filling ---
    void ResetContent(bool removeColumns);
    int32_t AddColumn(int32_t format);
    int32_t AddItem(const VokText& text, int32_t group, int64_t id, int32_t image);
    int32_t AddGroup(const VokText& caption, int32_t groupId, int64_t id);
    void SetItemText(int32_t row, int32_t column, const VokText& text);
    void SetImageList(ImageList* images, bool owned);
    // Entries by first column, ascending, each group on its own.
    void Sort();
    void ExpandGroup(int32_t groupId);
    void CollapseGroup(int32_t groupId);
    bool HasGroup(int32_t groupId) const;
    void SetNotifyOnReselect(bool on) { m_notifyOnReselect = on ? 1 : 0; }

    // --- Queries and selection ---
    int32_t GetCount();
    int32_t IndexOfId(int64_t id);
    int64_t IdAt(int32_t row) const;
    int64_t NextId(int64_t id);
    int64_t PrevId(int64_t id);
    void DeleteId(int64_t id);
    int64_t FirstShownId() const;
    int32_t GetSelectedIndex() const;
    int64_t GetSelectedId() const;
    bool HasSelection() const { return m_selected >= 0; }
    VokText GetText(int64_t id) const;
    bool SelectById(int64_t id);
    bool SelectByIdNotify(int64_t id);
    bool SelectIndex(int32_t row, bool notify);
    int32_t RowCount() const { return m_rows.Count(); }
    const ReportComboRow* RowAt(int32_t row) const;
    int32_t ColumnCount() const { return m_columns; }

    // --- Drop-down and events ---
    void DropDown();
    void CloseUp();
    void ToggleDropDown();
    bool IsDroppedDown() const { return m_closed == 0; }
    bool AddSelChangeHandler(const EvtHandler& handler);
    bool RemoveSelChangeHandler(const EvtHandler& handler);
    // The drop-down list; null when it could not be made.
    ListView* GetList() const { return m_list; }
    Pane* GetPane() const { return m_pane; }
    // Key messages of the combo and of its list; non-zero when consumed.
    LRESULT OnKey(const WinMessage& message);
    // Places the open drop-down again (after groups opened or shut).
    void PlaceDropDown(bool relayoutOnly);

protected:
    // Group headings of the subclasses' lists: a heading once, then all of
    // them in natural order (digit runs as numbers, letter case ignored).
    static void AddDistinctGroup(DynArray<VokText>& groups, const VokText& group);
    static void SortGroupsNaturally(DynArray<VokText>& groups);

    bool IsSelectable(int32_t row) const;
    bool IsShown(int32_t row) const;
    // Selects a row; notify sends the change when the selection moved.
    void SetSelection(int32_t row, bool notify);
    void NotifySelChange();

private:
    void SetUp(bool groupsEnabled, bool groupRowsSelectable);
    void FixHeight(RECT& rect);
    void ShowRowsInList();
    int32_t GroupHeaderRow(int32_t groupId) const;
    int32_t StepSelectable(int32_t from, int32_t step) const;
    LRESULT OnListMouse(const WinMessage& message);
    LRESULT OnListKey(const WinMessage& message);
    LRESULT OnTopLevelSizeMove(const WinMessage& message);
    void TypeSearch(char16_t character);
    void DrawCombo(HDC dc);

    DynPtrArray<ReportComboRow> m_rows{true};
    Pane* m_pane;
    ListView* m_list;
    int32_t m_groupsEnabled;
    int32_t m_contentWidth;
    uint32_t m_savedDlgCode;
    int32_t m_droppedIndex;
    int32_t m_busy;
    int32_t m_closed;
    int32_t m_groupRowsSelectable;
    int32_t m_sizeMoveDepth;
    WNDPROC m_savedWindowProc;
    Window* m_topLevel;
    int32_t m_selected;
    int32_t m_current;
    int32_t m_columns;
    int32_t m_notifyOnReselect;
    ImageList* m_images;
    int32_t m_ownsImages;
    VokText m_typed;
    DWORD m_typedTick;
};

#endif
