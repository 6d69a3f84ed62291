/*
 * Registers an empty record class under its id and lets an archive create one; reading or writing
 * it does no more than end the object.
 */
#include "patterns/model/Defunct_PatternManager.h"

#include <new>

#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

Storable* Defunct_PatternManager::Create()
{
    return new (std::nothrow) Defunct_PatternManager();
}

void Defunct_PatternManager::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // Checked first, so a repeated call does not register the id twice.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &Defunct_PatternManager::Create, ClassIdValue,
                              u"Defunct_PatternManager");
}

void Defunct_PatternManager::Serialise(StoreArchive& archive)
{
    archive.EndObject();
}
