// Packed device-independent bitmaps: one movable global block holding the
// information header, the colour table and the pixel bits, and the helpers
// that move pictures between such blocks, GDI bitmaps, BMP files and BMP
// file images in memory. Functions returning a block give it to the caller.
#ifndef VOK_GUI_PACKEDDIB_H
#define VOK_GUI_PACKEDDIB_H

#include <windows.h>
#include <cstdint>

class ByteBuffer;
class wBitmap;

// Holder of one packed DIB; the block is freed with the holder.
class DibHandle
{
public:
    DibHandle() : m_block(nullptr) {}
    explicit DibHandle(HGLOBAL block) : m_block(block) {}
    DibHandle(DibHandle&& other) noexcept;
    DibHandle& operator=(DibHandle&& other) noexcept;
    ~DibHandle() { Free(); }
    DibHandle(const DibHandle&) = delete;
    DibHandle& operator=(const DibHandle&) = delete;

    HGLOBAL Get() const { return m_block; }
    bool IsEmpty() const { return m_block == nullptr; }
    void Free();
    // Holds another block; the old one is freed when asked.
    void Set(HGLOBAL block, bool freeOld);
    // Hands the block to the caller and leaves the holder empty.
    HGLOBAL Detach();

    static DibHandle Create(SIZE size, int32_t bitCount);
    // Frees the held block and reads the BMP file; true when one was read.
    bool LoadFile(const char16_t* path, bool report);
    // As LoadFile, then a screen bitmap of it (the caller deletes it), or null.
    HBITMAP LoadBitmap(const char16_t* path, bool report);
    bool SaveFile(const char16_t* path) const;
    // Holds the bitmap's DIB at the bit count (0: its own) and writes it.
    bool SaveBitmap(const char16_t* path, HBITMAP bitmap, int32_t bitCount);

private:
    HGLOBAL m_block;
};

// Bytes of the colour table behind a 40-byte or 12-byte header.
uint16_t DibPaletteSize(const void* header);
// Entries of the colour table a header describes.
uint32_t DibNumColours(const void* header);

HGLOBAL BitmapToDib(HBITMAP bitmap, HPALETTE palette, int32_t bitCount);
HGLOBAL AllocDibForBitmap(const BITMAPINFOHEADER& header, HBITMAP bitmap);
// Compression BI_RGB, BI_RLE8 or BI_RLE4; null for a pair the format table
// does not allow.
HGLOBAL ConvertBitmapToDib(HBITMAP bitmap, int32_t bitCount, uint32_t compression,
                           HPALETTE palette);
HGLOBAL ChangeDibFormat(HGLOBAL dib, int32_t bitCount, uint32_t compression);
HGLOBAL CreateDib(int32_t width, int32_t height, int32_t bitCount);
// The pixel bits of a locked block.
uint8_t* FindDibBits(void* lockedDib);

HBITMAP DibToBitmap(HGLOBAL dib, HPALETTE palette);
HBITMAP DibToBitmapOnDc(HDC dc, HGLOBAL dib, HPALETTE palette);
HBITMAP DibToDibSection(HGLOBAL dib);
bool GetDibInfo(HGLOBAL dib, BITMAPINFOHEADER& out);

bool WriteDibFile(HGLOBAL dib, const char16_t* path);
bool WriteDibBytes(const DibHandle& dib, ByteBuffer& out);
bool ReadDibBytes(DibHandle& dib, const ByteBuffer& in);
HGLOBAL LoadDibFile(const char16_t* path, bool report);
// From the file's current position: an optional file header, a 40-byte or
// 12-byte information header and the colour table; the file is left at the
// pixel bits.
HGLOBAL ReadDibHeaderFromFile(HANDLE file);
HGLOBAL ReadDibFromFile(HANDLE file);
DibHandle DibFromBitmap(const wBitmap* bitmap);

// A logical palette of the screen's system palette entries; the caller
// deletes it.
HPALETTE CreateSystemPalette();
// A logical palette of the DIB's colour table, or null without one.
HPALETTE CreateDibPalette(HGLOBAL dib);
// A BMP file (file header and 40-byte header) from the current position.
HGLOBAL ReadDibFile(HANDLE file);
// Reads count bytes; the count when all were read, else 0.
uint32_t ReadBlock(HANDLE file, void* destination, uint32_t count);

#endif
