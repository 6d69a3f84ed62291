#include "item/ItemClasses.h"

#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "persist/StorableRegistry.h"

void RegisterItemClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ConnDef::ClassIdValue))
        RegisterStorableClass(registry, &ConnDef::Create, ConnDef::ClassIdValue, u"ConnDef");
    // Damper records.
    if (!registry->HasClass(DamperDef::ClassIdValue))
        RegisterStorableClass(registry, &DamperDef::Create, DamperDef::ClassIdValue, u"DamperDef");
}
