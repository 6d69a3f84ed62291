/*
 * Moves one estimate value through the archive as computed, value, locked; a changed order would
 * misread stored data.
 */
#include "estimating/VokEstVal.h"

#include <new>

#include "persist/StoreArchive.h"

Storable* VokEstVal::Create()
{
    return new (std::nothrow) VokEstVal();
}

void VokEstVal::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(computed);
    archive.TransferDouble(value);
    archive.Transfer(locked);
    archive.EndObject();
}
