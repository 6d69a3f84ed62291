/*
 * Builds tables cell by cell, wraps long texts onto extra rows, splits a table at a page end and
 * draws it. Layout must run before heights are taken or rows are counted for a split, because from
 * then on a row is exactly one text line high and row arithmetic replaces measuring. RowsThatFit
 * proposes a split row, and the splitting constructor moves the rows from there into a second
 * table, marking both halves so that Print draws the cut edges dashed. Cells are stored by column,
 * so the rows stay aligned only while an insertion in one column is matched in the others.
 */
#include "reports/print/TablePrintObject.h"

#include <new>

#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wPen.h"
#include "reports/print/ObjectProperties.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/print/ReportFont.h"

namespace {

// Properties only when a colour is given; a colour not given keeps the default.
ObjectProperties* ColourProperties(const RGBColour* back, const RGBColour* fore)
{
    // The caller owns the result. CellObject clones what it is given, so the callers here delete
    // their copy right after building the cell.
    if (!back && !fore)
        return nullptr;
    ObjectProperties* properties = new (std::nothrow) ObjectProperties();
    if (!properties)
        return nullptr;
    if (back)
        properties->backColour = *back;
    if (fore)
        properties->textColour = *fore;
    return properties;
}

} // namespace

// ---- cells ---------------------------------------------------------------------------

CellObject::CellObject(const char16_t* cellText, int32_t cellFlags,
                       const ObjectProperties* cellProperties)
    : flags(cellFlags), text(cellText ? cellText : u""),
      properties(cellProperties ? cellProperties->Clone() : nullptr)
{
}

CellObject::~CellObject()
{
    delete properties;
}

CellObject* CellObject::Clone() const
{
    return new (std::nothrow) CellObject(text.CStr(), flags, properties);
}

// With flags 13 (top, sides, separator) and bits 2, the result is 5 and the flags become 10: the
// separator survives and the bottom line replaces the other borders.
int32_t CellObject::SetBorders(int32_t bits)
{
    const int32_t old = flags & Outline;
    flags = (flags & ~Outline) | (bits & Outline);
    return old;
}

// ---- columns ---------------------------------------------------------------------------

TableColumn::TableColumn(double widthPercent, int32_t textAlignment, int32_t textMargin)
    : width(widthPercent), alignment(textAlignment), margin(textMargin < 0 ? 1 : textMargin)
{
}

TableColumn* TableColumn::Clone() const
{
    TableColumn* copy = new (std::nothrow) TableColumn(width, alignment, margin);
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < cells.Count(); ++i) {
        const CellObject* cell = cells.Items()[i];
        // Null cells are copied as null entries, so later cells keep their row index.
        copy->cells.InsertAt(cell ? cell->Clone() : nullptr, -1);
    }
    return copy;
}

int32_t TableColumn::AddCell(const char16_t* cellText, int32_t cellFlags, const RGBColour* back,
                             const RGBColour* fore)
{
    ObjectProperties* properties = ColourProperties(back, fore);
    cells.InsertAt(new (std::nothrow) CellObject(cellText, cellFlags, properties), -1);
    delete properties;
    return cells.Count();
}

// A separator takes up a full row of its column, as a cell with empty text.
int32_t TableColumn::AddSeparator(int32_t cellFlags)
{
    return AddCell(u"", cellFlags | CellObject::Separator, nullptr, nullptr);
}

// ---- table ------------------------------------------------------------------------------

TablePrintObject::TablePrintObject(int32_t keepTogetherFlag)
    : PrintObject(KindTable), keepTogether(keepTogetherFlag)
{
}

TablePrintObject::~TablePrintObject()
{
    delete font;
    delete title;
}

PrintObject* TablePrintObject::Clone() const
{
    TablePrintObject* copy = new (std::nothrow) TablePrintObject(keepTogether);
    if (!copy)
        return nullptr;
    copy->SetFont(font);
    copy->fontScale = fontScale;
    copy->continuation = continuation;
    copy->continued = continued;
    // With laidOut copied, a clone of a wrapped table is not wrapped a second time.
    copy->laidOut = laidOut;
    copy->repeatHeader = repeatHeader;
    copy->title = title ? title->Clone() : nullptr;
    copy->frame = frame;
    copy->headerCells = headerCells;
    for (int32_t i = 0; i < columns.Count(); ++i) {
        const TableColumn* column = columns.Items()[i];
        copy->columns.InsertAt(column ? column->Clone() : nullptr, -1);
    }
    return copy;
}

void TablePrintObject::SetFont(const ReportFont* reportFont)
{
    delete font;
    font = reportFont ? new (std::nothrow) ReportFont(*reportFont) : nullptr;
}

// The title is kept outside the columns, so GetRowCount does not include it; GetHeight and
// RowsThatFit add its line themselves.
void TablePrintObject::SetTitle(const char16_t* titleText, int32_t cellFlags,
                                const RGBColour* back, const RGBColour* fore)
{
    delete title;
    title = nullptr;
    if (!titleText || !*titleText)
        return;
    ObjectProperties* properties = ColourProperties(back, fore);
    title = new (std::nothrow) CellObject(titleText, cellFlags, properties);
    delete properties;
}

int32_t TablePrintObject::AddColumn(TableColumn* column)
{
    if (column)
        columns.InsertAt(column, -1);
    return columns.Count();
}

int32_t TablePrintObject::AddCell(int32_t column, int32_t header, int32_t cellFlags,
                                  const char16_t* cellText, const RGBColour* back,
                                  const RGBColour* fore)
{
    TableColumn* target = Column(column);
    if (!target)
        return -1;
    // Only the low byte of header is tested. headerCells counts cells over all columns, so with 3
    // columns 6 header cells make 2 header rows, while 2 header cells make none.
    if (header & 0xFF)
        ++headerCells;
    return target->AddCell(cellText, cellFlags, back, fore);
}

int32_t TablePrintObject::AddCellText(int32_t column, const char16_t* cellText)
{
    TableColumn* target = Column(column);
    return target ? target->AddCell(cellText, 0, nullptr, nullptr) : -1;
}

// Columns may differ in length; the longest one sets the row count.
int32_t TablePrintObject::GetRowCount() const
{
    int32_t rows = 0;
    for (int32_t i = 0; i < columns.Count(); ++i) {
        const TableColumn* column = columns.Items()[i];
        if (column && column->cells.Count() > rows)
            rows = column->cells.Count();
    }
    return rows;
}

// Marks the last cell of each column wherever it stands: for columns of 5 and 3 cells these are
// rows 4 and 2. SetLastRowBorders would mark row 4 alone.
bool TablePrintObject::CloseColumns()
{
    bool any = false;
    for (int32_t i = 0; i < columns.Count(); ++i) {
        TableColumn* column = columns.Items()[i];
        if (!column || column->cells.Count() == 0)
            continue;
        if (CellObject* last = column->cells.At(column->cells.Count() - 1))
            last->flags |= CellObject::Bottom;
        any = true;
    }
    return any;
}

int32_t TablePrintObject::SetLastRowBorders(int32_t bits)
{
    const int32_t rows = GetRowCount();
    if (rows == 0)
        return 0;
    for (int32_t i = 0; i < columns.Count(); ++i) {
        TableColumn* column = columns.Items()[i];
        // Only columns that reach the last row are touched. The bits are added and existing
        // borders stay.
        if (column && column->cells.Count() >= rows)
            if (CellObject* cell = column->cells.At(rows - 1))
                cell->flags |= bits;
    }
    return 1;
}

// ---- layout, splitting and drawing ------------------------------------------------------

namespace {

wFont* TableFontOn(ReportFont* font, Display* display)
{
    return font && display ? font->CreateFont(display, true) : nullptr;
}

// Selects the table's font on both displays for the scope.
class TableFontScope
{
public:
    // One font, created for the measuring display if there is one, serves both displays, so text
    // is drawn in the font it was measured with. Without a table font nothing is pushed and the
    // font already selected stays in use.
    TableFontScope(ReportFont* reportFont, Display* measure, Display* output)
        : m_measure(measure), m_output(output), m_font(TableFontOn(reportFont, measure ? measure : output))
    {
        if (!m_font)
            return;
        if (m_measure)
            m_measure->PushFont(m_font);
        if (m_output && m_output != m_measure)
            m_output->PushFont(m_font);
    }
    ~TableFontScope()
    {
        if (!m_font)
            return;
        if (m_measure)
            m_measure->PopFont();
        if (m_output && m_output != m_measure)
            m_output->PopFont();
        // The scope owns the font and deletes it only after both displays have popped it.
        delete m_font;
    }

private:
    Display* m_measure;
    Display* m_output;
    wFont* m_font;
};

// A printer supplies its printable area; another display counts as a whole, starting at 0, 0.
IntRect TablePrintable(Display* measure, Display* output)
{
    if (PrinterDisplay* printer = dynamic_cast<PrinterDisplay*>(measure))
        return printer->GetPrintableRect();
    Display* display = measure ? measure : output;
    if (!display)
        return IntRect();
    const SIZE size = display->GetSize();
    return IntRect(0, 0, size.cx, size.cy);
}

// Draws with whatever pen is selected on the output at the moment.
void DrawEdge(Display* output, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    IntPoint a(x1, y1);
    IntPoint b(x2, y2);
    output->MoveTo(a);
    output->LineTo(b);
}

}  // namespace

// Splitting 10 rows with one repeating header row at row 6 leaves rows 0 to 5 in the old table;
// the new one gets a copy of the header and rows 6 to 9, five rows in all. Both tables are
// changed, so the old one is shorter afterwards.
TablePrintObject::TablePrintObject(TablePrintObject* split, int32_t row)
    : PrintObject(KindTable), keepTogether(split ? split->keepTogether : 0)
{
    if (!split)
        return;
    frame = split->frame;
    headerCells = split->headerCells;
    repeatHeader = split->repeatHeader;
    // The rows to be moved are wrapped already, so the new table takes over the mark and Layout
    // leaves it alone.
    laidOut = split->laidOut;
    fontScale = split->fontScale;
    if (split->repeatHeader && split->title)
        title = split->title->Clone();
    // These two marks make Print draw the top of the new table and the bottom of the old one
    // dashed.
    continuation = 1;
    split->continued = 1;
    SetFont(split->font);
    const int32_t headerRows = split->HeaderRowsPerColumn();
    for (int32_t c = 0; c < split->columns.Count(); ++c) {
        TableColumn* from = split->columns.At(c);
        if (!from)
            continue;
        TableColumn* to = new TableColumn(from->width, from->alignment, from->margin);
        if (split->repeatHeader && split->headerCells != 0)
            for (int32_t h = 0; h < headerRows && h < from->cells.Count(); ++h)
                to->cells.InsertAt(from->cells.At(h) ? from->cells.At(h)->Clone() : nullptr, -1);
        int32_t start = row;
        if (start < from->cells.Count()) {
            CellObject* first = from->cells.At(start);
            // A separator right at the cut is deleted, so the new page does not open with a
            // dividing line. The row behind it then has index start.
            if (first && (first->flags & CellObject::Separator)) {
                from->cells.RemoveAt(start, true);
            }
            // The cells themselves move, not copies. SetSize then cuts the pointers from the old
            // list, which has to happen without deleting the cells, as the new column now holds
            // them.
            for (int32_t r = start; r < from->cells.Count(); ++r)
                to->cells.InsertAt(from->cells.At(r), -1);
            from->cells.SetSize(start);
        }
        columns.InsertAt(to, -1);
    }
    // No header rows were copied in this case, so the count must be zero or the first body rows
    // would be taken for headers.
    if (!repeatHeader)
        headerCells = 0;
}

// 10 rows and a title at a line height of 20 give 220. This holds because Layout leaves one line
// of text per cell.
int32_t TablePrintObject::GetHeight(Display* measure, Display* output)
{
    TableFontScope scope(font, measure, output);
    const int32_t h = LineHeight(measure ? measure : output);
    return (GetRowCount() + (title ? 1 : 0)) * h;
}

int32_t TablePrintObject::Layout(Display* measure, const IntRect& printable, int32_t& flags)
{
    // Wrapping again would insert further rows, so a second call does nothing. A table without
    // columns returns before it is marked and can still be laid out later.
    if (laidOut || columns.Count() == 0)
        return 0;
    laidOut = 1;
    TableFontScope scope(font, measure, nullptr);
    const int32_t xw = measure ? measure->GetTextExtent(u"X").cx : 0;
    const int32_t printableWidth = printable.right - printable.left;
    // The row count is read anew in each pass, so an inserted row is visited next and can wrap
    // again; a text of three lines spreads over rows d, d + 1 and d + 2.
    for (int32_t d = 0; d < GetRowCount(); ++d) {
        bool anyWrapped = false;
        DynArray<int32_t> wrapped;
        for (int32_t c = 0; c < columns.Count(); ++c) {
            // An entry is added even for a missing column or cell, which keeps wrapped indexed
            // like columns.
            wrapped.InsertAt(0, -1);
            TableColumn* column = columns.At(c);
            if (!column || d >= column->cells.Count() || !column->cells.At(d))
                continue;
            CellObject* cell = column->cells.At(d);
            // A column of 25 percent on 4000 units, with margin 1 and an X 40 wide, leaves 1000 -
            // 80 = 920 for text.
            const int32_t space =
                int32_t(column->width * printableWidth / 100) - 2 * column->margin * xw;
            VokText rest;
            if (FitText(measure, cell->text, rest, space, flags)) {
                // The new cell copies the flags before the bottom line is cleared on the old one.
                // The top line thus stays on the first part and the bottom line passes to the
                // last.
                CellObject* next = new CellObject(rest.CStr(), cell->flags & ~CellObject::Top,
                                                  cell->properties);
                cell->flags &= ~CellObject::Bottom;
                column->cells.InsertAt(next, d + 1);
                wrapped.At(c) = 1;
                anyWrapped = true;
            }
        }
        if (!anyWrapped)
            continue;
        // Columns that did not wrap get a blank cell at d + 1, otherwise their later cells would
        // slip one row against the wrapped column. The blank takes over colours and borders, so
        // the cell looks like one taller box.
        for (int32_t c = 0; c < columns.Count(); ++c) {
            TableColumn* column = columns.At(c);
            if (!column || wrapped.At(c))
                continue;
            CellObject* cell = d < column->cells.Count() ? column->cells.At(d) : nullptr;
            CellObject* blank =
                cell ? new CellObject(u"", cell->flags & ~CellObject::Top, cell->properties)
                     : new CellObject(u"", 0, nullptr);
            if (cell)
                cell->flags &= ~CellObject::Bottom;
            // A short column is first filled with null cells so that index d + 1 exists: with 2
            // cells and d = 4 it grows to 5 entries and the blank becomes entry 5.
            while (column->cells.Count() <= d)
                column->cells.InsertAt(nullptr, -1);
            column->cells.InsertAt(blank, d + 1);
        }
        // The row added under a header row is a header row too. With 3 columns and 3 header cells,
        // a wrap in row 0 raises the count to 6, so row 1 also repeats on later pages.
        if (d * columns.Count() < headerCells)
            headerCells += columns.Count();
    }
    return 1;
}

int32_t TablePrintObject::RowsThatFit(Display* measure, int32_t space, int32_t pageHeight)
{
    if (columns.Count() == 0 || !measure)
        return -1;
    TableFontScope scope(font, measure, nullptr);
    const int32_t h = LineHeight(measure);
    int32_t n = h != 0 ? space / h : -1;
    // A split must leave the title, the header rows and at least one body row on the page; two
    // header rows and a title need 4 lines.
    const int32_t minimum = HeaderRowsPerColumn() + (title ? 1 : 0) + 1;
    if (n < minimum) {
        // If even a whole page is below that minimum, header repetition is switched off for this
        // table. The answer is -1 in both cases.
        if (pageHeight < minimum * h)
            repeatHeader = 0;
        return -1;
    }
    // The title uses up a line but is no row: a space of 200 at line height 20 holds 10 lines,
    // hence 9 rows.
    if (title)
        --n;
    // A table to be kept together is refused a split while its rows fit on one page, which lets
    // Paginate end the page before it. A longer table is split all the same.
    if (keepTogether && h != 0 && GetRowCount() < pageHeight / h)
        return -1;
    return n;
}

int32_t TablePrintObject::Print(Display* measure, Display* output, const IntPoint& position)
{
    if (!output)
        return 1;
    const int32_t rows = GetRowCount();
    // In transparent mode text does not paint its own background, so the fill made by the cell
    // stays visible. The old mode is put back at the end.
    const int32_t oldMode = output->SetBkMode(TRANSPARENT);
    TableFontScope scope(font, measure, output);
    const IntRect printable = TablePrintable(measure, output);
    const int32_t W = printable.right - printable.left;
    Display* metric = measure ? measure : output;
    const int32_t h = LineHeight(metric);
    const int32_t xw = metric->GetTextExtent(u"X").cx;
    int32_t x = position.x;
    int32_t y = position.y;

    if ((frame & 1) && rows > 0) {
        // Horizontal lines take their thickness from the vertical resolution and vertical lines
        // from the horizontal one. With no measuring display both are 2 pixels.
        const int32_t wy = measure ? int32_t(measure->PixelsPerMmY()) : 2;
        const int32_t wx = measure ? int32_t(measure->PixelsPerMmX()) : 2;
        LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
        HPEN vertical = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, DWORD(wx), &black, 0, nullptr);
        HPEN horizontal = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, DWORD(wy), &black, 0, nullptr);
        HPEN dashed = CreatePen(PS_DASH, 0, RGB(0, 0, 0));
        HDC dc = output->GetDC();
        HGDIOBJ old = SelectObject(dc, vertical);
        // The pens have flat ends and are centred on the line, so each edge is lengthened by half
        // the thickness of the crossing line to close the corners.
        DrawEdge(output, x, y - wy / 2, x, y + rows * h + wy / 2);
        DrawEdge(output, x + W, y - wy / 2, x + W, y + rows * h + wy / 2);
        SelectObject(dc, continuation ? dashed : horizontal);
        DrawEdge(output, x - wx / 2, y, x + W + wx / 2, y);
        SelectObject(dc, continued ? dashed : horizontal);
        DrawEdge(output, x - wx / 2, y + rows * h, x + W + wx / 2, y + rows * h);
        // The old pen is selected again first, because GDI must not delete a pen that is still
        // selected.
        SelectObject(dc, old);
        DeleteObject(vertical);
        DeleteObject(horizontal);
        DeleteObject(dashed);
    }
    if (title) {
        int32_t right = x;
        for (int32_t c = 0; c < columns.Count(); ++c)
            if (const TableColumn* column = columns.Items()[c])
                right += int32_t(column->width * W / 100);
        title->Draw(measure, output, IntRect(x, y, right, y + h), xw, -1, continuation != 0, false);
        y += h;
    }
    for (int32_t i = 0; i < rows; ++i) {
        double percent = 0;
        int32_t left = x;
        for (int32_t c = 0; c < columns.Count(); ++c) {
            const TableColumn* column = columns.Items()[c];
            if (!column)
                continue;
            percent += column->width;
            // The edge comes from the summed percentages, not from summed rounded widths. Four
            // columns of 25 percent on 110 units end at 27, 55, 82 and 110, whereas adding 27 four
            // times would stop at 108.
            const int32_t right = x + int32_t(percent * W / 100);
            // The dashed top belongs to row 0 only when there is no title, since a title has
            // already drawn it.
            if (i < column->cells.Count() && column->cells.Items()[i])
                column->cells.Items()[i]->Draw(measure, output, IntRect(left, y, right, y + h),
                                               column->margin * xw, column->alignment,
                                               continuation && i == 0 && !title,
                                               continued && i == rows - 1);
            left = right;
        }
        y += h;
    }
    output->SetBkMode(oldMode);
    return 1;
}

// Fills the background first, then draws borders, separator and text over it. Colours, pen and
// brush are changed only for a coloured cell and are restored before returning.
void CellObject::Draw(Display* measure, Display* output, const IntRect& rect, int32_t margin,
                      int32_t alignment, bool dashedTop, bool dashedBottom)
{
    if (!output)
        return;
    const RGBColour oldText = output->GetTextColour();
    const RGBColour oldBack = output->GetBkColour();
    bool coloured = false;
    RGBColour textColour = oldText;
    RGBColour backColour = oldBack;
    // Inversion swaps the current display colours and takes precedence over the cell's own
    // properties. Properties equal to the current colours cause no fill.
    if (flags & Inverted) {
        textColour = oldBack;
        backColour = oldText;
        coloured = true;
    } else if (properties && (!(properties->textColour == oldText) ||
                              !(properties->backColour == oldBack))) {
        textColour = properties->textColour;
        backColour = properties->backColour;
        coloured = true;
    }
    wPen* pen = nullptr;
    wBrush* brush = nullptr;
    if (coloured) {
        output->SetTextColour(textColour);
        output->SetBkColour(backColour);
        // The pen takes the text colour, so borders and separator match the text of a coloured
        // cell.
        pen = new wPen(textColour, PS_SOLID, 0);
        brush = new wBrush(backColour);
        output->PushPen(pen);
        output->PushBrush(brush);
        output->FillRect(rect, brush);
    }
    IntRect box = rect;
    // One outline call serves when all three border bits are set and no edge is dashed; otherwise
    // the edges are drawn one by one.
    if ((flags & Outline) == Outline && !dashedTop && !dashedBottom) {
        output->DrawOutline(box);
    } else {
        auto edge = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool dashed) {
            wPen* dash = dashed ? new wPen(textColour, PS_DASH, 0) : nullptr;
            if (dash)
                output->PushPen(dash);
            DrawEdge(output, x1, y1, x2, y2);
            if (dash) {
                output->PopPen();
                delete dash;
            }
        };
        // A dashed edge is drawn even if the cell has no border bit there, so the cut shows on
        // tables without lines.
        if ((flags & Top) || dashedTop)
            edge(rect.left, rect.top, rect.right, rect.top, dashedTop);
        if ((flags & Bottom) || dashedBottom)
            edge(rect.left, rect.bottom, rect.right, rect.bottom, dashedBottom);
        if (flags & Sides) {
            edge(rect.left, rect.bottom, rect.left, rect.top, false);
            edge(rect.right, rect.bottom, rect.right, rect.top, false);
        }
    }
    if (flags & Separator) {
        const int32_t middle = (rect.top + rect.bottom) / 2;
        DrawEdge(output, rect.left, middle, rect.right, middle);
    }
    if (!text.IsEmpty()) {
        Display* metric = measure ? measure : output;
        // The width is measured on the measuring display, so the alignment follows the printer
        // even on screen. In a cell from 0 to 1000 with text 300 wide and margin 40, x is 40 on
        // the left, 350 centred (the margin plays no part) and 660 on the right.
        const int32_t w = metric->GetTextExtent(text.CStr()).cx;
        int32_t x = rect.left;
        if (alignment == -1)
            x = rect.left + margin;
        else if (alignment == 0)
            x = rect.left + (rect.right - rect.left - w) / 2;
        else if (alignment == 1)
            x = rect.right - margin - w;
        PrintObject::DrawTextLine(measure, output, IntPoint(x, rect.top), text);
    }
    if (coloured) {
        output->SetTextColour(oldText);
        output->SetBkColour(oldBack);
        // Pen and brush are popped before they are deleted, so the display does not keep a deleted
        // object selected.
        output->PopPen();
        output->PopBrush();
        delete pen;
        delete brush;
    }
}
