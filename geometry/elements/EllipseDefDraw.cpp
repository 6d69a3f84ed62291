#include "geometry/elements/EllipseDef.h"

#include "geometry/elements/DefDraw.h"
#include "gui/draw/Display.h"
#include "job/itemprops/DefDrawContext.h"

void EllipseDef::Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset)
{
    if (IsInvalid() || !ctx.GetDisplay())
        return;
    if (!boundsValid)
        UpdateBounds();
    if (DefBoundsMissClip(bounds, clip, offset))
        return;
    Point2D centre(centreX, centreY);
    if (offset)
        centre += *offset;
    DrawEllipticalArc(ctx, centre, 0, 360, false, rotation, radiusX, radiusY, clip, true);
}

void EllArcDef::Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset)
{
    if (IsInvalid() || !ctx.GetDisplay())
        return;
    // Stale bounds would cull an arc that has been turned into the clip box.
    if (!boundsValid)
        UpdateBounds();
    if (DefBoundsMissClip(bounds, clip, offset))
        return;
    Point2D centre(centreX, centreY);
    if (offset)
        centre += *offset;
    DrawEllipticalArc(ctx, centre, startAngle, endAngle, clockwise != 0, rotation, radiusX,
                      radiusY, clip, false);
    // The walk leaves out its last point: the end, or the start of a clockwise arc.
    const Point2D shift = centre + Point2D(-centreX, -centreY);
    IntPoint last = ctx.ToDevice((clockwise ? StartPoint() : EndPoint()) + shift);
    ctx.GetDisplay()->SetPixel(last);
}
