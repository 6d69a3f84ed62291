/*
 * Creates, registers and stores a record that holds a single point, passing the point to the
 * archive as a nested object.
 */
#include "item/CadPosInfo.h"

#include <new>

#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

Storable* CadPosInfo::Create()
{
    return new (std::nothrow) CadPosInfo();
}

void CadPosInfo::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // Repeated calls register the class once.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &CadPosInfo::Create, ClassIdValue, u"CadPosInfo");
}

void CadPosInfo::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&point);
    archive.EndObject();
}
