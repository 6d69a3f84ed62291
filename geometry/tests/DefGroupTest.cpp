/*
 * Draws groups of selected elements on a white bitmap and checks single pixels for the yellow
 * markers and the elements' own ink. A group is given either a point, which gets a marker, or an
 * unset point and elements added through a cursor, which get markers at their ends. The plain
 * group also draws the elements; the overlay group leaves them out.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "core/Box2D.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/profile/islands/DefGroup.h"
#include "geometry/tests/FlatTestParts.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "job/itemprops/DefDrawContext.h"

namespace {

constexpr int32_t Side = 200;
constexpr COLORREF Yellow = RGB(255, 255, 0);

// A white 200 x 200 surface, world (0, 0) at its centre, ten pixels a unit.
class DefGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_screen.BeginPaint();
        m_surface = new BitmapDisplay(new wBitmap(SIZE{ Side, Side }, &m_screen), &m_screen);
        wBrush white{ RGBColour(255, 255, 255) };
        m_surface->FillRect(IntRect(0, 0, Side, Side), &white);
        m_ctx.SetDisplay(m_surface);
        m_ctx.SetMapping(1, 1, 0.1);
        m_ctx.SetOrigin(100, 100);
    }
    void TearDown() override
    {
        delete m_surface;
        m_screen.EndPaint();
    }
    COLORREF Pixel(int32_t x, int32_t y) { return GetPixel(m_surface->GetDC(), x, y); }

    Display m_screen;
    BitmapDisplay* m_surface = nullptr;
    DefDrawContext m_ctx;
};

} // namespace

TEST_F(DefGroupTest, MarkersAreYellowSquaresAndClipped)
{
    DefGroup group(Point2D(0, 0));
    group.Draw(m_ctx, nullptr);
    // The marker reaches four pixels from its point, so around (100, 100) its upper left corner is
    // (96, 96).
    EXPECT_EQ(Yellow, Pixel(96, 96));      // corner of the square
    EXPECT_EQ(Yellow, Pixel(100, 96));
    EXPECT_NE(Yellow, Pixel(100, 100));    // hollow

    DefGroup outside(Point2D(5, 5));
    const Box2D clip(-1, -1, 1, 1);
    outside.Draw(m_ctx, &clip);
    // The point falls on (150, 50), outside the clip box of one unit around the origin, so the
    // marker's corner must stay blank.
    const IntPoint p = m_ctx.ToDevice(Point2D(5, 5));
    EXPECT_NE(Yellow, Pixel(p.x - 4, p.y - 4));
}

TEST_F(DefGroupTest, OverlayDrawsMarkersButNotTheElements)
{
    // The cursor is given a bare pointer, so the island has to outlive it.
    std::unique_ptr<Island> island(flattest::Rectangle(Island::Outer, -5, -5, 5, 5));
    ElementCursor c(0, island.get());
    c.ToFirst();   // (-5,-5) -> (-5,5)
    DefGroup plain(Point2D(2147483647.0, 0));
    plain.Add(c, 9);   // unset point: markers at both ends
    plain.Draw(m_ctx, nullptr);
    const IntPoint a = m_ctx.ToDevice(Point2D(-5, 5));
    const IntPoint mid = m_ctx.ToDevice(Point2D(-5, 0));
    EXPECT_EQ(Yellow, Pixel(a.x - 4, a.y - 4));
    EXPECT_NE(RGB(255, 255, 255), Pixel(mid.x, mid.y));   // the element itself

    // The first group's ink is still on the surface, but it keeps to the left side, around column
    // 50. The pixel at (100, 50), the middle of the top element, is white only if the overlay left
    // that element out.
    c.Next();      // (-5,5) -> (5,5)
    OverlayGroup overlay(Point2D(2147483647.0, 0));
    overlay.Add(c, EndPoint::CodeStart);
    overlay.Draw(m_ctx, nullptr);
    const IntPoint top = m_ctx.ToDevice(Point2D(0, 5));
    EXPECT_EQ(RGB(255, 255, 255), Pixel(top.x, top.y));
}
