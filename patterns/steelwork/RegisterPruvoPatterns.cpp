// The customer's support and bracket plates of the steelwork family.
#include "patterns/model/PatternClassTable.h"
#include "patterns/steelwork/PruvoPlates.h"

void RegisterPruvoPatterns(PatternClassTable& table)
{
    table.BindClass<PruvoSupport>();
    table.BindClass<PruvoBracket>();
}
