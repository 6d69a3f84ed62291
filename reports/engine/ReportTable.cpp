/*
 * Keeps a report table's columns, name and sort keys, and copies, measures, renumbers and stores
 * them. A null pointer is allowed as a column slot, and the loops over the list pass over it.
 * Serialise serves both directions, with the archive's reading state and version deciding the
 * order of the blocks.
 */
#include "reports/engine/ReportTable.h"

#include <cmath>
#include <new>

#include "persist/StoreArchive.h"
#include "reports/designers/ReportColumn.h"

ReportTable::ReportTable() = default;

// The copy gets its own ReportColumn objects. Null slots are kept so that the column numbers used
// by the sort keys still match. firstRow and endRow stay at -1 instead of following the source.
ReportTable::ReportTable(const ReportTable& other)
    : Storable(), name(other.name), sortKeys(other.sortKeys)
{
    for (int32_t i = 0; i < other.columns.Count(); ++i) {
        const ReportColumn* column = other.columns.Items()[i];
        columns.InsertAt(column ? new ReportColumn(*column) : nullptr, -1);
    }
}

ReportTable::~ReportTable() = default;

Storable* ReportTable::Create()
{
    return new (std::nothrow) ReportTable();
}

// A table without columns answers 1. The first column that answers 0 ends the walk: those before
// it have already been processed, those after it are not called.
int32_t ReportTable::RenumberCalc(int32_t index, int32_t delta, bool move, Window* owner)
{
    int32_t answer = 1;
    for (int32_t i = 0; i < columns.Count(); ++i) {
        ReportColumn* column = columns.At(i);
        if (!column)
            continue;
        answer = column->RenumberCalc(index, delta, move, owner);
        if (answer == 0)
            break;
    }
    return answer;
}

TextObject* ReportTable::GetColumnDataObject(int32_t index)
{
    ReportColumn* column = Column(index);
    return column ? column->GetDataObject() : nullptr;
}

double ReportTable::GetTotalWidth() const
{
    double sum = 0;
    for (int32_t i = 0; i < columns.Count(); ++i)
        if (const ReportColumn* column = columns.Items()[i])
            sum += column->width;
    return sum;
}

double ReportTable::NormaliseWidths()
{
    const double s = GetTotalWidth();
    if (s == 0)
        return 0;
    // Each width becomes its share of 100, rounded to two decimals: 1, 1 and 2 become 25, 25 and
    // 50, while three equal widths become 33.33 each.
    for (int32_t i = 0; i < columns.Count(); ++i)
        if (ReportColumn* column = columns.At(i))
            column->width = std::round(100 / s * column->width * 100) / 100;
    double sum = GetTotalWidth();
    int32_t n = int32_t(std::fabs(100 - sum));
    for (int32_t i = 0; i < columns.Count() && n > 0; ++i, --n) {
        ReportColumn* column = columns.At(i);
        if (!column)
            continue;
        column->width += sum <= 100 ? 0.01 : -0.01;
        sum = GetTotalWidth();
    }
    return GetTotalWidth();
}

void ReportTable::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    auto transferColumns = [&]() {
        if (reading) {
            columns.DeleteAll(true);
            columns.Clear();
            int32_t count = 0;
            archive.Transfer(count);
            // The count comes from stored data, so it is checked before it drives the loop. The
            // return leaves only the lambda; Serialise still goes on to EndObject.
            if (count < 0 || count > MaxStoredCount || !archive.CountFits(count, 4)) {
                if (!archive.HasError())
                    archive.RaiseError(StoreArchive::ErrorDamaged);
                return;
            }
            for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
                Storable* made = archive.ReadNewObject();
                ReportColumn* column = dynamic_cast<ReportColumn*>(made);
                if (column)
                    columns.InsertAt(column, -1);
                else
                    delete made;
            }
            return;
        }
        // Null slots are not written, so the count must cover only real columns, or a reader would
        // expect more objects than follow.
        int32_t count = 0;
        for (int32_t i = 0; i < columns.Count(); ++i)
            if (columns.At(i))
                ++count;
        archive.Transfer(count);
        for (int32_t i = 0; i < columns.Count(); ++i)
            if (columns.At(i))
                archive.WriteObject(columns.At(i));
    };
    auto transferKeys = [&]() {
        int32_t count = sortKeys.Count();
        archive.Transfer(count);
        if (reading) {
            sortKeys.RemoveAll();
            if (count < 0 || count > MaxStoredCount || !archive.CountFits(count, 4)) {
                if (!archive.HasError())
                    archive.RaiseError(StoreArchive::ErrorDamaged);
                return;
            }
            for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
                int32_t key = 0;
                archive.Transfer(key);
                sortKeys.InsertAt(key, -1);
            }
        } else {
            for (int32_t i = 0; i < count; ++i)
                archive.Transfer(sortKeys.At(i));
        }
    };
    // Writing uses this first layout whatever the version. Below version 5 the columns come first;
    // versions 3 and 4 follow with a section, the keys and the name, while older ones leave name
    // and keys as they were.
    if (!reading || archive.Version() >= 5) {
        archive.TransferText(name);
        transferKeys();
        archive.NextSection();
        transferColumns();
    } else {
        transferColumns();
        if (archive.Version() > 2) {
            archive.NextSection();
            transferKeys();
            archive.TransferText(name);
        }
        // Old calculations named the column itself "#0".
        for (int32_t i = 0; i < columns.Count(); ++i) {
            // At index 2 the text "#0" becomes "#3". Reading inserts only real columns, so no null
            // check is needed.
            ReportColumn* column = columns.At(i);
            VokText own;
            own.Format(u"#%i", int(i + 1));
            column->calculationText.ReplaceFirst(u"#0", own.CStr());
        }
    }
    archive.EndObject();
}
