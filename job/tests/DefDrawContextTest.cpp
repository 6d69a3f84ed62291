/*
 * Checks how DefDrawContext maps world coordinates to device pixels and back, and when it passes
 * an element on to be drawn. A device value is the origin plus the coordinate times the axis
 * factor divided by the scale, or minus it on a mirrored axis. Rounding and the limit to the
 * integer range come last. Fit chooses scale and origin itself from a pixel rectangle and a world
 * box.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>

#include "geometry/elements/Def.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/wBitmap.h"
#include "job/itemprops/DefDrawContext.h"

namespace {

// An element that only counts how it is asked to draw.
class DrawCountingDef : public Def
{
public:
    // The count adds up over calls, while the two flags describe the latest call alone.
    void Draw(DefDrawContext&, const Box2D* clip, const Point2D* offset) override
    {
        ++calls;
        sawClip = clip != nullptr;
        sawOffset = offset != nullptr;
    }
    int calls = 0;
    bool sawClip = false;
    bool sawOffset = false;
};

} // namespace

TEST(DefDrawContextTest, MapsWithMirroredAxesAndRoundsHalvesUp)
{
    struct Case {
        bool mirrorX, mirrorY;
        double x, y;
        int32_t dx, dy;
    };
    // Origin (100, 50), 2 device units per world unit.
    const Case cases[] = {
        { false, false, 1.25, 1.25, 103, 53 },    // 102.5 and 52.5 go up
        { false, false, -1.25, -1.25, 98, 48 },   // 97.5 goes up to 98
        { false, false, -51.35, 0, -3, 50 },      // -2.7 becomes -3, not -2
        { false, false, -50.25, 0, 0, 50 },       // -0.5 goes up to 0
        { true, false, 1.25, 0, 98, 50 },         // 100 - 2.5
        { false, true, 0, 1.25, 100, 48 },        // 50 - 2.5 = 47.5
        { true, true, -1.35, -1.35, 103, 53 },    // 102.7 and 52.7
    };
    // Rounding comes after the origin is applied: 50 - 2.5 = 47.5 gives 48, while rounding 2.5 to
    // 3 first would give 47. Each case gets a new context, so no mirroring carries over.
    for (const Case& c : cases) {
        DefDrawContext ctx;
        ctx.SetMapping(2, 2, 1);
        ctx.SetOrigin(100, 50);
        ctx.SetMirrored(c.mirrorX, c.mirrorY);
        const IntPoint p = ctx.ToDevice(c.x, c.y);
        EXPECT_EQ(c.dx, p.x) << c.x << " mirrored " << c.mirrorX;
        EXPECT_EQ(c.dy, p.y) << c.y << " mirrored " << c.mirrorY;
    }
}

TEST(DefDrawContextTest, LengthsScaleAndFollowTheXMirror)
{
    DefDrawContext ctx;
    ctx.SetMapping(4, 1, 2);  // 2 device units per world unit along x
    ctx.SetMirrored(false, true);
    // 3.5 times 4 / 2 is 7. The y factor and the y mirror play no part in a length.
    EXPECT_DOUBLE_EQ(7.0, ctx.LengthToDevice(3.5));
    ctx.SetMirrored(true, true);
    EXPECT_DOUBLE_EQ(-7.0, ctx.LengthToDevice(3.5));

    // A scale that is not above 0 counts as 1 instead of dividing by zero.
    ctx.SetMapping(3, 3, 0);
    ctx.SetMirrored(false, false);
    EXPECT_EQ(IntPoint(6, 9), ctx.ToDevice(2, 3));
}

TEST(DefDrawContextTest, FarCoordinatesAreHeldToTheIntegerRange)
{
    DefDrawContext ctx;
    ctx.SetMirrored(false, false);
    // Converting a double beyond the int range is undefined in C++, so the value must be limited
    // before the cast. Not-a-number becomes 0.
    const IntPoint distant = ctx.ToDevice(1e300, -1e300);
    EXPECT_EQ(2147483647, distant.x);
    EXPECT_EQ(int32_t(-2147483647 - 1), distant.y);
    EXPECT_EQ(0, ctx.ToDevice(std::nan(""), 0).x);
}

TEST(DefDrawContextTest, ToWorldUndoesToDevice)
{
    DefDrawContext ctx;
    ctx.SetMapping(2, 2, 0.5);
    ctx.SetOrigin(10, 300);
    ctx.SetMirrored(true, true);
    // The device point is (10 - 49, 300 + 14) = (-39, 314). Both are whole numbers, so nothing is
    // lost to rounding and the way back is exact.
    const Point2D w = ctx.ToWorld(ctx.ToDevice(12.25, -3.5));
    EXPECT_DOUBLE_EQ(12.25, w.X());
    EXPECT_DOUBLE_EQ(-3.5, w.Y());
}

TEST(DefDrawContextTest, DrawsElementsOnlyWithADisplay)
{
    DrawCountingDef element;
    DefDrawContext none;
    none.Draw(&element);
    EXPECT_EQ(0, element.calls);

    Display screen;
    DefDrawContext ctx(&screen);
    ctx.Draw(nullptr);
    ctx.Draw(&element);
    EXPECT_EQ(1, element.calls);
    EXPECT_FALSE(element.sawClip);
    EXPECT_FALSE(element.sawOffset);
}

TEST(DefDrawContextTest, FitCentresTheBoxAtTheLargestScale)
{
    Display screen;
    screen.BeginPaint();
    BitmapDisplay surface(new wBitmap(SIZE{ 200, 100 }, &screen), &screen);
    surface.SetScale(1, 1);  // one pixel per millimetre
    DefDrawContext ctx(&surface);
    ctx.Fit(IntRect(0, 0, 200, 100), Box2D(0, 0, 10, 10));
    // The height limits the fit: 100 pixels for 10 units is 10 pixels per unit, and one pixel per
    // millimetre divided by 0.1 gives that. The 100 pixels left over in width are split, so x
    // starts at 50, and y runs upwards from 100.
    EXPECT_DOUBLE_EQ(0.1, ctx.scale);
    EXPECT_EQ(IntPoint(50, 100), ctx.ToDevice(0, 0));
    EXPECT_EQ(IntPoint(150, 0), ctx.ToDevice(10, 10));
    EXPECT_DOUBLE_EQ(100.0, ctx.LengthToDevice(10));

    // Without a display nothing changes.
    DefDrawContext bare;
    bare.SetOrigin(7, 8);
    bare.Fit(IntRect(0, 0, 200, 100), Box2D(0, 0, 10, 10));
    EXPECT_EQ(IntPoint(7, 8), bare.ToDevice(0, 0));
    screen.EndPaint();
}
