/*
 * Checks the state handling of Display: paint scopes, the DC behind them, the stacks of pens,
 * brushes and fonts, and the recorded text, mapping and scale settings. BeginPaint and EndPaint
 * return the nesting depth, and a DC is held from the first begin to the last end. Settings made
 * outside a scope are kept in the Display and written to the DC when a scope opens. Tests compare
 * what the Display reports with what GDI reports for the same DC.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wPen.h"
#include "gui/tests/DisplayTestCanvas.h"
#include "gui/window/Window.h"

namespace {

// Holds just the Application. Each test makes its own Display and canvas, because creating,
// nesting and destroying them is part of what is tested; as locals they are gone before TearDown
// deletes the Application.
class DisplayTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override { delete m_app; }

    Application* m_app;
};

// A Display that counts the pens, brushes and fonts still alive after it.
class DisplayTestPen : public wPen
{
public:
    // The counter belongs to the test and must outlive the pen, which lowers it again when deleted
    // through its base class.
    explicit DisplayTestPen(int32_t* alive) : wPen(RGBColour(1, 2, 3)), m_alive(alive) { ++*alive; }
    ~DisplayTestPen() override { --*m_alive; }

private:
    int32_t* m_alive;
};

} // namespace

TEST_F(DisplayTest, NestedScopesTakeTheDcOnceAndLeaveAHandedDcAlone)
{
    DisplayTestCanvas canvas(8, 8);
    Display display;
    EXPECT_EQ(nullptr, display.GetDC());
    EXPECT_EQ(1, display.BeginPaint(canvas.Dc()));
    EXPECT_EQ(2, display.BeginPaint());
    // A nested begin only raises the depth. The null DC passed here does not replace the one from
    // the outermost call.
    EXPECT_EQ(3, display.BeginPaint(nullptr, true));
    EXPECT_EQ(canvas.Dc(), display.GetDC());
    EXPECT_EQ(2, display.EndPaint());
    EXPECT_EQ(1, display.EndPaint());
    EXPECT_EQ(canvas.Dc(), display.GetDC());
    EXPECT_EQ(0, display.EndPaint());
    EXPECT_EQ(nullptr, display.GetDC());
    // An EndPaint too many stays at 0 and does not go negative.
    EXPECT_EQ(0, display.EndPaint());
    // GetObjectType returns 0 for a handle that is no longer valid, so this shows that the DC
    // handed in was not deleted.
    EXPECT_EQ(DWORD(OBJ_MEMDC), GetObjectType(canvas.Dc()));

    // Without a DC handed over the screen surface makes and deletes its own.
    EXPECT_EQ(1, display.BeginPaint());
    HDC own = display.GetDC();
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(0, display.EndPaint());
    EXPECT_EQ(0u, GetObjectType(own));

    // A compatible Display makes a memory DC from its parent's.
    Display parent;
    Display child(&parent);
    EXPECT_EQ(1, child.BeginPaint());
    EXPECT_EQ(DWORD(OBJ_MEMDC), GetObjectType(child.GetDC()));
    // The child is still painting here, yet its parent is at depth 0: a scope on the parent is not
    // held open for the child's lifetime.
    EXPECT_EQ(0, parent.Depth());
    child.EndPaint();
}

TEST_F(DisplayTest, AWindowSurfaceUsesTheWindowDcSizeFontAndBackground)
{
    Window window;
    // STATIC is a system class and needs no registration, and a WS_POPUP window without a border
    // style has a client area of the full 50 x 40.
    HWND handle = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, handle);
    window.Attach(handle);
    window.SetBackgroundColour(RGB(1, 2, 3), false);

    Display display(&window);
    EXPECT_EQ(&window, display.GetWindow());
    // Size, background and font come from the window and can be asked for before any scope is
    // open.
    EXPECT_EQ(50, display.GetSize().cx);
    EXPECT_EQ(40, display.GetSize().cy);
    EXPECT_EQ(RGBColour(1, 2, 3), display.GetBackgroundColour());
    EXPECT_EQ(window.GetFont(), display.GetFont());

    EXPECT_EQ(1, display.BeginPaint());
    HDC dc = display.GetDC();
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(handle, WindowFromDC(dc));
    // No font was pushed, so the scope selected the window's own font into the DC.
    EXPECT_EQ(window.GetFont()->Handle(), GetCurrentObject(dc, OBJ_FONT));
    EXPECT_EQ(2, display.BeginPaint());
    EXPECT_EQ(3, display.BeginPaint());
    EXPECT_EQ(dc, display.GetDC());
    EXPECT_EQ(2, display.EndPaint());
    EXPECT_EQ(1, display.EndPaint());
    EXPECT_EQ(dc, display.GetDC());
    EXPECT_EQ(0, display.EndPaint());
    EXPECT_EQ(nullptr, display.GetDC());

    // A window object without a live window gives no DC, not the screen's.
    Window unborn;
    Display nothing(&unborn);
    // The depth rises to 1 even though no DC was obtained. The scope still needs its EndPaint, and
    // code that uses the DC has to allow for null.
    EXPECT_EQ(1, nothing.BeginPaint());
    EXPECT_EQ(nullptr, nothing.GetDC());
    EXPECT_EQ(0, nothing.EndPaint());
}

// The inner block ends at depth 2 with three objects on the stacks, so the destructor has to do
// all the work of EndPaint and the pops.
TEST_F(DisplayTest, DestroyingWhileDrawingEndsTheScopeAndDeletesPushedObjects)
{
    DisplayTestCanvas canvas(8, 8);
    HGDIOBJ originalBrush = GetCurrentObject(canvas.Dc(), OBJ_BRUSH);
    int32_t alive = 0;
    HBRUSH first;
    HBRUSH second;
    {
        Display display;
        display.BeginPaint(canvas.Dc());
        display.BeginPaint();
        // Objects left on a stack are deleted by the Display, so they are made with new here.
        // Other tests push locals and must pop them in time.
        wBrush* a = new wBrush(RGBColour(1, 1, 1));
        wBrush* b = new wBrush(RGBColour(2, 2, 2));
        // The handles are copied now, since the brush objects no longer exist when they are
        // checked.
        first = a->Handle();
        second = b->Handle();
        display.PushBrush(a);
        display.PushBrush(b);
        display.PushPen(new DisplayTestPen(&alive));
        EXPECT_EQ(1, alive);
    }
    EXPECT_EQ(0, alive);
    EXPECT_EQ(0u, GetObjectType(first));
    EXPECT_EQ(0u, GetObjectType(second));
    // GDI wants a brush deselected before it is deleted, so the original brush has to be back in
    // the DC first.
    EXPECT_EQ(originalBrush, GetCurrentObject(canvas.Dc(), OBJ_BRUSH));
}

TEST_F(DisplayTest, StacksSelectOnBeginAndRestoreTheDcObjects)
{
    DisplayTestCanvas canvas(8, 8);
    HGDIOBJ originalPen = GetCurrentObject(canvas.Dc(), OBJ_PEN);
    HGDIOBJ originalFont = GetCurrentObject(canvas.Dc(), OBJ_FONT);
    Display display;
    wPen red(RGBColour(255, 0, 0));
    wPen blue(RGBColour(0, 0, 255));
    // Pushing null is ignored, and popping an empty stack gives null, so neither upsets the count.
    display.PushPen(nullptr);
    EXPECT_EQ(0, display.PenCount());
    EXPECT_EQ(nullptr, display.PopBrush());
    display.PushPen(&red);   // recorded only

    display.BeginPaint(canvas.Dc());
    EXPECT_EQ(red.Handle(), GetCurrentObject(canvas.Dc(), OBJ_PEN));
    display.PushPen(&blue);
    EXPECT_EQ(blue.Handle(), GetCurrentObject(canvas.Dc(), OBJ_PEN));
    EXPECT_EQ(&blue, display.GetPen());
    // A pop returns the same pointer and hands the object back to the caller, then selects the
    // next one down. After the last pop the DC has the pen it came with.
    EXPECT_EQ(&blue, display.PopPen());
    EXPECT_EQ(red.Handle(), GetCurrentObject(canvas.Dc(), OBJ_PEN));
    EXPECT_EQ(&red, display.PopPen());
    EXPECT_EQ(originalPen, GetCurrentObject(canvas.Dc(), OBJ_PEN));
    EXPECT_EQ(nullptr, display.PopPen());

    wFont font(u"Arial", SIZE{ 0, -12 });
    display.PushFont(&font, true);
    EXPECT_EQ(1, display.MeasureLevel());
    EXPECT_EQ(font.Handle(), GetCurrentObject(canvas.Dc(), OBJ_FONT));
    // Ending the scope puts the old font back into the DC but leaves the pushed font on the stack,
    // so the Display still reports it.
    EXPECT_EQ(0, display.EndPaint());
    EXPECT_EQ(originalFont, GetCurrentObject(canvas.Dc(), OBJ_FONT));
    EXPECT_EQ(&font, display.GetFont());

    // A font pushed outside a scope raises no measuring level.
    display.PushFont(&font, true);
    // The level is still the 1 from the push inside the scope; neither EndPaint nor the second
    // push changed it.
    EXPECT_EQ(1, display.MeasureLevel());
    // The same font was pushed twice and needs two pops. It is a local declared after the Display
    // and dies first, so it must not stay on the stack.
    display.PopFont();
    display.PopFont();
    EXPECT_EQ(nullptr, display.GetFont());
}

TEST_F(DisplayTest, StateIsRecordedOutsideAScopeAndAppliedOrAdoptedAtItsStart)
{
    DisplayTestCanvas canvas(8, 8);
    Display display;
    EXPECT_EQ(RGBColour(uint32_t(GetSysColor(COLOR_WINDOWTEXT))), display.GetTextColour());
    EXPECT_EQ(OPAQUE, display.GetBkMode());
    EXPECT_EQ(R2_COPYPEN, display.GetROP2());
    EXPECT_EQ(RGBColour(), display.SetTextColour(RGBColour(10, 20, 30)));
    EXPECT_EQ(OPAQUE, display.SetBkMode(TRANSPARENT));
    EXPECT_EQ(MM_TEXT, display.SetMapMode(MM_ANISOTROPIC));
    EXPECT_EQ(R2_COPYPEN, display.SetROP2(R2_XORPEN));
    // Outside a scope the extent and origin setters return 0, yet the values are recorded, as the
    // reads from the DC below show.
    EXPECT_EQ(0, display.SetWindowExt(SIZE{ 0, 0 }));
    EXPECT_EQ(0, display.SetViewportExt(SIZE{ 3, 5 }));
    EXPECT_EQ(0, display.SetViewportOrg(IntPoint(4, 6)));

    // GDI ignores extents in MM_TEXT, so the mapping mode has to reach the DC before the extents
    // do.
    display.BeginPaint(canvas.Dc());
    HDC dc = canvas.Dc();
    EXPECT_EQ(RGB(10, 20, 30), GetTextColor(dc));
    EXPECT_EQ(TRANSPARENT, GetBkMode(dc));
    EXPECT_EQ(R2_XORPEN, GetROP2(dc));
    EXPECT_EQ(MM_ANISOTROPIC, GetMapMode(dc));
    SIZE ext;
    GetWindowExtEx(dc, &ext);
    EXPECT_EQ(1, ext.cx);   // a 0 x 0 window extent is not applied
    GetViewportExtEx(dc, &ext);
    EXPECT_EQ(3, ext.cx);
    EXPECT_EQ(5, ext.cy);
    POINT org;
    GetViewportOrgEx(dc, &org);
    EXPECT_EQ(4, org.x);
    EXPECT_EQ(RGBColour(10, 20, 30), display.SetTextColour(RGBColour(1, 1, 1)));
    EXPECT_EQ(RGB(1, 1, 1), GetTextColor(dc));
    display.EndPaint();

    // An owner-drawn item keeps the colours of its DC.
    DisplayTestCanvas item(8, 8);
    SetTextColor(item.Dc(), RGB(200, 0, 0));
    SetBkColor(item.Dc(), RGB(0, 0, 200));
    SetROP2(item.Dc(), R2_NOT);
    Display adopting;
    // With true as the second argument the Display takes over the colours and drawing mode of the
    // DC instead of writing its own into it.
    adopting.BeginPaint(item.Dc(), true);
    EXPECT_EQ(RGBColour(200, 0, 0), adopting.GetTextColour());
    EXPECT_EQ(RGBColour(0, 0, 200), adopting.GetBkColour());
    EXPECT_EQ(R2_NOT, adopting.GetROP2());
    EXPECT_EQ(RGB(200, 0, 0), GetTextColor(item.Dc()));
    adopting.EndPaint();

    // A compatible surface starts from its parent's state.
    Display child(&display);
    // The parent's scope has ended, but the colour set inside it was recorded as well and is
    // passed on to the child.
    EXPECT_EQ(RGBColour(1, 1, 1), child.GetTextColour());
    EXPECT_EQ(MM_ANISOTROPIC, child.GetMapMode());
    EXPECT_EQ(5, child.GetViewportExt().cy);
    EXPECT_EQ(Display::KindScreen, child.Kind());
}

TEST_F(DisplayTest, ClampAndClipKeepCoordinatesWithinTheLimit)
{
    IntPoint p(40000, -40000);
    // Clamping treats x and y separately, so it can move a point off its line; a limit of 0 turns
    // it off. ClipSegmentToLimit below keeps the direction of a sloping line instead.
    Display::ClampPoint(p, 32512);
    EXPECT_EQ(IntPoint(32512, -32512), p);
    IntPoint q(40000, -40000);
    Display::ClampPoint(q, 0);
    EXPECT_EQ(IntPoint(40000, -40000), q);

    struct Case { IntPoint a, b; bool drawn; IntPoint ca, cb; };
    // The first line is cut at x = 32512, half of 65024, so y is 50. The second lies right of the
    // square with slope 0.001; followed back to the edge it gives y = -7488 * 0.001, about -7, for
    // both ends. The third reaches y = 43744 at that edge, misses the square and is not drawn.
    const Case cases[] = {
        { { 0, 0 }, { 65024, 100 }, true, { 0, 0 }, { 32512, 50 } },
        { { 40000, 0 }, { 50000, 10 }, true, { 32512, -7 }, { 32512, -7 } },
        { { 40000, 40000 }, { 50000, 35000 }, false, {}, {} },
        // wholly beside the square: collapses onto its edge
        { { -40000, 10 }, { -40000, 20 }, true, { -32512, 10 }, { -32512, 10 } },
        { { 0, 40000 }, { 0, -40000 }, true, { 0, 32512 }, { 0, -32512 } },
        { { 5, 6 }, { 7, 8 }, true, { 5, 6 }, { 7, 8 } },
    };
    for (const Case& c : cases) {
        // Clipping changes the points in place, so each call gets copies and the table stays
        // intact.
        IntPoint a = c.a;
        IntPoint b = c.b;
        EXPECT_EQ(c.drawn, ClipSegmentToLimit(a, b, 32512)) << c.a.x << "," << c.a.y;
        if (c.drawn) {
            EXPECT_EQ(c.ca, a) << c.a.x << "," << c.a.y << " -> " << a.x << "," << a.y;
            EXPECT_EQ(c.cb, b) << c.b.x << "," << c.b.y << " -> " << b.x << "," << b.y;
        }
        IntPoint u = c.a;
        IntPoint v = c.b;
        EXPECT_TRUE(ClipSegmentToLimit(u, v, 0));
        EXPECT_EQ(c.a, u);
        EXPECT_EQ(c.b, v);
    }
}

TEST_F(DisplayTest, MetricsScaleAndConversions)
{
    DisplayTestCanvas canvas(8, 8);
    Display display;
    display.BeginPaint(canvas.Dc());
    int32_t dpi = GetDeviceCaps(canvas.Dc(), LOGPIXELSX);
    EXPECT_EQ(dpi, display.GetDpiX());
    // The scale is in pixels per millimetre, with 25.4 mm to the inch: 96 dpi gives about 3.78.
    EXPECT_DOUBLE_EQ(dpi / 25.4, display.PixelsPerMmX());
    EXPECT_DOUBLE_EQ(display.PixelsPerMmX(), display.GetScaleX());
    EXPECT_DOUBLE_EQ((GetDeviceCaps(canvas.Dc(), HORZRES) + 1) / (dpi / 25.4),
                     display.WidthMm());
    // The result is false when a scale was fixed and true when none is. A 0 for x drops the fixed
    // scale, whatever y is.
    EXPECT_FALSE(display.SetScale(4, 5));
    EXPECT_DOUBLE_EQ(4, display.GetScaleX());
    EXPECT_DOUBLE_EQ(5, display.GetScaleY());
    EXPECT_TRUE(display.SetScale(0, 5));
    EXPECT_FALSE(display.IsScaleFixed());
    display.EndPaint();

    Display other;
    other.BeginPaint(canvas.Dc());
    EXPECT_FALSE(display.SetScaleFrom(&other));
    EXPECT_DOUBLE_EQ(dpi / 25.4, display.GetScaleX());
    // Taking the scale from itself cannot fix anything, so the result is true and the scale stays
    // free.
    EXPECT_TRUE(display.SetScaleFrom(&display));
    EXPECT_FALSE(display.IsScaleFixed());
    other.EndPaint();

    // Conversions open a scope of their own when none is open.
    display.SetMapMode(MM_ANISOTROPIC);
    display.SetWindowExt(SIZE{ 2, 2 });
    display.SetViewportExt(SIZE{ 1, 1 });
    EXPECT_EQ(IntPoint(20, 30), display.DPtoLP(IntPoint(10, 15)));
    EXPECT_EQ(IntPoint(5, 7), display.LPtoDP(IntPoint(10, 14)));
    // The scope opened for the conversion was closed again, so no DC is left behind.
    EXPECT_EQ(nullptr, display.GetDC());
    EXPECT_DOUBLE_EQ(2.0, display.LogicalPerPixel());

    Display empty;
    EXPECT_EQ(0, empty.GetSize().cx);
    EXPECT_EQ(RGBColour(0xFFFFFFFFu), empty.GetBackgroundColour());
    EXPECT_EQ(RGBColour(), empty.GetNearestColour(RGBColour(1, 2, 3)));
}

TEST_F(DisplayTest, ThemeOperationsFailQuietlyWithoutATheme)
{
    DisplayTestCanvas canvas(8, 8);
    Display display;
    display.BeginPaint(canvas.Dc());
    EXPECT_FALSE(display.OpenTheme(nullptr, u"BUTTON"));
    EXPECT_FALSE(display.CloseTheme());
    EXPECT_FALSE(display.DrawThemeBackground(1, 1, IntRect(0, 0, 4, 4)));
    EXPECT_FALSE(display.DrawThemeText(1, 1, u"x", 0, IntRect(0, 0, 4, 4)));
    // Without a theme the rectangle comes back unchanged, so layout code can use the result as it
    // is.
    EXPECT_EQ(IntRect(1, 2, 3, 4), display.GetThemeContentRect(1, 1, IntRect(1, 2, 3, 4)));
    display.EndPaint();
}

TEST_F(DisplayTest, ClipRectLimitsDrawing)
{
    DisplayTestCanvas canvas(10, 10);
    Display display;
    display.BeginPaint(canvas.Dc());
    display.SetClipRect(IntRect(2, 2, 5, 5));
    wBrush black(RGBColour(0, 0, 0));
    display.FillRect(IntRect(0, 0, 10, 10), &black);
    // The clip from 2 to 5 leaves 3 x 3 = 9 pixels. The same fill after ClearClip reaches all 100.
    EXPECT_EQ(9, canvas.Count(RGB(0, 0, 0)));
    display.ClearClip();
    display.FillRect(IntRect(0, 0, 10, 10), &black);
    EXPECT_EQ(100, canvas.Count(RGB(0, 0, 0)));
    display.EndPaint();
}
