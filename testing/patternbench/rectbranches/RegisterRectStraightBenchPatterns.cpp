// The rectangular straights on the bench: their surfaces, for the area
// checks: the four sides of each body over its developed run, less holes.
#include <algorithm>
#include <cmath>

#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/rect/RectStraightElement.h"
#include "patterns/model/PatternClassTable.h"
#include "patterns/rectbranches/RectStraight.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

// Works out the area a rectangular straight should develop to, from its built elements and hole
// list, and registers that one function under both class ids. Calculate and BuildElements run
// before the elements and holes are read.
double RectStraightSurface(Pattern& pattern)
{
    RectStraight& straight = static_cast<RectStraight&>(pattern);
    straight.Calculate(0);
    straight.BuildElements(0);
    double area = 0;
    for (RectStraightElement* e : {straight.element, straight.innerElement})
        if (e) {
            // The absolute values make each end's allowance shorten the run whatever its sign; a
            // run below zero counts as no area.
            const double run = e->length - std::fabs(e->GetConnectorAllowance(e->endA, 0)) -
                               std::fabs(e->GetConnectorAllowance(e->endB, 0));
            area += 2 * (e->width + e->depth) * std::max(run, 0.0);
        }
    const double pi = 3.14159265358979323846;
    for (int32_t i = 0; i < straight.holes.Count(); ++i)
        if (const HoleOnFlat* h = straight.holes.At(i)) {
            // The radius is capped at half the shorter side: a 200 x 100 hole with radius 80 uses
            // 50, removing 20000 - 0.858 * 2500, about 17854.
            const double r = std::min(h->cornerRadius, std::min(h->width, h->depth) / 2);
            area -= h->width * h->depth - (4 - pi) * r * r;
        }
    return area;
}

} // namespace

void RegisterRectStraightBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(RectStraight::ClassIdValue, &RectStraightSurface);
    RegisterKnownSurface(RectStraightKD::ClassIdValue, &RectStraightSurface);
}
