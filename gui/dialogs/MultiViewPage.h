// MultiViewPage: a property page holding one grid of two columns, a label
// and an editor cell per row; a row without a cell is a group heading.
// Cells load when the page opens and are checked and stored on OK.
#ifndef VOK_GUI_DIALOGS_MULTIVIEWPAGE_H
#define VOK_GUI_DIALOGS_MULTIVIEWPAGE_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"

class BoundCell;
class MultiBox;

class MultiViewPage : public PropertyPage
{
public:
    static constexpr int32_t IdGrid = 6177;

    MultiViewPage(PropertyDialog* dialog, const char16_t* caption);
    ~MultiViewPage() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    // Checks every cell (a refused one takes the focus and keeps the page
    // open: 1) and stores them; 0 when stored.
    int32_t Accept() override;

    MultiBox* Grid() const { return m_grid; }
    // Appends a row (the grid owns the cell); its index.
    int32_t AddRow(const VokText& label, BoundCell* cell);
    int32_t AddHeading(const VokText& label) { return AddRow(label, nullptr); }
    int32_t RowCount() const;
    // The label and the value cell of a row (null for a heading).
    VokText RowLabel(int32_t row) const;
    BoundCell* RowCell(int32_t row) const;
    // Greys a row's label and value and makes its value read-only, or
    // puts them back.
    void SetRowEnabled(int32_t row, bool enabled);
    // Stores the grid and tells the page (row -1: a full refresh).
    void Refresh();

protected:
    // Adds the page's rows; the grid exists.
    virtual void BuildRows() = 0;
    // A cell of the row changed (-1 after the rows were built).
    virtual void OnCellChanged(int32_t row) {}

private:
    MultiBox* m_grid = nullptr;
};

#endif
