// The item's catalogue table at work: the entry that matches the pattern's
// values, the entries that match the current size, and an entry applied to
// the item.
#include "item/ItemStruct.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "database/cad/CatLibList.h"
#include "database/cad/ModelData.h"
#include "item/ConnDef.h"
#include "geometry/flat/StoredPart.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// Largest difference at which two sizes count as equal. It is finer when the setup is not metric,
// and without a database the metric value applies.
double ProductsTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    return db && !db->setup.IsMetric() ? 0.00005 : 0.001;
}

bool ProductsCarryCurrentSize()
{
    // A missing database or a missing setting counts as switched off, so
    // FindProductEntriesForCurrentSize then finds nothing.
    VokDatabase* db = VokDatabase::Get();
    const int32_t* setting = db ? db->localSettings.GetValuePtr(7, 0) : nullptr;
    return setting && *setting != 0;
}

// The pattern dim of a column's unique id, null when none.
PatternDim* ProductsDimById(Pattern* pattern, int32_t id)
{
    for (int32_t i = 0; i < pattern->GetDimCount(); ++i) {
        PatternDim* dim = pattern->GetDim(i);
        if (dim && dim->id == id)
            return dim;
    }
    return nullptr;
}

PatternOption* ProductsOptionByNumber(Pattern* pattern, int32_t number)
{
    for (int32_t i = 0; i < pattern->GetOptionCount(); ++i) {
        PatternOption* option = pattern->GetOption(i);
        if (option && option->number == number)
            return option;
    }
    return nullptr;
}

bool ProductsAnyEntered(const DynPtrArray<DimOptDef>& defs)
{
    for (int32_t i = 0; i < defs.Count(); ++i)
        if (defs.Items()[i] && defs.Items()[i]->entered)
            return true;
    return false;
}

bool ProductsListed(const DynArray<int32_t>* list, int32_t number)
{
    // A null list leaves nothing out. The cast is there only to call Find on a const list; nothing
    // is changed through it.
    return list && const_cast<DynArray<int32_t>*>(list)->Find(number) >= 0;
}

// The column of the product whose dim is the pattern dim at index dim.
int32_t ProductsDimColumn(const CatLibList& list, Pattern* pattern, int32_t dim)
{
    const PatternDim* target = pattern->GetDim(dim);
    if (!target)
        return -1;
    for (int32_t i = 0; i < list.dimDefs.Count(); ++i) {
        const DimOptDef* def = list.dimDefs.Items()[i];
        if (def && def->number == target->id)
            return i;
    }
    return -1;
}

// An index outside the list reads as 0.0. An entry with fewer values than the table has columns is
// therefore compared, and applied, as if the absent values were zero.
double ProductsValue(const DynArray<double>& values, int32_t i)
{
    auto& list = const_cast<DynArray<double>&>(values);
    return i >= 0 && i < list.Count() ? list.At(i) : 0.0;
}

} // namespace

// Returns the index of the first entry whose compared columns all agree with the pattern, or -1.
// The skip lists count only when no dim column is marked as entered; otherwise the entered columns
// alone decide. If no column is left to compare, the first entry that is not null matches.
int32_t ItemStruct::FindCatalogueEntry(const DynArray<int32_t>* skipDims,
                                       const DynArray<int32_t>* skipOptions) const
{
    if (!product || !pattern)
        return -1;
    const double tolerance = ProductsTolerance();
    // Entered columns are the keys; without any, every column not left out.
    const bool keysOnly = ProductsAnyEntered(product->dimDefs);
    for (int32_t e = 0; e < product->EntryCount(); ++e) {
        const CatItemEntry* entry = product->GetEntry(e);
        if (!entry)
            continue;
        bool match = true;
        for (int32_t i = 0; i < product->dimDefs.Count() && match; ++i) {
            const DimOptDef* def = product->dimDefs.Items()[i];
            if (!def || (keysOnly ? !def->entered : ProductsListed(skipDims, def->number)))
                continue;
            // A column whose dim the pattern lacks fails the entry instead of being passed over.
            // For a metric setup, a dim of 250 matches a listed 250.0005, as 0.0005 is below
            // 0.001, but not 250.002.
            const PatternDim* dim = ProductsDimById(pattern, def->number);
            match = dim && std::fabs(dim->value - ProductsValue(entry->dimValues, i)) < tolerance;
        }
        // The key choice made from the dim columns governs the options too: with entered dims,
        // only options that are themselves marked as entered are compared.
        for (int32_t i = 0; i < product->optionDefs.Count() && match; ++i) {
            const DimOptDef* def = product->optionDefs.Items()[i];
            if (!def || (keysOnly ? !def->entered : ProductsListed(skipOptions, def->number)))
                continue;
            const PatternOption* option = ProductsOptionByNumber(pattern, def->number);
            match = option &&
                    std::fabs(option->value - ProductsValue(entry->optionValues, i)) < tolerance;
        }
        if (match)
            return e;
    }
    return -1;
}

// Appends the indexes of the fitting entries to list, in table order, and returns how many were
// added. Entries already in list stay, so the return value equals its length only if it came in
// empty.
int32_t ItemStruct::FindProductEntriesForCurrentSize(DynArray<int32_t>& list) const
{
    VokDatabase* db = VokDatabase::Get();
    if (!product || !pattern || !db || !ProductsCarryCurrentSize())
        return 0;
    const double width = db->workingWidth;
    double depth = db->workingDepth;
    // A working size of zero means that this side is not compared; with both at zero there is
    // nothing to look for.
    if (width == 0 && depth == 0)
        return 0;
    // The first run end tells which pair of pattern dims holds width and depth. Its index must be
    // valid for endDimPairs, while the connector list may be shorter, which leaves the connector
    // null and the depth out of the comparison.
    const int32_t end = pattern->GetFirstRunEnd();
    if (end < 0 || end >= pattern->endDimPairs.Count())
        return 0;
    const EndDimPair* pair = pattern->endDimPairs.At(end);
    if (!pair)
        return 0;
    // Only ends of two sizes compare the depth.
    const ConnDef* connector = end < connectors.Count() ? connectors.Items()[end] : nullptr;
    if (!connector || (connector->shape != 1 && connector->shape != 3))
        depth = 0;
    // The pair holds indexes of pattern dims, while table columns are keyed by dim id, so each is
    // translated here. The result is -1 when the table has no such column.
    const int32_t widthColumn = ProductsDimColumn(*product, pattern, pair->widthDim);
    const int32_t depthColumn = ProductsDimColumn(*product, pattern, pair->depthDim);
    const double tolerance = ProductsTolerance();
    int32_t added = 0;
    for (int32_t e = 0; e < product->EntryCount(); ++e) {
        const CatItemEntry* entry = product->GetEntry(e);
        if (!entry)
            continue;
        // A width that is asked for but has no column rejects every entry. With a width of 300 and
        // a tolerance of 0.001, a listed 300.0004 stays and 300.002 is dropped.
        if (width != 0 &&
            (widthColumn < 0 || std::fabs(ProductsValue(entry->dimValues, widthColumn) - width) >= tolerance))
            continue;
        if (depth != 0 &&
            (depthColumn < 0 || std::fabs(ProductsValue(entry->dimValues, depthColumn) - depth) >= tolerance))
            continue;
        list.InsertAt(e, -1);
        ++added;
    }
    return added;
}

// Copies one table entry into the item: first the options and dims, then the fields that the
// product's flags enable, then the model. Returns 1 when the closing rebuild or update succeeds,
// else 0. A refusal at the entry check leaves the item untouched, but a later failure leaves the
// copied values in place.
int32_t ItemStruct::ApplyProductEntry(int32_t index, bool update)
{
    const CatItemEntry* entry = product ? product->GetEntry(index) : nullptr;
    if (!pattern || !catalogue || !productLinked || !entry)
        return 0;
    description = entry->name;
    const double tolerance = ProductsTolerance();
    bool changed = false;
    for (int32_t i = 0; i < product->optionDefs.Count(); ++i) {
        const DimOptDef* def = product->optionDefs.Items()[i];
        PatternOption* option = def ? ProductsOptionByNumber(pattern, def->number) : nullptr;
        const double value = ProductsValue(entry->optionValues, i);
        // Values within the tolerance are left alone, so applying the same entry twice does not
        // count as a change and causes no recalculation.
        if (option && std::fabs(option->value - value) > tolerance) {
            option->value = value;
            changed = true;
        }
    }
    for (int32_t i = 0; i < product->dimDefs.Count(); ++i) {
        const DimOptDef* def = product->dimDefs.Items()[i];
        PatternDim* dim = def ? ProductsDimById(pattern, def->number) : nullptr;
        const double value = ProductsValue(entry->dimValues, i);
        if (dim && std::fabs(dim->value - value) > tolerance) {
            dim->value = value;
            changed = true;
        }
    }
    // One recalculation after all options and dims are in place, so the pattern is not computed
    // from a mix of old and new values.
    if (changed)
        pattern->Calculate(0);
    if (product->hasArea) {
        cost.values[ItemCost::SheetArea].value = entry->area;
        cost.values[ItemCost::SheetArea].locked = 1;
    }
    if (product->hasWeight) {
        cost.values[ItemCost::MetalWeight].locked = 0;
        cost.values[ItemCost::MetalWeight].value = entry->weight;
        cost.values[ItemCost::MetalWeight].locked = 1;
    }
    if (product->hasAlias)
        alias = entry->alias;
    if (product->hasOrder)
        order = entry->orderCode;
    if (product->hasCadBlock)
        cadBlock = entry->cadBlock;
    if (product->hasDatabaseId)
        databaseId = entry->databaseId;
    if (product->hasBoughtOut)
        boughtOut = entry->boughtOut;
    // An absent or empty model keeps the shell that the pattern already has.
    if (entry->model && !entry->model->shell.IsEmpty(true))
        if (Shell3D* shell = pattern->GetModelShell())
            ModelData::CopyShell(entry->model->shell, *shell);
    // Only a real change with update set takes the full rebuild, and it returns without reaching
    // the stored-part totals below. Every other case goes through Update.
    if (changed && update)
        return RebuildItem(true, false, false, false, 0) ? 1 : 0;
    if (!Update(true, false, false, false, nullptr))
        return 0;
    // Parts with no nested pieces start their remaining count afresh: 4 per item with an item
    // quantity of 3 gives 12. Parts with nested pieces keep their count.
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        StoredPart* stored = storedParts.Items()[i];
        if (stored && stored->nestedCount == 0)
            stored->remaining = stored->quantity * quantity;
    }
    return 1;
}

// Applies the first entry that fits the current working size and sets the description to suit. No
// match clears the description and leaves the rest of the item alone. The flag is passed on as
// ApplyProductEntry's update.
void ItemStruct::ApplyMatchingProduct(bool apply)
{
    if (!product)
        return;
    DynArray<int32_t> matches;
    if (FindProductEntriesForCurrentSize(matches) == 0) {
        description.Clear();
        return;
    }
    ApplyProductEntry(matches.At(0), apply);
    if (matches.Count() < 2)
        return;
    VokDatabase* db = VokDatabase::Get();
    const int32_t* setting = db ? db->localSettings.GetValuePtr(0, 0) : nullptr;
    // With this setting on and entered columns present, the description stays the first match's
    // name, as ApplyProductEntry set it.
    if (setting && *setting != 0 && ProductsAnyEntered(product->dimDefs))
        return;
    // The beginning that the names of all matching entries share.
    VokText shared = product->GetEntry(matches.At(0))->name;
    // The shared text shrinks with each further name: "Bend 90 long" and "Bend 90 short" leave
    // "Bend 90 ", trailing space included. Names with nothing in common leave an empty
    // description. GetEntry needs no null check here because null entries never enter the matches.
    for (int32_t m = 1; m < matches.Count(); ++m) {
        const VokText& name = product->GetEntry(matches.At(m))->name;
        int32_t n = 0;
        while (n < shared.Length() && n < name.Length() && shared.CStr()[n] == name.CStr()[n])
            ++n;
        VokText cut;
        for (int32_t i = 0; i < n; ++i)
            cut.AppendChar(shared.CStr()[i]);
        shared = cut;
    }
    description = shared;
}
