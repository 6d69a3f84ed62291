/*
 * Turns a worksheet design and a list of items into numbered pages in a preview pane. The
 * constructor does the one-time work in a fixed order: load the design, make its printer, measure
 * the character grid, bands and label cells, build the row list, then make one layout and one
 * context per cell of a page. OnPaint works out which rows fall on the current page and puts them
 * into those same cells, binding data again only when the page changes. Two parallel lists, of
 * item indices and part indices, lead from a row number to its data.
 */
#include "reports/tasks/PrintWorksheet.h"

#include <new>

#include "core/UiText.h"
#include "gui/draw/Display.h"
#include "item/ItemStruct.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/LayoutValueObjects.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/tasks/BatchPrintJob.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tasks/PrintTaskKinds.h"

namespace {

// The field ids a filter text names ("#n" before each operator), once each.
void FilterFields(const VokText& filter, DynArray<int32_t>& fields)
{
    const char16_t* p = filter.CStr();
    bool quoted = false;
    for (int32_t i = 0; p[i]; ++i) {
        if (p[i] == u'"')
            quoted = !quoted;
        // A # between quotes is part of a compared text, not a field: #12>5 #7="#3" #12<9 gives 12
        // and 7, without the 3 and without a second 12.
        if (quoted || p[i] != u'#')
            continue;
        int32_t id = 0;
        bool digits = false;
        while (p[i + 1] >= u'0' && p[i + 1] <= u'9') {
            // The outer loop's index moves along with the digits, so the scan resumes behind the
            // number. #12 is read as 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12.
            id = id * 10 + (p[++i] - u'0');
            digits = true;
        }
        if (!digits)
            continue;
        bool known = false;
        for (int32_t k = 0; k < fields.Count(); ++k)
            known = known || fields.At(k) == id;
        if (!known)
            fields.InsertAt(id, -1);
    }
}

// One column per field of the filter, evaluated for the context's record;
// the filter holds when every term does.
class WorksheetRowFilter
{
public:
    // The columns are tied to the caller's context, not to a record. The context must outlive the
    // filter, and the caller puts a record into it before each call of Accepts.
    WorksheetRowFilter(const VokText& filter, ReportContext* context) : m_filter(filter)
    {
        DynArray<int32_t> fields;
        FilterFields(filter, fields);
        for (int32_t i = 0; i < fields.Count(); ++i) {
            ReportColumn* column = new ReportColumn(fields.At(i), 10, -1, 0, 0, 0);
            column->SetContext(context);
            m_row.InsertAt(column, -1);
        }
        // The whole text hangs on the first column alone, because Accepts asks only that column
        // for the verdict.
        if (m_row.Count() > 0)
            m_row.At(0)->filterText = filter;
    }

    bool Accepts()
    {
        // A filter text without a field number makes no columns, so it lets every record through
        // just as an empty one does; there would be no column 0 to ask.
        if (m_filter.IsEmpty() || m_row.Count() == 0)
            return true;
        // Each column is brought up to date first: the test on column 0 gets the whole row, and a
        // skipped column would still hold the previous record's value.
        for (int32_t i = 0; i < m_row.Count(); ++i)
            m_row.At(i)->Evaluate(0, &m_row, false, false, nullptr);
        return !m_row.At(0)->IsRowRejected(&m_row);
    }

private:
    VokText m_filter;
    DynPtrArray<ReportColumn> m_row{true};
};

IntRect Shrunk(const IntRect& r, int32_t top, int32_t bottom)
{
    return IntRect(r.left, r.top + top, r.right, r.bottom - bottom);
}

}  // namespace

PrintWorksheet::PrintWorksheet(BatchPrintJob* parent, WorksheetPrintJob* task,
                               PrintSettings* settings, const DynPtrArray<ItemStruct>* items,
                               void* drawingSource)
    : PreviewPane(parent, nullptr, parent ? WS_CHILD : WS_POPUP, 0x200, nullptr),
      m_parent(parent), m_items(items), m_task(task), m_drawingSource(drawingSource)
{
    if (task) {
        // The path is resolved in a local copy, not in the task's own layoutFile.
        VokText path = task->layoutFile;
        task->ResolveLayoutPath(path);
        m_worksheet.Load(path, false);
    }
    if (settings)
        m_ownPrinter = m_worksheet.CreatePrinterDisplay(*settings);
    SetPrinter(m_ownPrinter);
    // Set before the test below, so that a pane without settings or without a printer device
    // leaves with no pages to print.
    lastPage = 0;
    if (!m_ownPrinter || !m_ownPrinter->GetDC())
        return;
    const bool labels = m_worksheet.labelMode != 0;
    if (labels) {
        m_worksheet.labelSheet.Compute(m_ownPrinter, nullptr, nullptr);
        // Once the paper has been fitted to the labels, the positions computed for the old paper
        // no longer hold and are computed again.
        if (m_worksheet.paperFromLabels && m_worksheet.labelSheet.FitPaper(m_ownPrinter, nullptr))
            m_worksheet.labelSheet.Compute(m_ownPrinter, nullptr, nullptr);
    }
    // The grid of character cells the layouts are designed on.
    const int32_t columns = labels ? 70 : 80;
    const double rowFactor = labels ? 3.0 : 2.0;
    const IntRect printable = m_ownPrinter->GetPrintableRect();
    const IntRect body = labels ? m_worksheet.labelSheet.GetLabelPixelRect(0) : printable;
    // With a printable width of 4800 pixels and 80 columns a column is 60 pixels wide; at equal
    // resolution both ways a row is then 60 * 2 = 120 pixels high. The ratio of the resolutions
    // keeps the cell's proportions on printers whose dots are not square.
    m_columnWidth = double(body.Width()) / columns;
    const double ppmX = m_ownPrinter->PixelsPerMmX();
    const double ppmY = m_ownPrinter->PixelsPerMmY();
    m_rowHeight = m_columnWidth * rowFactor * (ppmX != 0 ? ppmY / ppmX : 1.0);
    PageZoneLayout& page = m_worksheet.pageLayout;
    // Band heights are given in grid rows: 3 rows of 120 pixels make a band of 360.
    m_headerHeight = int32_t(page.headerHeight * m_rowHeight);
    m_footerHeight = int32_t(page.footerHeight * m_rowHeight);
    // The bands stay free of labels.
    const IntRect bands(0, m_headerHeight, 0, m_footerHeight);
    // The first Compute could not leave room for the bands, since their height follows from the
    // grid, and on labels the grid follows from the width of label 0.
    m_worksheet.labelSheet.Compute(m_ownPrinter, nullptr, &bands);
    m_body = Shrunk(printable, m_headerHeight, m_footerHeight);
    page.header.BuildZoneObjects();
    page.footer.BuildZoneObjects();
    m_bandContext.ResetForJob(nullptr);
    // The bands are bound once for the life of the pane; DrawBand changes only their area, title
    // and page numbers.
    page.header.BindZoneObjects(&m_bandContext);
    page.footer.BindZoneObjects(&m_bandContext);

    const int32_t rows = m_rows = BuildRows();
    m_cellsPerPage = labels ? m_worksheet.labelSheet.LabelsPerPage() : 1;
    // These layouts belong to positions on the page, not to rows. Every page reuses them, so their
    // number stays the same however many rows there are.
    for (int32_t i = 0; i < m_cellsPerPage; ++i) {
        ZoneLayout* layout = new ZoneLayout();
        layout->CopyFrom(m_worksheet.bodyLayout);
        layout->BuildZoneObjects();
        if (task) {
            layout->SetObjectPointer(StringObject::FieldTitle, &task->title);
            layout->SetObjectReal(task->sortOrder);
        }
        m_cellLayouts.InsertAt(layout, -1);
        ReportContext* context = new ReportContext(nullptr);
        context->SetViewSource(m_drawingSource);
        m_cellContexts.InsertAt(context, -1);
    }
    firstPage = task && task->firstPage > 0 ? task->firstPage : 1;
    // A last page set in the task wins over the computed one. Otherwise the division rounds up: 25
    // rows at 12 cells give 24 / 12 + 1 = 3 pages, 24 rows give 23 / 12 + 1 = 2.
    if (task && task->lastPage > 0)
        lastPage = task->lastPage;
    else
        lastPage = m_cellsPerPage > 0 && rows > 0 ? (rows - 1) / m_cellsPerPage + 1 : 0;
    copies = task && task->copies > 0 ? task->copies : 1;
    currentPage = firstPage;
}

PrintWorksheet::~PrintWorksheet()
{
    // Layouts go before the contexts they are bound to.
    m_cellLayouts.DeleteAll();
    m_cellContexts.DeleteAll();
    // The base pane lets go of the printer before it is deleted.
    SetPrinter(nullptr);
    delete m_ownPrinter;
}

int32_t PrintWorksheet::BuildRows()
{
    // Both lists are read with the same row number and must stay equally long. For a drawable
    // worksheet they stay empty, and OnPaint then binds its one cell to the drawing source without
    // an item.
    m_rowItems.RemoveAll();
    m_rowParts.RemoveAll();
    // A drawable worksheet's one row shows the drawing source.
    if (m_worksheet.kind == PrintKindDrawableWorksheet)
        return 1;
    if (!m_items)
        return 0;
    // The filter and the sort columns below share this one context: put an item into it, then
    // evaluate.
    ReportContext context(nullptr);
    WorksheetRowFilter filter(m_worksheet.filter, &context);
    DynArray<int32_t> kept;
    for (int32_t i = 0; i < m_items->Count(); ++i) {
        ItemStruct* item = m_items->Items()[i];
        if (!item)
            continue;
        context.SetObject(item, 0);
        if (filter.Accepts())
            kept.InsertAt(i, -1);
    }
    // Sorted by the sort fields, first field first; equal rows keep their
    // order.
    if (m_worksheet.sortFields.Count() > 0 && kept.Count() > 1) {
        DynPtrArray<ReportColumn> keys(true);
        for (int32_t f = 0; f < m_worksheet.sortFields.Count(); ++f) {
            ReportColumn* column = new ReportColumn(m_worksheet.sortFields.At(f), 10, -1, 0, 0, 0);
            column->SetContext(&context);
            keys.InsertAt(column, -1);
        }
        // A column holds only the values of the record evaluated last, so each item's numbers and
        // texts are copied out before sorting.
        struct Key { DynArray<double> numbers; DynPtrArray<VokText> texts{true}; };
        DynPtrArray<Key> sortKeys(true);
        for (int32_t k = 0; k < kept.Count(); ++k) {
            context.SetObject(m_items->Items()[kept.At(k)], 0);
            Key* key = new Key;
            for (int32_t f = 0; f < keys.Count(); ++f) {
                keys.At(f)->Evaluate(0, nullptr, false, false, nullptr);
                key->numbers.InsertAt(keys.At(f)->currentValue, -1);
                key->texts.InsertAt(new VokText(keys.At(f)->currentText), -1);
            }
            sortKeys.InsertAt(key, -1);
        }
        // Insertion sort: stable and small.
        for (int32_t a = 1; a < kept.Count(); ++a) {
            for (int32_t b = a; b > 0; --b) {
                Key* x = sortKeys.At(b - 1);
                Key* y = sortKeys.At(b);
                int32_t order = 0;
                // The first field that differs decides; later fields count only while all earlier
                // ones are equal.
                for (int32_t f = 0; f < keys.Count() && order == 0; ++f) {
                    if (keys.At(f)->IsSortNumeric() || keys.At(f)->IsNumeric()) {
                        const double u = x->numbers.At(f), v = y->numbers.At(f);
                        order = u < v ? -1 : (u > v ? 1 : 0);
                    } else {
                        order = x->texts.At(f)->CompareNatural(*y->texts.At(f), true, false);
                    }
                }
                // Stopping at equal keys as well is what keeps equal rows in their order.
                if (order <= 0)
                    break;
                // Keys and item indices are swapped together; otherwise the next comparison would
                // use another item's keys.
                sortKeys.At(b - 1) = y;
                sortKeys.At(b) = x;
                const int32_t t = kept.At(b - 1);
                kept.At(b - 1) = kept.At(b);
                kept.At(b) = t;
            }
        }
    }
    const bool perPart = m_worksheet.kind == PrintKindPartWorksheet;
    for (int32_t k = 0; k < kept.Count(); ++k) {
        const int32_t index = kept.At(k);
        ItemStruct* item = m_items->Items()[index];
        // An item with quantity 2 and 3 stored parts gives 2 * 3 = 6 rows on a part worksheet with
        // a row per unit, and 3 rows without it. With a row per unit, quantity 0 gives none.
        const int32_t copiesOf = m_worksheet.rowPerUnit ? int32_t(item->quantity) : 1;
        for (int32_t c = 0; c < copiesOf; ++c) {
            if (perPart) {
                for (int32_t p = 0; p < item->storedParts.Count(); ++p) {
                    m_rowItems.InsertAt(index, -1);
                    m_rowParts.InsertAt(p, -1);
                }
            } else {
                m_rowItems.InsertAt(index, -1);
                // Part index -1 stands for the item as a whole.
                m_rowParts.InsertAt(-1, -1);
            }
        }
    }
    return m_rowItems.Count();
}

IntRect PrintWorksheet::CellRect(int32_t cell)
{
    if (m_worksheet.labelMode)
        return m_worksheet.labelSheet.GetLabelPixelRect(cell);
    return m_body;
}

void PrintWorksheet::DrawBand(ZoneLayout& band, const IntRect& rect, int32_t shownPage,
                              int32_t shownTotal)
{
    band.SetArea(rect);
    band.SetObjectPointer(StringObject::FieldTitle, &m_worksheet.title);
    band.SetPageNumbers(shownPage, shownTotal);
    const Point2D cell(m_columnWidth, m_rowHeight);
    band.Draw(GetDisplay(), nullptr, &cell, m_printer);
}

LRESULT PrintWorksheet::OnPaint(const WinMessage&)
{
    PageDrawing drawing(*this);
    Display* display = drawing.display();
    if (!display)
        return 0;
    const int32_t p = currentPage;
    const int32_t rows = RowCount();
    // d is the page's first row and e its last, both counted from 0. Page 3 with 12 cells and 25
    // rows has d = 24 and e = 24, so only one cell is drawn.
    const int32_t d = m_cellsPerPage * (p - 1);
    const int32_t e = rows - 1 < m_cellsPerPage * p - 1 ? rows - 1 : m_cellsPerPage * p - 1;
    const int32_t n = m_task ? m_task->firstPageNumber : 1;
    // The first printed page carries the task's number n. With n = 5, firstPage 2 and lastPage 4,
    // page 3 shows 6 and the total shows 7, which is the number on the last page rather than a
    // count.
    const int32_t shownPage = n - firstPage + p;
    const int32_t shownTotal = n - firstPage + lastPage;
    const IntRect printable = m_printer->GetPrintableRect();
    PageZoneLayout& page = m_worksheet.pageLayout;
    if (m_headerHeight != 0)
        DrawBand(page.header,
                 IntRect(printable.left, printable.top, printable.right,
                         printable.top + m_headerHeight),
                 shownPage, shownTotal);
    if (m_footerHeight != 0)
        DrawBand(page.footer,
                 IntRect(printable.left, printable.bottom - m_footerHeight, printable.right,
                         printable.bottom),
                 shownPage, shownTotal);
    // Repainting the same page keeps the bound data and only draws again.
    const bool rebind = p != m_boundPage;
    const Point2D cellSize(m_columnWidth, m_rowHeight);
    for (int32_t i = 0; i < m_cellLayouts.Count() && d + i <= e; ++i) {
        ZoneLayout* layout = m_cellLayouts.At(i);
        ReportContext* context = m_cellContexts.At(i);
        // In the body the page numbers carry the row's number, counted from 1, and the number of
        // rows.
        layout->SetPageNumbers(d + i + 1, rows);
        layout->SetArea(CellRect(i));
        if (rebind) {
            // The cell still holds the row of the page shown before, so its context is emptied and
            // given the drawing source again before the new item and part go in.
            context->Reset();
            context->SetViewSource(m_drawingSource);
            const int32_t row = d + i;
            if (row >= 0 && row < m_rowItems.Count() && m_items) {
                ItemStruct* item = m_items->Items()[m_rowItems.At(row)];
                context->SetObject(item, 0);
                context->SetPartIndex(m_rowParts.At(row));
            }
            layout->BindZoneObjects(context);
        }
        layout->Draw(display, nullptr, &cellSize, m_printer);
    }
    m_boundPage = p;
    return 1;
}

LRESULT PrintWorksheet::OnEraseBkgndDisplay(const WinMessage& message)
{
    if (!m_worksheet.labelMode || !m_printer || !m_printer->GetDC())
        return PreviewPane::OnEraseBkgndDisplay(message);
    // The bands and every label cell stand out white on grey.
    const IntRect printable = m_printer->GetPrintableRect();
    // Room for every cell plus the two bands; count tells how many are really filled, as a band of
    // height 0 adds none.
    IntRect* rects = new IntRect[size_t(m_cellsPerPage) + 2];
    int32_t count = 0;
    if (m_headerHeight != 0)
        rects[count++] = IntRect(printable.left, printable.top, printable.right,
                                 printable.top + m_headerHeight);
    if (m_footerHeight != 0)
        rects[count++] = IntRect(printable.left, printable.bottom - m_footerHeight,
                                 printable.right, printable.bottom);
    for (int32_t i = 0; i < m_cellsPerPage; ++i)
        rects[count++] = CellRect(i);
    const LRESULT result = EraseWithWhiteRects(message, rects, count);
    delete[] rects;
    return result;
}

void PrintWorksheet::OnPrintDone()
{
    // A pane opened without a batch job has no parent to take it out, and nothing happens.
    if (m_parent)
        m_parent->RemovePane(this);
}
