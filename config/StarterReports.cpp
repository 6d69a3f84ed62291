/*
 * Builds item report files from a table and tests a folder of such files. Write groups the rows by
 * file name: the first accepted row of a file gives the title, and an inner pass from that row on
 * collects the columns before the file is saved. Check loads the files back and looks up their
 * column fields in the shared data dictionary, which it builds beforehand and clears at the end.
 * Both register the stored report classes before touching a report, and both carry on after a
 * fault and return false at the end.
 */
#include "config/StarterReports.h"

#include <windows.h>

#include <memory>
#include <new>

#include "config/StarterTable.h"
#include "core/DynPtrArray.h"
#include "item/JobItemObject.h"
#include "persist/FolderList.h"
#include "reports/designers/ReportColumn.h"
#include "reports/engine/ReportMaker.h"
#include "reports/engine/ReportTable.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/ItemCostObject.h"
#include "reports/layout/ReportProperties.h"

namespace {

// The words the table names fields by.
const struct { const char16_t* name; int32_t field; } kReportFields[] = {
    {u"number", JobItemObject::FieldNumber},
    {u"description", JobItemObject::FieldDescription},
    {u"quantity", JobItemObject::FieldQuantity},
    {u"material cost", ItemCostObject::MaterialLine},
    {u"fabrication cost", ItemCostObject::FabLine},
    {u"installation cost", ItemCostObject::InstallLine},
    {u"line cost", ItemCostObject::LineCost},
};

// The selection word the main frame builds its data dictionary with at
// start-up.
constexpr uint32_t kProgramDictionaryWord = 0x7edef6ad;

// Case is ignored. Write takes a negative result as an unknown word, so the field numbers in
// kReportFields must not be negative.
int32_t ReportField(const VokText& name)
{
    for (const auto& f : kReportFields)
        if (name.EqualsNoCase(f.name))
            return f.field;
    return -1;
}

} // namespace

namespace StarterReports {

const char16_t* const kTableFile = u"Reports.tsv";

bool Write(const StarterTable& table, const VokText& folder, VokText& errors)
{
    // The count passed to Require is the length of this array and has to change with it.
    const char16_t* columns[] = {u"file", u"title", u"heading", u"field", u"width", u"total"};
    if (!table.Require(columns, 6, errors))
        return false;
    ReportMaker::RegisterStoredClasses();
    bool ok = true;
    DynPtrArray<VokText> written(true);
    // With rows for files A, B, A, row 0 builds A from rows 0 and 2, row 1 builds B, and row 2 is
    // skipped as already written.
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const VokText& file = table.Text(row, u"file");
        bool seen = false;
        for (int32_t i = 0; i < written.Count(); ++i)
            seen = seen || written.At(i)->EqualsNoCase(file.CStr());
        if (seen)
            continue;
        // Only the row that opens a file needs a title. A refused row is not noted in written, so
        // a later row of the same file that has a title opens the report instead, with the columns
        // from there on.
        if (file.IsEmpty() || table.Text(row, u"title").IsEmpty()) {
            table.Fail(row, VokText(u"a report needs a file name and a title"), errors);
            ok = false;
            continue;
        }
        written.InsertAt(new VokText(file), -1);
        std::unique_ptr<ReportMaker> report(new ReportMaker());
        report->title = table.Text(row, u"title");
        ReportTable* columnsOf = new ReportTable();
        // The columns are added through columnsOf after this call, so the report has to hold this
        // very table and not a copy.
        report->AddTable(columnsOf);
        for (int32_t r = row; r < table.RowCount(); ++r) {
            if (!table.Text(r, u"file").EqualsNoCase(file.CStr()))
                continue;
            const int32_t field = ReportField(table.Text(r, u"field"));
            double width = 0;
            int32_t total = 0;
            if (field < 0) {
                VokText message;
                message.Format(u"no report field is called \"%s\"",
                               table.Text(r, u"field").CStr());
                table.Fail(r, message, errors);
                ok = false;
                continue;
            }
            // An empty width counts as 20 and an empty total as 0.
            if (!table.Number(r, u"width", 20, width, errors) ||
                !table.Integer(r, u"total", 0, total, errors)) {
                ok = false;
                continue;
            }
            // Written as a negation so that a width that is not a number is refused as well.
            if (!(width > 0)) {
                table.Fail(r, VokText(u"a column needs a width above 0"), errors);
                ok = false;
                continue;
            }
            ReportColumn* column = new ReportColumn(field, width, -1, ReportColumn::RolePlain,
                                                    total != 0 ? 1 : 0, 0);
            if (ReportProperties* properties = column->GetReportProperties())
                properties->captionText = table.Text(r, u"heading");
            columnsOf->AddColumn(column);
        }
        // A printed table spreads its columns by their share of the widths.
        columnsOf->NormaliseWidths();
        // A refused column does not hold back the file: it is saved with its good columns, and the
        // result is still false. The name is joined straight on, hence the separator the folder
        // must end with.
        if (!report->Save(folder + file, false)) {
            VokText message;
            message.Format(u"the report file \"%s\" could not be written", (folder + file).CStr());
            table.Fail(row, message, errors);
            ok = false;
        }
    }
    return ok;
}

bool Check(const VokText& folder, int32_t& count, VokText& errors)
{
    count = 0;
    ReportMaker::RegisterStoredClasses();
    // The dictionary has to be filled before the first Knows, or no field would be found.
    BuildDataDictionary(kProgramDictionaryWord);
    DataDictionary& dictionary = DataDictionary::Instance();
    DynPtrArray<WIN32_FIND_DATAW> files(true);
    ListFolder(files, folder.CStr(), u"*.IRP", 0, 0, true, false);
    bool ok = true;
    for (int32_t i = 0; i < files.Count(); ++i) {
        const VokText path = folder + files.At(i)->cFileName;
        ++count;
        ReportMaker report;
        if (!report.Load(path)) {
            errors.AppendFormat(u"%s: the report does not read back\n", path.CStr());
            ok = false;
            continue;
        }
        int32_t columns = 0;
        // Table returns null past the last table, which ends the loop. The counter columns runs
        // over all tables while c starts again in each: tables of 3 and 2 columns give 5 in all,
        // and the first column of the second is reported as column 1.
        for (int32_t t = 0; report.Table(t); ++t) {
            ReportTable* table = report.Table(t);
            for (int32_t c = 0; c < table->ColumnCount(); ++c, ++columns) {
                const int32_t field = table->Column(c)->FieldId();
                if (!dictionary.Knows(field)) {
                    errors.AppendFormat(u"%s: column %i prints field %i, which the program "
                                        u"does not know\n",
                                        path.CStr(), int(c + 1), int(field));
                    ok = false;
                }
            }
        }
        if (report.title.IsEmpty() || columns == 0) {
            errors.AppendFormat(u"%s: the report has no title or no columns\n", path.CStr());
            ok = false;
        }
    }
    // The dictionary is shared, so code that needs it after this check has to build it again.
    DataDictionary::Instance().Clear();
    return ok;
}

} // namespace StarterReports
