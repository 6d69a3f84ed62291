// The plenums and terminal boxes: binds their fittings to their pattern
// numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/plenums/PlenumBox.h"

void RegisterPlenumsPatterns(PatternClassTable& table)
{
    table.BindClass<PlenumBox>();
}
