// The design-side items: binds the design straight and the design damper
// to their pattern numbers.
#include "patterns/designitems/CADDamper.h"
#include "patterns/designitems/CADStraight.h"
#include "patterns/model/PatternClassTable.h"

void RegisterDesignItemsPatterns(PatternClassTable& table)
{
    table.BindClass<CADStraight>();
    table.BindClass<CADDamper>();
}
