// The special patterns on the bench: the hose has no flat parts.
#include "patterns/model/PatternClassTable.h"
#include "patterns/specials/HosePipe.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

bool SpecialDevelopsNothing(Pattern&)
{
    return true;
}

} // namespace

void RegisterSpecialsBenchPatterns(PatternClassTable&)
{
    RegisterDevelopsNothing(HosePipe::ClassIdValue, &SpecialDevelopsNothing);
}
