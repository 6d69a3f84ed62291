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
    ConstraintPatch& operator=(const ConstraintPatch&) = delete;
    ~ConstraintPatch() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int64_t objectId = 0;
    DesignConstraints constraints;
};

// Same number of patches, and every patch of a has a partner of its object
// id in b and no partner of that id with other constraints; order free.
bool PatchListsEqual(const DynPtrArray<ConstraintPatch>& a, const DynPtrArray<ConstraintPatch>& b);

#endif
