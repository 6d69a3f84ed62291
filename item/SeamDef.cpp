#include "item/SeamDef.h"

#include "database/SeamInfo.h"
#include "database/VokDatabase.h"

SeamInfo* SeamDef::GetSeamInfo() const
{
    return VokDatabase::Get()->seams.GetSeam(seam, false);
}

void SeamDef::CollectAncillaries(DynPtrArray<AncillaryPart>& list) const
{
    SeamInfo* entry = VokDatabase::Get()->seams.GetSeam(seam, true);
    if (!entry || entry->ancillary == 0)
        return;
    if (AncillaryPart* part = entry->GetAncillary(true))
        list.InsertAt(part, -1);
}
