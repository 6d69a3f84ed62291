// The oval fittings on the bench: their surfaces, for the area checks.
#include "patterns/model/PatternClassTable.h"
#include "patterns/ovals/OvalBranchOnStraight.h"
#include "patterns/ovals/OvalStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double OvalStraightSurface(Pattern& pattern)
{
    return static_cast<OvalStraight&>(pattern).SurfaceArea();
}

double OvalBranchOnStraightSurface(Pattern& pattern)
{
    return static_cast<OvalBranchOnStraight&>(pattern).SurfaceArea();
}

// Decided by pattern number within the class: 580 gives true, any other number false.
bool OvalBranchOnStraightDevelopsNothing(Pattern& pattern)
{
    return pattern.number == 580;
}

} // namespace

void RegisterOvalsBenchPatterns(PatternClassTable&)
{
    // Each function must stay paired with the id of the class it casts to, since static_cast
    // checks nothing at run time.
    RegisterKnownSurface(OvalStraight::ClassIdValue, &OvalStraightSurface);
    RegisterKnownSurface(OvalBranchOnStraight::ClassIdValue, &OvalBranchOnStraightSurface);
    RegisterDevelopsNothing(OvalBranchOnStraight::ClassIdValue,
                            &OvalBranchOnStraightDevelopsNothing);
}
