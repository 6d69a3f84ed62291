// The cladding family: binds its cladding and wall panels to their pattern
// numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/cladding/CladdingPanel.h"
#include "patterns/cladding/MultiWall.h"

void RegisterCladdingPatterns(PatternClassTable& table)
{
    table.BindClass<CladdingPanel>();
    table.BindClass<MultiWall>();
}
