// The rectangular boxes and dampers: binds their fittings to their pattern
// numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/rectboxes/ConnectorBox.h"
#include "patterns/rectboxes/DamperBlade.h"
#include "patterns/rectboxes/RectDamperBox.h"
#include "patterns/rectboxes/RectGrilleBox.h"

void RegisterRectboxesPatterns(PatternClassTable& table)
{
    table.BindClass<RectDamperBox>();
    table.BindClass<DamperBlade>();
    table.BindClass<RectGrilleBox>();
    table.BindClass<RectGrilleBoxKD>();
    table.BindClass<ConnectorBox>();
}
