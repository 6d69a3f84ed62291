// The design items on the bench: the straight develops parts only with its
// flat development option, the damper never.
#include "patterns/designitems/CADDamper.h"
#include "patterns/designitems/CADStraight.h"
#include "patterns/model/PatternClassTable.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

bool DesignStraightDevelopsNothing(Pattern& pattern)
{
    return pattern.GetOptionValue(19) != 1;
}

bool DesignDamperDevelopsNothing(Pattern&)
{
    return true;
}

} // namespace

void RegisterDesignItemsBenchPatterns(PatternClassTable&)
{
    RegisterDevelopsNothing(CADStraight::ClassIdValue, &DesignStraightDevelopsNothing);
    RegisterDevelopsNothing(CADDamper::ClassIdValue, &DesignDamperDevelopsNothing);
}
