// ConstraintPatch: the constraints a multiple-service line keeps for one
// object of its frame layout, applied to the layout by object id.
#ifndef VOK_VIEWS_FRAMELAYOUT_CONSTRAINTPATCH_H
#define VOK_VIEWS_FRAMELAYOUT_CONSTRAINTPATCH_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "design/DesignConstraints.h"
#include "persist/Storable.h"

class ConstraintPatch : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1201009;

    ConstraintPatch() = default;
    ConstraintPatch(int64_t objectId, const DesignConstraints& constraints);
    ConstraintPatch(const ConstraintPatch& other);
    ConstraintPatch& operator=(const ConstraintPatch& other);
    ~ConstraintPatch() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int64_t objectId = 0;
    DesignConstraints constraints;
};

// Equal when every patch of a has its own partner in b of the same object id
// and equal constraints, each patch of b partnering once; order free.
bool PatchListsEqual(const DynPtrArray<ConstraintPatch>& a, const DynPtrArray<ConstraintPatch>& b);

// ---- patch lists (an owning array per segment) -------------------------------
// Inserts a copy before position (negative or past the end appends); the
// new count.
int32_t InsertPatchCopy(DynPtrArray<ConstraintPatch>& list, const ConstraintPatch& patch,
                        int32_t position);
// The patch at index; out of range a shared default patch, reset each call.
ConstraintPatch& PatchAt(DynPtrArray<ConstraintPatch>& list, int32_t index);
// Empties the list and appends a copy of each of the other's patches.
void AssignPatches(DynPtrArray<ConstraintPatch>& list, const DynPtrArray<ConstraintPatch>& other);
// The list at index; out of range a shared empty list, emptied each call.
DynPtrArray<ConstraintPatch>& PatchListAt(DynPtrArray<DynPtrArray<ConstraintPatch>>& lists,
                                          int32_t index);

#endif
