// The oval bends and transitions family: binds its fittings to their
// pattern numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/ovaltransitions/FlatOval.h"
#include "patterns/ovaltransitions/OvalBend.h"

void RegisterOvaltransitionsPatterns(PatternClassTable& table)
{
    table.BindClass<OvalBend>();
    table.BindClass<FlatOval>();
}
