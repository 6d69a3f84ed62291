// The sheet guards of the steelwork family: the oval guard.
#include "patterns/model/PatternClassTable.h"
#include "patterns/steelwork/Guard.h"

void RegisterGuardPatterns(PatternClassTable& table)
{
    table.BindClass<Guard>();
}
