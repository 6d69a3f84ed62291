/*
 * Turns a report definition into a stream of printable objects. BuildRows runs the definition to
 * produce report lines, and ConvertRows then walks those lines in order and calls the Add helpers,
 * so BuildRows must come first. The helpers share one table pointer by reference: whichever needs
 * a table first creates it, and FinishTable moves it to the stream and clears the pointer. Detail
 * rows also collect sums, which the group's total row prints. Hidden columns get no cells, so
 * table columns and definition columns are numbered differently.
 */
#include "reports/print/PrintJobReport.h"

#include <new>

#include "core/UiText.h"
#include "core/VokPath.h"
#include "reports/designers/ReportColumn.h"
#include "reports/engine/ReportMaker.h"
#include "reports/print/LayoutHeaderObject.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/print/TablePrintObject.h"

namespace {

PrinterDisplay* PrinterFor(ReportMaker* maker, const char16_t* definition)
{
    if (maker)
        if (PrinterDisplay* own = maker->CreatePrinterDisplay())
            return own;
    return new PrinterDisplay(definition ? definition : u"");
}

// The caller gets a maker in every case. An empty name or missing file leaves it as constructed,
// while a failed load is followed by Reset, since it may have filled in part of the definition.
ReportMaker* LoadedMaker(void* job, const char16_t* file)
{
    ReportMaker* maker = new ReportMaker(job);
    if (file && *file && FileExists(file) && !maker->Load(VokText(file)))
        maker->Reset();
    return maker;
}

bool Visible(ReportColumn* column)
{
    return column && column->width != 0;
}

}  // namespace

// The delegated constructor starts without a printer because the choice depends on the loaded
// maker. Orientation 1 passes false to SetOrientation and 2 passes true; other values leave the
// printer's setting alone. UpdateFont comes last so that it runs with the printer set.
BasePrintJobReport::BasePrintJobReport(Window* owner, const char16_t* printerDefinition,
                                       void* reportJob, const char16_t* reportTitle,
                                       const char16_t* reportFile, int32_t kind)
    : BasePrintJobReport(owner, static_cast<PrinterDisplay*>(nullptr), reportJob, reportTitle,
                         LoadedMaker(reportJob, reportFile), kind)
{
    m_ownPrinter = PrinterFor(maker, printerDefinition);
    SetPrinter(m_ownPrinter);
    if (maker->orientation == 1 || maker->orientation == 2)
        m_ownPrinter->SetOrientation(maker->orientation == 2);
    UpdateFont();
}

// The pane takes over the printer as well as the definition and deletes both. Without an owner the
// window is a popup instead of a child.
BasePrintJobReport::BasePrintJobReport(Window* owner, PrinterDisplay* printer, void* reportJob,
                                       const char16_t* reportTitle, ReportMaker* definition,
                                       int32_t kind)
    : ReportPreviewPane(owner, nullptr, owner ? WS_CHILD : WS_POPUP, printer, false),
      maker(definition ? definition : new ReportMaker(reportJob)), reportKind(kind),
      title(reportTitle ? reportTitle : u"")
{
    m_ownPrinter = printer;
    if (maker && !maker->font.faceName.IsEmpty()) {
        reportFont.Assign(maker->font);
        UpdateFont();
    }
}

BasePrintJobReport::~BasePrintJobReport()
{
    delete maker;
    // Cleared before the delete so that the base class destructors, which run later, do not find a
    // pointer to a deleted printer.
    SetPrinter(nullptr);
    delete m_ownPrinter;
}

// The objects get the addresses of the page counters and the title, so they can see values set
// later, during pagination or printing. The footer goes in at 1 behind the header, or at 0 when
// there is none.
void BasePrintJobReport::AddPageLayoutObjects(int32_t firstNumber, double sortOrder)
{
    if (!maker)
        return;
    const PageZoneLayout& page = maker->pageLayout;
    int32_t at = 0;
    if (page.headerHeight > 0)
        objects.InsertAt(new LayoutHeaderObject(page.headerHeight, page.header, &maker->context,
                                                &firstPage, &currentPage, &lastPage, firstNumber,
                                                &title, PrintObject::KindHeader, sortOrder),
                         at++);
    if (page.footerHeight > 0)
        objects.InsertAt(new LayoutHeaderObject(page.footerHeight, page.footer, &maker->context,
                                                &firstPage, &currentPage, &lastPage, firstNumber,
                                                &title, PrintObject::KindFooter, sortOrder),
                         at);
}

void BasePrintJobReport::SetItems(const DynPtrArray<ItemStruct>* list)
{
    if (maker)
        maker->SetItems(list);
}

// A kind outside the list is not run and still answers true, so true does not then mean that there
// are rows.
bool BasePrintJobReport::BuildRows(int32_t first, int32_t end)
{
    if (!maker)
        return false;
    const int32_t kinds[] = {ReportMaker::KindItems, ReportMaker::KindNests, ReportMaker::KindParts,
                             ReportMaker::KindMachineUse, ReportMaker::KindAncillaries};
    bool known = false;
    for (int32_t kind : kinds)
        known = known || kind == reportKind;
    if (!known)
        return true;
    return maker->Run(reportKind, nullptr, first < 0 ? 0 : first, end) > 0;
}

// The values follow the struct's order of heading, total, detail: without the table rule a heading
// gets 3, a total 1 and a detail cell 0.
BasePrintJobReport::Styles BasePrintJobReport::StylesNow() const
{
    if (maker && maker->tableRule)
        return Styles{7, 7, 4};
    return Styles{3, 1, 0};
}

TablePrintObject* BasePrintJobReport::NewTable(int32_t tableIndex)
{
    TablePrintObject* table = new TablePrintObject(0);
    ReportTable* definition = maker->Table(tableIndex);
    for (int32_t i = 0; definition && i < definition->ColumnCount(); ++i) {
        ReportColumn* column = definition->Column(i);
        if (!Visible(column))
            continue;
        const int32_t alignment = column->IsNumeric() ? 1 : -1;
        table->AddColumn(new TableColumn(column->width, alignment, 1));
    }
    return table;
}

void BasePrintJobReport::AddHeadingRow(TablePrintObject*& table, int32_t tableIndex, int32_t style)
{
    if (!table)
        table = NewTable(tableIndex);
    ReportTable* definition = maker->Table(tableIndex);
    const RGBColour* back = maker->colouredCells ? &maker->backColour : nullptr;
    const RGBColour* fore = maker->colouredCells ? &maker->textColour : nullptr;
    int32_t j = 0;
    for (int32_t i = 0; definition && i < definition->ColumnCount(); ++i) {
        ReportColumn* column = definition->Column(i);
        if (!Visible(column))
            continue;
        table->AddCell(j++, 1, style, column->GetHeading().CStr(), back, fore);
    }
}

// Builds a title such as "Material: Oak, Colour: White" from the group columns. Zero-width columns
// are included, because only the role is tested. Where the row or cell is missing, the heading and
// colon stand without a value.
void BasePrintJobReport::AddGroupTitle(TablePrintObject*& table, int32_t tableIndex, int32_t row)
{
    if (!table) {
        AddText(u"\n");
        table = NewTable(tableIndex);
    }
    ReportTable* definition = maker->Table(tableIndex);
    ReportRow* record = maker->Row(row);
    VokText text;
    for (int32_t i = 0; definition && i < definition->ColumnCount(); ++i) {
        ReportColumn* column = definition->Column(i);
        if (!column || column->rowRole != ReportColumn::RoleGroup)
            continue;
        if (!text.IsEmpty())
            text += u", ";
        text += column->GetHeading();
        text += u": ";
        if (record && record->Cell(i))
            text += record->Cell(i)->text;
    }
    const RGBColour* back = maker->colouredGroupHeadings ? &maker->backColour : nullptr;
    const RGBColour* fore = maker->colouredGroupHeadings ? &maker->textColour : nullptr;
    table->SetTitle(text.CStr(), 2, back, fore);
}

// One printed row can stand for several records. Numeric cells are summed, so 2, 3 and 5 print as
// 10 through FormatValue, while a single record keeps its own cell text. Other columns join their
// texts with commas, and a RoleCombine column reads just the first record.
void BasePrintJobReport::AddDetailRow(TablePrintObject*& table, int32_t tableIndex,
                                      const DynArray<int32_t>& rowList, int32_t style,
                                      DynArray<double>& groupTotals)
{
    if (!table)
        table = NewTable(tableIndex);
    ReportTable* definition = maker->Table(tableIndex);
    int32_t j = 0;
    for (int32_t i = 0; definition && i < definition->ColumnCount(); ++i) {
        ReportColumn* column = definition->Column(i);
        if (!Visible(column))
            continue;
        double value = 0;
        VokText text;
        const bool numeric = column->IsNumeric();
        const int32_t n = column->rowRole == ReportColumn::RoleCombine ? 1 : rowList.Count();
        for (int32_t r = 0; r < n; ++r) {
            ReportRow* row = maker->Row(const_cast<DynArray<int32_t>&>(rowList).At(r));
            ReportCell* cell = row ? row->Cell(i) : nullptr;
            if (!cell)
                continue;
            value += cell->value;
            if (!numeric) {
                if (r > 0)
                    text += u", ";
                text += cell->text;
            } else if (n == 1) {
                text = cell->text;
            }
        }
        if (numeric && n > 1)
            text = column->FormatValue(value, false);
        if (numeric && value == 0 && !column->showZeros)
            text.Clear();
        // Totals are indexed by definition column i, not by cell index j. With only columns 0 and
        // 2 visible, column 2 pads the array to three entries and adds at index 2, while its cell
        // goes to table column 1.
        while (groupTotals.Count() <= i)
            groupTotals.InsertAt(0.0, -1);
        groupTotals.At(i) += value;
        table->AddCell(j++, 0, style, text.CStr(), nullptr, nullptr);
    }
}

// With null totals the figures come from each column's tableTotal; otherwise they come from the
// array, where an index past the end counts as 0.
void BasePrintJobReport::AddTotalsRow(TablePrintObject*& table, int32_t tableIndex, int32_t style,
                                      const DynArray<double>* totals)
{
    if (!table)
        table = NewTable(tableIndex);
    // Must come before the new cells, as it applies to the row above the totals.
    table->SetLastRowBorders(2);
    ReportTable* definition = maker->Table(tableIndex);
    const RGBColour* back = maker->colouredCells ? &maker->backColour : nullptr;
    const RGBColour* fore = maker->colouredCells ? &maker->textColour : nullptr;
    const int32_t rowsBefore = table->GetRowCount();
    int32_t j = 0;
    for (int32_t i = 0; definition && i < definition->ColumnCount(); ++i) {
        ReportColumn* column = definition->Column(i);
        if (!Visible(column))
            continue;
        TableColumn* target = table->Column(j);
        if (column->total && column->GetDataObject()) {
            const double value =
                totals ? (i < totals->Count() ? const_cast<DynArray<double>*>(totals)->At(i) : 0.0)
                       : column->tableTotal;
            // Columns without a total get no cell, so they can be shorter than the table. If
            // rowsBefore is 6 and this column has 5 cells, one blank is added first to keep the
            // total in line with the others.
            while (target && target->cells.Count() < rowsBefore)
                target->cells.InsertAt(new CellObject(u"", 0, nullptr), -1);
            table->AddCell(j, 0, style, column->FormatValue(value, false).CStr(), back, fore);
        }
        ++j;
    }
}

// A null table is ignored, so a second call in a row adds no extra page break. Clearing the
// caller's pointer makes the next row method start a new table.
void BasePrintJobReport::FinishTable(TablePrintObject*& table)
{
    if (!table)
        return;
    if (maker->tableRule)
        table->SetLastRowBorders(2);
    AddObject(table);
    AddObject(new PageBreakObject(1));
    table = nullptr;
}

void BasePrintJobReport::ConvertRows(bool paginate)
{
    if (!maker)
        return;
    const Styles styles = StylesNow();
    TablePrintObject* table = nullptr;
    DynArray<double> groupTotals;
    bool grouped = false;
    for (int32_t l = 0; l < maker->LineCount(); ++l) {
        ReportLine* line = maker->Line(l);
        if (!line)
            continue;
        switch (line->kind) {
        case ReportLine::GroupHeading:
            // Closes a table still open from before this group, for example when no total line
            // ended it. The sums are then cleared so that they do not run into the new group.
            FinishTable(table);
            grouped = true;
            groupTotals.RemoveAll();
            AddGroupTitle(table, line->table, line->list.Count() > 0 ? line->list.At(0) : -1);
            break;
        case ReportLine::ColumnHeadings:
            AddHeadingRow(table, line->table, styles.heading);
            break;
        case ReportLine::Data:
            AddDetailRow(table, line->table, line->list, styles.detail, groupTotals);
            break;
        case ReportLine::GroupTotal:
            AddTotalsRow(table, line->table, styles.total, &groupTotals);
            FinishTable(table);
            break;
        case ReportLine::TableTotal:
            // With groups, the details have already gone out in their own tables, so the overall
            // total gets a separate captioned table with the headings repeated. Without groups it
            // joins the table still open.
            if (grouped) {
                FinishTable(table);
                AddText(u"\n");
                AddText(UiText(3301));
                AddText(u":\n");
                AddHeadingRow(table, line->table, styles.heading | 2);
            }
            AddTotalsRow(table, line->table, styles.total, nullptr);
            break;
        case ReportLine::EndOfTable:
            FinishTable(table);
            grouped = false;
            break;
        default:
            break;
        }
    }
    // Catches a table left open when the lines stop without EndOfTable.
    FinishTable(table);
    if (paginate) {
        Paginate(nullptr, false);
        pageCount = lastPage;
    }
}
