/*
 * Keeps the choices of one hand-added ancillary and handles its creation, copying, comparison and
 * storage. RegisterStoredClass hands Create to the registry under the class id, and Serialise then
 * fills the empty entry. Nothing is valued here: the source codes and typed values are only
 * carried along.
 */
#include "database/ancillaries/FreeAncillaryEntry.h"

#include <cmath>
#include <new>

#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

// A new entry takes its length as typed (lengthSource -1), while sizeSource 0 names no source and
// gives an empty size. The length unit starts at the code GetAmount converts to.
FreeAncillaryEntry::FreeAncillaryEntry(int32_t ancillaryClass)
    : entryClass(ancillaryClass), ancillaryIndex(0), quantity(1), fabRateIndex(0),
      installRateIndex(0), sizeSource(0), lengthSource(-1), size(0, 0), length(0),
      lengthUnit(0x100)
{
}

Storable* FreeAncillaryEntry::Create()
{
    return new (std::nothrow) FreeAncillaryEntry();
}

void FreeAncillaryEntry::RegisterStoredClass()
{
    // The HasClass test lets this be called repeatedly without registering the class twice.
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &FreeAncillaryEntry::Create, ClassIdValue,
                              u"FreeAncillaryEntry");
}

FreeAncillaryEntry* FreeAncillaryEntry::Clone() const
{
    // The class goes in through the constructor; the other fields follow one by one, and a new
    // field must be added here too.
    FreeAncillaryEntry* copy = new (std::nothrow) FreeAncillaryEntry(entryClass);
    if (!copy)
        return nullptr;
    copy->name = name;
    copy->ancillaryIndex = ancillaryIndex;
    copy->quantity = quantity;
    copy->fabRateIndex = fabRateIndex;
    copy->installRateIndex = installRateIndex;
    copy->sizeSource = sizeSource;
    copy->lengthSource = lengthSource;
    copy->size = size;
    copy->length = length;
    copy->lengthUnit = lengthUnit;
    return copy;
}

bool FreeAncillaryEntry::Equals(const FreeAncillaryEntry& other) const
{
    // A size of 10.00004 equals 10, while 10.0001 does not. Units are compared as codes without
    // conversion, so one length written in two units counts as different.
    const double tolerance = 0.00005;
    return entryClass == other.entryClass && name == other.name &&
           ancillaryIndex == other.ancillaryIndex && quantity == other.quantity &&
           fabRateIndex == other.fabRateIndex && installRateIndex == other.installRateIndex &&
           sizeSource == other.sizeSource && lengthSource == other.lengthSource &&
           int32_t(lengthUnit) == int32_t(other.lengthUnit) &&
           std::fabs(size.Width() - other.size.Width()) < tolerance &&
           std::fabs(size.Height() - other.size.Height()) < tolerance &&
           std::fabs(length - other.length) < tolerance;
}

void FreeAncillaryEntry::Serialise(StoreArchive& archive)
{
    // Unit, width and height sit behind accessors, so locals carry them: filled from the entry for
    // writing, overwritten by the transfers when reading.
    int32_t unit = lengthUnit.Get();
    double width = size.Width();
    double height = size.Height();
    archive.Transfer(entryClass);
    archive.TransferText(name);
    archive.Transfer(ancillaryIndex);
    archive.Transfer(quantity);
    archive.TransferDouble(length);
    archive.Transfer(unit);
    archive.TransferDouble(width);
    archive.TransferDouble(height);
    archive.Transfer(fabRateIndex);
    archive.Transfer(installRateIndex);
    archive.Transfer(sizeSource);
    archive.Transfer(lengthSource);
    // Only reading puts the locals back; the other fields were transferred in place.
    if (archive.IsReading()) {
        lengthUnit.Set(unit);
        size = Size2D(width, height);
    }
    archive.EndObject();
}
