// The round multi-way fittings family: binds its fittings to their pattern
// numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/roundmultiways/Circ3Way.h"
#include "patterns/roundmultiways/CircBranchOnReducer.h"
#include "patterns/roundmultiways/CircBreeches.h"
#include "patterns/roundmultiways/CircMitred3Way.h"

void RegisterRoundmultiwaysPatterns(PatternClassTable& table)
{
    table.BindClass<Circ3Way>();
    table.BindClass<CircBreeches>();
    table.BindClass<CircBranchOnReducer>();
    table.BindClass<CircMitred3Way>();
}
