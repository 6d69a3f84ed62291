/*
 * Small helpers without state of their own, joining design objects, items and the database. The
 * carry-over functions build on one another: the node version picks a line and hands it to the
 * section version, which fills the caller's record.
 */
#include "design/DesignSupport.h"

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/services/DesignItemInfo.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

namespace {

bool ShapePairMatches(int32_t x, int32_t y)
{
    return x == y || (x == 4 && y == 5);
}

}  // namespace

bool CopyCarryOver(DesignLineCarryOver& into, const DesignObj* object, const LineSection* section)
{
    if (!object || !section)
        return false;
    // The whole record is copied first; the other way round, the object's values would overwrite
    // the line's.
    into.CopyFrom(object->carryOver);
    into.values.CopyFrom(section->ItemInfo);
    return true;
}

bool CopyCarryOverFromNode(DesignLineCarryOver& into, const DesignObj* object,
                           const LineNode* node)
{
    if (!node)
        return false;
    const LineSection* section = node->GetInlet(0);
    if (!section)
        section = node->GetOutlet(0);
    return section ? CopyCarryOver(into, object, section) : false;
}

void ResetCarryOver(DesignLineCarryOver& record)
{
    record.Clear();
}

double DesignStraightLength(const ItemStruct* item, const SetupInfo& setup)
{
    double value = 0;
    Pattern* pattern = item ? item->pattern : nullptr;
    if (pattern && (pattern->number == 873 || pattern->number == 2873 || pattern->number == 3873) &&
        pattern->IsOptionUsed(4))
        value = pattern->GetOptionValue(4);
    // An option that is unused or set to about 0 falls below the tolerance and takes the default
    // length.
    if (setup.GetTolerance() > value)
        return setup.IsMetric() ? 1000.0 : 60.0;
    return value;
}

void SetDesignWorkingSize(VokDatabase& database, double width, double depth)
{
    database.workingWidth = width;
    database.workingDepth = depth;
}

// Codes 4 and 1 against 1 and 5 fail in order but match crosswise: 4 with 5, 1 with 1.
bool EndShapesMatch(int32_t a1, int32_t b1, int32_t a2, int32_t b2, bool crosswise)
{
    if (ShapePairMatches(a1, b1) && ShapePairMatches(a2, b2))
        return true;
    return crosswise && ShapePairMatches(a1, b2) && ShapePairMatches(a2, b1);
}
