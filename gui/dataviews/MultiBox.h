// MultiBox: a grid of cells shown as one BoxPane per column, with a
// selected cell, a box style and push cells that report their clicks to the
// grid (VokMsgPushCellClicked: column, row). Cell: one place of the grid.
// A cell whose control takes or loses the keyboard focus becomes or stops
// being the grid's active cell, which the grid reports too.
#ifndef VOK_GUI_DATAVIEWS_MULTIBOX_H
#define VOK_GUI_DATAVIEWS_MULTIBOX_H

#include <functional>
#include <vector>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "core/RGBColour.h"
#include "gui/window/Pane.h"

class BoundCell;
class BoxPane;
class DialogFrame;
class Display;
class wFont;
class wPen;

// What a column tells its cells.
struct MultiBoxColumn
{
    VokText title;
    // Rows of bound cells: relative width and alignment (-1 left, 0 centred, 1 right).
    int32_t width = 10;
    int32_t alignment = -1;
};

class Cell
{
public:
    // Cell kinds with a meaning for the grid.
    enum : int32_t {
        KindPlain = 0,
        KindLabel = 7, // never selected
        KindPush = 8   // reports its click
    };

    explicit Cell(int32_t kind = KindPlain, const char16_t* text = nullptr);
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
    virtual ~Cell();

    // Draws the content into the rectangle; the box edges are drawn with the pens.
    virtual void Draw(Display* display, const IntRect& rect, POINT place,
                      const MultiBoxColumn* column, const void* settings, wPen* top,
                      wPen* bottom);

    int32_t Kind() const { return m_kind; }
    const VokText& Text() const { return m_text; }
    void SetText(const char16_t* text) { m_text = text ? text : u""; }
    // Null when the cell has no colour of its own.
    const RGBColour* GetBackColour() const { return m_back; }
    const RGBColour* GetTextColour() const { return m_fore; }
    void SetBackColour(const RGBColour* colour);
    void SetTextColour(const RGBColour* colour);
    bool IsVisible() const { return m_visible != 0; }
    void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
    bool IsDisabled() const { return m_disabled != 0; }
    void SetDisabled(bool disabled) { m_disabled = disabled ? 1 : 0; }

private:
    int32_t m_kind;
    VokText m_text;
    RGBColour* m_back;
    RGBColour* m_fore;
    int32_t m_visible;
    int32_t m_disabled;
};

class MultiBox : public Pane
{
public:
    // Columns of equal width side by side, each a BoxPane.
    MultiBox(Window* parent, const RECT& rect, int32_t columns, int32_t rows, int32_t rowHeight);
    ~MultiBox() override;

    int32_t ColumnCount() const { return m_columnRects.Count(); }
    int32_t RowCount() const { return m_rows; }
    int32_t RowHeight() const { return m_rowHeight; }
    RECT ColumnRect(int32_t column) const;
    const MultiBoxColumn* Column(int32_t column) const;
    BoxPane* ColumnPane(int32_t column) const;
    const void* Settings() const { return m_settings; }

    int32_t FirstVisibleRow() const { return m_firstVisible; }
    void SetFirstVisibleRow(int32_t row) { m_firstVisible = row < 0 ? 0 : row; }
    int32_t VisibleRows() const;
    int32_t RowAt(int32_t y, bool clampVisible, bool clampRows) const;
    // The grid owns the cell; a replaced one is deleted.
    void SetCell(int32_t column, int32_t row, Cell* cell);
    Cell* CellAt(int32_t column, int32_t row, bool create);

    int32_t SelectCellAt(int32_t column, POINT point);
    int32_t ReleaseAt(int32_t column, POINT point);
    // The box style menu at the screen point; the chosen command.
    virtual int32_t ShowStyleMenu(POINT screenPoint);

    bool IsDisabled() const { return m_disabled != 0; }
    void SetDisabled(bool disabled) { m_disabled = disabled ? 1 : 0; }
    int32_t BoxStyle() const { return m_boxStyle; }
    void SetBoxStyle(int32_t style) { m_boxStyle = style; }
    int32_t SelectedColumn() const { return m_selectedColumn; }
    int32_t SelectedRow() const { return m_selectedRow; }
    Cell* EditingCell() const { return m_editing; }
    void SetEditingCell(Cell* cell) { m_editing = cell; }
    void SetSelectionLocked(bool locked) { m_selectionLocked = locked ? 1 : 0; }

    // ---- Rows of bound cells: a header of captions above rows of cells
    // whose edit controls live on the grid (MultiBoxRows.cpp) ----
    // An empty grid in the font (not owned; null: the parent's).
    MultiBox(Window* parent, const RECT& rect, int32_t controlId, wFont* font);
    // Takes the place of the dialog's item, which is hidden.
    MultiBox(DialogFrame* dialog, int32_t controlId, wFont* font);
    // Replaces the columns; the grid is emptied.
    void SetColumns(const MultiBoxColumn* columns, int32_t count);
    // Empty rows before the first row; the rows below move down. The index of the first.
    int32_t InsertRows(int32_t first, int32_t count);
    bool DeleteRow(int32_t row);
    // Deletes every row.
    void Clear();
    Cell* GetCell(int32_t column, int32_t row) { return CellAt(column, row, false); }
    bool SetCurrentCell(int32_t column, int32_t row);
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly != 0; }
    // The handler gets the column and row of each changed cell.
    void AddCellChangedHandler(std::function<void(int32_t, int32_t)> handler);
    void NotifyCellChanged(int32_t column, int32_t row);
    // The handler gets the column and row of a cell that became the active
    // cell (value 1) or stopped being it (value 0).
    void AddCellActivatedHandler(std::function<void(int32_t, int32_t, int32_t)> handler);
    void NotifyCellActivated(int32_t column, int32_t row, int32_t value);
    // Moves a row with its cells and controls; it ends at row to when that
    // lies above it, else at to - 1. False for a move out of range.
    bool MoveRow(int32_t from, int32_t to);
    // Every bound cell into its variable / from it.
    int32_t SaveCells();
    int32_t LoadCells();
    // The first bound cell whose value fails its check, or null.
    BoundCell* FindInvalidCell();
    // Places the edit controls of the visible rows (made on first use).
    void LayoutRows();
    int32_t HeaderHeight() const { return m_rowMode ? m_rowHeight : 0; }
    // Column and row of the cell that owns the control; false for none.
    bool FindControl(HWND control, int32_t& column, int32_t& row);
    void SuspendRedraw(bool suspend);

    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;

private:
    void InitRows(wFont* font);
    BoundCell* BoundAt(int32_t column, int32_t row);
    void UpdateScrollBar();
    int32_t m_rowMode = 0;
    int32_t m_readOnly = 0;
    int32_t m_redrawOff = 0;
    HFONT m_font = nullptr;
    std::vector<std::function<void(int32_t, int32_t)>> m_changed;
    std::vector<std::function<void(int32_t, int32_t, int32_t)>> m_activated;

    int32_t Index(int32_t column, int32_t row) const { return row * ColumnCount() + column; }

    int32_t m_disabled;
    int32_t m_boxStyle;
    int32_t m_rowHeight;
    int32_t m_rows;
    int32_t m_firstVisible;
    int32_t m_selectedColumn;
    int32_t m_selectedRow;
    int32_t m_selectionLocked;
    Cell* m_editing;
    const void* m_settings;
    DynArray<RECT> m_columnRects;
    DynPtrArray<MultiBoxColumn> m_columns;
    DynPtrArray<Cell> m_cells;
    DynArray<BoxPane*> m_panes;
};

#endif
