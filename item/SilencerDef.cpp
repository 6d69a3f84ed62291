/*
 * Holds an item's silencer choice with the sizes worked out for it. The dim numbers say where the
 * sizes come from, and SetSizes stores the resulting values. AlongSize and AcrossSize then pick
 * between sizeA and sizeB by the swap flag, so callers need not test it themselves. Facing and
 * material are kept as numbers and turned into names on demand.
 */
#include "item/SilencerDef.h"

#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "item/RecordKeys.h"
#include "persist/StoreArchive.h"

// material starts at -1 because 0 is a valid material index; the 1-based numbers use 0 for none.
SilencerDef::SilencerDef(int32_t dimNumberA, int32_t dimNumberB, int32_t dimNumberC, int32_t swapSizes)
    : sizeA(0), sizeB(0), silencer(0), dimA(dimNumberA), dimB(dimNumberB), dimC(dimNumberC),
      material(-1), facing(0), sizeC(0), swap(swapSizes), spacingMode(0), length(0)
{
}

Storable* SilencerDef::Create()
{
    return new (std::nothrow) SilencerDef();
}

SilencerDef* SilencerDef::Clone() const
{
    SilencerDef* copy = new (std::nothrow) SilencerDef(dimA, dimB, dimC, swap);
    if (!copy)
        return nullptr;
    copy->sizeA = sizeA;
    copy->sizeB = sizeB;
    copy->silencer = silencer;
    copy->material = material;
    copy->facing = facing;
    copy->sizeC = sizeC;
    copy->spacingMode = spacingMode;
    copy->length = length;
    return copy;
}

void SilencerDef::Serialise(StoreArchive& archive)
{
    // This order is the stored layout and must be the same for reading and writing.
    archive.Transfer(silencer);
    archive.Transfer(dimA);
    archive.Transfer(dimB);
    archive.Transfer(dimC);
    archive.TransferDouble(sizeA);
    archive.TransferDouble(sizeB);
    archive.TransferDouble(sizeC);
    archive.Transfer(material);
    archive.Transfer(swap);
    archive.Transfer(spacingMode);
    archive.TransferDouble(length);
    archive.Transfer(facing);
    archive.EndObject();
}

void SilencerDef::SetSizes(double a, double b, double c)
{
    sizeA = a;
    sizeB = b;
    sizeC = c;
}

double SilencerDef::AlongSize(bool useLength) const
{
    if (useLength)
        return length;
    // With sizeA 600, sizeB 300 and swap set, the size along is 600 and the size across 300; with
    // swap clear they change places.
    return swap ? sizeA : sizeB;
}

double SilencerDef::AcrossSize() const
{
    return swap ? sizeB : sizeA;
}

VokText SilencerDef::FacingName() const
{
    return RecordKeys::HolderEntryName(&VokDatabase::Get()->facings, facing, false);
}

VokText SilencerDef::MaterialName() const
{
    // A negative index means no material and is answered before the database is asked.
    if (material < 0)
        return VokText();
    MaterialDef* m = VokDatabase::Get()->materials.GetMaterial(material, true);
    return m ? m->name : VokText();
}
