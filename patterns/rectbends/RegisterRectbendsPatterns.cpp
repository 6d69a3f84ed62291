// The rectangular bends and offsets family: binds its fittings to their
// pattern numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/rectbends/RectBend.h"

void RegisterRectbendsPatterns(PatternClassTable& table)
{
    table.BindClass<RectBend>();
}
