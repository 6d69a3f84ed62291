/*
 * Checks how RGBColour stores, shades, orders and names colours, and how IntRect tests, joins and
 * moves rectangles. Tables pair an operation with its expected result, and the label or
 * coordinates streamed into a check tell which row failed. Colour names come from a replaceable
 * text source, so the test of names installs its own and puts the former one back at the end. The
 * last test hands the raw rectangle to Win32 functions, which must see and change the same
 * coordinates.
 */
#include "testing/VokTest.h"
#include "core/IntRect.h"
#include "core/RGBColour.h"
#include "core/UiText.h"
#include "core/VokText.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

// The expected channels are plain ints, so a wrong value is printed as a number rather than as a
// character.
struct ColourCase
{
    const char* what;
    RGBColour result;
    int r, g, b;
};

// Knows just the ids the naming test relies on. A lookup with another id gives an empty text, so a
// wrong id fails the comparison by name.
const char16_t* ColourTestUiText(int32_t id)
{
    switch (id) {
    case 38: return u"Automatic";
    case 3322: return u"Black";
    case 3327: return u"Red";
    case 6503: return u"Light grey";
    case 6502: return u"Grey";
    default: return u"";
    }
}

} // namespace

TEST(RGBColour, ChannelsKeepLowBytesAndHighByteZero)
{
    // Each argument is cut to its low byte: 0x1FF and -1 become 0xFF, 0x102 becomes 0x02. Red sits
    // in the lowest byte and blue in the third, hence 0x02FFFF.
    RGBColour c(0x1FF, -1, 0x102);
    EXPECT_EQ(c.Word(), 0x02FFFFu);
    EXPECT_EQ(c.Red(), 0xFF);
    EXPECT_EQ(c.Green(), 0xFF);
    EXPECT_EQ(c.Blue(), 0x02);

    // A colour built from a whole word keeps its high byte, and SetGreen replaces bits 8 to 15
    // alone. Invert complements the three channels (0x11 to 0xEE, 0x77 to 0x88, 0x33 to 0xCC) and
    // clears the high byte.
    RGBColour w(0xAA112233u);
    w.SetGreen(0x177);
    EXPECT_EQ(w.Word(), 0xAA117733u);
    w.Invert();
    EXPECT_EQ(w.Word(), 0x00EE88CCu);
}

TEST(RGBColour, ShadingTruncatesAndClamps)
{
    const RGBColour red(255, 0, 0), blue(0, 0, 255), black, white(255, 255, 255);
    // Fractions are dropped from the change, not from the result: darkening 255 by 50 percent
    // takes off 127 and leaves 128, and 33 percent of 3 takes off nothing. Lightening scales a
    // channel, so 100 becomes 150 and 200 stops at 255. Black would stay black under scaling and
    // therefore moves towards white instead.
    const ColourCase cases[] = {
        { "lighten black 50: a grey", RGBColour(black).Lighten(50), 128, 128, 128 },
        { "lighten black 20", RGBColour(black).Lighten(20), 51, 51, 51 },
        { "lighten clamps at 255", RGBColour(200, 100, 0).Lighten(50), 255, 150, 0 },
        { "lighten 100: white", RGBColour(10, 20, 30).Lighten(100), 255, 255, 255 },
        { "lighten 0: unchanged", RGBColour(10, 20, 30).Lighten(0), 10, 20, 30 },
        { "darken white 50", RGBColour(white).Darken(50), 128, 128, 128 },
        { "darken 33", RGBColour(100, 200, 3).Darken(33), 67, 134, 3 },
        { "darken 100: black", RGBColour(10, 20, 30).Darken(120), 0, 0, 0 },
        { "darken -5: unchanged", RGBColour(10, 20, 30).Darken(-5), 10, 20, 30 },
        { "blend red blue 50", RGBColour(red).Blend(blue, 50), 127, 0, 127 },
        { "blend 25 downwards", RGBColour(200, 0, 0).Blend(RGBColour(0, 0, 0), 25), 150, 0, 0 },
        { "blend 100: the other", RGBColour(red).Blend(blue, 100), 0, 0, 255 },
        { "blend 0: unchanged", RGBColour(red).Blend(blue, 0), 255, 0, 0 },
        { "shade negative darkens", RGBColour(white).Shade(-50), 128, 128, 128 },
        { "shade positive lightens", RGBColour(black).Shade(50), 128, 128, 128 },
        { "average", RGBColour::Average(RGBColour(255, 0, 3), RGBColour(0, 0, 3), RGBColour(0, 255, 4)), 85, 85, 3 },
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(c.result.Red(), c.r) << c.what;
        EXPECT_EQ(c.result.Green(), c.g) << c.what;
        EXPECT_EQ(c.result.Blue(), c.b) << c.what;
        // A stray carry or sign bit from the arithmetic would show up above the blue channel.
        EXPECT_EQ(c.result.Word() >> 24, 0u) << c.what;
    }
    // The high byte of the source never survives a shading step.
    EXPECT_EQ(RGBColour(0xFF0A141Eu).Darken(10).Word() >> 24, 0u);
}

TEST(RGBColour, BrightnessValueAndOrder)
{
    // Brightness is the mean of the channels in percent, 255 of 765 here, while Value takes the
    // largest channel alone: 51 of 255 gives 20.
    EXPECT_DOUBLE_EQ(RGBColour(255, 0, 0).Brightness(), 100.0 / 3);
    EXPECT_DOUBLE_EQ(RGBColour(255, 0, 0).Value(), 100.0);
    EXPECT_DOUBLE_EQ(RGBColour(0, 51, 0).Value(), 20.0);

    // Darker first; at equal brightness the smaller largest channel; then red,
    // green, blue.
    std::vector<RGBColour> colours = {
        RGBColour(255, 255, 255), RGBColour(0, 0, 90), RGBColour(30, 30, 30),
        RGBColour(90, 0, 0), RGBColour(0, 90, 0), RGBColour(10, 0, 0),
    };
    // Compare gives a three-way result, and testing it for less than zero yields the strict order
    // std::sort requires.
    std::sort(colours.begin(), colours.end(),
              [](const RGBColour& a, const RGBColour& b) { return a.Compare(b) < 0; });
    // 30,30,30 has the sum of the pure 90s but a smaller largest channel.
    const RGBColour expected[] = { RGBColour(10, 0, 0),  RGBColour(30, 30, 30), RGBColour(0, 0, 90),
                                   RGBColour(0, 90, 0),  RGBColour(90, 0, 0),
                                   RGBColour(255, 255, 255) };
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(colours[i].Word(), expected[i].Word()) << i;
    EXPECT_EQ(RGBColour(1, 2, 3).Compare(RGBColour(1, 2, 3)), 0);
    // Both colours have the sum 6 and the largest channel 3, so red decides, 3 against 1.
    EXPECT_EQ(RGBColour(3, 2, 1).Compare(RGBColour(1, 2, 3)), 1);
}

TEST(RGBColour, ColourNamesComeFromTheTextDictionary)
{
    // Keep the returned source: it is needed to undo the replacement below.
    UiTextSource old = SetUiTextSource(ColourTestUiText);
    // The word with all bits set stands for the automatic colour and is not treated as white.
    EXPECT_EQ(VokTestNarrow(ColourName(0xFFFFFFFFu).CStr()), "Automatic");
    EXPECT_EQ(VokTestNarrow(ColourName(0).CStr()), "Black");
    EXPECT_EQ(VokTestNarrow(ColourName(0x0000FF).CStr()), "Red");
    EXPECT_EQ(VokTestNarrow(ColourName(0xC0C0C0).CStr()), "Light grey");
    // Two neighbouring greys share one name, but there is no general tolerance: 0x7F7F7F has a
    // name and 0x7F7F80 has none.
    EXPECT_EQ(VokTestNarrow(ColourName(0xBFBFBF).CStr()), "Light grey");
    EXPECT_EQ(VokTestNarrow(ColourName(0x7F7F7F).CStr()), "Grey");
    EXPECT_TRUE(ColourName(0x7F7F80).IsEmpty());
    // The high byte takes part in the lookup, so this word does not count as black.
    EXPECT_TRUE(ColourName(0x01000000).IsEmpty());
    SetUiTextSource(old);
}

TEST(IntRect, ContainsAndIntersects)
{
    // For points, the left and top edges belong to the rectangle and the right and bottom edges do
    // not.
    const IntRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(IntPoint(0, 0)));
    EXPECT_TRUE(r.Contains(IntPoint(9, 9)));
    EXPECT_FALSE(r.Contains(IntPoint(10, 5)));
    EXPECT_FALSE(r.Contains(IntPoint(5, 10)));
    // For rectangles the far edges may coincide, so a rectangle contains itself.
    EXPECT_TRUE(r.ContainsRect(IntRect(0, 0, 10, 10)));
    EXPECT_FALSE(r.ContainsRect(IntRect(-1, 0, 5, 5)));

    // Touching along an edge counts as intersecting although the overlap has no width. Touching at
    // a corner does not, yet Intersect still returns that corner as an empty rectangle; rectangles
    // that lie apart give the default one.
    const struct { IntRect other; bool intersects; IntRect overlap; } cases[] = {
        { IntRect(10, 0, 20, 10), true, IntRect(10, 0, 10, 10) },  // shared edge
        { IntRect(10, 10, 20, 20), false, IntRect(10, 10, 10, 10) }, // shared corner
        { IntRect(5, 5, 15, 15), true, IntRect(5, 5, 10, 10) },
        { IntRect(11, 0, 20, 10), false, IntRect() },                // apart
        { IntRect(2, 2, 3, 3), true, IntRect(2, 2, 3, 3) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.Intersects(c.other), c.intersects) << c.other.left << "," << c.other.top;
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.Intersects(r), c.intersects) << c.other.left << "," << c.other.top;
        EXPECT_TRUE(r.Intersect(c.other).Equals(c.overlap)) << c.other.left << "," << c.other.top;
    }
    EXPECT_TRUE(r.Union(IntRect(-5, 3, 4, 20)).Equals(IntRect(-5, 0, 10, 20)));
    // Coordinates far apart do not wrap around.
    EXPECT_FALSE(IntRect(INT32_MIN, 0, INT32_MIN + 1, 1).Intersects(IntRect(INT32_MAX - 1, 0, INT32_MAX, 1)));
}

TEST(IntRect, MovingAndSizing)
{
    // The offset gives 2,0,12,20 and inflating by 2 moves every edge outwards to 0,-2,14,22.
    IntRect r(1, 2, 11, 22);
    r.Offset(IntPoint(1, -2)).Inflate(2);
    EXPECT_TRUE(r.Equals(IntRect(0, -2, 14, 22)));
    r.Deflate(2);
    // The move functions return the distance travelled, not the new position: from 2 to -8 is -10.
    EXPECT_EQ(r.MoveToX(-8), -10);
    EXPECT_EQ(r.MoveToY(5), 5);
    EXPECT_TRUE(r.Equals(IntRect(-8, 5, 2, 25)));
    r.MoveTo(IntPoint(0, 0));
    EXPECT_TRUE(r.Equals(IntRect(0, 0, 10, 20)));
    // Sizing keeps the left top corner. The width goes 3, 4, 6 and the height 4, 5, 4.
    r.SetSize(3, 4);
    r.Grow(1, 1);
    r.Widen(2);
    r.Heighten(-1);
    EXPECT_TRUE(r.Equals(IntRect(0, 0, 6, 4)));
    r.OffsetX(5).OffsetY(6).SetWidth(1).SetHeight(2);
    EXPECT_TRUE(r.Equals(IntRect(5, 6, 6, 8)));
    EXPECT_FALSE(r.IsEmpty());
    // A right edge left of the left edge counts as empty too.
    EXPECT_TRUE(IntRect(5, 0, 4, 1).IsEmpty());
}

TEST(IntRect, HandsOverToWin32Unchanged)
{
    IntRect r(0, 0, 10, 10);
    // Win32 writes through the raw pointer, so the change must appear in the rectangle itself.
    ASSERT_TRUE(OffsetRect(r.Raw(), 3, 4));
    EXPECT_TRUE(r.Equals(IntRect(3, 4, 13, 14)));
    IntPoint p(5, 5);
    EXPECT_TRUE(PtInRect(r.Raw(), *p.Raw()));
}
