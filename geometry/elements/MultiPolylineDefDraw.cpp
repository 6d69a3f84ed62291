/*
 * Draws the polylines by walking the points with the shared cursors and joining each point to the
 * one before it, unless it starts a new polyline.
 */
#include "geometry/elements/MultiPolylineDef.h"

#include "geometry/elements/DefDraw.h"
#include "job/itemprops/DefDrawContext.h"

void MultiPolylineDef::Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset)
{
    if (!ctx.GetDisplay())
        return;
    // Bounds serve only the clip test, so they are not worked out without a clip.
    if (clip) {
        if (!boundsValid)
            UpdateBounds();
        if (DefBoundsMissClip(bounds, clip, offset))
            return;
    }
    const double dx = offset ? offset->X() : 0, dy = offset ? offset->Y() : 0;
    // The invalid bit of a polyline set stays as constructed: its points decide.
    IntPoint previous;
    Point2D p;
    for (bool more = First(p); more; more = Next(p)) {
        const IntPoint device = ctx.ToDevice(p.X() + dx, p.Y() + dy);
        if (!StartsPolyline())
            DrawDeviceSegment(ctx, previous, device);
        previous = device;
    }
}
