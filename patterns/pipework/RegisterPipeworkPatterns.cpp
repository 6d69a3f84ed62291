// The pipework family: binds its fittings to their pattern numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/pipework/CircTeeReducers.h"
#include "patterns/pipework/TeeCoupling.h"

void RegisterPipeworkPatterns(PatternClassTable& table)
{
    table.BindClass<TeeCoupling>();
    table.BindClass<CircTeeReducers>();
}
