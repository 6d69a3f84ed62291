// The special patterns family: binds its fittings to their pattern numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/specials/EmptyPattern.h"
#include "patterns/specials/HosePipe.h"
#include "patterns/specials/SubAssemblyPattern.h"

void RegisterSpecialsPatterns(PatternClassTable& table)
{
    table.BindClass<EmptyPattern>();
    table.BindClass<HosePipe>();
    table.BindClass<SubAssemblyPattern>();
}
