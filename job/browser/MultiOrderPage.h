// MultiOrderPage: a property page that shows a list as grid rows and lets
// the user reorder it: a click on a row's grip picks the row up, a click on
// another grip puts it down there, a second click on the picked grip puts it
// back. Derived pages add their columns, fill the
// rows, move their own elements and answer clicks in their own columns.
#ifndef VOK_JOB_BROWSER_MULTIORDERPAGE_H
#define VOK_JOB_BROWSER_MULTIORDERPAGE_H

#include <windows.h>

#include <cstdint>

#include "gui/dialogs/PropertyDialog.h"

class ButtonCell;
class MultiBox;

class MultiOrderPage : public PropertyPage
{
public:
    enum : int32_t { IdGrid = 4862 };

    // A null caption gives text 1221.
    MultiOrderPage(PropertyDialog* dialog, const char16_t* caption);
    ~MultiOrderPage() override;

    LRESULT SetUpControls(const WinMessage& message) override;

    // The derived page's columns after the grip column; their number.
    virtual int32_t AddColumns() { return 0; }
    // Puts one element's cells into the row from the column on; whether
    // another row follows.
    virtual int32_t FillRow(int32_t row, int32_t firstColumn) { return 0; }
    // Moves elements of the derived page's list; whether it moved them.
    virtual int32_t MoveElements(int32_t from, int32_t to, int32_t count) { return 1; }
    // A button cell outside the grip column was clicked.
    virtual int32_t CellClicked(ButtonCell* cell, int32_t column, int32_t row) { return 0; }

    // Rebuilds the grid; repaint draws it at once.
    void Fill(bool repaint);
    MultiBox* Grid() const { return m_grid; }
    bool IsDragging() const { return m_dragging != 0; }
    int32_t SourceRow() const { return m_sourceRow; }
    // The grip pictures, for checks: picked, grip, above, below.
    enum : int32_t { ImagePicked = 0, ImageGrip = 1, ImageAbove = 2, ImageBelow = 3 };
    HBITMAP Image(int32_t which) const
    {
        return which >= 0 && which < 4 ? m_images[which] : nullptr;
    }
    // The grip cell of a row, or null.
    ButtonCell* Grip(int32_t row) const;

protected:
    // The columns a derived page adds (width, alignment, caption).
    void AddColumn(int32_t width, int32_t alignment, const char16_t* caption);

private:
    void OnCellActivated(int32_t column, int32_t row, int32_t value);
    void OnCellClicked(int32_t column, int32_t row);

    MultiBox* m_grid;
    int32_t m_dragging;
    int32_t m_sourceColumn;
    int32_t m_sourceRow;
    int32_t m_swallowRow;
    HBITMAP m_images[4];
    // The columns being declared while the grid is filled.
    struct PendingColumn;
    PendingColumn* m_pending;
    int32_t m_pendingCount;
};

// A small picture of 16 x 12 pixels drawn in code (the caller's); kinds:
// 0 picked, 1 grip, 2 above, 3 below, 4 unmarked, 5 marked.
HBITMAP MakeOrderPicture(int32_t kind);

#endif
