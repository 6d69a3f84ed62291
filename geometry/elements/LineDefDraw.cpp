/*
 * Draws a line either as points added to a device outline or as a single segment, refreshing the
 * bounds first because the clip test reads them.
 */
#include "geometry/elements/LineDef.h"

#include "core/DevicePointList.h"
#include "geometry/elements/DefDraw.h"
#include "job/itemprops/DefDrawContext.h"

bool LineDef::AddScreenPoints(DefDrawContext& ctx, DevicePointList& list, const Box2D* clip)
{
    if (IsInvalid())
        return true;
    if (!boundsValid)
        UpdateBounds();
    if (DefBoundsMissClip(bounds, clip, nullptr))
        return false;
    // Only the first line adds its start; later ones add just their end, so lines must arrive in
    // path order.
    if (list.IsEmpty())
        list.Append(ctx.ToDevice(x1, y1));
    list.Append(ctx.ToDevice(x2, y2));
    return true;
}

void LineDef::Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset)
{
    if (IsInvalid())
        return;
    if (!boundsValid)
        UpdateBounds();
    if (DefBoundsMissClip(bounds, clip, offset))
        return;
    const double dx = offset ? offset->X() : 0, dy = offset ? offset->Y() : 0;
    DrawDeviceSegment(ctx, ctx.ToDevice(x1 + dx, y1 + dy), ctx.ToDevice(x2 + dx, y2 + dy));
}
