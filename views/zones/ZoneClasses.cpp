#include "views/zones/ZoneClasses.h"

#include <cstdint>

#include "persist/StorableRegistry.h"
#include "views/zones/SurfaceItem.h"
#include "views/zones/SurfaceTag.h"

void RegisterZoneClasses()
{
    struct Entry
    {
        uint32_t id;
        const char16_t* name;
        StorableFactory make;
    };
    const Entry entries[] = {
        {SurfaceItem::ClassIdValue, u"SurfaceItem", &SurfaceItem::Create},
        {SurfaceTag::ClassIdValue, u"SurfaceTag", &SurfaceTag::Create},
    };
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const Entry& e : entries) {
        if (!registry->HasClass(e.id))
            RegisterStorableClass(registry, e.make, e.id, e.name);
    }
}
