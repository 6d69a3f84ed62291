/*
 * Holds rows of width, height and product code and finds the code for a given size, where a 0
 * dimension in a row fits any value. The table owns its rows in an array that may contain empty
 * entries, and copying, comparing and sorting all allow for them. Clone and Equals work on whole
 * tables, so a caller can keep a copy and later tell whether anything changed. The order of the
 * rows matters, because Lookup lets later rows override earlier ones.
 */
#include "database/ancillaries/ProductSizeTable.h"

#include <cmath>
#include <new>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// Rows a stream may declare (bounds a damaged count).
constexpr int32_t MaxStoredRows = 1000000;

double SizeTableLengthTolerance()
{
    VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

// A tolerance of 0 is replaced by 0.01, so 100 and 100.005 are then the same length. The limit
// itself still counts as equal.
bool SameLength(double a, double b, double tolerance)
{
    if (tolerance == 0)
        tolerance = 0.01;
    return std::fabs(a - b) <= tolerance;
}

// Dimension order of rows: ascending, 0 (any) last.
bool DimensionBefore(double a, double b)
{
    if (a == 0)
        return false;
    if (b == 0)
        return true;
    return a <= b;
}

// Empty entries go behind all real rows: the answer is 1 when b is empty and 0 when just a is.
int RowBefore(const ProductSizeMap* a, const ProductSizeMap* b)
{
    if (!a || !b)
        return b == nullptr;
    return ProductSizeMap::SortBefore(*a, *b) ? 1 : 0;
}

} // namespace

// ---- ProductSizeMap ------------------------------------------------------

ProductSizeMap::ProductSizeMap(double width, double height, const VokText& code)
    : size(width, height), productCode(code)
{
}

Storable* ProductSizeMap::Create()
{
    return new (std::nothrow) ProductSizeMap();
}

void ProductSizeMap::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(size.Width());
    archive.TransferDouble(size.Height());
    archive.TransferText(productCode);
    archive.EndObject();
}

ProductSizeMap* ProductSizeMap::Clone() const
{
    ProductSizeMap* copy = new (std::nothrow) ProductSizeMap(size.Width(), size.Height(), productCode);
    // The constructor takes no tolerance, and Equals depends on it, so it is carried over
    // separately.
    if (copy)
        copy->size.SetTolerance(size.Tolerance());
    return copy;
}

bool ProductSizeMap::Equals(const ProductSizeMap& other) const
{
    return SameLength(size.Width(), other.size.Width(), size.Tolerance()) &&
           SameLength(size.Height(), other.size.Height(), size.Tolerance()) &&
           productCode.EqualsExact(other.productCode);
}

// Width decides first, then height, each ascending with 0 last: (100, 200), (100, 0), (0, 200) is
// in order. Rows of equal size count as ordered either way.
bool ProductSizeMap::SortBefore(const ProductSizeMap& a, const ProductSizeMap& b)
{
    if (a.size.Width() != b.size.Width())
        return DimensionBefore(a.size.Width(), b.size.Width());
    if (a.size.Height() != b.size.Height())
        return DimensionBefore(a.size.Height(), b.size.Height());
    return true;
}

// ---- ProductSizeTable ----------------------------------------------------

ProductSizeTable::~ProductSizeTable()
{
}

Storable* ProductSizeTable::Create()
{
    return new (std::nothrow) ProductSizeTable();
}

void ProductSizeTable::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        maps.DeleteAll();
        int32_t count = 0;
        archive.Transfer(count);
        // The count is checked before any row is read, so a damaged one cannot drive the loop. An
        // error already raised is kept.
        if (count < 0 || count > MaxStoredRows || !archive.CountFits(count, 4)) {
            if (!archive.HasError())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            archive.EndObject();
            return;
        }
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            Storable* made = archive.ReadNewObjectSkipping();
            ProductSizeMap* row = dynamic_cast<ProductSizeMap*>(made);
            // An object of another class is deleted and leaves an empty entry, so the rows after
            // it keep their positions. Such entries at the end are trimmed below.
            if (!row)
                delete made;
            maps.InsertAt(row, -1);
        }
        while (maps.Count() > 0 && !maps.Last())
            maps.RemoveAt(-1, false);
    } else {
        // Gaps are not written: the stream has no marker for them.
        int32_t count = 0;
        for (int32_t i = 0; i < maps.Count(); ++i)
            if (maps.At(i))
                ++count;
        archive.Transfer(count);
        for (int32_t i = 0; i < maps.Count(); ++i)
            archive.WriteObject(maps.At(i));
    }
    archive.EndObject();
}

void ProductSizeTable::Assign(const ProductSizeTable& other)
{
    // Without this test, assigning a table to itself would delete the rows it is about to copy.
    if (&other == this)
        return;
    maps.DeleteAll();
    for (int32_t i = 0; i < other.maps.Count(); ++i) {
        const ProductSizeMap* row = other.maps.Items()[i];
        maps.InsertAt(row ? row->Clone() : nullptr, -1);
    }
}

ProductSizeTable* ProductSizeTable::Clone() const
{
    ProductSizeTable* copy = new (std::nothrow) ProductSizeTable();
    if (copy)
        copy->Assign(*this);
    return copy;
}

// Compares position by position, so the same rows in another order are not equal, and an empty
// entry matches just another empty one.
bool ProductSizeTable::Equals(const ProductSizeTable& other) const
{
    if (maps.Count() != other.maps.Count())
        return false;
    for (int32_t i = 0; i < maps.Count(); ++i) {
        const ProductSizeMap* a = maps.Items()[i];
        const ProductSizeMap* b = other.maps.Items()[i];
        if (!a || !b) {
            if (a != b)
                return false;
            continue;
        }
        if (!a->Equals(*b))
            return false;
    }
    return true;
}

// Goes through the whole table and keeps the last match. With (100, 200) giving A followed by
// (100, 0) giving B, a size of 100 by 200 gives B. No match gives an empty text, as does a
// matching row without a code.
VokText ProductSizeTable::Lookup(double width, double height) const
{
    const double t = SizeTableLengthTolerance();
    const ProductSizeMap* found = nullptr;
    for (int32_t i = 0; i < maps.Count(); ++i) {
        const ProductSizeMap* row = maps.Items()[i];
        if (!row)
            continue;
        const double w = row->size.Width();
        const double h = row->size.Height();
        if ((w == 0 || std::fabs(width - w) < t) && (h == 0 || std::fabs(height - h) < t))
            found = row;
    }
    return found ? found->productCode : VokText();
}

// The array sorts by its current condition, so RowBefore is set for the sort and the earlier
// condition is put back afterwards.
void ProductSizeTable::Sort()
{
    if (maps.Count() < 2)
        return;
    DynPtrArray<ProductSizeMap>::ConditionFn previous = maps.Condition();
    maps.SetCondition(&RowBefore);
    maps.SortAll();
    maps.SetCondition(previous);
}

void ProductSizeTable::Clear()
{
    maps.DeleteAll();
}
