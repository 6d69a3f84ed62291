// Display: drawing bitmaps (plain, stretched, tiled, as a background),
// copying between surfaces, tinting through a mask and the colour probe.

#include "gui/draw/Display.h"

#include "app/Application.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wPalette.h"
#include "gui/window/Window.h"

namespace {

typedef BOOL(WINAPI* DisplayAlphaBlendCall)(HDC, int, int, int, int, HDC, int, int, int, int,
                                            BLENDFUNCTION);

// Yields null when there is no Application or it holds no entry point; TintThroughMask then goes
// pixel by pixel. The step through void (*)() avoids a direct cast between unrelated function
// pointer types, which compilers warn about.
DisplayAlphaBlendCall DisplayAlphaBlend()
{
    Application* app = *Application::Instance();
    FARPROC entry = app ? app->AlphaBlendEntry() : nullptr;
    return reinterpret_cast<DisplayAlphaBlendCall>(reinterpret_cast<void (*)()>(entry));
}

} // namespace

// BitBlt copies between DCs and cannot take a bitmap handle, so the bitmap is selected into a
// temporary memory DC first. The result is BitBlt's, or 0 when that memory DC cannot be created.
int32_t Display::DrawBitmap(const IntPoint& point, wBitmap* bitmap, uint32_t rop, bool withPalette)
{
    if (!m_dc || !bitmap || !bitmap->GetHandle())
        return 0;
    // The palette obtained here is ours to delete. It is pushed before the blit so that the DC
    // already uses it, and popped before the delete because the stack keeps only a pointer.
    wPalette* palette = withPalette ? bitmap->GetPalette() : nullptr;
    if (palette)
        PushPalette(palette);
    SIZE size = bitmap->GetSize();
    IntPoint at = Clamped(point);
    HDC memory = CreateCompatibleDC(m_dc);
    int32_t result = 0;
    if (memory) {
        HGDIOBJ old = SelectObject(memory, bitmap->GetHandle());
        result = BitBlt(m_dc, at.x, at.y, size.cx, size.cy, memory, 0, 0, rop);
        // The memory DC gets its first bitmap back before it is deleted, which frees the caller's
        // bitmap for other DCs: GDI allows a bitmap in only one memory DC at a time.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (palette)
        delete PopPalette();
    AfterGdi();
    return result;
}

int32_t Display::StretchBitmap(const IntRect& rect, wBitmap* bitmap, uint32_t rop, bool withPalette,
                               int32_t stretchMode)
{
    if (!m_dc || !bitmap || !bitmap->GetHandle())
        return 0;
    wPalette* palette = withPalette ? bitmap->GetPalette() : nullptr;
    if (palette)
        PushPalette(palette);
    int previousMode = 0;
    if (stretchMode != 0)
        previousMode = SetStretchBltMode(m_dc, stretchMode);
    SIZE size = bitmap->GetSize();
    // Clamping moves the target's corners while the source stays the whole bitmap, so a target
    // beyond the limit shows a squeezed picture, not a cropped one. With a limit of 10000, a
    // target from 0 to 20000 gets the full bitmap between 0 and 10000.
    IntRect to = Clamped(rect);
    HDC memory = CreateCompatibleDC(m_dc);
    int32_t result = 0;
    if (memory) {
        HGDIOBJ old = SelectObject(memory, bitmap->GetHandle());
        result = StretchBlt(m_dc, to.left, to.top, to.Width(), to.Height(), memory, 0, 0, size.cx,
                            size.cy, rop);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    // The DC belongs to the whole paint scope, so its earlier stretch mode is put back for the
    // drawing that follows.
    if (stretchMode != 0) {
        SetStretchBltMode(m_dc, previousMode);
        if (stretchMode == HALFTONE)
            SetBrushOrgEx(m_dc, 0, 0, nullptr);
    }
    if (palette)
        delete PopPalette();
    AfterGdi();
    return result;
}

int32_t Display::CopyTo(Display* target, const IntRect& srcRect, const IntRect& dstRect,
                        uint32_t rop, int32_t stretchMode)
{
    if (!m_dc || !target || !target->m_dc)
        return 0;
    HDC to = target->m_dc;
    int32_t result;
    // A copy between equal sizes never resamples, so stretchMode has no effect in this branch.
    if (srcRect.Width() == dstRect.Width() && srcRect.Height() == dstRect.Height()) {
        result = BitBlt(to, dstRect.left, dstRect.top, dstRect.Width(), dstRect.Height(), m_dc,
                        srcRect.left, srcRect.top, rop);
    } else {
        int previousMode = 0;
        if (stretchMode != 0)
            previousMode = SetStretchBltMode(to, stretchMode);
        result = StretchBlt(to, dstRect.left, dstRect.top, dstRect.Width(), dstRect.Height(), m_dc,
                            srcRect.left, srcRect.top, srcRect.Width(), srcRect.Height(), rop);
        if (stretchMode != 0) {
            SetStretchBltMode(to, previousMode);
            if (stretchMode == HALFTONE)
                SetBrushOrgEx(to, 0, 0, nullptr);
        }
    }
    // Either surface may be a printer, so both get their AfterGdi.
    AfterGdi();
    target->AfterGdi();
    return result;
}

void Display::TileBitmap(wBitmap* bitmap, const IntRect& rect, bool clip, int32_t anchor,
                         Window* window)
{
    // These checks precede the clip change, so an early return leaves the DC's clipping as it was.
    if (!m_dc || rect.Width() < 1 || rect.Height() < 1 || !bitmap || !bitmap->GetHandle())
        return;
    if (!window)
        window = m_window;
    if (clip) {
        HRGN region = CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
        SelectClipRgn(m_dc, region);
        // SelectClipRgn works with a copy of the region, so this one can be deleted at once.
        DeleteObject(region);
    }
    SIZE size = bitmap->GetSize();
    int32_t ax = 0;
    int32_t ay = 0;
    if (window && anchor == 1) {
        RECT client = window->GetClientArea();
        ax = client.left;
        ay = client.top;
    } else if (window && (anchor == 2 || anchor == 3)) {
        // Both client origins are taken in screen coordinates. For anchor 2 their difference is
        // the window's place in its top-level window: 300 on the screen less 250 for the top level
        // gives 50. For anchor 3 the screen position stays as it is.
        POINT origin = { 0, 0 };
        POINT screen = window->ClientToScreen(origin);
        ax = screen.x;
        ay = screen.y;
        Window* top = anchor == 2 ? window->GetTopLevel() : nullptr;
        if (top) {
            POINT topScreen = top->ClientToScreen(origin);
            ax -= topScreen.x;
            ay -= topScreen.y;
        }
    }
    // A size of zero would divide by zero below and keep the loops from advancing.
    if (size.cx > 0 && size.cy > 0) {
        // Moves the first tile back so that its distance from the anchor's origin is a multiple of
        // the tile size; neighbouring windows with the same anchor then show one continuous
        // pattern. With rect.left 25, ax 10 and tiles 16 wide, 35 % 16 is 3, so tiling starts at
        // 22, which is 32 from the origin.
        int32_t x0 = anchor == 0 ? rect.left : rect.left - (rect.left + ax) % size.cx;
        int32_t y0 = anchor == 0 ? rect.top : rect.top - (rect.top + ay) % size.cy;
        HDC memory = CreateCompatibleDC(m_dc);
        if (memory) {
            HGDIOBJ old = SelectObject(memory, bitmap->GetHandle());
            // Whole tiles are drawn, also past the right and bottom edges, so without clip the
            // pattern spills out of rect.
            for (int32_t x = x0; x < rect.right + size.cx; x += size.cx)
                for (int32_t y = y0; y < rect.bottom + size.cy; y += size.cy)
                    BitBlt(m_dc, x, y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
    }
    // A null region removes clipping altogether, so a clip set before the call does not survive
    // it.
    if (clip)
        SelectClipRgn(m_dc, nullptr);
    AfterGdi();
}

void Display::DrawBackgroundBitmap(wBitmap* bitmap, bool stretch, bool centred,
                                   RGBColour marginColour, int32_t stretchMode)
{
    if (!m_dc || !bitmap || !bitmap->GetHandle())
        return;
    SIZE surface = GetSize();
    int32_t w = surface.cx;
    int32_t h = surface.cy;
    int32_t ox = m_viewportOrg.x;
    int32_t oy = m_viewportOrg.y;
    IntRect target(0, 0, w, h);
    // The centred target lies around logical 0, 0 with the size of the viewport extent: an extent
    // of 101 runs from -50 to 51. No margins are painted in this case.
    if (centred) {
        int32_t left = -(m_viewportExt.cx / 2);
        int32_t top = -(m_viewportExt.cy / 2);
        target = IntRect(left, top, left + m_viewportExt.cx, top + m_viewportExt.cy);
    } else {
        wBrush margin(marginColour);
        // The viewport origin shifts logical 0 on the surface. With a width of 200 and ox 30 the
        // visible range is -30 to 170, so the strip from -30 to 0 is left of the picture and gets
        // the margin colour; a negative ox uncovers the strip beyond w instead.
        if (ox > 0)
            FillRect(IntRect(-ox, -oy, 0, h - oy), &margin);
        if (ox < 0)
            FillRect(IntRect(w, -oy, w - ox, h - oy), &margin);
        if (oy > 0)
            FillRect(IntRect(-ox, -oy, w - ox, 0), &margin);
        if (oy < 0)
            FillRect(IntRect(-ox, h, w - ox, h - oy), &margin);
    }
    if (stretch) {
        StretchBitmap(target, bitmap, SRCCOPY, true, stretchMode);
        return;
    }
    SIZE size = bitmap->GetSize();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    HDC memory = CreateCompatibleDC(m_dc);
    if (!memory)
        return;
    HGDIOBJ old = SelectObject(memory, bitmap->GetHandle());
    for (int32_t x = target.left; x < target.right; x += size.cx)
        for (int32_t y = target.top; y < target.bottom; y += size.cy)
            BitBlt(m_dc, x, y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    AfterGdi();
}

int32_t Display::TintThroughMask(const IntPoint& point, Display* mask, SIZE size, RGBColour colour,
                                 double percent)
{
    if (size.cx <= 0 || size.cy <= 0 || !m_dc || !mask || !mask->m_dc)
        return 0;
    DisplayAlphaBlendCall alphaBlend = DisplayAlphaBlend();
    if (alphaBlend) {
        // A blend with one constant alpha would tint the mask's white part as
        // well: the source carries the colour with alpha only where the mask
        // is black, premultiplied as AlphaBlend wants it.
        BITMAPINFO info;
        memset(&info, 0, sizeof(info));
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = size.cx;
        // A negative height makes the DIB top-down, so row 0 is the top row like in the mask. At
        // 32 bits per pixel the rows have no padding, which the index j * width + i relies on.
        info.bmiHeader.biHeight = -size.cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP source = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC memory = source ? CreateCompatibleDC(m_dc) : nullptr;
        int32_t result = 0;
        if (memory && bits) {
            double share = percent < 0 ? 0 : percent > 100 ? 1 : percent / 100;
            uint32_t alpha = uint32_t(share * 255);
            uint32_t word = colour.Word();
            // A colour word has red in its low byte while a DIB pixel has blue there, so the
            // channels change places. Red 200 at 50 percent gives alpha 127 and premultiplied red
            // 200 * 127 / 255 = 99, hence the pixel 0x7F630000.
            uint32_t red = (word & 0xFF) * alpha / 255, green = ((word >> 8) & 0xFF) * alpha / 255,
                     blue = ((word >> 16) & 0xFF) * alpha / 255;
            uint32_t tint = (alpha << 24) | (red << 16) | (green << 8) | blue;
            uint32_t* pixels = static_cast<uint32_t*>(bits);
            for (int32_t j = 0; j < size.cy; ++j)
                for (int32_t i = 0; i < size.cx; ++i)
                    pixels[size_t(j) * size_t(size.cx) + size_t(i)] =
                        (::GetPixel(mask->m_dc, i, j) & 0xFFFFFF) == 0 ? tint : 0;
            HGDIOBJ old = SelectObject(memory, source);
            // The constant alpha of 255 leaves the alpha of each pixel to decide alone; pixels of
            // 0 leave the target unchanged.
            BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
            result = alphaBlend(m_dc, point.x, point.y, size.cx, size.cy, memory, 0, 0, size.cx,
                                size.cy, blend);
            SelectObject(memory, old);
        }
        if (memory)
            DeleteDC(memory);
        if (source)
            DeleteObject(source);
        AfterGdi();
        // A failed blend, or a source that could not be created, falls through to the pixel loop.
        if (result)
            return result;
    }
    for (int32_t j = 0; j < size.cy; ++j) {
        for (int32_t i = 0; i < size.cx; ++i) {
            IntPoint inMask(i, j);
            if ((mask->GetPixel(inMask).Word() & 0xFFFFFF) != 0)
                continue;
            // GetPixel clamps this point in place, so SetPixel writes to the very pixel that was
            // read.
            IntPoint at(point.x + i, point.y + j);
            RGBColour pixel = GetPixel(at);
            pixel.Blend(colour, percent);
            SetPixel(at, pixel);
        }
    }
    return 1;
}

// Works on a surface of its own, so this Display's pixels and stored raster operation stay
// untouched. colourB has to be written before SetROP2, as it is the ground for colourA.
RGBColour Display::ProbeColour(RGBColour colourA, RGBColour colourB)
{
    SIZE one = { 1, 1 };
    BitmapDisplay probe(new wBitmap(one, this), this);
    IntPoint origin(0, 0);
    probe.SetPixel(origin, colourB);
    probe.SetROP2(R2_NOTXORPEN);
    origin = IntPoint(0, 0);
    probe.SetPixel(origin, colourA);
    origin = IntPoint(0, 0);
    return probe.GetPixel(origin);
}
