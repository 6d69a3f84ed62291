// Display: pixels, lines, outlines, filled shapes and gradients.
#include "gui/draw/Display.h"

#include <cmath>

#include "app/Application.h"
#include "core/PointList.h"
#include "core/VokMath.h"
#include "core/VokHeap.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wIcon.h"
#include "gui/draw/wPen.h"

namespace {

typedef BOOL(WINAPI* DisplayGradientFillFn)(HDC, TRIVERTEX*, ULONG, void*, ULONG, ULONG);

// Yields null without an Application or an entry point; the gradient methods then fall back on
// brushes and pens.
DisplayGradientFillFn DisplayGradientFill()
{
    Application* app = *Application::Instance();
    FARPROC entry = app ? app->GradientFillEntry() : nullptr;
    return reinterpret_cast<DisplayGradientFillFn>(reinterpret_cast<void (*)()>(entry));
}

// GradientFill takes 16-bit channels, so the 8-bit value goes into the high byte: 255 becomes
// 65280.
TRIVERTEX DisplayVertex(const IntPoint& p, RGBColour colour)
{
    TRIVERTEX v;
    v.x = p.x;
    v.y = p.y;
    v.Red = COLOR16(colour.Red() * 256);
    v.Green = COLOR16(colour.Green() * 256);
    v.Blue = COLOR16(colour.Blue() * 256);
    v.Alpha = 0;
    return v;
}

// Holds an extrapolated channel within 0 to 255 before FillGradient turns it into an integer.
double DisplayChannelClamp(double value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

} // namespace

// ---- pixels and lines ----

void Display::SetPixel(IntPoint& point, RGBColour colour)
{
    if (!m_dc)
        return;
    // A point beyond the limit is moved to the edge and drawn there, not dropped.
    ClampPoint(point);
    ::SetPixel(m_dc, point.x, point.y, colour.Word());
    AfterGdi();
}

void Display::SetPixel(IntPoint& point)
{
    wPen* pen = GetPen();
    SetPixel(point, pen ? pen->Colour() : RGBColour(0, 0, 0));
}

RGBColour Display::GetPixel(IntPoint& point)
{
    if (!m_dc)
        return RGBColour();
    ClampPoint(point);
    // For a pixel outside the clipping region GDI returns CLR_INVALID, which is passed on as a
    // colour with all bits set.
    COLORREF colour = ::GetPixel(m_dc, point.x, point.y);
    AfterGdi();
    return RGBColour(uint32_t(colour));
}

void Display::MoveTo(IntPoint& point)
{
    if (!m_dc)
        return;
    ClampPoint(point);
    ::MoveToEx(m_dc, point.x, point.y, nullptr);
    AfterGdi();
}

void Display::LineTo(IntPoint& point)
{
    if (!m_dc)
        return;
    ClampPoint(point);
    ::LineTo(m_dc, point.x, point.y);
    AfterGdi();
}

void Display::DrawLineClipped(IntPoint& p1, IntPoint& p2, bool endPixel)
{
    // The segment is clipped as a whole because clamping each end by itself would change its
    // slope. After that the clamps inside MoveTo and LineTo find nothing to move.
    if (m_dc && ClipSegmentToLimit(p1, p2)) {
        MoveTo(p1);
        LineTo(p2);
    }
    // LineTo leaves out the last pixel
    wPen* pen = GetPen();
    // p2 is the clipped end by now, so the pixel lands where the visible line stops.
    if (endPixel && pen)
        SetPixel(p2, pen->Colour());
}

int32_t Display::DrawPolyline(IntPoint* points, int32_t count)
{
    if (!m_dc || !points || count < 2)
        return 0;
    // Neighbouring segments share a point: where clipping one segment moves its end, the next
    // starts from the moved point, so the line stays connected. The caller's array keeps the
    // changed points.
    for (int32_t i = 0; i + 1 < count; ++i)
        ClipSegmentToLimit(points[i], points[i + 1]);
    int32_t result = ::Polyline(m_dc, reinterpret_cast<POINT*>(points), count);
    AfterGdi();
    return result;
}

// Draws from a copy, because the array version clips its points in place and the list is const. A
// list with a single point passes the check here but gets 0 from the array version.
int32_t Display::DrawPolyline(const PointList& list)
{
    int32_t count = list.Count();
    if (!m_dc || count < 1)
        return 0;
    IntPoint* copy = static_cast<IntPoint*>(VokHeap::Instance()->Alloc(sizeof(IntPoint) * count));
    if (!copy)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        copy[i] = list.Points()[i];
    int32_t result = DrawPolyline(copy, count);
    VokHeap::Instance()->Free(copy);
    return result;
}

// A missing or undrawable list turns the result to 0 without stopping the loop, so the remaining
// polylines are still drawn. An empty set, or a Display without a DC, gives 1.
int32_t Display::DrawPolylines(const PointListSet& lists)
{
    if (!m_dc)
        return 1;
    int32_t result = 1;
    for (int32_t i = 0; i < lists.Count(); ++i) {
        PointList* list = lists.List(i);
        if (!list || !DrawPolyline(*list))
            result = 0;
    }
    return result;
}

// ---- rectangles and ellipses ----

int32_t Display::DrawOutline(IntRect& rect)
{
    if (!m_dc)
        return 0;
    rect = Clamped(rect);
    // The fifth point repeats the first to close the outline. The edges run on right and bottom
    // themselves: with a thin pen, 0 to 10 covers 11 pixels, where DrawRectangle stops at pixel 9.
    POINT corners[5] = { { rect.left, rect.top },
                         { rect.right, rect.top },
                         { rect.right, rect.bottom },
                         { rect.left, rect.bottom },
                         { rect.left, rect.top } };
    int32_t result = ::Polyline(m_dc, corners, 5);
    AfterGdi();
    return result;
}

void Display::DrawRectangle(const IntRect& rect)
{
    if (!m_dc)
        return;
    IntRect r = Clamped(rect);
    ::Rectangle(m_dc, r.left, r.top, r.right, r.bottom);
    AfterGdi();
}

void Display::FillRect(const IntRect& rect, wBrush* brush)
{
    // The brush is handed straight to GDI without being pushed, so the stack and the DC's selected
    // brush do not change.
    wBrush* use = brush ? brush : GetBrush();
    if (!m_dc || !use || !use->Handle())
        return;
    IntRect r = Clamped(rect);
    ::FillRect(m_dc, r.Raw(), use->Handle());
    AfterGdi();
}

void Display::FillRectExcept(const IntRect& outer, const IntRect& inner, wBrush* brush)
{
    if (outer.left < inner.left)
        FillRect(IntRect(outer.left, outer.top, inner.left, outer.bottom), brush);
    if (outer.top < inner.top)
        FillRect(IntRect(outer.left, outer.top, outer.right, inner.top), brush);
    if (inner.right < outer.right)
        FillRect(IntRect(inner.right, outer.top, outer.right, outer.bottom), brush);
    if (inner.bottom < outer.bottom)
        FillRect(IntRect(outer.left, inner.bottom, outer.right, outer.bottom), brush);
}

// Unlike FillRect there is no fallback on the top brush; without a brush nothing is drawn.
void Display::FrameRect(const IntRect& rect, wBrush* brush)
{
    if (!m_dc || !brush || !brush->Handle())
        return;
    IntRect r = Clamped(rect);
    ::FrameRect(m_dc, r.Raw(), brush->Handle());
    AfterGdi();
}

// Inverting the same rectangle a second time restores the pixels.
void Display::InvertRect(const IntRect& rect)
{
    if (!m_dc)
        return;
    IntRect r = Clamped(rect);
    ::InvertRect(m_dc, r.Raw());
    AfterGdi();
}

// GDI draws the focus rectangle with XOR, so a second call with the same rectangle removes it. The
// clamping gives equal results for equal input, so the pair still matches at the limit.
void Display::DrawFocusRect(const IntRect& rect)
{
    if (!m_dc)
        return;
    IntRect r = Clamped(rect);
    ::DrawFocusRect(m_dc, r.Raw());
    AfterGdi();
}

void Display::DrawEllipse(IntRect& rect)
{
    if (!m_dc)
        return;
    rect = Clamped(rect);
    ::Ellipse(m_dc, rect.left, rect.top, rect.right, rect.bottom);
    AfterGdi();
}

void Display::DrawCircle(const IntPoint& centre, int32_t radius)
{
    // GDI leaves out the right and bottom edges of the box: a radius of 5 around 50 gives 45 to 55
    // and covers pixels 45 to 54. A box that crosses the limit is cut on that side and the circle
    // becomes an ellipse.
    IntRect r(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
    DrawEllipse(r);
}

// start and end need not lie on the ellipse: GDI cuts the arc where the rays from the centre
// through them meet it. Equal points give the whole ellipse.
int32_t Display::DrawArc(const IntRect& rect, const IntPoint& start, const IntPoint& end)
{
    IntRect r = Clamped(rect);
    IntPoint s = Clamped(start);
    IntPoint e = Clamped(end);
    int32_t result = ::Arc(m_dc, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
    AfterGdi();
    return result;
}

void Display::DrawArc(IntPoint& corner1, IntPoint& corner2, IntPoint& start, IntPoint& end)
{
    if (!m_dc)
        return;
    ClampPoint(corner1);
    ClampPoint(corner2);
    ClampPoint(start);
    ClampPoint(end);
    ::Arc(m_dc, corner1.x, corner1.y, corner2.x, corner2.y, start.x, start.y, end.x, end.y);
    AfterGdi();
}

// ---- polygons and fills ----

int32_t Display::DrawPolygon(IntPoint* points, int32_t count, bool brushOutline)
{
    if (!m_dc || !points || count < 1)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        ClampPoint(points[i]);
    wBrush* brush = GetBrush();
    wPen* outline = nullptr;
    // a pattern brush has no colour to outline with
    if (brushOutline && brush && brush->Colour() != NoColour) {
        // The temporary pen is pushed over the caller's pen for this one call. It has to be popped
        // before the delete, so that the DC no longer has it selected.
        outline = new wPen(brush->Colour(), PS_SOLID, 1);
        PushPen(outline);
    }
    int32_t result = ::Polygon(m_dc, reinterpret_cast<POINT*>(points), count);
    if (outline)
        delete PopPen();
    AfterGdi();
    return result;
}

// Builds a path and fills it, since Polygon would also draw the outline with the current pen.
// FillPath takes the brush selected in the DC, which is why a given brush is pushed; it is popped
// but not deleted, as it stays the caller's.
void Display::FillPolygon(IntPoint* points, int32_t count, wBrush* brush)
{
    if (!m_dc || !points || count < 1)
        return;
    for (int32_t i = 0; i < count; ++i)
        ClampPoint(points[i]);
    if (brush)
        PushBrush(brush);
    if (BeginPath(m_dc)) {
        IntPoint p = Clamped(points[0]);
        ::MoveToEx(m_dc, p.x, p.y, nullptr);
        for (int32_t i = 1; i < count; ++i) {
            p = Clamped(points[i]);
            ::LineTo(m_dc, p.x, p.y);
        }
        // Joins the last point to the first while the path is still open; EndPath then selects it
        // into the DC for FillPath.
        CloseFigure(m_dc);
        EndPath(m_dc);
        FillPath(m_dc);
    }
    if (brush)
        PopBrush();
    AfterGdi();
}

int32_t Display::FillGradientTriangles(IntPoint* points, const RGBColour* colours, int32_t count,
                                       bool flat)
{
    if (!m_dc || count <= 0 || !points || !colours)
        return 0;
    // With flat set the entry point is not even looked up, which leads straight to the loop with
    // mean colours.
    DisplayGradientFillFn gradientFill = flat ? nullptr : DisplayGradientFill();
    if (gradientFill) {
        int32_t corners = 3 * count;
        TRIVERTEX* vertices =
            static_cast<TRIVERTEX*>(VokHeap::Instance()->Alloc(sizeof(TRIVERTEX) * corners));
        GRADIENT_TRIANGLE* triangles = static_cast<GRADIENT_TRIANGLE*>(
            VokHeap::Instance()->Alloc(sizeof(GRADIENT_TRIANGLE) * count));
        BOOL result = FALSE;
        if (vertices && triangles) {
            for (int32_t i = 0; i < corners; ++i)
                vertices[i] = DisplayVertex(points[i], colours[i]);
            // Triangles share no vertices: triangle 1 uses the points 3, 4 and 5, so the same
            // corner can have another colour in each triangle.
            for (int32_t i = 0; i < count; ++i) {
                triangles[i].Vertex1 = ULONG(3 * i);
                triangles[i].Vertex2 = ULONG(3 * i + 1);
                triangles[i].Vertex3 = ULONG(3 * i + 2);
            }
            result = gradientFill(m_dc, vertices, ULONG(corners), triangles, ULONG(count),
                                  GRADIENT_FILL_TRIANGLE);
        }
        VokHeap::Instance()->Free(vertices);
        VokHeap::Instance()->Free(triangles);
        AfterGdi();
        // Only success returns here. A failed allocation or a refused GradientFill goes on to the
        // flat fill, which gives 1.
        if (result)
            return result;
    }
    wBrush* brush = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        RGBColour mean = RGBColour::Average(colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]);
        // Consecutive triangles with the same mean share one brush. Replacing it here is possible
        // because FillPolygon has already popped it.
        if (!brush || brush->Colour() != mean) {
            delete brush;
            brush = new wBrush(mean);
        }
        FillPolygon(points + 3 * i, 3, brush);
    }
    delete brush;
    return 1;
}

void Display::FillGradientH(IntRect& rect, RGBColour& colour1, RGBColour& colour2, int32_t step)
{
    FillGradient(rect, colour1, colour2, step, false);
}

void Display::FillGradientV(IntRect& rect, RGBColour& colour1, RGBColour& colour2, int32_t step)
{
    FillGradient(rect, colour1, colour2, step, true);
}

void Display::FillGradient(IntRect& rect, RGBColour& colour1, RGBColour& colour2, int32_t step,
                           bool vertical)
{
    // from and to are references into rect, so one body serves both directions and the swap below
    // changes the caller's rectangle.
    int32_t& from = vertical ? rect.top : rect.left;
    int32_t& to = vertical ? rect.bottom : rect.right;
    if (!m_dc || from == to)
        return;
    // A step of 0 would divide by zero and never end the loop.
    if (step < 1)
        step = 1;
    // a reversed rectangle runs from its lower edge with the colours swapped
    if (to < from) {
        RGBColour c = colour1;
        colour1 = colour2;
        colour2 = c;
        int32_t t = from;
        from = to;
        to = t;
    }

    DisplayGradientFillFn gradientFill = DisplayGradientFill();
    if (gradientFill) {
        // The two vertices are opposite corners, and the mesh names them by index. step plays no
        // part here, as GDI shades smoothly.
        TRIVERTEX vertices[2] = { DisplayVertex(IntPoint(rect.left, rect.top), colour1),
                                  DisplayVertex(IntPoint(rect.right, rect.bottom), colour2) };
        GRADIENT_RECT mesh = { 0, 1 };
        BOOL done = gradientFill(m_dc, vertices, 2, &mesh, 1,
                                 vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
        AfterGdi();
        if (done)
            return;
    }

    // The number of colour steps is one less than the number of bands: 100 pixels at step 10 give
    // 9 steps for bands 0 to 9, and band 9 has colour2. At 105 pixels an eleventh band is
    // extrapolated one step further, hence the channel clamp. The minimum of 1 avoids a division
    // by zero when a single band fits.
    int32_t bands = std::abs((to - from) / step) - 1;
    if (bands < 1)
        bands = 1;
    double dRed = (double(colour2.Red()) - colour1.Red()) / bands;
    double dGreen = (double(colour2.Green()) - colour1.Green()) / bands;
    double dBlue = (double(colour2.Blue()) - colour1.Blue()) / bands;
    int32_t band = 0;
    for (int32_t at = from; at < to; at += step, ++band) {
        // from the start colour each time, so the last band ends on colour2
        double red = DisplayChannelClamp(colour1.Red() + band * dRed);
        double green = DisplayChannelClamp(colour1.Green() + band * dGreen);
        double blue = DisplayChannelClamp(colour1.Blue() + band * dBlue);
        RGBColour colour{ int32_t(red), int32_t(green), int32_t(blue) };
        if (step == 1) {
            wPen* pen = new wPen(colour, PS_SOLID, 1);
            PushPen(pen);
            // The ends are local copies because DrawLineClipped changes its points. It leaves out
            // the last pixel, so the lines stop before the right or bottom edge just as FillRect
            // does.
            IntPoint a = vertical ? IntPoint(rect.left, at) : IntPoint(at, rect.top);
            IntPoint b = vertical ? IntPoint(rect.right, at) : IntPoint(at, rect.bottom);
            DrawLineClipped(a, b, false);
            delete PopPen();
        } else {
            // The last band is cut at the far edge when the extent is not a multiple of step.
            int32_t end = at + step < to ? at + step : to;
            // This rectangle hides the band counter of the same name inside the block; the colour
            // has been worked out by now.
            IntRect band = vertical ? IntRect(rect.left, at, rect.right, end)
                                    : IntRect(at, rect.top, end, rect.bottom);
            wBrush brush(colour);
            FillRect(band, &brush);
        }
    }
}

void Display::FillShaded(const IntRect& rect, RGBColour colour, bool across, double depth,
                         bool framed)
{
    if (!m_dc || rect.Width() == 0 || rect.Height() == 0)
        return;
    int32_t extent = across ? rect.Width() : rect.Height();
    int32_t inset = framed ? 1 : 0;
    // Half a sine wave is spread over the extent, and the loop runs from both edges to the middle.
    // With extent 100 and depth 40, i = 0 shades by -20 and i = 50, at 90 degrees, by +20.
    double stepDegrees = 180.0 / extent;
    int32_t n = extent / 2;
    for (int32_t i = 0; i <= n; ++i) {
        RGBColour shade = colour;
        shade.Shade(SinDeg(i * stepDegrees) * depth - depth * 0.5);
        wPen* pen = new wPen(shade, PS_SOLID, 1);
        PushPen(pen);
        if (framed && i == 0) {
            // DrawOutline includes the right and bottom edges, so both are moved in by one to keep
            // the frame inside rect. It is drawn first, in the darkest shade, and inset keeps the
            // later lines off it.
            IntRect frame(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
            DrawOutline(frame);
        } else {
            for (int32_t side = 0; side < 2; ++side) {
                if (side == 1 && i >= n)
                    break;
                IntPoint a, b;
                if (across) {
                    int32_t x = side == 0 ? rect.left + i : rect.right - 1 - i;
                    a = IntPoint(x, rect.top + inset);
                    b = IntPoint(x, rect.bottom - inset);
                } else {
                    int32_t y = side == 0 ? rect.top + i : rect.bottom - 1 - i;
                    a = IntPoint(rect.left + inset, y);
                    b = IntPoint(rect.right - inset, y);
                }
                DrawLineClipped(a, b, false);
            }
        }
        delete PopPen();
    }
}

void Display::HatchRect(const IntRect& rect, RGBColour colour)
{
    if (!m_dc)
        return;
    wPen* pen = new wPen(colour, PS_SOLID, 1);
    PushPen(pen);
    int32_t width = rect.right - rect.left;
    int32_t height = rect.bottom - rect.top;
    // Picks the start so that x + y is even on every line, whatever the position of rect, which
    // makes hatches of adjoining rectangles meet. With left 3 and top 4, s is 1 and the first line
    // starts at 4, 4.
    int32_t s = ((rect.left & 1) != (rect.top & 1)) ? 1 : 0;
    for (int32_t i = s; i < width; i += 2) {
        IntPoint a(rect.left + i, rect.top);
        IntPoint b(rect.right, rect.top + (width - i));
        // An end below the rectangle is pulled back along the diagonal. With width 10, height 4
        // and i = 2 it would be 8 down, 4 too far, so x also goes back by 4 and the slope is kept.
        if (b.y > rect.bottom) {
            b.x -= b.y - rect.bottom;
            b.y = rect.bottom;
        }
        DrawLineClipped(a, b, false);
    }
    // Covers the lines that start on the left edge. With s = 0 it begins at 2, because the
    // diagonal from the corner was drawn by the first loop.
    for (int32_t i = 2 - s; i < height; i += 2) {
        IntPoint a(rect.left, rect.top + i);
        IntPoint b(rect.left + (height - i), rect.bottom);
        if (b.x > rect.right) {
            b.y -= b.x - rect.right;
            b.x = rect.right;
        }
        DrawLineClipped(a, b, false);
    }
    delete PopPen();
}

// The zero width and height make DrawIconEx use the icon's real size, as long as flags does not
// contain DI_DEFAULTSIZE.
void Display::DrawIcon(const IntPoint& point, wIcon* icon, uint32_t flags)
{
    if (!m_dc || !icon || !icon->Handle())
        return;
    ::DrawIconEx(m_dc, point.x, point.y, icon->Handle(), 0, 0, 0, nullptr, flags);
    AfterGdi();
}
