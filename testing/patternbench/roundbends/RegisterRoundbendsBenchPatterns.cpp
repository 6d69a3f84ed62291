// The round bends on the bench: their surfaces, for the area checks, and
// the pipework bends that make no parts.
#include "patterns/model/PatternClassTable.h"
#include "patterns/roundbends/CircBend.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double CircBendSurface(Pattern& pattern)
{
    return static_cast<CircBend&>(pattern).SurfaceArea();
}

bool CircBendDevelopsNothing(Pattern& pattern)
{
    CircBend& bend = static_cast<CircBend&>(pattern);
    if (bend.number == 523)
        return bend.GetOptionValue(47) != 1;
    return bend.IsPipeworkNumber();
}

} // namespace

void RegisterRoundbendsBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(CircBend::ClassIdValue, &CircBendSurface);
    RegisterDevelopsNothing(CircBend::ClassIdValue, &CircBendDevelopsNothing);
}
