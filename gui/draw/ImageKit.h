// ImageKit: a picture held as full-colour pixels with the colour depth it is
// written at (and, up to 8 bits, its colour indexes and colour map); made
// from a bitmap handle or decoded from PNG or JPEG bytes, written as BMP, PNG
// or JPEG bytes, and turned back into a bitmap handle.
#ifndef VOK_GUI_IMAGEKIT_H
#define VOK_GUI_IMAGEKIT_H

#include <windows.h>
#include <cstdint>

#include "core/ByteBuffer.h"

class ImageKit
{
public:
    enum : int32_t { FormatUnknown = 0, FormatBmp = 1, FormatPng = 2, FormatJpeg = 3 };

    ImageKit();
    ImageKit(const ImageKit&) = delete;
    ImageKit& operator=(const ImageKit&) = delete;

    // The format named by the path's extension (".bmp", ".png", ".jpg"; any case).
    static int32_t FormatOfPath(const char16_t* path);

    // The bitmap's pixels read through the palette (null: the default one);
    // its own depth up to 8 bits, 24 above.
    bool CreateFromBitmap(HBITMAP bitmap, HPALETTE palette);
    // PNG or JPEG bytes; transparent parts of a PNG lie on white.
    bool Decode(const ByteBuffer& bytes, int32_t format);
    bool IsValid() const { return m_width > 0 && m_height > 0; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetBpp() const { return m_bpp; }

    // 4 and 8 bits map the pixels onto a fixed colour map (with error
    // diffusion when asked), 24 drops the map; other depths change nothing.
    bool DecreaseBpp(int32_t bits, bool errorDiffusion);
    bool IncreaseBpp(int32_t bits);
    void SetJpegQuality(uint8_t quality) { m_quality = quality; }

    bool Encode(int32_t format, ByteBuffer& out) const;
    // A new bitmap handle, a DIB section when asked; the caller deletes it.
    HBITMAP MakeBitmap(bool dibSection) const;

private:
    void Clear();
    void SetMap(const uint8_t* bgr, int32_t colours);
    void MapPixels(const uint8_t* bgrMap, int32_t colours, bool errorDiffusion);
    HGLOBAL MakeDib() const;

    ByteBuffer m_pixels;    // blue, green, red; top row first; unpadded
    ByteBuffer m_indexes;   // one per pixel while the depth is 8 bits or less
    uint8_t m_map[256 * 3];
    int32_t m_colours;
    int32_t m_width;
    int32_t m_height;
    int32_t m_bpp;
    uint8_t m_quality;
};

#endif
