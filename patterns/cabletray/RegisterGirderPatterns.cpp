// The structural members of the cable-tray family: the girder.
#include "patterns/cabletray/Girder.h"
#include "patterns/model/PatternClassTable.h"

void RegisterGirderPatterns(PatternClassTable& table)
{
    table.BindClass<Girder>();
}
