// Run stretching: the fittings that end a design line's run grow into it,
// closing a short run or leaving it a whole number of standard straights.
#ifndef VOK_DESIGN_RUNSTRETCHING_H
#define VOK_DESIGN_RUNSTRETCHING_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class DesignInterface;
class ItemStruct;
class LineSection;

// start/finish: the items ending the run at its start and its end (either
// may be null) with their ends; s and e, the run's ends, follow what the
// stretches take. standard: the standard straight length; joint: the length
// taken where two straights join. The line's nodes take the new ends when a
// stretch succeeded. Always 0.
int32_t CloseRunByStretching(DesignInterface& di, LineSection* line, ItemStruct* start,
                             int32_t startEnd, ItemStruct* finish, int32_t finishEnd, Point3D& s,
                             Point3D& e, double standard, double joint);

// The farthest point along the end's outward direction, at most limit away,
// that the end reaches by its length dim (tried on copies, bounded by
// halving down to step); the end's own point when its dim is not free.
Point3D StretchLimitPoint(ItemStruct* item, int32_t end, double step, double limit);

#endif
