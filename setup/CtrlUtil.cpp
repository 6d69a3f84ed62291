/*
 * Turns an image resource of a module into a GDI bitmap that needs no GDI+ afterwards.
 * GetBitmapFromModule wraps the resource bytes in a memory stream and decodes them inside a
 * GdiplusSession; BitmapFromPicture then copies the pixels into a DIB section. The decoded picture
 * has to be disposed before the session ends, since the session's destructor shuts GDI+ down.
 */
#include "setup/CtrlUtil.h"

#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <cstring>

namespace {

namespace Gpx = Gdiplus::DllExports;

// Pictures of page controls are small; anything larger is not one.
const UINT LargestPictureSide = 8192;

// GDI+ runs only while a picture is decoded.
class GdiplusSession
{
public:
    GdiplusSession()
    {
        Gdiplus::GdiplusStartupInput input;
        m_started = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession()
    {
        // The token is valid only after a successful start, so a failed start must not be paired
        // with a shutdown.
        if (m_started)
            Gdiplus::GdiplusShutdown(m_token);
    }
    bool Started() const { return m_started; }

private:
    ULONG_PTR m_token = 0;
    bool m_started = false;
};

HBITMAP BitmapFromPicture(Gdiplus::GpBitmap* picture)
{
    UINT width = 0;
    UINT height = 0;
    // The side limit also bounds the later arithmetic: 8192 * 8192 * 4 is 268435456 bytes, which
    // fits a 32-bit size_t.
    if (Gpx::GdipGetImageWidth(picture, &width) != Gdiplus::Ok ||
        Gpx::GdipGetImageHeight(picture, &height) != Gdiplus::Ok || width == 0 || height == 0 ||
        width > LargestPictureSide || height > LargestPictureSide)
        return nullptr;
    Gdiplus::GpRect area(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData pixels = {};
    // GDI+ converts to premultiplied 32-bit pixels here, whatever the picture's own format; alpha
    // blending in GDI expects that form.
    if (Gpx::GdipBitmapLockBits(picture, &area, Gdiplus::ImageLockModeRead,
                                PixelFormat32bppPARGB, &pixels) != Gdiplus::Ok)
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && !bits) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    if (bitmap) {
        // Rows of 32-bit pixels need no padding, so a width of 3 gives 12 bytes. The source
        // advances by Stride instead, which may be larger than a row or negative.
        const size_t row = static_cast<size_t>(width) * 4;
        const BYTE* source = static_cast<const BYTE*>(pixels.Scan0);
        for (UINT y = 0; y < height; ++y)
            memcpy(static_cast<BYTE*>(bits) + row * y,
                   source + static_cast<ptrdiff_t>(pixels.Stride) * static_cast<ptrdiff_t>(y), row);
        GdiFlush();
    }
    // Reached with or without a bitmap, because the successful lock must be undone either way.
    Gpx::GdipBitmapUnlockBits(picture, &pixels);
    return bitmap;
}

} // namespace

HBITMAP CtrlUtil::GetBitmapFromModule(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    if (!module)
        return nullptr;
    HRSRC resource = FindResourceW(module, name, type);
    // Each step passes zero or null on to the next, so a missing or empty resource ends at the
    // single test of data.
    DWORD size = resource ? SizeofResource(module, resource) : 0;
    HGLOBAL loaded = size ? LoadResource(module, resource) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data)
        return nullptr;
    IStream* stream = SHCreateMemStream(data, size);
    if (!stream)
        return nullptr;
    HBITMAP bitmap = nullptr;
    {
        GdiplusSession session;
        Gdiplus::GpBitmap* picture = nullptr;
        if (session.Started() &&
            Gpx::GdipCreateBitmapFromStream(stream, &picture) == Gdiplus::Ok && picture) {
            bitmap = BitmapFromPicture(picture);
            Gpx::GdipDisposeImage(picture);
        }
    }
    stream->Release();
    return bitmap;
}
