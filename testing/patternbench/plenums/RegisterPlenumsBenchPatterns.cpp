// The plenum boxes on the bench: their surfaces, for the area checks.
#include "patterns/model/PatternClassTable.h"
#include "patterns/plenums/PlenumBox.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double PlenumBoxSurface(Pattern& pattern)
{
    return static_cast<PlenumBox&>(pattern).DevelopedSurfaceArea();
}

} // namespace

void RegisterPlenumsBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(PlenumBox::ClassIdValue, &PlenumBoxSurface);
}
