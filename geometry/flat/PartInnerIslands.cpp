// Which Islands of a Part lie within its outer contour.
#include "geometry/flat/Part.h"

#include "geometry/flat/Island.h"

// Tests the other Islands against the first outer one. Those it does not enclose are added to
// outside but still belong to the Part. The result -1 means no outer Island, which differs from 0
// for none inside.
int32_t Part::CheckInnerIslands(DynPtrArray<Island>* outside)
{
    Island* outer = nullptr;
    for (int32_t i = 0; i < islands.Count() && !outer; ++i)
        if (Island* island = islands.At(i))
            if (island->cutSide == Island::Outer)
                outer = island;
    if (!outer)
        return -1;
    int32_t inside = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.At(i);
        if (!island || island == outer)
            continue;
        if (outer->Encloses(*island, true, Part::CutProfile, false))
            ++inside;
        else if (outside)
            outside->InsertAt(island, -1);
    }
    return inside;
}
