/*
 * Checks the bitmap wrapper end to end: image files, BMP bytes in memory, resources, and the
 * operations that copy, scale, crop, mask and recolour. Paint functions give a colour for each
 * coordinate; they paint the source pixel by pixel and can also supply the expected colours
 * afterwards. File tests run on a fixture that makes a temporary folder per test, keeps the last
 * message box as text in s_box and removes the folder at the end. Bitmaps returned by the
 * wrapper's methods belong to the test, which deletes them. Failing calls return false or null, or
 * leave an object without a picture.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wPalette.h"
#include "gui/resources/VokResources.h"

namespace {

typedef COLORREF (*BitmapTestPaint)(int32_t x, int32_t y);

// A screen-compatible bitmap painted pixel by pixel.
wBitmap* BitmapTestMake(int32_t width, int32_t height, BitmapTestPaint paint)
{
    HDC screen = GetDC(nullptr);
    HBITMAP handle = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, handle);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            SetPixel(dc, x, y, paint(x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    return new wBitmap(handle, true);
}

// Splits at 8 in both directions: (10, 3) gives index 1, green; (3, 10) index 2, blue; (10, 10)
// index 3, white. The split does not follow the bitmap size, so a 4 by 4 bitmap comes out all red.
COLORREF BitmapTestQuarters(int32_t x, int32_t y)
{
    static const COLORREF colours[4] = { RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                         RGB(255, 255, 255) };
    return colours[(x >= 8 ? 1 : 0) + (y >= 8 ? 2 : 0)];
}

COLORREF BitmapTestPixel(const wBitmap* bitmap, int32_t x, int32_t y)
{
    // Selects the bitmap into a DC of its own, which works only while no other DC holds it.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap->GetHandle());
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

// The tolerance is inclusive and applies to each channel alone: with 24, a 255 may drop to 231 but
// not to 230.
bool BitmapTestNear(COLORREF a, COLORREF b, int32_t tolerance)
{
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance
           && std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance
           && std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

void BitmapTestExpectQuarters(const wBitmap* bitmap, int32_t tolerance)
{
    ASSERT_TRUE(bitmap && bitmap->IsValid());
    EXPECT_EQ(16, bitmap->GetSize().cx);
    EXPECT_EQ(16, bitmap->GetSize().cy);
    // Samples at 2, 6, 10 and 14 keep clear of the colour borders at 8, where JPEG blurs the edge.
    for (int32_t y = 2; y < 16; y += 4)
        for (int32_t x = 2; x < 16; x += 4)
            EXPECT_TRUE(BitmapTestNear(BitmapTestQuarters(x, y), BitmapTestPixel(bitmap, x, y),
                                       tolerance))
                << x << "," << y << " " << std::hex << BitmapTestPixel(bitmap, x, y);
}

class wBitmapFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        // GetTempPathW ends its result with a backslash. Process id and counter keep runs at the
        // same time, and tests within one run, in separate folders.
        m_folder = std::u16string(temp) + u"vokbitmap_" + VokTestCounter() + u"\\";
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(m_folder.c_str()), nullptr);
        SetUiMessageHandler(Box);
        s_box.clear();
    }
    void TearDown() override
    {
        SetUiMessageHandler(nullptr);
        WIN32_FIND_DATAW found;
        std::u16string pattern = m_folder + u"*";
        HANDLE find = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::u16string name = m_folder + reinterpret_cast<char16_t*>(found.cFileName);
                DeleteFileW(reinterpret_cast<LPCWSTR>(name.c_str()));
            } while (FindNextFileW(find, &found));
            // The search is closed and the files are deleted first, since RemoveDirectoryW takes
            // an empty folder only.
            FindClose(find);
        }
        RemoveDirectoryW(reinterpret_cast<LPCWSTR>(m_folder.c_str()));
    }
    static std::u16string VokTestCounter()
    {
        static int n = 0;
        std::string text = std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++n);
        return std::u16string(text.begin(), text.end());
    }
    std::u16string Path(const char16_t* name) const { return m_folder + name; }
    bool Exists(const char16_t* name) const
    {
        return GetFileAttributesW(reinterpret_cast<LPCWSTR>(Path(name).c_str()))
               != INVALID_FILE_ATTRIBUTES;
    }
    void Write(const char16_t* name, const uint8_t* bytes, size_t size) const
    {
        HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(Path(name).c_str()), GENERIC_WRITE, 0,
                                  nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes, DWORD(size), &written, nullptr);
        CloseHandle(file);
    }
    std::string Read(const char16_t* name) const
    {
        std::string bytes;
        HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(Path(name).c_str()), GENERIC_READ,
                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return bytes;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            bytes.append(buffer, got);
        CloseHandle(file);
        return bytes;
    }
    static int32_t Box(const UiMessageRequest& request)
    {
        // Caption and text are joined with a bar so that one comparison covers both.
        s_box = VokTestNarrow(request.caption) + "|" + VokTestNarrow(request.text);
        return IDOK;
    }

    std::u16string m_folder;
    // Static because Box is passed as a plain function pointer and has no object to write to.
    static std::string s_box;
};

std::string wBitmapFileTest::s_box;

// 2 x 1 RGBA: opaque red, then fully transparent blue.
const uint8_t kTransparentPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f,
    0x8a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
    0x46, 0x00, 0x0e, 0xfa, 0x02, 0xfe, 0xf5, 0x1e, 0x4c, 0xa9, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
    0x4e, 0x44, 0xae, 0x42, 0x60, 0x82 };

// An IHDR chunk claiming 30000 x 30000 RGB pixels, with a valid checksum.
const uint8_t kHugeHeader[] = { 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x75,
                                0x30, 0x00, 0x00, 0x75, 0x30, 0x08, 0x02, 0x00, 0x00, 0x00, 0xe9,
                                0x45, 0x6f, 0xed };

} // namespace

TEST_F(wBitmapFileTest, RoundTripsThroughImageFiles)
{
    wBitmap* source = BitmapTestMake(16, 16, BitmapTestQuarters);
    // BMP and PNG are lossless and must match exactly; JPEG gets a tolerance of 24 per channel.
    // The upper-case names check that the case of the extension doesn't matter.
    struct Case { const char16_t* name; int32_t tolerance; const char* magic; };
    const Case cases[] = { { u"picture.bmp", 0, "BM" }, { u"PICTURE2.BMP", 0, "BM" },
                           { u"picture.png", 0, "\x89PNG" }, { u"Picture3.PNG", 0, "\x89PNG" },
                           { u"picture.jpg", 24, "\xff\xd8" } };
    for (const Case& c : cases) {
        ASSERT_TRUE(source->SaveAs(Path(c.name).c_str(), 100)) << VokTestNarrow(c.name);
        // Position 0 means that the file begins with the mark of its format, so the extension
        // really chose the encoder.
        EXPECT_EQ(0u, Read(c.name).find(c.magic)) << VokTestNarrow(c.name);
        for (bool dibSection : { false, true }) {
            wBitmap* loaded = wBitmap::LoadFile(Path(c.name).c_str(), dibSection, true);
            BitmapTestExpectQuarters(loaded, c.tolerance);
            EXPECT_EQ(dibSection, loaded->IsDib());
            delete loaded;
        }
    }
    EXPECT_TRUE(s_box.empty()) << s_box;

    // Saving over an existing file replaces it.
    ASSERT_TRUE(source->SaveAs(Path(u"picture.png").c_str(), 100));
    EXPECT_EQ(0u, Read(u"picture.png").find("\x89PNG"));
    delete source;
}

TEST_F(wBitmapFileTest, UnknownExtensionsAndMissingFilesFail)
{
    wBitmap* source = BitmapTestMake(4, 4, BitmapTestQuarters);
    EXPECT_FALSE(source->SaveAs(Path(u"picture.tif").c_str(), 100));
    EXPECT_FALSE(Exists(u"picture.tif"));
    // The extension jpg is known, jpeg is not.
    EXPECT_FALSE(source->SaveAs(Path(u"picture.jpeg").c_str(), 100));
    wBitmap empty(0);
    EXPECT_FALSE(empty.SaveAs(Path(u"empty.bmp").c_str(), 100));
    EXPECT_FALSE(Exists(u"empty.bmp"));

    ASSERT_TRUE(source->SaveAs(Path(u"picture.bmp").c_str(), 100));
    // The copy holds valid BMP data, so the name alone must be the reason for refusing it.
    CopyFileW(reinterpret_cast<LPCWSTR>(Path(u"picture.bmp").c_str()),
              reinterpret_cast<LPCWSTR>(Path(u"picture.gif").c_str()), FALSE);
    wBitmap bitmap(0);
    // The last argument decides about the message: the same failure is silent with false and puts
    // up caption and path with true.
    EXPECT_FALSE(bitmap.OpenFile(Path(u"picture.gif").c_str(), false, false));
    EXPECT_TRUE(s_box.empty());
    EXPECT_FALSE(bitmap.OpenFile(Path(u"picture.gif").c_str(), false, true));
    EXPECT_EQ("Can't open bitmap file|" + VokTestNarrow(Path(u"picture.gif").c_str()), s_box);
    EXPECT_FALSE(bitmap.IsValid());
    s_box.clear();
    EXPECT_FALSE(bitmap.OpenFile(Path(u"nothing.png").c_str(), false, true));
    EXPECT_EQ("Can't open bitmap file|" + VokTestNarrow(Path(u"nothing.png").c_str()), s_box);
    s_box.clear();
    // An empty path fails without a message even when messages are asked for.
    EXPECT_FALSE(bitmap.OpenFile(u"", false, true));
    EXPECT_TRUE(s_box.empty());
    delete source;
}

TEST_F(wBitmapFileTest, DamagedFilesFailWithoutHarm)
{
    wBitmap* source = BitmapTestMake(16, 16, BitmapTestQuarters);
    ASSERT_TRUE(source->SaveAs(Path(u"good.png").c_str(), 100));
    ASSERT_TRUE(source->SaveAs(Path(u"good.jpg").c_str(), 90));
    delete source;
    const std::string png = Read(u"good.png");
    const std::string jpg = Read(u"good.jpg");
    // A PNG starts with 8 signature bytes and a 25-byte IHDR chunk: 4 for length, 4 for type, 13
    // of data and 4 of checksum. Swapping that chunk makes a file claiming 30000 * 30000 * 3 =
    // 2700000000 bytes of pixels, more than a signed 32-bit size can hold.
    std::string hugePng = png.substr(0, 8) + std::string(reinterpret_cast<const char*>(kHugeHeader),
                                                        sizeof(kHugeHeader))
                          + png.substr(8 + 25);
    std::string flipped = png;
    // The next chunk starts at 33 with four length bytes, so byte 40 is the last letter of its
    // type. Changing it spoils both the name and the match with the checksum.
    flipped[40] = char(flipped[40] ^ 0x55);
    struct Case { const char16_t* name; std::string bytes; };
    // The extension picks the decoder, so an intact PNG named .jpg has to fail like the cut and
    // garbled files.
    const Case cases[] = {
        { u"empty.png", "" },
        { u"cut.png", png.substr(0, png.size() / 2) },
        { u"header.png", png.substr(0, 20) },
        { u"flipped.png", flipped },
        { u"huge.png", hugePng },
        { u"cut.jpg", jpg.substr(0, jpg.size() / 2) },
        { u"header.jpg", jpg.substr(0, 10) },
        { u"text.jpg", "not a picture at all" },
        { u"png-as.jpg", png },
    };
    for (const Case& c : cases) {
        Write(c.name, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        wBitmap bitmap(0);
        EXPECT_FALSE(bitmap.OpenFile(Path(c.name).c_str(), false, false)) << VokTestNarrow(c.name);
        EXPECT_FALSE(bitmap.IsValid()) << VokTestNarrow(c.name);
    }
}

TEST_F(wBitmapFileTest, TransparentPngPartsLieOnWhite)
{
    Write(u"alpha.png", kTransparentPng, sizeof(kTransparentPng));
    wBitmap bitmap(0);
    ASSERT_TRUE(bitmap.OpenFile(Path(u"alpha.png").c_str(), false, false));
    EXPECT_EQ(2, bitmap.GetSize().cx);
    EXPECT_EQ(RGB(255, 0, 0), BitmapTestPixel(&bitmap, 0, 0));
    // With alpha 0 nothing of the blue remains and the white ground shows fully.
    EXPECT_EQ(RGB(255, 255, 255), BitmapTestPixel(&bitmap, 1, 0));
}

TEST_F(wBitmapFileTest, SavingAtLowerDepthsMapsTheColours)
{
    wBitmap* source = BitmapTestMake(16, 16, BitmapTestQuarters);
    for (int32_t depth : { 4, 8 }) {
        ASSERT_TRUE(source->SaveAs(Path(u"low.bmp").c_str(), depth));
        std::string bytes = Read(u"low.bmp");
        ASSERT_GT(bytes.size(), 30u);
        // In a BMP the bit count is at offset 28: 14 bytes of file header, then 14 bytes into the
        // info header. Its low byte is enough for 4 and 8.
        EXPECT_EQ(depth, uint8_t(bytes[28])) << depth;
        wBitmap* loaded = wBitmap::LoadFile(Path(u"low.bmp").c_str(), false, false);
        BitmapTestExpectQuarters(loaded, 0);   // pure colours are in both colour maps
        delete loaded;
        ASSERT_TRUE(source->SaveAs(Path(u"low.png").c_str(), depth));
        loaded = wBitmap::LoadFile(Path(u"low.png").c_str(), false, false);
        BitmapTestExpectQuarters(loaded, 0);
        delete loaded;
    }
    delete source;
}

TEST(wBitmap, BmpBytesRoundTrip)
{
    wBitmap* source = BitmapTestMake(16, 16, BitmapTestQuarters);
    ByteBuffer bytes;
    ASSERT_TRUE(wBitmap::WriteBmpBytes(source, bytes));
    EXPECT_EQ('B', bytes.Data()[0]);
    wBitmap back(0);
    ASSERT_TRUE(back.ReadBmpBytes(bytes));
    BitmapTestExpectQuarters(&back, 0);

    // The buffer still holds the picture from above; a failed write must empty it.
    EXPECT_FALSE(wBitmap::WriteBmpBytes(nullptr, bytes));
    EXPECT_TRUE(bytes.IsEmpty());
    // Likewise a failed read drops the picture that back had before.
    EXPECT_FALSE(back.ReadBmpBytes(bytes));
    EXPECT_FALSE(back.IsValid());
    delete source;
}

TEST(wBitmap, ConstructorsAndQueries)
{
    wBitmap empty(0);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(0, empty.GetSize().cx);
    EXPECT_EQ(0, empty.GetBitsPerPixel());
    EXPECT_EQ(nullptr, empty.Copy());
    EXPECT_EQ(nullptr, empty.CreateMask(RGBColour(0xFFFFFFFFu)));
    EXPECT_FALSE(empty.ToMonochrome());

    wBitmap mono(SIZE{ 10, 4 }, 1, 1);
    EXPECT_TRUE(mono.IsDib());
    EXPECT_EQ(1, mono.GetBitsPerPixel());
    EXPECT_EQ(1, mono.GetPlanes());
    // The cast chooses the constructor that takes a Display; with a null one the bitmap stays
    // empty.
    wBitmap none(SIZE{ 10, 4 }, static_cast<Display*>(nullptr));
    EXPECT_FALSE(none.IsValid());

    wBitmap strip(ResourceRef(IDB_STANDARD_IMAGES), false, false);
    ASSERT_TRUE(strip.IsValid());
    EXPECT_EQ(736, strip.GetSize().cx);
    EXPECT_EQ(16, strip.GetSize().cy);
    EXPECT_EQ(nullptr, strip.GetPalette());   // not device-independent
    wBitmap section(ResourceRef(IDB_TICK_BOX), false, true);
    ASSERT_TRUE(section.IsValid());
    wPalette* palette = section.GetPalette();
    ASSERT_NE(nullptr, palette);
    // Asking for zero entries with no buffer returns the number of entries in the palette.
    EXPECT_EQ(16, GetPaletteEntries(palette->Handle(), 0, 0, nullptr));
    delete palette;
    wBitmap missing(ResourceRef(31999), false, false);
    EXPECT_FALSE(missing.IsValid());

    // A shared handle outlives its wrapper.
    HBITMAP handle = CreateBitmap(2, 2, 1, 1, nullptr);
    delete new wBitmap(handle, false);
    // GetObjectType returns 0 for a handle that no longer exists, so it tells whether the wrapper
    // deleted the bitmap.
    EXPECT_EQ(OBJ_BITMAP, DWORD(GetObjectType(handle)));
    delete new wBitmap(handle, true);
    EXPECT_EQ(0u, DWORD(GetObjectType(handle)));
}

TEST(wBitmap, CopyScaleAndCrop)
{
    wBitmap* source = BitmapTestMake(16, 16, BitmapTestQuarters);
    SIZE flat = { 0, 5 };
    EXPECT_EQ(nullptr, source->Copy(&flat));
    wBitmap* copy = source->Copy();
    BitmapTestExpectQuarters(copy, 0);
    EXPECT_NE(copy->GetHandle(), source->GetHandle());
    delete copy;

    wBitmap* scaled = source->Copy();
    HBITMAP before = scaled->GetHandle();
    ASSERT_TRUE(scaled->Scale(SIZE{ 32, 8 }));
    EXPECT_NE(before, scaled->GetHandle());
    EXPECT_EQ(0u, DWORD(GetObjectType(before)));   // the old picture went with the copy
    EXPECT_EQ(32, scaled->GetSize().cx);
    EXPECT_EQ(8, scaled->GetSize().cy);
    // Width doubles and height halves, so (4, 6) comes from (2, 12) in the blue quarter and (30,
    // 6) from (15, 12) in the white one.
    EXPECT_EQ(RGB(0, 0, 255), BitmapTestPixel(scaled, 4, 6));
    EXPECT_EQ(RGB(255, 255, 255), BitmapTestPixel(scaled, 30, 6));
    delete scaled;

    // The right edge 5 lies before the left edge 10, so the rectangle is empty before any
    // clipping.
    EXPECT_EQ(nullptr, source->Crop(IntRect(10, 10, 5, 20)));
    EXPECT_EQ(nullptr, source->Crop(IntRect(20, 20, 30, 30)));   // nothing left after clipping
    // Clipped to (0, 0, 8, 8), exactly the red quarter. The right and bottom edges are exclusive,
    // so (7, 7) is its last pixel.
    wBitmap* corner = source->Crop(IntRect(-5, -5, 8, 8));
    ASSERT_NE(nullptr, corner);
    EXPECT_EQ(8, corner->GetSize().cx);
    EXPECT_EQ(8, corner->GetSize().cy);
    EXPECT_EQ(RGB(255, 0, 0), BitmapTestPixel(corner, 7, 7));
    delete corner;
    // Clipped at 16, which leaves 16 - 8 = 8 pixels each way, all white.
    wBitmap* last = source->Crop(IntRect(8, 8, 40, 40));
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(8, last->GetSize().cx);
    EXPECT_EQ(RGB(255, 255, 255), BitmapTestPixel(last, 0, 0));
    delete last;
    delete source;
}

// One colour per column, so x must stay within 0 to 3. Column 1 is one step of red short of white,
// to catch inexact matching.
COLORREF BitmapTestMaskPaint(int32_t x, int32_t y)
{
    static const COLORREF colours[4] = { RGB(255, 255, 255), RGB(254, 255, 255),
                                         RGB(192, 192, 192), RGB(0, 0, 0) };
    return colours[x];
}

TEST(wBitmap, MasksMarkTheTransparentColour)
{
    wBitmap* source = BitmapTestMake(4, 1, BitmapTestMaskPaint);
    struct Case { uint32_t colour; COLORREF expected[4]; };
    const COLORREF W = RGB(255, 255, 255);
    const COLORREF B = RGB(0, 0, 0);
    // White marks the pixels of the chosen colour and black the rest. The near-white at column 1
    // is black in all three rows.
    const Case cases[] = { { 0xFFFFFFFFu, { W, B, B, B } },
                           { RGB(192, 192, 192), { B, B, W, B } },
                           { RGB(0, 0, 0), { B, B, B, W } } };
    for (const Case& c : cases) {
        wBitmap* mask = source->CreateMask(RGBColour(c.colour));
        ASSERT_NE(nullptr, mask);
        EXPECT_EQ(1, mask->GetBitsPerPixel());
        EXPECT_TRUE(mask->IsDib());
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(c.expected[x], BitmapTestPixel(mask, x, 0)) << std::hex << c.colour << " " << x;
        delete mask;
    }
    // The source can be used again: it was handed back by the surfaces.
    EXPECT_EQ(RGB(192, 192, 192), BitmapTestPixel(source, 2, 0));
    delete source;
}

TEST(wBitmap, RecolourAndMonochrome)
{
    wBitmap* source = BitmapTestMake(4, 1, BitmapTestMaskPaint);
    // Bit by bit, a set source bit takes from the second colour and a clear one from the first.
    // Silver 0xC0 gives red 0x3F & 0xFF = 0x3F, green 0 and blue 0xC0 & 0xFF = 0xC0.
    wBitmap* recoloured = source->Recolour(RGBColour(255, 0, 0), RGBColour(0, 0, 255));
    ASSERT_NE(nullptr, recoloured);
    EXPECT_EQ(RGB(0, 0, 255), BitmapTestPixel(recoloured, 0, 0));   // white
    EXPECT_EQ(RGB(255, 0, 0), BitmapTestPixel(recoloured, 3, 0));   // black
    // Other values mix: silver takes bits of both.
    EXPECT_EQ(RGB(0x3F, 0, 0xC0), BitmapTestPixel(recoloured, 2, 0));
    delete recoloured;
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(BitmapTestMaskPaint(x, 0), BitmapTestPixel(source, x, 0)) << x;

    // Unlike Recolour, this changes the bitmap itself.
    ASSERT_TRUE(source->ToMonochrome());
    EXPECT_EQ(1, source->GetBitsPerPixel());
    // Silver turns white as well; of the four columns only black stays black.
    const COLORREF expected[4] = { RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                   RGB(0, 0, 0) };
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(expected[x], BitmapTestPixel(source, x, 0)) << x;
    delete source;
}

TEST_F(wBitmapFileTest, FindImageFilePrefersPngThenBmp)
{
    const std::u16string jpg = Path(u"intro.jpg");
    EXPECT_EQ("", VokTestNarrow(FindImageFile(jpg.c_str()).CStr()));
    EXPECT_EQ("", VokTestNarrow(FindImageFile(u"").CStr()));
    // One byte is no picture, so finding this file shows that its presence is enough and its
    // content does not count.
    Write(u"intro.bmp", reinterpret_cast<const uint8_t*>("x"), 1);
    EXPECT_EQ(VokTestNarrow(Path(u"intro.bmp").c_str()),
              VokTestNarrow(FindImageFile(jpg.c_str()).CStr()));
    Write(u"intro.png", reinterpret_cast<const uint8_t*>("x"), 1);
    EXPECT_EQ(VokTestNarrow(Path(u"intro.png").c_str()),
              VokTestNarrow(FindImageFile(jpg.c_str()).CStr()));
    // Both files exist now. A path that names intro.bmp gets that file, although intro.jpg, which
    // is not there, led to the PNG.
    EXPECT_EQ(VokTestNarrow(Path(u"intro.bmp").c_str()),
              VokTestNarrow(FindImageFile(Path(u"intro.bmp").c_str()).CStr()));
    EXPECT_EQ(VokTestNarrow(Path(u"intro.png").c_str()),
              VokTestNarrow(FindImageFile(Path(u"intro").c_str()).CStr()));
}
