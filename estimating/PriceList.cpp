/*
 * Looks up, sets, copies and stores the prices of one list, by product code or by two size values.
 * tables, tableDiscounts and tableNames are parallel: one index means the same size table in all
 * three, so AddTable, RemoveTable and Assign change them together. A size lookup goes from the
 * material to a table, then to a cell, then through the table's discount and the supplier group's
 * discounts. Product lines can be null after a read or copy, and FindProduct passes over those.
 * OnApplication is a marker and bypasses the discounts.
 */
#include "estimating/PriceList.h"

#include <new>

#include "core/UiText.h"
#include "database/BreakpointTable.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "estimating/ProductEntry.h"
#include "estimating/SupplierGroupDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// Null when there is no supplier database; callers then leave the price without group discounts.
const SupplierGroup* GroupOf(int32_t groupNumber)
{
    SupplierGroupDatabase* suppliers = VokDatabase::Get()->suppliers;
    return suppliers ? suppliers->GetGroup(groupNumber, true) : nullptr;
}

} // namespace

PriceList::PriceList()
{
    AddTable(VokText(), 0.0, -1);
}

PriceList::PriceList(const PriceList& other) : Storable(other)
{
    Assign(other);
}

PriceList::~PriceList() = default;

uint32_t PriceList::ClassId() const
{
    return ClassIdValue;
}

Storable* PriceList::Create()
{
    return new (std::nothrow) PriceList();
}

BreakpointTable* PriceList::Table(int32_t index) const
{
    return index >= 0 && index < tables.Count() ? tables.Items()[index] : nullptr;
}

void PriceList::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    // RemoveTable can leave the list empty, but the code below uses index 0 of all three arrays.
    if (tables.Count() == 0)
        AddTable(VokText(), 0.0, -1);
    int32_t unit1 = axis1Unit.Get();
    int32_t unit2 = axis2Unit.Get();
    double discount0 = tableDiscounts.Count() > 0 ? tableDiscounts.At(0) : 0.0;
    VokText name0 = *tableNames.At(0);

    archive.TransferText(name);
    archive.Transfer(axis1Kind);
    archive.Transfer(axis2Kind);
    archive.Transfer(unit1);
    archive.Transfer(unit2);
    archive.TransferDouble(discount0);
    archive.Transfer(perLength);
    archive.TransferText(notes);
    archive.TransferText(reference);
    archive.Transfer(axis1Rule);
    archive.Transfer(axis2Rule);
    archive.TransferText(name0);
    archive.NextSection();
    if (reading) {
        axis1Unit.Set(unit1);
        axis2Unit.Set(unit2);
        tableDiscounts.At(0) = discount0;
        *tableNames.At(0) = name0;
    }
    archive.TransferObject(tables.At(0));

    int32_t count = tables.Count();
    archive.Transfer(count);
    // count includes table 0, already read above, so only count - 1 more have to fit. On a damaged
    // count the loop is skipped and table 0 stays; an error raised earlier is kept.
    if (reading && count > 1 && (count > MaxStoredCount || !archive.CountFits(count - 1, 8))) {
        if (!archive.HasError())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        count = 0;
    }
    for (int32_t i = 1; i < count && !archive.HasError(); ++i) {
        if (reading && i >= tables.Count())
            AddTable(VokText(), 0.0, -1);
        archive.TransferObject(tables.At(i));
        archive.TransferDouble(tableDiscounts.At(i));
        archive.TransferText(*tableNames.At(i));
    }

    if (reading) {
        products.DeleteAll(true);
        products.Clear();
    }
    int32_t lines = products.Count();
    archive.Transfer(lines);
    if (reading) {
        if (lines < 0 || lines > MaxStoredCount || !archive.CountFits(lines, 4)) {
            if (!archive.HasError())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            lines = 0;
        }
        for (int32_t i = 0; i < lines && !archive.HasError(); ++i) {
            Storable* made = archive.ReadNewObject();
            ProductEntry* line = dynamic_cast<ProductEntry*>(made);
            // A null takes the place of an object that is not a product line, so later lines keep
            // their index.
            if (!line || archive.HasError()) {
                delete made;
                products.InsertAt(nullptr, -1);
                continue;
            }
            products.InsertAt(line, -1);
        }
        // Nulls at the end are cut off while inner ones stay: line, null, line, null becomes three
        // entries.
        while (products.Count() > 0 && !products.Last())
            products.SetSize(products.Count() - 1);
    } else {
        for (int32_t i = 0; i < lines; ++i)
            archive.WriteObject(products.At(i));
    }

    int32_t storedKind = kind;
    if (reading)
        storedKind = KindSizeTables;   // files written before the kind ended here
    archive.Transfer(storedKind);
    if (reading) {
        kind = storedKind;
        // In table 0, cells above 2000000 become the current marker: 2500000 turns into -1000001,
        // while exactly 2000000 stays a price. GetTablePrice tests only for the marker.
        if (kind == KindSizeTables) {
            BreakpointTable* first = tables.At(0);
            for (int32_t p = 0; p < first->PageCount(); ++p)
                for (int32_t r = 0; r < first->RowCount(); ++r)
                    for (int32_t c = 0; c < first->ColumnCount(); ++c)
                        if (first->Value(r, c, p) > OldOnApplication)
                            first->Value(r, c, p) = OnApplication;
        }
    }
    archive.EndObject();
}

void PriceList::Assign(const PriceList& other)
{
    // Without this test the deletes below would destroy the source of the copy.
    if (&other == this)
        return;
    useCount = other.useCount;
    kind = other.kind;
    name = other.name;
    notes = other.notes;
    axis1Kind = other.axis1Kind;
    axis1Rule = other.axis1Rule;
    axis2Kind = other.axis2Kind;
    axis2Rule = other.axis2Rule;
    axis1Unit = other.axis1Unit;
    axis2Unit = other.axis2Unit;
    tables.DeleteAll(true);
    tables.Clear();
    tableDiscounts.RemoveAll();
    tableNames.DeleteAll(true);
    tableNames.Clear();
    // All three arrays gain one element per pass, and a null source table becomes a new blank one,
    // so the indexes stay parallel.
    for (int32_t i = 0; i < other.tables.Count(); ++i) {
        const BreakpointTable* source = other.tables.Items()[i];
        tables.InsertAt(source ? BreakpointTable::Clone(*source) : new BreakpointTable(), -1);
        tableDiscounts.InsertAt(const_cast<PriceList&>(other).tableDiscounts.At(i), -1);
        const VokText* tableName = other.tableNames.Items()[i];
        tableNames.InsertAt(new VokText(tableName ? *tableName : VokText()), -1);
    }
    if (tables.Count() == 0)
        AddTable(VokText(), 0.0, -1);
    CopyProductsFrom(other);
    perLength = other.perLength;
    reference = other.reference;
}

void PriceList::CopyProductsFrom(const PriceList& other)
{
    if (&other == this)
        return;
    products.DeleteAll(true);
    products.Clear();
    for (int32_t i = 0; i < other.products.Count(); ++i) {
        const ProductEntry* line = other.products.Items()[i];
        products.InsertAt(line ? line->Clone() : nullptr, -1);
    }
}

// ---- product lines ----------------------------------------------------------------

int32_t PriceList::FindProduct(const VokText& code) const
{
    const int32_t n = products.Count();
    for (int32_t k = 0; k < n; ++k) {
        const int32_t back = n - 1 - k;
        if (k > back)
            break;
        const ProductEntry* front = products.Items()[k];
        if (front && front->code.EqualsExact(code))
            return k;
        const ProductEntry* last = products.Items()[back];
        if (k < back && last && last->code.EqualsExact(code))
            return back;
    }
    return -1;
}

double PriceList::GetProductPrice(const VokText& code, int32_t groupNumber, bool applyDiscounts,
                                  int32_t* perLengthOut, int32_t* line, VokText* note) const
{
    const int32_t index = FindProduct(code);
    if (index < 0)
        return 0.0;
    const ProductEntry* entry = products.Items()[index];
    const ProductEntryInfo& record = entry->Record(0);
    double price = entry->GetRecordCount() > 0 ? record.price : 0.0;
    if (perLengthOut)
        *perLengthOut = record.perLength;
    if (line)
        *line = index + 1;
    // A price on application is never discounted: it would turn into a price.
    if (applyDiscounts && price != OnApplication) {
        if (const SupplierGroup* group = GroupOf(groupNumber))
            price = group->discounts.ApplyDiscount(price, record.discountCode, group->uplift, note);
    }
    return price;
}

bool PriceList::SetProductPrice(const VokText& code, int32_t perLengthFlag, double price)
{
    if (code.IsEmpty())
        return false;
    int32_t index = FindProduct(code);
    // perLengthFlag and the status are set only on a new line; an existing line keeps both and
    // just gets the price.
    if (index < 0) {
        ProductEntry* line = new ProductEntry(code, 1);
        line->GetPerLength(0) = perLengthFlag;
        line->GetStatus(0) = ProductEntryInfo::StatusOnApplication;
        products.InsertAt(line, -1);
        index = products.Count() - 1;
    }
    products.At(index)->GetPrice(0) = price;
    return true;
}

// ---- size tables --------------------------------------------------------------------

int32_t PriceList::FindTableForMaterial(int32_t material) const
{
    if (material < 0)
        return 0;
    const MaterialDatabase& materials = VokDatabase::Get()->materials;
    if (material >= materials.Count())
        return -1;
    const MaterialDef* def = materials.GetMaterial(material, true);
    if (!def)
        return -1;
    // An empty name matches any material, so the order of the tables matters: with names "Steel"
    // and "" copper gets table 1, but with "" first every known material gets table 0.
    for (int32_t i = 0; i < tableNames.Count(); ++i) {
        const VokText* tableName = tableNames.Items()[i];
        if (!tableName || tableName->IsEmpty() || tableName->Equals(def->name))
            return i;
    }
    return -1;
}

// The group's discounts work on the price already reduced by the table's. 200 at 10 percent gives
// 180 before the group step; a negative percentage raises the price, and 0 adds no step to note.
void PriceList::ApplyTableDiscount(double& price, int32_t table, int32_t groupNumber,
                                   VokText* note) const
{
    const double d = const_cast<PriceList*>(this)->tableDiscounts.At(table);
    if (d != 0.0) {
        price -= price * d / 100.0;
        if (note) {
            VokText number;
            number.SetReal(d, 0, 5);
            VokText step;
            // The percent sign goes in as an argument because a bare one would start a format
            // item.
            step.Format(u" - %s @ %s%c", UiText(2735), number.CStr(), u'%');
            *note += step;
        }
    }
    if (const SupplierGroup* group = GroupOf(groupNumber))
        price = group->discounts.ApplyDiscount(price, VokText(), group->uplift, note);
}

double PriceList::GetTablePrice(double value1, double value2, int32_t material,
                                int32_t groupNumber, bool applyDiscounts, VokText* note,
                                int32_t* cell) const
{
    const int32_t table = FindTableForMaterial(material);
    const BreakpointTable* grid = Table(table);
    if (!grid)
        return 0.0;
    // An axis of kind 0 is not in use, so the caller's value for it is dropped before the search.
    if (axis1Kind == 0)
        value1 = NoValue;
    if (axis2Kind == 0)
        value2 = NoValue;
    if (value1 == NoValue && value2 == NoValue)
        return 0.0;
    double price = 0.0;
    int32_t row = 0, column = 0;
    if (grid->FindCell(row, column, value1, value2, axis1Rule, axis2Rule)) {
        price = const_cast<BreakpointTable*>(grid)->Value(row, column, 0);
        // Cells are numbered from 1 down each column: with 4 rows, row 2 of column 1 (both counted
        // from 0) gives 2 + 4 * 1 + 1 = 7.
        if (cell)
            *cell = row + grid->RowCount() * column + 1;
        // A cell without a value counts as 0. OnApplication has to return here, since a discount
        // would change -1000001 into some other number.
        if (price == NoValue)
            price = 0.0;
        else if (price == OnApplication)
            return price;
    }
    if (applyDiscounts)
        ApplyTableDiscount(price, table, groupNumber, note);
    return price;
}

int32_t PriceList::AddTable(const VokText& tableName, double discount, int32_t copyFrom)
{
    BreakpointTable* table = new BreakpointTable();
    // Only the grid is copied; the discount and the name come from the arguments. An index out of
    // range, such as -1, gives a blank table.
    if (copyFrom >= 0 && copyFrom < tables.Count() && tables.At(copyFrom))
        table->Assign(*tables.At(copyFrom));
    tables.InsertAt(table, -1);
    tableDiscounts.InsertAt(discount, -1);
    tableNames.InsertAt(new VokText(tableName), -1);
    return tables.Count() - 1;
}

bool PriceList::RemoveTable(int32_t index)
{
    if (index < 0 || index >= tables.Count() || !tables.At(index))
        return false;
    // Later tables move down by one, so an index a caller has kept may now mean another table.
    tables.RemoveAt(index, true);
    tableDiscounts.RemoveAt(index);
    tableNames.RemoveAt(index, true);
    return true;
}

bool PriceList::SetTablePrice(double value1, double value2, int32_t material, double price)
{
    BreakpointTable* grid = Table(FindTableForMaterial(material));
    if (!grid)
        return false;
    if (axis1Kind == 0)
        value1 = NoValue;
    if (axis2Kind == 0)
        value2 = NoValue;
    if (value1 == NoValue && value2 == NoValue)
        return false;
    int32_t row = 0, column = 0;
    // The axis rules are those of GetTablePrice, so this sets the cell a lookup with the same
    // values would read. With rule 1 and breakpoints 100 and 200, a value of 120 sets the price at
    // 200.
    if (!grid->FindCell(row, column, value1, value2, axis1Rule, axis2Rule))
        return false;
    grid->Value(row, column, 0) = price;
    return true;
}

void PriceList::SetAllPrices(double price)
{
    // The kind picks what changes: a product list leaves its size tables as they are, and a size
    // list leaves its product lines.
    if (kind != KindSizeTables) {
        for (int32_t i = 0; i < products.Count(); ++i) {
            ProductEntry* line = products.At(i);
            if (line && line->GetRecordCount() > 0)
                line->GetPrice(0) = price;
        }
        return;
    }
    for (int32_t i = 0; i < tables.Count(); ++i)
        if (BreakpointTable* table = tables.At(i))
            table->Fill(price, -1);
}
