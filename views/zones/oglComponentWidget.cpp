/*
 * Paints a list of components into a memory bitmap with GDI and copies that image over the 3D view
 * with OpenGL. The constructor fixes the row order, Layout measures the texts and sets the bounds,
 * and both Render and the hit tests derive their rows from those bounds through RowRect.
 * DrawOverlay runs Layout while the bounds are empty and Render when the selection differs from
 * the one last drawn. Click therefore only has to change the selected index.
 */
#include "views/zones/oglComponentWidget.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "core/UiText.h"
#include "views/glshell/GLConstants.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"

namespace {

constexpr int32_t kPaletteCaptionText = 7865;
// The palette's distance from the view's top left corner.
constexpr int32_t kPaletteMargin = 8;

// The lowest byte is red: 0xFF8000 gives red 0, green 128, blue 255. Bits above the lower 24 are
// dropped.
COLORREF PaletteGdiColour(uint32_t colour)
{
    return RGB(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The frame is drawn inside the rectangle, so an outlined box takes no more room than a plain one.
void PaletteFill(HDC dc, const RECT& r, COLORREF colour, bool outline)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    if (outline) {
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FrameRect(dc, &r, black);
        DeleteObject(black);
    }
}

} // namespace

oglComponentWidget::oglComponentWidget(const DynArray<ComponentMapping>& mappings)
{
    DynArray<ComponentMapping>& all = const_cast<DynArray<ComponentMapping>&>(mappings);
    // Tiles first, then trims and the rest, each in the list's order.
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < all.Count(); ++i) {
            const ComponentMapping& m = all.At(i);
            if (m.role == ComponentMapping::RoleGridMember)
                continue;
            // The first pass keeps the tiles and the second all other roles that got this far:
            // trim, tile, grid member, tile becomes tile, tile, trim.
            if ((m.role == ComponentMapping::RoleTile) == (pass == 0))
                components.InsertAt(m, -1);
        }
}

oglComponentWidget::~oglComponentWidget()
{
    delete[] pixels;
}

// The index starts at 0, so the first row is selected from the beginning; in an empty palette the
// same 0 is out of range and gives null.
const ComponentMapping* oglComponentWidget::Selected() const
{
    if (selectedIndex < 0 || selectedIndex >= components.Count())
        return nullptr;
    return &const_cast<DynArray<ComponentMapping>&>(components).At(selectedIndex);
}

int32_t oglComponentWidget::SelectedKind() const
{
    const ComponentMapping* m = Selected();
    return m ? m->role : 0;
}

int32_t oglComponentWidget::SelectedId() const
{
    const ComponentMapping* m = Selected();
    return m ? m->id : -1;
}

uint32_t oglComponentWidget::SelectedColour() const
{
    const ComponentMapping* m = Selected();
    return m ? m->colour : 0;
}

void oglComponentWidget::Layout(JobOpenGL3DView*)
{
    rowHeight = 0;
    captionHeight = 0;
    bounds = IntRect();
    if (components.Count() == 0)
        return;
    HDC dc = CreateCompatibleDC(nullptr);
    // Must be the font Render draws with, or the texts would not fit the measured rows.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int32_t widest = 0, tallest = 0;
    SIZE size = {};
    const char16_t* caption = UiText(kPaletteCaptionText);
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(caption), int(std::char_traits<char16_t>::length(caption)), &size);
    const int32_t captionWidth = size.cx + 8;
    captionHeight = size.cy + 6;
    for (int32_t i = 0; i < components.Count(); ++i) {
        const VokText& name = components.At(i).name;
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(name.CStr()), name.Length(), &size);
        widest = std::max(widest, int32_t(size.cx) + 8);
        tallest = std::max(tallest, int32_t(size.cy));
    }
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    rowHeight = tallest + 4;
    // With a widest name of 100 and text height 13, widest is 108 and a row 17, so the width is
    // 108 + 17 + 6 = 131 unless the caption needs more. Three rows under a caption of 19 give a
    // height of 19 + 51 + 8 = 78.
    const int32_t width = std::max(widest + rowHeight + 6, captionWidth);
    const int32_t height = captionHeight + components.Count() * rowHeight + 8;
    bounds = IntRect(kPaletteMargin, kPaletteMargin, kPaletteMargin + width, kPaletteMargin + height);
    // No row index equals -2, so the next DrawOverlay renders again for the new sizes.
    drawnSelection = -2;
}

// Keeps room for the swatch at the right and two pixels between rows. With bounds from 8 to 139
// and rows of 17, the box spans 12 to 118 and Render's swatch 120 to 135.
IntRect oglComponentWidget::RowRect(int32_t row) const
{
    const int32_t top = bounds.top + captionHeight + 4 + row * rowHeight;
    return IntRect(bounds.left + 4, top, bounds.right - rowHeight - 4, top + rowHeight - 2);
}

int32_t oglComponentWidget::RowAt(int32_t x, int32_t y) const
{
    for (int32_t i = 0; i < components.Count(); ++i) {
        const IntRect box = RowRect(i);
        // The box, the gap and the swatch but its last two pixels.
        if (x >= box.left && x < bounds.right - 6 && y >= box.top && y < box.bottom)
            return i;
    }
    return -1;
}

bool oglComponentWidget::Click(int32_t x, int32_t y)
{
    // Tests the whole palette first: a click on the caption or between rows counts as the
    // palette's and leaves the selection alone.
    if (components.Count() == 0 || x < bounds.left || x >= bounds.right || y < bounds.top ||
        y >= bounds.bottom)
        return false;
    const int32_t row = RowAt(x, y);
    if (row >= 0)
        selectedIndex = row;
    return true;
}

void oglComponentWidget::Render(JobOpenGL3DView*)
{
    const int32_t w = bounds.Width(), h = bounds.bottom - bounds.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;   // bottom-up, as glDrawPixels reads
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // On failure the previous image and drawnSelection stay as they were, so DrawOverlay tries
    // again on a later draw if the image is still missing or stale.
    if (!bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        DeleteDC(dc);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const RECT all = {0, 0, w, h};
    PaletteFill(dc, all, RGB(240, 240, 240), true);
    RECT caption = {0, 0, w, captionHeight};
    PaletteFill(dc, caption, RGB(90, 110, 150), true);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(static_cast<const char16_t*>(UiText(kPaletteCaptionText))),
              -1, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, RGB(0, 0, 0));
    for (int32_t i = 0; i < components.Count(); ++i) {
        const IntRect box = RowRect(i);
        // RowRect gives window pixels; taking off the palette's corner turns them into bitmap
        // pixels.
        RECT r = {box.left - bounds.left, box.top - bounds.top, box.right - bounds.left,
                  box.bottom - bounds.top};
        PaletteFill(dc, r, i == selectedIndex ? RGB(255, 255, 0) : RGB(192, 192, 192), true);
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(components.At(i).name.CStr()), -1, &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        const int32_t side = r.bottom - r.top;
        RECT swatch = {r.right + 2, r.top, r.right + 2 + side, r.bottom};
        PaletteFill(dc, swatch, PaletteGdiColour(components.At(i).colour), true);
    }
    // GDI may still hold drawing calls in a batch, so they are flushed before the bitmap's memory
    // is read directly.
    GdiFlush();
    delete[] pixels;
    pixels = new uint8_t[size_t(w) * size_t(h) * 4];
    // BGRA from GDI to RGBA for GL.
    const uint8_t* from = static_cast<const uint8_t*>(bits);
    // Rows of 32-bit pixels have no padding, so one index runs through the whole image. Alpha is
    // set to 255 because GDI's fourth byte carries no usable opacity.
    for (int32_t i = 0; i < w * h; ++i) {
        pixels[i * 4 + 0] = from[i * 4 + 2];
        pixels[i * 4 + 1] = from[i * 4 + 1];
        pixels[i * 4 + 2] = from[i * 4 + 0];
        pixels[i * 4 + 3] = 255;
    }
    pixelWidth = w;
    pixelHeight = h;
    drawnSelection = selectedIndex;
    // The old objects go back first, as a bitmap still selected into a context cannot be deleted.
    // The bits belong to the bitmap and have been copied by now.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void oglComponentWidget::DrawOverlay(JobOpenGL3DView* view)
{
    if (!view || components.Count() == 0)
        return;
    if (bounds.Width() <= 0)
        Layout(view);
    if (!pixels || drawnSelection != selectedIndex)
        Render(view);
    if (!pixels)
        return;
    OpenGLLibrary& gl = OpenGLLib;
    const int32_t w = view->clientRect[2] - view->clientRect[0];
    const int32_t h = view->clientRect[3] - view->clientRect[1];
    // A raster position outside the window is invalid and makes glDrawPixels draw nothing, so a
    // palette that does not fit is skipped as a whole. The bottom has to lie strictly inside
    // because it is the raster position's row.
    if (bounds.right > w || bounds.bottom >= h)
        return;
    view->BeginWindowPixels();
    // The image's lower left pixel at the palette's bottom left.
    gl.WRAP_glRasterPos2i(bounds.left, bounds.bottom);
    gl.WRAP_glDrawPixels(pixelWidth, pixelHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    view->EndWindowPixels();
}
