// References of ancillaries to supplier price lists, times tables and, for
// kits, to other ancillaries.
#include "database/ancillaries/AncillaryPart.h"

#include "core/UiText.h"
#include "database/DatabaseConverter.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryLookup.h"
#include "estimating/DbPriceLink.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTableDatabase.h"

namespace {

// Bounds the recursion of CountUses, which has no other stop for a kit that contains itself.
constexpr int32_t RefCountMaxKitDepth = 4;
thread_local int32_t g_countDepth = 0;

// "[qualifier]name" of a table, empty when the number gives none.
VokText TableRef(TimesTableDatabase* tables, int32_t number)
{
    VokText ref;
    // 0 (none) and -1 (name not found) both give an empty text without a lookup.
    TimesTable* table = tables && number > 0 ? tables->Get(number, true) : nullptr;
    if (table)
        ref.Format(u"[%s]%s", table->group.CStr(), table->name.CStr());
    return ref;
}

// The number of the table a stored reference names; -1 when not found.
int32_t FindTable(TimesTableDatabase* tables, const VokText& ref)
{
    // No stored name means no reference, which is 0 and not the -1 of a failed search.
    if (ref.IsEmpty())
        return 0;
    VokText qualifier, tableName;
    bool qualified = false;
    const char16_t* s = ref.CStr();
    const int32_t n = ref.Length();
    int32_t close = -1;
    // Only a bracket at the very start opens a qualifier, and the first ']' closes it. "[A]B"
    // gives close 2, qualifier "A" and name "B"; "[AB" has no end, so the whole text is taken as
    // the name.
    if (n > 0 && s[0] == u'[') {
        for (int32_t i = 1; i < n; ++i) {
            if (s[i] == u']') {
                close = i;
                break;
            }
        }
    }
    // "[]B" comes here too, with close 1: it is qualified by an empty text, which is not the same
    // as having no qualifier.
    if (close > 0) {
        qualified = true;
        for (int32_t i = 1; i < close; ++i)
            qualifier += s[i];
        // Blanks around the qualifier are dropped; the table name is used exactly as stored.
        qualifier.Trim();
        for (int32_t i = close + 1; i < n; ++i)
            tableName += s[i];
    } else {
        tableName = ref;
    }
    // A name that cannot be looked up is -1, not 0: RefreshReferenceNames keeps the stored text
    // for negative indexes but clears it for 0.
    if (!tables)
        return -1;
    // A null qualifier tells the search that the reference named none.
    int32_t number = tables->FindByName(tableName, qualified ? &qualifier : nullptr);
    return number > 0 ? number : -1;
}

// Calls fn for each entry of each break, passing over null slots. A part without breaks gets no
// calls, so callers need no IsKit test.
template <class Fn>
void ForEachEntry(AncillaryPart& part, Fn fn)
{
    for (int32_t b = 0; b < part.kitBreaks.Count(); ++b) {
        AncillaryKitBreak* kitBreak = part.kitBreaks.At(b);
        if (!kitBreak)
            continue;
        for (int32_t i = 0; i < kitBreak->entries.Count(); ++i)
            if (AncillaryEntry* entry = kitBreak->entries.At(i))
                fn(*entry);
    }
}

} // namespace

void AncillaryPart::RefreshReferenceNames(AncillaryDatabase* database,
                                          SupplierGroupDatabase* suppliers,
                                          TimesTableDatabase* fabTables,
                                          TimesTableDatabase* installTables)
{
    // Without a section to look in, the stored names stay as they are.
    if (suppliers) {
        // An index of -1 means the name was not found; the stored text is then the only trace of
        // the reference and must survive. Index 0 does clear it.
        if (supplierGroupIndex >= 0)
            supplierGroupName.Clear();
        if (priceListIndex >= 0)
            priceListName.Clear();
        // A price list number counts within its group, so both are needed. With group 2 and list 0
        // both names end up empty.
        if (supplierGroupIndex > 0 && priceListIndex > 0) {
            if (SupplierGroup* found = suppliers->GetGroup(supplierGroupIndex, true))
                supplierGroupName = found->name;
            // A list that cannot be fetched gets a substitute text as its name, so the reference
            // does not look like an unset one.
            PriceList* list = suppliers->GetPriceList(supplierGroupIndex, priceListIndex, true);
            priceListName = list ? list->name : VokText(UiText(38));
        }
    }
    if (fabTables && fabTableIndex >= 0)
        fabTableRef = TableRef(fabTables, fabTableIndex);
    if (installTables && installTableIndex >= 0)
        installTableRef = TableRef(installTables, installTableIndex);
    if (database) {
        ForEachEntry(*this, [&](AncillaryEntry& entry) {
            AncillaryPart* part = AncillaryOrPlaceholder(database, entry.ancillaryIndex);
            // The null database keeps the call from going into the member's own entries, so the
            // walk ends one level down and kits that refer to each other cannot recurse without
            // end.
            if (part && part != this)
                part->RefreshReferenceNames(nullptr, suppliers, fabTables, installTables);
        });
    }
}

void AncillaryPart::ResolveReferences(AncillaryDatabase* database,
                                      SupplierGroupDatabase* suppliers,
                                      TimesTableDatabase* fabTables,
                                      TimesTableDatabase* installTables)
{
    // Both start at 0, which stays the result unless group and list are both named.
    supplierGroupIndex = 0;
    priceListIndex = 0;
    if (!supplierGroupName.IsEmpty() && !priceListName.IsEmpty()) {
        // These stay 0 when there is no supplier section, and both indexes then become -1. A group
        // found without its list gives a valid group index and a list index of -1.
        int32_t groupNumber = 0, listNumber = 0;
        if (suppliers)
            suppliers->Find(supplierGroupName, priceListName, groupNumber, listNumber);
        supplierGroupIndex = groupNumber > 0 ? groupNumber : -1;
        priceListIndex = listNumber > 0 ? listNumber : -1;
    }
    fabTableIndex = FindTable(fabTables, fabTableRef);
    installTableIndex = FindTable(installTables, installTableRef);
    if (database) {
        // As in RefreshReferenceNames, the members resolve their own references but not those of
        // their entries.
        ForEachEntry(*this, [&](AncillaryEntry& entry) {
            AncillaryPart* part = AncillaryOrPlaceholder(database, entry.ancillaryIndex);
            if (part && part != this)
                part->ResolveReferences(nullptr, suppliers, fabTables, installTables);
        });
    }
}

void AncillaryPart::CountUses(VokDatabase* database, bool countSelf)
{
    // Done before the depth test, so a part at the limit is still counted itself; only what it
    // refers to is left out.
    if (countSelf)
        ++useCount;
    // The outermost call runs at depth 0, so the parts at depths 0 to 3 pass their uses on and the
    // one at depth 4 does not.
    if (!database || g_countDepth >= RefCountMaxKitDepth)
        return;
    // Unowned parts count their references as well: a group, list or table
    // they name must not look unused.
    if (database->suppliers && supplierGroupIndex > 0) {
        if (SupplierGroup* found = database->suppliers->GetGroup(supplierGroupIndex, true))
            ++found->useCount;
        // Nested under the group test because the list number has no meaning without its group.
        if (priceListIndex > 0)
            if (PriceList* list = database->suppliers->GetPriceList(supplierGroupIndex,
                                                                    priceListIndex, true))
                ++list->useCount;
    }
    if (database->fabricationTimes && fabTableIndex > 0)
        if (TimesTable* table = database->fabricationTimes->Get(fabTableIndex, true))
            ++table->useCount;
    if (database->installationTimes && installTableIndex > 0)
        if (TimesTable* table = database->installationTimes->Get(installTableIndex, true))
            ++table->useCount;
    // Raised just around the walk over the entries. Nothing may return between here and the
    // decrement, or later counts on this thread would stop too early.
    ++g_countDepth;
    ForEachEntry(*this, [&](AncillaryEntry& entry) {
        AncillaryPart* part = AncillaryOrPlaceholder(database->ancillaries, entry.ancillaryIndex);
        // Each entry counts its part again, so a part listed in three entries gains three uses,
        // and so do its price list and tables.
        if (part)
            part->CountUses(database, true);
    });
    --g_countDepth;
}

bool AncillaryPart::MapKitReferences(DatabaseConverter* converter)
{
    if (!converter)
        return false;
    // In this mode the indexes are first found again in the target from the stored names, so those
    // names must be current before the conversion. The null database leaves the kit's members
    // alone.
    if (converter->Mode() == DatabaseConverter::ModeAlwaysAdd) {
        VokDatabase* target = converter->Target();
        if (target)
            ResolveReferences(nullptr, target->suppliers, target->fabricationTimes,
                              target->installationTimes);
    }
    for (int32_t b = 0; b < kitBreaks.Count(); ++b) {
        AncillaryKitBreak* kitBreak = kitBreaks.At(b);
        if (!kitBreak)
            continue;
        for (int32_t i = 0; i < kitBreak->entries.Count(); ++i) {
            AncillaryEntry* entry = kitBreak->entries.At(i);
            // Stops at the first entry that fails; the entries before it have already been through
            // the converter, so false does not mean the kit is unchanged.
            if (entry && !converter->ConvertEntry(VokDatabase::SectionAncillaries, entry->ancillaryIndex))
                return false;
        }
    }
    return true;
}

void AncillaryPart::AddPriceLinks(PriceLinkList& links) const
{
    // The part's own code goes first if it has one, then one code per size table row in row order;
    // null rows are skipped. All three registrations below get the same list, which may be empty.
    DynArray<VokText> codes;
    if (!productCode.IsEmpty())
        codes.InsertAt(productCode, -1);
    for (int32_t i = 0; i < sizeTable.maps.Count(); ++i)
        if (const ProductSizeMap* row = sizeTable.maps.Items()[i])
            codes.InsertAt(row->productCode, -1);
    // Tested against 0, so a reference whose name was not found is registered too, with its -1.
    if (supplierGroupIndex != 0 && priceListIndex != 0)
        links.AddPriceReference(supplierGroupIndex, priceListIndex, codes);
    if (fabTableIndex != 0)
        links.AddFabricationReference(fabTableIndex, codes);
    if (installTableIndex != 0)
        links.AddInstallationReference(installTableIndex, codes);
}

bool AncillaryPart::RegisterReferences(DatabaseConverter* converter)
{
    return MapKitReferences(converter);
}

void AncillaryPart::MarkUsed(VokDatabase* database, bool mark)
{
    // With mark false the part's own count stays as it is, but its references and kit members are
    // still counted.
    CountUses(database, mark);
}
