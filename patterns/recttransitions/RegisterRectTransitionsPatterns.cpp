// The rectangular transitions: tapers and square-to-round transitions.
#include "patterns/model/PatternClassTable.h"
#include "patterns/recttransitions/RectSqrRnd.h"
#include "patterns/recttransitions/RectTaper.h"

void RegisterRectTransitionsPatterns(PatternClassTable& table)
{
    table.BindClass<RectTaper>();
    table.BindClass<RectTaperKD>();
    table.BindClass<RectSqrRnd>();
}
