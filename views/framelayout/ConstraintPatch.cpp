#include "views/framelayout/ConstraintPatch.h"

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
    for (int32_t i = 0; i < x.Count(); ++i) {
        ConstraintPatch* patch = x.At(i);
        if (!patch)
            continue;
        bool partner = false;
        for (int32_t k = 0; k < y.Count(); ++k) {
            ConstraintPatch* other = y.At(k);
            if (!other || other->objectId != patch->objectId)
                continue;
            if (!other->constraints.Equals(patch->constraints))
                return false;
            partner = true;
        }
        if (!partner)
            return false;
    }
    return true;
}
