/*
 * Checks the shape drawing of Display by painting into a memory canvas and reading the pixels
 * back. The fixture opens a paint scope on the canvas before a test and closes it afterwards, so
 * test bodies draw at once and then compare colours or count pixels. Pens and brushes pushed by a
 * test are locals and are popped before it ends, because a Display deletes whatever is still on
 * its stacks when it dies. The last test uses a second Display without a scope to show that
 * nothing reaches the canvas.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "core/PointList.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wIcon.h"
#include "gui/draw/wPen.h"
#include "gui/tests/DisplayTestCanvas.h"

namespace {

const COLORREF ShapesWhite = RGB(255, 255, 255);
const COLORREF ShapesRed = RGB(255, 0, 0);
const COLORREF ShapesBlue = RGB(0, 0, 255);

class DisplayShapesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The Application has to exist before any drawing, since the gradient code depends on the
        // optional libraries it holds.
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_canvas = new DisplayTestCanvas(120, 60);
        m_display.BeginPaint(m_canvas->Dc());
    }
    void TearDown() override
    {
        // The scope must end while the canvas DC still exists. m_display is a member, so it is
        // destroyed after this method, when canvas and application are already gone.
        m_display.EndPaint();
        delete m_canvas;
        delete m_app;
    }
    COLORREF At(int32_t x, int32_t y) const { return m_canvas->Pixel(x, y); }

    Application* m_app;
    DisplayTestCanvas* m_canvas;
    Display m_display;
};

} // namespace

TEST_F(DisplayShapesTest, PixelsAndClippedLinesWithTheTopPen)
{
    IntPoint p(3, 4);
    m_display.SetPixel(p, RGBColour(1, 2, 3));
    EXPECT_EQ(RGBColour(1, 2, 3), m_display.GetPixel(p));
    IntPoint q(5, 5);
    // With no colour argument the top pen decides, and with an empty pen stack the pixel is black.
    m_display.SetPixel(q);
    EXPECT_EQ(RGB(0, 0, 0), At(5, 5));

    // Without a pen the end pixel is left out.
    IntPoint a(10, 10);
    IntPoint b(20, 10);
    m_display.DrawLineClipped(a, b, true);
    EXPECT_EQ(RGB(0, 0, 0), At(19, 10));
    EXPECT_EQ(ShapesWhite, At(20, 10));

    wPen red(RGBColour(255, 0, 0));
    m_display.PushPen(&red);
    IntPoint c(10, 20);
    IntPoint d(20, 20);
    // With a pen pushed the end point is painted too, so this line covers x = 10 to 20, eleven
    // pixels instead of ten.
    m_display.DrawLineClipped(c, d, true);
    EXPECT_EQ(ShapesRed, At(10, 20));
    EXPECT_EQ(ShapesRed, At(20, 20));
    IntPoint e(30, 30);
    m_display.SetPixel(e);
    EXPECT_EQ(ShapesRed, At(30, 30));
    // The pen is a local, so it has to leave the stack before it goes out of scope.
    m_display.PopPen();
}

TEST_F(DisplayShapesTest, OutlineClosesTheRectangleUnlikeRectangle)
{
    // DrawOutline includes the right and bottom coordinates: this outline spans 11 x 6 pixels and
    // touches (10, 5). DrawRectangle below leaves them out, so (29, 4) is its last corner and (30,
    // 5) stays white.
    IntRect outline(0, 0, 10, 5);
    EXPECT_NE(0, m_display.DrawOutline(outline));
    EXPECT_EQ(RGB(0, 0, 0), At(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), At(10, 5));
    EXPECT_EQ(ShapesWhite, At(5, 2));   // not filled

    m_display.DrawRectangle(IntRect(20, 0, 30, 5));
    EXPECT_EQ(RGB(0, 0, 0), At(20, 0));
    EXPECT_EQ(RGB(0, 0, 0), At(29, 4));
    EXPECT_EQ(ShapesWhite, At(30, 5));
}

TEST_F(DisplayShapesTest, FillRectUsesTheGivenOrTopBrushOnly)
{
    m_display.FillRect(IntRect(0, 0, 10, 10));   // no brush at all
    EXPECT_EQ(100, m_canvas->Count(ShapesWhite, 0, 0, 10, 10));

    wBrush blue(RGBColour(0, 0, 255));
    m_display.PushBrush(&blue);
    m_display.FillRect(IntRect(0, 0, 10, 10));
    EXPECT_EQ(100, m_canvas->Count(ShapesBlue, 0, 0, 10, 10));
    wBrush red(RGBColour(255, 0, 0));
    // A brush passed in wins over the blue one on the stack, and 5 x 5 pixels turn red.
    m_display.FillRect(IntRect(0, 0, 5, 5), &red);
    EXPECT_EQ(25, m_canvas->Count(ShapesRed));
    m_display.PopBrush();

    m_canvas->Clear(ShapesWhite);
    // The frame is one pixel wide and lies inside the rectangle: 6 x 6 less the inner 4 x 4 is 36
    // - 16 = 20 pixels.
    m_display.FrameRect(IntRect(0, 0, 6, 6), &red);
    EXPECT_EQ(20, m_canvas->Count(ShapesRed));
    // The brush stack is empty again here, so a null brush leaves nothing to paint with and the
    // red count stays at 20.
    m_display.FrameRect(IntRect(20, 0, 26, 6), nullptr);
    EXPECT_EQ(20, m_canvas->Count(ShapesRed));
    // Inverting turns the 16 white inner pixels black. The red border becomes cyan and so does not
    // add to the count.
    m_display.InvertRect(IntRect(0, 0, 6, 6));
    EXPECT_EQ(16, m_canvas->Count(RGB(0, 0, 0)));
}

TEST_F(DisplayShapesTest, FillRectExceptFillsTheBandsAroundInner)
{
    wBrush red(RGBColour(255, 0, 0));
    // When the inner rectangle equals the outer one, all four bands are empty.
    m_display.FillRectExcept(IntRect(0, 0, 20, 20), IntRect(0, 0, 20, 20), &red);
    EXPECT_EQ(0, m_canvas->Count(ShapesRed));

    m_display.FillRectExcept(IntRect(0, 0, 20, 20), IntRect(5, 5, 15, 15), &red);
    EXPECT_EQ(400 - 100, m_canvas->Count(ShapesRed, 0, 0, 20, 20));
    EXPECT_EQ(ShapesWhite, At(10, 10));
    EXPECT_EQ(0, m_canvas->Count(ShapesRed, 20, 0, 120, 60));
}

TEST_F(DisplayShapesTest, HatchMarksEverySecondDiagonalFromTheOrigin)
{
    // The rectangles differ in the parity of left + top and in shape: two squares, one wide and
    // one tall. A pattern that started from the corner of the rectangle would pass for the first
    // and fail for the others.
    const IntRect rects[] = { IntRect(0, 0, 4, 4), IntRect(1, 0, 5, 4), IntRect(3, 2, 12, 7),
                              IntRect(2, 3, 5, 13) };
    for (const IntRect& r : rects) {
        m_canvas->Clear(ShapesWhite);
        m_display.HatchRect(r, RGBColour(255, 0, 0));
        // The sweep goes past the furthest edges, 12 across and 13 down, so a line that overshoots
        // its rectangle is caught as well.
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                // The parity counts from the canvas origin. In the rectangle at (1, 0) the corner
                // has sum 1 and stays white, while (2, 0) is red. Hatches of neighbouring
                // rectangles therefore join without a seam.
                COLORREF expected = inside && (x + y) % 2 == 0 ? ShapesRed : ShapesWhite;
                EXPECT_EQ(expected, At(x, y)) << r.left << "," << r.top << " at " << x << ","
                                              << y;
            }
        }
    }
    // The hatch must not leave a pen of its own on the stack.
    EXPECT_EQ(0, m_display.PenCount());
}

TEST_F(DisplayShapesTest, PolygonsOutlineWithPenOrBrushColour)
{
    wPen red(RGBColour(255, 0, 0));
    m_display.PushPen(&red);
    IntPoint triangle[3] = { { 10, 10 }, { 40, 10 }, { 10, 40 } };
    EXPECT_NE(0, m_display.DrawPolygon(triangle, 3, true));   // no brush: the pen
    EXPECT_EQ(ShapesRed, At(10, 10));

    wBrush blue(RGBColour(0, 0, 255));
    m_display.PushBrush(&blue);
    IntPoint other[3] = { { 60, 10 }, { 90, 10 }, { 60, 40 } };
    // With a brush on the stack its colour takes over both the outline, seen at (60, 10), and the
    // inside, seen at (65, 15). The red pen is set aside for the call and is still the top pen
    // afterwards.
    m_display.DrawPolygon(other, 3, true);
    EXPECT_EQ(ShapesBlue, At(60, 10));
    EXPECT_EQ(ShapesBlue, At(65, 15));
    EXPECT_EQ(&red, m_display.GetPen());
    m_display.PopBrush();
    m_display.PopPen();

    m_canvas->Clear(ShapesWhite);
    m_display.PushPen(&red);
    wBrush green(RGBColour(0, 255, 0));
    IntPoint filled[4] = { { 10, 10 }, { 30, 10 }, { 30, 30 }, { 10, 30 } };
    // The red pen is pushed on purpose, to show that a plain fill ignores it. The green brush is
    // passed in and must not remain on the stack.
    m_display.FillPolygon(filled, 4, &green);
    EXPECT_EQ(RGB(0, 255, 0), At(20, 20));
    EXPECT_EQ(0, m_canvas->Count(ShapesRed));   // filled, not outlined
    EXPECT_EQ(0, m_display.BrushCount());
    m_display.PopPen();
}

TEST_F(DisplayShapesTest, FlatTrianglesTakeTheMeanColour)
{
    // Three points and three colours make one triangle, so the count passed below is 2 for six
    // entries. Both triangles share the diagonal x + y = 40, which puts (5, 5) in the first and
    // (35, 35) in the second.
    IntPoint points[6] = { { 0, 0 }, { 40, 0 }, { 0, 40 }, { 40, 0 }, { 40, 40 }, { 0, 40 } };
    RGBColour colours[6] = { RGBColour(30, 0, 0), RGBColour(60, 0, 0), RGBColour(90, 0, 0),
                             RGBColour(0, 0, 3), RGBColour(0, 0, 6), RGBColour(0, 0, 9) };
    EXPECT_EQ(0, m_display.FillGradientTriangles(points, colours, 0, true));
    EXPECT_EQ(1, m_display.FillGradientTriangles(points, colours, 2, true));
    // The flat colour is the mean of the three corners: (30 + 60 + 90) / 3 = 60 red, and (3 + 6 +
    // 9) / 3 = 6 blue for the second triangle.
    EXPECT_EQ(RGB(60, 0, 0), At(5, 5));
    EXPECT_EQ(RGB(0, 0, 6), At(35, 35));

    m_canvas->Clear(ShapesWhite);
    // Without the flat flag the exact shade at a point is not fixed here, so it is enough that
    // something was painted.
    EXPECT_NE(0, m_display.FillGradientTriangles(points, colours, 2, false));
    EXPECT_NE(ShapesWhite, At(5, 5));
}

TEST_F(DisplayShapesTest, GradientBandsWithoutGradientFill)
{
    // Dropping the libraries first makes the fill use its own bands, whose colours can be checked
    // exactly.
    m_app->FreeOptionalLibraries();
    IntRect rect(0, 0, 100, 10);
    RGBColour from(0, 0, 0);
    RGBColour to(90, 180, 255);
    // Step 10 over 100 pixels gives ten bands with nine colour steps between them, so the first
    // band has exactly the start colour and the last exactly the end colour. Red rises by 90 / 9 =
    // 10 and green by 180 / 9 = 20 a band.
    m_display.FillGradientH(rect, from, to, 10);
    EXPECT_EQ(RGB(0, 0, 0), At(0, 5));
    EXPECT_EQ(RGB(0, 0, 0), At(9, 5));
    EXPECT_EQ(RGB(10, 20, 28), At(10, 5));   // 255 / 9 = 28.33
    EXPECT_EQ(RGB(90, 180, 255), At(99, 9));
    int32_t changes = 0;
    for (int32_t x = 1; x < 100; ++x)
        changes += At(x, 5) != At(x - 1, 5) ? 1 : 0;
    EXPECT_EQ(9, changes);

    // Step 1 draws lines; a reversed rectangle is turned round with its colours.
    m_canvas->Clear(ShapesWhite);
    IntRect reversed(0, 30, 10, 20);
    RGBColour top(255, 0, 0);
    RGBColour bottom(0, 0, 255);
    // The rectangle and both colours are passed by reference and change for the caller: top and
    // bottom edge swap, and so do the colours, which keeps red at y = 29 and blue at y = 20.
    m_display.FillGradientV(reversed, top, bottom, 1);
    EXPECT_EQ(IntRect(0, 20, 10, 30), reversed);
    EXPECT_EQ(RGBColour(0, 0, 255), top);
    EXPECT_EQ(ShapesBlue, At(5, 20));
    EXPECT_EQ(ShapesRed, At(5, 29));
    EXPECT_EQ(ShapesWhite, At(5, 30));
    EXPECT_EQ(ShapesWhite, At(10, 25));

    IntRect empty(5, 0, 5, 10);
    m_canvas->Clear(ShapesWhite);
    m_display.FillGradientH(empty, top, bottom, 1);
    // The two colours were swapped by the call above, so both are counted.
    EXPECT_EQ(0, m_canvas->Count(ShapesBlue) + m_canvas->Count(ShapesRed));
    EXPECT_EQ(0, m_display.PenCount());
}

TEST_F(DisplayShapesTest, GradientFillRunsFromEdgeToEdge)
{
    if (!m_app->GradientFillEntry())
        GTEST_SKIP() << "no GradientFill";
    IntRect rect(0, 0, 100, 10);
    RGBColour from(0, 0, 0);
    RGBColour to(0, 0, 200);
    m_display.FillGradientH(rect, from, to, 10);
    // A straight run from 0 to 200 over 100 pixels gives about 0 at the left and 198 at x = 99.
    // The bounds of 4 and 190 leave room for rounding.
    EXPECT_LE(GetBValue(At(0, 5)), 4);
    EXPECT_GE(GetBValue(At(99, 5)), 190);
    EXPECT_LT(GetBValue(At(40, 5)), GetBValue(At(60, 5)));
}

TEST_F(DisplayShapesTest, ShadingIsDarkestAtTheEdges)
{
    RGBColour base(100, 100, 100);
    RGBColour dark = base;
    dark.Shade(-20);
    RGBColour light = base;
    light.Shade(20);
    // A range of 40 is split evenly about the base colour, from Shade(-20) at the edges to
    // Shade(20) in the middle. With true the shade changes from left to right, so column 0 is dark
    // over its whole height.
    m_display.FillShaded(IntRect(0, 0, 20, 10), base, true, 40, false);
    EXPECT_EQ(dark.Word(), At(0, 0));
    EXPECT_EQ(dark.Word(), At(0, 9));
    EXPECT_EQ(dark.Word(), At(19, 5));
    EXPECT_EQ(light.Word(), At(10, 5));
    EXPECT_EQ(ShapesWhite, At(20, 5));

    m_canvas->Clear(ShapesWhite);
    m_display.FillShaded(IntRect(0, 0, 20, 10), base, false, 40, true);
    EXPECT_EQ(dark.Word(), At(0, 0));   // the frame
    EXPECT_EQ(dark.Word(), At(19, 9));
    EXPECT_EQ(light.Word(), At(10, 5));
    EXPECT_EQ(0, m_display.PenCount());
}

TEST_F(DisplayShapesTest, PolylinesEllipsesArcsAndIcons)
{
    IntPoint zigzag[3] = { { 0, 0 }, { 10, 0 }, { 10, 10 } };
    EXPECT_NE(0, m_display.DrawPolyline(zigzag, 3));
    EXPECT_EQ(RGB(0, 0, 0), At(10, 5));
    // A single point makes no line, so the call reports 0.
    EXPECT_EQ(0, m_display.DrawPolyline(zigzag, 1));

    PointListSet lists;
    // A new set can be filled through LastList at once, without NewList first.
    lists.LastList()->AddPoint(IntPoint(20, 0));
    lists.LastList()->AddPoint(IntPoint(30, 0));
    EXPECT_EQ(1, m_display.DrawPolylines(lists));
    EXPECT_EQ(RGB(0, 0, 0), At(25, 0));
    lists.NewList();
    EXPECT_EQ(0, m_display.DrawPolylines(lists));   // an empty list draws nothing

    m_display.DrawCircle(IntPoint(60, 30), 10);
    EXPECT_EQ(RGB(0, 0, 0), At(50, 30));
    EXPECT_NE(0, m_display.DrawArc(IntRect(80, 0, 100, 20), IntPoint(100, 10), IntPoint(80, 10)));

    wIcon icon(32513, false);
    m_canvas->Clear(ShapesWhite);
    m_display.DrawIcon(IntPoint(0, 0), &icon);
    EXPECT_LT(m_canvas->Count(ShapesWhite), 120 * 60);
    // A null icon has to be accepted; there is no result to compare, the call just has to return.
    m_display.DrawIcon(IntPoint(0, 0), nullptr);
}

TEST_F(DisplayShapesTest, NothingIsDrawnWithoutADc)
{
    Display idle;
    IntPoint p(1, 1);
    IntRect r(0, 0, 5, 5);
    IntPoint tri[3] = { { 0, 0 }, { 5, 0 }, { 0, 5 } };
    wBrush red(RGBColour(255, 0, 0));
    idle.SetPixel(p, RGBColour(255, 0, 0));
    idle.FillRect(r, &red);
    idle.HatchRect(r, RGBColour(255, 0, 0));
    EXPECT_EQ(RGBColour(), idle.GetPixel(p));
    EXPECT_EQ(0, idle.DrawOutline(r));
    EXPECT_EQ(0, idle.DrawPolygon(tri, 3, false));
    EXPECT_EQ(0, idle.DrawPolyline(tri, 3));
    // The null colour array is never reached, because the missing DC already ends the call with 0.
    EXPECT_EQ(0, idle.FillGradientTriangles(tri, nullptr, 1, true));
    PointListSet none;
    // An untouched set gives 1 even without a DC, so this result does not prove that pixels were
    // set.
    EXPECT_EQ(1, idle.DrawPolylines(none));
    EXPECT_EQ(0, idle.PenCount());
    EXPECT_EQ(0, m_canvas->Count(ShapesRed));
}
