/*
 * Stores and compares sets of constraints keyed by object id, and manages the lists that hold
 * them. The list functions put heap copies into the lists, so a caller's patch is not tied to the
 * list afterwards. The two lookup functions return a reference in all cases, falling back to a
 * function-level static object when the index has no entry.
 */
#include "views/framelayout/ConstraintPatch.h"

#include <new>

#include "core/DynArray.h"
#include "persist/StoreArchive.h"

ConstraintPatch::ConstraintPatch(int64_t objectIdValue, const DesignConstraints& constraintsValue)
    : objectId(objectIdValue), constraints(constraintsValue)
{
}

ConstraintPatch::ConstraintPatch(const ConstraintPatch& other)
    : Storable(other), objectId(other.objectId), constraints(other.constraints)
{
}

ConstraintPatch::~ConstraintPatch() = default;

uint32_t ConstraintPatch::ClassId() const
{
    return ClassIdValue;
}

Storable* ConstraintPatch::Create()
{
    return new ConstraintPatch();
}

void ConstraintPatch::Serialise(StoreArchive& archive)
{
    archive.NextSection();
    // The order of these transfers is the stored layout for reading and writing alike, so
    // reordering them would break existing data.
    archive.Transfer(objectId);
    archive.TransferObject(&constraints);
    archive.EndObject();
}

bool PatchListsEqual(const DynPtrArray<ConstraintPatch>& a, const DynPtrArray<ConstraintPatch>& b)
{
    DynPtrArray<ConstraintPatch>& x = const_cast<DynPtrArray<ConstraintPatch>&>(a);
    DynPtrArray<ConstraintPatch>& y = const_cast<DynPtrArray<ConstraintPatch>&>(b);
    if (x.Count() != y.Count())
        return false;
    // One flag per entry of y, set once that entry has been paired. Without it {A, A, B} would
    // equal {A, B, B}, as both have three entries and each A could match the same partner.
    DynArray<int32_t> used;
    for (int32_t k = 0; k < y.Count(); ++k)
        used.InsertAt(0, -1);
    for (int32_t i = 0; i < x.Count(); ++i) {
        ConstraintPatch* patch = x.At(i);
        bool partner = false;
        for (int32_t k = 0; k < y.Count() && !partner; ++k) {
            ConstraintPatch* other = y.At(k);
            // The second test passes over pairs where just one side is null; two nulls may pair
            // with each other.
            if (used.At(k) || !patch != !other)
                continue;
            if (patch && (other->objectId != patch->objectId ||
                          !other->constraints.Equals(patch->constraints)))
                continue;
            used.At(k) = 1;
            partner = true;
        }
        if (!partner)
            return false;
    }
    return true;
}

ConstraintPatch& ConstraintPatch::operator=(const ConstraintPatch& other)
{
    if (this != &other) {
        Storable::operator=(other);
        objectId = other.objectId;
        constraints.Assign(other.constraints);
    }
    return *this;
}

int32_t InsertPatchCopy(DynPtrArray<ConstraintPatch>& list, const ConstraintPatch& patch,
                        int32_t position)
{
    // The non-throwing new turns an allocation failure into the -1 result, with the list
    // unchanged.
    ConstraintPatch* copy = new (std::nothrow) ConstraintPatch(patch);
    if (!copy)
        return -1;
    // Both out-of-range cases become -1, which appends. With 3 entries, position 1 inserts before
    // the second, while 3 or -5 appends.
    list.InsertAt(copy, position < 0 || position >= list.Count() ? -1 : position);
    return list.Count();
}

ConstraintPatch& PatchAt(DynPtrArray<ConstraintPatch>& list, int32_t index)
{
    static ConstraintPatch shared;
    if (index >= 0 && index < list.Count() && list.At(index))
        return *list.At(index);
    // Wipes whatever an earlier caller wrote through the fallback reference. All fallback results
    // are the same object, so a caller must not hold on to one across another call.
    shared = ConstraintPatch();
    return shared;
}

void AssignPatches(DynPtrArray<ConstraintPatch>& list, const DynPtrArray<ConstraintPatch>& other)
{
    // Emptying the list first would destroy the source if both were the same list.
    if (&list == &other)
        return;
    list.DeleteAll(true);
    DynPtrArray<ConstraintPatch>& from = const_cast<DynPtrArray<ConstraintPatch>&>(other);
    // Null entries are dropped, so later patches can end up at a lower index than in the source.
    for (int32_t i = 0; i < from.Count(); ++i)
        if (ConstraintPatch* patch = from.At(i))
            InsertPatchCopy(list, *patch, -1);
}

DynPtrArray<ConstraintPatch>& PatchListAt(DynPtrArray<DynPtrArray<ConstraintPatch>>& lists,
                                          int32_t index)
{
    static DynPtrArray<ConstraintPatch> shared(true);
    if (index >= 0 && index < lists.Count() && lists.At(index))
        return *lists.At(index);
    // Patches that a caller put into the fallback list are discarded on the next miss, so nothing
    // stored there lasts.
    shared.DeleteAll(true);
    return shared;
}
