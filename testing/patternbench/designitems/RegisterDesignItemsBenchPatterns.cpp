// The design straights on the bench: only the flat development option
// develops parts, over the four sides of the body.
#include "patterns/designitems/CADStraight.h"
#include "patterns/model/PatternClassTable.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

bool DesignStraightDevelopsNothing(Pattern& pattern)
{
    return pattern.GetOptionValue(19) != 1;
}

} // namespace

void RegisterDesignItemsBenchPatterns(PatternClassTable&)
{
    RegisterDevelopsNothing(CADStraight::ClassIdValue, &DesignStraightDevelopsNothing);
}
