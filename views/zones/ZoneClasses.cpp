/*
 * Makes the zone classes known in two places: the job's object access table, through which a
 * zone's id is read and set and the zone is copied, and the storable registry, which pairs a class
 * id and name with a factory function. A zone class that is already known is left as it is. The
 * geometry classes and the underlay class follow through registration functions of their own.
 */
#include "views/zones/ZoneClasses.h"

#include <cstdint>

#include "geometry/flat/Part.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "job/document/JobObjects.h"
#include "persist/StorableRegistry.h"
#include "views/underlay/SchematicObj.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/ComponentPlacement.h"
#include "views/zones/LineSegment.h"
#include "views/zones/MultipleServiceLineObj.h"
#include "views/zones/SurfaceItem.h"
#include "views/zones/SurfaceTag.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/ZoneObj.h"

namespace {

// The cast is unchecked. This function and the two below are registered under the class id of
// ZoneObj alone, so the object handed in must be one.
uint64_t ZoneObjectId(const Storable* object)
{
    return static_cast<const ZoneObj*>(object)->GetId();
}

void ZoneSetObjectId(Storable* object, uint64_t id)
{
    static_cast<ZoneObj*>(object)->SetId(id);
}

Storable* ZoneCopy(const Storable* object, int32_t option)
{
    return static_cast<const ZoneObj*>(object)->Clone(option);
}

} // namespace

void RegisterZoneClasses()
{
    // Zones take their ids from the job they join.
    if (!FindJobObjectAccess(ZoneObj::ClassIdValue))
        RegisterJobObjectAccess(
            {ZoneObj::ClassIdValue, &ZoneObjectId, &ZoneSetObjectId, nullptr, nullptr, &ZoneCopy});
    struct Entry
    {
        uint32_t id;
        const char16_t* name;
        StorableFactory make;
    };
    // A row must take its id, name and Create function from the same class, since nothing later
    // compares them.
    const Entry entries[] = {
        {SurfaceItem::ClassIdValue, u"SurfaceItem", &SurfaceItem::Create},
        {SurfaceTag::ClassIdValue, u"SurfaceTag", &SurfaceTag::Create},
        {ZoneGridInfo::ClassIdValue, u"ZoneGridInfo", &ZoneGridInfo::Create},
        {ComponentPlacement::ClassIdValue, u"ComponentPlacement", &ComponentPlacement::Create},
        {ComponentMapping::ClassIdValue, u"ComponentMapping", &ComponentMapping::Create},
        {ZoneGridSystemInfo::ClassIdValue, u"ZoneGridSystemInfo", &ZoneGridSystemInfo::Create},
        {ZoneObj::ClassIdValue, u"ZoneObj", &ZoneObj::Create},
        {LineSegment::ClassIdValue, u"LineSegment", &LineSegment::Create},
        {MultipleServiceLineObj::ClassIdValue, u"MultipleServiceLineObj",
         &MultipleServiceLineObj::Create},
    };
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const Entry& e : entries) {
        // An id the registry already holds is passed over, so a repeated call adds no second
        // factory for it.
        if (!registry->HasClass(e.id))
            RegisterStorableClass(registry, e.make, e.id, e.name);
    }
    Point3D::RegisterStoredClass();
    Matrix3D::RegisterStoredClass();
    Part::RegisterStoredClass();
    // The job keeps its underlays beside its zones.
    SchematicObj::RegisterStoredClass();
}
