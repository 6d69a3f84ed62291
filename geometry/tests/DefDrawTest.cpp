/*
 * Draws 2D elements onto a small memory bitmap and reads the pixels back to see where ink landed.
 * The fixture sets up the surface and a draw context with a fixed mapping, so expected pixels can
 * be computed by hand: world (1, 1) falls on pixel (110, 90). Drawing is checked through the pixel
 * helpers, while the device points collected for outlines are checked as lists without any
 * drawing. Clip boxes, offsets, invalid elements, arc direction and annotations are covered along
 * the way. Tests that draw more than one picture must clear the surface between them if they look
 * for blank pixels.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>

#include "core/DevicePointList.h"
#include "core/VokMath.h"
#include "core/VokText.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/DefDraw.h"
#include "geometry/elements/EllipseDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/elements/RectDef.h"
#include "geometry/profile/text/DefAnnotation.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "job/itemprops/DefDrawContext.h"

namespace {

constexpr int32_t Side = 200;
constexpr COLORREF White = RGB(255, 255, 255);

// A white 200 x 200 memory surface; world (0, 0) maps to its centre at ten
// pixels per world unit, y upwards.
class DefDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Painting is begun on the screen before the bitmap is made from it, and TearDown undoes
        // the two in reverse order.
        m_screen.BeginPaint();
        m_surface = new BitmapDisplay(new wBitmap(SIZE{ Side, Side }, &m_screen), &m_screen);
        Clear();
        m_ctx.SetDisplay(m_surface);
        // A scale of 0.1 world units per pixel gives the ten pixels per unit that the expected
        // coordinates below rely on.
        m_ctx.SetMapping(1, 1, 0.1);
        m_ctx.SetOrigin(100, 100);
    }
    void TearDown() override
    {
        delete m_surface;
        m_screen.EndPaint();
    }

    void Clear()
    {
        wBrush white{ RGBColour(255, 255, 255) };
        m_surface->FillRect(IntRect(0, 0, Side, Side), &white);
    }
    // The point must lie on the surface: outside it GetPixel returns CLR_INVALID, which differs
    // from white and would count as ink.
    bool Inked(int32_t x, int32_t y) { return GetPixel(m_surface->GetDC(), x, y) != White; }
    bool Inked(const IntPoint& p) { return Inked(p.x, p.y); }
    int32_t InkedCount()
    {
        int32_t n = 0;
        for (int32_t y = 0; y < Side; ++y)
            for (int32_t x = 0; x < Side; ++x)
                n += Inked(x, y) ? 1 : 0;
        return n;
    }
    // Some pixel within d of p is inked.
    bool InkedNear(const IntPoint& p, int32_t d)
    {
        // Searches a square of side 2d + 1 around the point; with d = 0 only the pixel itself
        // counts.
        for (int32_t y = p.y - d; y <= p.y + d; ++y)
            for (int32_t x = p.x - d; x <= p.x + d; ++x)
                if (Inked(x, y))
                    return true;
        return false;
    }

    Display m_screen;
    BitmapDisplay* m_surface = nullptr;
    DefDrawContext m_ctx;
};

// Device position of the point at the given angle in degrees on a circle, with angles running
// counter-clockwise in world terms. ToDevice does the flip to downward y.
IntPoint DevicePointAt(DefDrawContext& ctx, double cx, double cy, double r, double angle)
{
    return ctx.ToDevice(cx + r * CosDeg(angle), cy + r * SinDeg(angle));
}

} // namespace

TEST_F(DefDrawTest, LineIsDrawnWithoutItsEndPixelAndShiftedByTheOffset)
{
    // World x from -5 to 5 maps to pixels 50 to 150, of which the last is left out, so ink stops
    // at 149.
    LineDef line(-5, 0, 5, 0, 0);
    line.Draw(m_ctx, nullptr, nullptr);
    EXPECT_TRUE(Inked(50, 100));
    EXPECT_TRUE(Inked(149, 100));
    EXPECT_FALSE(Inked(150, 100));
    EXPECT_FALSE(Inked(100, 99));

    // Two units up is twenty pixels less in device y, from row 100 to row 80.
    const Point2D up(0, 2);
    line.Draw(m_ctx, nullptr, &up);
    EXPECT_TRUE(Inked(100, 80));
    // The element itself did not move.
    EXPECT_DOUBLE_EQ(0.0, line.y1);
}

TEST_F(DefDrawTest, AnElementThatCollapsesToOnePixelSetsThatPixel)
{
    // The length of 0.01 units is a tenth of a pixel, so both ends map to (110, 90). As a line
    // leaves out its end pixel, such an element would otherwise vanish.
    LineDef shortLine(1, 1, 1.01, 1, 0);
    shortLine.Draw(m_ctx, nullptr, nullptr);
    EXPECT_TRUE(Inked(110, 90));
    EXPECT_EQ(1, InkedCount());
}

TEST_F(DefDrawTest, InvalidElementsDrawNothing)
{
    LineDef point(3, 3, 3, 3, 0);
    CircleDef noRadius(0, 0, 0, 0, 0);
    ArcDef noSweep(0, 0, 5, 40, 40, 0);
    RectDef flat(1, 1, 1, 1);
    Def* elements[] = { &point, &noRadius, &noSweep, &flat };
    for (Def* element : elements) {
        ASSERT_TRUE(element->IsInvalid()) << element->kind;
        element->Draw(m_ctx, nullptr, nullptr);
        DevicePointList list;
        // An invalid element reports success while adding no points, unlike one missed by the clip
        // box, which returns false.
        EXPECT_TRUE(element->AddScreenPoints(m_ctx, list, nullptr)) << element->kind;
        EXPECT_EQ(0, list.Count()) << element->kind;
    }
    EXPECT_EQ(0, InkedCount());
}

TEST_F(DefDrawTest, ClipBoxThatMissesTheElementDrawsAndCollectsNothing)
{
    // The elements below lie in the negative quadrants or along their edges, well away from this
    // box.
    const Box2D away(6, 6, 9, 9);
    LineDef line(-5, -5, -1, -1, 0);
    CircleDef circle(-4, -4, 2, 0, 0);
    ArcDef arc(-4, -4, 2, 300, 60, 0);
    RectDef rect(-5, -5, -2, -2);
    MultiPolylineDef polyline;
    polyline.AddPoint(-5, -1);
    polyline.AddPoint(-1, -1);
    Def* drawn[] = { &line, &circle, &arc, &rect, &polyline };
    for (Def* element : drawn)
        element->Draw(m_ctx, &away, nullptr);
    Def* collected[] = { &line, &circle, &arc };
    for (Def* element : collected) {
        DevicePointList list;
        EXPECT_FALSE(element->AddScreenPoints(m_ctx, list, &away)) << element->kind;
        EXPECT_EQ(0, list.Count()) << element->kind;
    }
    EXPECT_EQ(0, InkedCount());

    // The offset moves the bounds into the clip box.
    const Point2D shift(10, 10);
    // Shifted by 10 the line runs from (5, 5) to (9, 9) and crosses the box. Testing the unshifted
    // bounds would wrongly skip it.
    line.Draw(m_ctx, &away, &shift);
    EXPECT_GT(InkedCount(), 0);
}

TEST_F(DefDrawTest, ArcThroughZeroHitsItsDevicePointsInEitherDirection)
{
    struct Case {
        double start, end;
        int32_t clockwise;
    };
    // The same path from 300 through 0 to 60 degrees, run both ways.
    const Case cases[] = { { 300, 60, 0 }, { 60, 300, 1 } };
    for (const Case& c : cases) {
        Clear();
        ArcDef arc(0, 0, 8, c.start, c.end, c.clockwise);
        ASSERT_FALSE(arc.IsInvalid());
        arc.Draw(m_ctx, nullptr, nullptr);
        // 120 degrees of radius 8: 167.6 device units, 33 segments.
        const int32_t n = EllipticalArcSegmentCount(m_ctx, DegToRad(120) * 8);
        ASSERT_EQ(33, n);
        // The polygon's corners are computed here in the same even steps and must be hit exactly,
        // hence the distance 0. Running the path backwards yields the same corners because the
        // steps are equal.
        for (int32_t i = 0; i <= n; ++i)
            EXPECT_TRUE(InkedNear(DevicePointAt(m_ctx, 0, 0, 8, 300 + i * 120.0 / n), 0))
                << "vertex " << i << " clockwise " << c.clockwise;
        EXPECT_TRUE(Inked(180, 100));                                  // 0 degrees
        EXPECT_FALSE(InkedNear(DevicePointAt(m_ctx, 0, 0, 8, 180), 2)); // far side
        EXPECT_FALSE(InkedNear(DevicePointAt(m_ctx, 0, 0, 8, 90), 2));
        EXPECT_FALSE(InkedNear(DevicePointAt(m_ctx, 0, 0, 8, 270), 2));
    }
}

TEST_F(DefDrawTest, SegmentCountIsClampedBetweenFourAndAThousand)
{
    struct Case {
        double length;
        int32_t segments;
    };
    // Ten device units per world unit.
    const Case cases[] = { { 0, 4 }, { 1.5, 4 }, { 10, 20 }, { 10.4, 20 }, { 499, 998 },
                           { 600, 1000 }, { 1e30, 1000 } };
    for (const Case& c : cases)
        EXPECT_EQ(c.segments, EllipticalArcSegmentCount(m_ctx, c.length)) << c.length;
    // Mirroring changes the direction of the axes, and the count must not depend on it.
    m_ctx.SetMirrored(true, true);
    EXPECT_EQ(20, EllipticalArcSegmentCount(m_ctx, 10));
}

TEST_F(DefDrawTest, CircleIsDrawnThroughItsQuadrantPoints)
{
    CircleDef circle(1, -1, 8, 0, 1);
    circle.Draw(m_ctx, nullptr, nullptr);
    for (double a : { 0.0, 90.0, 180.0, 270.0, 45.0 })
        EXPECT_TRUE(InkedNear(DevicePointAt(m_ctx, 1, -1, 8, a), 1)) << a;
    // The centre falls on (110, 110) and the radius is 80 pixels, so a blank square of 20 around
    // the centre shows that the circle is not filled.
    EXPECT_FALSE(InkedNear(m_ctx.ToDevice(1, -1), 20));
}

TEST_F(DefDrawTest, ArcScreenPointsStepSixDegreesAcrossZero)
{
    // The sweep of 120 degrees in steps of 6 makes 20 steps and 21 points. Index 10 is 300 + 60 =
    // 360 degrees, the point at (8, 0).
    ArcDef arc(0, 0, 8, 300, 60, 0);
    DevicePointList list;
    ASSERT_TRUE(arc.AddScreenPoints(m_ctx, list, nullptr));
    // Start, 306 ... 414, end.
    ASSERT_EQ(21, list.Count());
    EXPECT_EQ(DevicePointAt(m_ctx, 0, 0, 8, 300), list.At(0));
    EXPECT_EQ(IntPoint(180, 100), list.At(10));
    EXPECT_EQ(DevicePointAt(m_ctx, 0, 0, 8, 60), list.At(20));

    ArcDef back(0, 0, 8, 60, 300, 1);
    DevicePointList reverse;
    ASSERT_TRUE(back.AddScreenPoints(m_ctx, reverse, nullptr));
    ASSERT_EQ(21, reverse.Count());
    // The clockwise arc must give the identical points in reverse order, with no rounding
    // differences between the two directions.
    for (int32_t i = 0; i < 21; ++i)
        EXPECT_EQ(list.At(20 - i), reverse.At(i)) << i;
}

TEST_F(DefDrawTest, ScreenPointsOfAChainAddTheStartOnlyOnce)
{
    // The line ends at (5, 0), where the arc around (5, 5) starts at 270 degrees. That shared
    // point is already last in the list, so the arc leaves its start out.
    LineDef first(0, 0, 5, 0, 0);
    ArcDef turn(5, 5, 5, 270, 0, 0);
    CircleDef ring(0, 0, 3, 0, 0);
    DevicePointList list;
    EXPECT_TRUE(first.AddScreenPoints(m_ctx, list, nullptr));
    EXPECT_TRUE(turn.AddScreenPoints(m_ctx, list, nullptr));
    // Line start and end, 14 inner arc points, the arc's end.
    ASSERT_EQ(2 + 14 + 1, list.Count());
    EXPECT_EQ(IntPoint(100, 100), list.At(0));
    EXPECT_EQ(IntPoint(200, 50), list.At(16));

    DevicePointList circle;
    EXPECT_TRUE(ring.AddScreenPoints(m_ctx, circle, nullptr));
    // 360 / 6 = 60 steps, plus the first point repeated to close the ring. Index 15 is 15 * 6 = 90
    // degrees.
    ASSERT_EQ(61, circle.Count());
    EXPECT_EQ(circle.At(0), circle.At(60));
    EXPECT_EQ(IntPoint(100, 70), circle.At(15));  // 90 degrees
}

TEST_F(DefDrawTest, PolylineSetSkipsTheGapBetweenItsPolylines)
{
    MultiPolylineDef set;
    set.AddPoint(-8, 2);
    set.AddPoint(-2, 2);
    // Closes the current polyline, so the next point starts a new one rather than being joined to
    // (-2, 2).
    set.EndPolyline();
    set.AddPoint(2, 2);
    set.AddPoint(8, 2);
    set.AddPoint(8, -4);
    set.Draw(m_ctx, nullptr, nullptr);
    EXPECT_TRUE(Inked(20, 80));
    EXPECT_TRUE(Inked(79, 80));
    EXPECT_FALSE(Inked(100, 80));  // the gap
    EXPECT_TRUE(Inked(150, 80));
    EXPECT_TRUE(Inked(180, 120));
}

TEST_F(DefDrawTest, RectangleIsAnOutlineOnly)
{
    RectDef rect(-5, -5, 5, 5);
    rect.Draw(m_ctx, nullptr, nullptr);
    EXPECT_TRUE(Inked(50, 50));
    // The outline is closed, so opposite corners are both inked, while the middle stays blank.
    EXPECT_TRUE(Inked(150, 150));
    EXPECT_TRUE(Inked(50, 120));
    EXPECT_FALSE(Inked(100, 100));
}

TEST_F(DefDrawTest, AnnotationIsCentredOnTheMidpointOfValidElements)
{
    LineDef line(-6, 4, 6, 4, 0);
    line.annotation = new DefAnnotation(VokText(u"WWW"));
    line.DrawAnnotation(m_ctx);
    // Measured on the same surface, because the text's size depends on the font in use there.
    const SIZE size = m_surface->GetTextExtent(u"WWW");
    ASSERT_GT(size.cx, 0);
    EXPECT_TRUE(InkedNear(IntPoint(100, 60), size.cy / 2));
    // Nothing of the text beyond its half width on either side.
    for (int32_t y = 0; y < Side; ++y) {
        EXPECT_FALSE(Inked(100 - size.cx / 2 - 2, y));
        EXPECT_FALSE(Inked(100 + size.cx / 2 + 2, y));
    }

    Clear();
    // Neither an invalid element with a label nor a valid element without one may write anything.
    LineDef gone(2, 2, 2, 2, 0);
    gone.annotation = new DefAnnotation(VokText(u"WWW"));
    gone.DrawAnnotation(m_ctx);
    LineDef bare(-6, 4, 6, 4, 0);
    bare.DrawAnnotation(m_ctx);
    EXPECT_EQ(0, InkedCount());
}

TEST_F(DefDrawTest, EllipsesFollowTheirRotationAndInvalidOnesDrawNothing)
{
    // One semi-axis of zero is enough to make the ellipse invalid.
    EllipseDef flat(0, 0, 8, 0, 0, 0, 0);
    ASSERT_TRUE(flat.IsInvalid());
    flat.Draw(m_ctx, nullptr, nullptr);
    EXPECT_EQ(0, InkedCount());

    // Semi-axes 8 along y and 4 along x once turned by 90 degrees.
    EllipseDef upright(0, 0, 8, 4, 0, 90, 0);
    upright.Draw(m_ctx, nullptr, nullptr);
    EXPECT_TRUE(InkedNear(m_ctx.ToDevice(0, 8), 1));
    EXPECT_TRUE(InkedNear(m_ctx.ToDevice(0, -8), 1));
    EXPECT_TRUE(InkedNear(m_ctx.ToDevice(4, 0), 1));
    EXPECT_TRUE(InkedNear(m_ctx.ToDevice(-4, 0), 1));
    // The long axis would end here if the rotation were ignored.
    EXPECT_FALSE(InkedNear(m_ctx.ToDevice(8, 0), 3));
}

TEST_F(DefDrawTest, EllipticalArcTurnedIntoTheClipBoxIsDrawnWithBothEnds)
{
    // A clockwise quarter from 90 down to 0 degrees around (-5, 0).
    EllArcDef arc(-5, 0, 4, 2, 90, 0, 0, 1);
    ASSERT_FALSE(arc.IsInvalid());
    // Fixes the bounds at x from -5 to -1, entirely outside the clip box used below. Drawing must
    // therefore not rely on them after the turn, or the arc would be skipped.
    arc.UpdateBounds();
    // Turned half round the origin it lies around (5, 0); its bounds are stale.
    arc.Rotate(Point2D(0, 0), 180);
    const Box2D right(0, -5, 10, 5);
    arc.Draw(m_ctx, &right, nullptr);
    // The half turn takes the start from (-5, 2) to (5, -2) and the end from (-1, 0) to (1, 0).
    // Unlike a line, the arc inks its end pixel as well.
    EXPECT_TRUE(Inked(m_ctx.ToDevice(arc.StartPoint())));
    EXPECT_TRUE(Inked(m_ctx.ToDevice(arc.EndPoint())));
    EXPECT_TRUE(InkedNear(m_ctx.ToDevice(5 - 4 * CosDeg(45), -2 * SinDeg(45)), 1));
}
