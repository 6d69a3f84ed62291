/*
 * Turns a full circle into device output in two ways: as a 60-segment polygon appended to a point
 * list, and as direct drawing through the shared elliptical arc routine.
 */
#include "geometry/elements/CircleDef.h"

#include "core/DevicePointList.h"
#include "gui/draw/Display.h"
#include "geometry/elements/DefDraw.h"
#include "job/itemprops/DefDrawContext.h"

namespace {
constexpr double CircleScreenStep = 6;
}

bool CircleDef::AddScreenPoints(DefDrawContext& ctx, DevicePointList& list, const Box2D* clip)
{
    if (!boundsValid)
        UpdateBounds();
    if (IsInvalid())
        return true;
    if (DefBoundsMissClip(bounds, clip, nullptr))
        return false;
    const Point2D start = StartPoint();
    if (list.IsEmpty())
        list.Append(ctx.ToDevice(start));
    const double sign = clockwise ? -1 : 1;
    // k runs from 1 to 59, since 60 * 6 is no longer below 360; the start point appended
    // afterwards closes the ring without rounding error.
    for (int32_t k = 1; k * CircleScreenStep < 360; ++k)
        list.Append(ctx.ToDevice(PointAtAngle(startAngle + sign * k * CircleScreenStep)));
    list.Append(ctx.ToDevice(start));
    return true;
}

void CircleDef::Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset)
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
    // A radius of zero or less leaves no outline, so one pixel marks the centre.
    if (radius > 0) {
        DrawEllipticalArc(ctx, centre, 0, 360, clockwise != 0, 0, radius, radius, clip, true);
    } else {
        IntPoint p = ctx.ToDevice(centre);
        ctx.GetDisplay()->SetPixel(p);
    }
}
