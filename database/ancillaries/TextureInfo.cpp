/*
 * Finds, decodes and caches the image of a texture. LoadImage compares the file's write time with
 * the time saved beside the packed copy: a new or changed file is read, decoded, encoded again and
 * packed, and otherwise the copy is unpacked and decoded. Both routes end in the same decoder,
 * which goes by the file extension and falls back on the first bytes. Serialise stores names
 * relative to the textures folder, and ResolveStored turns them back into full paths when reading.
 * File name, time and copy belong together, so Clear empties all three.
 */
#include "database/ancillaries/TextureInfo.h"

#include <windows.h>

#include <cmath>
#include <new>

#include "app/ProgramPaths.h"
#include "core/RelativePath.h"
#include "core/VokPath.h"
#include "database/VokDatabase.h"
#include "gui/draw/ImageKit.h"
#include "persist/StoreArchive.h"

#ifdef LoadImage
#undef LoadImage
#endif

namespace {

// Largest image file read into a copy.
constexpr uint64_t kTextureMaxFileBytes = 256ull * 1024 * 1024;

// Gives the folder with forward slashes and none at the end, the form that ResolveStored also
// gives the full path before testing one against the other.
VokText TexturesFolder()
{
    VokText folder;
    GetProgramPath(folder, TextureInfo::TexturesFolderKind, nullptr, false, true);
    folder.ReplaceChar(u'\\', u'/');
    folder.DropLastIf(u'/');
    return folder;
}

// True when the path steps up through "..".
bool TextureClimbsOut(const VokText& path)
{
    VokText p(path);
    p.ReplaceChar(u'\\', u'/');
    // With a slash at both ends, ".." matches only as a whole step: "../x.png" becomes
    // "/../x.png/" and is caught, while "a..b.png" passes.
    p.InsertStr(u"/", 1);
    p.AppendChar(u'/');
    return p.Find(u"/../") > 0;
}

// Packs the two halves of the last write time into one number that can be compared and stored. An
// empty path, a missing file or a folder gives false and leaves time as it was.
bool TextureFileTime(const VokText& path, uint64_t& time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.IsEmpty() ||
        !GetFileAttributesExW(reinterpret_cast<LPCWSTR>(path.CStr()), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    time = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

bool TextureReadFile(const VokText& path, ByteBuffer& out)
{
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.CStr()), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // An empty file counts as a failure. The upper limit also keeps the size within a DWORD, so
    // the casts for ReadFile below lose nothing.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
              uint64_t(size.QuadPart) <= kTextureMaxFileBytes;
    if (ok) {
        out.Resize(uint64_t(size.QuadPart));
        DWORD read = 0;
        // The buffer must have reached the full size before it is read into, and a short read
        // fails too, so a partial image is never passed on.
        ok = out.Size() == uint64_t(size.QuadPart) &&
             ReadFile(file, out.Data(), DWORD(size.QuadPart), &read, nullptr) &&
             read == DWORD(size.QuadPart);
    }
    CloseHandle(file);
    if (!ok)
        out.Clear();
    return ok;
}

// The format the bytes show: PNG and JPEG by their signatures, BMP by "BM".
int32_t TextureSniff(const ByteBuffer& bytes)
{
    // Each size test comes before the bytes are looked at, so a short or empty buffer falls
    // through to FormatUnknown. The 14 bytes asked of a BMP are the length of its file header.
    const uint8_t* b = bytes.Data();
    if (bytes.Size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        return ImageKit::FormatPng;
    if (bytes.Size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return ImageKit::FormatJpeg;
    if (bytes.Size() >= 14 && b[0] == 'B' && b[1] == 'M')
        return ImageKit::FormatBmp;
    return ImageKit::FormatUnknown;
}

bool TextureDecodeBmp(const ByteBuffer& bytes, ImageKit& image)
{
    if (bytes.Size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))
        return false;
    const BITMAPFILEHEADER* fileHeader = reinterpret_cast<const BITMAPFILEHEADER*>(bytes.Data());
    const BITMAPINFO* info =
        reinterpret_cast<const BITMAPINFO*>(bytes.Data() + sizeof(BITMAPFILEHEADER));
    if (fileHeader->bfOffBits >= bytes.Size() || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return false;
    const LONG width = info->bmiHeader.biWidth;
    // A negative height marks a bitmap stored top row first; the size check needs the number of
    // rows without the sign.
    const LONG height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    const int bits = info->bmiHeader.biBitCount;
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 || bits <= 0 || bits > 32)
        return false;
    // Rows are padded to whole groups of 4 bytes. A width of 5 at 24 bits is 120 bits: (120 + 31)
    // / 32 = 4 groups, so 16 bytes a row for 15 bytes of pixels.
    const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
    if (info->bmiHeader.biCompression == BI_RGB &&
        fileHeader->bfOffBits + stride * uint64_t(height) > bytes.Size())
        return false;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT,
                                    bytes.Data() + fileHeader->bfOffBits, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (!bitmap)
        return false;
    const bool ok = image.CreateFromBitmap(bitmap, nullptr);
    DeleteObject(bitmap);
    return ok;
}

bool TextureDecode(const ByteBuffer& bytes, int32_t format, ImageKit& image)
{
    // A format known from the file name wins over the signature; the bytes are examined only when
    // the name tells nothing.
    if (format == ImageKit::FormatUnknown)
        format = TextureSniff(bytes);
    if (format == ImageKit::FormatBmp)
        return TextureDecodeBmp(bytes, image);
    if (format == ImageKit::FormatUnknown)
        return false;
    return image.Decode(bytes, format);
}

bool TextureNear(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

} // namespace

TextureInfo::TextureInfo() = default;

TextureInfo::TextureInfo(const TextureInfo& other) : Storable()
{
    Copy(other);
}

TextureInfo& TextureInfo::operator=(const TextureInfo& other)
{
    Copy(other);
    return *this;
}

TextureInfo::~TextureInfo() = default;

uint32_t TextureInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* TextureInfo::Create()
{
    return new (std::nothrow) TextureInfo();
}

VokText TextureInfo::ResolveStored(const VokText& stored)
{
    // These names are refused before any path is built, so a stored ".." cannot lead out of the
    // folder and back in.
    if (stored.IsEmpty() || stored.EqualsNoCase(u"./") || TextureClimbsOut(stored))
        return VokText();
    const VokText folder = TexturesFolder();
    VokText full = ResolvePath(stored.CStr(), folder.CStr(), folder.CStr());
    full.ReplaceChar(u'\\', u'/');
    // An empty relative path means the result is not below the folder, as with an absolute name
    // pointing elsewhere. Without a known folder nothing can be tested, so nothing is accepted.
    if (folder.IsEmpty() || RelativeToFolder(folder.CStr(), full.CStr()).IsEmpty())
        return VokText();
    return full;
}

void TextureInfo::Serialise(StoreArchive& archive)
{
    VokText stored;
    if (archive.IsWriting() && !fileName.IsEmpty()) {
        const VokText folder = TexturesFolder();
        stored = MakeRelativePath(fileName.CStr(), folder.CStr(), nullptr, true);
    }
    archive.TransferText(stored);
    archive.TransferDouble(tileWidth);
    archive.TransferDouble(tileHeight);
    archive.Transfer(finish);
    archive.Transfer(fitToSurface);
    if (archive.IsReading() || archive.FullContent()) {
        archive.Transfer(fileTime);
        archive.TransferByteBuffer(imageData);
    } else {
        // The current time goes out with an empty copy. Being non-zero and different from the
        // file's own time, it makes LoadImage read the file where it exists; where it is missing
        // there is no copy to use and LoadImage gives false.
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        uint64_t stamp = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
        ByteBuffer none;
        archive.Transfer(stamp);
        archive.TransferByteBuffer(none);
    }
    archive.EndObject();
    if (archive.IsReading()) {
        // Values from the stream are brought into range: a finish outside 0 to 2 becomes 1
        // (satin), and a non-zero fit becomes 1.
        if (finish < 0 || finish > 2)
            finish = 1;
        fitToSurface = fitToSurface ? 1 : 0;
        fileName = ResolveStored(stored);
    }
}

void TextureInfo::SetFileName(const char16_t* path)
{
    if (path && fileName.ComparePath(path) == 0)
        return;
    // Clear must come before the assignment because it empties the name as well. A null path ends
    // with an empty name.
    Clear();
    fileName = path ? VokText(path) : VokText();
}

void TextureInfo::Clear()
{
    fileName.Clear();
    fileTime = 0;
    imageData.Clear();
}

bool TextureInfo::LoadImage(ImageKit& image)
{
    const int32_t format = ImageKit::FormatOfPath(fileName.CStr());
    uint64_t onDisk = 0;
    const bool exists = TextureFileTime(fileName, onDisk);
    // Zero time forces a read. Otherwise the file must exist and differ in time, older or newer: a
    // missing file with a saved time goes on to the packed copy below.
    if (!fileName.IsEmpty() && (fileTime == 0 || (exists && onDisk != fileTime))) {
        fileTime = 0;
        imageData.Clear();
        ByteBuffer bytes;
        if (!TextureReadFile(fileName, bytes) || !TextureDecode(bytes, format, image))
            return false;
        const int32_t encodeAs = format != ImageKit::FormatUnknown ? format : TextureSniff(bytes);
        ByteBuffer encoded;
        // The copy and its time are set only when both encoding and packing succeed. If either
        // fails the caller still gets the image, and the time left at zero makes the next call
        // read the file again.
        if (image.Encode(encodeAs, encoded) && encoded.Pack(6)) {
            imageData.Assign(encoded);
            fileTime = onDisk;
        }
        return true;
    }
    if (imageData.IsEmpty())
        return false;
    ByteBuffer copy(imageData);
    copy.Unpack();   // a block that is not packed is decoded as it is
    return TextureDecode(copy, format, image);
}

bool TextureInfo::Equals(const TextureInfo& other) const
{
    const VokDatabase* db = VokDatabase::Get();
    // Without a database in use, tile sizes may differ by 0.001.
    const double t = db ? const_cast<VokDatabase*>(db)->setup.GetTolerance() : 0.001;
    return TextureNear(tileWidth, other.tileWidth, t) &&
           TextureNear(tileHeight, other.tileHeight, t) && finish == other.finish &&
           fitToSurface == other.fitToSurface && fileName.EqualsExact(other.fileName);
}

void TextureInfo::Copy(const TextureInfo& other)
{
    if (&other == this)
        return;
    fileName = other.fileName;
    imageData.Assign(other.imageData);
    fileTime = other.fileTime;
    finish = other.finish;
    tileWidth = other.tileWidth;
    tileHeight = other.tileHeight;
    fitToSurface = other.fitToSurface;
}
