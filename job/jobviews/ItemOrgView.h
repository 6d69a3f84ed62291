// ItemOrgView: the item organiser's list. The job's items grouped by the
// value of one integer item attribute, greatest first; dragging selected
// items onto another group, or entering a value for them, gives them that
// group's number.
#ifndef VOK_JOB_JOBVIEWS_ITEMORGVIEW_H
#define VOK_JOB_JOBVIEWS_ITEMORGVIEW_H

#include <cstdint>

#include "core/DynArray.h"
#include "gui/reportlist/ReportListView.h"
#include "reports/designers/CustomOrderList.h"

class ItemStruct;
class wCursor;

class ItemOrgView : public ReportListView
{
public:
    enum : int32_t { CmdMoveTo = 200, DragThreshold = 4 };

    ItemOrgView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    ~ItemOrgView() override;

    LRESULT OnMessage(const WinMessage& message) override;
    int32_t CompareItems(ReportListViewItem* a, ReportListViewItem* b, int32_t column) override;
    int32_t AddItemMenuCommands(PopupMenu* menu) override;

    // The item is the job's; the flag is the editor's and is set when the
    // view changes the item's group value.
    void AddJobItem(ItemStruct* item, int32_t* changed);
    int32_t JobItemCount() const { return m_jobItems.Count(); }
    ItemStruct* JobItemAt(int32_t i) const { return m_jobItems.Items()[i]; }
    // The item of an item row, or null.
    ItemStruct* RowItem(int32_t row) const;

    void SetGroupAttribute(int32_t id) { m_groupAttribute = id; }
    int32_t GroupAttribute() const { return m_groupAttribute; }
    CustomOrderList& Columns() { return m_columns; }
    // The header's widths into the columns (pixels / 100).
    void StoreColumnWidths();

    // Rebuilds groups and rows, keeping the selected items selected; with
    // rebuildColumns the header's columns are made anew from the columns.
    void Refresh(bool rebuildColumns);
    // Gives the selected items the target group's number; without a target
    // (-1) the user enters a value. The number of items moved or renumbered.
    int32_t MoveSelection(int32_t targetGroup);

    // The item's value of the group attribute; false for another attribute.
    static bool GroupValue(const ItemStruct* item, int32_t attribute, int32_t& value);
    static bool SetGroupValue(ItemStruct* item, int32_t attribute, int32_t value);
    // The first integer of a text (characters before a digit or sign skipped).
    static int32_t FirstInteger(const VokText& text);

    bool IsArmed() const { return m_armed != 0; }
    bool IsDragging() const { return m_dragging != 0; }

private:
    LRESULT OnDragButtonDown(const WinMessage& message);
    LRESULT OnDragMove(const WinMessage& message);
    LRESULT OnDragButtonUp(const WinMessage& message);
    void EndDrag();
    int32_t ItemIndex(const ReportListViewItem* row) const;
    void SetChanged(int32_t index);
    ReportListViewGroup* GroupById(int32_t groupId) const;
    int32_t NextGroupId() const;
    // Puts a new group before the first one whose caption is smaller.
    int32_t AddOrderedGroup(const VokText& caption);
    int32_t FindGroupExact(const VokText& caption) const;

    DynPtrArray<ItemStruct> m_jobItems;
    DynArray<int32_t*> m_changed;
    CustomOrderList m_columns;
    int32_t m_groupAttribute;
    int32_t m_armed;
    int32_t m_dragging;
    POINT m_pressPoint;
    int32_t m_sourceGroup;
    int32_t m_pressRow;
    int32_t m_pressShift;
    int32_t m_pressCtrl;
    wCursor* m_dragCursor;
    wCursor* m_noCursor;
    wCursor* m_arrowCursor;
};

#endif
