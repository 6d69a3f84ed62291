/*
 * Stores the text label of an element: the registered factory makes an empty object, and Serialise
 * passes its text through the archive.
 */
#include "geometry/profile/text/DefAnnotation.h"

#include <new>

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

DefAnnotation::~DefAnnotation() {}

uint32_t DefAnnotation::ClassId() const
{
    return ClassIdValue;
}

void DefAnnotation::Serialise(StoreArchive& archive)
{
    archive.TransferText(text);
    archive.EndObject();
}

Storable* DefAnnotation::Create()
{
    return new (std::nothrow) DefAnnotation();
}

void DefAnnotation::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The check lets this run repeatedly without registering the class twice.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &DefAnnotation::Create, ClassIdValue, u"DefAnnotation");
}
