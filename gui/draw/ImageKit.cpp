// ImageKit: pixels out of bitmap handles and image files, colour-depth
// changes with error diffusion, and the BMP, PNG and JPEG writers.

#include "gui/draw/ImageKit.h"

#include <cstring>

#include "core/VokPath.h"
#include "core/VokText.h"
#include "gui/draw/ImageCodecs.h"
#include "gui/draw/PackedDib.h"

namespace {

// The sixteen standard colours, as blue, green, red.
const uint8_t kKitStandardColours[16 * 3] = {
    0, 0, 0,       0, 0, 128,     0, 128, 0,     0, 128, 128,
    128, 0, 0,     128, 0, 128,   128, 128, 0,   192, 192, 192,
    128, 128, 128, 0, 0, 255,     0, 255, 0,     0, 255, 255,
    255, 0, 0,     255, 0, 255,   255, 255, 0,   255, 255, 255,
};

// 216 evenly spread colours and 40 greys.
void KitMakeColourMap(uint8_t* map)
{
    int32_t n = 0;
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t g = 0; g < 6; ++g)
            for (int32_t b = 0; b < 6; ++b) {
                // Steps of 51 give the levels 0, 51, 102, 153, 204 and 255. Blue runs fastest, so
                // a colour's index is r * 36 + g * 6 + b.
                map[n * 3] = uint8_t(b * 51);
                map[n * 3 + 1] = uint8_t(g * 51);
                map[n * 3 + 2] = uint8_t(r * 51);
                ++n;
            }
    for (int32_t i = 0; i < 40; ++i, ++n) {
        // The greys run from 255 / 41 = 6 to 40 * 255 / 41 = 248. Black and white are left out, as
        // the colour cube already holds them.
        uint8_t grey = uint8_t((i + 1) * 255 / 41);
        map[n * 3] = map[n * 3 + 1] = map[n * 3 + 2] = grey;
    }
}

int32_t KitClampByte(int32_t value)
{
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

// Bytes in a DIB row, rounded up to a multiple of four. Three pixels of 24 bits are 72 bits, (72 +
// 31) / 32 = 3 words, so 12 bytes.
uint64_t KitStride(int32_t width, int32_t bits)
{
    return ((uint64_t(width) * uint64_t(bits) + 31) / 32) * 4;
}

} // namespace

ImageKit::ImageKit() : m_map(), m_colours(0), m_width(0), m_height(0), m_bpp(0), m_quality(75)
{
}

// The extension alone decides, in any case; the file is not opened. A null path counts as empty,
// and ".jpeg" gives FormatUnknown.
int32_t ImageKit::FormatOfPath(const char16_t* path)
{
    VokText extension = ExtensionOf(path ? path : u"");
    if (extension.EqualsNoCase(u".bmp"))
        return FormatBmp;
    if (extension.EqualsNoCase(u".png"))
        return FormatPng;
    if (extension.EqualsNoCase(u".jpg"))
        return FormatJpeg;
    return FormatUnknown;
}

// m_map and m_quality keep their values; with m_colours at 0 the old map entries are out of use.
void ImageKit::Clear()
{
    m_pixels.Clear();
    m_indexes.Clear();
    m_colours = 0;
    m_width = m_height = m_bpp = 0;
}

// bgr must hold three bytes for each colour after the count is limited to 0 to 256, the room this
// class uses in m_map.
void ImageKit::SetMap(const uint8_t* bgr, int32_t colours)
{
    m_colours = colours < 0 ? 0 : colours > 256 ? 256 : colours;
    memcpy(m_map, bgr, size_t(m_colours) * 3);
}

bool ImageKit::CreateFromBitmap(HBITMAP bitmap, HPALETTE palette)
{
    Clear();
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return false;
    int32_t own = bm.bmPlanes * bm.bmBitsPixel;
    // The depth is rounded up to one the code below can unpack: 16 and 32 bits both become 24, and
    // four planes of one bit become 4.
    int32_t bits = own <= 1 ? 1 : own <= 4 ? 4 : own <= 8 ? 8 : 24;
    DibHandle dib(BitmapToDib(bitmap, palette, bits));
    if (dib.IsEmpty())
        return false;
    uint8_t* data = static_cast<uint8_t*>(GlobalLock(dib.Get()));
    const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(data);
    int32_t width = header->biWidth;
    int32_t height = header->biHeight;
    uint32_t colours = bits <= 8 ? DibNumColours(header) : 0;
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(data + header->biSize);
    const uint8_t* source = FindDibBits(data);
    uint64_t stride = KitStride(width, bits);
    // m_pixels is filled at every depth; up to 8 bits m_indexes and m_map are kept beside it, so
    // later steps can use either form.
    m_pixels.Resize(uint64_t(width) * uint64_t(height) * 3);
    if (bits <= 8) {
        m_indexes.Resize(uint64_t(width) * uint64_t(height));
        uint8_t map[256 * 3] = {};
        for (uint32_t i = 0; i < colours && i < 256; ++i) {
            map[i * 3] = table[i].rgbBlue;
            map[i * 3 + 1] = table[i].rgbGreen;
            map[i * 3 + 2] = table[i].rgbRed;
        }
        SetMap(map, int32_t(colours));
    }
    for (int32_t y = 0; y < height; ++y) {
        // The DIB stores its bottom row first and m_pixels its top row first. With height 3,
        // picture row 0 is read from stored row 2.
        const uint8_t* row = source + stride * uint64_t(height - 1 - y);
        uint8_t* out = m_pixels.Data() + uint64_t(y) * uint64_t(width) * 3;
        if (bits == 24) {
            memcpy(out, row, size_t(width) * 3);
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            // Below 8 bits the leftmost pixel sits in the highest bits. For 1 bit, x = 10 is bit 5
            // of byte 1; for 4 bits, an even x takes the upper half of its byte.
            uint32_t index;
            if (bits == 8)
                index = row[x];
            else if (bits == 4)
                index = (x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4);
            else
                index = (row[x / 8] >> (7 - (x & 7))) & 1;
            // An index beyond the colour table is replaced by 0, so each stored index can be
            // looked up in m_map later.
            if (index >= uint32_t(m_colours))
                index = 0;
            m_indexes.Data()[uint64_t(y) * uint64_t(width) + uint64_t(x)] = uint8_t(index);
            memcpy(out + x * 3, m_map + index * 3, 3);
        }
    }
    GlobalUnlock(dib.Get());
    // Size and depth are set last; the failure returns above leave the object as Clear() made it.
    m_width = width;
    m_height = height;
    m_bpp = bits;
    return true;
}

bool ImageKit::Decode(const ByteBuffer& bytes, int32_t format)
{
    Clear();
    int32_t width = 0;
    int32_t height = 0;
    bool ok = false;
    // Transparent PNG parts are laid over white. A format other than PNG or JPEG leaves ok false
    // and ends in the failure branch.
    if (format == FormatPng)
        ok = DecodePngImage(bytes.Data(), bytes.Size(), 0xFFFFFF, m_pixels, width, height);
    else if (format == FormatJpeg)
        ok = DecodeJpegImage(bytes.Data(), bytes.Size(), m_pixels, width, height);
    if (!ok) {
        Clear();
        return false;
    }
    m_width = width;
    m_height = height;
    m_bpp = 24;
    return true;
}

// Maps every pixel to its nearest map colour, spreading the error over the
// neighbours (Floyd-Steinberg) when asked; the pixels take the map colours.
void ImageKit::MapPixels(const uint8_t* bgrMap, int32_t colours, bool errorDiffusion)
{
    SetMap(bgrMap, colours);
    // Nearest colour of every 5-bit-per-channel cell.
    ByteBuffer nearest(32768);
    // Searching once per cell replaces a search of the whole map for each pixel. A cell covers
    // eight levels per channel and is judged by its middle: cell value 0 stands for level 4 and 31
    // for level 252.
    for (int32_t cell = 0; cell < 32768; ++cell) {
        int32_t b = ((cell & 31) << 3) + 4;
        int32_t g = (((cell >> 5) & 31) << 3) + 4;
        int32_t r = ((cell >> 10) << 3) + 4;
        int32_t best = 0;
        int32_t bestDistance = 0x7fffffff;
        for (int32_t i = 0; i < m_colours; ++i) {
            int32_t db = b - m_map[i * 3];
            int32_t dg = g - m_map[i * 3 + 1];
            int32_t dr = r - m_map[i * 3 + 2];
            int32_t distance = db * db + dg * dg + dr * dr;
            // The strict comparison gives a tie to the lowest index.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        nearest.Data()[cell] = uint8_t(best);
    }
    m_indexes.Resize(uint64_t(m_width) * uint64_t(m_height));
    // One spare pixel on each side lets the spreading below write to x - 1 and x + 1 without edge
    // tests; pixel x is therefore kept at position x + 1.
    uint64_t rowErrors = (uint64_t(m_width) + 2) * 3;
    ByteBuffer errors(rowErrors * 2 * sizeof(int32_t));
    int32_t* current = reinterpret_cast<int32_t*>(errors.Data());
    int32_t* next = current + rowErrors;
    for (int32_t y = 0; y < m_height; ++y) {
        // After a swap, next still holds the errors of a row already finished, so it is cleared
        // before this row adds to it.
        memset(next, 0, rowErrors * sizeof(int32_t));
        uint8_t* row = m_pixels.Data() + uint64_t(y) * uint64_t(m_width) * 3;
        for (int32_t x = 0; x < m_width; ++x) {
            int32_t c[3];
            // Errors are stored multiplied by 16 and divided only here, so small shares add up
            // before rounding. Clamping keeps the sum a valid byte, which the cell lookup needs.
            for (int32_t k = 0; k < 3; ++k)
                c[k] = KitClampByte(row[x * 3 + k] + (errorDiffusion ? current[(x + 1) * 3 + k] / 16 : 0));
            int32_t index = nearest.Data()[(c[2] >> 3) << 10 | (c[1] >> 3) << 5 | (c[0] >> 3)];
            m_indexes.Data()[uint64_t(y) * uint64_t(m_width) + uint64_t(x)] = uint8_t(index);
            for (int32_t k = 0; k < 3; ++k) {
                int32_t error = c[k] - m_map[index * 3 + k];
                row[x * 3 + k] = m_map[index * 3 + k];
                if (!errorDiffusion)
                    continue;
                // The shares 7, 3, 5 and 1 add up to 16. If 100 is mapped to 128 the error is -28,
                // and the right neighbour receives -196, which becomes -12 when divided by 16.
                current[(x + 2) * 3 + k] += error * 7;
                next[x * 3 + k] += error * 3;
                next[(x + 1) * 3 + k] += error * 5;
                next[(x + 2) * 3 + k] += error;
            }
        }
        int32_t* swap = current;
        current = next;
        next = swap;
    }
}

// Accepts 4 or 8 bits, and only below the current depth. MapPixels overwrites m_pixels with the
// map colours, so a later IncreaseBpp does not bring the former colours back.
bool ImageKit::DecreaseBpp(int32_t bits, bool errorDiffusion)
{
    if (!IsValid() || bits >= m_bpp)
        return false;
    if (bits == 4) {
        MapPixels(kKitStandardColours, 16, errorDiffusion);
    } else if (bits == 8) {
        uint8_t map[256 * 3];
        KitMakeColourMap(map);
        MapPixels(map, 256, errorDiffusion);
    } else {
        return false;
    }
    m_bpp = bits;
    return true;
}

bool ImageKit::IncreaseBpp(int32_t bits)
{
    if (!IsValid() || bits <= m_bpp || (bits != 4 && bits != 8 && bits != 24))
        return false;
    // No pixel changes in either case. From 1 to 4 or 8 bits the indexes and the map stay valid as
    // they are; at 24 bits they are dropped, and m_pixels already holds the same colours.
    if (bits == 24) {
        m_indexes.Clear();
        m_colours = 0;
    }
    m_bpp = bits;
    return true;
}

// A bottom-up packed DIB of the picture: indexed at its depth up to 8 bits,
// 24-bit above.
HGLOBAL ImageKit::MakeDib() const
{
    if (!IsValid())
        return nullptr;
    bool indexed = m_bpp <= 8 && !m_indexes.IsEmpty();
    int32_t bits = indexed ? m_bpp : 24;
    HGLOBAL block = CreateDib(m_width, m_height, bits);
    if (!block)
        return nullptr;
    uint8_t* data = static_cast<uint8_t*>(GlobalLock(block));
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(data + sizeof(BITMAPINFOHEADER));
    if (indexed) {
        for (int32_t i = 0; i < m_colours; ++i) {
            table[i].rgbBlue = m_map[i * 3];
            table[i].rgbGreen = m_map[i * 3 + 1];
            table[i].rgbRed = m_map[i * 3 + 2];
        }
    }
    uint8_t* target = FindDibBits(data);
    uint64_t stride = KitStride(m_width, bits);
    for (int32_t y = 0; y < m_height; ++y) {
        // Turns the top-first rows round into the bottom-first order of a DIB, the reverse of
        // CreateFromBitmap.
        uint8_t* row = target + stride * uint64_t(m_height - 1 - y);
        if (!indexed) {
            memcpy(row, m_pixels.Data() + uint64_t(y) * uint64_t(m_width) * 3, size_t(m_width) * 3);
            continue;
        }
        const uint8_t* indexes = m_indexes.Data() + uint64_t(y) * uint64_t(m_width);
        for (int32_t x = 0; x < m_width; ++x) {
            // Below 8 bits the values are OR-ed into shared bytes, so this relies on the block
            // from CreateDib starting out zeroed. Two 4-bit pixels 3 and 10 become 0x30, then
            // 0x3A.
            uint8_t index = indexes[x];
            if (bits == 8)
                row[x] = index;
            else if (bits == 4)
                row[x / 2] |= (x & 1) ? (index & 0x0F) : uint8_t(index << 4);
            else if (index & 1)
                row[x / 8] |= uint8_t(0x80 >> (x & 7));
        }
    }
    GlobalUnlock(block);
    // The unlocked block passes to the caller, who has to free it; Encode and MakeBitmap hand it
    // to a DibHandle.
    return block;
}

bool ImageKit::Encode(int32_t format, ByteBuffer& out) const
{
    out.Clear();
    if (!IsValid())
        return false;
    bool indexed = m_bpp <= 8 && !m_indexes.IsEmpty();
    switch (format) {
    case FormatBmp: {
        DibHandle dib(MakeDib());
        return WriteDibBytes(dib, out);
    }
    case FormatPng:
        // Passing null for the indexes and the map makes EncodePngImage write from the pixels. An
        // indexed picture is passed with one byte per pixel, even when m_bpp is 1 or 4.
        return EncodePngImage(m_pixels.Data(), indexed ? m_indexes.Data() : nullptr,
                              indexed ? m_map : nullptr, indexed ? m_colours : 0, m_width,
                              m_height, out);
    case FormatJpeg:
        // JPEG has no indexed form, so m_pixels is used at every depth; it already carries the
        // reduced colours after DecreaseBpp.
        return EncodeJpegImage(m_pixels.Data(), m_width, m_height, m_quality, out);
    default:
        return false;
    }
}

HBITMAP ImageKit::MakeBitmap(bool dibSection) const
{
    DibHandle dib(MakeDib());
    // An invalid picture or a failed allocation in MakeDib arrives here as an empty handle and
    // gives a null bitmap.
    if (dib.IsEmpty())
        return nullptr;
    return dibSection ? DibToDibSection(dib.Get()) : DibToBitmap(dib.Get(), nullptr);
}
