// A 24-bit memory bitmap selected into a memory DC, for drawing tests that
// read back pixels, and the Application that drawing code consults.
#ifndef VOK_GUI_TESTS_DISPLAYTESTCANVAS_H
#define VOK_GUI_TESTS_DISPLAYTESTCANVAS_H

#include <windows.h>
#include <cstdint>

class DisplayTestCanvas
{
public:
    DisplayTestCanvas(int32_t width, int32_t height, COLORREF fill = RGB(255, 255, 255))
        : m_width(width), m_height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, so its first row is y = 0.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        // With 24 bits a pixel a colour reads back exactly as drawn, with no palette or rounding,
        // so tests can compare for equality.
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // A new memory DC holds a 1 x 1 bitmap. It is kept here because it must go back before
        // ours can be deleted.
        m_old = SelectObject(m_dc, m_bitmap);
        Clear(fill);
    }
    ~DisplayTestCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // A copy would free the same DC and bitmap twice.
    DisplayTestCanvas(const DisplayTestCanvas&) = delete;
    DisplayTestCanvas& operator=(const DisplayTestCanvas&) = delete;

    void Clear(COLORREF fill)
    {
        RECT all = { 0, 0, m_width, m_height };
        HBRUSH brush = CreateSolidBrush(fill);
        // The fill goes through the DC, so a clip region or mapping mode left on it also applies
        // here.
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    COLORREF Pixel(int32_t x, int32_t y) const { return GetPixel(m_dc, x, y); }
    // Pixels of the colour inside the rectangle.
    int32_t Count(COLORREF colour, int32_t left, int32_t top, int32_t right, int32_t bottom) const
    {
        int32_t n = 0;
        // Right and bottom are exclusive: 0, 0, 10, 10 covers 100 pixels.
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = left; x < right; ++x)
                n += GetPixel(m_dc, x, y) == colour ? 1 : 0;
        }
        return n;
    }
    int32_t Count(COLORREF colour) const { return Count(colour, 0, 0, m_width, m_height); }
    HDC Dc() const { return m_dc; }

private:
    int32_t m_width;
    int32_t m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

#endif
