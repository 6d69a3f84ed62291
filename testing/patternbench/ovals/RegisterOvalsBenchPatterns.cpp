// The oval fittings on the bench: their surfaces, for the area checks.
#include "patterns/model/PatternClassTable.h"
#include "patterns/ovals/OvalStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double OvalStraightSurface(Pattern& pattern)
{
    return static_cast<OvalStraight&>(pattern).SurfaceArea();
}

} // namespace

void RegisterOvalsBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(OvalStraight::ClassIdValue, &OvalStraightSurface);
}
