/*
 * Stores an end as two numbers and a pair as two nested end objects, first before second, with the
 * same calls for reading and writing.
 */
#include "item/SubEndIndex.h"

#include <new>

#include "persist/StoreArchive.h"

Storable* SubEndIndex::Create()
{
    return new (std::nothrow) SubEndIndex();
}

void SubEndIndex::Serialise(StoreArchive& archive)
{
    archive.Transfer(subItem);
    archive.Transfer(end);
    archive.EndObject();
}

Storable* ConnectedSubPair::Create()
{
    return new (std::nothrow) ConnectedSubPair();
}

void ConnectedSubPair::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&first);
    archive.TransferObject(&second);
    archive.EndObject();
}
