// A report run: the objects of a job visited table by table, each column
// evaluated, filtered rows dropped, kept rows inserted in sort order behind
// the table's heading row, and the rows laid out as report lines.
#include "reports/engine/ReportMaker.h"

#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/SectionDatabase.h"
#include "database/VokDatabase.h"
#include "geometry/flat/StoredPart.h"
#include "gui/dialogs/ProgressBar.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nesting/PartPosition.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/sheets/ToolWork.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/LinearNestObject.h"
#include "reports/layout/TextObject.h"

namespace {

// The items of a run that their section groups take: every item for the
// group -1, else those of the section.
bool InGroup(ItemStruct* item, int32_t group)
{
    return group == -1 || item->section == group;
}

// Either link to a parent is enough to count as part of an assembly.
bool IsSubItemOfAssembly(const ItemStruct* item)
{
    return item->HasParent() || item->parentItem != nullptr;
}

// Whether the sub-assembly mode reports the item (mode 2: each assembly's
// own setting, kept in the cost record's second sub-assembly option).
bool SubAssemblyModeTakes(const ItemStruct* item, int32_t mode)
{
    // Mode 1 leaves out the assemblies and lists what they are made of. Modes other than 1 and 2
    // do the reverse and take only items without a parent.
    if (mode == 1)
        return !item->IsSubAssembly();
    if (mode != 2)
        return !IsSubItemOfAssembly(item);
    // In mode 2 an assembly whose spareInt is 0 is listed as a whole and its sub-items are left
    // out; with another value the sub-items are listed in its place. An assembly with two plain
    // sub-items thus gives one item or two, never three.
    if (item->IsSubAssembly())
        return item->cost.spareInt == 0 && !IsSubItemOfAssembly(item);
    if (IsSubItemOfAssembly(item)) {
        const ItemStruct* owner = item->parentItem;
        // A sub-item that reports a parent but has no parentItem cannot be judged by its owner's
        // setting, and is left out.
        return owner && owner->cost.spareInt != 0;
    }
    return true;
}

// The detail a report opens a sheet's nest with.
constexpr int32_t kNestDetail = 3;

// How many pieces of the part a placement puts on the sheet: its copies
// when each part is cut by several torches, else one.
int32_t PlacedCopies(const SheetArchive& sheet, const PartPosition& position)
{
    return sheet.multiTorch.Mode == 2 && position.Copies > 1 ? position.Copies : 1;
}

// The nesting settings the bar column keeps; its defaults when it keeps
// properties of another kind.
StraightNestSettings NestSettingsOf(ReportColumn& column)
{
    // The kind is tested before the static cast, which checks nothing itself. The defaults are a
    // local object because the reference below may bind to them and is read until the end of the
    // function.
    ObjectProperties* properties = column.GetProperties();
    LinearNestProperties defaults;
    const LinearNestProperties& own =
        properties && properties->kind == LinearNestProperties::KindLinearNest
            ? *static_cast<LinearNestProperties*>(properties)
            : defaults;
    StraightNestSettings settings;
    settings.mode = own.mode;
    settings.stockLength = own.values[0];
    settings.firstAllowance = own.values[1];
    settings.secondAllowance = own.values[2];
    settings.thirdAllowance = own.values[3];
    return settings;
}

// A section that cannot be looked up gets the largest number, which puts it behind the known ones
// in GetSectionGroups.
int32_t SectionOrder(int32_t id)
{
    SectionDatabase* sections = VokDatabase::Get()->jobSections;
    const ItemSectionInfo* section = sections ? sections->GetSection(id, true) : nullptr;
    return section ? section->pageNumber : INT32_MAX;
}

}  // namespace

// Takes what the columns hold at this moment, so the columns must have been evaluated, or filled
// with their headings, just before. Values and texts are copied, and evaluating the next object
// leaves the row unchanged.
ReportRow::ReportRow(ReportTable* owner) : table(owner)
{
    if (!owner)
        return;
    for (int32_t i = 0; i < owner->ColumnCount(); ++i) {
        ReportColumn* column = owner->Column(i);
        // A missing column still gets an empty cell, so that a cell has the same index as its
        // column. Sorting, line building and merging all rely on this.
        ReportCell* cell = new ReportCell();
        if (column) {
            cell->value = column->currentValue;
            cell->text = column->currentText;
            cell->style = column->currentStyle;
            cell->column = column;
        }
        cells.InsertAt(cell, -1);
    }
}

// ---- tables -------------------------------------------------------------------------

void ReportMaker::BeginTable(int32_t t)
{
    ReportTable* table = Table(t);
    if (!table)
        return;
    // An endRow of -1 marks a table that has no rows yet. Its rows will start behind all those
    // already made, so tables and section groups follow one another in the one row list.
    table->endRow = -1;
    table->firstRow = rows.Count();
    for (int32_t i = 0; i < table->ColumnCount(); ++i) {
        ReportColumn* column = table->Column(i);
        if (!column)
            continue;
        column->currentText.Clear();
        column->currentValue = 0;
        // Totals start again for each table run; BuildLines only adds to tableTotal.
        column->tableTotal = 0;
        column->groupTotal = 0;
        column->filterText.Trim();
        column->calculationText.Trim();
        column->SetContext(&context);
    }
    context.ResetForJob(job);
}

// Closes the table by putting the heading row in front of its data rows. It comes last because
// InsertRowSorted compares new rows with everything from firstRow on, and a heading there would be
// taken for data.
void ReportMaker::EndTable(int32_t t)
{
    ReportTable* table = Table(t);
    if (!table)
        return;
    for (int32_t i = 0; i < table->ColumnCount(); ++i) {
        ReportColumn* column = table->Column(i);
        if (!column)
            continue;
        // The columns' current values are borrowed to carry the headings, since a ReportRow is
        // built from nothing else.
        column->currentText = column->GetHeading();
        column->currentValue = 0;
        column->currentStyle = 0;
    }
    ReportRow* heading = new ReportRow(table);
    const int32_t at = table->firstRow >= 0 && table->firstRow <= rows.Count() ? table->firstRow
                                                                               : rows.Count();
    rows.InsertAt(heading, at);
    // From here on the data rows are firstRow + 1 to endRow - 1. With firstRow 4 and three kept
    // rows, the heading is row 4, the data are rows 5 to 7 and endRow is 8. A table without data
    // has only its heading.
    table->endRow = rows.Count();
}

// Adds the rows of the object the context currently selects, and returns the number of calculation
// errors, not of rows. BeginTable must have run for the table.
int32_t ReportMaker::AddRows(int32_t t)
{
    ReportTable* table = Table(t);
    if (!table)
        return 0;
    // One row is the normal case. Columns that list all entries raise this to the longest list, so
    // lists of 3 and 2 entries give 3 rows, but a single empty list leaves the object without
    // rows.
    int32_t count = 1;
    for (int32_t i = 0; i < table->ColumnCount(); ++i) {
        ReportColumn* column = table->Column(i);
        TextObject* data = column ? column->GetDataObject() : nullptr;
        if (!data)
            continue;
        if (column->IsAllEntriesList()) {
            const int32_t entries = data->GetValueCount(-1);
            if (entries == 0) {
                count = 0;
                break;
            }
            if (entries > count)
                count = entries;
        }
    }
    int32_t errors = 0;
    for (int32_t j = 0; j < count; ++j) {
        bool dropped = false;
        // Evaluation stops at the first column that rejects the row. The columns behind it then
        // keep older values, which does no harm as no row is taken from them.
        for (int32_t i = 0; i < table->ColumnCount() && !dropped; ++i) {
            ReportColumn* column = table->Column(i);
            if (!column)
                continue;
            // A column with a negative entry index follows the row number; any other column shows
            // its fixed entry in each of the rows.
            const int32_t entry = column->GetEntryIndex() < 0 ? j : column->GetEntryIndex();
            dropped = !column->Evaluate(entry, &table->columns, true, true, &m_messages);
            errors += column->calculationError ? 1 : 0;
        }
        if (!dropped)
            InsertRowSorted(t);
    }
    // Errors of rejected rows count as well. The sum over the whole run decides whether
    // ShowRunErrors shows the collected messages.
    m_errors += errors;
    return errors;
}

// Expects the rows from "from" to "to" - 1 to be sorted by this key already. Leaves the range of
// rows equal to the current value and returns true, or an empty range at the place where the new
// row belongs and returns false.
bool ReportMaker::NarrowSortRange(ReportTable& table, int32_t key, int32_t& from, int32_t& to)
{
    const bool descending = key < 0;
    // Keys count columns from 1 so that the sign can give the direction: 3 is column index 2
    // ascending, -3 the same column descending.
    const int32_t index = (descending ? -key : key) - 1;
    ReportColumn* column = table.Column(index);
    // A key without a column leaves the range as it is, so the row goes to the end of it and later
    // keys are not looked at.
    if (!column)
        return false;
    const bool numeric = column->IsSortNumeric();
    int32_t firstEqual = -1;
    int32_t stop = -1;
    for (int32_t r = from; r < to; ++r) {
        const ReportCell* cell = rows.Items()[r] ? rows.Items()[r]->Cell(index) : nullptr;
        if (!cell)
            continue;
        // Positive when the stored row is greater than the new one, negative when it is smaller.
        int32_t order = 0;
        if (numeric)
            order = cell->value > column->currentValue ? 1 : cell->value < column->currentValue ? -1 : 0;
        else
            order = cell->text.CompareNatural(column->currentText, true, false);
        if (order == 0) {
            if (firstEqual < 0)
                firstEqual = r;
            continue;
        }
        // The first row that must come after the new one ends the scan; the rows being sorted, all
        // behind it belong there too.
        if ((!descending && order > 0) || (descending && order < 0)) {
            stop = r;
            break;
        }
    }
    // With values 2, 5, 5, 9 in rows 1 to 4, range 1 to 5 and ascending order, a new 5 gives the
    // range 2 to 4 and true. A new 7 gives the empty range 4 to 4 and false, in front of the 9.
    const int32_t end = stop >= 0 ? stop : to;
    from = firstEqual >= 0 ? firstEqual : end;
    to = end;
    return firstEqual >= 0;
}

void ReportMaker::InsertRowSorted(int32_t t)
{
    ReportTable* table = Table(t);
    if (!table)
        return;
    int32_t from = table->firstRow;
    // The table being filled is the last in the row list, so its end is also the end of all rows.
    // Before the first row the end is still -1 and the range is empty.
    int32_t to = table->endRow;
    if (to < 0)
        to = from;
    // Each key searches only among the rows equal on the keys before it. Once a key finds no equal
    // row the place is settled, and further keys have nothing to decide.
    for (int32_t k = 0; k < table->sortKeys.Count(); ++k)
        if (!NarrowSortRange(*table, table->sortKeys.At(k), from, to))
            break;
    ReportRow* row = new ReportRow(table);
    // Inserting at the end of the range puts the row behind its equals, so rows with the same keys
    // stay in the order they were visited. Without sort keys this is a plain append.
    const int32_t at = to >= 0 && to <= rows.Count() ? to : rows.Count();
    rows.InsertAt(row, at);
    table->endRow = rows.Count();
}

// ---- running kinds ----------------------------------------------------------------------

void ReportMaker::GetSectionGroups(const DynPtrArray<ItemStruct>& list, DynArray<int32_t>& groups)
{
    groups.RemoveAll();
    // Without the option the single group -1 stands for all items, and InGroup lets each item
    // through.
    if (!bySection) {
        groups.InsertAt(-1, -1);
        return;
    }
    SectionDatabase* sections = VokDatabase::Get()->jobSections;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const ItemStruct* item = list.Items()[i];
        if (!item)
            continue;
        int32_t id = item->section;
        if (!sections || !sections->GetSection(id, true))
            id = 0;
        if (groups.Find(id) < 0)
            groups.InsertAt(id, -1);
    }
    // Stable by the sections' order numbers; unknown sections after the rest.
    for (int32_t i = 1; i < groups.Count(); ++i) {
        // An insertion sort; the strict comparison keeps sections with the same number in the
        // order found. Groups 7, 4, 9 with numbers 30, 10, 30 become 4, 7, 9.
        const int32_t moving = groups.At(i);
        int32_t j = i;
        while (j > 0 && SectionOrder(groups.At(j - 1)) > SectionOrder(moving)) {
            groups.At(j) = groups.At(j - 1);
            --j;
        }
        groups.At(j) = moving;
    }
}

int32_t ReportMaker::RunItems(void* progress, int32_t first, int32_t last, bool ancillaries)
{
    ClearRun();
    m_messages.Clear();
    m_errors = 0;
    ManualNestJob* nestJob = static_cast<ManualNestJob*>(job);
    // A list given by SetItems takes precedence over the items of the job; with neither there is
    // nothing to run.
    const DynPtrArray<ItemStruct>* source = m_items ? m_items : nestJob ? &nestJob->items : nullptr;
    if (!source)
        return 0;
    const int32_t begin = first < 0 ? 0 : first;
    // The end is exclusive: first 2 and last 5 visit items 2, 3 and 4. A negative last, one below
    // first or one past the list runs to the end of the list.
    const int32_t end = last < 0 || last < first || last > source->Count() ? source->Count() : last;
    // A report with the bar column lists the stock bars the job's straights
    // are cut from, allowance pieces included.
    ReportColumn* barColumn = ancillaries ? nullptr : FindColumn(LinearNestObject::FieldBars);
    DynPtrArray<ItemStruct> list(false);
    if (barColumn) {
        if (!nestJob)
            return 0;
        ManualNestJob::ClearBarLists(nestJob->items);
        nestJob->NestStraights(list, NestSettingsOf(*barColumn), begin, end);
    } else {
        for (int32_t i = begin; i < end; ++i) {
            ItemStruct* item = source->Items()[i];
            if (!item)
                continue;
            item->ClearSeamCaches();
            list.InsertAt(item, -1);
        }
    }
    DynArray<int32_t> groups;
    GetSectionGroups(list, groups);
    ProgressBar* bar = static_cast<ProgressBar*>(progress);
    int32_t dataLines = 0;
    // Sections are the outer loop, so each one gets the full set of tables. Its lines must be
    // built before the next section, whose BeginTable overwrites the row range and totals of the
    // tables. Line indexes made earlier stay valid because later rows come behind them.
    for (int32_t g = 0; g < groups.Count(); ++g) {
        const int32_t group = groups.At(g);
        if (bar)
            bar->BeginStage(tables.Count());
        for (int32_t t = 0; t < tables.Count(); ++t) {
            BeginTable(t);
            if (bar)
                bar->BeginStage(list.Count());
            for (int32_t i = 0; i < list.Count(); ++i) {
                if (bar)
                    bar->SetRangePos(list.Count(), i);
                ItemStruct* item = list.At(i);
                if (!InGroup(item, group))
                    continue;
                if (item->IsFixedCostItem() && !includeFixedCost)
                    continue;
                if (!ancillaries && !SubAssemblyModeTakes(item, subAssemblyMode))
                    continue;
                // The exclusion depends on the job's current cost variation, so without a job no
                // item is left out here.
                if (nestJob && !includeExcluded &&
                    item->IsExcludedInVariation(nestJob->currentCostVariation))
                    continue;
                context.SetObject(item, 0);
                AddRows(t);
                // The second side of a double-walled item is a further object for the columns,
                // with rows of its own that are filtered and sorted like the rest.
                if (!ancillaries && item->doubleWall && secondSide) {
                    context.SetObject(item, 1);
                    AddRows(t);
                }
            }
            if (bar)
                bar->EndStage();
            EndTable(t);
            if (bar)
                bar->Step();
        }
        if (bar)
            bar->EndStage();
        dataLines += BuildLines();
    }
    // The bar lists can go now because the rows hold copies of the values and texts they print.
    if (barColumn)
        ManualNestJob::ClearBarLists(list);
    ShowRunErrors();
    return dataLines;
}

int32_t ReportMaker::RunItemReport(void* progress, int32_t first, int32_t last)
{
    return RunItems(progress, first, last, false);
}

// Uses the item run without its bar nesting, sub-assembly choice and second sides.
int32_t ReportMaker::RunAncillaryReport(void* progress, int32_t first, int32_t last)
{
    return RunItems(progress, first, last, true);
}

template <class Visit>
int32_t ReportMaker::RunSheets(void* progress, int32_t first, int32_t last, Visit visit)
{
    ClearRun();
    m_messages.Clear();
    m_errors = 0;
    ManualNestJob* nestJob = static_cast<ManualNestJob*>(job);
    // Leaves before the first progress stage is opened, so no stage is left without its end.
    if (!nestJob)
        return 0;
    const int32_t count = nestJob->sheetArchives.Count();
    const int32_t begin = first < 0 ? 0 : first;
    const int32_t end = last < 0 || last < first || last > count ? count : last;
    ProgressBar* bar = static_cast<ProgressBar*>(progress);
    if (bar)
        bar->BeginStage(tables.Count());
    // The tables are the outer loop, so a sheet's nest is built and released once per table, and
    // only one nest is open at a time.
    for (int32_t t = 0; t < tables.Count(); ++t) {
        BeginTable(t);
        // A first sheet past the end would give a negative length; the stage then has length 0 and
        // the loop does nothing.
        if (bar)
            bar->BeginStage(end > begin ? end - begin : 0);
        for (int32_t s = begin; s < end; ++s) {
            if (bar)
                bar->SetRangePos(end - begin, s - begin);
            Storable* object = nestJob->sheetArchives.Items()[s];
            // The class id is compared first because the cast below is unchecked; empty slots and
            // other stored objects are passed over.
            if (!object || object->ClassId() != SheetArchive::ClassIdValue)
                continue;
            SheetArchive* sheet = static_cast<SheetArchive*>(object);
            // The visit starts with the sheet selected, no part and copy 0, and must not leave the
            // context on a part, since the built nest is released right behind it.
            context.SelectNestPart(sheet, nullptr, nullptr, -1);
            context.SetCopy(0);
            sheet->BuildNest(kNestDetail, nullptr, nullptr);
            visit(*sheet, t);
            sheet->ReleaseBuiltNest();
        }
        if (bar)
            bar->EndStage();
        EndTable(t);
        if (bar)
            bar->Step();
    }
    if (bar)
        bar->EndStage();
    const int32_t dataLines = BuildLines();
    ShowRunErrors();
    return dataLines;
}

void ReportMaker::ShowRunErrors()
{
    if (m_errors > 0)
        UiMessageBox(m_messages.CStr(), UiText(290), MB_ICONERROR);
}

// Shear and tube sheets list their placed parts as they lie; other sheets
// give a row per copy of each part.
int32_t ReportMaker::RunPartReport(void* progress, int32_t first, int32_t last)
{
    return RunSheets(progress, first, last, [this](SheetArchive& sheet, int32_t t) {
        for (int32_t i = 0; i < sheet.PartCount(); ++i) {
            PartPosition* position = sheet.PositionAt(i);
            if (!position)
                continue;
            // May be null; the rows are still made, with no item set in the context.
            StoredPart* stored = position->FirstStoredPart();
            context.SelectNestPart(&sheet, position, stored, i);
            context.SetObject(stored ? stored->item : nullptr, 0);
            const int32_t copies =
                sheet.IsShearSheet() || sheet.IsTube() ? 1 : PlacedCopies(sheet, *position);
            // One AddRows call per copy: two placements with 3 copies and 1 copy on a multi-torch
            // sheet make four calls, on a shear or tube sheet two.
            for (int32_t copy = 0; copy < copies; ++copy) {
                context.SetCopy(copy);
                AddRows(t);
            }
        }
        // Takes the context off the part and its item before RunSheets releases the nest they were
        // read from.
        context.SetCopy(0);
        context.SelectNestPart(&sheet, nullptr, nullptr, -1);
        context.SetObject(nullptr, 0);
    });
}

int32_t ReportMaker::RunNestReport(void* progress, int32_t first, int32_t last)
{
    return RunSheets(progress, first, last, [this](SheetArchive& sheet, int32_t t) {
        // A sheet that is not a shear sheet is reported as a whole; a shear sheet gives its rows
        // per placed part.
        if (!sheet.IsShearSheet()) {
            AddRows(t);
            return;
        }
        for (int32_t i = 0; i < sheet.PartCount(); ++i) {
            PartPosition* position = sheet.PositionAt(i);
            if (!position)
                continue;
            context.SelectNestPart(&sheet, position, position->FirstStoredPart(), i);
            AddRows(t);
        }
        context.SelectNestPart(&sheet, nullptr, nullptr, -1);
    });
}

// Per machine that worked the sheet a row of the machine alone (the tool
// work's own figures), then one per machine tool the tool work used.
int32_t ReportMaker::RunMachineUseReport(void* progress, int32_t first, int32_t last)
{
    return RunSheets(progress, first, last, [this](SheetArchive& sheet, int32_t t) {
        ToolWork* work = sheet.GetToolWork();
        VokDatabase* database = VokDatabase::Get();
        if (!work || !database)
            return;
        // The loop moves the selection inside the sheet's own tool work, so the index is noted
        // here and put back at the end.
        const int32_t current = work->CurrentIndex();
        MachineInfo* worked = sheet.SheetMachine();
        for (int32_t m = 0; m < database->machines.Count(); ++m) {
            MachineInfo* machine = database->machines.Items()[m];
            // Machines are compared by address, so the sheet's machine gives rows only if it is
            // the very object in the database list; a sheet without a machine gives none.
            if (!machine || machine != worked)
                continue;
            work->SelectIndex(-1);
            AddRows(t);
            for (int32_t k = 0; k < machine->tools.Count(); ++k) {
                ToolInfo* tool = machine->tools.Items()[k];
                // A tool is looked up by name first and by its code only if that fails and the
                // code is not empty. Tools the tool work does not know get no row.
                if (tool && (work->SelectTool(tool->name.CStr()) ||
                             (!tool->code.IsEmpty() && work->SelectTool(tool->code.CStr()))))
                    AddRows(t);
            }
        }
        work->SelectIndex(current);
    });
}

int32_t ReportMaker::Run(int32_t kind, void* progress, int32_t first, int32_t last)
{
    switch (kind) {
    case KindItems: return RunItemReport(progress, first, last);
    case KindNests: return RunNestReport(progress, first, last);
    case KindParts: return RunPartReport(progress, first, last);
    case KindMachineUse: return RunMachineUseReport(progress, first, last);
    case KindAncillaries: return RunAncillaryReport(progress, first, last);
    default: return 0;
    }
}

// ---- lines ---------------------------------------------------------------------------------

int32_t ReportMaker::BuildLines()
{
    int32_t dataLines = 0;
    for (int32_t c = 0; c < tables.Count(); ++c) {
        ReportTable* table = tables.At(c);
        // Only tables that went through BeginTable and EndTable have a row range; others are
        // skipped. New lines are added behind those of earlier section groups.
        if (!table || table->firstRow < 0 || table->endRow < 0)
            continue;
        DynArray<int32_t> groupColumns;
        DynArray<int32_t> headingColumns;
        bool totals = false;
        for (int32_t i = 0; i < table->ColumnCount(); ++i) {
            ReportColumn* column = table->Column(i);
            if (!column)
                continue;
            if (column->rowRole == ReportColumn::RoleGroup)
                groupColumns.InsertAt(i, -1);
            else
                headingColumns.InsertAt(i, -1);
            totals = totals || column->total != 0;
        }
        const int32_t linesBefore = lines.Count();
        int32_t tableData = 0;
        int32_t groupData = 0;
        bool headingsDue = true;
        ReportLine* lastData = nullptr;
        // Starts one behind firstRow, which is the heading row. The first data row has no previous
        // row and therefore counts as different from it in every column.
        for (int32_t k = table->firstRow + 1; k < table->endRow; ++k) {
            ReportRow* row = rows.At(k);
            ReportRow* previous = k > table->firstRow + 1 ? rows.At(k - 1) : nullptr;
            bool groupBreak = false;
            bool combineEqual = false;
            bool combineDifferent = false;
            for (int32_t i = 0; i < table->ColumnCount() && !groupBreak; ++i) {
                ReportColumn* column = table->Column(i);
                if (!column)
                    continue;
                // A missing cell counts as empty text; binding the result to a const reference
                // keeps the temporary alive for the loop body.
                const VokText& text = row->Cell(i) ? row->Cell(i)->text : VokText();
                const bool differs = !previous || !previous->Cell(i) ||
                                     !previous->Cell(i)->text.EqualsExact(text);
                // Only neighbouring rows are compared, so the rows have to be sorted by the group
                // columns for a group to come out as one; otherwise its heading appears again.
                if (column->rowRole == ReportColumn::RoleGroup) {
                    if (!previous || differs) {
                        groupBreak = true;
                        headingsDue = true;
                    }
                } else if (column->rowRole == ReportColumn::RoleCombine && previous) {
                    // One differing combine column is enough to keep two rows on separate lines,
                    // however many others agree.
                    if (differs)
                        combineDifferent = true;
                    else
                        combineEqual = true;
                }
            }
            if (groupBreak && groupColumns.Count() > 0) {
                // The sub-total closes the previous group ahead of the new heading; groupData is 0
                // at the first group, which has nothing to close.
                if (totals && groupData > 0)
                    lines.InsertAt(new ReportLine(ReportLine::GroupTotal, c), -1);
                ReportLine* heading = new ReportLine(ReportLine::GroupHeading, c);
                // The heading line keeps the index of the group's first row, while the line after
                // it lists the group's columns.
                heading->list.InsertAt(k, -1);
                lines.InsertAt(heading, -1);
                ReportLine* columns = new ReportLine(ReportLine::GroupColumns, c);
                columns->list = groupColumns;
                lines.InsertAt(columns, -1);
                groupData = 0;
                // Forgetting the last data line keeps rows of different groups from being
                // combined, whatever their combine columns hold.
                lastData = nullptr;
            }
            if (headingsDue && headingColumns.Count() > 0) {
                ReportLine* headings = new ReportLine(ReportLine::ColumnHeadings, c);
                headings->list = headingColumns;
                lines.InsertAt(headings, -1);
                headingsDue = false;
            }
            // With texts A, A, B in the only combine column of rows 5, 6 and 7, the result is one
            // data line for rows 5 and 6 and another for row 7.
            const bool combined = lastData && combineEqual && !combineDifferent;
            if (!combined) {
                lastData = new ReportLine(ReportLine::Data, c);
                lines.InsertAt(lastData, -1);
                ++tableData;
                ++groupData;
            }
            for (int32_t i = 0; i < table->ColumnCount(); ++i) {
                ReportColumn* column = table->Column(i);
                if (!column || !column->total || !row->Cell(i))
                    continue;
                // Combined rows share the value of a combine column, so it counts once per line:
                // two rows with 10 there add 10, while 3 and 4 in another totalled column add 7.
                if (combined && column->rowRole == ReportColumn::RoleCombine)
                    continue;
                column->tableTotal += row->Cell(i)->value;
            }
            lastData->list.InsertAt(k, -1);
        }
        if (totals && tableData > 0) {
            // The last group has no following heading to close it, so its sub-total is added here,
            // before the table's total.
            if (groupColumns.Count() > 0 && groupData > 0)
                lines.InsertAt(new ReportLine(ReportLine::GroupTotal, c), -1);
            lines.InsertAt(new ReportLine(ReportLine::TableTotal, c), -1);
        }
        if (lines.Count() > linesBefore)
            lines.InsertAt(new ReportLine(ReportLine::EndOfTable, c), -1);
        dataLines += tableData;
    }
    // The closing total belongs to no table, hence the index -1. It comes once per call, which is
    // once per section in an item run.
    if (dataLines > 0 && bySection)
        lines.InsertAt(new ReportLine(ReportLine::EndTotal, -1), -1);
    return dataLines;
}

// Works on the data lines BuildLines made, so it must run after it. Returns false and changes
// nothing when no line has two or more rows.
bool ReportMaker::MergeRows()
{
    bool merged = false;
    for (int32_t l = 0; l < lines.Count(); ++l) {
        ReportLine* line = lines.At(l);
        if (!line || line->kind != ReportLine::Data || line->list.Count() < 2)
            continue;
        ReportRow* first = Row(line->list.At(0));
        if (!first)
            continue;
        for (int32_t r = 1; r < line->list.Count(); ++r) {
            ReportRow* other = Row(line->list.At(r));
            if (!other)
                continue;
            for (int32_t i = 0; i < first->CellCount() && i < other->CellCount(); ++i) {
                ReportCell* mine = first->Cell(i);
                ReportCell* theirs = other->Cell(i);
                ReportColumn* column = mine->column;
                // Combine columns hold the same text in all rows of the line, so the first row
                // already shows it.
                if (!column || column->rowRole == ReportColumn::RoleCombine)
                    continue;
                if (column->IsNumeric()) {
                    mine->value += theirs->value;
                    // The text is rebuilt from the new sum; a sum of zero is left blank unless the
                    // column shows zeros.
                    if (mine->value == 0 && !column->showZeros)
                        mine->text.Clear();
                    else
                        mine->text = column->FormatValue(mine->value, false);
                } else if (!theirs->text.EqualsExact(mine->text)) {
                    VokText piece;
                    piece.Format(u",%s", theirs->text.CStr());
                    if (mine->text.Find(piece.CStr()) <= 0)
                        mine->text += piece;
                }
            }
        }
        merged = true;
    }
    if (!merged)
        return false;
    // Line and row indexes rise together, so going backwards removes the highest rows first and
    // leaves the smaller indexes still to be used valid. The first row of each line stays, as it
    // now holds the sums.
    for (int32_t l = lines.Count() - 1; l >= 0; --l) {
        ReportLine* line = lines.At(l);
        if (!line || line->kind != ReportLine::Data)
            continue;
        for (int32_t r = line->list.Count() - 1; r >= 1; --r)
            rows.RemoveAt(line->list.At(r), true);
    }
    // The lines refer to rows by index and no longer match the shortened list, so all of them are
    // dropped.
    lines.DeleteAll(true);
    lines.Clear();
    return true;
}
