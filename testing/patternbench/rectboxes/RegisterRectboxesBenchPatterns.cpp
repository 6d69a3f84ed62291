// The rectangular boxes on the bench: their surfaces, for the area checks.
#include "patterns/model/PatternClassTable.h"
#include "patterns/rectboxes/RectDamperBox.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double DamperBoxSurface(Pattern& pattern)
{
    return static_cast<RectDamperBox&>(pattern).SurfaceArea();
}

} // namespace

void RegisterRectboxesBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(RectDamperBox::ClassIdValue, &DamperBoxSurface);
}
