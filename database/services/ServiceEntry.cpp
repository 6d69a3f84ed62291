/*
 * Copies, compares and stores one CAD layer entry. Serialise handles reading and writing alike, so
 * its order of transfers is the stored layout. A field added to the class reaches the defaulted
 * copy constructor by itself, but has to be added by hand to the assignment operator, to Serialise
 * and, where it counts, to Equals.
 */
#include "database/services/ServiceEntry.h"

#include "persist/StoreArchive.h"

ServiceEntry::ServiceEntry(int32_t typeId) : serviceTypeId(typeId) {}

ServiceEntry::ServiceEntry(const ServiceEntry& other) = default;

ServiceEntry& ServiceEntry::operator=(const ServiceEntry& other)
{
    if (&other == this)
        return *this;
    Storable::operator=(other);
    serviceTypeId = other.serviceTypeId;
    firstLayer = other.firstLayer;
    secondLayer = other.secondLayer;
    colour = other.colour;
    thirdLayer = other.thirdLayer;
    sizeBlockLayer = other.sizeBlockLayer;
    lineWeight = other.lineWeight;
    flag = other.flag;
    return *this;
}

ServiceEntry::~ServiceEntry() = default;

Storable* ServiceEntry::Create()
{
    return new ServiceEntry();
}

bool ServiceEntry::Equals(const ServiceEntry& other) const
{
    return firstLayer.EqualsExact(other.firstLayer) && secondLayer.EqualsExact(other.secondLayer) &&
           colour == other.colour && thirdLayer.EqualsExact(other.thirdLayer) &&
           flag == other.flag && lineWeight == other.lineWeight;
}

void ServiceEntry::Serialise(StoreArchive& archive)
{
    archive.Transfer(serviceTypeId);
    archive.TransferText(firstLayer);
    archive.TransferText(secondLayer);
    archive.Transfer(colour);
    archive.TransferText(thirdLayer);
    archive.Transfer(flag);
    archive.Transfer(lineWeight);
    // Stored last although the class declares it before the line weight; moving it would misread
    // records already written.
    archive.TransferText(sizeBlockLayer);
    archive.EndObject();
}
