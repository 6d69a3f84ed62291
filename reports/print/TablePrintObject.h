// TablePrintObject: a table in a printout: columns with widths in percent of
// the printable width, each a list of cells by row, header rows first, an
// optional title; CellObject is one cell with its border flags and colours.
#ifndef VOK_REPORTS_TABLEPRINTOBJECT_H
#define VOK_REPORTS_TABLEPRINTOBJECT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "core/IntRect.h"
#include "reports/print/PrintObject.h"

class Display;
class ObjectProperties;
class RGBColour;
class ReportFont;

class CellObject
{
public:
    // Flag bits: lines along the top, bottom and both sides, a separator
    // through the middle, inverted colours.
    enum : int32_t { Top = 1, Bottom = 2, Sides = 4, Separator = 8, Inverted = 16, Outline = 7 };

    // The properties are copied.
    CellObject(const char16_t* cellText, int32_t cellFlags, const ObjectProperties* cellProperties);
    virtual ~CellObject();
    virtual CellObject* Clone() const;
    // Background, border lines, separator and text in the rectangle; the
    // text keeps margin from the aligned edge.
    virtual void Draw(Display* measure, Display* output, const IntRect& rect, int32_t margin,
                      int32_t alignment, bool dashedTop, bool dashedBottom);
    int32_t GetBorders() const { return flags & Outline; }
    // Replaces the three border bits; returns the old ones.
    int32_t SetBorders(int32_t bits);

    int32_t flags;
    VokText text;
    ObjectProperties* properties = nullptr;   // owned; null: the table's colours

private:
    CellObject(const CellObject&) = delete;
    CellObject& operator=(const CellObject&) = delete;
};

class TableColumn
{
public:
    // alignment -1 left, 0 centred, 1 right; margin in widths of "X" (a
    // negative one becomes 1).
    TableColumn(double widthPercent, int32_t textAlignment, int32_t textMargin);
    TableColumn* Clone() const;
    // Colours null: none given. Returns the number of cells.
    int32_t AddCell(const char16_t* cellText, int32_t cellFlags, const RGBColour* back,
                    const RGBColour* fore);
    int32_t AddSeparator(int32_t cellFlags);

    double width;
    int32_t alignment;
    int32_t margin;
    DynPtrArray<CellObject> cells{true};   // cell i is in row i

private:
    TableColumn(const TableColumn&) = delete;
    TableColumn& operator=(const TableColumn&) = delete;
};

class TablePrintObject : public PrintObject
{
public:
    explicit TablePrintObject(int32_t keepTogetherFlag = 0);
    // The continuation of a table split before row: the rows from there
    // move here, behind copies of the header rows when they repeat.
    TablePrintObject(TablePrintObject* split, int32_t row);
    ~TablePrintObject() override;
    PrintObject* Clone() const override;
    int32_t Print(Display* measure, Display* output, const IntPoint& position) override;
    int32_t GetHeight(Display* measure, Display* output) override;
    // Wraps cell texts onto further rows (once).
    int32_t Layout(Display* measure, const IntRect& printable, int32_t& flags) override;
    // The rows (header rows included) that stay on a page with space left;
    // -1 when the table should not be split there.
    int32_t RowsThatFit(Display* measure, int32_t space, int32_t pageHeight);
    int32_t HeaderRowsPerColumn() const
    {
        return columns.Count() > 0 ? headerCells / columns.Count() : 0;
    }

    // A copy of the font; null: the display's font.
    void SetFont(const ReportFont* reportFont);
    // Text height factor of the table's font (0.75 for wide tables).
    void SetFontScale(double scale) { fontScale = scale; }
    // An empty text removes the title.
    void SetTitle(const char16_t* titleText, int32_t cellFlags, const RGBColour* back,
                  const RGBColour* fore);
    void SetFrame(int32_t flag) { frame = flag; }
    // Takes the column; returns the number of columns.
    int32_t AddColumn(TableColumn* column);
    // Returns the column's number of cells, -1 for no such column. A header
    // cell counts towards the header rows.
    int32_t AddCell(int32_t column, int32_t header, int32_t cellFlags, const char16_t* cellText,
                    const RGBColour* back, const RGBColour* fore);
    int32_t AddCellText(int32_t column, const char16_t* cellText);
    // The largest number of cells of a column.
    int32_t GetRowCount() const;
    // The last cell of each column gets the bottom line; true when any had one.
    bool CloseColumns();
    // Adds the bits to every cell of the last row; 0 without rows.
    int32_t SetLastRowBorders(int32_t bits);
    int32_t ColumnCount() const { return columns.Count(); }
    TableColumn* Column(int32_t i) const
    {
        return i >= 0 && i < columns.Count() ? columns.Items()[i] : nullptr;
    }

    ReportFont* font = nullptr;   // owned
    double fontScale = 1.0;
    uint8_t continuation = 0;
    uint8_t continued = 0;
    uint8_t laidOut = 0;
    int32_t keepTogether;
    int32_t repeatHeader = 1;
    CellObject* title = nullptr;   // owned
    int32_t frame = 0;
    int32_t headerCells = 0;
    DynPtrArray<TableColumn> columns{true};
};

#endif
