/*
 * Draws the outline strokes of one flat part, scaled and centred in a child window. DrawInto does
 * the drawing for both OnPaint and Capture, so a capture is a fresh picture of the client size,
 * not a copy of the screen. SetPart and OnSize merely invalidate the window, and the strokes are
 * collected again at each draw. The part is borrowed, so the owner must replace it with SetPart
 * before deleting it.
 */
#include "job/takeoff/DevelopmentView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/Point2D.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/PartOutlineStrokes.h"
#include "geometry/flat/Section.h"
#include "gui/draw/Display.h"

namespace {

// The pen of an island's cut side: outlines black, holes red, the rest blue.
COLORREF StrokeColour(int32_t cutSide)
{
    return cutSide == Island::Outer   ? RGB(0, 0, 0)
           : cutSide == Island::Inner ? RGB(200, 0, 0)
                                      : RGB(0, 0, 200);
}

} // namespace

DevelopmentView::DevelopmentView(Window* parent)
    : Window(parent, nullptr, WS_CHILD | WS_VISIBLE), part(nullptr)
{
    // Paint messages reach OnPaint through the window's display.
    SetDisplay(new Display(this));
}

DevelopmentView::~DevelopmentView()
{
    // Called here while the object is still a DevelopmentView; from the base destructor its
    // overrides could no longer be reached.
    DestroyLiveWindow();
}

bool DevelopmentView::CreateIn(HWND parentHandle, const RECT& rect)
{
    if (!RegisterOwnClass(4, CS_HREDRAW | CS_VREDRAW, COLOR_WINDOW))
        return false;
    HWND handle = CreateWindowExW(WS_EX_CLIENTEDGE, reinterpret_cast<LPCWSTR>(m_className.CStr()),
                                  reinterpret_cast<LPCWSTR>(u""),
                                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parentHandle,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!handle)
        return false;
    // The object is tied to the window after CreateWindowExW has returned, so messages sent during
    // creation arrive before this link and before m_handle is set.
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_handle = handle;
    return true;
}

void DevelopmentView::SetPart(Part* shown)
{
    part = shown;
    if (m_handle)
        InvalidateRect(m_handle, nullptr, TRUE);
}

LRESULT DevelopmentView::OnSize(const WinMessage&)
{
    // The scale depends on the client size, so the whole picture is stale, not just the uncovered
    // strip.
    if (m_handle)
        InvalidateRect(m_handle, nullptr, TRUE);
    return 0;
}

LRESULT DevelopmentView::OnPaint(const WinMessage& message)
{
    // lParam carries a PAINTSTRUCT here, unlike a raw WM_PAINT, so no BeginPaint is called in this
    // method.
    const PAINTSTRUCT* paint = reinterpret_cast<const PAINTSTRUCT*>(message.lParam);
    if (!paint || !m_handle)
        return 0;
    RECT client;
    ::GetClientRect(m_handle, &client);
    DrawInto(paint->hdc, client.right, client.bottom);
    return 1;
}

void DevelopmentView::DrawInto(HDC dc, int32_t w, int32_t h)
{
    RECT all = {0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!part || w < 8 || h < 8)
        return;
    std::vector<PartOutlineStroke> strokes;
    CollectPartOutlineStrokes(*part, strokes);
    // The limits start inverted. With no stroke point to widen them x0 stays above x1, and the
    // view is left white.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const PartOutlineStroke& s : strokes)
        for (const Point2D& p : s.points) {
            if (!std::isfinite(p.X()) || !std::isfinite(p.Y()))
                continue;
            x0 = std::min(x0, p.X());
            y0 = std::min(y0, p.Y());
            x1 = std::max(x1, p.X());
            y1 = std::max(y1, p.Y());
        }
    if (x0 > x1)
        return;
    const double margin = 8;
    // The small floor avoids a division by zero for a part without width or height; the other
    // direction then decides the scale.
    const double spanX = std::max(x1 - x0, 1e-9), spanY = std::max(y1 - y0, 1e-9);
    // The smaller ratio keeps both directions inside the margin. A part of 100 by 25 in 216 by 116
    // pixels gives min(200 / 100, 100 / 25) = 2, a drawing of 200 by 50, and offsets of 8 and 33.
    const double scale = std::min((w - 2 * margin) / spanX, (h - 2 * margin) / spanY);
    if (!(scale > 0))
        return;
    // Centred; y upwards.
    const double offX = (w - spanX * scale) / 2, offY = (h - spanY * scale) / 2;
    for (const PartOutlineStroke& s : strokes) {
        HPEN pen = CreatePen(PS_SOLID, 1, StrokeColour(s.cutSide));
        HGDIOBJ old = SelectObject(dc, pen);
        for (size_t k = 0; k < s.points.size(); ++k) {
            const int32_t x = int32_t(std::lround(offX + (s.points[k].X() - x0) * scale));
            const int32_t y = int32_t(std::lround(h - offY - (s.points[k].Y() - y0) * scale));
            if (k == 0)
                MoveToEx(dc, x, y, nullptr);
            else
                LineTo(dc, x, y);
        }
        // The pen must leave the device context before it is deleted.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

// On success the caller owns the array and frees it with delete[]. On failure *rgb is null, though
// w and h may already be set.
bool DevelopmentView::Capture(uint8_t** rgb, int32_t& w, int32_t& h)
{
    *rgb = nullptr;
    if (!m_handle)
        return false;
    RECT client;
    ::GetClientRect(m_handle, &client);
    w = client.right;
    h = client.bottom;
    if (w <= 0 || h <= 0)
        return false;
    HDC screen = GetDC(m_handle);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top down, so its row order matches the returned one.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        DrawInto(memory, w, h);
        // GDI may batch drawing calls; they must be finished before the bits are read directly.
        GdiFlush();
        // Bitmap rows are padded to four bytes while the result is packed: a width of 5 takes 15
        // bytes in the result but 16 in the bitmap.
        const int32_t stride = (w * 3 + 3) & ~3;
        *rgb = new uint8_t[size_t(w) * size_t(h) * 3];
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* p = static_cast<const uint8_t*>(bits) + size_t(y) * stride + x * 3;
                uint8_t* q = *rgb + (size_t(y) * w + x) * 3;
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
        SelectObject(memory, old);
        ok = true;
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(m_handle, screen);
    return ok;
}
