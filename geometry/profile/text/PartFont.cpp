/*
 * Reports no loaded font and returns null for any text.
 */
#include "geometry/profile/text/PartFont.h"

bool PartFont::IsLoaded()
{
    return false;
}

Part* PartFont::MakeTextPart(const VokText&, int32_t, const InsertInfo&, int32_t, int32_t)
{
    return nullptr;
}
