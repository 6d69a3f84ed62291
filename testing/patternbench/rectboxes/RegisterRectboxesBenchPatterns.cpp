// The rectangular boxes on the bench: their surfaces, for the area checks.
#include "patterns/model/PatternClassTable.h"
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

} // namespace

void RegisterRectboxesBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(RectDamperBox::ClassIdValue, &DamperBoxSurface);
    RegisterKnownSurface(DamperBlade::ClassIdValue, &DamperBladeSurface);
    RegisterKnownSurface(RectGrilleBox::ClassIdValue, &GrilleBoxSurface);
    RegisterKnownSurface(RectGrilleBoxKD::ClassIdValue, &GrilleBoxSurface);
}
