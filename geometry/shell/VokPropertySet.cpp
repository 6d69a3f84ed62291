/*
 * Keeps trees of named properties and the sets that hold them, and copies, stores, compares and
 * checksums them. A set lists top-level properties, a property lists its children, and both use
 * the same list helpers, so copying and summing run down the tree by recursion. List slots may be
 * empty: copying, writing and comparing respect their position, and the other walks skip them. The
 * order of the transfers in each Serialise is the stored format.
 */
#include "geometry/shell/VokPropertySet.h"

#include <new>

#include "core/Checksum64.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The VokProperty copy constructor calls back into this function for the children, which is how a
// whole tree gets copied. An empty slot, or a copy that memory was too short for, goes in as null,
// so later items keep their index.
void CopyList(DynPtrArray<VokProperty>& to, const DynPtrArray<VokProperty>& from)
{
    for (int32_t i = 0; i < from.Count(); ++i) {
        VokProperty* p = from.Items()[i];
        VokProperty* copy = p ? new (std::nothrow) VokProperty(*p) : nullptr;
        to.InsertAt(copy, -1);
    }
}

// Reads count objects into new slots; foreign or unreadable objects leave
// an empty slot, and empty slots at the end are dropped.
void ReadList(StoreArchive& archive, DynPtrArray<VokProperty>& list)
{
    // Reading replaces the list, so old entries must not stay in front of the new ones.
    list.DeleteAll(true);
    int32_t count = 0;
    archive.TransferInt32(count);
    // A count that is zero, negative or refused by CountFits leaves the list empty instead of
    // driving the loop.
    if (count > 0 && archive.CountFits(count, 12)) {
        for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
            Storable* object = archive.ReadNewObjectSkipping();
            // The static_cast below checks nothing, so the class has to be confirmed first.
            if (object && object->ClassId() != VokProperty::ClassIdValue) {
                delete object;
                object = nullptr;
            }
            list.InsertAt(static_cast<VokProperty*>(object), -1);
        }
    }
    // Slots A, empty, B, empty, empty end up as A, empty, B; the inner gap stays because it holds
    // B's position.
    while (list.Count() > 0 && !list.Items()[list.Count() - 1])
        list.RemoveAt(list.Count() - 1, false);
}

void WriteList(StoreArchive& archive, DynPtrArray<VokProperty>& list)
{
    // Includes the empty slots, so it equals the number of records that follow.
    int32_t count = list.Count();
    archive.TransferInt32(count);
    for (int32_t i = 0; i < count; ++i) {
        if (VokProperty* p = list.Items()[i]) {
            archive.WriteObject(p);
        } else {
            // A record of no class keeps the count and reads back as empty.
            Storable none;
            archive.BeginObject(&none);
            archive.EndObject();
        }
    }
}

void TransferList(StoreArchive& archive, DynPtrArray<VokProperty>& list)
{
    if (archive.IsReading())
        ReadList(archive, list);
    else
        WriteList(archive, list);
}

void AddCount(Checksum64& sum, int32_t n)
{
    sum.Add(&n, 4);
}

} // namespace

// ---- VokProperty -------------------------------------------------------------------

VokProperty::VokProperty(const char16_t* propertyName, int32_t propertyTag)
    : tag(propertyTag), name(propertyName ? propertyName : u""), unit(NoUnit), children(true)
{
}

VokProperty::VokProperty(const VokProperty& other)
    : Storable(), tag(other.tag), name(other.name), value(other.value), unit(other.unit),
      children(true)
{
    // The new list starts empty and gets its own copies, so changing one tree leaves the other
    // alone.
    CopyList(children, other.children);
}

VokProperty::~VokProperty() = default;

uint32_t VokProperty::ClassId() const
{
    return ClassIdValue;
}

Storable* VokProperty::Create()
{
    return new (std::nothrow) VokProperty();
}

void VokProperty::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &VokProperty::Create, ClassIdValue, u"VokProperty");
}

void VokProperty::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    int32_t packedUnit = unit.Get();
    // The unit travels as a packed integer. It is set only after a successful read, so a failed
    // transfer leaves the old unit in place.
    if (archive.TransferInt32(packedUnit) && archive.IsReading())
        unit.Set(packedUnit);
    archive.TransferScriptValue(value, false);
    TransferList(archive, children);
    archive.TransferInt32(tag);
    archive.EndObject();
}

// The tag stays out of the sum, as it does in Equals. An empty child slot adds nothing itself but
// still counts in the number of children.
void VokProperty::AddToChecksum(Checksum64& sum, uint32_t flags)
{
    sum.AddText(name.CStr());
    sum.AddText(value.Text().CStr());
    const int32_t packedUnit = unit.Get();
    sum.Add(&packedUnit, 4);
    AddCount(sum, children.Count());
    for (int32_t i = 0; i < children.Count(); ++i)
        if (VokProperty* c = children.Items()[i])
            c->AddToChecksum(sum, flags);
}

// Cheap tests come first and the value last. Children are compared slot by slot, so the same
// children in another order make two properties unequal.
bool VokProperty::Equals(const VokProperty& other) const
{
    if (!name.EqualsExact(other.name) || unit.Get() != other.unit.Get()
        || children.Count() != other.children.Count())
        return false;
    for (int32_t i = 0; i < children.Count(); ++i) {
        const VokProperty* a = children.Items()[i];
        const VokProperty* b = other.children.Items()[i];
        if (!a || !b) {
            // Two empty slots match; one empty slot against a filled one does not.
            if (a != b)
                return false;
        } else if (!a->Equals(*b)) {
            return false;
        }
    }
    return value.Equal(other.value);
}

// Null means the top object could not be made; a descendant that could not be made shows as an
// empty slot in the copy.
VokProperty* CloneProperty(const VokProperty& property)
{
    return new (std::nothrow) VokProperty(property);
}

// ---- VokPropertySet -----------------------------------------------------------------

VokPropertySet::VokPropertySet(const char16_t* setName, int32_t setKind)
    : name(setName ? setName : u""), kind(setKind), properties(true)
{
}

VokPropertySet::VokPropertySet(const VokPropertySet& other)
    : Storable(), name(other.name), kind(other.kind), properties(true)
{
    CopyList(properties, other.properties);
}

VokPropertySet::~VokPropertySet() = default;

uint32_t VokPropertySet::ClassId() const
{
    return ClassIdValue;
}

Storable* VokPropertySet::Create()
{
    return new (std::nothrow) VokPropertySet();
}

void VokPropertySet::RegisterStoredClass()
{
    // The set's list holds VokProperty records, so that class must be known before a set can be
    // read.
    VokProperty::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &VokPropertySet::Create, ClassIdValue, u"VokPropertySet");
}

void VokPropertySet::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    TransferList(archive, properties);
    archive.TransferInt32(kind);
    archive.EndObject();
}

void VokPropertySet::AddToChecksum(Checksum64& sum, uint32_t flags)
{
    sum.AddText(name.CStr());
    sum.Add(&kind, 4);
    AddCount(sum, properties.Count());
    for (int32_t i = 0; i < properties.Count(); ++i)
        if (VokProperty* p = properties.Items()[i])
            p->AddToChecksum(sum, flags);
}

// Children are not searched. The result points into the set and must not be deleted by the caller.
VokProperty* VokPropertySet::FindByName(const char16_t* wanted)
{
    if (!wanted)
        return nullptr;
    for (int32_t i = 0; i < properties.Count(); ++i) {
        VokProperty* p = properties.Items()[i];
        if (p && VokText::EqualsNoCase(wanted, p->name))
            return p;
    }
    return nullptr;
}

// Like FindByName this looks at the top level only, and with duplicate tags the lowest slot wins.
VokProperty* VokPropertySet::FindByTag(int32_t wanted)
{
    for (int32_t i = 0; i < properties.Count(); ++i) {
        VokProperty* p = properties.Items()[i];
        if (p && p->tag == wanted)
            return p;
    }
    return nullptr;
}

VokPropertySet* ClonePropertySet(const VokPropertySet& set)
{
    return new (std::nothrow) VokPropertySet(set);
}
