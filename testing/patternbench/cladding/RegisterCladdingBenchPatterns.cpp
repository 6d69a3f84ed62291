// The cladding and wall panels on the bench: their surfaces, for the area
// checks.
#include "patterns/cladding/CladdingPanel.h"
#include "patterns/cladding/MultiWall.h"
#include "patterns/model/PatternClassTable.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

// A panel with plain corners develops exactly its folded faces; the other
// corner treatments add material of their own.
double CladdingPanelSurface(Pattern& pattern)
{
    CladdingPanel& panel = static_cast<CladdingPanel&>(pattern);
    panel.Calculate(0);
    return panel.GetOptionValue(CladdingPanel::OptionCorner) == 0 ? panel.FacesArea() : 0;
}

// The elevation, when the wall carries no cut-outs.
double MultiWallSurface(Pattern& pattern)
{
    MultiWall& wall = static_cast<MultiWall&>(pattern);
    wall.Calculate(0);
    return wall.CutoutCount() == 0 ? wall.ElevationArea() : 0;
}

} // namespace

void RegisterCladdingBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(CladdingPanel::ClassIdValue, &CladdingPanelSurface);
    RegisterKnownSurface(MultiWall::ClassIdValue, &MultiWallSurface);
}
