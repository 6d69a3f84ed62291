/*
 * Holds the offset rules as storable objects: single break points and the table that keeps them in
 * order. Copying and comparing a table go entry by entry through the shared stored-list helpers,
 * while a break point handles its own three fields. Both classes have to be registered under their
 * class ids, with Create as the factory that supplies an empty object.
 */
#include "design/OffsetBreakPointTable.h"

#include <cmath>

#include "core/UiText.h"
#include "persist/StoredObjectList.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

// ---- OffsetBreakPoint ------------------------------------------------------------

OffsetBreakPoint::OffsetBreakPoint(const OffsetBreakPoint& other) : Storable(other)
{
    Assign(other);
}

OffsetBreakPoint::~OffsetBreakPoint() = default;

Storable* OffsetBreakPoint::Create()
{
    return new OffsetBreakPoint();
}

void OffsetBreakPoint::Assign(const OffsetBreakPoint& other)
{
    if (&other == this)
        return;
    name = other.name;
    value = other.value;
    limitKind = other.limitKind;
}

// Values closer than 0.0001 count as equal, so 0.5 and 0.50005 match while 0.5 and 0.5002 do not.
bool OffsetBreakPoint::Equals(const OffsetBreakPoint& other) const
{
    return name.EqualsExact(other.name) && limitKind == other.limitKind &&
           std::fabs(value - other.value) < 0.0001;
}

// The order of the transfers is the stored layout, so a field moved here no longer lines up with
// data already saved. EndObject closes the record and must stay last.
void OffsetBreakPoint::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferDouble(value);
    archive.Transfer(limitKind);
    archive.EndObject();
}

// The two factor kinds show the size they multiply as a product in brackets; a plain length has no
// product.
VokText OffsetLimitKindLabel(int32_t limitKind)
{
    VokText label;
    switch (limitKind) {
    case OffsetBreakPoint::LimitLength:
        label.Format(u"%s %s", UiText(5439), UiText(135));
        break;
    case OffsetBreakPoint::LimitDepthFactor:
        label.Format(u"%s (%s x %s)", UiText(5439), UiText(1), UiText(135));
        break;
    case OffsetBreakPoint::LimitWidthFactor:
        label.Format(u"%s (%s x %s)", UiText(5439), UiText(50), UiText(135));
        break;
    default:
        break;
    }
    return label;
}

// ---- OffsetBreakPointTable -------------------------------------------------------

OffsetBreakPointTable::OffsetBreakPointTable(const OffsetBreakPointTable& other) : Storable(other)
{
    Assign(other);
}

OffsetBreakPointTable::~OffsetBreakPointTable() = default;

Storable* OffsetBreakPointTable::Create()
{
    return new OffsetBreakPointTable();
}

void OffsetBreakPointTable::Assign(const OffsetBreakPointTable& other)
{
    CopyStoredObjectList(entries, other.entries);
}

// An index outside the table gives null, so callers can probe without checking Count first.
OffsetBreakPoint* OffsetBreakPointTable::EntryAt(int32_t index) const
{
    return index >= 0 && index < entries.Count() ? entries.Items()[index] : nullptr;
}

bool OffsetBreakPointTable::Equals(const OffsetBreakPointTable& other) const
{
    return StoredObjectListsEqual(entries, other.entries);
}

void OffsetBreakPointTable::Serialise(StoreArchive& archive)
{
    TransferStoredObjectList(archive, entries, StoredListSlots::KeepSlots);
    archive.EndObject();
}

// Each class is registered only if its id is not yet known, so calling this again changes nothing.
void RegisterOffsetBreakPointClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(OffsetBreakPoint::ClassIdValue))
        RegisterStorableClass(registry, &OffsetBreakPoint::Create, OffsetBreakPoint::ClassIdValue,
                              u"OffsetBreakPoint");
    if (!registry->HasClass(OffsetBreakPointTable::ClassIdValue))
        RegisterStorableClass(registry, &OffsetBreakPointTable::Create,
                              OffsetBreakPointTable::ClassIdValue, u"OffsetBreakPointTable");
}
