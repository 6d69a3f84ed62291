/*
 * Draws curved outlines as short straight segments, and holds the drawing defaults of the element
 * base class. An arc is sampled in model coordinates, where clipping is tested, and each sample is
 * converted to device points for the display. The number of segments follows the size on the
 * device, so detail grows with the zoom.
 */
#include "geometry/elements/DefDraw.h"

#include <cmath>

#include "core/DevicePointList.h"
#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "geometry/profile/text/DefAnnotation.h"
#include "gui/draw/Display.h"
#include "job/itemprops/DefDrawContext.h"

// Without a clip box nothing is rejected. The shift is applied to a copy, so the cached bounds
// stay as they are.
bool DefBoundsMissClip(const Box2D& bounds, const Box2D* clip, const Point2D* offset)
{
    if (!clip)
        return false;
    Box2D moved(bounds.Min(), bounds.Max());
    if (offset)
        moved.Offset(*offset);
    return !moved.Overlaps(*clip);
}

void DrawDeviceSegment(DefDrawContext& ctx, IntPoint a, IntPoint b)
{
    Display* display = ctx.GetDisplay();
    if (!display)
        return;
    if (a == b)
        display->SetPixel(a);
    else
        display->DrawLineClipped(a, b, false);
}

// Uses one segment per 5 device units, held between 4 and 1000: a length of 628 gives 125, and 12
// gives 4. Huge or NaN lengths bypass the integer cast, which could not represent them.
int32_t EllipticalArcSegmentCount(DefDrawContext& ctx, double length)
{
    const double device = std::fabs(ctx.LengthToDevice(length));
    int32_t n = device < 1e7 ? int32_t(device) / 5 : 1000;
    if (n < 4)
        n = 4;
    if (n > 1000)
        n = 1000;
    return n;
}

namespace {

Point2D EllipseAt(const Point2D& centre, double rx, double ry, double angle, double rotation)
{
    double x = 0, y = 0;
    EllipsePoint(x, y, centre.X(), centre.Y(), rx, ry, angle, rotation);
    return Point2D(x, y);
}

bool SegmentMissesClip(const Point2D& a, const Point2D& b, const Box2D* clip)
{
    if (!clip)
        return false;
    Box2D box(std::fmin(a.X(), b.X()), std::fmin(a.Y(), b.Y()), std::fmax(a.X(), b.X()),
              std::fmax(a.Y(), b.Y()));
    return !box.Overlaps(*clip);
}

} // namespace

void DrawEllipticalArc(DefDrawContext& ctx, const Point2D& centre, double a0, double a1,
                       bool clockwise, double rotation, double rx, double ry, const Box2D* clip,
                       bool full)
{
    Display* display = ctx.GetDisplay();
    if (!display)
        return;
    double m = 0, l = 360, length = 0;
    if (full) {
        length = 3.14159265358979323846 * (rx + ry);
    } else {
        // Swapping the ends of a clockwise arc lets the sweep run upwards in either case.
        m = clockwise ? a1 : a0;
        l = clockwise ? a0 : a1;
        if (!std::isfinite(m) || !std::isfinite(l))
            return;
        // Lifts the end above the start by whole turns: 350 to 10 becomes 350 to 370. Equal angles
        // become a full turn.
        if (l <= m)
            l += 360 * (std::floor((m - l) / 360) + 1);
        for (int32_t guard = 0; l <= m && guard < 4; ++guard)
            l += 360;
        if (!(l > m))
            return;
        length = DegToRad(l - m) * (rx + ry) / 2;
    }
    const int32_t n = EllipticalArcSegmentCount(ctx, length);
    const double step = (l - m) / n;

    Point2D previous = EllipseAt(centre, rx, ry, m, rotation);
    IntPoint previousDevice = ctx.ToDevice(previous);
    for (int32_t i = 1; i < n; ++i) {
        const double a = m + i * step;
        if (!(a < l))
            break;
        const Point2D current = EllipseAt(centre, rx, ry, a, rotation);
        const IntPoint device = ctx.ToDevice(current);
        // Segments within one pixel or outside the clip box are skipped, yet the previous point
        // still advances, so the next segment starts in the right place.
        if (device != previousDevice && !SegmentMissesClip(previous, current, clip)) {
            IntPoint from = previousDevice, to = device;
            display->DrawLineClipped(from, to, false);
        }
        previous = current;
        previousDevice = device;
    }
    // The last point is computed from l itself rather than from accumulated steps, so the outline
    // ends exactly there.
    const Point2D last = EllipseAt(centre, rx, ry, l, rotation);
    if (SegmentMissesClip(previous, last, clip))
        return;
    IntPoint from = previousDevice, to = ctx.ToDevice(last);
    display->DrawLineClipped(from, to, false);
}

// ---- the defaults of the element interface ---------------------------------

bool Def::AddScreenPoints(DefDrawContext&, DevicePointList&, const Box2D*)
{
    // Adding no points still returns true, because false would mean that the bounds miss the clip
    // box.
    return true;
}

void Def::Draw(DefDrawContext&, const Box2D*, const Point2D*) {}

void Def::DrawAnnotation(DefDrawContext& ctx)
{
    if (!annotation || IsInvalid() || !ctx.GetDisplay())
        return;
    const Point2D mid = MidPoint();
    // Kinds without a midpoint have no place for the label, so it is not drawn.
    if (IsNoPoint(mid))
        return;
    annotation->Draw(*ctx.GetDisplay(), ctx.ToDevice(mid));
}
