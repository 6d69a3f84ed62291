/*
 * Checks the packed DIB functions, whose header, colour table and pixel rows lie in one global
 * memory block, by sending small indexed pictures through bitmaps, byte buffers and files.
 * DibTestIndexed makes most of the inputs and DibTestExpectPattern compares the result pixel by
 * pixel as GDI shows it, so flipped rows, a wrong row length or a shifted table appear as wrong
 * colours. The file tests work in the temporary directory, and message boxes are caught by a
 * handler that records their text in g_dibTestBox.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "gui/draw/PackedDib.h"

namespace {

// A DIB of 8 bits per pixel: a 4-colour table and pixel (x, y) = (x + y) % 4,
// rows bottom-up as stored.
const RGBQUAD kDibTestColours[4] = {
    { 0, 0, 255, 0 }, { 0, 255, 0, 0 }, { 255, 0, 0, 0 }, { 255, 255, 255, 0 } };

// The caller owns the returned block and hands it to a DibHandle or to GlobalFree. Both sizes must
// be positive: CreateDib returns null otherwise, and the result is used here without a check.
HGLOBAL DibTestIndexed(int32_t width, int32_t height)
{
    HGLOBAL block = CreateDib(width, height, 8);
    uint8_t* data = static_cast<uint8_t*>(GlobalLock(block));
    // The table starts right behind the 40-byte information header. Only its first four entries of
    // 256 are written, which is enough because the pixel values run from 0 to 3.
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(data + 40);
    memcpy(table, kDibTestColours, sizeof(kDibTestColours));
    uint8_t* bits = FindDibBits(data);
    // DIB rows are padded to a multiple of four bytes: width 5 gives (5 + 3) & ~3 = 8, and width 8
    // stays 8. Without the padding every row after the first would be read shifted.
    uint32_t stride = (uint32_t(width) + 3) & ~3u;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            bits[uint32_t(y) * stride + uint32_t(x)] = uint8_t((x + y) % 4);
    GlobalUnlock(block);
    return block;
}

COLORREF DibTestPixel(HBITMAP bitmap, int32_t x, int32_t y)
{
    // GDI lets a bitmap be selected into only one memory context at a time. The old object goes
    // back before the context is deleted, so that the caller can select or delete the bitmap
    // again.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

// RGBQUAD stores blue first while COLORREF keeps red in the low byte, so the parts are passed by
// name and not copied as a whole. Entry 0, { 0, 0, 255, 0 }, becomes RGB(255, 0, 0). The index
// must be 0 to 3.
COLORREF DibTestTableColour(int32_t index)
{
    const RGBQUAD& q = kDibTestColours[index];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Pixel (x, y) of a DIB with a top row first, as GDI shows it.
void DibTestExpectPattern(HBITMAP bitmap, int32_t width, int32_t height)
{
    // Stored row 0 is the lowest row on screen, hence height - 1 - y. In a picture 5 high, the
    // shown pixel (2, 0) is the stored pixel (2, 4), and (2 + 4) % 4 = 2 selects blue.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            EXPECT_EQ(DibTestTableColour((x + (height - 1 - y)) % 4), DibTestPixel(bitmap, x, y))
                << x << "," << y;
}

// Copies the header out while the block is locked, so the result stays valid after the unlock and
// even after the block is freed. The block must not be null.
BITMAPINFOHEADER DibTestHeader(HGLOBAL block)
{
    BITMAPINFOHEADER header;
    memcpy(&header, GlobalLock(block), sizeof(header));
    GlobalUnlock(block);
    return header;
}

std::u16string DibTestPath(const char16_t* name)
{
    char16_t temp[MAX_PATH];
    // GetTempPathW ends the path with a backslash, so the file name can follow directly.
    GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
    return std::u16string(temp) + u"vokdib_" + std::u16string(name);
}

void DibTestWriteFile(const std::u16string& path, const uint8_t* bytes, size_t size)
{
    // CREATE_ALWAYS empties an existing file first. The tests rewrite one path with shorter
    // contents and rely on no old tail being left behind.
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes, DWORD(size), &written, nullptr);
    CloseHandle(file);
}

// The caller closes the handle, also after it has been given to one of the DIB readers.
HANDLE DibTestOpen(const std::u16string& path)
{
    return CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, FILE_SHARE_READ,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// Holds the last message as "caption|text"; empty means that no message came since it was cleared.
std::string g_dibTestBox;

// Installed with SetUiMessageHandler, it records the message and answers as if OK had been
// pressed, so no real box waits for a click.
int32_t DibTestBox(const UiMessageRequest& request)
{
    g_dibTestBox = VokTestNarrow(request.caption) + "|" + VokTestNarrow(request.text);
    return IDOK;
}

} // namespace

TEST(PackedDib, BitmapToDibChoosesTheBitCount)
{
    HDC screen = GetDC(nullptr);
    // Made from the screen's context on purpose: a fresh memory context holds a monochrome bitmap,
    // and a bitmap compatible with that would be monochrome too.
    HBITMAP colour = CreateCompatibleBitmap(screen, 5, 3);
    ReleaseDC(nullptr, screen);
    HBITMAP mono = CreateBitmap(9, 2, 1, 1, nullptr);
    // The table column is the number of colours times four bytes: 16 entries make 64, 256 make
    // 1024 and 2 make 8. A request of 0 lets the bitmap decide, giving 24 bits for the colour
    // bitmap and 1 for the monochrome one.
    struct Case { HBITMAP bitmap; int32_t requested; int32_t bits; uint16_t table; };
    const Case cases[] = {
        { colour, 0, 24, 0 }, { colour, 16, 24, 0 }, { colour, 32, 24, 0 },
        { colour, 3, 4, 64 }, { colour, 8, 8, 1024 }, { mono, 0, 1, 8 },
    };
    for (const Case& c : cases) {
        DibHandle dib(BitmapToDib(c.bitmap, nullptr, c.requested));
        ASSERT_FALSE(dib.IsEmpty()) << c.requested;
        BITMAPINFOHEADER header = DibTestHeader(dib.Get());
        EXPECT_EQ(c.bits, header.biBitCount) << c.requested;
        EXPECT_EQ(c.table, DibPaletteSize(&header)) << c.requested;
        // Only a lower bound can be tested, because the global heap may round a block up beyond
        // the size asked for.
        EXPECT_GE(GlobalSize(dib.Get()), 40u + c.table + header.biSizeImage);
    }
    EXPECT_EQ(nullptr, BitmapToDib(nullptr, nullptr, 0));
    DeleteObject(colour);
    DeleteObject(mono);
}

TEST(PackedDib, PaletteSizeAndColourCountRules)
{
    BITMAPINFOHEADER info = {};
    info.biSize = 40;
    // A biClrUsed other than zero replaces the count that follows from the depth: 8 bits with 3
    // colours used gives 3 entries of 4 bytes, 12 in all, instead of 1024. At 24 and 32 bits with
    // none used there is no table.
    struct Case { int32_t bits; uint32_t used; uint16_t bytes; uint32_t colours; };
    const Case cases[] = { { 1, 0, 8, 2 }, { 4, 0, 64, 16 }, { 8, 0, 1024, 256 },
                           { 8, 3, 12, 3 }, { 24, 0, 0, 0 }, { 32, 0, 0, 0 } };
    for (const Case& c : cases) {
        info.biBitCount = WORD(c.bits);
        info.biClrUsed = c.used;
        EXPECT_EQ(c.bytes, DibPaletteSize(&info)) << c.bits;
        EXPECT_EQ(c.colours, DibNumColours(&info)) << c.bits;
    }
    // The 12-byte core header is followed by triples, not quads, so the 16 colours of 4 bits take
    // 16 * 3 = 48 bytes where the same depth above takes 64.
    BITMAPCOREHEADER core = { 12, 4, 4, 1, 4 };
    EXPECT_EQ(48, DibPaletteSize(&core));
    EXPECT_EQ(16u, DibNumColours(&core));
}

TEST(PackedDib, CreateDibRoundsTheBitCount)
{
    // Pairs of requested and resulting depth. The result does not simply grow with the request: 16
    // becomes 24 but 32 becomes 4, unlike BitmapToDib, which gives 24 for 32.
    const int32_t cases[][2] = { { 0, 1 }, { 1, 1 }, { 2, 4 }, { 8, 8 }, { 16, 24 }, { 24, 24 },
                                 { 32, 4 } };
    for (const auto& c : cases) {
        DibHandle dib = DibHandle::Create(SIZE{ 7, 3 }, c[0]);
        ASSERT_FALSE(dib.IsEmpty());
        EXPECT_EQ(c[1], DibTestHeader(dib.Get()).biBitCount) << c[0];
    }
    // A zero width or a negative height yields null, so CreateDib cannot be used to make a
    // top-down DIB.
    EXPECT_EQ(nullptr, CreateDib(0, 5, 8));
    EXPECT_EQ(nullptr, CreateDib(5, -1, 8));
}

TEST(PackedDib, BytesRoundTripKeepsHeaderAndBits)
{
    DibHandle dib(DibTestIndexed(6, 5));
    ByteBuffer bytes;
    ASSERT_TRUE(WriteDibBytes(dib, bytes));
    const uint8_t* p = bytes.Data();
    // File header, information header, 256 table entries of four bytes, then five rows whose 6
    // pixels are padded to 8 bytes: 14 + 40 + 1024 + 40 = 1118.
    ASSERT_EQ(14u + 40 + 1024 + 8 * 5, bytes.Size());
    EXPECT_EQ('B', p[0]);
    EXPECT_EQ('M', p[1]);
    uint32_t fileSize, bitsOffset;
    // Copied with memcpy because offset 10, like offset 2, is no multiple of four, so the fields
    // may not be aligned for a direct 32-bit read.
    memcpy(&fileSize, p + 2, 4);
    memcpy(&bitsOffset, p + 10, 4);
    EXPECT_EQ(bytes.Size(), fileSize);
    EXPECT_EQ(14u + 40 + 1024, bitsOffset);

    DibHandle back;
    ASSERT_TRUE(ReadDibBytes(back, bytes));
    BITMAPINFOHEADER a = DibTestHeader(dib.Get());
    BITMAPINFOHEADER b = DibTestHeader(back.Get());
    EXPECT_EQ(a.biWidth, b.biWidth);
    EXPECT_EQ(a.biHeight, b.biHeight);
    EXPECT_EQ(8, b.biBitCount);
    EXPECT_EQ(40u, b.biSizeImage);
    // The count is spelled out after reading; a 0, which would also stand for 256 colours at 8
    // bits, does not pass here.
    EXPECT_EQ(256u, b.biClrUsed);
    HBITMAP bitmap = DibToBitmap(back.Get(), nullptr);
    DibTestExpectPattern(bitmap, 6, 5);
    DeleteObject(bitmap);

    DibHandle none;
    // The buffer still holds the picture written above, so this shows that a failed write also
    // clears its target.
    EXPECT_FALSE(WriteDibBytes(none, bytes));
    EXPECT_TRUE(bytes.IsEmpty());
}

TEST(PackedDib, ReadsBitsBehindTheTableWhenTheOffsetIsZero)
{
    DibHandle dib(DibTestIndexed(4, 4));
    ByteBuffer bytes;
    ASSERT_TRUE(WriteDibBytes(dib, bytes));
    // Bytes 10 to 13 of the file header hold the offset of the bits. With 0 there, the reader has
    // to work out 14 + 40 + 1024 = 1078 by itself.
    memset(bytes.Data() + 10, 0, 4);
    DibHandle back;
    ASSERT_TRUE(ReadDibBytes(back, bytes));
    HBITMAP bitmap = DibToBitmap(back.Get(), nullptr);
    DibTestExpectPattern(bitmap, 4, 4);
    DeleteObject(bitmap);
}

TEST(PackedDib, DamagedImagesAreRefused)
{
    DibHandle dib(DibTestIndexed(8, 4));
    ByteBuffer good;
    ASSERT_TRUE(WriteDibBytes(dib, good));
    // Each case overwrites one field of a good image, or cuts the image to size bytes. Offsets
    // count from the file header: 14 is the header size, 18 the width, 22 the height, 26 the
    // planes, 28 the bit count, 30 the compression and 46 the colours used. The truncation cases
    // write 0x4D42, the "BM" already there, so only their length differs.
    struct Case { const char* name; uint32_t offset; uint32_t value; int width; uint64_t size; };
    const uint64_t whole = good.Size();
    const Case cases[] = {
        { "type", 0, 0x4D43, 2, whole },
        { "core header", 14, 12, 4, whole },
        { "header size", 14, 64, 4, whole },
        { "huge width", 18, 0x7fffffff, 4, whole },
        { "negative width", 18, 0xffffff00, 4, whole },
        { "zero height", 22, 0, 4, whole },
        { "planes", 26, 2, 2, whole },
        { "bit count", 28, 7, 2, whole },
        { "compression", 30, 9, 4, whole },
        { "rle of wrong depth", 30, BI_RLE4, 4, whole },
        { "colours used", 46, 100000, 4, whole },
        { "bits offset past end", 10, 0x7ffffff0, 4, whole },
        { "truncated bits", 0, 0x4D42, 2, whole - 1 },
        { "truncated table", 0, 0x4D42, 2, 14 + 40 + 100 },
        { "truncated header", 0, 0x4D42, 2, 30 },
    };
    for (const Case& c : cases) {
        ByteBuffer bad(good);
        // The value is stored lowest byte first, so 0x4D43 becomes "CM". The patch comes before
        // Resize, while the buffer has its full length and p still points into it.
        uint8_t* p = bad.Data() + c.offset;
        for (int i = 0; i < c.width; ++i)
            p[i] = uint8_t(c.value >> (8 * i));
        bad.Resize(c.size);
        // Starts with a picture in the handle, so that IsEmpty below proves a refused read drops
        // the old contents as well.
        DibHandle back(DibTestIndexed(2, 2));
        EXPECT_FALSE(ReadDibBytes(back, bad)) << c.name;
        EXPECT_TRUE(back.IsEmpty()) << c.name;
    }
    // Large sizes claimed by the header are checked before any allocation.
    ByteBuffer tall(good);
    // At 8 bytes a row, 60000 rows would need 480000 bytes, while only the 32 bytes of the real
    // four rows follow the table.
    int32_t height = 60000;
    memcpy(tall.Data() + 22, &height, 4);
    DibHandle back;
    EXPECT_FALSE(ReadDibBytes(back, tall));
}

TEST(PackedDib, RunLengthFormats)
{
    // 37 is odd and no multiple of four, so a row ends in a half-used byte at 4 bits and in
    // padding at 8 bits.
    HGLOBAL source = DibTestIndexed(37, 6);
    HPALETTE palette = CreateDibPalette(source);
    ASSERT_NE(nullptr, palette);
    HBITMAP bitmap = DibToBitmap(source, palette);
    struct Case { int32_t bits; uint32_t compression; int32_t result; };
    // A result of 0 means that the conversion must be refused: RLE8 does not go with 1 or 24 bits,
    // and without compression a depth of 0 or 5 is not accepted. With a run-length format, 0 bits
    // takes the depth from the compression, 4 for BI_RLE4 and 8 for BI_RLE8.
    const Case cases[] = { { 1, BI_RLE8, 0 }, { 24, BI_RLE8, 0 }, { 0, BI_RGB, 0 },
                           { 5, BI_RGB, 0 }, { 0, BI_RLE4, 4 }, { 0, BI_RLE8, 8 },
                           { 8, BI_RLE8, 8 }, { 4, BI_RLE4, 4 }, { 1, BI_RGB, 1 } };
    for (const Case& c : cases) {
        DibHandle dib(ConvertBitmapToDib(bitmap, c.bits, c.compression, palette));
        if (c.result == 0) {
            EXPECT_TRUE(dib.IsEmpty()) << c.bits << "/" << c.compression;
            continue;
        }
        ASSERT_FALSE(dib.IsEmpty()) << c.bits << "/" << c.compression;
        BITMAPINFOHEADER header = DibTestHeader(dib.Get());
        EXPECT_EQ(c.result, header.biBitCount);
        EXPECT_EQ(c.compression, header.biCompression);
        // Uncompressed results are checked by header alone; at 1 bit the four colours of the
        // pattern could not survive anyway.
        if (c.compression == BI_RGB)
            continue;
        // The runs decode to the same picture, also after a trip through bytes.
        ByteBuffer bytes;
        ASSERT_TRUE(WriteDibBytes(dib, bytes));
        DibHandle back;
        ASSERT_TRUE(ReadDibBytes(back, bytes));
        HBITMAP decoded = DibToBitmap(back.Get(), nullptr);
        ASSERT_NE(nullptr, decoded);
        DibTestExpectPattern(decoded, 37, 6);
        DeleteObject(decoded);
    }

    // ChangeDibFormat goes through the DIB's own table.
    DibHandle changed(ChangeDibFormat(source, 0, BI_RLE8));
    ASSERT_FALSE(changed.IsEmpty());
    EXPECT_EQ(BI_RLE8, DibTestHeader(changed.Get()).biCompression);
    HBITMAP decoded = DibToBitmap(changed.Get(), nullptr);
    DibTestExpectPattern(decoded, 37, 6);
    DeleteObject(decoded);
    // Here 0 bits keeps the source's own depth, whereas ConvertBitmapToDib above lets BI_RLE4
    // choose 4.
    EXPECT_EQ(nullptr, ChangeDibFormat(source, 0, BI_RLE4));   // 8 bits cannot be RLE4
    DibHandle full(BitmapToDib(bitmap, nullptr, 24));
    EXPECT_EQ(nullptr, ChangeDibFormat(full.Get(), 8, BI_RGB));  // no colour table

    DeleteObject(bitmap);
    DeleteObject(palette);
    GlobalFree(source);
}

TEST(PackedDib, SectionsAndInfo)
{
    DibHandle dib(DibTestIndexed(5, 3));
    HBITMAP section = DibToDibSection(dib.Get());
    ASSERT_NE(nullptr, section);
    DIBSECTION info = {};
    // GetObjectW fills a whole DIBSECTION only for a bitmap with a DIB section behind it and
    // returns the size of a BITMAP for other bitmaps, so the returned size proves the kind.
    EXPECT_EQ(int(sizeof(info)), GetObjectW(section, sizeof(info), &info));
    EXPECT_EQ(8, info.dsBmih.biBitCount);
    DibTestExpectPattern(section, 5, 3);
    DeleteObject(section);

    BITMAPINFOHEADER header;
    ASSERT_TRUE(GetDibInfo(dib.Get(), header));
    EXPECT_EQ(5, header.biWidth);
    // Five pixels are padded to 8 bytes, times 3 rows.
    EXPECT_EQ(24u, header.biSizeImage);
    EXPECT_FALSE(GetDibInfo(nullptr, header));
    EXPECT_EQ(nullptr, DibToBitmap(nullptr, nullptr));
    EXPECT_EQ(nullptr, CreateDibPalette(nullptr));
}

TEST(PackedDib, FilesRoundTripAndFallBackToBmp)
{
    const std::u16string path = DibTestPath(u"round.bmp");
    DibHandle dib(DibTestIndexed(9, 7));
    ASSERT_TRUE(dib.SaveFile(path.c_str()));

    // A missing name's extension is replaced by ".bmp".
    const std::u16string other = DibTestPath(u"round.xyz");
    DibHandle loaded;
    // The second argument says whether a failed load shows a message, as the missing file further
    // down demonstrates.
    ASSERT_TRUE(loaded.LoadFile(other.c_str(), false));
    HBITMAP bitmap = DibToBitmap(loaded.Get(), nullptr);
    DibTestExpectPattern(bitmap, 9, 7);
    DeleteObject(bitmap);

    HBITMAP direct = loaded.LoadBitmap(path.c_str(), false);
    ASSERT_NE(nullptr, direct);
    DibTestExpectPattern(direct, 9, 7);

    // SaveBitmap writes the bitmap's own DIB.
    const std::u16string saved = DibTestPath(u"saved.bmp");
    DibHandle holder;
    ASSERT_TRUE(holder.SaveBitmap(saved.c_str(), direct, 0));
    HANDLE file = DibTestOpen(saved);
    // The reader leaves the handle open for the caller to close, and the block it returns is the
    // caller's to free.
    HGLOBAL again = ReadDibFile(file);
    CloseHandle(file);
    ASSERT_NE(nullptr, again);
    HBITMAP back = DibToBitmap(again, nullptr);
    DibTestExpectPattern(back, 9, 7);
    DeleteObject(back);
    GlobalFree(again);
    DeleteObject(direct);
    EXPECT_FALSE(holder.SaveBitmap(saved.c_str(), nullptr, 0));

    SetUiMessageHandler(DibTestBox);
    g_dibTestBox.clear();
    const std::u16string missing = DibTestPath(u"missing.png");
    EXPECT_EQ(nullptr, LoadDibFile(missing.c_str(), false));
    EXPECT_TRUE(g_dibTestBox.empty());
    EXPECT_EQ(nullptr, LoadDibFile(missing.c_str(), true));
    // The message names the fallback tried last, missing.bmp, not the .png that was asked for.
    EXPECT_EQ("File not found|" + VokTestNarrow(DibTestPath(u"missing.bmp").c_str()), g_dibTestBox);
    // Takes the recording handler out again, so that later tests do not write into g_dibTestBox.
    SetUiMessageHandler(nullptr);

    // A truncated file is refused.
    ByteBuffer bytes;
    ASSERT_TRUE(WriteDibBytes(dib, bytes));
    // Rows of 9 pixels take 12 bytes, so the whole file is 1078 + 7 * 12 = 1162 bytes. Its header
    // still claims that size while only 1159 bytes are there.
    DibTestWriteFile(path, bytes.Data(), size_t(bytes.Size() - 3));
    EXPECT_EQ(nullptr, LoadDibFile(path.c_str(), false));

    DeleteFileW(reinterpret_cast<LPCWSTR>(path.c_str()));
    DeleteFileW(reinterpret_cast<LPCWSTR>(saved.c_str()));
}

TEST(PackedDib, FileReaderTakesCoreHeadersAndHeaderlessFiles)
{
    // A BMP file with a 12-byte header, a 2-colour table of triples and a
    // 2 x 2 picture: top row white, black; bottom row black, white; then
    // trailing bytes.
    const uint8_t core[] = {
        'B', 'M', 56, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0,
        12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 1, 0,
        0, 0, 0, 255, 255, 255,
        0x40, 0, 0, 0, 0x80, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    // The bits start at 14 + 12 + 6 = 32, the offset in the file header. The bottom row is stored
    // first: 0x40 has the bits 01, black then white, and 0x80 has 10, white then black.
    ByteBuffer inMemory(sizeof(core));
    memcpy(inMemory.Data(), core, sizeof(core));
    DibHandle refused;
    // The in-memory reader refuses the 12-byte header that the file reader below accepts, so the
    // two cannot be swapped for each other.
    EXPECT_FALSE(ReadDibBytes(refused, inMemory));

    const std::u16string path = DibTestPath(u"core.bmp");
    DibTestWriteFile(path, core, sizeof(core));
    HANDLE file = DibTestOpen(path);
    HGLOBAL dib = ReadDibFromFile(file);
    CloseHandle(file);
    ASSERT_NE(nullptr, dib);
    BITMAPINFOHEADER header = DibTestHeader(dib);
    // The reader has turned the core header into a 40-byte one, and the triples into a table that
    // DibToBitmap can use.
    EXPECT_EQ(40u, header.biSize);
    EXPECT_EQ(2, header.biWidth);
    EXPECT_EQ(2u, header.biClrUsed);
    HBITMAP bitmap = DibToBitmap(dib, nullptr);
    EXPECT_EQ(RGB(255, 255, 255), DibTestPixel(bitmap, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), DibTestPixel(bitmap, 1, 0));
    EXPECT_EQ(RGB(0, 0, 0), DibTestPixel(bitmap, 0, 1));
    EXPECT_EQ(RGB(255, 255, 255), DibTestPixel(bitmap, 1, 1));
    DeleteObject(bitmap);
    GlobalFree(dib);

    // Without a file header the information header comes first.
    DibTestWriteFile(path, core + 14, sizeof(core) - 14);
    file = DibTestOpen(path);
    // The file now begins with the 12-byte header that lay at offset 14 before, which is where
    // this reader expects it.
    dib = ReadDibHeaderFromFile(file);
    CloseHandle(file);
    ASSERT_NE(nullptr, dib);
    EXPECT_EQ(2, DibTestHeader(dib).biHeight);
    GlobalFree(dib);

    // A short file yields nothing.
    DibTestWriteFile(path, core, 20);
    file = DibTestOpen(path);
    // 20 bytes hold the file header and only 6 of the 12 bytes of the core header.
    EXPECT_EQ(nullptr, ReadDibFromFile(file));
    CloseHandle(file);
    DeleteFileW(reinterpret_cast<LPCWSTR>(path.c_str()));
}
