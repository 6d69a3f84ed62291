/*
 * Owns an ordered list of values and copies, compares and stores it. Assign and reading both empty
 * the list before filling it, so earlier pointers to its values become invalid. Order is part of
 * the content: Equals compares position by position, and reading uses the position to number
 * values that have no id.
 */
#include "item/CustomUniData.h"

#include <new>

#include "item/UniData.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

CustomUniData::CustomUniData() : values(true) {}

CustomUniData::~CustomUniData() = default;

Storable* CustomUniData::Create()
{
    return new (std::nothrow) CustomUniData();
}

// UniData is registered first because the stored list is made of such objects, which the archive
// creates by class id.
void CustomUniData::RegisterStoredClass()
{
    UniData::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &CustomUniData::Create, ClassIdValue, u"CustomUniData");
}

void CustomUniData::Assign(const CustomUniData& other)
{
    // Self-assignment has to stop here, or DeleteAll would destroy the values about to be copied.
    if (&other == this)
        return;
    values.DeleteAll();
    DynPtrArray<UniData>& theirs = const_cast<DynPtrArray<UniData>&>(other.values);
    for (int32_t i = 0; i < theirs.Count(); ++i) {
        // Null slots and failed clones are left out, so the copy can be shorter than the source.
        if (UniData* value = theirs.At(i)) {
            if (UniData* copy = value->Clone())
                values.InsertAt(copy, -1);
        }
    }
}

// The same values in another order are unequal. Two null slots at one position match, but a null
// against a value does not.
bool CustomUniData::Equals(const CustomUniData& other) const
{
    DynPtrArray<UniData>& own = const_cast<DynPtrArray<UniData>&>(values);
    DynPtrArray<UniData>& theirs = const_cast<DynPtrArray<UniData>&>(other.values);
    if (own.Count() != theirs.Count())
        return false;
    for (int32_t i = 0; i < own.Count(); ++i) {
        UniData* a = own.At(i);
        UniData* b = theirs.At(i);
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

// int32 count, the values as objects; values read empty are dropped and a
// value without an id is numbered by its position (older files).
void CustomUniData::Serialise(StoreArchive& archive)
{
    if (archive.IsWriting()) {
        int32_t n = values.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.WriteObject(values.At(i));
        archive.EndObject();
        return;
    }
    values.DeleteAll();
    int32_t n = 0;
    archive.Transfer(n);
    // Tested before the loop, so a negative or oversized count reads no values; the list then
    // stays empty and an earlier archive error is kept.
    if (n < 0 || !archive.CountFits(n, 4)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        archive.EndObject();
        return;
    }
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        Storable* made = archive.ReadNewObjectSkipping();
        UniData* value = dynamic_cast<UniData*>(made);
        // The object may be null or of another class; deleting null does nothing, so one path
        // handles both.
        if (!value) {
            delete made;
            continue;
        }
        values.InsertAt(value, -1);
    }
    archive.EndObject();
    // Runs once the list is complete, so positions don't count dropped objects: ids 0, 7, 0 become
    // 1, 7, 3. The loop above inserts no nulls, so no null test is needed.
    for (int32_t i = 0; i < values.Count(); ++i) {
        if (values.At(i)->id == 0)
            values.At(i)->id = i + 1;
    }
}
