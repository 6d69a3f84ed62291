/*
 * Checks a set of equally sized images that can keep masks and recoloured variants beside each
 * bitmap. The tests paint one small pattern, add it with silver as the transparent colour, draw it
 * on a dark blue canvas and then read or count pixels. Most drawing is done twice, with the direct
 * flag off and on, and both must give the same picture. Other tests cover choosing variants,
 * keeping the lists in step on removal, fitting bitmaps to the cell, cutting strips and taking in
 * icons.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstdlib>
#include <memory>

#include "app/Application.h"
#include "gui/draw/BitmapImageSet.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wIcon.h"
#include "gui/tests/DisplayTestCanvas.h"

namespace {

const COLORREF kSilver = RGB(192, 192, 192);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kYellow = RGB(255, 255, 0);
// Differs from every colour of the pattern and from the tints, so counting it shows exactly which
// canvas pixels were left alone.
const COLORREF kBackground = RGB(0, 0, 128);

// 8 x 8 on silver: a red block at (2..5, 2..5) with a green pixel at (3, 3).
COLORREF ImageSetTestPaint(int32_t x, int32_t y)
{
    if (x == 3 && y == 3)
        return kGreen;
    // The block holds 16 pixels, 15 red and one green, out of 64. The counts in the tests rest on
    // these numbers.
    return x >= 2 && x < 6 && y >= 2 && y < 6 ? kRed : kSilver;
}

wBitmap* ImageSetTestBitmap(int32_t width = 8, int32_t height = 8)
{
    HDC screen = GetDC(nullptr);
    // Made from the screen DC, because a bitmap compatible with a fresh memory DC would be
    // monochrome.
    HBITMAP handle = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, handle);
    // The 8 x 8 pattern is scaled to the size asked for. At 16 x 16 each pattern pixel becomes a 2
    // x 2 block; at 4 x 4 only pattern columns and rows 0, 2, 4 and 6 are taken.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            SetPixel(dc, x, y, ImageSetTestPaint(x * 8 / width, y * 8 / height));
    SelectObject(dc, old);
    DeleteDC(dc);
    return new wBitmap(handle, true);
}

COLORREF ImageSetTestPixel(wBitmap* bitmap, int32_t x, int32_t y)
{
    // A missing bitmap gives CLR_INVALID, so the caller's comparison fails instead of the test
    // crashing on a null pointer.
    if (!bitmap || !bitmap->GetHandle())
        return CLR_INVALID;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap->GetHandle());
    COLORREF pixel = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return pixel;
}

bool ImageSetTestNear(COLORREF a, COLORREF b)
{
    // Three levels per channel leave room for rounding in the blends; the pattern's colours lie
    // much further apart than that.
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= 3
           && std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= 3
           && std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= 3;
}

class BitmapImageSetTest : public ::testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    // The sets are locals of the test bodies, so they are already destroyed when the application
    // is deleted.
    void TearDown() override { delete m_app; }

    // Draws image 0 of the set at (4, 4) of a 16 x 16 canvas of the
    // background colour.
    void DrawOnCanvas(BitmapImageSet& set, DisplayTestCanvas& canvas, int32_t state,
                      RGBColour tint, double percent, const RGBColour* replacements, bool direct)
    {
        // The display draws into the canvas's own DC. Image pixel (x, y) lands on canvas (x + 4, y
        // + 4), so the tests find the red corner (2, 2) at (6, 6) and the green pixel (3, 3) at
        // (7, 7).
        Display display;
        display.BeginPaint(canvas.Dc());
        set.Draw(&display, 0, IntPoint(4, 4), state, tint, percent, replacements, direct);
        display.EndPaint();
    }

    Application* m_app = nullptr;
};

// Means no tint when passed as one, and as a pair it ends a replacement list. The lists are passed
// without a length, so leaving the pair out would let the reading run past the array.
const RGBColour kNoTint(0xFFFFFFFFu);

} // namespace

TEST_F(BitmapImageSetTest, MaskedDrawingKeepsTheBackground)
{
    BitmapImageSet set(SIZE{ 8, 8 }, BitmapImageSet::KeepMasks);
    ASSERT_EQ(0, set.Add(ImageSetTestBitmap(), nullptr, true, RGBColour(kSilver)));
    for (bool direct : { false, true }) {
        DisplayTestCanvas canvas(16, 16, kBackground);
        DrawOnCanvas(set, canvas, 0, kNoTint, 0, nullptr, direct);
        EXPECT_EQ(kRed, canvas.Pixel(6, 6)) << direct;
        EXPECT_EQ(kGreen, canvas.Pixel(7, 7)) << direct;
        EXPECT_EQ(15, canvas.Count(kRed)) << direct;
        EXPECT_EQ(0, canvas.Count(kSilver)) << direct;
        // Of 256 canvas pixels only the 16 inside the mask may change; the 48 silver ones of the
        // cell must not show.
        EXPECT_EQ(16 * 16 - 16, canvas.Count(kBackground)) << direct;
    }
    // Without masks the cell is copied as it is, whatever the tint or list.
    BitmapImageSet opaque(SIZE{ 8, 8 }, 0);
    ASSERT_EQ(0, opaque.Add(ImageSetTestBitmap(), nullptr, true, RGBColour(kSilver)));
    const RGBColour swap[4] = { RGBColour(kRed), RGBColour(kBlue), kNoTint, kNoTint };
    DisplayTestCanvas canvas(16, 16, kBackground);
    DrawOnCanvas(opaque, canvas, 0, RGBColour(kYellow), 50, swap, false);
    // All 64 pixels of the cell are copied: 48 silver and 15 red. The red count also shows that
    // the red-to-blue swap was ignored.
    EXPECT_EQ(64 - 16, canvas.Count(kSilver));
    EXPECT_EQ(15, canvas.Count(kRed));
}

TEST_F(BitmapImageSetTest, TintsAndReplacementsChangeOnlyTheInsideOfTheMask)
{
    BitmapImageSet set(SIZE{ 8, 8 }, BitmapImageSet::KeepMasks);
    ASSERT_EQ(0, set.Add(ImageSetTestBitmap(), nullptr, true, RGBColour(kSilver)));

    // Red to green, then green to blue: red ends blue, and so does green.
    const RGBColour chain[6] = { RGBColour(kRed), RGBColour(kGreen), RGBColour(kGreen),
                                 RGBColour(kBlue), kNoTint, kNoTint };
    // Green to yellow only: the red stays.
    const RGBColour single[4] = { RGBColour(kGreen), RGBColour(kYellow), kNoTint, kNoTint };
    // The expected colours come from the same Blend: red moves halfway to (255, 255, 0), and so
    // does green, each changing by about 127 in one channel.
    RGBColour halfRed(kRed);
    halfRed.Blend(RGBColour(kYellow), 50);
    RGBColour halfGreen(kGreen);
    halfGreen.Blend(RGBColour(kYellow), 50);
    struct Case
    {
        const char* what;
        RGBColour tint;
        double percent;
        const RGBColour* list;
        COLORREF red;
        COLORREF green;
    };
    // Replacement has to look at the original colours. In the case with both, green is found and
    // becomes yellow, and a yellow tint leaves that yellow; had the tint come first, green would
    // no longer match the list.
    const Case cases[] = {
        { "chain", kNoTint, 0, chain, kBlue, kBlue },
        { "single", kNoTint, 0, single, kRed, kYellow },
        { "half tint", RGBColour(kYellow), 50, nullptr, halfRed.Word(), halfGreen.Word() },
        { "half tint with list", RGBColour(kYellow), 50, single, halfRed.Word(), kYellow },
        { "solid tint", RGBColour(kBlue), 100, nullptr, kBlue, kBlue },
        { "zero tint", RGBColour(kBlue), 0, nullptr, kRed, kGreen },
    };
    for (const Case& c : cases) {
        for (bool direct : { false, true }) {
            DisplayTestCanvas canvas(16, 16, kBackground);
            DrawOnCanvas(set, canvas, 0, c.tint, c.percent, c.list, direct);
            EXPECT_TRUE(ImageSetTestNear(c.red, canvas.Pixel(6, 6)))
                << c.what << " " << std::hex << canvas.Pixel(6, 6);
            EXPECT_TRUE(ImageSetTestNear(c.green, canvas.Pixel(7, 7)))
                << c.what << " " << std::hex << canvas.Pixel(7, 7);
            EXPECT_EQ(16 * 16 - 16, canvas.Count(kBackground)) << c.what;
        }
    }
}

TEST_F(BitmapImageSetTest, StatesPickTheVariants)
{
    BitmapImageSet plain(SIZE{ 8, 8 }, BitmapImageSet::KeepMasks);
    ASSERT_EQ(0, plain.Add(ImageSetTestBitmap(), nullptr, true, RGBColour(kSilver)));
    DisplayTestCanvas canvas(16, 16, kBackground);
    // This set keeps no embossed variant, so asking for one falls back to the normal image.
    DrawOnCanvas(plain, canvas, BitmapImageSet::StateEmbossed, kNoTint, 0, nullptr, false);
    EXPECT_EQ(kRed, canvas.Pixel(6, 6));

    BitmapImageSet all(SIZE{ 8, 8 }, BitmapImageSet::KeepMasks | BitmapImageSet::KeepTextColoured
                                          | BitmapImageSet::KeepEmbossed);
    ASSERT_EQ(0, all.Add(ImageSetTestBitmap(), nullptr, true, RGBColour(kSilver)));
    ASSERT_EQ(1, all.Add(ImageSetTestBitmap(), nullptr, true, RGBColour(kSilver)));
    wBitmap* embossed = all.GetImage(0, BitmapImageSet::StateEmbossed);
    ASSERT_NE(nullptr, embossed);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The block's shape is drawn in the shadow colour at its own place, over a highlight copy
    // moved by one pixel down and right. Pixel (6, 6) is the block's corner (5, 5) moved, so only
    // the highlight shows there.
    EXPECT_EQ(shadow, ImageSetTestPixel(embossed, 2, 2));
    EXPECT_EQ(shadow, ImageSetTestPixel(embossed, 5, 5));
    EXPECT_EQ(highlight, ImageSetTestPixel(embossed, 6, 6));
    EXPECT_EQ(RGB(255, 255, 255), ImageSetTestPixel(embossed, 0, 0));
    // Text-coloured: black becomes the button text; the rest of the inside
    // keeps its colour, the outside is white.
    wBitmap* text = all.GetImage(0, BitmapImageSet::StateTextColoured);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(kRed, ImageSetTestPixel(text, 2, 2));
    EXPECT_EQ(RGB(255, 255, 255), ImageSetTestPixel(text, 0, 0));

    DisplayTestCanvas drawn(16, 16, kBackground);
    DrawOnCanvas(all, drawn, BitmapImageSet::StateEmbossed, kNoTint, 0, nullptr, false);
    EXPECT_EQ(shadow, drawn.Pixel(6, 6));

    // Removing keeps the lists together.
    EXPECT_FALSE(all.Remove(2));
    EXPECT_FALSE(all.Remove(-1));
    // The second image moves down to index 0 together with its mask and variants, and index 1 then
    // gives null. An index equal to the count, or below 0, is refused.
    EXPECT_TRUE(all.Remove(0));
    EXPECT_EQ(1, all.GetCount());
    EXPECT_NE(nullptr, all.GetMask(0));
    EXPECT_NE(nullptr, all.GetImage(0, BitmapImageSet::StateEmbossed));
    EXPECT_EQ(nullptr, all.GetImage(1, BitmapImageSet::StateEmbossed));

    // The clone has lists of its own, so clearing the original afterwards leaves its image count
    // at 1.
    std::unique_ptr<BitmapImageSet> copy(all.Clone());
    EXPECT_EQ(1, copy->GetCount());
    EXPECT_EQ(all.GetFlags(), copy->GetFlags());
    EXPECT_EQ(shadow, ImageSetTestPixel(copy->GetImage(0, BitmapImageSet::StateEmbossed), 2, 2));
    EXPECT_EQ(1, all.Clear());
    EXPECT_EQ(0, all.GetCount());
    EXPECT_EQ(1, copy->GetCount());
}

TEST_F(BitmapImageSetTest, BitmapsAreFittedToTheCell)
{
    BitmapImageSet set(SIZE{ 8, 8 }, BitmapImageSet::KeepMasks);
    EXPECT_EQ(-1, set.Add(nullptr, nullptr, true, kNoTint));
    std::unique_ptr<wBitmap> large(ImageSetTestBitmap(16, 16));
    // With false the caller keeps the bitmap, so the set must fit a copy: the original is still 16
    // wide afterwards. With true the bitmap is handed over, and the test does not delete it.
    ASSERT_EQ(0, set.Add(large.get(), nullptr, false, RGBColour(kSilver)));
    EXPECT_EQ(16, large->GetSize().cx);
    wBitmap* fitted = set.GetImage(0, 0);
    ASSERT_NE(nullptr, fitted);
    EXPECT_EQ(8, fitted->GetSize().cx);
    EXPECT_EQ(8, fitted->GetSize().cy);
    EXPECT_EQ(kRed, ImageSetTestPixel(fitted, 4, 4));

    // Replacing: in place, past the end refused, below 0 appends.
    EXPECT_EQ(1, set.Replace(0, ImageSetTestBitmap(4, 4), nullptr, true, RGBColour(kSilver)));
    EXPECT_EQ(0, set.Replace(1, ImageSetTestBitmap(), nullptr, true, RGBColour(kSilver)));
    EXPECT_EQ(0, set.Replace(0, nullptr, nullptr, true, RGBColour(kSilver)));
    EXPECT_EQ(1, set.Replace(-1, ImageSetTestBitmap(), nullptr, true, RGBColour(kSilver)));
    EXPECT_EQ(2, set.GetCount());

    // A strip of three cells, and a start past its end.
    HDC screen = GetDC(nullptr);
    HBITMAP handle = CreateCompatibleBitmap(screen, 24, 8);
    ReleaseDC(nullptr, screen);
    // A count of -1 takes every cell from the start: 24 / 8 gives three, and 2 + 3 makes five.
    EXPECT_EQ(3, set.AddStrip(new wBitmap(handle, true), SIZE{ 8, 8 }, 0, -1, true, kNoTint));
    EXPECT_EQ(5, set.GetCount());
    std::unique_ptr<wBitmap> strip(ImageSetTestBitmap(24, 8));
    EXPECT_EQ(0, set.AddStrip(strip.get(), SIZE{ 8, 8 }, 3, -1, false, kNoTint));
    // Only cell 2 is left from this start, so the nine asked for are cut to one.
    EXPECT_EQ(1, set.AddStrip(strip.get(), SIZE{ 8, 8 }, 2, 9, false, kNoTint));

    BitmapImageSet standard(SIZE{ 16, 16 }, 0);
    EXPECT_EQ(46, standard.AddStandardImages());
}

TEST_F(BitmapImageSetTest, IconsNeedColourAndMask)
{
    BitmapImageSet set(SIZE{ 16, 16 }, BitmapImageSet::KeepMasks);
    // A monochrome icon has no colour bitmap.
    BYTE andBits[32 * 2];
    BYTE xorBits[32 * 2];
    memset(andBits, 0xFF, sizeof andBits);
    memset(xorBits, 0, sizeof xorBits);
    // AND bits of 1 with XOR bits of 0 leave the screen as it is, so this icon is fully
    // transparent.
    HICON mono = CreateIcon(GetModuleHandleW(nullptr), 16, 16, 1, 1, andBits, xorBits);
    ASSERT_NE(nullptr, mono);
    EXPECT_EQ(-1, set.AddIcon(new wIcon(mono, true), true));
    EXPECT_EQ(0, set.GetCount());

    // A colour icon: red square in the middle, the rest transparent.
    std::unique_ptr<wBitmap> colour(ImageSetTestBitmap(16, 16));
    BitmapImageSet source(SIZE{ 16, 16 }, BitmapImageSet::KeepMasks);
    ASSERT_EQ(0, source.Add(colour.get(), nullptr, false, RGBColour(kSilver)));
    ICONINFO info = {};
    info.fIcon = TRUE;
    // Windows combines an icon's colour bits with the screen wherever the mask is set, so the
    // outside must be black to leave the background unchanged.
    std::unique_ptr<wBitmap> black(source.MakeImageOnColour(0, RGBColour(0, 0, 0)));
    ASSERT_NE(nullptr, black);
    info.hbmColor = black->GetHandle();
    info.hbmMask = source.GetMask(0)->GetHandle();
    // CreateIconIndirect copies both bitmaps, so source and black still own theirs.
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(nullptr, icon);
    ASSERT_EQ(0, set.AddIcon(new wIcon(icon, true), true));
    DisplayTestCanvas canvas(32, 32, kBackground);
    Display display;
    display.BeginPaint(canvas.Dc());
    set.Draw(&display, 0, IntPoint(4, 4), 0, kNoTint, 0, nullptr, false);
    display.EndPaint();
    // The pattern is doubled here, so the block covers 4 to 11 of the image. Image pixel (5, 5) is
    // pattern pixel (2, 2), which is red, and 8 x 8 pixels of the canvas are covered.
    EXPECT_EQ(kRed, canvas.Pixel(4 + 5, 4 + 5));
    EXPECT_EQ(kBackground, canvas.Pixel(4, 4));
    EXPECT_EQ(32 * 32 - 8 * 8, canvas.Count(kBackground));
}
