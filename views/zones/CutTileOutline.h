// CutTileOutline: the shape of a cut ceiling tile: the zone's outline (with
// its exclusions) clipped to the cell's box, as a flat part.
#ifndef VOK_VIEWS_ZONES_CUTTILEOUTLINE_H
#define VOK_VIEWS_ZONES_CUTTILEOUTLINE_H

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/Point2D.h"

class Part;

// The corner points of each island of the part, in order (arcs by their ends).
DynArray<Point2D> IslandCorners(const Part& part, int32_t island);
// A polygon clipped to the box; empty when nothing of it is inside.
DynArray<Point2D> ClipToBox(DynArray<Point2D>& polygon, const Box2D& box);
// Signed shoelace area: positive counter-clockwise.
double PolygonArea(DynArray<Point2D>& polygon);
// The outline (first island the area, further ones exclusions) clipped to
// the box and moved by offset: an outer island per clipped area and an inner
// one per clipped exclusion; null when nothing lies in the box.
Part* CutTileOutline(const Part& outline, const Box2D& box, const Point2D& offset);
// The area the part covers: its first islands' areas less the exclusions'.
double CutTileArea(const Part& part);

#endif
