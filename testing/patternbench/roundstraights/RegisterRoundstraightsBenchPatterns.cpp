// The round straights and reducers on the bench: their surfaces, for the
// area checks.
#include "patterns/model/PatternClassTable.h"
#include "patterns/roundstraights/CircReducer.h"
#include "patterns/roundstraights/CircStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double CircStraightSurface(Pattern& pattern)
{
    return static_cast<CircStraight&>(pattern).SurfaceArea();
}

double CircReducerSurface(Pattern& pattern)
{
    return static_cast<CircReducer&>(pattern).SurfaceArea();
}

} // namespace

void RegisterRoundstraightsBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(CircStraight::ClassIdValue, &CircStraightSurface);
    RegisterKnownSurface(CircReducer::ClassIdValue, &CircReducerSurface);
}
