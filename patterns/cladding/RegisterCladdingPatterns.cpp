// The cladding family: binds its panels to their pattern numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/cladding/CladdingPanel.h"

void RegisterCladdingPatterns(PatternClassTable& table)
{
    table.BindClass<CladdingPanel>();
}
