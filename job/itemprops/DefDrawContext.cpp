/*
 * Converts between world coordinates and device pixels for drawing flat elements. The mapping is
 * set by hand with SetMapping and SetOrigin or computed by Fit; Draw then hands the context to the
 * element, which can convert its own points through it. Mirroring must be chosen before Fit,
 * because the origin depends on it.
 */
#include "job/itemprops/DefDrawContext.h"

#include <cmath>

#include "geometry/elements/Def.h"
#include "gui/draw/Display.h"

// 2.5 gives 3 and -2.5 gives -2. NaN and values out of range are dealt with before the cast, since
// converting such a double to an integer is undefined.
int32_t RoundHalfUpToDevice(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::floor(v + 0.5);
    if (r >= 2147483647.0)
        return 2147483647;
    if (r <= -2147483648.0)
        return int32_t(-2147483647 - 1);
    return int32_t(r);
}

DefDrawContext::DefDrawContext() : DefDrawContext(nullptr) {}

DefDrawContext::DefDrawContext(Display* d)
    : display(d), scale(1), resolutionX(1), resolutionY(1), originX(0), originY(0), mirrorX(0),
      mirrorY(1)
{
}

void DefDrawContext::SetMapping(double resX, double resY, double s)
{
    resolutionX = resX;
    resolutionY = resY;
    scale = s > 0 ? s : 1;
}

double DefDrawContext::FactorX() const
{
    return resolutionX / (scale > 0 ? scale : 1);
}

double DefDrawContext::FactorY() const
{
    return resolutionY / (scale > 0 ? scale : 1);
}

IntPoint DefDrawContext::ToDevice(double x, double y) const
{
    return IntPoint(RoundHalfUpToDevice(originX + (mirrorX ? -x : x) * FactorX()),
                    RoundHalfUpToDevice(originY + (mirrorY ? -y : y) * FactorY()));
}

double DefDrawContext::LengthToDevice(double length) const
{
    return (mirrorX ? -length : length) * FactorX();
}

Point2D DefDrawContext::ToWorld(const IntPoint& p) const
{
    // An axis whose factor is 0 yields 0 instead of a division by zero.
    const double fx = FactorX(), fy = FactorY();
    double x = fx != 0 ? (p.x - originX) / fx : 0;
    double y = fy != 0 ? (p.y - originY) / fy : 0;
    return Point2D(mirrorX ? -x : x, mirrorY ? -y : y);
}

void DefDrawContext::Fit(const IntRect& rect, const Box2D& box)
{
    if (!display)
        return;
    display->BeginPaint();
    resolutionX = display->GetScaleX();
    resolutionY = display->GetScaleY();
    display->EndPaint();
    // A 200 by 100 pixel rectangle at 4 pixels per millimetre is 50 by 25; a box of 100 by 100
    // needs scales 2 and 4, so 4 is taken. The factor is then 1, gw is 100, and an unmirrored
    // originX is 50 when MinX and left are 0.
    const double rw = double(rect.right - rect.left), rh = double(rect.bottom - rect.top);
    const double w = resolutionX != 0 ? rw / resolutionX : rw;
    const double h = resolutionY != 0 ? rh / resolutionY : rh;
    scale = 1;
    if (w != 0 && h != 0)
        scale = std::fmax(box.Height() / h, box.Width() / w);
    if (!(scale > 0))
        scale = 1;
    const int32_t gw = RoundHalfUpToDevice(std::trunc(box.Width() * FactorX()));
    const int32_t gh = RoundHalfUpToDevice(std::trunc(box.Height() * FactorY()));
    const int32_t mx = RoundHalfUpToDevice(std::trunc(box.MinX() * FactorX()));
    const int32_t my = RoundHalfUpToDevice(std::trunc(box.MinY() * FactorY()));
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    originX = mirrorX ? rect.right - (width - gw) / 2 + mx : (width - gw) / 2 - mx + rect.left;
    originY = mirrorY ? rect.bottom - (height - gh) / 2 + my : (height - gh) / 2 - my + rect.top;
}

void DefDrawContext::Draw(Def* element)
{
    if (!display || !element)
        return;
    element->Draw(*this, nullptr, nullptr);
}
