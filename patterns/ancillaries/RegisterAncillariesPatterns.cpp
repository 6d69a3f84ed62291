// The flanges and flat ancillary plates: binds their fittings to their
// pattern numbers.
#include "patterns/ancillaries/CircFlange.h"
#include "patterns/ancillaries/RectFlange.h"
#include "patterns/model/PatternClassTable.h"

void RegisterAncillariesPatterns(PatternClassTable& table)
{
    table.BindClass<CircFlange>();
    table.BindClass<RectFlange>();
}
