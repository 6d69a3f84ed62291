/*
 * Builds, copies and stores a seam notch, whose own two fields go to the archive ahead of the base
 * part, in the same order for reading and writing.
 */
#include "geometry/elements/SeamNotchDef.h"

#include <new>

#include "persist/StoreArchive.h"

SeamNotchDef::SeamNotchDef(double notchSize) : size(notchSize), enabled(1)
{
    kind = KindSeamNotch;
}

SeamNotchDef::~SeamNotchDef() = default;

uint32_t SeamNotchDef::ClassId() const
{
    return ClassIdValue;
}

Storable* SeamNotchDef::Create()
{
    return new (std::nothrow) SeamNotchDef(0);
}

void SeamNotchDef::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(size);
    archive.TransferInt32(enabled);
    archive.NextSection();
    Def::Serialise(archive);
}

Def* SeamNotchDef::Clone() const
{
    SeamNotchDef* copy = new (std::nothrow) SeamNotchDef(size);
    if (!copy)
        return nullptr;
    // The constructor sets enabled to 1, so a disabled source needs this line.
    copy->enabled = enabled;
    CopyAttributesTo(copy);
    return copy;
}
