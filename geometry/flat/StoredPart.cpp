// StoredPart: construction, copies, the item link, the stream, naming and
// copy counts.
#include "geometry/flat/StoredPart.h"

#include <new>

#include "geometry/flat/Part.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// Shared by all stored parts and never deleted here, so the installer keeps ownership. It is null
// until SetItemAccess is called, and the code below tests for that before use.
StoredPartItemAccess* g_itemAccess = nullptr;

// A presence word and the object; reading drops what the field held and
// leaves it null for an absent or unknown object.
void TransferOwned(StoreArchive& archive, Storable*& object)
{
    int32_t present = object ? 1 : 0;
    if (archive.IsReading()) {
        delete object;
        object = nullptr;
        // The word from the stream replaces this; an old object's presence must not leak into the
        // result.
        present = 0;
    }
    archive.TransferInt32(present);
    if (present != 1)
        return;
    if (archive.IsWriting())
        archive.WriteObject(object);
    else
        object = archive.ReadNewObjectSkipping();
}

void TransferReservedInt(StoreArchive& archive)
{
    // Holds a place in the stream: zero is written, and a value read is dropped. Removing a call
    // would shift every field after it.
    int32_t unused = 0;
    archive.TransferInt32(unused);
}

void TransferReservedDouble(StoreArchive& archive)
{
    double unused = 0;
    archive.TransferDouble(unused);
}

// Position of the split in the item's list of expanded parts, -1 when absent.
int32_t IndexOfExpanded(const ItemStruct* item, const ExpandedPart* expanded)
{
    // The match is by pointer, not by content, so an equal split belonging to another item is not
    // found.
    if (!item || !expanded || !g_itemAccess)
        return -1;
    const int32_t n = g_itemAccess->GetExpandedCount(item);
    for (int32_t i = 0; i < n; ++i) {
        if (g_itemAccess->GetExpanded(item, i) == expanded)
            return i;
    }
    return -1;
}

} // namespace

StoredPartItemAccess::~StoredPartItemAccess() = default;

void StoredPart::SetItemAccess(StoredPartItemAccess* access)
{
    g_itemAccess = access;
}

StoredPartItemAccess* StoredPart::GetItemAccess()
{
    return g_itemAccess;
}

// Without an item or item access, material and gauge stay at -1. The second-material branch also
// takes the item's mode, and a mode other than 0 is what IsMaterialLocked reports.
StoredPart::StoredPart(ItemStruct* owner, bool secondMaterial)
    : quantity(1), nestedCount(0), expandedIndex(-1), item(owner), expanded(nullptr),
      part(nullptr), checkFlags(0), material(-1), gauge(-1), number(0), remaining(0),
      unlimited(0), altMaterialMode(0), area(0), areaValid(0), sizeValid(0), fixedAngle(0),
      angleFreedom(FreeAngle), nestAngle(FreeAngle), gaugeRange(0), partKind(0),
      drillInfo(nullptr)
{
    if (!item || !g_itemAccess)
        return;
    if (secondMaterial) {
        altMaterialMode = g_itemAccess->GetAltMaterialMode(item);
        material = g_itemAccess->GetAltMaterial(item);
        gauge = g_itemAccess->GetAltGauge(item);
    } else {
        material = g_itemAccess->GetMaterial(item);
        gauge = g_itemAccess->GetGauge(item);
    }
}

// Delegates with a null item so that nothing is looked up, then stores the caller's values. The
// new record owns newPart and deletes it in its destructor.
StoredPart::StoredPart(ItemStruct* owner, Part* newPart, int32_t newMaterial, int32_t newGauge,
                       int32_t newAltMode, int32_t newQuantity, int32_t newRemaining,
                       int32_t newUnlimited)
    : StoredPart(nullptr, false)
{
    item = owner;
    part = newPart;
    material = newMaterial;
    gauge = newGauge;
    altMaterialMode = newAltMode;
    quantity = newQuantity;
    remaining = newRemaining;
    unlimited = newUnlimited;
    if (part) {
        partKind = part->partKind >= 0 ? part->partKind : 0;
        fixedAngle = part->grainAngle;
        // A fixed grain gives a freedom of 0, which makes GetNestRotation return the grain angle.
        // Otherwise the freedom is 360 and the stored grain angle is not used for turning.
        angleFreedom = part->grainFixed ? 0.0 : FreeAngle;
        // This changes the Part handed in, not a copy: it starts unturned and unmirrored in its
        // new record.
        part->rotation = 0;
        part->mirrored = 0;
    }
}

// Keeps the item pointer, the counts and the cached size and area, but resets the number, check
// flags and split index. Use Clone where the Part and note must come along.
StoredPart::StoredPart(const StoredPart& other)
    : Storable(other), quantity(other.quantity), nestedCount(other.nestedCount),
      expandedIndex(-1), item(other.item), expanded(nullptr), part(nullptr), checkFlags(0),
      material(other.material), gauge(other.gauge), number(0), remaining(other.remaining),
      unlimited(other.unlimited), altMaterialMode(other.altMaterialMode), area(other.area),
      size(other.size), areaValid(other.areaValid), sizeValid(other.sizeValid),
      fixedAngle(other.fixedAngle), angleFreedom(other.angleFreedom),
      nestAngle(other.nestAngle), gaugeRange(other.gaugeRange), partKind(other.partKind),
      drillInfo(nullptr)
{
}

StoredPart::~StoredPart()
{
    delete part;
    part = nullptr;
    delete drillInfo;
    drillInfo = nullptr;
}

uint32_t StoredPart::ClassId() const
{
    return StoredPartClassId;
}

Storable* StoredPart::Create()
{
    return new (std::nothrow) StoredPart(nullptr, false);
}

void StoredPart::RegisterStoredClass()
{
    // Part is registered first because a StoredPart's stream can contain one. The check below lets
    // this be called repeatedly.
    Part::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(StoredPartClassId))
        RegisterStorableClass(registry, &StoredPart::Create, StoredPartClassId, u"StoredPart");
}

void StoredPart::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    if (reading)
        nestedCount = 0;

    archive.TransferInt32(material);
    archive.TransferInt32(gauge);
    archive.TransferInt32(remaining);
    archive.TransferInt32(unlimited);
    // TransferOwned needs a reference to a Storable pointer, which a Part pointer cannot bind to,
    // so a local carries the object across. The class test must come before the cast back to Part.
    Storable* stored = part;
    TransferOwned(archive, stored);
    if (reading && stored && stored->ClassId() != Part::ClassIdValue) {
        delete stored;
        stored = nullptr;
    }
    part = static_cast<Part*>(stored);
    archive.TransferInt32(checkFlags);
    archive.TransferInt32(quantity);
    archive.TransferDouble(fixedAngle);
    archive.TransferDouble(angleFreedom);
    archive.TransferInt32(number);
    archive.TransferInt32(altMaterialMode);
    TransferReservedInt(archive);
    TransferReservedDouble(archive);
    TransferReservedInt(archive);
    TransferReservedDouble(archive);
    TransferReservedDouble(archive);
    archive.TransferDouble(nestAngle);
    archive.TransferDouble(gaugeRange);
    archive.TransferInt32(nestedCount);
    archive.TransferText(note);
    // A freedom of 720 is turned into a free part with a nest angle: 720 with a fixed angle of 30
    // becomes freedom 360 and nest angle 30, so GetNestRotation still gives 30. It has to follow
    // the reading of nestAngle, which would otherwise overwrite the result.
    if (reading && angleFreedom == 720.0) {
        nestAngle = fixedAngle;
        angleFreedom = FreeAngle;
    }

    archive.NextSection();
    // A pointer cannot be stored, so the split goes out as its position in the item's list,
    // refreshed just before writing. After reading, only the index is known until AttachToItem
    // looks up the pointer.
    if (archive.IsWriting())
        expandedIndex = IndexOfExpanded(item, expanded);
    archive.TransferInt32(expandedIndex);
    TransferOwned(archive, drillInfo);
    archive.TransferInt32(partKind);
    archive.EndObject();
}

// With a null target the copy stays with the same item but gets no split link. The constructor's
// values from the item are overwritten by this record's own.
StoredPart* StoredPart::Clone(ItemStruct* targetItem)
{
    StoredPart* copy = new (std::nothrow) StoredPart(targetItem ? targetItem : item, false);
    if (!copy)
        return nullptr;
    copy->material = material;
    copy->gauge = gauge;
    copy->gaugeRange = gaugeRange;
    copy->remaining = remaining;
    copy->nestedCount = nestedCount;
    copy->unlimited = unlimited;
    copy->number = number;
    copy->altMaterialMode = altMaterialMode;
    copy->note = note;
    copy->part = part ? part->Clone(0) : nullptr;
    copy->checkFlags = checkFlags;
    copy->quantity = quantity;
    copy->fixedAngle = fixedAngle;
    copy->angleFreedom = angleFreedom;
    copy->nestAngle = nestAngle;
    // The cached values and their valid flags travel together, so the copy need not be measured
    // again.
    copy->areaValid = areaValid;
    copy->area = area;
    copy->sizeValid = sizeValid;
    copy->size = size;
    copy->partKind = partKind;
    // The split is matched by position: one at index 2 links to entry 2 of the target's list, or
    // to nothing if that list has only two entries. Both lists must therefore be in the same
    // order.
    if (expanded && targetItem && g_itemAccess) {
        expandedIndex = IndexOfExpanded(item, expanded);
        if (expandedIndex >= 0 && expandedIndex < g_itemAccess->GetExpandedCount(targetItem))
            copy->expanded = g_itemAccess->GetExpanded(targetItem, expandedIndex);
    }
    return copy;
}

// Call this once the item's list of expanded parts is filled, because the index left by Serialise
// or Clone is resolved here. An index outside the list leaves the split null.
void StoredPart::AttachToItem(ItemStruct* owner)
{
    item = owner;
    expanded = nullptr;
    if (item && g_itemAccess && expandedIndex >= 0
        && expandedIndex < g_itemAccess->GetExpandedCount(item))
        expanded = g_itemAccess->GetExpanded(item, expandedIndex);
    if (altMaterialMode == 0)
        return;
    // For a record with an alternative material mode, the skin insulation flag goes on its own
    // Part and on the Parts kept by the split and its parents. Parts that are insulation already
    // are left alone.
    if (part && !part->IsInsulationPart())
        part->skinFlags |= Part::SkinInsulation;
    if (!g_itemAccess)
        return;
    // Guard against a parent chain that loops.
    int32_t guard = 0;
    for (ExpandedPart* e = expanded; e && guard < 1000; e = g_itemAccess->GetParent(e), ++guard) {
        Part* kept = g_itemAccess->GetExpandedPart(e);
        if (kept && !kept->IsInsulationPart())
            kept->skinFlags |= Part::SkinInsulation;
    }
}

VokText StoredPart::GetName() const
{
    VokText name;
    if (!item)
        return name;
    // The number is added only when the split has several pieces: a split named A with two pieces
    // gives A-1 for number 1, but plain A with one piece. Without a split the number is the whole
    // name.
    if (expanded && g_itemAccess) {
        name = g_itemAccess->GetExpandedName(expanded);
        if (g_itemAccess->GetPieceCount(expanded) > 1)
            name.AppendFormat(u"-%i", number);
        return name;
    }
    name.Format(u"%i", number);
    return name;
}

VokText StoredPart::GetFullName() const
{
    VokText name = GetName();
    // Number 2 in an item of five parts reads 2/5. Without item access the count shows as 0.
    if (item)
        name.AppendFormat(u"/%i", g_itemAccess ? g_itemAccess->GetPartCount(item) : 0);
    return name;
}

VokText StoredPart::GetItemRef() const
{
    VokText ref;
    if (!part || !item || !g_itemAccess)
        return ref;
    const VokText itemNumber = g_itemAccess->GetItemNumber(item);
    // Positions are shown from 1, so the second part of item 12 gives 12/2, and a record missing
    // from the item's list gives 0.
    ref.Format(u"%s/%i", itemNumber.CStr(), g_itemAccess->IndexOfPart(item, this) + 1);
    return ref;
}

int32_t StoredPart::SetQuantity(int32_t n)
{
    const int32_t old = quantity;
    // Only the quantity changes; the remaining count is left to the caller.
    quantity = n;
    return old;
}

int32_t StoredPart::GetRemaining() const
{
    return unlimited ? 2147483647 : remaining;
}

bool StoredPart::Place(int32_t n, bool force)
{
    if (force) {
        // Forced placing counts the copies as nested without checking or lowering what remains.
        nestedCount += n;
        return true;
    }
    // Placing is all or nothing: with 3 remaining, a request for 5 changes nothing and returns
    // false, while a request for 2 leaves 1.
    if (!unlimited && remaining < n)
        return false;
    nestedCount += n;
    if (!unlimited)
        remaining -= n;
    return true;
}

bool StoredPart::Unplace(int32_t n, bool onlyRemaining)
{
    // With onlyRemaining set, copies go back to the remaining count and the nested count stays.
    // Otherwise nested 4 and remaining 1 become 1 and 4 for n of 3, and more than is nested is
    // refused.
    if (!onlyRemaining) {
        if (nestedCount < n)
            return false;
        nestedCount -= n;
        // Place never lowers the remaining count of an unlimited part, so there is nothing to give
        // back.
        if (unlimited)
            return true;
    }
    remaining += n;
    return true;
}

bool StoredPart::AddQuantity(Part* duplicate, int32_t n, bool perItem)
{
    // Takes over the duplicate and deletes it, even when no count changes below, unless it is this
    // record's own Part. The caller must not use it afterwards.
    if (duplicate && duplicate != part)
        delete duplicate;
    if (unlimited)
        return true;
    if (perItem) {
        // Once copies are nested the counts stay as they are, since the total below would ignore
        // those already placed. The call still returns true.
        if (nestedCount > 0)
            return true;
        quantity += n;
        const int32_t copies = (item && g_itemAccess) ? g_itemAccess->GetQuantity(item) : 1;
        // The quantity is per item: 2 raised by 1, with an item quantity of 4, leaves 12 to nest.
        remaining = quantity * copies;
        return true;
    }
    remaining += n;
    return true;
}

double StoredPart::GetNestRotation() const
{
    // A restricted angle wins over a chosen nest angle. MakeNestPart repeats this order, so change
    // both together.
    if (angleFreedom != FreeAngle)
        return fixedAngle;
    if (nestAngle != FreeAngle)
        return nestAngle;
    return 0;
}
