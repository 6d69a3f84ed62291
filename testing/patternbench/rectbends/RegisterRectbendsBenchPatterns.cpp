// The rectangular bends on the bench: their surfaces, for the area checks.
#include "patterns/model/PatternClassTable.h"
#include "patterns/rectbends/RectBend.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double RectBendSurface(Pattern& pattern)
{
    return static_cast<RectBend&>(pattern).BendSurfaceArea();
}

} // namespace

void RegisterRectbendsBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(RectBend::ClassIdValue, &RectBendSurface);
}
