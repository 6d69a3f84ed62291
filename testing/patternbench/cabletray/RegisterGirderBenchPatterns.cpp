// The girder on the bench: a member placed and shown, never developed.
#include "patterns/cabletray/Girder.h"
#include "patterns/model/PatternClassTable.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

bool GirderDevelopsNothing(Pattern&)
{
    return true;
}

} // namespace

void RegisterGirderBenchPatterns(PatternClassTable&)
{
    RegisterDevelopsNothing(Girder::ClassIdValue, &GirderDevelopsNothing);
}
