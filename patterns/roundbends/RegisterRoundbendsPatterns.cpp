// The round bends family: binds its fittings to their pattern numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/roundbends/CircBend.h"

void RegisterRoundbendsPatterns(PatternClassTable& table)
{
    table.BindClass<CircBend>();
}
