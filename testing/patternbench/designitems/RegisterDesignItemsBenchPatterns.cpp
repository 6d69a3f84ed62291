// The design items on the bench: the straight develops parts only with its
// flat development option, the damper and the grille never.
#include "patterns/designitems/CADDamper.h"
#include "patterns/designitems/CADGrille.h"
#include "patterns/designitems/CADStraight.h"
#include "patterns/model/PatternClassTable.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

bool DesignStraightDevelopsNothing(Pattern& pattern)
{
    return pattern.GetOptionValue(19) != 1;
}

bool DevelopsNeverAnything(Pattern&)
{
    return true;
}

} // namespace

void RegisterDesignItemsBenchPatterns(PatternClassTable&)
{
    RegisterDevelopsNothing(CADStraight::ClassIdValue, &DesignStraightDevelopsNothing);
    RegisterDevelopsNothing(CADDamper::ClassIdValue, &DevelopsNeverAnything);
    RegisterDevelopsNothing(CADGrille::ClassIdValue, &DevelopsNeverAnything);
}
