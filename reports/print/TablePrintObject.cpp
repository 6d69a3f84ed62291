#include "reports/print/TablePrintObject.h"

#include <new>

#include "reports/print/ObjectProperties.h"
#include "reports/print/ReportFont.h"

namespace {

// Properties only when a colour is given; a colour not given keeps the default.
ObjectProperties* ColourProperties(const RGBColour* back, const RGBColour* fore)
{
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
    if (header & 0xFF)
        ++headerCells;
    return target->AddCell(cellText, cellFlags, back, fore);
}

int32_t TablePrintObject::AddCellText(int32_t column, const char16_t* cellText)
{
    TableColumn* target = Column(column);
    return target ? target->AddCell(cellText, 0, nullptr, nullptr) : -1;
}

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
        if (column && column->cells.Count() >= rows)
            if (CellObject* cell = column->cells.At(rows - 1))
                cell->flags |= bits;
    }
    return 1;
}
