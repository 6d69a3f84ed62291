// wBitmap: loading from resources and files, saving, BMP bytes, and the
// derivations made with off-screen surfaces.

#include "gui/draw/wBitmap.h"

#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/VokPath.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageKit.h"
#include "gui/draw/PackedDib.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wPalette.h"
#include "persist/VokFile.h"

namespace {

const uint64_t kBitmapMaxFileBytes = uint64_t(256) << 20;

bool BitmapReadFile(const char16_t* path, ByteBuffer& bytes)
{
    bytes.Clear();
    VokFile file(path);
    if (!file.Open(VokFile::ModeRead, FILE_SHARE_READ))
        return false;
    uint64_t size = file.Size();
    bool ok = size > 0 && size <= kBitmapMaxFileBytes;
    if (ok) {
        bytes.Resize(size);
        ok = bytes.Size() == size && file.Read(bytes.Data(), size) == size;
    }
    file.Close();
    return ok;
}

bool BitmapWriteFile(const char16_t* path, const ByteBuffer& bytes)
{
    VokFile file(path);
    if (!file.Open(VokFile::ModeWrite))
        return false;
    if (file.Write(bytes.Data(), bytes.Size()) != bytes.Size()) {
        file.Abandon();
        return false;
    }
    return file.Close();
}

bool BitmapSizeUsable(SIZE size)
{
    return size.cx > 0 && size.cy > 0;
}

} // namespace

wBitmap::wBitmap(HBITMAP handle, bool owns) : wObject(!owns), m_dib(0)
{
    m_handle = handle;
}

wBitmap::wBitmap(int32_t number) : wObject(false), m_dib(0)
{
    if (number != 0)
        m_handle = LoadBitmapW(nullptr, MAKEINTRESOURCEW(number));
}

wBitmap::wBitmap(const ResourceRef& resource, bool map3DColours, bool dibSection)
    : wObject(false), m_dib(dibSection ? 1 : 0)
{
    if (resource.Number() < 0)
        return;
    ResourceModule module(resource);
    HMODULE instance = module.Acquire();
    UINT flags = LR_SHARED;
    if (dibSection)
        flags |= LR_CREATEDIBSECTION;
    if (map3DColours)
        flags |= LR_LOADMAP3DCOLORS;
    if (instance)
        m_handle = LoadImageW(instance, MAKEINTRESOURCEW(resource.Number()), IMAGE_BITMAP, 0, 0,
                              flags);
    module.Release();
}

wBitmap::wBitmap(SIZE size, int32_t bitCount, int32_t planes) : wObject(false), m_dib(1)
{
    if (BitmapSizeUsable(size))
        m_handle = CreateBitmap(size.cx, size.cy, UINT(planes), UINT(bitCount), nullptr);
}

wBitmap::wBitmap(SIZE size, Display* surface) : wObject(false), m_dib(0)
{
    if (!surface || !BitmapSizeUsable(size))
        return;
    surface->BeginPaint();
    if (surface->GetDC())
        m_handle = CreateCompatibleBitmap(surface->GetDC(), size.cx, size.cy);
    surface->EndPaint();
}

wBitmap* wBitmap::LoadFile(const char16_t* path, bool dibSection, bool reportFailure)
{
    wBitmap* bitmap = new wBitmap(nullptr, false);
    bitmap->OpenFile(path, dibSection, reportFailure);
    return bitmap;
}

void wBitmap::ReleaseHandle()
{
    SetHandle(nullptr, IsShared(), true);
}

SIZE wBitmap::GetSize() const
{
    SIZE size = { 0, 0 };
    BITMAP info = {};
    if (m_handle && GetObjectW(m_handle, sizeof(info), &info)) {
        size.cx = info.bmWidth;
        size.cy = info.bmHeight;
    }
    return size;
}

int32_t wBitmap::GetPlanes() const
{
    BITMAP info = {};
    return m_handle && GetObjectW(m_handle, sizeof(info), &info) ? info.bmPlanes : 0;
}

int32_t wBitmap::GetBitsPerPixel() const
{
    BITMAP info = {};
    return m_handle && GetObjectW(m_handle, sizeof(info), &info) ? info.bmBitsPixel : 0;
}

wPalette* wBitmap::GetPalette() const
{
    if (!m_dib || !m_handle)
        return nullptr;
    DibHandle dib(BitmapToDib(GetHandle(), nullptr, GetBitsPerPixel()));
    HPALETTE palette = CreateDibPalette(dib.Get());
    return palette ? new wPalette(palette) : nullptr;
}

bool wBitmap::OpenFile(const char16_t* path, bool dibSection, bool reportFailure)
{
    ReleaseHandle();
    HBITMAP handle = nullptr;
    int32_t format = ImageKit::FormatOfPath(path);
    if (format == ImageKit::FormatBmp) {
        UINT flags = LR_LOADFROMFILE | (dibSection ? LR_CREATEDIBSECTION : 0);
        handle = static_cast<HBITMAP>(
            LoadImageW(nullptr, reinterpret_cast<const WCHAR*>(path), IMAGE_BITMAP, 0, 0, flags));
    } else if (format != ImageKit::FormatUnknown) {
        ByteBuffer bytes;
        ImageKit kit;
        if (BitmapReadFile(path, bytes) && kit.Decode(bytes, format))
            handle = kit.MakeBitmap(dibSection);
    }
    m_dib = dibSection ? 1 : 0;
    if (handle) {
        SetHandle(handle, false, false);
        return true;
    }
    if (reportFailure && path && *path)
        UiMessageBox(path, u"Can't open bitmap file", MB_ICONINFORMATION);
    return false;
}

bool wBitmap::SaveAs(const char16_t* path, int32_t number) const
{
    if (!m_handle)
        return false;
    ImageKit kit;
    HPALETTE palette = CreateSystemPalette();
    kit.CreateFromBitmap(GetHandle(), palette);
    if (palette)
        DeleteObject(palette);
    if (!kit.IsValid())
        return false;
    if (number != 0) {
        if (number < kit.GetBpp())
            kit.DecreaseBpp(number, true);
        else if (number > kit.GetBpp())
            kit.IncreaseBpp(number);
    }
    int32_t format = ImageKit::FormatOfPath(path);
    if (format == ImageKit::FormatUnknown)
        return false;
    if (format == ImageKit::FormatJpeg)
        kit.SetJpegQuality(uint8_t(number & 0xFF));
    ByteBuffer bytes;
    return kit.Encode(format, bytes) && BitmapWriteFile(path, bytes);
}

bool wBitmap::WriteBmpBytes(const wBitmap* bitmap, ByteBuffer& out)
{
    out.Clear();
    if (!bitmap || !bitmap->GetHandle())
        return false;
    HPALETTE palette = CreateSystemPalette();
    DibHandle dib(BitmapToDib(bitmap->GetHandle(), palette, bitmap->GetBitsPerPixel()));
    if (palette)
        DeleteObject(palette);
    return WriteDibBytes(dib, out);
}

bool wBitmap::ReadBmpBytes(const ByteBuffer& in)
{
    ReleaseHandle();
    DibHandle dib;
    if (!ReadDibBytes(dib, in))
        return false;
    HPALETTE palette = CreateSystemPalette();
    HBITMAP handle = DibToBitmap(dib.Get(), palette);
    if (palette)
        DeleteObject(palette);
    if (!handle)
        return false;
    SetHandle(handle, false, false);
    return true;
}

wBitmap* wBitmap::Copy(const SIZE* newSize) const
{
    SIZE size = newSize ? *newSize : GetSize();
    if (!m_handle || !BitmapSizeUsable(size))
        return nullptr;
    wBitmap* copy = nullptr;
    Display screen;
    screen.BeginPaint();
    {
        BitmapDisplay source(const_cast<wBitmap*>(this), &screen);
        copy = new wBitmap(size, &source);
        BitmapDisplay target(copy, &screen);
        source.CopyBitmapTo(&target, SRCCOPY, 0);
        target.SetBitmap(nullptr);
        source.SetBitmap(nullptr);
    }
    screen.EndPaint();
    if (!copy->GetHandle()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool wBitmap::Scale(SIZE size)
{
    wBitmap* copy = Copy(&size);
    if (!copy)
        return false;
    HANDLE handle = m_handle;
    int32_t shared = m_shared;
    int32_t dib = m_dib;
    m_handle = copy->m_handle;
    m_shared = copy->m_shared;
    m_dib = copy->m_dib;
    copy->m_handle = handle;
    copy->m_shared = shared;
    copy->m_dib = dib;
    delete copy;
    return true;
}

wBitmap* wBitmap::CreateMask(RGBColour colour) const
{
    SIZE size = GetSize();
    if (!m_handle || !BitmapSizeUsable(size))
        return nullptr;
    if ((colour.Word() >> 24) != 0)
        colour = RGBColour(255, 255, 255);
    wBitmap* mask = new wBitmap(size, 1, 1);
    if (!mask->GetHandle()) {
        delete mask;
        return nullptr;
    }
    Display* none = nullptr;
    BitmapDisplay target(mask, none);
    BitmapDisplay source(const_cast<wBitmap*>(this), none);
    source.SetBkColour(colour);
    source.CopyBitmapTo(&target, SRCCOPY, 0);
    source.SetBitmap(nullptr);
    target.SetBitmap(nullptr);
    return mask;
}

wBitmap* wBitmap::Recolour(RGBColour colourForBlack, RGBColour colourForWhite)
{
    SIZE size = GetSize();
    if (!m_handle || !BitmapSizeUsable(size))
        return nullptr;
    Display screen;
    screen.BeginPaint();
    wBitmap* a = new wBitmap(size, &screen);
    wBitmap* b = new wBitmap(size, &screen);
    if (!a->GetHandle() || !b->GetHandle()) {
        delete a;
        delete b;
        screen.EndPaint();
        return nullptr;
    }
    {
        BitmapDisplay source(this, &screen);
        BitmapDisplay first(a, &screen);
        BitmapDisplay second(b, &screen);
        HDC s = source.GetDC();
        HDC da = first.GetDC();
        HDC db = second.GetDC();
        BitBlt(da, 0, 0, size.cx, size.cy, nullptr, 0, 0, BLACKNESS);
        BitBlt(db, 0, 0, size.cx, size.cy, nullptr, 0, 0, BLACKNESS);
        BitBlt(s, 0, 0, size.cx, size.cy, nullptr, 0, 0, DSTINVERT);
        first.PushBrush(new wBrush(colourForBlack));
        BitBlt(da, 0, 0, size.cx, size.cy, s, 0, 0, MERGECOPY);
        delete first.PopBrush();
        BitBlt(s, 0, 0, size.cx, size.cy, nullptr, 0, 0, DSTINVERT);
        second.PushBrush(new wBrush(colourForWhite));
        BitBlt(db, 0, 0, size.cx, size.cy, s, 0, 0, MERGECOPY);
        delete second.PopBrush();
        BitBlt(da, 0, 0, size.cx, size.cy, db, 0, 0, SRCPAINT);
        source.SetBitmap(nullptr);
        first.SetBitmap(nullptr);
        // second keeps b, deleted with it
    }
    screen.EndPaint();
    return a;
}

wBitmap* wBitmap::Crop(const IntRect& rect) const
{
    if (int64_t(rect.right - rect.left) * int64_t(rect.bottom - rect.top) <= 0 || !m_handle)
        return nullptr;
    SIZE size = GetSize();
    IntRect part(rect.left > 0 ? rect.left : 0, rect.top > 0 ? rect.top : 0,
                 rect.right < size.cx ? rect.right : size.cx,
                 rect.bottom < size.cy ? rect.bottom : size.cy);
    SIZE partSize = { part.Width(), part.Height() };
    if (!BitmapSizeUsable(partSize))
        return nullptr;
    Display* none = nullptr;
    BitmapDisplay source(const_cast<wBitmap*>(this), none);
    wBitmap* result = new wBitmap(partSize, &source);
    {
        BitmapDisplay target(result, none);
        source.CopyBitmapTo(&target, part);
        target.SetBitmap(nullptr);
    }
    source.SetBitmap(nullptr);
    if (!result->GetHandle()) {
        delete result;
        return nullptr;
    }
    return result;
}

bool wBitmap::ToMonochrome()
{
    if (!m_handle)
        return false;
    HPALETTE palette = CreateSystemPalette();
    DibHandle dib(BitmapToDib(GetHandle(), palette, GetBitsPerPixel()));
    if (palette)
        DeleteObject(palette);
    if (dib.IsEmpty())
        return false;
    uint8_t* data = static_cast<uint8_t*>(GlobalLock(dib.Get()));
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } mono = {};
    mono.header = *reinterpret_cast<const BITMAPINFOHEADER*>(data);
    mono.header.biBitCount = 1;
    mono.header.biCompression = BI_RGB;
    mono.header.biSizeImage = 0;
    mono.header.biClrUsed = 2;
    mono.header.biClrImportant = 2;
    RGBQUAD white = { 255, 255, 255, 0 };
    RGBQUAD black = { 0, 0, 0, 0 };
    mono.colours[0] = white;
    mono.colours[1] = black;
    int32_t height = mono.header.biHeight;
    HBITMAP section = nullptr;
    Display screen;
    screen.BeginPaint();
    if (screen.GetDC()) {
        void* bits = nullptr;
        section = CreateDIBSection(screen.GetDC(), reinterpret_cast<BITMAPINFO*>(&mono),
                                   DIB_RGB_COLORS, &bits, nullptr, 0);
        if (section
            && SetDIBits(screen.GetDC(), section, 0, UINT(height), FindDibBits(data),
                         reinterpret_cast<BITMAPINFO*>(data), DIB_RGB_COLORS) < height) {
            DeleteObject(section);
            section = nullptr;
        }
    }
    screen.EndPaint();
    GlobalUnlock(dib.Get());
    if (!section)
        return false;
    SetHandle(section, false, true);
    return true;
}

VokText FindImageFile(const char16_t* name)
{
    VokText path(name);
    if (path.IsEmpty())
        return VokText();
    VokText extension = ExtensionOf(name);
    if ((extension.EqualsNoCase(u".png") || extension.EqualsNoCase(u".bmp"))
        && FileExists(path.CStr()))
        return path;
    ChangeExtension(u".png", path);
    if (FileExists(path.CStr()))
        return path;
    ChangeExtension(u".bmp", path);
    if (FileExists(path.CStr()))
        return path;
    return VokText();
}
