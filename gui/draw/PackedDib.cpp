// Packed DIBs: layout checks, conversions from and to GDI bitmaps, the RLE
// encoders, BMP images in memory and BMP files on disk.

#include "gui/draw/PackedDib.h"

#include <cstring>

#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/VokPath.h"
#include "core/VokText.h"
#include "gui/draw/wBitmap.h"
#include "persist/VokFile.h"

namespace {

const uint32_t kDibHeaderSize = 40;
const uint32_t kDibCoreHeaderSize = 12;
const uint32_t kDibFileHeaderSize = 14;
// The bytes 'B' and 'M' as one little-endian word: DibPut16 writes the low byte first, so a file
// starts with 0x42, 0x4D.
const uint16_t kDibFileType = 0x4D42;
const int32_t kDibMaxSide = 65535;
// Far below 4 GiB, so a checked image size, even with the headers and table added, fits the 32-bit
// size fields that the casts to DWORD and uint32_t fill.
const uint64_t kDibMaxImageBytes = uint64_t(256) << 20;
const uint64_t kDibMaxFileBytes = uint64_t(512) << 20;

// Bytes per row, padded to a multiple of four as DIB rows must be. Ten pixels at 24 bits need 240
// bits: (240 + 31) / 32 = 8 words, so 32 bytes for 30 bytes of pixels.
uint64_t DibStride(int32_t width, int32_t bits)
{
    return ((uint64_t(width) * uint64_t(bits) + 31) / 32) * 4;
}

// Used on heights, where a negative value marks a DIB stored from the top row down.
int32_t DibAbs(int32_t value)
{
    return value < 0 ? -value : value;
}

// What a checked 40-byte header asks for behind it.
struct DibLayout
{
    uint32_t colours;     // colour-table entries (the three masks of BI_BITFIELDS included)
    // Four bytes for each entry counted in colours, so the pixels start at 40 + tableBytes in a
    // packed block.
    uint64_t tableBytes;
    uint64_t imageBytes;
};

// Checks a 40-byte header read from a file or a caller's block before any of
// its numbers are used for sizes; fills the layout it describes.
bool DibCheckHeader(const BITMAPINFOHEADER& header, DibLayout& layout)
{
    // Only the 40-byte header passes. The 12-byte core header must be widened first, as
    // ReadDibHeaderFromFile does, and longer headers are refused.
    if (header.biSize != kDibHeaderSize || header.biPlanes != 1)
        return false;
    if (header.biWidth <= 0 || header.biWidth > kDibMaxSide || header.biHeight == 0
        || DibAbs(header.biHeight) > kDibMaxSide)
        return false;
    int32_t bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    switch (header.biCompression) {
    case BI_RGB:
        break;
    case BI_RLE8:
    case BI_RLE4:
        // Run-length data exists only for its own depth and only bottom-up, so a negative height
        // is refused here although BI_RGB allows it.
        if (bits != (header.biCompression == BI_RLE8 ? 8 : 4) || header.biHeight < 0)
            return false;
        break;
    case BI_BITFIELDS:
        if (bits != 16 && bits != 32)
            return false;
        break;
    default:
        return false;
    }
    // A palette can't hold more entries than its pixels can index. Deeper formats don't index the
    // table, but may carry one of up to 256 entries.
    uint32_t most = bits <= 8 ? (1u << bits) : 256u;
    if (header.biClrUsed > most)
        return false;
    // A zero biClrUsed means a full table for indexed depths and none for the others: 8 bits give
    // 256 entries, 24 bits give 0.
    layout.colours = header.biClrUsed != 0 ? header.biClrUsed : (bits <= 8 ? (1u << bits) : 0u);
    // The masks are three 32-bit values placed where the table starts. Counting them as entries
    // keeps tableBytes a plain multiple of four; code that writes biClrUsed back has to subtract
    // them again.
    if (header.biCompression == BI_BITFIELDS)
        layout.colours += 3;
    layout.tableBytes = uint64_t(layout.colours) * 4;
    if (header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4) {
        // The length of compressed data can't be worked out from width and height, so the header
        // has to state it, and zero is refused.
        layout.imageBytes = header.biSizeImage;
        if (layout.imageBytes == 0)
            return false;
    } else {
        layout.imageBytes = DibStride(header.biWidth, bits) * uint64_t(DibAbs(header.biHeight));
    }
    return layout.imageBytes <= kDibMaxImageBytes;
}

// A caller's block, locked and checked: a 40-byte header whose table and
// image fit inside the block.
class DibView
{
public:
    // Leaves Ok() false for a null handle, a failed lock, a block under 40 bytes, or a header that
    // asks for more than the block holds. The pointers and the layout may be used only after Ok()
    // is true.
    explicit DibView(HGLOBAL block) : m_block(block), m_data(nullptr), m_ok(false), m_layout()
    {
        if (!block)
            return;
        SIZE_T size = GlobalSize(block);
        m_data = static_cast<uint8_t*>(GlobalLock(block));
        if (!m_data || size < kDibHeaderSize)
            return;
        // The header is checked first, so the sum uses bounded numbers. The comparison is "at
        // most" because GlobalSize may report more than was asked for.
        m_ok = DibCheckHeader(*Header(), m_layout)
               && kDibHeaderSize + m_layout.tableBytes + m_layout.imageBytes <= size;
    }
    ~DibView()
    {
        // The lock can be held even when Ok() is false, so the test is on the pointer and not on
        // m_ok.
        if (m_data)
            GlobalUnlock(m_block);
    }
    // A copy would release the same lock a second time.
    DibView(const DibView&) = delete;
    DibView& operator=(const DibView&) = delete;

    bool Ok() const { return m_ok; }
    BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(m_data); }
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(m_data); }
    // For BI_BITFIELDS the first three entries here are the channel masks and not colours.
    RGBQUAD* Table() { return reinterpret_cast<RGBQUAD*>(m_data + kDibHeaderSize); }
    uint8_t* Data() { return m_data; }
    uint8_t* Bits() { return m_data + kDibHeaderSize + m_layout.tableBytes; }
    const DibLayout& Layout() const { return m_layout; }
    // The bytes the DIB itself uses, which can be fewer than GlobalSize gives.
    uint64_t TotalBytes() const
    {
        return kDibHeaderSize + m_layout.tableBytes + m_layout.imageBytes;
    }

private:
    HGLOBAL m_block;
    uint8_t* m_data;
    bool m_ok;
    DibLayout m_layout;
};

// Rounds up to a depth the converters write: 2 becomes 4, 5 becomes 8, and 16 or 32 become 24.
int32_t DibRoundBits(int32_t bits)
{
    if (bits <= 1)
        return 1;
    if (bits <= 4)
        return 4;
    if (bits <= 8)
        return 8;
    return 24;
}

uint32_t DibTableEntries(int32_t bits)
{
    return bits == 1 ? 2u : bits == 4 ? 16u : bits == 8 ? 256u : 0u;
}

// The memory is movable, so the handle must be locked to get a pointer. The 2048 bytes over the
// image limit leave room for the header and the largest table: 40 + (256 + 3) * 4 = 1076.
HGLOBAL DibAlloc(uint64_t bytes, bool zero)
{
    if (bytes == 0 || bytes > kDibMaxImageBytes + 2048)
        return nullptr;
    return GlobalAlloc(GMEM_MOVEABLE | (zero ? GMEM_ZEROINIT : 0), SIZE_T(bytes));
}

// Grows or shrinks a block; the old block is freed when that fails.
HGLOBAL DibResize(HGLOBAL block, uint64_t bytes)
{
    // A refused size frees the block too, so a caller can overwrite its only handle with the
    // result and leak nothing.
    if (bytes == 0 || bytes > kDibMaxImageBytes + 2048) {
        GlobalFree(block);
        return nullptr;
    }
    // A failed GlobalReAlloc leaves the old block allocated, hence the free below. Bytes gained by
    // growing are not cleared.
    HGLOBAL grown = GlobalReAlloc(block, SIZE_T(bytes), GMEM_MOVEABLE);
    if (!grown)
        GlobalFree(block);
    return grown;
}

// A block with the header and room for its colour table; GetDIBits on the
// device context completes the header. Null on failure.
HGLOBAL DibAllocOnDc(HDC dc, const BITMAPINFOHEADER& header, HBITMAP bitmap)
{
    uint32_t entries = DibTableEntries(header.biBitCount);
    // Room for 256 entries whatever the depth, because GetDIBits may write a table. The block is
    // cut or grown to its true size at the end.
    HGLOBAL block = DibAlloc(kDibHeaderSize + uint64_t(256) * 4, true);
    if (!block)
        return nullptr;
    BITMAPINFOHEADER* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    *info = header;
    BITMAP bm = {};
    GetObjectW(bitmap, sizeof(bm), &bm);
    // With no pixel buffer, GetDIBits only completes the header, including the image size that the
    // final block size depends on.
    int ok = GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), nullptr,
                       reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS);
    // The size may still be zero for uncompressed data, so it is computed: 10 by 5 pixels at 24
    // bits give 32 * 5 = 160 bytes.
    if (info->biSizeImage == 0)
        info->biSizeImage = DWORD(DibStride(info->biWidth, info->biBitCount)
                                  * uint64_t(DibAbs(info->biHeight)));
    uint64_t total = kDibHeaderSize + uint64_t(entries) * 4 + info->biSizeImage;
    // Unlocked before the resize, which may move the memory; info must not be used after this.
    GlobalUnlock(block);
    if (!ok)
        return GlobalFree(block), nullptr;
    return DibResize(block, total);
}

// The bitmap's pixels as a BI_RGB DIB of the bit count (1, 4, 8 or 24) on
// the device context, whose palette is selected.
HGLOBAL DibReadBitmap(HDC dc, HBITMAP bitmap, int32_t bits)
{
    // The bitmap must not be selected into a device context, as GetDIBits requires. DibAllocOnDc
    // sizes the block first, then a second GetDIBits call fills the table and the pixels.
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    BITMAPINFOHEADER header = {};
    header.biSize = kDibHeaderSize;
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = WORD(bits);
    header.biCompression = BI_RGB;
    HGLOBAL block = DibAllocOnDc(dc, header, bitmap);
    if (!block)
        return nullptr;
    uint8_t* data = static_cast<uint8_t*>(GlobalLock(block));
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(data);
    int rows = GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), FindDibBits(data), info, DIB_RGB_COLORS);
    GlobalUnlock(block);
    // GetDIBits returns the number of rows copied, so zero is a failure and the block is dropped.
    if (rows == 0) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

// The left pixel of a pair sits in the high half of the byte: 0x3A holds 3 for an even i and 10
// for the odd one after it.
uint8_t DibNibble(const uint8_t* row, int32_t i)
{
    return (i & 1) ? (row[i / 2] & 0x0F) : (row[i / 2] >> 4);
}

// Run-length encodes a BI_RGB DIB of 8 (BI_RLE8) or 4 (BI_RLE4) bits into a
// new block; the source block is freed.
HGLOBAL DibEncodeRle(HGLOBAL source, uint32_t compression)
{
    HGLOBAL result = nullptr;
    {
        // The view lives in an inner scope so that its lock is released before the source is freed
        // below.
        DibView view(source);
        int32_t bits = compression == BI_RLE8 ? 8 : 4;
        if (view.Ok() && view.Header()->biBitCount == bits
            && view.Header()->biCompression == BI_RGB && view.Header()->biHeight > 0) {
            int32_t width = view.Header()->biWidth;
            int32_t height = view.Header()->biHeight;
            uint64_t stride = DibStride(width, bits);
            // The worst case, where no two neighbours match: two bytes a pixel and two closing
            // bytes a row, plus two spare. A 3 by 2 image gets (6 + 2) * 2 + 2 = 18 bytes, so the
            // writes below need no bounds check.
            uint64_t most = (uint64_t(width) * 2 + 2) * uint64_t(height) + 2;
            uint64_t front = kDibHeaderSize + view.Layout().tableBytes;
            result = DibAlloc(front + most, true);
            if (result) {
                uint8_t* out = static_cast<uint8_t*>(GlobalLock(result));
                memcpy(out, view.Data(), size_t(front));
                uint8_t* p = out + front;
                for (int32_t y = 0; y < height; ++y) {
                    const uint8_t* row = view.Bits() + stride * uint64_t(y);
                    int32_t i = 0;
                    while (i < width) {
                        // Each run becomes a count byte and a colour byte; at 4 bits the colour
                        // fills both halves, because a decoder alternates between them. The 8-bit
                        // row 5 5 5 9 becomes 3 5 1 9 and then its two closing bytes.
                        uint8_t colour = bits == 8 ? row[i] : DibNibble(row, i);
                        int32_t run = 1;
                        while (i + run < width && run < 255
                               && (bits == 8 ? row[i + run] : DibNibble(row, i + run)) == colour)
                            ++run;
                        *p++ = uint8_t(run);
                        *p++ = bits == 8 ? colour : uint8_t(colour << 4 | colour);
                        // A run stops at 255, the most its count byte can hold, so 300 equal
                        // pixels are written as runs of 255 and 45.
                        i += run;
                    }
                    *p++ = 0;
                    *p++ = y + 1 < height ? 0 : 1;   // end of line, end of bitmap
                }
                uint64_t used = uint64_t(p - (out + front));
                BITMAPINFOHEADER* header = reinterpret_cast<BITMAPINFOHEADER*>(out);
                header->biCompression = compression;
                // The true length has to be recorded, since DibCheckHeader refuses compressed DIBs
                // whose size is zero.
                header->biSizeImage = DWORD(used);
                GlobalUnlock(result);
                // Gives back the unused part of the worst-case block. If that fails, the block is
                // gone and the result is null.
                result = DibResize(result, front + used);
            }
        }
    }
    // Reached on each path, so the caller loses its block even when the source was refused and
    // null is returned.
    GlobalFree(source);
    return result;
}

// BitmapToDib at a chosen compression (the bit count already rounded).
HGLOBAL DibFromBitmapHandle(HBITMAP bitmap, HPALETTE palette, int32_t bits, uint32_t compression)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm))
        return nullptr;
    // The stock palette belongs to the system and is not deleted here.
    if (!palette)
        palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    // Zero asks for the bitmap's own depth, which is then rounded: a 32-bit bitmap gives a 24-bit
    // DIB.
    if (bits == 0)
        bits = bm.bmPlanes * bm.bmBitsPixel;
    bits = DibRoundBits(bits);
    HDC dc = GetDC(nullptr);
    if (!dc)
        return nullptr;
    // The palette is realized before the pixels are read because the bitmap's colours are looked
    // up through it.
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    HGLOBAL block = DibReadBitmap(dc, bitmap, bits);
    // The previous palette goes back before the shared screen context is released; the caller can
    // then delete its own.
    if (old)
        SelectPalette(dc, old, TRUE);
    RealizePalette(dc);
    ReleaseDC(nullptr, dc);
    // The encoder frees the block it is given, so its result replaces the handle. It returns null
    // unless the DIB has the depth that the compression needs.
    if (block && compression != BI_RGB)
        block = DibEncodeRle(block, compression);
    return block;
}

// The resulting bit count of a requested format, or -1 when the format
// table refuses it. own is the DIB's own count (0 when converting a bitmap).
int32_t DibFormatBits(int32_t bits, uint32_t compression, int32_t own)
{
    // A bit count of 0 means "keep the depth" or "the depth the compression implies". With own 8,
    // RLE8 gives 8 and RLE4 gives -1; with own 0, RLE8 still gives 8 but BI_RGB gives -1, as
    // nothing fixes the depth.
    switch (bits) {
    case 0:
        if (compression == BI_RLE4)
            return own == 0 || own == 4 ? 4 : -1;
        if (compression == BI_RLE8)
            return own == 0 || own == 8 ? 8 : -1;
        return compression == BI_RGB && own != 0 ? own : -1;
    case 1:
    case 24:
        return compression == BI_RGB ? bits : -1;
    case 4:
        return compression == BI_RGB || compression == BI_RLE4 ? 4 : -1;
    case 8:
        return compression == BI_RGB || compression == BI_RLE8 ? 8 : -1;
    default:
        return -1;
    }
}

void DibPut16(uint8_t* p, uint32_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

// Low byte first, whatever the alignment: 1078 (0x436) is stored as 36 04 00 00.
void DibPut32(uint8_t* p, uint32_t value)
{
    DibPut16(p, value);
    DibPut16(p + 2, value >> 16);
}

// Reads byte by byte because the offset field sits at position 10 of the file header, which isn't
// aligned for a 32-bit read.
uint32_t DibGet32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The BMP file image of a block into out (emptied first).
bool DibToFileImage(HGLOBAL dib, ByteBuffer& out)
{
    out.Clear();
    DibView view(dib);
    if (!view.Ok())
        return false;
    BITMAPINFOHEADER* header = view.Header();
    // This writes into the caller's own block, whose size field may have been zero. Compressed
    // DIBs already carry the size, or the check would have failed.
    if (header->biCompression != BI_RLE4 && header->biCompression != BI_RLE8)
        header->biSizeImage = DWORD(view.Layout().imageBytes);
    // The offset of the pixels in the file: for 8 bits with a full table, 14 + 40 + 1024 = 1078.
    uint64_t front = kDibFileHeaderSize + kDibHeaderSize + view.Layout().tableBytes;
    uint8_t fileHeader[kDibFileHeaderSize] = {};
    DibPut16(fileHeader, kDibFileType);
    // Offset 2 takes the file size and offset 10 the pixel offset; the reserved bytes between them
    // stay zero.
    DibPut32(fileHeader + 2, uint32_t(front + view.Layout().imageBytes));
    DibPut32(fileHeader + 10, uint32_t(front));
    out.Append(fileHeader, kDibFileHeaderSize);
    // Header, table and pixels lie next to each other in the block, so one append writes all
    // three.
    out.Append(view.Data(), view.TotalBytes());
    return out.Size() == kDibFileHeaderSize + view.TotalBytes();
}

// A block from a BMP file image (file header and 40-byte header); the pixel
// bits are taken from the bits offset, or right behind the table when it is
// 0. Null for anything malformed or short.
HGLOBAL DibFromFileImage(const uint8_t* data, uint64_t size)
{
    // The size is tested first, so an empty image is refused before its bytes are read.
    if (size < kDibFileHeaderSize + kDibHeaderSize || data[0] != 'B' || data[1] != 'M')
        return nullptr;
    uint32_t bitsOffset = DibGet32(data + 10);
    BITMAPINFOHEADER header;
    // Copied out because the header starts at byte 14, which isn't aligned for its 32-bit fields.
    memcpy(&header, data + kDibFileHeaderSize, kDibHeaderSize);
    DibLayout layout;
    if (!DibCheckHeader(header, layout))
        return nullptr;
    uint64_t tableAt = kDibFileHeaderSize + kDibHeaderSize;
    uint64_t bitsAt = bitsOffset != 0 ? bitsOffset : tableAt + layout.tableBytes;
    // The order matters: bitsAt is compared with size before the subtraction, which would
    // otherwise wrap round to a huge unsigned number.
    if (tableAt + layout.tableBytes > size || bitsAt > size || size - bitsAt < layout.imageBytes)
        return nullptr;
    // The count is made explicit, with the three masks taken off because DibCheckHeader adds them
    // again. A 16-bit BI_BITFIELDS header without colours has 3 entries and stores 0.
    header.biClrUsed = header.biCompression == BI_BITFIELDS ? layout.colours - 3 : layout.colours;
    header.biSizeImage = DWORD(layout.imageBytes);
    HGLOBAL block = DibAlloc(kDibHeaderSize + layout.tableBytes + layout.imageBytes, false);
    if (!block)
        return nullptr;
    uint8_t* out = static_cast<uint8_t*>(GlobalLock(block));
    memcpy(out, &header, kDibHeaderSize);
    memcpy(out + kDibHeaderSize, data + tableAt, size_t(layout.tableBytes));
    // The pixels go right behind the table, so any gap the file had there is dropped, as DibView
    // and FindDibBits expect.
    memcpy(out + kDibHeaderSize + layout.tableBytes, data + bitsAt, size_t(layout.imageBytes));
    GlobalUnlock(block);
    return block;
}

// A move of 0 from FILE_CURRENT only asks for the position. The out pointer may be null when the
// new position isn't needed.
bool DibFilePosition(HANDLE file, int64_t move, uint32_t origin, int64_t* now)
{
    LARGE_INTEGER distance;
    distance.QuadPart = move;
    LARGE_INTEGER result = {};
    if (!SetFilePointerEx(file, distance, &result, origin))
        return false;
    if (now)
        *now = result.QuadPart;
    return true;
}

// Returns 0 for a failed read and the smaller count at the end of the file, so callers have to
// compare the result with what they asked for.
uint32_t DibReadExactly(HANDLE file, void* destination, uint32_t count)
{
    DWORD got = 0;
    if (!ReadFile(file, destination, count, &got, nullptr))
        return 0;
    return got;
}

// Failure is INVALID_HANDLE_VALUE and not null. Other programs may read the file meanwhile but
// can't open it for writing.
HANDLE DibOpenForReading(const char16_t* path)
{
    return CreateFileW(reinterpret_cast<const WCHAR*>(path), GENERIC_READ, FILE_SHARE_READ,
                       nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

bool DibWriteFileBytes(const char16_t* path, const ByteBuffer& bytes)
{
    if (!path || !*path)
        return false;
    VokFile file(path);
    if (!file.Open(VokFile::ModeWrite))
        return false;
    // A short write counts as failure and the file is abandoned; otherwise success depends on
    // Close as well.
    if (file.Write(bytes.Data(), bytes.Size()) != bytes.Size()) {
        file.Abandon();
        return false;
    }
    return file.Close();
}

} // namespace

// ---- DibHandle -------------------------------------------------------------

DibHandle::DibHandle(DibHandle&& other) noexcept : m_block(other.m_block)
{
    // The source is emptied so that the block has one owner and is freed once.
    other.m_block = nullptr;
}

DibHandle& DibHandle::operator=(DibHandle&& other) noexcept
{
    // Without this test, assigning a handle to itself would free the block it is meant to keep.
    if (this != &other) {
        Free();
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

void DibHandle::Free()
{
    if (m_block)
        GlobalFree(m_block);
    m_block = nullptr;
}

void DibHandle::Set(HGLOBAL block, bool freeOld)
{
    // Setting the block already held doesn't free it. With freeOld false the old handle is simply
    // overwritten, so it must be empty or owned elsewhere.
    if (freeOld && m_block && m_block != block)
        GlobalFree(m_block);
    m_block = block;
}

// The caller takes over the block and has to free it.
HGLOBAL DibHandle::Detach()
{
    HGLOBAL block = m_block;
    m_block = nullptr;
    return block;
}

DibHandle DibHandle::Create(SIZE size, int32_t bitCount)
{
    return DibHandle(CreateDib(size.cx, size.cy, bitCount));
}

bool DibHandle::LoadFile(const char16_t* path, bool report)
{
    // The old block goes first, so after a failed load the handle is empty.
    Free();
    m_block = LoadDibFile(path, report);
    return m_block != nullptr;
}

// The DIB stays in this object, while the returned bitmap is separate and the caller's to delete.
HBITMAP DibHandle::LoadBitmap(const char16_t* path, bool report)
{
    if (!LoadFile(path, report))
        return nullptr;
    HPALETTE palette = CreateSystemPalette();
    HBITMAP bitmap = DibToBitmap(m_block, palette);
    if (palette)
        DeleteObject(palette);
    return bitmap;
}

bool DibHandle::SaveFile(const char16_t* path) const
{
    return m_block && WriteDibFile(m_block, path);
}

bool DibHandle::SaveBitmap(const char16_t* path, HBITMAP bitmap, int32_t bitCount)
{
    // Whatever was held is replaced by the bitmap's DIB, which stays here even if writing the file
    // fails.
    Free();
    if (!bitmap)
        return false;
    HPALETTE palette = CreateSystemPalette();
    m_block = BitmapToDib(bitmap, palette, bitCount);
    if (palette)
        DeleteObject(palette);
    return m_block && WriteDibFile(m_block, path);
}

// ---- layout ------------------------------------------------------------------

uint16_t DibPaletteSize(const void* header)
{
    // The table's size in bytes, masks included. Core headers use 3-byte entries, so 4 bits take
    // 16 * 3 = 48 bytes there and 64 behind a 40-byte header.
    if (!header)
        return 0;
    const BITMAPINFOHEADER* info = static_cast<const BITMAPINFOHEADER*>(header);
    if (info->biSize == kDibCoreHeaderSize) {
        WORD bits = static_cast<const BITMAPCOREHEADER*>(header)->bcBitCount;
        return uint16_t(bits == 1 ? 6 : bits == 4 ? 48 : bits == 8 ? 768 : 0);
    }
    uint32_t masks = info->biCompression == BI_BITFIELDS ? 12 : 0;
    if (info->biClrUsed != 0)
        return uint16_t(info->biClrUsed * 4 + masks);
    int32_t bits = info->biBitCount;
    return uint16_t((bits == 1 ? 8 : bits == 4 ? 64 : bits == 8 ? 1024 : 0) + masks);
}

// Counts entries and leaves out the BI_BITFIELDS masks, unlike DibPaletteSize and DibLayout. A
// stated biClrUsed is returned as it is.
uint32_t DibNumColours(const void* header)
{
    if (!header)
        return 0;
    const BITMAPINFOHEADER* info = static_cast<const BITMAPINFOHEADER*>(header);
    int32_t bits;
    if (info->biSize == kDibCoreHeaderSize) {
        bits = static_cast<const BITMAPCOREHEADER*>(header)->bcBitCount;
    } else {
        if (info->biClrUsed != 0)
            return info->biClrUsed;
        bits = info->biBitCount;
    }
    return DibTableEntries(bits);
}

uint8_t* FindDibBits(void* lockedDib)
{
    if (!lockedDib)
        return nullptr;
    uint8_t* data = static_cast<uint8_t*>(lockedDib);
    // Both header kinds start with their own size, so the first DWORD skips the header: 40 + 1024
    // = 1064 for a full 8-bit table. The pointer holds only while the block is locked.
    return data + *reinterpret_cast<DWORD*>(data) + DibPaletteSize(lockedDib);
}

// ---- from bitmaps ------------------------------------------------------------

HGLOBAL BitmapToDib(HBITMAP bitmap, HPALETTE palette, int32_t bitCount)
{
    return DibFromBitmapHandle(bitmap, palette, bitCount, BI_RGB);
}

HGLOBAL AllocDibForBitmap(const BITMAPINFOHEADER& header, HBITMAP bitmap)
{
    // DibAllocOnDc copies a 40-byte header, so other sizes are refused. The result has space for
    // the pixels, but they are not read into it.
    if (!bitmap || header.biSize != kDibHeaderSize)
        return nullptr;
    HDC dc = GetDC(nullptr);
    if (!dc)
        return nullptr;
    HGLOBAL block = DibAllocOnDc(dc, header, bitmap);
    ReleaseDC(nullptr, dc);
    return block;
}

HGLOBAL ConvertBitmapToDib(HBITMAP bitmap, int32_t bitCount, uint32_t compression,
                           HPALETTE palette)
{
    // A bitmap passes own as 0, so bit count 0 works only together with an RLE compression.
    int32_t bits = DibFormatBits(bitCount, compression, 0);
    if (bits < 0)
        return nullptr;
    return DibFromBitmapHandle(bitmap, palette, bits, compression);
}

HGLOBAL ChangeDibFormat(HGLOBAL dib, int32_t bitCount, uint32_t compression)
{
    int32_t own;
    {
        DibView view(dib);
        // Only DIBs with a colour table are converted, so a 24-bit DIB without one gives null. The
        // source block is left to the caller in all cases.
        if (!view.Ok() || view.Layout().colours == 0
            || view.Header()->biCompression == BI_BITFIELDS)
            return nullptr;
        own = view.Header()->biBitCount;
    }
    int32_t bits = DibFormatBits(bitCount, compression, own);
    if (bits < 0)
        return nullptr;
    // The change goes through a GDI bitmap: the DIB is drawn into one and read back at the new
    // depth, with the DIB's own colours as the palette both ways.
    HPALETTE palette = CreateDibPalette(dib);
    HBITMAP bitmap = DibToBitmap(dib, palette);
    HGLOBAL result = bitmap ? DibFromBitmapHandle(bitmap, palette, bits, compression) : nullptr;
    if (bitmap)
        DeleteObject(bitmap);
    if (palette)
        DeleteObject(palette);
    return result;
}

HGLOBAL CreateDib(int32_t width, int32_t height, int32_t bitCount)
{
    if (width <= 0 || height <= 0 || width > kDibMaxSide || height > kDibMaxSide)
        return nullptr;
    int32_t bits = bitCount <= 1 ? 1 : bitCount <= 4 ? 4 : bitCount <= 8 ? 8 : bitCount <= 24 ? 24 : 4;
    uint64_t image = DibStride(width, bits) * uint64_t(height);
    uint64_t table = uint64_t(DibTableEntries(bits)) * 4;
    if (image > kDibMaxImageBytes)
        return nullptr;
    // Zeroed memory gives a black table and pixel value 0 throughout. biSizeImage and biClrUsed
    // stay 0 too, which DibCheckHeader reads as "compute it" and "full table".
    HGLOBAL block = DibAlloc(kDibHeaderSize + table + image, true);
    if (!block)
        return nullptr;
    BITMAPINFOHEADER* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    header->biSize = kDibHeaderSize;
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = WORD(bits);
    header->biCompression = BI_RGB;
    GlobalUnlock(block);
    return block;
}

// ---- to bitmaps --------------------------------------------------------------

HBITMAP DibToBitmap(HGLOBAL dib, HPALETTE palette)
{
    HDC dc = GetDC(nullptr);
    if (!dc)
        return nullptr;
    HBITMAP bitmap = DibToBitmapOnDc(dc, dib, palette);
    ReleaseDC(nullptr, dc);
    return bitmap;
}

HBITMAP DibToBitmapOnDc(HDC dc, HGLOBAL dib, HPALETTE palette)
{
    if (!dc)
        return nullptr;
    DibView view(dib);
    if (!view.Ok())
        return nullptr;
    HPALETTE old = nullptr;
    if (palette) {
        old = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    // CBM_INIT makes GDI fill the new bitmap from the DIB. The bitmap is compatible with the
    // device context, so it can have another depth than the DIB.
    HBITMAP bitmap = CreateDIBitmap(dc, view.Header(), CBM_INIT, view.Bits(), view.Info(),
                                    DIB_RGB_COLORS);
    if (old) {
        SelectPalette(dc, old, FALSE);
        RealizePalette(dc);
    }
    return bitmap;
}

HBITMAP DibToDibSection(HGLOBAL dib)
{
    DibView view(dib);
    if (!view.Ok())
        return nullptr;
    HDC dc = GetDC(nullptr);
    if (!dc)
        return nullptr;
    HPALETTE palette = CreateDibPalette(dib);
    HPALETTE old = nullptr;
    if (palette) {
        old = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    // The section itself is never compressed; the table comes along.
    uint64_t front = kDibHeaderSize + view.Layout().tableBytes;
    // A copy of the header and table, because the compression is changed below while SetDIBits
    // still needs the original header to decode the source pixels.
    ByteBuffer plain(front);
    memcpy(plain.Data(), view.Data(), size_t(front));
    BITMAPINFOHEADER* header = reinterpret_cast<BITMAPINFOHEADER*>(plain.Data());
    if (header->biCompression == BI_RLE4 || header->biCompression == BI_RLE8) {
        header->biCompression = BI_RGB;
        // Zero is allowed for BI_RGB; the compressed length would be wrong for the plain section.
        header->biSizeImage = 0;
    }
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(plain.Data()),
                                       DIB_RGB_COLORS, &bits, nullptr, 0);
    // SetDIBits expands compressed rows while copying. It returns the number of rows set, so on
    // zero the blank section is deleted and null is returned.
    if (section
        && SetDIBits(dc, section, 0, UINT(DibAbs(view.Header()->biHeight)), view.Bits(),
                     view.Info(), DIB_RGB_COLORS) == 0) {
        DeleteObject(section);
        section = nullptr;
    }
    // Deselected before it is deleted, since a palette still selected into a device context must
    // not be deleted.
    if (old)
        SelectPalette(dc, old, FALSE);
    if (palette)
        DeleteObject(palette);
    ReleaseDC(nullptr, dc);
    return section;
}

bool GetDibInfo(HGLOBAL dib, BITMAPINFOHEADER& out)
{
    // Cleared first, so the caller gets zeros rather than old values when the call fails.
    memset(&out, 0, sizeof(out));
    if (!dib || GlobalSize(dib) < kDibCoreHeaderSize)
        return false;
    const uint8_t* data = static_cast<const uint8_t*>(GlobalLock(dib));
    if (!data)
        return false;
    DWORD size = *reinterpret_cast<const DWORD*>(data);
    if (size == kDibCoreHeaderSize) {
        // A 12-byte core header is translated into a 40-byte one, so callers see a single layout.
        const BITMAPCOREHEADER* core = reinterpret_cast<const BITMAPCOREHEADER*>(data);
        out.biSize = kDibHeaderSize;
        out.biWidth = core->bcWidth;
        out.biHeight = core->bcHeight;
        out.biPlanes = core->bcPlanes;
        out.biBitCount = core->bcBitCount;
        out.biCompression = BI_RGB;
        out.biClrUsed = DibNumColours(core);
    } else if (GlobalSize(dib) >= kDibHeaderSize) {
        memcpy(&out, data, kDibHeaderSize);
    }
    GlobalUnlock(dib);
    // The missing size and colour count are filled in only for a 40-byte header. Longer ones have
    // their first 40 bytes copied unchanged, and the result is still true, so callers should look
    // at biSize.
    if (out.biSize == kDibHeaderSize) {
        if (out.biSizeImage == 0)
            out.biSizeImage = DWORD(DibStride(out.biWidth, out.biBitCount)
                                    * uint64_t(DibAbs(out.biHeight)));
        if (out.biClrUsed == 0)
            out.biClrUsed = DibNumColours(&out);
    }
    return true;
}

// ---- BMP files and images ------------------------------------------------------

bool WriteDibFile(HGLOBAL dib, const char16_t* path)
{
    ByteBuffer bytes;
    // The whole image is built in memory first, so a malformed DIB fails before the file is opened
    // for writing.
    return DibToFileImage(dib, bytes) && DibWriteFileBytes(path, bytes);
}

bool WriteDibBytes(const DibHandle& dib, ByteBuffer& out)
{
    return DibToFileImage(dib.Get(), out);
}

bool ReadDibBytes(DibHandle& dib, const ByteBuffer& in)
{
    dib.Free();
    // The old block was freed above, so nothing is left to free. Bad input leaves the handle
    // empty.
    dib.Set(DibFromFileImage(in.Data(), in.Size()), false);
    return !dib.IsEmpty();
}

HGLOBAL ReadDibFile(HANDLE file)
{
    if (!file || file == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size = {};
    int64_t position = 0;
    // Everything from the current position to the end is read, so the image may start inside a
    // larger file. The size limit also keeps the count within ReadBlock's 32 bits.
    if (!GetFileSizeEx(file, &size) || !DibFilePosition(file, 0, FILE_CURRENT, &position)
        || size.QuadPart <= position || uint64_t(size.QuadPart - position) > kDibMaxFileBytes)
        return nullptr;
    uint64_t rest = uint64_t(size.QuadPart - position);
    ByteBuffer bytes(rest);
    if (ReadBlock(file, bytes.Data(), uint32_t(rest)) != rest)
        return nullptr;
    return DibFromFileImage(bytes.Data(), bytes.Size());
}

HGLOBAL LoadDibFile(const char16_t* path, bool report)
{
    VokText name(path);
    if (name.IsEmpty())
        return nullptr;
    // The name is tried as given, and the .bmp extension is set only when no such file exists.
    if (!FileExists(name.CStr()))
        ChangeExtension(u".bmp", name);
    HANDLE file = DibOpenForReading(name.CStr());
    if (file == INVALID_HANDLE_VALUE) {
        // Only a file that can't be opened is reported; one with malformed contents gives null
        // without a message.
        if (report)
            UiMessageBox(name.CStr(), u"File not found", MB_ICONINFORMATION);
        return nullptr;
    }
    HGLOBAL block = ReadDibFile(file);
    CloseHandle(file);
    return block;
}

// Gives a block with the header and table but no pixels, and leaves the file positioned at the
// first pixel byte for ReadDibFromFile.
HGLOBAL ReadDibHeaderFromFile(HANDLE file)
{
    if (!file || file == INVALID_HANDLE_VALUE)
        return nullptr;
    // Offsets in the file header count from the start of the image, so this position is kept as
    // their base.
    int64_t start = 0;
    if (!DibFilePosition(file, 0, FILE_CURRENT, &start))
        return nullptr;
    uint8_t fileHeader[kDibFileHeaderSize];
    if (DibReadExactly(file, fileHeader, kDibFileHeaderSize) != kDibFileHeaderSize)
        return nullptr;
    uint32_t bitsOffset = 0;
    // The file header is optional: without the "BM" mark, the 14 bytes are read again as the start
    // of the DIB header.
    if (fileHeader[0] == 'B' && fileHeader[1] == 'M')
        bitsOffset = DibGet32(fileHeader + 10);
    else if (!DibFilePosition(file, start, FILE_BEGIN, nullptr))
        return nullptr;
    BITMAPINFOHEADER header;
    if (DibReadExactly(file, &header, kDibHeaderSize) != kDibHeaderSize)
        return nullptr;
    bool core = header.biSize == kDibCoreHeaderSize;
    if (core) {
        BITMAPCOREHEADER old;
        // Saved before header is cleared, because both describe the same bytes.
        memcpy(&old, &header, sizeof(old));
        memset(&header, 0, sizeof(header));
        header.biSize = kDibHeaderSize;
        header.biWidth = old.bcWidth;
        header.biHeight = old.bcHeight;
        header.biPlanes = old.bcPlanes;
        header.biBitCount = old.bcBitCount;
        header.biCompression = BI_RGB;
        header.biClrUsed = DibNumColours(&old);
        header.biClrImportant = header.biClrUsed;
        // 40 bytes were read although the core header has 12, so the file steps back 28 bytes to
        // the start of the table.
        if (!DibFilePosition(file, -int64_t(kDibHeaderSize - kDibCoreHeaderSize), FILE_CURRENT,
                             nullptr))
            return nullptr;
    } else if (header.biSize != kDibHeaderSize) {
        return nullptr;
    }
    DibLayout layout;
    if (!DibCheckHeader(header, layout))
        return nullptr;
    header.biSizeImage = DWORD(layout.imageBytes);
    if (header.biClrUsed == 0 && header.biCompression != BI_BITFIELDS)
        header.biClrUsed = layout.colours;
    HGLOBAL block = DibAlloc(kDibHeaderSize + layout.tableBytes, true);
    if (!block)
        return nullptr;
    uint8_t* out = static_cast<uint8_t*>(GlobalLock(block));
    memcpy(out, &header, kDibHeaderSize);
    uint32_t entrySize = core ? 3 : 4;
    // For a core DIB this is less than the room in the block: 16 colours read 48 bytes into 64,
    // which leaves space to widen them.
    uint32_t tableBytes = layout.colours * entrySize;
    bool ok = DibReadExactly(file, out + kDibHeaderSize, tableBytes) == tableBytes;
    if (ok && core) {
        // Widen the 3-byte entries in place, from the last to the first.
        RGBQUAD* quads = reinterpret_cast<RGBQUAD*>(out + kDibHeaderSize);
        // Going forwards would destroy unread entries: entry 0 writes bytes 0 to 3, and byte 3 is
        // the first of triple 1. From the end, entry i writes at 4 * i, beyond the triples still
        // to come.
        for (int32_t i = int32_t(layout.colours) - 1; i >= 0; --i) {
            const uint8_t* triple = out + kDibHeaderSize + uint32_t(i) * 3;
            // Built aside before it is stored, because the target overlaps the triple for small i.
            // Both layouts keep blue, green, red in that order.
            RGBQUAD quad = { triple[0], triple[1], triple[2], 0 };
            quads[i] = quad;
        }
    }
    GlobalUnlock(block);
    // Skips any gap between table and pixels. With no offset given, the pixels are taken to follow
    // the table directly.
    if (ok && bitsOffset != 0)
        ok = DibFilePosition(file, start + bitsOffset, FILE_BEGIN, nullptr);
    if (!ok) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

HGLOBAL ReadDibFromFile(HANDLE file)
{
    HGLOBAL block = ReadDibHeaderFromFile(file);
    if (!block)
        return nullptr;
    BITMAPINFOHEADER header;
    DibLayout layout;
    {
        uint8_t* data = static_cast<uint8_t*>(GlobalLock(block));
        memcpy(&header, data, kDibHeaderSize);
        GlobalUnlock(block);
    }
    // Works out the same layout again from the stored header, which now carries an explicit size
    // and colour count.
    if (!DibCheckHeader(header, layout))
        return GlobalFree(block), nullptr;
    uint64_t front = kDibHeaderSize + layout.tableBytes;
    // The block is extended in place of a second allocation. DibResize frees it on failure, so
    // there is nothing to clean up here.
    block = DibResize(block, front + layout.imageBytes);
    if (!block)
        return nullptr;
    uint8_t* data = static_cast<uint8_t*>(GlobalLock(block));
    uint32_t got = ReadBlock(file, data + front, uint32_t(layout.imageBytes));
    GlobalUnlock(block);
    if (got != layout.imageBytes) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

// All or nothing: returns count when every byte was read and 0 otherwise, though the destination
// may then be partly filled. A count of 0 also returns 0.
uint32_t ReadBlock(HANDLE file, void* destination, uint32_t count)
{
    uint8_t* p = static_cast<uint8_t*>(destination);
    uint32_t left = count;
    // Large reads are split into pieces of 32767 bytes: 100000 bytes take three full pieces and a
    // last one of 1699.
    const uint32_t piece = count >= 32768 ? 32767 : count;
    while (left > 0) {
        uint32_t want = left < piece ? left : piece;
        if (DibReadExactly(file, p, want) != want)
            return 0;
        p += want;
        left -= want;
    }
    return count;
}

DibHandle DibFromBitmap(const wBitmap* bitmap)
{
    if (!bitmap || !bitmap->GetHandle())
        return DibHandle();
    HPALETTE palette = CreateSystemPalette();
    // Bit count 0 keeps the bitmap's own depth, rounded to one a DIB is written in here.
    DibHandle dib(BitmapToDib(bitmap->GetHandle(), palette, 0));
    if (palette)
        DeleteObject(palette);
    return dib;
}

// ---- palettes ------------------------------------------------------------------

HPALETTE CreateSystemPalette()
{
    HDC dc = GetDC(nullptr);
    if (!dc)
        return nullptr;
    // With a null buffer the call only returns the number of entries. Zero or an oversized answer
    // is replaced by 256.
    UINT count = GetSystemPaletteEntries(dc, 0, 0, nullptr);
    if (count == 0 || count > 256)
        count = 256;
    HPALETTE palette = nullptr;
    // LOGPALETTE already contains one entry, so this holds one more than needed.
    ByteBuffer memory(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    if (memory.Data()) {
        LOGPALETTE* logical = reinterpret_cast<LOGPALETTE*>(memory.Data());
        logical->palVersion = 0x300;
        logical->palNumEntries = WORD(count);
        GetSystemPaletteEntries(dc, 0, count, logical->palPalEntry);
        palette = CreatePalette(logical);
    }
    ReleaseDC(nullptr, dc);
    return palette;
}

HPALETTE CreateDibPalette(HGLOBAL dib)
{
    DibView view(dib);
    // The table of a BI_BITFIELDS DIB starts with masks, which would turn into false colours.
    if (!view.Ok() || view.Header()->biCompression == BI_BITFIELDS)
        return nullptr;
    uint32_t count = view.Layout().colours;
    if (count == 0)
        return nullptr;
    ByteBuffer memory(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    LOGPALETTE* logical = reinterpret_cast<LOGPALETTE*>(memory.Data());
    logical->palVersion = 0x300;
    logical->palNumEntries = WORD(count);
    for (uint32_t i = 0; i < count; ++i) {
        const RGBQUAD& quad = view.Table()[i];
        // RGBQUAD stores blue first and PALETTEENTRY red first, so the fields are copied by name.
        // The caller deletes the finished palette.
        PALETTEENTRY entry = { quad.rgbRed, quad.rgbGreen, quad.rgbBlue, 0 };
        logical->palPalEntry[i] = entry;
    }
    return CreatePalette(logical);
}
