/*
 * Holds, copies and stores the stiffening details of two axes with a frame section and corner
 * piece. A StiffenPos contains both StiffenAxis parts and writes them as nested objects before its
 * own two numbers. RegisterStoredClasses hands the registry the Create functions under their class
 * ids.
 */
#include "database/StiffenPos.h"

#include <new>

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

StiffenAxis::StiffenAxis()
{
    Clear();
}

StiffenAxis::StiffenAxis(const StiffenAxis& other) : Storable()
{
    *this = other;
}

// The copy constructor depends on this list too, so a new field belongs here as well as in Clear
// and Serialise.
StiffenAxis& StiffenAxis::operator=(const StiffenAxis& other)
{
    rodAncillary = other.rodAncillary;
    rodCount = other.rodCount;
    fixingAncillary = other.fixingAncillary;
    fixingsPerRod = other.fixingsPerRod;
    rodOffset = other.rodOffset;
    holeDiameter = other.holeDiameter;
    rodExtension = other.rodExtension;
    return *this;
}

Storable* StiffenAxis::Create()
{
    return new (std::nothrow) StiffenAxis();
}

void StiffenAxis::Clear()
{
    rodAncillary = 0;
    rodCount = 0;
    fixingAncillary = 0;
    fixingsPerRod = 0;
    rodOffset = 0;
    // Holes are coded, so the empty state is NoHole and not 0.
    holeDiameter = NoHole;
    rodExtension = 0;
}

void StiffenAxis::Serialise(StoreArchive& archive)
{
    // The order of these calls is the stored layout for reading and writing alike.
    archive.Transfer(rodAncillary);
    archive.Transfer(rodCount);
    archive.Transfer(fixingAncillary);
    archive.Transfer(fixingsPerRod);
    archive.TransferDouble(rodOffset);
    archive.TransferDouble(holeDiameter);
    archive.TransferDouble(rodExtension);
    archive.EndObject();
}

// The axes clear themselves in their own constructor.
StiffenPos::StiffenPos() : frameSection(0), cornerPiece(0)
{
}

StiffenPos::StiffenPos(const StiffenPos& other) : Storable()
{
    CopyFrom(other);
}

StiffenPos& StiffenPos::operator=(const StiffenPos& other)
{
    CopyFrom(other);
    return *this;
}

Storable* StiffenPos::Create()
{
    return new (std::nothrow) StiffenPos();
}

void StiffenPos::CopyFrom(const StiffenPos& other)
{
    axis1 = other.axis1;
    axis2 = other.axis2;
    frameSection = other.frameSection;
    cornerPiece = other.cornerPiece;
}

void StiffenPos::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&axis1);
    archive.TransferObject(&axis2);
    archive.Transfer(frameSection);
    archive.Transfer(cornerPiece);
    archive.EndObject();
}

void StiffenPos::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The check lets this run more than once without registering a class twice.
    if (!registry->HasClass(StiffenAxis::ClassIdValue))
        RegisterStorableClass(registry, &StiffenAxis::Create, StiffenAxis::ClassIdValue, u"StiffenAxis");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &StiffenPos::Create, ClassIdValue, u"StiffenPos");
}
