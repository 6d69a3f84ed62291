/*
 * Puts an arc on the screen in two ways: AddScreenPoints flattens it into device points for a list
 * that neighbouring elements can share, and Draw plots the curve on the display at once. Both
 * bring stale bounds up to date before testing them against the clip box.
 */
#include "geometry/elements/ArcDef.h"

#include "core/DevicePointList.h"
#include "gui/draw/Display.h"
#include "geometry/elements/DefDraw.h"
#include "job/itemprops/DefDrawContext.h"

namespace {
constexpr double ScreenStep = 6;
}

bool ArcDef::AddScreenPoints(DefDrawContext& ctx, DevicePointList& list, const Box2D* clip)
{
    if (!boundsValid)
        UpdateBounds();
    // An invalid arc adds nothing yet still reports true; false is kept for an arc outside the
    // clip box.
    if (IsInvalid())
        return true;
    if (DefBoundsMissClip(bounds, clip, nullptr))
        return false;
    // In a chain the previous element's end already stands for this start.
    if (list.IsEmpty())
        list.Append(ctx.ToDevice(startPoint));
    if (!clockwise) {
        // Unwraps the end past zero: 350 to 10 becomes 350 to 370, giving inner points at 356, 362
        // and 368.
        const double e = startAngle > endAngle ? endAngle + 360 : endAngle;
        for (int32_t k = 1; startAngle + k * ScreenStep < e; ++k)
            list.Append(ctx.ToDevice(PointAtAngle(startAngle + k * ScreenStep)));
    } else {
        const double s = startAngle < endAngle ? startAngle + 360 : startAngle;
        for (int32_t k = 1; s - k * ScreenStep > endAngle; ++k)
            list.Append(ctx.ToDevice(PointAtAngle(s - k * ScreenStep)));
    }
    list.Append(ctx.ToDevice(endPoint));
    return true;
}

void ArcDef::Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset)
{
    if (IsInvalid() || !ctx.GetDisplay())
        return;
    if (!boundsValid)
        UpdateBounds();
    if (DefBoundsMissClip(bounds, clip, offset))
        return;
    Point2D centre(centreX, centreY);
    Point2D mid = MidPoint();
    if (offset) {
        centre += *offset;
        mid += *offset;
    }
    const Point2D shift = centre + Point2D(-centreX, -centreY);
    IntPoint start = ctx.ToDevice(PointAtAngle(startAngle) + shift);
    IntPoint end = ctx.ToDevice(PointAtAngle(endAngle) + shift);
    const IntPoint middle = ctx.ToDevice(mid);
    // The middle is compared too, because a nearly full circle also has start and end on one
    // pixel.
    if (start != end || start != middle)
        DrawEllipticalArc(ctx, centre, startAngle, endAngle, clockwise != 0, 0, radius, radius,
                          clip, false);
    ctx.GetDisplay()->SetPixel(end);
    // The curve is walked counter-clockwise and leaves out its last point,
    // which for a clockwise arc is its start: set it, or a chain shows a gap
    // where the element before (also drawn without its end pixel) joins.
    if (clockwise)
        ctx.GetDisplay()->SetPixel(start);
}
