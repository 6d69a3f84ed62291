// TubeAlongPath: the faces of a round tube swept along a polyline, rings
// carried from point to point without twisting.
#ifndef VOK_PATTERNS_ELEMENTS_TUBEALONGPATH_H
#define VOK_PATTERNS_ELEMENTS_TUBEALONGPATH_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"

class Pattern3D;

// radii: one per point, or null for radius throughout. Points closer than
// 1e-9 to the previous one are passed over. The number of faces added.
int32_t AddTubeAlongPath(Pattern3D* model, DynArray<Point3D>& points, double radius,
                         const DynArray<double>* radii, int32_t facets);

#endif
