// The walls and building parts family: binds its fittings to their pattern
// numbers.
#include "patterns/model/PatternClassTable.h"
#include "patterns/walls/Arch.h"
#include "patterns/walls/PartitionTee.h"
#include "patterns/walls/PartitionWall.h"
#include "patterns/walls/RectWindows.h"

void RegisterWallsPatterns(PatternClassTable& table)
{
    table.BindClass<PartitionWall>();
    table.BindClass<RectWindows>();
    table.BindClass<PartitionTee>();
    table.BindClass<Arch>();
}
