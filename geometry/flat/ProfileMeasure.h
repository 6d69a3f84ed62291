// Lengths along an Island's contour: the distance of a point from the
// contour's start and the point at a distance, over the elements a filter passes.
#ifndef VOK_GEOMETRY_FLAT_PROFILEMEASURE_H
#define VOK_GEOMETRY_FLAT_PROFILEMEASURE_H

#include <cstdint>

#include "core/Point2D.h"

class Island;

// From the start of the first passing element to the point placed on the
// nearest passing element; the whole length without a point; 0 when none passes.
double ProfileDistanceTo(Island* island, const Point2D* point, int32_t filter);
// The point at length along the passing elements; a negative length counts
// back from the end, one beyond the end gives the end point.
Point2D ProfilePointAt(Island* island, double length, int32_t filter);

#endif
