/*
 * Holds a table of times and works out the time for a product code or for a pair of axis values. A
 * KindSize table keeps its times in breakpoint pages, one per column; otherwise they are in
 * product lines, one record per column. The settings of the columns lie in seven parallel lists
 * that must have columnCount entries, so adding, deleting and reading columns has to treat them
 * together. A lookup finds its row or cell, converts the value of each column to the table's time
 * unit, applies the discount and sums the results. Older stored layouts are brought to the current
 * form while reading.
 */
#include "estimating/TimesTable.h"

#include <new>

#include "database/VokDatabase.h"
#include "estimating/ProductEntry.h"
#include "estimating/TimesTableDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// Archives below this version go to ReadOldLayout; the rest follow the order in Serialise.
constexpr int32_t kLayoutVersion = 4;
// Upper bound for a stored column count, so that a damaged number cannot make the lists grow
// without limit.
constexpr int32_t kMostColumns = 10000;

template <class T> void CutTo(DynArray<T>& list, int32_t n)
{
    // Removing from the end leaves the remaining columns at their index.
    while (list.Count() > n)
        list.RemoveAt(list.Count() - 1);
}

void CutTo(DynPtrArray<VokText>& list, int32_t n)
{
    // The texts are held by pointer and RemoveAt takes a second argument here, hence the separate
    // overload.
    while (list.Count() > n)
        list.RemoveAt(list.Count() - 1, true);
}

void CopyTexts(DynPtrArray<VokText>& to, const DynPtrArray<VokText>& from)
{
    to.DeleteAll(true);
    to.Clear();
    for (int32_t i = 0; i < from.Count(); ++i) {
        const VokText* text = from.Items()[i];
        // A null entry becomes an empty text, so the copy can be dereferenced for any column, as
        // Serialise and UpgradeColumns do.
        to.InsertAt(new VokText(text ? *text : VokText()), -1);
    }
}

bool SameTexts(const DynPtrArray<VokText>& a, const DynPtrArray<VokText>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int32_t i = 0; i < a.Count(); ++i) {
        const VokText* x = a.Items()[i];
        const VokText* y = b.Items()[i];
        // A null entry and an empty text count as the same.
        if (!(x ? *x : VokText()).EqualsExact(y ? *y : VokText()))
            return false;
    }
    return true;
}

template <class T> bool SameValues(const DynArray<T>& a, const DynArray<T>& b)
{
    if (a.Count() != b.Count())
        return false;
    // The const is cast away to call At; the loop only reads.
    DynArray<T>& x = const_cast<DynArray<T>&>(a);
    DynArray<T>& y = const_cast<DynArray<T>&>(b);
    for (int32_t i = 0; i < x.Count(); ++i)
        if (!(x.At(i) == y.At(i)))
            return false;
    return true;
}

template <class T> T ValueAt(const DynArray<T>& list, int32_t i, T fallback)
{
    if (i < 0 || i >= list.Count())
        return fallback;
    return const_cast<DynArray<T>&>(list).At(i);
}

bool Damaged(StoreArchive& archive)
{
    // Keeps an error that is already set, so the first cause is not covered by a later one. The
    // result is false in both cases.
    if (!archive.HasError())
        archive.RaiseError(StoreArchive::ErrorDamaged);
    return false;
}

} // namespace

TimesTable::TimesTable(UnitCode unit) : timeUnit(unit)
{
    // Puts one entry in each column list. The defaults use timeUnit, which the initialiser list
    // has set by now.
    AppendColumnDefaults();
}

TimesTable::~TimesTable() = default;

uint32_t TimesTable::ClassId() const
{
    return ClassIdValue;
}

Storable* TimesTable::Create()
{
    return new (std::nothrow) TimesTable();
}

int32_t TimesTable::AxisDefaultUnit(int32_t axisKind)
{
    // Stands in where a stored axis unit is UnitCode::None. Kinds not listed, such as 0, 6, 8, 9,
    // 20 and 22, keep None.
    switch (axisKind) {
    case 1: case 2: case 3: case 4: case 5: case 11: case 12: case 13: case 14: case 15:
    case 16: case 17: case 18: case 19: case 21: case 23: case 24: case 25: case 26:
        return 0;
    case 7:
        return 0x10100;
    case 10:
        return 0x101;
    default:
        return UnitCode::None;
    }
}

void TimesTable::ClearColumns()
{
    // Does not touch columnCount, so a caller has to refill the lists to that count before a
    // column is used again.
    labourRates.RemoveAll();
    conditions.RemoveAll();
    quantityOptions.RemoveAll();
    columnUnits.RemoveAll();
    perUnits.RemoveAll();
    customConditions.DeleteAll(true);
    customConditions.Clear();
    columnNames.DeleteAll(true);
    columnNames.Clear();
}

void TimesTable::AppendColumnDefaults()
{
    // Adds one entry to all seven lists so that they stay equally long; columnCount is left to the
    // caller. The column unit starts as the table's time unit, so timeUnit must be set first.
    labourRates.InsertAt(0, -1);
    conditions.InsertAt(ConditionAlways, -1);
    quantityOptions.InsertAt(0, -1);
    columnUnits.InsertAt(timeUnit.Get(), -1);
    perUnits.InsertAt(UnitCode::None, -1);
    customConditions.InsertAt(new VokText(), -1);
    columnNames.InsertAt(new VokText(), -1);
}

void TimesTable::ReadProducts(StoreArchive& archive)
{
    products.DeleteAll(true);
    products.Clear();
    int32_t lines = 0;
    archive.Transfer(lines);
    // A bad count leaves the table without lines and marks the archive as damaged.
    if (lines < 0 || lines > MaxStoredCount || !archive.CountFits(lines, 4)) {
        Damaged(archive);
        return;
    }
    for (int32_t i = 0; i < lines && !archive.HasError(); ++i) {
        Storable* made = archive.ReadNewObject();
        ProductEntry* line = dynamic_cast<ProductEntry*>(made);
        // An object that is not a ProductEntry, or one read while an error came up, is deleted and
        // its place kept as a null line. Code that walks the lines must expect these gaps.
        if (!line || archive.HasError()) {
            delete made;
            line = nullptr;
        }
        products.InsertAt(line, -1);
    }
    // Gaps at the end carry no position worth keeping, so they are cut off.
    while (products.Count() > 0 && !products.Last())
        products.SetSize(products.Count() - 1);
}

void TimesTable::Serialise(StoreArchive& archive)
{
    ClearConditions();
    const bool reading = archive.IsReading();
    if (reading && archive.Version() < kLayoutVersion) {
        ReadOldLayout(archive);
        archive.EndObject();
        return;
    }
    // The units pass through plain integers because the archive transfers a reference while
    // UnitCode is read and set by methods.
    int32_t unit1 = axis1Unit.Get(), unit2 = axis2Unit.Get(), unit = timeUnit.Get();
    archive.Transfer(axis1Kind);
    archive.Transfer(axis2Kind);
    archive.Transfer(unit1);
    archive.Transfer(unit2);
    if (reading) {
        // The default depends on the axis kind, so the kinds have to be read before this.
        axis1Unit.Set(unit1 == UnitCode::None ? AxisDefaultUnit(axis1Kind) : unit1);
        axis2Unit.Set(unit2 == UnitCode::None ? AxisDefaultUnit(axis2Kind) : unit2);
        ClearColumns();
    }
    archive.Transfer(kind);
    archive.TransferText(name);
    archive.TransferText(description);
    archive.TransferText(group);
    archive.Transfer(perLength);
    archive.Transfer(unit);
    archive.Transfer(columnCount);
    archive.TransferText(discountCode);
    archive.TransferObject(&locker);
    archive.NextSection();
    if (reading) {
        timeUnit.Set(unit);
        // After an error the count is not to be trusted and becomes 0, which skips the column
        // loops below. The 16 covers the four 32-bit values that the first of those loops reads
        // for a column.
        if (archive.HasError())
            columnCount = 0;
        else if (columnCount < 1 || columnCount > kMostColumns ||
                 !archive.CountFits(columnCount, 16)) {
            Damaged(archive);
            columnCount = 0;
        }
        // The entries must exist before the loops below read into them by index. If the archive
        // fails partway, the columns not reached keep these defaults.
        for (int32_t c = 0; c < columnCount; ++c)
            AppendColumnDefaults();
    }
    for (int32_t c = 0; c < columnCount && !archive.HasError(); ++c) {
        archive.Transfer(columnUnits.At(c));
        archive.Transfer(perUnits.At(c));
        archive.Transfer(labourRates.At(c));
        archive.Transfer(conditions.At(c));
    }
    archive.TransferObject(&breakpoints);
    for (int32_t c = 0; c < columnCount && !archive.HasError(); ++c)
        archive.TransferText(*customConditions.At(c));
    for (int32_t c = 0; c < columnCount && !archive.HasError(); ++c)
        archive.Transfer(quantityOptions.At(c));
    for (int32_t c = 0; c < columnCount && !archive.HasError(); ++c)
        archive.TransferText(*columnNames.At(c));
    archive.NextSection();
    if (reading) {
        ReadProducts(archive);
        if (columnCount < 1) {
            // A damaged table still answers as a one-column table.
            columnCount = 1;
            ClearColumns();
            AppendColumnDefaults();
        }
        // Comes after the column lists are complete, since it rewrites conditions, options and
        // texts by column index.
        UpgradeColumns();
    } else {
        int32_t lines = products.Count();
        archive.Transfer(lines);
        for (int32_t i = 0; i < lines; ++i)
            archive.WriteObject(products.At(i));
    }
    archive.EndObject();
}

void TimesTable::ReadOldLayout(StoreArchive& archive)
{
    ClearColumns();
    // Receives a stored text that is no longer used; it must still be read to reach the fields
    // behind it.
    VokText dropped;
    int32_t unit1 = 0, unit2 = 0, tableColumnUnit = UnitCode::None, unit = 0;
    archive.TransferText(name);
    archive.TransferText(dropped);
    archive.Transfer(axis1Kind);
    archive.Transfer(axis2Kind);
    archive.Transfer(unit1);
    archive.Transfer(unit2);
    axis1Unit.Set(unit1 == UnitCode::None ? AxisDefaultUnit(axis1Kind) : unit1);
    axis2Unit.Set(unit2 == UnitCode::None ? AxisDefaultUnit(axis2Kind) : unit2);
    archive.Transfer(tableColumnUnit);
    archive.Transfer(unit);
    timeUnit.Set(unit);
    archive.TransferText(description);
    // The first rate stands before the count, and the count includes it: a count of 3 means two
    // more values follow.
    int32_t rate = 0, rates = 0;
    archive.Transfer(rate);
    labourRates.InsertAt(rate, -1);
    archive.Transfer(rates);
    if (rates > kMostColumns || (rates > 1 && !archive.CountFits(rates - 1, 4))) {
        Damaged(archive);
        rates = 0;
    }
    for (int32_t i = 1; i < rates && !archive.HasError(); ++i) {
        archive.Transfer(rate);
        labourRates.InsertAt(rate, -1);
    }
    archive.Transfer(perLength);
    // This layout stores exactly four conditions and four unit pairs, whatever the number of
    // columns; the lists are fitted to columnCount at the end.
    for (int32_t i = 0; i < 4; ++i) {
        int32_t condition = ConditionAlways;
        archive.Transfer(condition);
        conditions.InsertAt(condition, -1);
    }
    int32_t tablePerUnit = UnitCode::None;
    archive.Transfer(tablePerUnit);
    for (int32_t i = 0; i < 4; ++i) {
        int32_t columnUnit = timeUnit.Get(), perUnit = UnitCode::None;
        archive.Transfer(columnUnit);
        archive.Transfer(perUnit);
        columnUnits.InsertAt(columnUnit, -1);
        perUnits.InsertAt(perUnit, -1);
    }
    archive.TransferText(group);
    archive.Transfer(kind);
    for (int32_t i = 0; i < 4; ++i) {
        customConditions.InsertAt(new VokText(), -1);
        quantityOptions.InsertAt(0, -1);
    }
    archive.NextSection();
    archive.TransferObject(&breakpoints);
    archive.Transfer(columnCount);
    ReadProducts(archive);

    // A unit set for the whole table takes precedence over the units stored by column, and the
    // table's per unit goes with it.
    if (tableColumnUnit != UnitCode::None) {
        for (int32_t c = 0; c < columnUnits.Count(); ++c) {
            columnUnits.At(c) = tableColumnUnit;
            perUnits.At(c) = tablePerUnit;
        }
    }
    // For a size table the pages decide how many columns there are, not the stored count. A count
    // outside 1 to 10000 then becomes 1, so the table has at least one column.
    if (kind == KindSize)
        columnCount = breakpoints.PageCount();
    if (columnCount < 1 || columnCount > kMostColumns)
        columnCount = 1;
    // Brings the seven lists to the same length. With 2 columns the four stored conditions are cut
    // to two; with 6 they are filled up with two entries of ConditionAlways. The names were not
    // stored in this layout and are all added empty.
    CutTo(labourRates, columnCount);
    CutTo(conditions, columnCount);
    CutTo(quantityOptions, columnCount);
    CutTo(columnUnits, columnCount);
    CutTo(perUnits, columnCount);
    CutTo(customConditions, columnCount);
    CutTo(columnNames, columnCount);
    // Every list holds one element per column.
    while (labourRates.Count() < columnCount) labourRates.InsertAt(0, -1);
    while (conditions.Count() < columnCount) conditions.InsertAt(ConditionAlways, -1);
    while (quantityOptions.Count() < columnCount) quantityOptions.InsertAt(0, -1);
    while (columnUnits.Count() < columnCount) columnUnits.InsertAt(timeUnit.Get(), -1);
    while (perUnits.Count() < columnCount) perUnits.InsertAt(UnitCode::None, -1);
    while (customConditions.Count() < columnCount) customConditions.InsertAt(new VokText(), -1);
    while (columnNames.Count() < columnCount) columnNames.InsertAt(new VokText(), -1);
    UpgradeColumns();
}

void TimesTable::UpgradeColumns()
{
    // Older condition codes become their custom conditions.
    static const int32_t kOptions[] = {3, 4, 1, 2};
    for (int32_t c = 0; c < columnCount; ++c) {
        // The old code is kept in a local because the entry is overwritten before the code is used
        // to choose the text and the option.
        const int32_t old = conditions.At(c);
        if (old < 6 || old > 9)
            continue;
        conditions.At(c) = ConditionCustom;
        *customConditions.At(c) = old <= 7 ? u"#5 = #1 & #3 = #1" : u"#5 = #1 & #4 = #1";
        // Codes 6 to 9 index the options from 0: code 6 gives option 3 with the #3 text, and code
        // 8 gives option 1 with the #4 text.
        quantityOptions.At(c) = kOptions[old - 6];
    }
    // A column holding a rate makes the table per item.
    for (int32_t c = 0; c < columnCount; ++c)
        if (perUnits.At(c) != UnitCode::None)
            perLength = 0;
}

void TimesTable::CopyFrom(const TimesTable& other)
{
    // Copying from itself would delete the texts and lines before they are read.
    if (&other == this)
        return;
    ClearConditions();
    useCount = other.useCount;
    kind = other.kind;
    breakpoints.Assign(other.breakpoints);
    columnCount = other.columnCount;
    name = other.name;
    description = other.description;
    group = other.group;
    discountCode = other.discountCode;
    axis1Kind = other.axis1Kind;
    axis2Kind = other.axis2Kind;
    axis1Unit = other.axis1Unit;
    axis2Unit = other.axis2Unit;
    timeUnit = other.timeUnit;
    labourRates = other.labourRates;
    conditions = other.conditions;
    quantityOptions = other.quantityOptions;
    columnUnits = other.columnUnits;
    perUnits = other.perUnits;
    // The texts are held by pointer, so they are copied one by one; the lists of plain values can
    // be assigned whole.
    CopyTexts(customConditions, other.customConditions);
    CopyTexts(columnNames, other.columnNames);
    perLength = other.perLength;
    products.DeleteAll(true);
    products.Clear();
    for (int32_t i = 0; i < other.products.Count(); ++i) {
        const ProductEntry* line = other.products.Items()[i];
        // Null lines are copied as null, so row indexes agree between the two tables.
        products.InsertAt(line ? line->Clone() : nullptr, -1);
    }
    locker = other.locker;
}

TimesTable* TimesTable::Clone() const
{
    // The unit given here is temporary, as CopyFrom replaces it together with the column entry
    // made by the constructor.
    TimesTable* copy = new (std::nothrow) TimesTable(UnitCode());
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

bool TimesTable::Equals(const TimesTable& other) const
{
    // The use count and the locker take no part in the comparison.
    if (!name.EqualsExact(other.name) || kind != other.kind || !group.EqualsExact(other.group) ||
        perLength != other.perLength || !description.EqualsExact(other.description) ||
        !discountCode.EqualsExact(other.discountCode) || columnCount != other.columnCount)
        return false;
    // Axes, time unit and breakpoints count for a size table alone; for another kind the product
    // lines are compared instead.
    if (kind == KindSize) {
        if (axis1Kind != other.axis1Kind || axis2Kind != other.axis2Kind ||
            !axis1Unit.IsSameUnit(other.axis1Unit) || !axis2Unit.IsSameUnit(other.axis2Unit) ||
            !timeUnit.IsSameUnit(other.timeUnit) || !breakpoints.Equals(other.breakpoints))
            return false;
    } else {
        if (products.Count() != other.products.Count())
            return false;
        for (int32_t i = 0; i < products.Count(); ++i) {
            const ProductEntry* a = products.Items()[i];
            const ProductEntry* b = other.products.Items()[i];
            // Two null lines in the same place are equal, while a null line against a real one is
            // a difference.
            if (!a || !b ? a != b : !a->Equals(*b))
                return false;
        }
    }
    return SameValues(labourRates, other.labourRates) &&
           SameValues(conditions, other.conditions) &&
           SameValues(quantityOptions, other.quantityOptions) &&
           SameValues(columnUnits, other.columnUnits) && SameValues(perUnits, other.perUnits) &&
           SameTexts(customConditions, other.customConditions) &&
           SameTexts(columnNames, other.columnNames);
}

int32_t TimesTable::FindRow(const VokText& code) const
{
    // Returns the 0-based index of the first line with the code, or -1. Gaps are passed over, so a
    // row found here has a line.
    for (int32_t i = 0; i < products.Count(); ++i) {
        const ProductEntry* line = products.Items()[i];
        if (line && line->code.Equals(code))
            return i;
    }
    return -1;
}

int32_t TimesTable::FindColumn(const VokText& label) const
{
    for (int32_t c = 0; c < columnCount; ++c) {
        // A column with a name answers to that name, and one without a name to its 1-based number.
        // With the names empty, Fit, empty, the label 3 gives index 2 and the label 2 gives -1.
        const VokText* columnName = c < columnNames.Count() ? columnNames.Items()[c] : nullptr;
        if (columnName && !columnName->IsEmpty()) {
            if (columnName->Equals(label))
                return c;
        } else {
            VokText number;
            number.SetInteger(c + 1);
            if (number.Equals(label))
                return c;
        }
    }
    return -1;
}

int32_t TimesTable::AddColumn(int32_t copyFrom)
{
    const bool valid = copyFrom >= 0 && copyFrom < columnCount;
    if (kind == KindSize) {
        // A source column out of range is passed on as -1.
        breakpoints.AddPage(valid ? copyFrom : -1);
    } else {
        for (int32_t i = 0; i < products.Count(); ++i) {
            ProductEntry* line = products.At(i);
            if (!line)
                continue;
            line->AddRecord();
            // The price and the perLength value are copied from the source column; discount code,
            // date and status keep the defaults of a new record.
            if (copyFrom >= 0) {
                const int32_t last = line->GetRecordCount() - 1;
                line->GetPrice(last) = line->GetPrice(copyFrom);
                line->GetPerLength(last) = line->GetPerLength(copyFrom);
            }
        }
    }
    // The settings of the new column start from the defaults even when its values were copied.
    AppendColumnDefaults();
    // Returns the index of the new column, which is the count before the increment: with 3 columns
    // the result is 3 and the count becomes 4.
    return columnCount++;
}

int32_t TimesTable::DeleteColumn(int32_t column)
{
    // An index out of range returns 0 with nothing changed; a completed deletion returns 1.
    if (column < 0 || column >= columnCount)
        return 0;
    if (kind == KindProduct) {
        for (int32_t i = 0; i < products.Count(); ++i)
            if (ProductEntry* line = products.At(i))
                if (!line->RemoveRecord(column))
                    return 0;
    } else if (!breakpoints.RemovePage(column)) {
        return 0;
    }
    // The settings are removed at the same index as the values, so the later columns keep values
    // and settings together. Each list is tested by its own length, in case it is shorter than the
    // column count.
    --columnCount;
    if (column < labourRates.Count())
        labourRates.RemoveAt(column);
    if (column < conditions.Count())
        conditions.RemoveAt(column);
    if (column < quantityOptions.Count())
        quantityOptions.RemoveAt(column);
    if (column < columnUnits.Count())
        columnUnits.RemoveAt(column);
    if (column < perUnits.Count())
        perUnits.RemoveAt(column);
    if (column < customConditions.Count())
        customConditions.RemoveAt(column, true);
    if (column < columnNames.Count())
        columnNames.RemoveAt(column, true);
    ClearConditions();
    return 1;
}

void TimesTable::MultiplyValues(double factor, int32_t column)
{
    if (kind == KindSize) {
        breakpoints.Scale(factor, column);
        return;
    }
    for (int32_t i = 0; i < products.Count(); ++i) {
        ProductEntry* line = products.At(i);
        if (!line)
            continue;
        // A negative column means all columns. GetPrice returns a reference, so the time is
        // changed in the record itself.
        for (int32_t r = 0; r < line->GetRecordCount(); ++r)
            if (column < 0 || r == column)
                line->GetPrice(r) *= factor;
    }
}

void TimesTable::AddToValues(double amount, int32_t column)
{
    if (kind == KindSize) {
        breakpoints.Offset(amount, column);
        return;
    }
    for (int32_t i = 0; i < products.Count(); ++i) {
        ProductEntry* line = products.At(i);
        if (!line)
            continue;
        // The amount is added as it stands, without conversion to the unit of the column.
        for (int32_t r = 0; r < line->GetRecordCount(); ++r)
            if (column < 0 || r == column)
                line->GetPrice(r) += amount;
    }
}

void TimesTable::SetAllValues(double value)
{
    if (kind == KindSize) {
        breakpoints.Fill(value, -1);
        return;
    }
    for (int32_t i = 0; i < products.Count(); ++i)
        if (ProductEntry* line = products.At(i))
            for (int32_t r = 0; r < line->GetRecordCount(); ++r)
                line->GetPrice(r) = value;
}

void TimesTable::CopyRowsFrom(const TimesTable& other)
{
    if (&other == this)
        return;
    columnCount = other.columnCount;
    products.DeleteAll(true);
    products.Clear();
    for (int32_t i = 0; i < other.products.Count(); ++i) {
        const ProductEntry* line = other.products.Items()[i];
        // Lines are cloned, so later changes to one table do not reach the other; null lines stay
        // null.
        products.InsertAt(line ? line->Clone() : nullptr, -1);
    }
}

int32_t TimesTable::SameEntry(const TimesTable& other, int32_t deep) const
{
    if (!name.EqualsExact(other.name))
        return 0;
    // Once the names agree, a lock on either side leaves the answer to the locker, and the
    // contents are not compared here.
    if (locker.AnyLocked(other.locker))
        return locker.CompareForMerge(other.locker);
    // With deep equal to 1 the whole table must be equal; with another value the matching name is
    // enough.
    return deep == 1 ? (Equals(other) ? 1 : 0) : 1;
}

double TimesTable::ColumnToTableUnit(double value, int32_t column) const
{
    // A column without a stored unit is taken to be in the table's time unit, so its value comes
    // back unchanged.
    const int32_t unit = ValueAt(columnUnits, column, timeUnit.Get());
    if (UnitCode(unit).IsSameUnit(timeUnit))
        return value;
    return VokDatabase::Get()->setup.ConvertUnits(value, unit, timeUnit.Get());
}

double TimesTable::ApplyDiscount(double value, int32_t fabrication) const
{
    // A table without a discount code returns before the database is asked for.
    if (discountCode.IsEmpty())
        return value;
    VokDatabase* database = VokDatabase::Get();
    // The discounts belong to the times database, and a fabrication value other than 0 selects the
    // fabrication one. If that database is absent the value stays undiscounted.
    const TimesTableDatabase* owner =
        fabrication ? database->fabricationTimes : database->installationTimes;
    if (!owner)
        return value;
    return owner->discounts.ApplyDiscount(value, discountCode, 0.0, nullptr);
}

double TimesTable::TimeForRow(const VokText& code, int32_t* perLengthOut,
                              int32_t fabrication) const
{
    const int32_t row = FindRow(code);
    if (row < 0)
        return 0.0;
    const ProductEntry* line = products.Items()[row];
    double total = 0.0;
    for (int32_t c = 0; c < columnCount; ++c) {
        // A line with fewer records than the table has columns yields the shared default for the
        // rest, with a price of 0.
        const ProductEntryInfo& record = line->Record(c);
        // The value is converted first, so the discount is applied in the table's unit and the sum
        // does not mix units. Column conditions and labour rates are not looked at here.
        total += ApplyDiscount(ColumnToTableUnit(record.price, c), fabrication);
        // The output is set to 1 but not cleared, so the caller has to initialise it.
        if (record.perLength && perLengthOut)
            *perLengthOut = 1;
    }
    return total;
}

double TimesTable::TimeForValues(double first, double second, int32_t fabrication) const
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    // NoValue is a marker and must be tested before the conversion, which would turn it into an
    // ordinary number. An axis of kind 0 is unused, so a value given for it is replaced by the
    // marker.
    if (first != NoValue && axis1Kind != 0) {
        if (axis1Unit.HasUnit())
            first = setup.ConvertUnits(first, 0, axis1Unit.Get());
    } else {
        first = NoValue;
    }
    if (second != NoValue && axis2Kind != 0) {
        if (axis2Unit.HasUnit())
            second = setup.ConvertUnits(second, 0, axis2Unit.Get());
    } else {
        second = NoValue;
    }
    int32_t row = 0, column = 0;
    // Without a matching cell the time is 0.
    if (!breakpoints.FindCell(row, column, first, second, 1, 1))
        return 0.0;
    BreakpointTable& grid = const_cast<BreakpointTable&>(breakpoints);
    double total = 0.0;
    // The same row and column are read on each page and added up: 2.0 and 0.5 on two pages, both
    // in the table's unit and without a discount code, give 2.5. The loop stops at the smaller of
    // the two counts, so no page is read that does not exist.
    for (int32_t c = 0; c < columnCount && c < grid.PageCount(); ++c)
        total += ApplyDiscount(ColumnToTableUnit(grid.Value(row, column, c), c), fabrication);
    return total;
}
