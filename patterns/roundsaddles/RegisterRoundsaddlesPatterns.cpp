// The round saddles family: binds its fittings to their pattern numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/roundsaddles/CircSaddleOnStraight.h"

void RegisterRoundsaddlesPatterns(PatternClassTable& table)
{
    table.BindClass<CircSaddleOnStraight>();
}
