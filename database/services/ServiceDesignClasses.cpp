/*
 * Makes the design classes known to the storable registry, each with its id, name and factory, so
 * that stored objects can be created from their id. It has to run before such data is read.
 */
#include "database/services/ServiceDesignClasses.h"

#include "database/services/CadLayerInfo.h"
#include "database/services/DesignAnnotation.h"
#include "database/services/DesignItemInfo.h"
#include "database/services/DesignUnits.h"
#include "item/CustomDataDef.h"
#include "persist/StorableRegistry.h"

void RegisterServiceDesignClasses()
{
    // Custom data classes register themselves here, apart from the table below.
    CustomDataDef::RegisterStoredClasses();
    struct Row
    {
        uint32_t id;
        const char16_t* name;
        StorableFactory make;
    };
    const Row rows[] = {
        {DesignItemInfo::ClassIdValue, u"DesignItemInfo", &DesignItemInfo::Create},
        {DesignLineCarryOver::ClassIdValue, u"DesignLineCarryOver", &DesignLineCarryOver::Create},
        {DesignUnits::ClassIdValue, u"DesignUnits", &DesignUnits::Create},
        {DesignAnnotation::ClassIdValue, u"DesignAnnotation", &DesignAnnotation::Create},
        {DesignAnnotationOptions::ClassIdValue, u"DesignAnnotationOptions",
         &DesignAnnotationOptions::Create},
        {CadLayerInfo::ClassIdValue, u"CadLayerInfo", &CadLayerInfo::Create},
    };
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const Row& row : rows) {
        // An id that is already registered keeps its entry, so repeated calls change nothing for
        // these rows.
        if (!registry->HasClass(row.id))
            RegisterStorableClass(registry, row.make, row.id, row.name);
    }
}
