#include "item/ItemClasses.h"

#include "item/ConnDef.h"
#include "persist/StorableRegistry.h"

void RegisterItemClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ConnDef::ClassIdValue))
        RegisterStorableClass(registry, &ConnDef::Create, ConnDef::ClassIdValue, u"ConnDef");
}
