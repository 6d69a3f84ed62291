// The round multi-way fittings on the bench: their surfaces, for the area
// checks.
#include "patterns/model/PatternClassTable.h"
#include "patterns/roundmultiways/Circ3Way.h"
#include "patterns/roundmultiways/CircBranchOnReducer.h"
#include "patterns/roundmultiways/CircBreeches.h"
#include "patterns/roundmultiways/CircMitred3Way.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

// Gives the area checks one plain function per class, which turns the general Pattern back into
// its own class and returns that class's SurfaceArea().
double Circ3WaySurface(Pattern& pattern)
{
    return static_cast<Circ3Way&>(pattern).SurfaceArea();
}

double CircBreechesSurface(Pattern& pattern)
{
    return static_cast<CircBreeches&>(pattern).SurfaceArea();
}

double CircMitred3WaySurface(Pattern& pattern)
{
    return static_cast<CircMitred3Way&>(pattern).SurfaceArea();
}

double CircBranchOnReducerSurface(Pattern& pattern)
{
    return static_cast<CircBranchOnReducer&>(pattern).SurfaceArea();
}

} // namespace

void RegisterRoundmultiwaysBenchPatterns(PatternClassTable&)
{
    // Each id must stand beside the function that casts to the same class. All four functions
    // share one signature and static_cast checks nothing at run time, so a mixed-up pair would
    // compile and then read the object as the wrong type.
    RegisterKnownSurface(Circ3Way::ClassIdValue, &Circ3WaySurface);
    RegisterKnownSurface(CircBreeches::ClassIdValue, &CircBreechesSurface);
    RegisterKnownSurface(CircMitred3Way::ClassIdValue, &CircMitred3WaySurface);
    RegisterKnownSurface(CircBranchOnReducer::ClassIdValue, &CircBranchOnReducerSurface);
}
