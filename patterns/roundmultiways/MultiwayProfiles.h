// Helpers the round multi-way fittings share: a usable segment count for
// their profiles, the area of the surface between two profiles, and a
// round straight extension with the marker of its end.
#ifndef VOK_PATTERNS_ROUNDMULTIWAYS_MULTIWAYPROFILES_H
#define VOK_PATTERNS_ROUNDMULTIWAYS_MULTIWAYPROFILES_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class DuctEnd;
class Pattern3D;

// Segments for the fine surfaces the area checks are measured on.
constexpr int32_t MultiwayFineNSC = 2880;

// A segment count from the set-up made usable: a multiple of 4 from 8 up to
// 1440, 32 for a count that is not a number.
int32_t MultiwayNSC(int32_t nsc);

// The area of the strip between two profiles of equal point count, point i
// of one joined to point i of the other; 0 when the counts differ.
double AreaBetweenEnds(const DuctEnd& a, const DuctEnd& b);

// A round straight of the length from centre, its profile at the angle (the
// straight runs along angle + 90 degrees), and the marker of end n at its
// far end (none for n 0). A length of 0 adds the marker only.
void AddRoundExtension3D(Pattern3D& model, const Point3D& centre, double diameter, double angle,
                         double length, int32_t nsc, int32_t n);

#endif
