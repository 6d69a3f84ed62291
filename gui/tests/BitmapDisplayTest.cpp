/*
 * Checks off-screen drawing surfaces by painting into small bitmaps and reading single pixels back
 * through GDI. The helpers build a filled surface and a tile whose one black corner shows where
 * each copy of it starts. The tests cover who owns the bitmap, copying, stretching, tiling,
 * backgrounds and tinting through a mask. Surfaces are made from a screen display that the fixture
 * opens before each test and closes after it. The two tint tests depend on the global application
 * pointer: one needs it null, the other sets it and has to put it back.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"

namespace {

// An off-screen surface over a new screen-compatible bitmap filled with a colour.
BitmapDisplay* SurfaceTestMake(Display* screen, int32_t width, int32_t height, COLORREF fill)
{
    // The surface takes over the new bitmap and deletes it with itself, unless SetBitmap takes it
    // out first. The caller deletes the surface.
    BitmapDisplay* surface = new BitmapDisplay(new wBitmap(SIZE{ width, height }, screen), screen);
    wBrush brush{ RGBColour(uint32_t(fill)) };
    surface->FillRect(IntRect(0, 0, width, height), &brush);
    return surface;
}

COLORREF SurfaceTestPixel(BitmapDisplay* surface, int32_t x, int32_t y)
{
    return GetPixel(surface->GetDC(), x, y);
}

// 32 x 32 (or the size given): red, with the top-left pixel black.
wBitmap* SurfaceTestTile(Display* screen, int32_t size)
{
    BitmapDisplay* surface = SurfaceTestMake(screen, size, size, RGB(255, 0, 0));
    SetPixel(surface->GetDC(), 0, 0, RGB(0, 0, 0));
    // Taking the bitmap out before the surface is deleted keeps it alive; the caller then owns the
    // tile.
    wBitmap* bitmap = surface->SetBitmap(nullptr);
    delete surface;
    return bitmap;
}

class BitmapDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override { m_screen.BeginPaint(); }
    void TearDown() override { m_screen.EndPaint(); }
    Display m_screen;
};

} // namespace

TEST_F(BitmapDisplayTest, HandsItsBitmapBackOrDeletesIt)
{
    wBitmap* first = new wBitmap(SIZE{ 8, 6 }, &m_screen);
    wBitmap* second = new wBitmap(SIZE{ 3, 3 }, &m_screen);
    // The raw handle is kept because the wrapper will already be deleted when the handle is
    // checked at the end.
    HBITMAP secondHandle = second->GetHandle();
    {
        BitmapDisplay surface(first, &m_screen);
        EXPECT_EQ(Display::KindOffscreen, surface.Kind());
        EXPECT_EQ(1, surface.Depth());
        EXPECT_EQ(8, surface.GetSize().cx);
        EXPECT_EQ(6, surface.GetSize().cy);
        wBrush red(RGBColour(255, 0, 0));
        surface.FillRect(IntRect(0, 0, 8, 6), &red);
        // Each SetBitmap returns the bitmap held until then and gives up ownership of it. Here
        // first comes out for second, then second comes out for nothing, which leaves size 0. The
        // last call returns null because nothing was held, and leaves second to be deleted with
        // the surface.
        EXPECT_EQ(first, surface.SetBitmap(second));
        EXPECT_EQ(3, surface.GetSize().cx);
        EXPECT_EQ(second, surface.SetBitmap(nullptr));
        EXPECT_EQ(0, surface.GetSize().cx);
        EXPECT_EQ(nullptr, surface.SetBitmap(second));
    }
    // The drawing stayed in the bitmap handed back; the one held was deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    // GDI lets a bitmap be selected into only one DC at a time, so this works only once the
    // surface has let go of it. Pixel (7, 5) is the last one of the 8 x 6 fill.
    HGDIOBJ old = SelectObject(dc, first->GetHandle());
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 7, 5));
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(0u, DWORD(GetObjectType(secondHandle)));
    delete first;
}

TEST_F(BitmapDisplayTest, CopyToKeepsOrRestoresTheTargetsModes)
{
    BitmapDisplay* source = SurfaceTestMake(&m_screen, 8, 8, RGB(0, 0, 255));
    SetPixel(source->GetDC(), 0, 0, RGB(255, 0, 0));
    BitmapDisplay* target = SurfaceTestMake(&m_screen, 16, 16, RGB(255, 255, 255));
    HDC dc = target->GetDC();
    // Both values differ from what a HALFTONE copy sets up, so a mode or origin that is not
    // restored shows.
    SetStretchBltMode(dc, BLACKONWHITE);
    SetBrushOrgEx(dc, 3, 3, nullptr);
    POINT origin = {};

    // The source rectangle comes first, then the target one: source pixel (0, 0) lands on (8, 8),
    // and (7, 7) stays white.
    EXPECT_NE(0, source->CopyTo(target, IntRect(0, 0, 8, 8), IntRect(8, 8, 16, 16), SRCCOPY,
                                HALFTONE));
    EXPECT_EQ(BLACKONWHITE, GetStretchBltMode(dc));
    GetBrushOrgEx(dc, &origin);
    EXPECT_EQ(3, origin.x);
    EXPECT_EQ(RGB(255, 0, 0), SurfaceTestPixel(target, 8, 8));
    EXPECT_EQ(RGB(255, 255, 255), SurfaceTestPixel(target, 7, 7));

    // Unlike CopyTo, the whole-bitmap copy restores only the stretch mode; the brush origin is
    // left at (0, 0) instead of (3, 3).
    EXPECT_NE(0, source->CopyBitmapTo(target, SRCCOPY, HALFTONE));
    EXPECT_EQ(BLACKONWHITE, GetStretchBltMode(dc));
    GetBrushOrgEx(dc, &origin);
    EXPECT_EQ(0, origin.x);
    EXPECT_EQ(0, origin.y);
    EXPECT_EQ(RGB(0, 0, 255), SurfaceTestPixel(target, 15, 15));

    // BeginPaint was not called on this display, so it has no DC to copy into and the result is 0.
    Display noDc;
    EXPECT_EQ(0, source->CopyTo(&noDc, IntRect(0, 0, 8, 8), IntRect(0, 0, 8, 8), SRCCOPY, 0));
    delete target;
    delete source;
}

TEST_F(BitmapDisplayTest, CopyBitmapToTakesThePartInsideTheSource)
{
    BitmapDisplay* source = SurfaceTestMake(&m_screen, 8, 8, RGB(0, 0, 255));
    wBrush green(RGBColour(0, 255, 0));
    source->FillRect(IntRect(4, 4, 8, 8), &green);
    BitmapDisplay* target = SurfaceTestMake(&m_screen, 4, 4, RGB(255, 255, 255));

    source->CopyBitmapTo(target, IntRect(20, 20, 30, 30));   // outside: an empty source
    EXPECT_EQ(RGB(255, 255, 255), SurfaceTestPixel(target, 1, 1));
    // The rectangle is cut to the source, leaving (4, 4) to (8, 8). That 4 x 4 green part fills
    // the 4 x 4 target exactly, so both of its corners are green.
    EXPECT_NE(0, source->CopyBitmapTo(target, IntRect(4, 4, 100, 100)));
    EXPECT_EQ(RGB(0, 255, 0), SurfaceTestPixel(target, 0, 0));
    EXPECT_EQ(RGB(0, 255, 0), SurfaceTestPixel(target, 3, 3));

    BitmapDisplay empty(nullptr, &m_screen);
    EXPECT_EQ(0, source->CopyBitmapTo(&empty, SRCCOPY, 0));
    delete target;
    delete source;
}

TEST_F(BitmapDisplayTest, DrawsPlainAndStretched)
{
    BitmapDisplay* canvas = SurfaceTestMake(&m_screen, 12, 12, RGB(255, 255, 255));
    wBitmap* tile = SurfaceTestTile(&m_screen, 2);
    // The 2 x 2 tile covers pixels 3 and 4 in each direction, so (5, 5) is the first untouched one
    // on the diagonal.
    EXPECT_NE(0, canvas->DrawBitmap(IntPoint(3, 3), tile, SRCCOPY, true));
    EXPECT_EQ(RGB(0, 0, 0), SurfaceTestPixel(canvas, 3, 3));
    EXPECT_EQ(RGB(255, 0, 0), SurfaceTestPixel(canvas, 4, 4));
    EXPECT_EQ(RGB(255, 255, 255), SurfaceTestPixel(canvas, 5, 5));
    // Each tile pixel becomes a 2 x 2 block: black at 6 to 7, red from 8 to 9. COLORONCOLOR does
    // not mix neighbours, so the colours stay exact.
    EXPECT_NE(0, canvas->StretchBitmap(IntRect(6, 6, 10, 10), tile, SRCCOPY, false, COLORONCOLOR));
    EXPECT_EQ(RGB(0, 0, 0), SurfaceTestPixel(canvas, 7, 7));
    EXPECT_EQ(RGB(255, 0, 0), SurfaceTestPixel(canvas, 8, 9));
    EXPECT_EQ(0, canvas->DrawBitmap(IntPoint(0, 0), nullptr, SRCCOPY, false));
    delete tile;
    delete canvas;
}

TEST_F(BitmapDisplayTest, TilesFromTheAnchor)
{
    wBitmap* tile = SurfaceTestTile(&m_screen, 32);
    // The black corner repeats every 32 pixels from the start of the tiling. With anchor 0 that is
    // the rectangle's corner, so 40 + 32 gives 72; with anchor 1 it is (0, 0) here, so 64 is
    // black. A white value of -1 means there is no such pixel to check.
    struct Case { IntRect rect; bool clip; int32_t anchor; int32_t black; int32_t white; };
    const Case cases[] = {
        { IntRect(0, 0, 100, 100), false, 0, 128, -1 },   // last tiles beyond the rectangle
        { IntRect(0, 0, 100, 100), true, 0, 96, 128 },
        { IntRect(40, 40, 100, 100), true, 0, 72, 39 },
        { IntRect(40, 40, 100, 100), true, 1, 64, 39 },   // no window: offset (0, 0)
    };
    for (const Case& c : cases) {
        BitmapDisplay* canvas = SurfaceTestMake(&m_screen, 170, 170, RGB(255, 255, 255));
        canvas->TileBitmap(tile, c.rect, c.clip, c.anchor);
        EXPECT_EQ(RGB(0, 0, 0), SurfaceTestPixel(canvas, c.black, c.black)) << c.anchor;
        if (c.white >= 0) {
            EXPECT_EQ(RGB(255, 255, 255), SurfaceTestPixel(canvas, c.white, c.white)) << c.anchor;
        }
        // The unclipped case draws a tile corner at 128, beyond the rectangle's edge at 100;
        // clipping has to keep it out.
        if (c.clip) {
            EXPECT_EQ(RGB(255, 255, 255), SurfaceTestPixel(canvas, 128, 128));
        }
        delete canvas;
    }
    delete tile;
}

TEST_F(BitmapDisplayTest, BackgroundFillsTheMarginTheViewportUncovers)
{
    wBitmap* tile = SurfaceTestTile(&m_screen, 10);
    for (bool stretch : { false, true }) {
        BitmapDisplay* canvas = SurfaceTestMake(&m_screen, 60, 20, RGB(255, 255, 255));
        // Logical (0, 0) now lies at device x 20, so the tile starts there and the 20 pixels to
        // its left are the margin to be filled green.
        canvas->SetViewportOrg(IntPoint(20, 0));
        canvas->DrawBackgroundBitmap(tile, stretch, false, RGBColour(0, 255, 0), COLORONCOLOR);
        canvas->SetViewportOrg(IntPoint(0, 0));   // read back in device pixels
        EXPECT_EQ(RGB(0, 255, 0), SurfaceTestPixel(canvas, 10, 5)) << stretch;
        EXPECT_EQ(RGB(255, 0, 0), SurfaceTestPixel(canvas, 25, 5)) << stretch;
        EXPECT_EQ(RGB(0, 0, 0), SurfaceTestPixel(canvas, 20, 0)) << stretch;
        delete canvas;
    }
    delete tile;
}

TEST_F(BitmapDisplayTest, TintMovesMaskedPixelsHalfWay)
{
    ASSERT_EQ(nullptr, *Application::Instance());   // no AlphaBlend: pixel by pixel
    BitmapDisplay* canvas = SurfaceTestMake(&m_screen, 4, 1, RGB(0, 0, 200));
    Display* none = nullptr;
    // A one-bit mask: black pixels are tinted, white ones are left alone. Only x 0 and x 2 are
    // made black.
    BitmapDisplay mask(new wBitmap(SIZE{ 4, 1 }, 1, 1), none);
    PatBlt(mask.GetDC(), 0, 0, 4, 1, WHITENESS);
    SetPixel(mask.GetDC(), 0, 0, RGB(0, 0, 0));
    SetPixel(mask.GetDC(), 2, 0, RGB(0, 0, 0));
    EXPECT_EQ(1, canvas->TintThroughMask(IntPoint(0, 0), &mask, SIZE{ 4, 1 }, RGBColour(255, 0, 0),
                                         50));
    // Halfway from (0, 0, 200) to (255, 0, 0): red 127.5 is cut to 127, and blue is 100.
    EXPECT_EQ(RGB(127, 0, 100), SurfaceTestPixel(canvas, 0, 0));
    EXPECT_EQ(RGB(0, 0, 200), SurfaceTestPixel(canvas, 1, 0));
    EXPECT_EQ(RGB(127, 0, 100), SurfaceTestPixel(canvas, 2, 0));
    EXPECT_EQ(0, canvas->TintThroughMask(IntPoint(0, 0), &mask, SIZE{ 0, 1 }, RGBColour(0, 0, 0),
                                         50));
    delete canvas;
}

// With AlphaBlend at hand only the masked pixels change too.
TEST_F(BitmapDisplayTest, AlphaBlendTintLeavesUnmaskedPixels)
{
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    *Application::Instance() = app;
    // Skipping must also delete the application and clear the global pointer, because the
    // pixel-by-pixel test asserts that it is null.
    if (!app->AlphaBlendEntry()) {
        delete app;
        *Application::Instance() = nullptr;
        GTEST_SKIP() << "no AlphaBlend";
    }
    BitmapDisplay* canvas = SurfaceTestMake(&m_screen, 4, 1, RGB(0, 0, 200));
    Display* none = nullptr;
    BitmapDisplay mask(new wBitmap(SIZE{ 4, 1 }, 1, 1), none);
    PatBlt(mask.GetDC(), 0, 0, 4, 1, WHITENESS);
    SetPixel(mask.GetDC(), 0, 0, RGB(0, 0, 0));
    SetPixel(mask.GetDC(), 2, 0, RGB(0, 0, 0));
    EXPECT_NE(0, canvas->TintThroughMask(IntPoint(0, 0), &mask, SIZE{ 4, 1 }, RGBColour(255, 0, 0),
                                         50));
    // A byte-sized alpha cannot hold exactly one half, so red and blue may be off by two. Green is
    // 0 in both colours and must stay exact.
    for (int32_t x : { 0, 2 }) {
        COLORREF pixel = SurfaceTestPixel(canvas, x, 0);
        EXPECT_NEAR(GetRValue(pixel), 127, 2) << x;
        EXPECT_EQ(GetGValue(pixel), 0) << x;
        EXPECT_NEAR(GetBValue(pixel), 100, 2) << x;
    }
    EXPECT_EQ(RGB(0, 0, 200), SurfaceTestPixel(canvas, 1, 0));
    EXPECT_EQ(RGB(0, 0, 200), SurfaceTestPixel(canvas, 3, 0));
    delete canvas;
    delete app;
    *Application::Instance() = nullptr;
}
