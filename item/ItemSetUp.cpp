// Bringing an item into step with its pattern: the set-up of an item whose
// parts still come from the pattern, the refresh of a catalogue item, the
// update with sub-items, the reset after reading and the current size pair
// written into an end.
#include "item/ItemStruct.h"

#include "database/LocalSettings.h"
#include "database/SetupInfo.h"
#include "database/SpecDatabase.h"
#include "database/VokDatabase.h"
#include "geometry/flat/StoredPart.h"
#include "item/CustomDataDef.h"
#include "item/SubAssemblyInfo.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"

namespace {

// A missing database and a missing entry both count as switched off, so callers then leave the
// item's sizes as they are.
bool ItemSetUpCarriesCurrentSize()
{
    VokDatabase* db = VokDatabase::Get();
    const int32_t* setting = db ? db->localSettings.GetValuePtr(7, 0) : nullptr;
    return setting && *setting != 0;
}

// Writes value into the dim unless the value is 0 or the dim is locked.
void ItemSetUpTakeSize(Pattern* pattern, int32_t dim, double value)
{
    if (value == 0 || pattern->IsDimLocked(dim))
        return;
    if (PatternDim* d = pattern->GetDim(dim))
        d->value = value;
}

// The item's specification, when it names one that exists, applied to it.
void ItemSetUpApplySpecification(ItemStruct& item)
{
    VokDatabase* db = VokDatabase::Get();
    // A specification number below 1 names none. Without the hook or the database the item is left
    // unchanged, and the caller gets no sign of it.
    if (!ItemStruct::specApplier || !db || item.specification < 1)
        return;
    if (const SpecInfo* spec = db->specs.GetSpec(item.specification, true))
        ItemStruct::specApplier(&item, spec);
}

} // namespace

// Fills what the item lacks, brings its lists to the pattern's, then calculates and refreshes the
// end sizes. It returns false without a pattern and for a catalogue item; Update sends the latter
// to RefreshCatalogued instead.
bool ItemStruct::SetUpFromPattern(bool full, bool currentSize)
{
    if (!pattern)
        return false;
    // This comes before the catalogue test, so the pattern is attached to this item even when the
    // call then returns false.
    pattern->SetItem(this);
    if (catalogue)
        return false;
    // Only fields that are still 0 are filled here and below; a value the item already carries
    // wins over the pattern's.
    if (cid == 0)
        cid = pattern->number;
    if (categoryFlags == 0)
        categoryFlags = pattern->GetCategory();
    if (cutType == 0)
        cutType = pattern->GetItemKind();
    // The specification works on the records the item holds now; the calls below may still add or
    // drop some.
    if (full)
        ItemSetUpApplySpecification(*this);

    RebuildEnds();
    SyncSplitters();
    SyncAirturns();
    SyncStiffeners();
    SyncSupport();
    UpdateSealant();

    if (pattern->RecalculateOnAttach() || pattern->CalculateOnAttach())
        pattern->Calculate(0);

    // ApplyCurrentSizeToEnd tests the setting itself; the test is repeated here so that Develop is
    // also skipped when the setting is off.
    if (currentSize && ItemSetUpCarriesCurrentSize()) {
        ApplyCurrentSizeToEnd(-1);
        if (IsSubAssembly())
            pattern->Develop();
    }

    // This runs last, after Calculate and the current size have had their chance to change the
    // dims.
    pattern->RefreshItemEndSizes(1);
    // From here on the item counts as catalogue, so a second call returns false and Update takes
    // its short path.
    if (full)
        catalogue = 1;
    return true;
}

// The counterpart of SetUpFromPattern for catalogue items. Any other item gets the pattern
// attached and, if asked for, its specification applied before the result is false.
bool ItemStruct::RefreshCatalogued(bool product, bool specification, bool calculate)
{
    if (!pattern)
        return false;
    pattern->SetItem(this);
    if (specification)
        ItemSetUpApplySpecification(*this);
    if (!catalogue)
        return false;
    if (cutType == 0)
        cutType = pattern->GetItemKind();

    RebuildEnds();
    SyncSplitters();
    SyncAirturns();
    SyncSupport();
    SyncStiffeners();
    UpdateSealant();

    if (calculate || pattern->RecalculateOnAttach() || pattern->CalculateOnAttach())
        pattern->Calculate(0);

    // Items without a product list that take their size from the run.
    if (product && !this->product && (IsSubAssembly() || (categoryFlags & 0x20) != 0)) {
        // The parameter product hides the member of that name, hence this->product in the test.
        // The -1 picks the pattern's first run end.
        ApplyCurrentSizeToEnd(-1);
        UpdateItem(true, 0);
    }

    if (calculate)
        pattern->RefreshItemEndSizes(1);
    return true;
}

bool ItemStruct::Update(bool recurse, bool /*takeOffSpecification*/, bool currentSize, bool full,
                        VokText* message)
{
    // currentSize is passed on as the product argument. The result is true even without a pattern,
    // and the sub-items are not visited on this path.
    if (catalogue) {
        RefreshCatalogued(currentSize, false, false);
        if (pattern)
            pattern->RefreshItemEndSizes(1);
        return true;
    }
    if (!SetUpFromPattern(full, currentSize))
        return false;
    if (IsSubAssembly() && !subItemsFixed && !pattern->UpdateSubAssembly(message))
        return false;
    // The first sub-item that fails ends the loop, and those before it stay updated. Sub-items get
    // no message, so only this item's own UpdateSubAssembly can fill it.
    if (recurse && IsSubAssembly()) {
        for (int32_t i = 0; i < subAssembly->Count(); ++i) {
            ItemStruct* sub = subAssembly->GetSubItem(i);
            if (sub && !sub->Update(recurse, false, currentSize, full, nullptr))
                return false;
        }
    }
    return true;
}

// Bit 1 of flags takes over the file path and bit 2 lays the item out again. The rest of the reset
// runs whatever the flags are.
void ItemStruct::ResetAfterLoad(int32_t flags, const char16_t* filePath, bool conformCustomData)
{
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        StoredPart* part = storedParts.Items()[i];
        if (!part)
            continue;
        part->nestedCount = 0;
        // Counts pieces over the whole item quantity: a part needed 4 times on an item of quantity
        // 3 leaves 12.
        part->remaining = part->quantity * quantity;
    }
    for (int32_t i = 0; i < ItemCost::FactorCount; ++i)
        cost.factors[i] = 1.0;
    if ((flags & 1) && filePath)
        SetFilePath(filePath, false);
    status.ClearHistory();

    // ItemSpecItem::MaterialFixed answers from this copy, so a later full set-up that turns
    // catalogue on does not fix the material.
    wasCatalogue = catalogue;
    // Any lock that is set becomes 2, so 1 and 2 both end as 2, while 0 stays unlocked.
    if (specLock)
        specLock = 2;
    insSpecLock = insSpecLock ? 2 : 0;

    if (conformCustomData) {
        VokDatabase* db = VokDatabase::Get();
        // The cast gives null for an empty entry or a record of another type, and the custom data
        // then stays as read.
        auto* definitions = db ? dynamic_cast<CustomDataDef*>(
                                     db->setup.keptRecords[SetupInfo::KeptItemCustomData])
                               : nullptr;
        if (definitions)
            definitions->ConformValues(customData);
    }

    if (pattern) {
        if (cid == 0)
            cid = pattern->number;
        if (cutType == 0)
            cutType = pattern->GetItemKind();
        // Unlike cid and cutType, the category is taken from the pattern even when the item
        // already has one.
        categoryFlags = pattern->GetCategory();
        if (flags & 2) {
            bool laidOut = true;
            // SetUpFromPattern refuses catalogue items, so its layout steps are repeated here
            // without the specification or the current size.
            if (catalogue) {
                pattern->SetItem(this);
                RebuildEnds();
                SyncSplitters();
                SyncAirturns();
                SyncSupport();
                SyncStiffeners();
                UpdateSealant();
                if (pattern->RecalculateOnAttach() || pattern->CalculateOnAttach())
                    pattern->Calculate(0);
                pattern->RefreshItemEndSizes(1);
            } else {
                laidOut = SetUpFromPattern(false, false);
            }
            if (laidOut && IsSubAssembly() && !subItemsFixed)
                pattern->UpdateSubAssembly(nullptr);
        }
        pattern->EnsureSetUp();
    }

    // Bit 1 is cleared for the sub-items, so they ignore the path handed down: flags 3 here become
    // 2 there.
    if (subAssembly)
        for (int32_t i = 0; i < subAssembly->Count(); ++i)
            if (ItemStruct* sub = subAssembly->GetSubItem(i))
                sub->ResetAfterLoad(flags & ~1, filePath, conformCustomData);
}

void ItemStruct::ApplyCurrentSizeToEnd(int32_t end)
{
    if (!pattern || pattern->KeepsOwnEndSizes(end) || !ItemSetUpCarriesCurrentSize())
        return;
    // Without end records the item's end number is the pattern's.
    const int32_t patternEnd = end == -1 ? pattern->GetFirstRunEnd() : end;
    if (patternEnd < 0 || patternEnd >= pattern->endDimPairs.Count())
        return;
    const EndDimPair* pair = pattern->endDimPairs.At(patternEnd);
    VokDatabase* db = VokDatabase::Get();
    if (!pair || !db)
        return;
    // Each side is judged by itself: a working width of 600 with a working depth of 0 changes only
    // the width dim.
    ItemSetUpTakeSize(pattern, pair->widthDim, db->workingWidth);
    ItemSetUpTakeSize(pattern, pair->depthDim, db->workingDepth);
}
