// SeamDef: the seam record of an item: which seam entry joins two edges of
// the item's parts.
#ifndef VOK_ITEM_SEAMDEF_H
#define VOK_ITEM_SEAMDEF_H

#include <cstdint>

#include "core/DynPtrArray.h"

class AncillaryPart;
class SeamInfo;

class SeamDef
{
public:
    explicit SeamDef(int32_t seamNumber = 0) : seam(seamNumber) {}

    // The entry of the number in the database in use, its placeholder when
    // missing.
    SeamInfo* GetSeamInfo() const;
    // Appends the seam entry's ancillary when the entry and the ancillary
    // exist.
    void CollectAncillaries(DynPtrArray<AncillaryPart>& list) const;

    int32_t seam;   // 1-based; 0 none
};

#endif
