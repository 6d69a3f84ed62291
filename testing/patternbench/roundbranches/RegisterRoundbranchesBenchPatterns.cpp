// The round branches on the bench: their surfaces for the area checks, and
// the pipework numbers that develop no flat parts.
#include "patterns/model/PatternClassTable.h"
#include "patterns/roundbranches/CircBranchOnStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double CircBranchSurface(Pattern& pattern)
{
    return static_cast<CircBranchOnStraight&>(pattern).SurfaceArea();
}

bool CircBranchDevelopsNothing(Pattern& pattern)
{
    return static_cast<CircBranchOnStraight&>(pattern).IsPipework();
}

} // namespace

void RegisterRoundbranchesBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(CircBranchOnStraight::ClassIdValue, &CircBranchSurface);
    RegisterDevelopsNothing(CircBranchOnStraight::ClassIdValue, &CircBranchDevelopsNothing);
}
