// The oval fittings family: binds its fittings to their pattern numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/ovals/OvalBranchOnStraight.h"
#include "patterns/ovals/OvalStraight.h"

void RegisterOvalsPatterns(PatternClassTable& table)
{
    table.BindClass<OvalStraight>();
    table.BindClass<OvalBranchOnStraight>();
}
