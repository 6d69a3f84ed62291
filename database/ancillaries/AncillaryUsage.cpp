/*
 * Sums up what a source uses of an ancillary and supplies the texts that describe the source.
 * AncillaryUsageList::Add finds the row for the same source and ancillary or makes one, then adds
 * the amounts to it. The rows belong to the list, while the source pointer in a row is borrowed
 * and must outlive any call of SourceName.
 */
#include "database/ancillaries/AncillaryUsage.h"

#include <new>

#include "core/UiText.h"
#include "database/DbEntry.h"

AncillaryUsage* AncillaryUsage::Clone() const
{
    return new (std::nothrow) AncillaryUsage(*this);
}

VokText AncillaryUsage::SourceKindText() const
{
    // Ordered as the source kinds, which start at 1: kind 3, a seam, reads element 2, text 131.
    static const int32_t kTexts[] = {5933, 132, 131, 1528, 1583, 2681, 25};
    if (sourceKind >= SourceItem && sourceKind <= SourceStiffener)
        return VokText(UiText(kTexts[sourceKind - 1]));
    return VokText(UiText(333));
}

VokText AncillaryUsage::SourceName(int32_t mode) const
{
    // Items have no name to offer here; every other source is an entry.
    const DbEntry* entry = sourceKind > SourceItem && sourceKind <= SourceStiffener
                               ? dynamic_cast<const DbEntry*>(source)
                               : nullptr;
    // A null source, or one that is not a DbEntry, also ends here, as dynamic_cast then gives
    // null.
    if (!entry)
        return VokText();
    if (sourceKind != SourceConnector)
        return entry->Label(DbEntry::LabelAll);
    switch (mode) {
    case 1: {
        if (entry->group.IsEmpty())
            return entry->name;
        VokText text;
        text.Format(u"%s: %s", entry->group.CStr(), entry->name.CStr());
        return text;
    }
    case 2:
        return entry->group;
    default:
        return entry->name;
    }
}

void AncillaryUsageList::Add(int32_t sourceKind, const Storable* source, int32_t classCode,
                             int32_t index, double quantity, double length, double cost,
                             double weight, double fabTime, double installTime,
                             const VokText& code)
{
    // AddUsage passes 0 when there is no ancillary database, so such a use leaves no row.
    if (index == 0)
        return;
    // Tested before the search, so a use without amounts does not create a row.
    if (quantity == 0 && length == 0 && cost == 0 && weight == 0 && fabTime == 0 &&
        installTime == 0)
        return;
    AncillaryUsage* row = nullptr;
    // The four compared fields are the key of a row; the search ends at the first match.
    for (int32_t i = 0; i < rows.Count() && !row; ++i) {
        AncillaryUsage* r = rows.Items()[i];
        if (r && r->sourceKind == sourceKind && r->source == source &&
            r->classCode == classCode && r->ancillaryIndex == index)
            row = r;
    }
    if (!row) {
        row = new (std::nothrow) AncillaryUsage();
        if (!row)
            return;
        row->sourceKind = sourceKind;
        row->source = source;
        row->classCode = classCode;
        row->ancillaryIndex = index;
        rows.InsertAt(row, -1);
    }
    row->quantity += quantity;
    row->length += length;
    row->cost += cost;
    row->weight += weight;
    row->fabTime += fabTime;
    row->installTime += installTime;
    row->productCode = code;
}

// An index out of range gives null; the row stays owned by the list.
AncillaryUsage* AncillaryUsageList::Row(int32_t i) const
{
    return i >= 0 && i < rows.Count() ? rows.Items()[i] : nullptr;
}
