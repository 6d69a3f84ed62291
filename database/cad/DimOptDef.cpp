/*
 * Stores and checksums a column's two integers in the same order, number before entered; reading
 * depends on that order, and Clone returns null when memory is short.
 */
#include "database/cad/DimOptDef.h"

#include <new>

#include "core/Checksum64.h"
#include "persist/StoreArchive.h"

DimOptDef::~DimOptDef() {}

Storable* DimOptDef::Create()
{
    return new (std::nothrow) DimOptDef(-1, 1);
}

DimOptDef* DimOptDef::Clone() const
{
    return new (std::nothrow) DimOptDef(*this);
}

void DimOptDef::Serialise(StoreArchive& archive)
{
    archive.Transfer(number);
    archive.Transfer(entered);
    archive.EndObject();
}

void DimOptDef::AddToChecksum(Checksum64& sum, uint32_t)
{
    sum.AddInt(number);
    sum.AddInt(entered);
}
