// EditCustomOrderList: the property page on which the user chooses and
// orders the columns of a custom order list: a tree of the fields the list's
// default table offers, filtered by words, and the chosen columns with add,
// remove, up and down. It edits a copy and writes it back on OK.
#ifndef VOK_REPORTS_DESIGNERS_EDITCUSTOMORDERLIST_H
#define VOK_REPORTS_DESIGNERS_EDITCUSTOMORDERLIST_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"
#include "reports/designers/CustomOrderList.h"

class OneShotTimer;
class TextEdit;
class TreeView;
class TreeViewItem;

class EditCustomOrderList : public PropertyPage
{
public:
    enum : int32_t {
        IdTree = 5164,
        IdList = 5165,
        IdUp = 5166,
        IdDown = 5167,
        IdAdd = 5168,
        IdRemove = 5169,
        IdProperties = 5170,
        IdUseOwn = 5333,
        IdFilter = 5789
    };
    static constexpr uint32_t FilterDelay = 250;

    // target may be null; caption null gives the standard tab caption.
    EditCustomOrderList(PropertyDialog* dialog, CustomOrderList* target, const char16_t* caption,
                        bool propertiesAllowed, bool valueChoiceOptional);
    ~EditCustomOrderList() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;
    int32_t OnSetActive(int32_t pageIndex) override;
    int32_t OnKillActive(int32_t direction) override;

    // Working list back to the table's defaults.
    void Defaults();
    void FillFieldTree(const VokText& filter);
    void FillColumnList();
    void UpdateButtons();
    void UpdateFromFilter();

    // The commands of the buttons.
    void AddSelectedField();
    void RemoveSelectedColumn();
    void MoveSelectedColumn(int32_t step);
    // The selected column's caption and value (property lists); true when
    // the dialog was accepted.
    bool EditSelectedColumn();

    CustomOrderList& Working() { return m_working; }
    CustomOrderList* Target() const { return m_target; }
    void SetTarget(CustomOrderList* target) { m_target = target; }
    TreeView* Tree() const { return m_tree; }
    // The chosen-columns list box.
    HWND ColumnList() const;
    OneShotTimer* FilterTimer() const { return m_timer; }

protected:
    CustomOrderList* m_target;
    CustomOrderList m_working;
    VokText m_filterText;
    OneShotTimer* m_timer;
    int32_t m_busy;
    int32_t m_checkBoxUsed;
    int32_t m_propertiesAllowed;
    int32_t m_valueChoiceOptional;
    TreeView* m_tree;
    TextEdit* m_filterEdit;

private:
    static int32_t FilterFired(void* page);
    LRESULT OnTreeSelection(const WinMessage& message);
    TreeViewItem* AddFieldItem(int32_t id, const VokText& filter, TreeViewItem* parent);
    int32_t SelectedRow() const;
    void InsertRow(int32_t row, ReportColumn* column);
};

#endif
