#include "item/SeamDef.h"

#include "database/VokDatabase.h"

SeamInfo* SeamDef::GetSeamInfo() const
{
    return VokDatabase::Get()->seams.GetSeam(seam, false);
}
