// The round branches family: binds its fittings to their pattern numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/roundbranches/CircBranchOnStraight.h"

void RegisterRoundbranchesPatterns(PatternClassTable& table)
{
    table.BindClass<CircBranchOnStraight>();
}
