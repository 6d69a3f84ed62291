/*
 * Drives DefZoomPane, PartViewer and PartViewerWithOversize as real windows, feeding them posted
 * mouse, key and scroll messages and checking the view box, rulers and labels that result. Posted
 * messages take effect only when a test pumps the queue, so the input helpers pump after each
 * message, and tests call Pump or UpdateWindow before reading values that depend on layout or
 * painting. ZoomPaneFixture supplies the application, bench database and popup root window; the
 * other two fixtures add a plain pane or a viewer with a developed part. Expected numbers are
 * mostly worked out from content size divided by pane pixels.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/Application.h"
#include "core/Box2D.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "database/TakeOffInfo.h"
#include "gui/window/Pane.h"
#include "item/InsulationInfo.h"
#include "item/ItemStruct.h"
#include "gui/window/StdSize.h"
#include "job/itemprops/DefinitionZoomPane.h"
#include "job/itemprops/EdgeRuler.h"
#include "job/itemprops/PartViewer.h"
#include "patterns/base/Pattern.h"
#include "testing/VokTestPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// Runs the message loop until the time is up. The queue is drained before the clock is looked at,
// so even Pump(0) dispatches what is already waiting. The sleep yields the processor between
// rounds while timers and later messages arrive.
void Pump(int32_t milliseconds = 30)
{
    const DWORD end = GetTickCount() + DWORD(milliseconds);
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(1);
    } while (GetTickCount() < end);
}

// Goes through the message queue rather than calling the window procedure directly, then pumps, so
// the effect and any follow-up messages are done on return. The coordinates are client pixels; key
// and scroll messages pass 0 for both.
void Post(HWND window, UINT message, WPARAM wParam, int32_t x, int32_t y)
{
    PostMessageW(window, message, wParam, MAKELPARAM(x, y));
    Pump();
}

// The button flag is set in the press and cleared in the release, because wParam tells which
// buttons are down after the event.
void Click(HWND window, bool left, int32_t x, int32_t y)
{
    Post(window, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, left ? MK_LBUTTON : MK_RBUTTON, x, y);
    Post(window, left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, x, y);
}

// Moves through the midpoint first, so the window sees one intermediate position before the final
// one and the release lands where the last move ended.
void Drag(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    Post(window, WM_LBUTTONDOWN, MK_LBUTTON, x0, y0);
    Post(window, WM_MOUSEMOVE, MK_LBUTTON, (x0 + x1) / 2, (y0 + y1) / 2);
    Post(window, WM_MOUSEMOVE, MK_LBUTTON, x1, y1);
    Post(window, WM_LBUTTONUP, 0, x1, y1);
}

// The window's pixels as the screen shows them, 32 bits each.
std::vector<uint32_t> ScreenPixels(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    const int32_t w = r.right, h = r.bottom;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down, so the first pixel of the result is the top
    // left one.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // If the bitmap cannot be made, the result keeps its full size but stays all zero.
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
        // GDI may batch the copy; the bits of a DIB section may be read only after a flush.
        GdiFlush();
        // Rows of 32-bit pixels need no padding, so one block of w * h * 4 bytes holds the whole
        // picture.
        memcpy(pixels.data(), bits, pixels.size() * 4);
        // A bitmap must be selected out of its device context before it can be deleted.
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
}

// Creates an Application only when the process has none, and remembers it in app, so TearDown
// removes just what this fixture made. The bench and its database are set up before the root
// window, and the window is deleted before the database and the application.
class ZoomPaneFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        InstallPatternBench();
        database = new BenchDatabase(false);
        root = new Pane(nullptr, StdSize::FromRect({40, 40, 540, 440}), WS_POPUP | WS_VISIBLE, 0);
        Pump();
    }
    void TearDown() override
    {
        delete root;
        delete database;
        // The global slot is cleared first, so it never points at an application that is being
        // destroyed.
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }

    // Stays null when an application already existed; that one is left alone.
    Application* app = nullptr;
    BenchDatabase* database = nullptr;
    Pane* root = nullptr;
};

// A plain pane over a 1000 x 500 content box in a 400 x 300 client area.
class BoxPaneFixture : public ZoomPaneFixture
{
protected:
    void SetUp() override
    {
        ZoomPaneFixture::SetUp();
        pane = new DefZoomPane(root, StdSize::FromRect({0, 0, 400, 300}), WS_CHILD | WS_VISIBLE, 0);
        // The width decides the scale: 1000 units over 400 pixels are 2.5 units per pixel, at
        // which the 500 units of height need only 200 of the 300 pixels.
        pane->SetContent(Box2D(0, 0, 1000, 500), false);
        Pump();
    }
    DefZoomPane* pane = nullptr;
};

} // namespace

TEST_F(BoxPaneFixture, ZoomBoxesAreOrderedAndRefusedWhenTheyMissTheContent)
{
    struct Case {
        Box2D box;
        bool taken;
        Box2D view;   // the view box afterwards
    };
    const Box2D all(0, 0, 1000, 500);
    // The result and the view are separate columns because they do not always go together: the
    // last row expects true while the view stays at the whole content.
    const Case cases[] = {
        {Box2D(1100, 0, 1200, 100), false, all},                  // wholly outside
        {Box2D(1000, 0, 1100, 100), true, Box2D(1000, 0, 1100, 100)},  // edge to edge
        {Box2D(300, 200, 100, 50), true, Box2D(100, 50, 300, 200)},    // corners swapped
        {Box2D(-1e6, -1e6, 1e6, 1e6), true, all},                 // content would be 2 pixels: refused
    };
    for (const Case& c : cases) {
        // Starts each row from the whole content, so a view left by the row before cannot pass for
        // a result.
        pane->ZoomToFit();
        EXPECT_EQ(c.taken, pane->ZoomToBox(c.box)) << c.box.MinX();
        const Box2D& v = pane->GetViewBox();
        // One edge from each axis is enough to show the ordering: the swapped box (300, 200, 100,
        // 50) must come out with MinX 100 and MaxY 200.
        EXPECT_DOUBLE_EQ(c.view.MinX(), v.MinX()) << c.box.MinX();
        EXPECT_DOUBLE_EQ(c.view.MaxY(), v.MaxY()) << c.box.MinX();
    }
    // A box shorter than the length tolerance grows by the tolerance.
    pane->ZoomToBox(Box2D(500, 250, 500.0003, 250.0004));
    // The box has sides 0.0003 and 0.0004, so its diagonal is 0.0005; growing by 0.001 makes it
    // 0.0015.
    EXPECT_NEAR(0.0015, std::hypot(pane->GetViewBox().Width(), pane->GetViewBox().Height()), 1e-9);
    // The growth is even on both sides, so the centre remains halfway between 500 and 500.0003.
    EXPECT_NEAR(500.00015, pane->GetViewBox().Centre().X(), 1e-9);
}

TEST_F(BoxPaneFixture, FactorZoomsAndCentringMoveTheViewByWholePixels)
{
    // The factor is the share of the current width taken off or added at each side. ZoomIn makes
    // 1000 into 1000 * (1 - 2 * 0.25) = 500, and ZoomOut then makes 500 * (1 + 2 * 0.25) = 750, so
    // the two are not inverses of each other.
    pane->ZoomIn(nullptr, 0.25);
    EXPECT_DOUBLE_EQ(500, pane->GetViewBox().Width());
    pane->ZoomOut(nullptr, 0.25);
    EXPECT_DOUBLE_EQ(750, pane->GetViewBox().Width());
    Pump();
    const Point2D centre = pane->GetViewBox().Centre();
    // CentreOn reports whether the view moved: a point already in the centre gives false, and so
    // does one far off the content.
    EXPECT_FALSE(pane->CentreOn(centre));
    EXPECT_FALSE(pane->CentreOn(Point2D(1e7, 1e7)));
    // The world width of one device pixel, the unit in which the view can move.
    const double pixel = pane->Mapping().DeviceToLengthX(1);
    // 10.3 pixels are asked for and 10 delivered, so the centre ends a fraction of a pixel short
    // of the requested point.
    EXPECT_TRUE(pane->CentreOn(Point2D(centre.X() + 10.3 * pixel, centre.Y())));
    EXPECT_NEAR(centre.X() + 10 * pixel, pane->GetViewBox().Centre().X(), 1e-9);
    // Less than half a pixel does not scroll.
    EXPECT_EQ(0, pane->ScrollX(0.4 * pixel));
    // ScrollX returns the world distance really moved, with its sign: -2.2 pixels round to -2.
    EXPECT_NEAR(-2 * pixel, pane->ScrollX(-2.2 * pixel), 1e-9);
}

TEST_F(BoxPaneFixture, RulersAndMarginsNarrowTheDrawRectangle)
{
    // Edges are numbered from 1 to 4, so 0 and 5 are refused. Number 1 takes its thickness from
    // the left and 2 from the top, as the rectangle starting at (24, 20) shows further down.
    EXPECT_EQ(IntRect(0, 0, 400, 300), pane->GetDrawRect());
    EXPECT_FALSE(pane->ShowRuler(0, 20));
    EXPECT_FALSE(pane->ShowRuler(5, 20));
    // A thickness of -1 selects the default, which is 32 pixels.
    EXPECT_TRUE(pane->ShowRuler(2, -1));
    EXPECT_EQ(32, pane->GetRuler(2)->GetThickness());
    EXPECT_TRUE(pane->ShowRuler(2, 20));   // replaces the first
    EXPECT_TRUE(pane->ShowRuler(1, 24));
    EXPECT_EQ(IntRect(24, 20, 400, 300), pane->GetDrawRect());
    pane->SetContent(Box2D(0, 0, 1000, 500), true, 300, 10);
    // Margins wider than the room collapse to the midpoint line.
    const IntRect r = pane->GetDrawRect();
    // The expected value is built from the actual client area, so it also holds if scroll bars
    // take part of the 400 pixels.
    const RECT client = pane->GetClientArea();
    EXPECT_EQ(r.left, r.right);
    // The left limit would be 24 + 300 and the right one client.right - 300. With a client width
    // of 400 these are 324 and 100, which cross, so both edges go to the midpoint 212.
    EXPECT_EQ((24 + 300 + client.right - 300) / 2, r.left);
    EXPECT_EQ(20 + 10, r.top);
    // Counts the rulers present, so the top ruler that was replaced counts once.
    EXPECT_EQ(2, pane->HideAllRulers());
    EXPECT_FALSE(pane->HasRuler(2));
}

TEST_F(BoxPaneFixture, TickStepsSuitTheVisibleRange)
{
    struct Case {
        double width;
        double step;
    };
    // The steps are 1, 2 or 5 times a power of ten and give between 5 and 10 intervals: 250 / 50 =
    // 5, 80 / 10 = 8, 15 / 2 = 7.5 and 1000 / 100 = 10.
    const Case cases[] = {{250, 50}, {80, 10}, {15, 2}, {1000, 100}};
    for (const Case& c : cases) {
        // All of the content in view, no scroll bars: the client area spans the width.
        pane->SetContent(Box2D(0, 0, c.width, c.width * 300 / 400), false);
        Pump();
        RulerScale& s = pane->HorizontalScale();
        const double visible = s.VisibleEnd(*pane, 2) - s.VisibleStart(*pane, 2);
        s.ComputeTicks(*pane, 2);
        EXPECT_NEAR(c.width, visible, c.width * 0.02);
        EXPECT_DOUBLE_EQ(c.step, s.step) << c.width;
        EXPECT_LT(s.firstTick, s.lastTick);
    }
    // Snapping goes to the nearest tick; a scale without step has none.
    RulerScale& s = pane->HorizontalScale();
    // Relies on the last row of the loop, which left a step of 100: 940 is 40 away from 900 and 60
    // away from 1000.
    EXPECT_DOUBLE_EQ(900, s.SnapToTick(940, *pane, 2));
    RulerScale none;
    EXPECT_EQ(RulerScale::NoValue, none.SnapToTick(10, *pane, 2));
    pane->SetRulerKinds(RulerScale::KindPercent);
    EXPECT_DOUBLE_EQ(100, pane->HorizontalScale().end);
}

// Checks the hot key count relative to its starting value, since the application may be shared and
// hold other keys. Attaching twice adds four keys and not eight, and a single detach takes them
// off again.
TEST_F(BoxPaneFixture, HotKeysAreRegisteredOnceAndZoomFromTheKeyboard)
{
    const int32_t before = app ? app->HotKeyCount() : (*Application::Instance())->HotKeyCount();
    pane->AttachCommands(root);
    pane->AttachCommands(root);
    Application* a = *Application::Instance();
    EXPECT_EQ(before + 4, a->HotKeyCount());
    // Narrows the view to 500 first, so that F5 has something to restore; F3 then halves the 1000
    // again.
    pane->ZoomIn(nullptr, 0.25);
    SetFocus(pane->Handle());
    Post(pane->Handle(), WM_KEYDOWN, VK_F5, 0, 0);
    Post(pane->Handle(), WM_KEYUP, VK_F5, 0, 0);
    EXPECT_DOUBLE_EQ(1000, pane->GetViewBox().Width());
    Post(pane->Handle(), WM_KEYDOWN, VK_F3, 0, 0);
    Post(pane->Handle(), WM_KEYUP, VK_F3, 0, 0);
    EXPECT_DOUBLE_EQ(500, pane->GetViewBox().Width());
    // F2 centres the view on the world point under the mouse.
    const IntPoint target(300, 100);
    // Must be read before the key is pressed, because centring changes the mapping from pixels to
    // world points.
    const Point2D aimed = pane->Mapping().ToWorld(target);
    const POINT screen = pane->ClientToScreen(POINT{target.x, target.y});
    // The key message carries no position, so the real mouse cursor has to be placed over the
    // target.
    SetCursorPos(screen.x, screen.y);
    Post(pane->Handle(), WM_KEYDOWN, VK_F2, 0, 0);
    Post(pane->Handle(), WM_KEYUP, VK_F2, 0, 0);
    // The view moves by whole pixels, so the centre may miss the aimed point by up to one.
    const double pixel = std::fabs(pane->Mapping().DeviceToLengthX(1));
    EXPECT_NEAR(aimed.X(), pane->GetViewBox().Centre().X(), pixel);
    EXPECT_NEAR(aimed.Y(), pane->GetViewBox().Centre().Y(), pixel);
    pane->DetachCommands();
    EXPECT_EQ(before, a->HotKeyCount());
    // Detached: the keys do nothing more.
    const double width = pane->GetViewBox().Width();
    Post(pane->Handle(), WM_KEYDOWN, VK_F3, 0, 0);
    Post(pane->Handle(), WM_KEYUP, VK_F3, 0, 0);
    EXPECT_DOUBLE_EQ(width, pane->GetViewBox().Width());
}

TEST_F(BoxPaneFixture, ScrollBarLinesCarryWhatWholePixelsDidNotDeliver)
{
    pane->ZoomIn(nullptr, 0.25);
    Pump();
    // The zoom leaves 500 units over about 400 pixels, roughly 1.25 units per pixel, so one line
    // of 1 unit is less than a pixel.
    const double start = pane->GetViewBox().MinX();
    const double pixel = std::fabs(pane->Mapping().DeviceToLengthX(1));
    // One line of the bar is one 64000th of the content's width per unit
    // of the bar: 1000 / 64000 * 64 = 1 world unit, less than two pixels.
    ASSERT_LT(1.0, 2 * pixel);
    // Rounding each line on its own would move a full pixel every time, about 12.5 units after
    // ten. Carrying the remainder gives 8 pixels, about 10 units.
    for (int32_t i = 0; i < 10; ++i)
        Post(pane->Handle(), WM_HSCROLL, SB_LINEDOWN, 0, 0);
    // Whole pixels only, and no more than a pixel from the ten units asked.
    const double moved = pane->GetViewBox().MinX() - start;
    EXPECT_NEAR(10, moved, pixel);
    // std::remainder measures the distance to the nearest whole number, so a quotient just below
    // an integer also gives nearly 0, where fmod would give nearly 1.
    EXPECT_NEAR(0, std::remainder(moved / pixel, 1.0), 1e-6);
}

TEST_F(BoxPaneFixture, ThePictureFollowsTheSizeOfThePane)
{
    // The view box mapped to pixels is the width of the picture; it has to follow the pane while
    // the world box stays in view.
    const IntRect before = pane->Mapping().BoxToDevice(pane->GetViewBox(), false);
    EXPECT_NEAR(400, before.Width(), 1);
    // Halves both sides, so the proportions remain and only the scale changes. SWP_NOMOVE makes
    // the two zero coordinates irrelevant.
    SetWindowPos(pane->Handle(), nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
    Pump(60);
    const IntRect after = pane->Mapping().BoxToDevice(pane->GetViewBox(), false);
    EXPECT_NEAR(200, after.Width(), 1);
    EXPECT_NEAR(0, after.left, 1);
}

TEST_F(BoxPaneFixture, RulerMinorTicksFollowTheSpacingOfTheMajorOnes)
{
    struct Case {
        int32_t paneWidth;
        double contentWidth;
        int32_t minorPerMajor;
    };
    const Case cases[] = {
        {400, 1000, 4},   // ten steps of 100: 40 pixels apart
        {400, 250, 9},    // five steps of 50: 80 pixels apart, with the half mark
        {250, 1000, 0},   // 25 pixels apart: no minor ticks
    };
    pane->ShowRuler(2, 24);
    for (const Case& c : cases) {
        SetWindowPos(pane->Handle(), nullptr, 0, 0, c.paneWidth, 300, SWP_NOMOVE | SWP_NOZORDER);
        // A content height of only 10 makes sure the width alone sets the scale, and with it the
        // pixel distance between major ticks.
        pane->SetContent(Box2D(0, 0, c.contentWidth, 10), false);
        Pump();
        EdgeRuler* top = pane->GetRuler(2);
        // The tick counts come from painting. UpdateWindow paints at once instead of waiting for
        // the queue, and it does so only if some area is invalid.
        top->Invalidate(nullptr, true);
        UpdateWindow(top->Handle());
        ASSERT_GT(top->MajorTickCount(), 0) << c.contentWidth;
        // Compares totals, so the check does not depend on how many major ticks the ruler happens
        // to show.
        EXPECT_EQ(top->MajorTickCount() * c.minorPerMajor, top->MinorTickCount())
            << c.paneWidth << " " << c.contentWidth;
        // The top ruler's values never start above it.
        EXPECT_GE(top->LastTextY(), 0);
    }
    // No scale: no ticks and no grid lines.
    pane->SetGrid(true);
    // DrawGrid returns the number of lines drawn, and needs both the grid switched on and a ruler
    // kind with a scale.
    EXPECT_GT(pane->DrawGrid(), 0);
    pane->SetRulerKinds(RulerScale::KindNone);
    EdgeRuler* top = pane->GetRuler(2);
    UpdateWindow(top->Handle());
    EXPECT_EQ(0, top->MajorTickCount());
    EXPECT_EQ(0, pane->DrawGrid());
    // Brings the scale back before the grid is switched off, so the last 0 can come only from the
    // grid setting.
    pane->SetRulerKinds(RulerScale::KindCoordinates);
    pane->SetGrid(false);
    EXPECT_EQ(0, pane->DrawGrid());
}

// ---- the part viewer ----------------------------------------------------------------------

namespace {

// Shows the first part of a developed bench item in a viewer with a ruler at the top and one at
// the left. A failed ASSERT leaves SetUp early and skips the test body, but TearDown still runs,
// so viewer may be null there.
class PartViewerFixture : public ZoomPaneFixture
{
protected:
    void SetUp() override
    {
        ZoomPaneFixture::SetUp();
        bend = new BenchItem(23);
        ASSERT_TRUE(bend->IsMade());
        bend->Check();
        ASSERT_TRUE(bend->Develop());
        Part* developed = bend->GetPattern()->parts->Items()[0];
        ASSERT_NE(nullptr, developed);
        // The viewer gets a clone, so the item keeps its own part and can be deleted separately.
        viewer = new PartViewer(root, StdSize::FromRect({0, 0, 500, 400}), WS_CHILD | WS_VISIBLE,
                                0, true, developed->Clone(0), true, true);
        viewer->ShowRuler(2, 24);
        viewer->ShowRuler(1, 24);
        viewer->AttachCommands(root);
        Pump(100);
    }
    void TearDown() override
    {
        // The hot keys are taken off while the viewer still exists; it goes later, with the root
        // window.
        if (viewer)
            viewer->DetachCommands();
        delete bend;
        ZoomPaneFixture::TearDown();
    }
    HWND View() const { return viewer->Handle(); }
    // The client point of a world point.
    IntPoint At(const Point2D& p) { return viewer->Mapping().ToDevice(p); }

    BenchItem* bend = nullptr;
    PartViewer* viewer = nullptr;
};

} // namespace

TEST_F(PartViewerFixture, ClicksBandsAndWheelZoomAsTheUserAsks)
{
    const Box2D whole = viewer->GetViewBox();
    ASSERT_GT(whole.Width(), 0);
    const Point2D centre = whole.Centre();
    // Stays usable for the clicks that follow, because zooming around the centre leaves the centre
    // at the same pixel.
    const IntPoint c = At(centre);

    // A left click halves the view around the release point.
    Click(View(), true, c.x, c.y);
    EXPECT_NEAR(whole.Width() / 2, viewer->GetViewBox().Width(), 1e-6);
    // A right click makes it half as large again.
    Click(View(), false, c.x, c.y);
    // Half the width times 1 + 2 * 0.25 is 0.75 of the whole.
    EXPECT_NEAR(whole.Width() * 0.75, viewer->GetViewBox().Width(), 1e-6);
    // A drag of 8 pixels is still a click; 9 pixels zoom to the band.
    Post(View(), WM_KEYDOWN, VK_F5, 0, 0);
    Post(View(), WM_KEYUP, VK_F5, 0, 0);
    EXPECT_NEAR(whole.Width(), viewer->GetViewBox().Width(), 1e-6);
    Drag(View(), c.x, c.y, c.x + 8, c.y + 8);
    EXPECT_NEAR(whole.Width() / 2, viewer->GetViewBox().Width(), 1e-6);
    viewer->ZoomToFit();
    Pump();
    // Computed again after the fit, since the earlier zooms may have shifted the mapping by a
    // pixel.
    const IntPoint d = At(centre);
    Drag(View(), d.x - 40, d.y - 30, d.x + 40, d.y + 30);
    const Box2D banded = viewer->GetViewBox();
    // The band is 80 pixels wide in a pane of 500, so the view must become narrower than the half
    // that a plain click would give.
    EXPECT_LT(banded.Width(), whole.Width() / 2);
    EXPECT_NEAR(centre.X(), banded.Centre().X(), banded.Width() * 0.05);
    EXPECT_FALSE(viewer->IsTracking());

    // A right button while a left band is tracked is ignored.
    viewer->ZoomToFit();
    Pump();
    const IntPoint e = At(centre);
    // Presses and releases separately so that the right button falls inside the left button's
    // tracking. A right click that got through would widen the view, so the unchanged width proves
    // it was ignored.
    Post(View(), WM_LBUTTONDOWN, MK_LBUTTON, e.x, e.y);
    Post(View(), WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, e.x, e.y);
    Post(View(), WM_RBUTTONUP, MK_LBUTTON, e.x, e.y);
    EXPECT_TRUE(viewer->IsTracking());
    EXPECT_NEAR(whole.Width(), viewer->GetViewBox().Width(), 1e-6);
    Post(View(), WM_LBUTTONUP, 0, e.x, e.y);
    EXPECT_NEAR(whole.Width() / 2, viewer->GetViewBox().Width(), 1e-6);

    // Ctrl and the wheel towards the user zoom in by a twentieth on each side.
    const double before = viewer->GetViewBox().Width();
    // The low word holds the key state and the high word the signed wheel distance; -120 is one
    // notch towards the user. The width becomes 1 - 2 / 20 = 0.9 of what it was.
    PostMessageW(View(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WORD(-120)), MAKELPARAM(e.x, e.y));
    Pump();
    EXPECT_NEAR(before * 0.9, viewer->GetViewBox().Width(), 1e-6);
}

TEST_F(PartViewerFixture, ScrollBarsPanTheViewAndTheRulersFollow)
{
    const Box2D whole = viewer->GetContentBox();
    // Rulers on all four edges.
    viewer->ShowRuler(3, 24);
    viewer->ShowRuler(4, 24);
    // A fitted view has nothing to scroll, so the view is halved first.
    viewer->ZoomIn(nullptr, 0.25);
    Pump();
    EdgeRuler* top = viewer->GetRuler(2);
    ASSERT_NE(nullptr, top);
    EXPECT_GT(top->MajorTickCount(), 0);
    const double minX = viewer->GetViewBox().MinX();
    const double firstTickBefore = viewer->HorizontalScale().firstTick;
    // A page to the right moves the view right by whole pixels.
    Post(View(), WM_HSCROLL, SB_PAGEDOWN, 0, 0);
    Pump(60);
    const double moved = viewer->GetViewBox().MinX() - minX;
    // The halved view leaves about a quarter of the content on its right, which is half a view
    // width, so a page cannot go much beyond 0.5 and the check asks for 0.4.
    EXPECT_GT(moved, viewer->GetViewBox().Width() * 0.4);
    const double pixel = viewer->Mapping().DeviceToLengthX(1);
    EXPECT_NEAR(0, std::remainder(moved / pixel, 1.0), 1e-6);
    // Whole-pixel steps may carry the view slightly past the content, here by two pixels at most.
    EXPECT_LE(viewer->GetViewBox().MaxX(), whole.MaxX() + pixel * 2);
    // The top ruler was drawn again for the new view.
    EXPECT_NE(firstTickBefore, viewer->HorizontalScale().firstTick);
    // Down on the vertical bar shows lower values.
    const double maxY = viewer->GetViewBox().MaxY();
    Post(View(), WM_VSCROLL, SB_PAGEDOWN, 0, 0);
    Pump(60);
    EXPECT_LT(viewer->GetViewBox().MaxY(), maxY);
    EXPECT_TRUE(VokTestWritePicture(root->Handle(), "part-viewer-scrolled.png"));
    // What the scrolls left on the screen is what a fresh painting shows:
    // no stale bits, no ruler pixels dragged into the drawing.
    const std::vector<uint32_t> scrolled = ScreenPixels(View());
    RedrawWindow(View(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    const std::vector<uint32_t> fresh = ScreenPixels(View());
    ASSERT_EQ(fresh.size(), scrolled.size());
    size_t differing = 0;
    // The top byte of a 32-bit pixel carries no colour and may differ, so only the lower 24 bits
    // are compared.
    for (size_t i = 0; i < fresh.size(); ++i)
        differing += (fresh[i] & 0xFFFFFF) != (scrolled[i] & 0xFFFFFF) ? 1 : 0;
    EXPECT_EQ(0u, differing);
}

TEST_F(PartViewerFixture, ShowsTheDevelopedPartWithItsAngleLinesAndLabels)
{
    struct Case {
        double direction, spread, alt;
        int32_t lines;
    };
    // An angle of 360 means no line, for the spread as well as for alt. A spread of 0 draws the
    // direction alone, a spread of 10 draws three lines, and an alt of 45 adds one of its own.
    const Case cases[] = {{0, 360, 360, 0}, {0, 0, 360, 1}, {30, 10, 360, 3}, {0, 360, 45, 1}};
    for (const Case& c : cases) {
        viewer->SetAngles(c.direction, c.spread, false);
        viewer->SetAltAngle(c.alt, true);
        // The count is set by painting, so the window is painted before it is read.
        UpdateWindow(View());
        Pump();
        EXPECT_EQ(c.lines, viewer->AngleLinesDrawn()) << c.spread << " " << c.alt;
    }
    // A line that misses the box is not drawn.
    Point2D a, b;
    const Box2D box(0, 0, 10, 10);
    // The 45 degree line through (100, 0) is at y = -90 when x is 10, and the vertical line at x =
    // 20 lies right of the box; neither touches it.
    EXPECT_FALSE(viewer->AngleLine(45, Point2D(100, 0), box, a, b));
    EXPECT_FALSE(viewer->AngleLine(90, Point2D(20, 5), box, a, b));
    // Through (5, 5) the line runs corner to corner, from (0, 0) to (10, 10), with the lower end
    // in a.
    ASSERT_TRUE(viewer->AngleLine(45, Point2D(5, 5), box, a, b));
    EXPECT_NEAR(0, a.X(), 1e-9);
    EXPECT_NEAR(10, b.Y(), 1e-9);

    // The part fills the draw rectangle: the picture is not empty.
    const IntRect shown = viewer->Mapping().BoxToDevice(viewer->GetContentBox(), true);
    const IntRect room = viewer->GetDrawRect();
    // The part's proportions decide which direction is the tight one, so it is enough that one of
    // them fills the room to within two pixels.
    EXPECT_TRUE(shown.Width() >= room.Width() - 2 || shown.Height() >= room.Height() - 2);
    viewer->SetAngles(20, 15, true);
    UpdateWindow(View());
    Pump();
    EXPECT_TRUE(VokTestWritePicture(root->Handle(), "part-viewer.png"));

    // Handing over a part the viewer did not own gives it back.
    Part* mine = bend->GetPattern()->parts->Items()[0]->Clone(0);
    // The first call returns null because the viewer owned its old part. The false passed with
    // mine leaves that part with the caller, so the second call returns it and the test must
    // delete it.
    EXPECT_EQ(nullptr, viewer->SetPart(mine, false, nullptr, false, false));
    EXPECT_EQ(mine, viewer->SetPart(nullptr, false, nullptr, false, false));
    delete mine;
}

namespace {

// A 200 x 100 rectangle whose bottom edge is seam 1.
Part* SeamedRectangle()
{
    Part* part = new Part();
    Island* island = new Island(Island::Outer);
    // The first corner is repeated at the end, so side i always runs from corner i to corner i + 1
    // and the fourth side closes the outline.
    const double corners[5][2] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}};
    for (int32_t i = 0; i < 4; ++i) {
        // Each side gets its own section, since the seam is a property of a section and must apply
        // to the bottom edge only.
        Section* s = new Section(u"", 0);
        if (i == 0) {
            s->joinKind = Section::LongSeam;
            s->joinNumber = 1;
        }
        s->InsertElement(new LineDef(corners[i][0], corners[i][1], corners[i + 1][0],
                                     corners[i + 1][1], 0));
        // Position -1 appends, which keeps the sides in outline order.
        island->sections.InsertAt(s, -1);
    }
    part->InsertIsland(island);
    return part;
}

} // namespace

TEST_F(ZoomPaneFixture, LabelsWidenTheViewersMarginsWhenThereIsRoom)
{
    struct Case {
        int32_t width, height;
        bool names;
        bool inset;
    };
    const Case cases[] = {{400, 300, false, true}, {400, 300, true, true}, {30, 20, true, false}};
    int32_t widths[2] = {0, 0};
    for (const Case& c : cases) {
        // Built without a part, so the label option can be set before SetPart works out labels and
        // margins.
        PartViewer* viewer = new PartViewer(root, StdSize::FromRect({0, 0, c.width, c.height}),
                                            WS_CHILD | WS_VISIBLE, 0, false, nullptr, false, false);
        viewer->Options().seamNames = c.names ? 1 : 0;
        viewer->SetPart(SeamedRectangle(), true, nullptr, false, false);
        Pump();
        // Only the bottom edge is a seam, hence one label.
        EXPECT_EQ(1, viewer->Mapping().LabelCount());
        EXPECT_GT(viewer->LabelMarginX(), 8);
        // The 30 x 20 row also stores its value under names: the margin is still computed there,
        // though the pane is too small to apply it.
        widths[c.names ? 1 : 0] = viewer->LabelMarginX();
        const RECT client = viewer->GetClientArea();
        const IntRect r = viewer->GetDrawRect();
        // Where the margins do not fit, the draw rectangle starts at the client edge instead.
        EXPECT_EQ(c.inset ? viewer->LabelMarginX() : 0, r.left - client.left) << c.width;
        EXPECT_EQ(c.inset ? viewer->LabelMarginY() : 0, r.top - client.top) << c.width;
        // Without labels the margins go back to the defaults.
        viewer->SetAnnotate(false);
        // Handing over a new rectangle makes the viewer work out its margins again with labels
        // off.
        viewer->SetPart(SeamedRectangle(), true, nullptr, false, false);
        EXPECT_EQ(8, viewer->LabelMarginX());
        EXPECT_EQ(0, viewer->Mapping().LabelCount());
        delete viewer;
    }
    // Names need room for "XXXXXXXX", values for "XXX.X".
    EXPECT_GT(widths[1], widths[0]);
}

TEST_F(ZoomPaneFixture, OversizeViewerStepsRoundItsListOfParts)
{
    DynPtrArray<Part> list(true);
    for (int32_t i = 0; i < 3; ++i) {
        Part* p = SeamedRectangle();
        p->Scale(1 + i, 1, false);   // 200, 400 and 600 wide
        list.InsertAt(p, -1);
    }
    PartViewerWithOversize* viewer = new PartViewerWithOversize(
        root, StdSize::FromRect({0, 0, 400, 300}), WS_CHILD | WS_VISIBLE, 0, list, nullptr, 2,
        false);
    // Reads the shown part's width, with 0 standing for no part.
    auto width = [&] {
        return viewer->GetPart() ? viewer->GetContentBox().Width() : 0.0;
    };
    EXPECT_EQ(2, viewer->GetIndex());
    EXPECT_DOUBLE_EQ(600, width());
    // A copy is shown, not the caller's part.
    EXPECT_NE(list.Items()[2], viewer->GetPart());
    // Stepping wraps at both ends: Next goes from 2 to 0, and Prev from 0 back to 2.
    viewer->NextPart(false);
    EXPECT_EQ(0, viewer->GetIndex());
    EXPECT_DOUBLE_EQ(200, width());
    viewer->PrevPart(false);
    EXPECT_EQ(2, viewer->GetIndex());
    viewer->PrevPart(false);
    EXPECT_EQ(1, viewer->GetIndex());
    EXPECT_DOUBLE_EQ(400, width());
    // An index outside the list shows no part; Next from there starts again.
    viewer->ShowPart(7, false);
    EXPECT_EQ(nullptr, viewer->GetPart());
    // Next from 7 gives 0, not 8 modulo 3, which would be 2.
    viewer->NextPart(false);
    EXPECT_EQ(0, viewer->GetIndex());
    UpdateWindow(viewer->Handle());
    delete viewer;
    // The list's parts stay the caller's.
    EXPECT_EQ(3, list.Count());
    Box2D b;
    // Measured after the viewer is gone, to show that the caller's part is intact and still 600
    // wide.
    EXPECT_DOUBLE_EQ(600, list.Items()[2]->GetBounds(b, 751).Width());
}

TEST_F(ZoomPaneFixture, AnInsulatedItemsPartShowsWithItsInsulation)
{
    TakeOffInfo& options = database->Database().takeOff;
    options.insulation114Kind1 = options.insulation114Kind2 = 0;
    // The 25 set here is what the insulated row gains in width: 200 + 25 = 225.
    options.insulation114Value1 = options.insulation114Value2 = 25;
    ItemStruct item;
    item.insulation.material = 0;
    item.insulation.gauge = 0;
    struct Case {
        int32_t status;
        bool insulationPart;
        bool insulated;
        double width;
    };
    const Case cases[] = {
        {InsulationInfo::StatusOutside, false, true, 225},
        {InsulationInfo::StatusOff, false, false, 200},
        {InsulationInfo::StatusOutside, true, false, 200},   // already an insulation part
    };
    PartViewer* viewer = new PartViewer(root, StdSize::FromRect({0, 0, 400, 300}),
                                        WS_CHILD | WS_VISIBLE, 0, true, nullptr, false, false);
    // One viewer serves the rows in turn, so the second row also shows that insulation from the
    // first is dropped again.
    for (const Case& c : cases) {
        item.insulation.status = c.status;
        Part* part = SeamedRectangle();
        if (c.insulationPart)
            part->skinFlags |= Part::SkinInsulation;
        viewer->SetPart(part, true, &item, false, false);
        EXPECT_EQ(c.insulated, viewer->HasInsulation()) << c.status;
        EXPECT_EQ(c.insulated, viewer->GetInsulationPart() != nullptr);
        EXPECT_NEAR(c.width, viewer->GetContentBox().Width(), 1e-6) << c.status;
        UpdateWindow(viewer->Handle());
    }
    // Without an item there is nothing to insulate.
    item.insulation.status = InsulationInfo::StatusOutside;
    viewer->SetPart(SeamedRectangle(), true, nullptr, false, false);
    EXPECT_FALSE(viewer->HasInsulation());
    delete viewer;
}
