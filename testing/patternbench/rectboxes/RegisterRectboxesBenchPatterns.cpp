// The rectangular boxes on the bench: their surfaces, for the area checks,
// and the connector box's forms that develop or show nothing.
#include "patterns/model/PatternClassTable.h"
#include "patterns/rectboxes/ConnectorBox.h"
#include "patterns/rectboxes/DamperBlade.h"
#include "patterns/rectboxes/RectDamperBox.h"
#include "patterns/rectboxes/RectGrilleBox.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double DamperBoxSurface(Pattern& pattern)
{
    return static_cast<RectDamperBox&>(pattern).SurfaceArea();
}

double DamperBladeSurface(Pattern& pattern)
{
    return static_cast<DamperBlade&>(pattern).BladeArea();
}

double GrilleBoxSurface(Pattern& pattern)
{
    return static_cast<RectGrilleBox&>(pattern).DevelopedSurfaceArea();
}

// 902 shows only its stubs; a box without ends has no stubs to show.
bool ConnectorBoxDevelopsNothing(Pattern& pattern)
{
    return pattern.number == 902;
}

bool ConnectorBoxWithoutEnds(Pattern& pattern)
{
    return static_cast<ConnectorBox&>(pattern).GetEndCount() == 0;
}

} // namespace

void RegisterRectboxesBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(RectDamperBox::ClassIdValue, &DamperBoxSurface);
    RegisterKnownSurface(DamperBlade::ClassIdValue, &DamperBladeSurface);
    RegisterKnownSurface(RectGrilleBox::ClassIdValue, &GrilleBoxSurface);
    RegisterKnownSurface(RectGrilleBoxKD::ClassIdValue, &GrilleBoxSurface);
    RegisterDevelopsNothing(ConnectorBox::ClassIdValue, &ConnectorBoxDevelopsNothing);
    RegisterModelWithoutFaces(ConnectorBox::ClassIdValue, &ConnectorBoxWithoutEnds);
}
