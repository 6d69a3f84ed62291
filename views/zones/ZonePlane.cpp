/*
 * Converts points through a zone's placement and builds small plane outlines from lines and boxes.
 * Nothing here keeps state: results come back by value, except the new part from RectanglePart and
 * the list AppendQuad extends.
 */
#include "views/zones/ZonePlane.h"

#include "core/DynPtrArray.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Part.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneShape.h"

Point3D ZonePlaneToWorld(const ZoneObj& zone, const Point2D& point, double height)
{
    Point3D p(point.X(), point.Y(), height);
    zone.placement.TransformPoint(p);
    return p;
}

Point2D ZoneWorldToPlane(const ZoneObj& zone, const Point3D& point)
{
    Point3D p(point);
    zone.placement.ToLocal(p);
    return Point2D(p.x, p.y);
}

// Scales the line's direction to w, then steps along and across it: a (0,0), b (10,0) and w 1 give
// (-1,1), (11,1), (11,-1), (-1,-1) before the turn.
GridQuad LineBand(const Point2D& a, const Point2D& b, double w, double angle,
                  const Point2D* centre)
{
    Point2D d = b - a;
    // A zero-length line leaves d at zero, so all four corners fall on a before the turn.
    if (d.Length() > 0)
        d.Normalise();
    d = Point2D(d.X() * w, d.Y() * w);
    const Point2D n(-d.Y(), d.X());
    GridQuad quad;
    quad.corners[0] = (a - d) + n;
    quad.corners[1] = (b + d) + n;
    quad.corners[2] = (b + d) - n;
    quad.corners[3] = (a - d) - n;
    return RotateQuad(quad, angle, centre);
}

GridQuad RotateQuad(GridQuad quad, double angle, const Point2D* centre)
{
    const Point2D origin = centre ? *centre : Point2D(0, 0);
    for (Point2D& corner : quad.corners)
        corner.RotateAbout(origin, angle);
    return quad;
}

void AppendQuad(const GridQuad& quad, DynArray<Point2D>& list)
{
    for (const Point2D& corner : quad.corners)
        list.InsertAt(corner, -1);
}

DynArray<Point2D> BoxOutline(const Box2D& box)
{
    DynArray<Point2D> list;
    list.InsertAt(box.Min(), -1);
    list.InsertAt(Point2D(box.Max().X(), box.Min().Y()), -1);
    list.InsertAt(box.Max(), -1);
    list.InsertAt(Point2D(box.Min().X(), box.Max().Y()), -1);
    return list;
}

Part* RectanglePart(const Box2D& box)
{
    DynArray<Point2D> corners = BoxOutline(box);
    DynPtrArray<Def> lines(false);
    // The modulo joins corner 3 back to corner 0; the part takes the lines over.
    for (int32_t i = 0; i < 4; ++i)
        lines.InsertAt(new LineDef(corners.At(i), corners.At((i + 1) % 4)), -1);
    return PartFromElements(lines);
}

DynArray<Point2D> DropHeights(DynArray<Point3D>& points)
{
    DynArray<Point2D> list;
    for (int32_t i = 0; i < points.Count(); ++i)
        list.InsertAt(Point2D(points.At(i).x, points.At(i).y), -1);
    return list;
}
