/*
 * Checks how Display measures, aligns, wraps and decorates text. The fixture pushes a font and
 * opens a paint scope on a memory canvas, then measures one cell that the expected line heights
 * and margins are built from. Tests compare the rectangles reported by the drawing calls with
 * sizes measured in the same font, and count pixels to see where the text landed. A Display
 * without a scope shows the fallback results.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "core/VokText.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"
#include "gui/tests/DisplayTestCanvas.h"

namespace {

class DisplayTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_canvas = new DisplayTestCanvas(200, 120);
        m_font = new wFont(u"Tahoma", SIZE{ 0, -13 });
        // Font, background mode and colour are set before the scope opens, and BeginPaint brings
        // them into the DC.
        m_display.PushFont(m_font);
        m_display.SetBkMode(TRANSPARENT);
        m_display.SetTextColour(RGBColour(0, 0, 0));
        m_display.BeginPaint(m_canvas->Dc());
        // The cell has to be measured inside the scope, because without a DC the extent is 0.
        m_cell = m_display.GetTextExtent(u"X");
    }
    void TearDown() override
    {
        m_display.EndPaint();
        // The font must leave the stack before it is deleted here, or the Display would delete it
        // a second time.
        m_display.PopFont();
        delete m_font;
        delete m_canvas;
        delete m_app;
    }
    // Wrapped lines are one pixel further apart than the text is high.
    int32_t LineHeight() const { return m_cell.cy + 1; }

    Application* m_app;
    DisplayTestCanvas* m_canvas;
    wFont* m_font;
    Display m_display;
    SIZE m_cell;
};

} // namespace

TEST_F(DisplayTextTest, ShadowAndOutlineColoursFollowTheTextColour)
{
    struct Case { int32_t effect; RGBColour text; RGBColour effectColour; };
    // The effect colour contrasts with the text: dark text gets a light grey shadow or a white
    // outline, light text a dark grey shadow or a black outline.
    const Case cases[] = {
        { Display::TextShadow, RGBColour(0, 0, 0), RGBColour(192, 192, 192) },
        { Display::TextShadow, RGBColour(255, 255, 255), RGBColour(64, 64, 64) },
        { Display::TextOutline, RGBColour(20, 20, 20), RGBColour(255, 255, 255) },
        { Display::TextOutline, RGBColour(250, 250, 250), RGBColour(0, 0, 0) },
    };
    for (const Case& c : cases) {
        // The grey background differs from all text and effect colours in the table, so a counted
        // pixel must come from the drawing.
        m_canvas->Clear(RGB(128, 128, 128));
        m_display.SetTextColour(c.text);
        // NoColour asks DrawText to choose, and the choice is written back through the reference.
        // A colour that is already set, as in the last part, is used and left alone.
        RGBColour effect = NoColour;
        m_display.DrawText(IntPoint(10, 10), u"WWW", c.effect, effect);
        EXPECT_EQ(c.effectColour, effect) << c.effect;
        EXPECT_GT(m_canvas->Count(c.effectColour.Word()), 0) << c.effect;
        EXPECT_GT(m_canvas->Count(c.text.Word()), 0) << c.effect;
        EXPECT_EQ(c.text, m_display.GetTextColour());
    }
    m_canvas->Clear(RGB(128, 128, 128));
    RGBColour given(0, 200, 0);
    m_display.DrawText(IntPoint(10, 10), u"WWW", Display::TextOutline, given);
    EXPECT_EQ(RGBColour(0, 200, 0), given);
    EXPECT_GT(m_canvas->Count(RGB(0, 200, 0)), 0);
}

TEST_F(DisplayTextTest, MeasuringWithAndWithoutADc)
{
    SIZE whole = m_display.GetTextExtent(u"Hello");
    EXPECT_GT(whole.cx, 0);
    // The -1 values show which entries were written: five characters fill five entries, and the
    // sixth keeps its mark. The return value is the total width.
    int32_t widths[6] = { -1, -1, -1, -1, -1, -1 };
    EXPECT_EQ(whole.cx, m_display.GetCharWidths(u"Hello", 5, widths));
    EXPECT_EQ(m_display.GetTextExtent(u"H").cx, widths[0]);
    EXPECT_EQ(-1, widths[5]);
    EXPECT_EQ(0, m_display.GetTextExtent(nullptr).cx);

    // With ABC measuring the result is 0 and the last width stays unwritten.
    EXPECT_EQ(1, m_display.BeginCharMeasure(true));
    widths[4] = -7;
    EXPECT_EQ(0, m_display.GetCharWidths(VokText(u"Hello"), widths));
    EXPECT_GT(widths[0], 0);
    EXPECT_EQ(-7, widths[4]);
    EXPECT_EQ(0, m_display.EndCharMeasure());
    EXPECT_EQ(0, m_display.EndCharMeasure());

    Display idle;
    // The array starts with 9s so that the zeros written without a DC can be told from entries
    // left alone.
    int32_t zeros[5] = { 9, 9, 9, 9, 9 };
    EXPECT_EQ(0, idle.GetCharWidths(u"abcde", 5, zeros));
    for (int32_t w : zeros)
        EXPECT_EQ(0, w);
    EXPECT_EQ(0, idle.GetCharWidths(u"abc", 0, zeros));
    EXPECT_EQ(0, idle.GetTextExtent(u"abc").cx);
    // MeasureText without a DC falls back to 640 x 480, while GetTextExtent gives 0. A null text
    // measures 0 wide even then.
    SIZE fallback = idle.MeasureText(u"abc", 0, nullptr);
    EXPECT_EQ(640, fallback.cx);
    EXPECT_EQ(480, fallback.cy);
    EXPECT_EQ(0, idle.MeasureText(nullptr, 0, nullptr).cx);
    EXPECT_EQ(IntRect(), idle.DrawTextInRect(IntRect(0, 0, 50, 50), u"abc", -1, -1, 0));

    SIZE measured = m_display.MeasureText(u"Hello", DT_SINGLELINE, nullptr);
    EXPECT_EQ(whole.cx, measured.cx);
    EXPECT_EQ(whole.cy, measured.cy);
}

TEST_F(DisplayTextTest, DrawTextInRectAlignsAndReportsTheUsedRectangle)
{
    IntRect rect(10, 10, 190, 100);
    // The two numbers after the text place it across and down: -1 is left or top, 1 is right or
    // bottom, 0 is centred. The result keeps the full width of the rectangle and takes its height
    // from the text.
    IntRect used = m_display.DrawTextInRect(rect, u"Hi", -1, -1, 0);
    EXPECT_EQ(IntRect(10, 10, 190, 10 + m_cell.cy), used);
    EXPECT_GT(m_canvas->Count(RGB(0, 0, 0), 10, 10, 40, 10 + m_cell.cy), 0);

    m_canvas->Clear(RGB(255, 255, 255));
    m_display.DrawTextInRect(rect, u"Hi", 1, -1, 0);
    EXPECT_EQ(0, m_canvas->Count(RGB(0, 0, 0), 10, 10, 150, 100));
    EXPECT_GT(m_canvas->Count(RGB(0, 0, 0), 150, 10, 190, 100), 0);

    // With DT_CALCRECT the right edge shrinks to the end of the text as well.
    IntRect calc = m_display.DrawTextInRect(rect, u"Hi", -1, -1, DT_CALCRECT);
    EXPECT_EQ(10 + m_display.GetTextExtent(u"Hi").cx, calc.right);
}

TEST_F(DisplayTextTest, WrappedTextInAnUnboundedRectangle)
{
    // Bottom equals top, which means no limit on height. The call writes the largest int32_t into
    // the caller's bottom and moves the left and right edges in by half a cell each.
    IntRect rect(10, 10, 110, 10);
    IntRect out;
    m_display.DrawTextWrapped(out, u"one two three four five six seven eight nine ten", rect, -1,
                              -1);
    EXPECT_EQ(2147483647, rect.bottom);
    EXPECT_EQ(10 + m_cell.cx / 2, rect.left);
    EXPECT_EQ(110 - m_cell.cx / 2, rect.right);
    // out.bottom is the last row used, hence the + 1. With a line height of 15, four lines from y
    // = 10 end at 69, and (69 + 1 - 10) / 15 = 4.
    int32_t lines = (out.bottom + 1 - 10) / LineHeight();
    EXPECT_EQ(10 + lines * LineHeight() - 1, out.bottom);
    EXPECT_GT(lines, 2);
    EXPECT_LE(out.right, rect.right);
    EXPECT_EQ(rect.left, out.left);

    // One word, an empty line, another word: three lines.
    IntRect open(0, 0, 200, 0);
    m_display.DrawTextWrapped(out, u"alpha\n\nbeta", open, -1, -1);
    EXPECT_EQ(3 * LineHeight() - 1, out.bottom);

    // A tab counts as eight spaces.
    IntRect wide(0, 0, 200, 0);
    m_display.DrawTextWrapped(out, u"a\tb", wide, -1, -1);
    EXPECT_EQ(m_display.GetTextExtent(u"a        b").cx, out.right - out.left);
}

TEST_F(DisplayTextTest, WrappedTextPlacesTheBlockVertically)
{
    IntRect out;
    IntRect bottom(0, 0, 200, 100);
    m_display.DrawTextWrapped(out, u"one\ntwo", bottom, -1, 1);
    EXPECT_EQ(99, out.bottom);

    IntRect centred(0, 0, 200, 100);
    m_display.DrawTextWrapped(out, u"one\ntwo", centred, -1, 0);
    // With a line height of 15 the two lines take 30 of the 100 rows, so the block starts at (100
    // - 30) / 2 = 35 and ends at row 64.
    int32_t top = (100 - 2 * LineHeight()) / 2;
    EXPECT_EQ(top + 2 * LineHeight() - 1, out.bottom);

    // Right alignment ends the line at rect.right.
    m_canvas->Clear(RGB(255, 255, 255));
    IntRect right(0, 0, 200, 0);
    m_display.DrawTextWrapped(out, u"ab", right, 1, -1);
    int32_t w = m_display.GetTextExtent(u"ab").cx;
    // The call has already moved right.right in by the margin, so the limits are taken from the
    // changed rectangle.
    EXPECT_EQ(0, m_canvas->Count(RGB(0, 0, 0), 0, 0, right.right - w, 20));
    EXPECT_GT(m_canvas->Count(RGB(0, 0, 0), right.right - w, 0, right.right, 20), 0);
}

TEST_F(DisplayTextTest, TooWideWordsEndInAnEllipsisOrVanish)
{
    const char16_t* word = u"Supercalifragilisticexpialidocious";
    int32_t dots = m_display.GetTextExtent(u"...").cx;
    IntRect out;
    // Wrapping takes half a cell off each side, so adding one cell leaves about 60 pixels for the
    // text.
    IntRect narrow(0, 0, 60 + m_cell.cx, 0);
    m_display.DrawTextWrapped(out, word, narrow, -1, -1);
    EXPECT_EQ(LineHeight() - 1, out.bottom);
    EXPECT_GT(out.right - out.left, dots);
    EXPECT_LE(out.right - out.left, narrow.right - narrow.left);

    m_canvas->Clear(RGB(255, 255, 255));
    IntRect tiny(0, 0, dots - 1 + m_cell.cx, 0);
    m_display.DrawTextWrapped(out, word, tiny, -1, -1);
    EXPECT_EQ(out.left, out.right);
    // Not even the dots fit, so there are no lines and the formula for the last row gives 0 + 0 -
    // 1.
    EXPECT_EQ(-1, out.bottom);   // no line at all
    EXPECT_EQ(0, m_canvas->Count(RGB(0, 0, 0)));

    // The last line that fits is cut even when more words follow.
    IntRect oneLine(0, 0, 80, LineHeight() + 2);
    m_display.DrawTextWrapped(out, u"aaa bbb ccc ddd eee fff ggg hhh", oneLine, -1, -1);
    EXPECT_EQ(LineHeight() - 1, out.bottom - out.top);
}

TEST_F(DisplayTextTest, WrappingWithoutADcKeepsParagraphsWhole)
{
    Display idle;
    IntRect rect(5, 5, 50, 5);
    IntRect out;
    idle.DrawTextWrapped(out, u"a very long paragraph that never wraps\nsecond", rect, -1, -1);
    // Without a DC the cell measures 0, so there is no margin, the width is 0 and a line counts as
    // one pixel. The two paragraphs end at 5 + 2 - 1 = 6.
    EXPECT_EQ(IntRect(5, 5, 5, 5 + 2 - 1), out);
}
