// wBitmap: the owner of one GDI bitmap. Made from resources, image files
// (BMP, PNG, JPEG), a size and format, or compatible with a surface; derives
// stretched copies, crops, masks, recolourings and monochrome versions, and
// travels as BMP file bytes inside the program's own files. Derivations
// return new bitmaps that the caller deletes; all of them treat a bitmap
// without a handle as nothing.
#ifndef VOK_GUI_WBITMAP_H
#define VOK_GUI_WBITMAP_H

#include "core/IntRect.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "gui/draw/wObject.h"

class ByteBuffer;
class Display;
class ResourceRef;
class wPalette;

class wBitmap : public wObject
{
public:
    // Takes the handle; without owns it is shared.
    wBitmap(HBITMAP handle, bool owns);
    // A predefined system bitmap (OBM_...); 0 gives an empty bitmap to fill.
    explicit wBitmap(int32_t number);
    // A bitmap resource of the reference's module; none when it is missing.
    wBitmap(const ResourceRef& resource, bool map3DColours, bool dibSection);
    // CreateBitmap of the size and format (device-independent).
    wBitmap(SIZE size, int32_t bitCount, int32_t planes);
    // Compatible with the surface's device context; none without a surface.
    wBitmap(SIZE size, Display* surface);
    // A new bitmap read from the file (OpenFile); never null.
    static wBitmap* LoadFile(const char16_t* path, bool dibSection, bool reportFailure);

    HBITMAP GetHandle() const { return static_cast<HBITMAP>(m_handle); }
    bool IsValid() const { return m_handle != nullptr; }
    bool IsDib() const { return m_dib != 0; }
    // 0 x 0 (or 0) without a handle.
    SIZE GetSize() const;
    int32_t GetPlanes() const;
    int32_t GetBitsPerPixel() const;
    // A new palette of a device-independent bitmap's colour table, or null.
    wPalette* GetPalette() const;

    // ".bmp" through Windows, ".png" and ".jpg" through the image kit; any
    // other extension fails. With reportFailure a failure shows the path.
    bool OpenFile(const char16_t* path, bool dibSection, bool reportFailure);
    // Format by extension (".bmp", ".png", ".jpg"); number is the colour
    // depth to write (0: unchanged) and the JPEG quality.
    bool SaveAs(const char16_t* path, int32_t number) const;
    // The BMP file bytes of the bitmap; out is emptied first.
    static bool WriteBmpBytes(const wBitmap* bitmap, ByteBuffer& out);
    bool ReadBmpBytes(const ByteBuffer& in);

    // A copy stretched to the size (null: the bitmap's own).
    wBitmap* Copy(const SIZE* newSize = nullptr) const;
    // Stretches this bitmap in place.
    bool Scale(SIZE size);
    // Monochrome: 1 where the pixel has the colour (-1: white), else 0.
    wBitmap* CreateMask(RGBColour colour) const;
    // Black pixels in colourForBlack, white ones in colourForWhite. The
    // source is inverted and restored during the call.
    wBitmap* Recolour(RGBColour colourForBlack, RGBColour colourForWhite);
    // The rectangle clipped to the bitmap; null when nothing is left.
    wBitmap* Crop(const IntRect& rect) const;
    // Each pixel becomes the nearer of white and black, in place.
    bool ToMonochrome();

private:
    void ReleaseHandle();

    int32_t m_dib;
};

// The name itself when it is an existing ".png" or ".bmp" file, else the
// name with ".png", else with ".bmp", when that exists; else empty.
VokText FindImageFile(const char16_t* name);

#endif
