// The flanges on the bench: their flat areas, for the area checks.
#include "patterns/ancillaries/CircFlange.h"
#include "patterns/ancillaries/RectFlange.h"
#include "patterns/model/PatternClassTable.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double CircFlangeSurface(Pattern& pattern)
{
    CircFlange& f = static_cast<CircFlange&>(pattern);
    const double area = f.MaterialArea();
    // The holes of a whole bridged ring lie in the inner slug, inside the
    // inner contour, whose traced area then counts them: no known area.
    return f.number == CircFlange::Bridged && f.pieces < 2 && f.HolesDrawn() > 0 ? 0 : area;
}

double RectFlangeSurface(Pattern& pattern)
{
    return static_cast<RectFlange&>(pattern).MaterialArea();
}

} // namespace

void RegisterAncillariesBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(CircFlange::ClassIdValue, &CircFlangeSurface);
    RegisterKnownSurface(RectFlange::ClassIdValue, &RectFlangeSurface);
}
