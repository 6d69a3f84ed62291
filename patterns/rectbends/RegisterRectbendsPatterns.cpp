// The rectangular bends and offsets family: binds its fittings to their
// pattern numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/rectbends/RectBend.h"
#include "patterns/rectbends/RectBendKD.h"

void RegisterRectbendsPatterns(PatternClassTable& table)
{
    table.BindClass<RectBend>();
    table.BindClass<RectBendKD>();
    table.BindClass<SquareBendKD>();
    table.BindClass<ReducingBendKD>();
}
