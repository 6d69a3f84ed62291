// Drawing steps shared by the element kinds: clip tests, device segments and
// the one routine that draws circles, arcs, ellipses and elliptical arcs.
#ifndef VOK_GEOMETRY_ELEMENTS_DEFDRAW_H
#define VOK_GEOMETRY_ELEMENTS_DEFDRAW_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/IntRect.h"
#include "core/Point2D.h"

class DefDrawContext;

// True when a clip box is given and the bounds, shifted by the offset when
// one is given, do not overlap it.
bool DefBoundsMissClip(const Box2D& bounds, const Box2D* clip, const Point2D* offset);

// One pixel when the device points coincide, else the line without its end pixel.
void DrawDeviceSegment(DefDrawContext& ctx, IntPoint a, IntPoint b);

// Segments for a curve of the given world length: one per 5 device units,
// at least 4 and at most 1000.
int32_t EllipticalArcSegmentCount(DefDrawContext& ctx, double length);

// Parameter angles a0 to a1 (degrees; the whole ellipse when full) of the
// ellipse with semi-axes rx, ry turned by rotation about its centre.
// Segments whose world box misses the clip box are left out.
void DrawEllipticalArc(DefDrawContext& ctx, const Point2D& centre, double a0, double a1,
                       bool clockwise, double rotation, double rx, double ry, const Box2D* clip,
                       bool full);

#endif
