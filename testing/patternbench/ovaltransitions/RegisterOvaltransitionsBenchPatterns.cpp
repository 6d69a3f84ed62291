// The oval bends and transitions on the bench: their surfaces, for the area
// checks.
#include "patterns/model/PatternClassTable.h"
#include "patterns/ovaltransitions/FlatOval.h"
#include "patterns/ovaltransitions/OvalBend.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double OvalBendSurface(Pattern& pattern)
{
    return static_cast<OvalBend&>(pattern).SurfaceArea();
}

double FlatOvalSurface(Pattern& pattern)
{
    return static_cast<FlatOval&>(pattern).SurfaceArea();
}

} // namespace

void RegisterOvaltransitionsBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(OvalBend::ClassIdValue, &OvalBendSurface);
    RegisterKnownSurface(FlatOval::ClassIdValue, &FlatOvalSurface);
}
