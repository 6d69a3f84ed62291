// The round saddles on the bench: their surfaces, for the area checks.
#include "patterns/model/PatternClassTable.h"
#include "patterns/roundsaddles/CircSaddleOnStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double CircSaddleSurface(Pattern& pattern)
{
    return static_cast<CircSaddleOnStraight&>(pattern).SurfaceArea();
}

} // namespace

void RegisterRoundsaddlesBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(CircSaddleOnStraight::ClassIdValue, &CircSaddleSurface);
}
