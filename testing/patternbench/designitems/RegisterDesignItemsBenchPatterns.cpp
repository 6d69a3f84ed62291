// The design items on the bench: the straight develops parts only with its
// flat development option, the round items only as couplings, the damper
// and the grille never.
#include "patterns/designitems/CADCStraight.h"
#include "patterns/designitems/CADDamper.h"
#include "patterns/designitems/CADFlex.h"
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

bool RoundItemDevelopsNothing(Pattern& pattern)
{
    return pattern.number != 1112 && pattern.number != 1113;
}

} // namespace

void RegisterDesignItemsBenchPatterns(PatternClassTable&)
{
    RegisterDevelopsNothing(CADStraight::ClassIdValue, &DesignStraightDevelopsNothing);
    RegisterDevelopsNothing(CADDamper::ClassIdValue, &DevelopsNeverAnything);
    RegisterDevelopsNothing(CADGrille::ClassIdValue, &DevelopsNeverAnything);
    RegisterDevelopsNothing(CADCStraight::ClassIdValue, &RoundItemDevelopsNothing);
    RegisterDevelopsNothing(CADFlex::ClassIdValue, &DevelopsNeverAnything);
}
