// The walls and building parts on the bench: the wall's elevation for the
// area checks, and the parts of the family that develop nothing.
#include "patterns/model/PatternClassTable.h"
#include "patterns/walls/Arch.h"
#include "patterns/walls/PartitionTee.h"
#include "patterns/walls/PartitionWall.h"
#include "patterns/walls/RectWindows.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

double WallElevation(Pattern& pattern)
{
    return static_cast<PartitionWall&>(pattern).ElevationArea();
}

bool DoorSetDevelopsNothing(Pattern& pattern)
{
    return pattern.number == PartitionWall::DoorSetNumber;
}

bool AlwaysNothing(Pattern&)
{
    return true;
}

} // namespace

void RegisterWallsBenchPatterns(PatternClassTable&)
{
    RegisterKnownSurface(PartitionWall::ClassIdValue, &WallElevation);
    RegisterDevelopsNothing(PartitionWall::ClassIdValue, &DoorSetDevelopsNothing);
    RegisterDevelopsNothing(RectWindows::ClassIdValue, &AlwaysNothing);
    RegisterDevelopsNothing(PartitionTee::ClassIdValue, &AlwaysNothing);
    RegisterDevelopsNothing(Arch::ClassIdValue, &AlwaysNothing);
}
