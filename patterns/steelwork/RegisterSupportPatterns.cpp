// The duct and pipe supports of the steelwork family.
#include "patterns/model/PatternClassTable.h"
#include "patterns/steelwork/CadSupport.h"

void RegisterSupportPatterns(PatternClassTable& table)
{
    table.BindClass<CadSupport>();
}
