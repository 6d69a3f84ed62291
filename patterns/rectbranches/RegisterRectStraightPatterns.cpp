// The rectangular straights of the branches and straights family: binds the
// straight and its duct-board variant to their pattern numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/rectbranches/RectStraight.h"

void RegisterRectStraightPatterns(PatternClassTable& table)
{
    table.BindClass<RectStraight>();
    table.BindClass<RectStraightKD>();
}
