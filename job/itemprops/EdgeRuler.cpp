/*
 * Ties a range of scale values to the pane's content box and draws it as a bevelled strip of ticks
 * and labels. A scale value becomes a world coordinate by its share of the content extent, and the
 * pane's mapping turns that into a pixel; the visible ends of the scale are found the opposite
 * way. Painting recomputes the tick step from what the pane shows. The scale belongs to the pane,
 * so snapping uses the step left by the last computation.
 */
#include "job/itemprops/EdgeRuler.h"

#include <cmath>

#include "core/VokMath.h"
#include "core/VokText.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wPen.h"
#include "gui/window/StdSize.h"
#include "job/itemprops/DefinitionZoomPane.h"

namespace {

// Ticks drawn at most in one pass, whatever the scale says.
const int32_t kMostTicks = 2000;

double ContentMin(DefZoomPane& pane, bool horizontal)
{
    return horizontal ? pane.GetContentBox().MinX() : pane.GetContentBox().MinY();
}

double ContentExtent(DefZoomPane& pane, bool horizontal)
{
    return horizontal ? pane.GetContentBox().Width() : pane.GetContentBox().Height();
}

// The scale value at a pane device coordinate along the direction.
double ValueAt(const RulerScale& s, DefZoomPane& pane, bool horizontal, int32_t pixel)
{
    ViewMapping& m = pane.Mapping();
    if (horizontal && ContentExtent(pane, true) == 0)
        horizontal = false;
    if (!horizontal && ContentExtent(pane, false) == 0)
        return 0;
    const IntPoint p = horizontal ? IntPoint(pixel, 0) : IntPoint(0, pixel);
    const Point2D w = m.ToWorld(p);
    const double world = horizontal ? w.X() : w.Y();
    // Linear and not clamped: for a scale of 0 to 100 over content that starts at 10 and is 40
    // wide, world 20 gives 25 and world 60 gives 125.
    return s.start + (s.end - s.start) * (world - ContentMin(pane, horizontal)) /
                         ContentExtent(pane, horizontal);
}

} // namespace

// ---- RulerScale ---------------------------------------------------------------------------

void RulerScale::Clear()
{
    *this = RulerScale();
}

// Dropping the old ticks makes SnapToTick answer NoValue until ComputeTicks has run for the new
// range.
void RulerScale::Set(double a, double b, int32_t k)
{
    start = a;
    end = b;
    kind = k;
    firstTick = lastTick = step = 0;
}

double RulerScale::VisibleStart(DefZoomPane& pane, int32_t direction) const
{
    const RECT c = pane.GetClientArea();
    const bool horizontal = IsHorizontalEdge(direction);
    return ValueAt(*this, pane, horizontal, horizontal ? c.left : c.bottom);
}

double RulerScale::VisibleEnd(DefZoomPane& pane, int32_t direction) const
{
    const RECT c = pane.GetClientArea();
    const bool horizontal = IsHorizontalEdge(direction);
    return ValueAt(*this, pane, horizontal, horizontal ? c.right : c.top);
}

// Picks a step of 1, 2 or 5 times a power of ten that cuts a visible range above 1 into roughly 4
// to 10 parts. A view from 12 to 42 gets step 5, with firstTick 5 and lastTick 45.
void RulerScale::ComputeTicks(DefZoomPane& pane, int32_t direction)
{
    double a = VisibleStart(pane, direction), b = VisibleEnd(pane, direction);
    const double d = std::fabs(b - a);
    firstTick = lastTick = step = 0;
    // The negated test also stops NaN. The zero step left behind makes OnPaint draw no ticks.
    if (!(d > 0) || !std::isfinite(d))
        return;
    // The exponent is rounded, not cut: a range of 30 gives g 10 and r 3, and 40 gives g 100 and r
    // 0.4. Both end at step 5 through the cases below.
    const double g = std::pow(10.0, double(int32_t(std::log10(d) + 0.5)));
    double r = d / g;
    step = g;
    if (r <= 1) {
        step = g / 10;
        r *= 10;
    }
    if (r <= 2) {
        step /= 5;
        r *= 5;
    }
    if (r <= 5)
        step /= 2;
    // Ticks run upwards whatever way the view shows the values.
    if (a > b) {
        const double t = a;
        a = b;
        b = t;
    }
    // Since trunc cuts towards zero, one more step outwards is needed to keep the first tick at or
    // before the visible start for negative values too: -12 with step 5 gives -15.
    firstTick = (std::trunc(a / step) - 1) * step;
    lastTick = (std::trunc(b / step) + 1) * step;
    // The sign marks a falling scale; OnPaint takes the absolute value because it counts upwards.
    if (start > end)
        step = -step;
}

// The inverse of ValueAt: value 25 on a scale of 0 to 100, over content that starts at 10 and is
// 40 wide, lies at world 20. An empty scale returns 0, as its range is the divisor.
int32_t RulerScale::ValueToPixel(double value, DefZoomPane& pane, int32_t direction,
                                 Window* window) const
{
    if (start == end)
        return 0;
    const bool horizontal = IsHorizontalEdge(direction);
    const double world = ContentMin(pane, horizontal) +
                         ContentExtent(pane, horizontal) * (value - start) / (end - start);
    ViewMapping& m = pane.Mapping();
    const IntPoint p = horizontal ? m.ToDevice(world, 0) : m.ToDevice(0, world);
    int32_t pixel = horizontal ? p.x : p.y;
    if (window && window != &pane) {
        // The window's client origin in pane coordinates. A window that starts 20 pixels left of
        // the pane has origin -20, so pane pixel 100 becomes 120 in it.
        const POINT origin = pane.ScreenToClient(window->ClientToScreen(POINT{0, 0}));
        pixel -= horizontal ? origin.x : origin.y;
    }
    return pixel;
}

double RulerScale::SnapToTick(double world, DefZoomPane& pane, int32_t direction) const
{
    const bool horizontal = IsHorizontalEdge(direction);
    const double extent = ContentExtent(pane, horizontal);
    if (extent == 0 || step == 0 || end - start == 0)
        return NoValue;
    const double min = ContentMin(pane, horizontal);
    const double v = start + (end - start) * (world - min) / extent;
    const double k = RoundTo(v / step, 0, 0);
    return min + extent * (k * step - start) / (end - start);
}

// ---- EdgeRuler ----------------------------------------------------------------------------

EdgeRuler::EdgeRuler(DefZoomPane* paneIn, int32_t edgeIn, int32_t thickness)
    : Pane(paneIn, new GravSizer(edgeIn, thickness), WS_CHILD | WS_CLIPSIBLINGS, 0),
      pane(paneIn), edge(edgeIn)
{
    SetBackgroundColour(GetSysColor(COLOR_BTNFACE), false);
}

EdgeRuler::~EdgeRuler() = default;

// The thickness is kept only in the sizer, so another kind of sizer yields 0.
int32_t EdgeRuler::GetThickness() const
{
    const GravSizer* sizer = dynamic_cast<const GravSizer*>(GetSizer());
    return sizer ? sizer->Thickness() : 0;
}

// Unlike RulerScale::ValueToPixel this takes a world coordinate and bypasses the scale, so it also
// works when the scale is empty.
int32_t EdgeRuler::ValueToPixel(double world) const
{
    ViewMapping& m = pane->Mapping();
    const IntPoint p = IsHorizontal() ? m.ToDevice(world, 0) : m.ToDevice(0, world);
    const POINT origin =
        ScreenToClient(pane->ClientToScreen(POINT{0, 0}));
    return IsHorizontal() ? p.x + origin.x : p.y + origin.y;
}

void EdgeRuler::OnSysColorChange()
{
    SetBackgroundColour(GetSysColor(COLOR_BTNFACE), true);
    if (Display* display = GetDisplay())
        display->SetBkColour(RGBColour(uint32_t(GetSysColor(COLOR_BTNFACE))));
}

// Draws the bevel on the side that faces the pane, then the band, then the ticks. Positions come
// from the pane's mapping, so the strip has to be repainted whenever the view scrolls or zooms.
LRESULT EdgeRuler::OnPaint(const WinMessage&)
{
    Display* display = GetDisplay();
    if (!display || !pane)
        return 0;
    const RECT c = GetClientArea();
    const int32_t l = c.left, t = c.top, r = c.right - 1, b = c.bottom - 1;
    const int32_t mx = (l + r) / 2, my = (t + b) / 2;
    majorTicks = minorTicks = 0;

    LOGFONTW log;
    GetSystemLogFont(0, &log);
    const char16_t arial[] = u"Arial";
    // Six characters include the terminating zero, which cuts off what is left of the system
    // font's longer name.
    for (int32_t i = 0; i < 6; ++i)
        log.lfFaceName[i] = arial[i];
    // Tenths of a degree, counter-clockwise: the left ruler reads upwards, the right one
    // downwards.
    log.lfEscapement = log.lfOrientation = edge == 1 ? 900 : edge == 3 ? 2700 : 0;
    wFont* font = new wFont(log);
    display->PushFont(font);
    const int32_t oldMode = display->SetBkMode(TRANSPARENT);

    wPen highlight(RGBColour(uint32_t(GetSysColor(COLOR_BTNHIGHLIGHT))));
    wPen shadow(RGBColour(uint32_t(GetSysColor(COLOR_BTNSHADOW))));
    wPen black(RGBColour(0, 0, 0));
    wPen white(RGBColour(255, 255, 255));
    auto line = [&](wPen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        display->PushPen(&pen);
        IntPoint a(x1, y1), e(x2, y2);
        display->MoveTo(a);
        display->LineTo(e);
        display->PopPen();
    };
    RGBColour band(uint32_t(GetSysColor(COLOR_BTNFACE)));
    IntRect bandRect;
    switch (edge) {
    case 1:
        line(black, r, t, r, b + 1);
        line(shadow, r - 1, t, r - 1, b + 1);
        band.Darken(12.5);
        bandRect = IntRect(mx + 1, t, r - 1, b);
        break;
    case 2:
        line(black, l, b, r + 1, b);
        line(shadow, l, b - 1, r + 1, b - 1);
        band.Darken(12.5);
        bandRect = IntRect(l, my + 1, r, b - 1);
        break;
    case 3:
        line(white, l, t, l, b + 1);
        line(highlight, l + 1, t, l + 1, b + 1);
        band.Lighten(12.5);
        bandRect = IntRect(l + 2, t, mx - 1, b);
        break;
    default:
        line(white, l, t, r + 1, t);
        line(highlight, l, t + 1, r + 1, t + 1);
        band.Lighten(12.5);
        bandRect = IntRect(l, t + 2, r, my - 1);
        break;
    }
    wBrush bandBrush(band);
    display->FillRect(bandRect, &bandBrush);

    RulerScale& scale = IsHorizontal() ? pane->HorizontalScale() : pane->VerticalScale();
    if (scale.kind != RulerScale::KindNone && scale.start != scale.end) {
        scale.ComputeTicks(*pane, edge);
        const double step = std::fabs(scale.step);
        if (step > 0) {
            const int32_t p0 = scale.ValueToPixel(scale.firstTick, *pane, edge, this);
            const int32_t p1 = scale.ValueToPixel(scale.firstTick + step, *pane, edge, this);
            const int32_t spacing = std::abs(p1 - p0);
            // Minor ticks need room: a spacing of 45 pixels is cut into 5 parts of 9 pixels, which
            // puts 4 minor ticks between two major ones.
            const int32_t subdivisions = spacing > 50 ? 10 : spacing > 30 ? 5 : 0;
            int32_t n = 0;
            // The count also ends the loop if the step is too small to change v in floating point.
            for (double v = scale.firstTick; v < scale.lastTick && n < kMostTicks;
                 v += step, ++n) {
                VokText text;
                text.SetFeetInches(v, 0, 5, false, false, false);
                const SIZE s = display->GetTextExtent(text.CStr());
                const int32_t w = s.cx, h = s.cy;
                const int32_t p = scale.ValueToPixel(v, *pane, edge, this);
                IntPoint at;
                switch (edge) {
                case 1:
                    line(black, r - 2, p, mx, p);
                    line(highlight, r - 2, p + 1, mx, p + 1);
                    // Text that reads upwards starts at its lower end, so half its width is added
                    // to centre it on the tick.
                    at = IntPoint(mx - h, p + w / 2);
                    break;
                case 2:
                    line(black, p, my, p, b - 2);
                    line(highlight, p + 1, my, p + 1, b - 2);
                    at = IntPoint(p - w / 2, my - h > 0 ? my - h : 0);
                    break;
                case 3:
                    line(black, l + 2, p, mx, p);
                    line(highlight, l + 2, p + 1, mx, p + 1);
                    at = IntPoint(mx + h, p - w / 2);
                    break;
                default:
                    line(black, p, t + 2, p, my);
                    line(highlight, p + 1, t + 2, p + 1, my);
                    at = IntPoint(p - w / 2, b - h < my ? b - h : my);
                    break;
                }
                display->DrawText(at, text.CStr());
                lastTextY = at.y;
                ++majorTicks;
                for (int32_t i = 1; i < subdivisions; ++i) {
                    const double sub = v + step * i / subdivisions;
                    const int32_t q = scale.ValueToPixel(sub, *pane, edge, this);
                    // The middle one of ten reaches two pixels further in, to mark the half step.
                    const int32_t len = subdivisions == 10 && i == 5 ? 10 : 8;
                    switch (edge) {
                    case 1: line(black, r - len, q, r - 2, q); break;
                    case 2: line(black, q, b - len, q, b - 2); break;
                    case 3: line(black, l + len, q, l + 2, q); break;
                    default: line(black, q, t + len, q, t + 2); break;
                    }
                    ++minorTicks;
                }
            }
        }
    }
    display->SetBkMode(oldMode);
    // The font must come off the display before it is deleted, because GDI does not delete a font
    // that is still selected.
    display->PopFont();
    delete font;
    return 1;
}
