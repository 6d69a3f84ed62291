// The design-side items: binds the design straights, the design damper
// and the design grille to their pattern numbers.
#include "patterns/designitems/CADCStraight.h"
#include "patterns/designitems/CADDamper.h"
#include "patterns/designitems/CADFlex.h"
#include "patterns/designitems/CADGrille.h"
#include "patterns/designitems/CADStraight.h"
#include "patterns/model/PatternClassTable.h"

void RegisterDesignItemsPatterns(PatternClassTable& table)
{
    table.BindClass<CADStraight>();
    table.BindClass<CADDamper>();
    table.BindClass<CADGrille>();
    table.BindClass<CADCStraight>();
    table.BindClass<CADFlex>();
}
