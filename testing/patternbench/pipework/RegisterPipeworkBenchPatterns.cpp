// The pipework fittings on the bench: bought-in items shown in 3D, which
// develop no parts.
#include "patterns/model/PatternClassTable.h"
#include "patterns/pipework/CircTeeReducers.h"
#include "patterns/pipework/TeeCoupling.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

bool PipeworkDevelopsNothing(Pattern&)
{
    return true;
}

} // namespace

void RegisterPipeworkBenchPatterns(PatternClassTable&)
{
    RegisterDevelopsNothing(TeeCoupling::ClassIdValue, &PipeworkDevelopsNothing);
    RegisterDevelopsNothing(CircTeeReducers::ClassIdValue, &PipeworkDevelopsNothing);
}
