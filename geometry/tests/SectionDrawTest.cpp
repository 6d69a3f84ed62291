/*
 * Draws sections and texts into an off-screen bitmap and reads the pixels back. The fixture paints
 * the bitmap white and sets up the drawing context, so any other colour is ink left by the element
 * under test.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "geometry/elements/DrawAttrib.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/TextDef.h"
#include "geometry/flat/Section.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "job/itemprops/DefDrawContext.h"

namespace {

constexpr int32_t Side = 200;

// A white 200 x 200 surface, world (0, 0) at its centre, ten pixels a unit.
class SectionDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_screen.BeginPaint();
        // The bitmap is made from the screen display, so it is created after BeginPaint and
        // deleted before EndPaint.
        m_surface = new BitmapDisplay(new wBitmap(SIZE{Side, Side}, &m_screen), &m_screen);
        wBrush white{RGBColour(255, 255, 255)};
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
    int32_t InkedCount()
    {
        int32_t n = 0;
        for (int32_t y = 0; y < Side; ++y)
            for (int32_t x = 0; x < Side; ++x)
                n += Pixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
        return n;
    }

    Display m_screen;
    BitmapDisplay* m_surface = nullptr;
    DefDrawContext m_ctx;
};

} // namespace

TEST_F(SectionDrawTest, AttributeColourIsUsedAndThePenRestored)
{
    Section s(u"CT1", 0);
    // Ten units become the pixels 50 to 150 in row 100, so pixel (100, 100) lies on the line.
    s.InsertElement(new LineDef(-5, 0, 5, 0, 0));
    DrawAttrib red;
    red.colour = RGBColour(255, 0, 0);
    s.SetAttrib(red);
    // An unchanged count after drawing shows that the coloured pen was not left behind.
    const int32_t pens = m_surface->PenCount();
    s.Draw(&m_ctx, nullptr, nullptr);
    EXPECT_EQ(Pixel(100, 100), RGB(255, 0, 0));
    EXPECT_EQ(m_surface->PenCount(), pens);

    // Without a context nothing is drawn and nothing fails.
    s.Draw(nullptr, nullptr, nullptr);
}

TEST_F(SectionDrawTest, TextDrawsOnlyWhenLargeEnough)
{
    // At ten pixels a unit a size of 0.01 is a tenth of a pixel and is skipped, while 3 is 30
    // pixels and leaves ink.
    TextDef tiny(VokText(u"ABC"), -5, 0, 0.01, -1, 0, 1, 0);
    tiny.Draw(m_ctx, nullptr, nullptr);
    EXPECT_EQ(InkedCount(), 0);
    TextDef text(VokText(u"ABC"), -5, 0, 3, -1, 0, 1, 0);
    text.Draw(m_ctx, nullptr, nullptr);
    EXPECT_GT(InkedCount(), 0);
}
