// The steelwork fittings on the bench: the guard's four parts cover its
// plates less their holes; supports are placed, never developed.
#include "patterns/model/PatternClassTable.h"
#include "patterns/steelwork/CadSupport.h"
#include "patterns/steelwork/Guard.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double GuardSurface(Pattern& pattern)
{
    return static_cast<Guard&>(pattern).DevelopedSurfaceArea();
}

bool SupportDevelopsNothing(Pattern&)
{
    return true;
}

} // namespace

void RegisterSteelworkBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(Guard::ClassIdValue, &GuardSurface);
    RegisterDevelopsNothing(CadSupport::ClassIdValue, &SupportDevelopsNothing);
}
