// Zone plane geometry: the conversions between a zone's plane and the job's
// 3D space, bands around lines, turned quads and box outlines.
#ifndef VOK_VIEWS_ZONES_ZONEPLANE_H
#define VOK_VIEWS_ZONES_ZONEPLANE_H

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/Point2D.h"
#include "geometry/kernel/Point3D.h"

class Part;
class ZoneObj;

// The four corners of a turned rectangle, in drawing order.
struct GridQuad
{
    Point2D corners[4];
};

Point3D ZonePlaneToWorld(const ZoneObj& zone, const Point2D& point, double height);
Point2D ZoneWorldToPlane(const ZoneObj& zone, const Point3D& point);
// A band reaching w beyond each end of the line and w to each side of it.
GridQuad LineBand(const Point2D& a, const Point2D& b, double w, double angle,
                  const Point2D* centre);
// Turned about the centre, or the origin without one, in degrees.
GridQuad RotateQuad(GridQuad quad, double angle, const Point2D* centre);
void AppendQuad(const GridQuad& quad, DynArray<Point2D>& list);
DynArray<Point2D> BoxOutline(const Box2D& box);
// One closed contour of four lines from the minimum corner, counter-clockwise.
Part* RectanglePart(const Box2D& box);
DynArray<Point2D> DropHeights(DynArray<Point3D>& points);

#endif
