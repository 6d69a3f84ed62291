// The design-side items: binds the design straight to its pattern numbers.
#include "patterns/designitems/CADStraight.h"
#include "patterns/model/PatternClassTable.h"

void RegisterDesignItemsPatterns(PatternClassTable& table)
{
    table.BindClass<CADStraight>();
}
