// WithinPart: keeps of a contour only the stretches that lie within the
// outline of a Part (its outer cut and "BT" contours): a split run with the
// contour as the cutter, collecting the cutter's stretches between pieces.
#ifndef VOK_GEOMETRY_PROFILE_SPLIT_WITHINPART_H
#define VOK_GEOMETRY_PROFILE_SPLIT_WITHINPART_H

#include "geometry/profile/split/SplitPart.h"

class WithinPart : public SplitPart
{
public:
    // Replaces the contour in the Part by its clipped stretches (placed
    // first) unless it is a cut or "BT" contour and force is off; the
    // contour is deleted when it was clipped.
    WithinPart(Part& part, Island* contour, int32_t force);
    // Inserts copies of the clipped stretches at the front of the list; the
    // Part and the contour stay as they are.
    WithinPart(Part& part, Island& contour, DynPtrArray<Island>& list);
    ~WithinPart() override;

    // 0 when there is no source.
    int32_t Run();
    int32_t CloseSide(int32_t side) override;

    // Whether the contour's cut name begins with "CT" or "BT".
    static bool IsCutOrBt(Island& contour);

    DynPtrArray<Island> withinIslands;  // owning
};

#endif
