/*
 * Draws the rectangle as an outline in device coordinates, after leaving out invalid and clipped
 * ones.
 */
#include "geometry/elements/RectDef.h"

#include "geometry/elements/DefDraw.h"
#include "gui/draw/Display.h"
#include "job/itemprops/DefDrawContext.h"

void RectDef::Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset)
{
    if (IsInvalid() || !ctx.GetDisplay())
        return;
    if (!boundsValid)
        UpdateBounds();
    if (DefBoundsMissClip(bounds, clip, offset))
        return;
    const double dx = offset ? offset->X() : 0, dy = offset ? offset->Y() : 0;
    // Sorting follows the conversion, so it holds even if the mapping flips an axis: (50, 80) and
    // (10, 20) give 10, 20, 50, 80.
    const IntPoint a = ctx.ToDevice(x1 + dx, y1 + dy), b = ctx.ToDevice(x2 + dx, y2 + dy);
    // An outline only: a filled rectangle would cover what lies inside it.
    IntRect outline(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x,
                    a.y < b.y ? b.y : a.y);
    ctx.GetDisplay()->DrawOutline(outline);
}
