// Helpers of the 2D entity reader: the circle through three points and the
// line-weight snap.
#ifndef VOK_EXCHANGE_IMPORT_ENTITYFILEREADER2D_H
#define VOK_EXCHANGE_IMPORT_ENTITYFILEREADER2D_H

#include <cstdint>
#include <vector>

#include "geometry/kernel/Point3D.h"

// The circle through start, middle and end: its centre, radius and sweep
// (degrees, signed), and the points start, n - 1 points at equal steps and the
// end. False when a chord is shorter than the tolerance or the chords are
// parallel.
bool ArcThroughPoints(const Point3D& start, const Point3D& middle, const Point3D& end,
                      int32_t segments, double tolerance, Point3D& centre, double& radius,
                      double& sweep, std::vector<Point3D>& points);

// The largest standard line weight not above the weight; 0 for negative
// weights, 211 at most.
int32_t SnapLineWeight(int32_t weight);

#endif
