/*
 * Copies a window's screen pixels into a 24-bit bitmap, optionally lays a child's own pixels over
 * them, and writes the result as a PNG. The short overload forwards to the long one without a
 * child. All GDI objects are released before encoding starts, since by then the pixels live in an
 * unpadded vector.
 */
#include "testing/VokTestPicture.h"

#include <cstdio>
#include <vector>

#include "core/ByteBuffer.h"
#include "gui/draw/ImageCodecs.h"

bool VokTestWritePicture(HWND window, const char* fileName)
{
    return VokTestWritePicture(window, fileName, nullptr, nullptr, 0, 0, 0);
}

bool VokTestWritePicture(HWND window, const char* fileName, HWND child, const uint8_t* childBits,
                         int childWidth, int childHeight, int childStride)
{
    RECT r;
    if (!window || !GetWindowRect(window, &r))
        return false;
    // A maximised frame reaches past the screen; the screen cannot give
    // pixels from outside it.
    RECT screenRect = { GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                        GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                        GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN) };
    // A window wholly off the screen gives an empty rectangle here, which the size test below
    // turns into false.
    IntersectRect(&r, &r, &screenRect);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return false;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (memory && bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        copied = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != 0;
        // GDI may batch drawing calls, so the copy must be finished before the bitmap's memory is
        // read directly through bits.
        GdiFlush();
        // A bitmap still selected into a device context cannot be deleted, so the old one goes
        // back first.
        SelectObject(memory, old);
    }
    // DIB rows are padded to four bytes; the encoder takes them unpadded.
    std::vector<uint8_t> pixels;
    if (copied) {
        const size_t row = static_cast<size_t>(width) * 3;
        // Rounds up to a multiple of four: a width of 5 gives a row of 15 bytes and a stride of
        // 16.
        const size_t stride = (row + 3) & ~size_t(3);
        pixels.resize(row * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            memcpy(&pixels[row * y], static_cast<const uint8_t*>(bits) + stride * y, row);
        POINT at = { 0, 0 };
        // The child's client origin, less the window's clipped corner, is where its top left pixel
        // falls in the picture; pixels outside the picture are skipped one by one.
        if (child && childBits && ClientToScreen(child, &at)) {
            for (int y = 0; y < childHeight; ++y) {
                const int py = at.y - r.top + y;
                if (py < 0 || py >= height)
                    continue;
                // The child's last stored row is its top one, so y = 0 reads row childHeight - 1.
                const uint8_t* from = childBits + size_t(childStride) * size_t(childHeight - 1 - y);
                for (int x = 0; x < childWidth; ++x) {
                    const int px = at.x - r.left + x;
                    if (px >= 0 && px < width)
                        memcpy(&pixels[row * py + size_t(px) * 3], from + size_t(x) * 3, 3);
                }
            }
        }
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied)
        return false;

    ByteBuffer png;
    if (!EncodePngImage(pixels.data(), nullptr, nullptr, 0, width, height, png))
        return false;
    FILE* f = fopen(fileName, "wb");
    if (!f)
        return false;
    const bool written = fwrite(png.At(0), 1, png.Size(), f) == png.Size();
    // fclose comes first so the file is closed even after a short write, and its result counts
    // because buffered bytes may fail only then.
    return fclose(f) == 0 && written;
}
