/*
 * Enters the classes of the design lines in the class registry, so that objects of each can be
 * made from a numeric class id through a factory function. A local table pairs id, name and
 * factory; one loop walks it, and the calls after it add the constraint, button lookup, offset
 * break point and geometry classes.
 */
#include "design/DesignClasses.h"

#include "design/ButtonLookupTable.h"
#include "design/DesignConstraints.h"
#include "design/DesignFitting.h"
#include "design/DesignObj.h"
#include "design/FallData.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/NodeExpansion.h"
#include "design/OffsetBreakPointTable.h"
#include "geometry/flat/Part.h"
#include "geometry/kernel/Point3D.h"
#include "persist/StorableRegistry.h"

namespace {

struct DesignClass
{
    uint32_t id;
    const char16_t* name;
    Storable* (*make)();
};

const DesignClass kDesignClasses[] = {
    {NodeExpansion::ClassIdValue, u"NodeExpansion", &NodeExpansion::Create},
    {LineNode::ClassIdValue, u"LineNode", &LineNode::Create},
    {LineSection::ClassIdValue, u"LineSection", &LineSection::Create},
    {FallData::ClassIdValue, u"FallData", &FallData::Create},
    {DesignFitting::ClassIdValue, u"DesignFitting", &DesignFitting::Create},
    {DesignTerminal::ClassIdValue, u"DesignTerminal", &DesignTerminal::Create},
    {DesignObj::ClassIdValue, u"DesignObj", &DesignObj::Create},
};

} // namespace

void RegisterDesignClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // An id that the registry already holds is skipped, so a repeated call leaves its entry as it
    // was.
    for (const DesignClass& c : kDesignClasses)
        if (!registry->HasClass(c.id))
            RegisterStorableClass(registry, c.make, c.id, c.name);
    RegisterDesignConstraintClasses();
    RegisterButtonLookupClasses();
    RegisterOffsetBreakPointClasses();
    Point3D::RegisterStoredClass();
    Part::RegisterStoredClass();
}
