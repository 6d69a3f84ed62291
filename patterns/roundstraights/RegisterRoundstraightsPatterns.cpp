// The round straights and reducers family: binds its fittings to their
// pattern numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/roundstraights/CircReducer.h"
#include "patterns/roundstraights/CircStraight.h"

void RegisterRoundstraightsPatterns(PatternClassTable& table)
{
    table.BindClass<CircStraight>();
    table.BindClass<CircReducer>();
}
