/*
 * Tests Pane with real windows: its window class, its stack of displays, the buffered background,
 * the take-over of existing dialog items and the layout of panes inside a spacer. The PaneTest
 * fixture builds an Application and then a 400 x 300 root pane that serves as parent, and takes
 * them down in reverse order. Panes that a test does not delete itself are left to the root's
 * teardown. Sizes are compared in the parent's client coordinates through InParent, and painting
 * is judged by a draw counter together with pixels read from the window.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBitmap.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"

// Found by argument lookup for RECT, so in the global namespace.
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lets a failed comparison print the four edges as numbers.
static std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

RECT InParent(const Window* w)
{
    RECT r;
    GetWindowRect(w->Handle(), &r);
    // GetWindowRect answers in screen coordinates. The rectangle is mapped as two points into the
    // client area of the parent window, which for a pane inside a spacer is the root, because a
    // spacer has no window of its own.
    MapWindowPoints(HWND_DESKTOP, GetParent(w->Handle()), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Paints its background in one colour and counts the paintings.
class BackgroundPane : public Pane
{
public:
    BackgroundPane(Window* parent, const RECT& rect) : Pane(parent, rect, WS_CHILD | WS_VISIBLE, 0) {}
    void DrawBackground() override
    {
        ++draws;
        Display* d = GetDisplay();
        // Buffered drawing must go to another off-screen display laid over the pane's own. A test
        // has to set ownDisplay first, since with null any off-screen display would count.
        drewOffscreen = d && d->Kind() == Display::KindOffscreen && d != ownDisplay;
        RECT area = GetBackgroundArea();
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(d->GetDC(), &area, brush);
        DeleteObject(brush);
    }
    int draws = 0;
    bool drewOffscreen = false;
    COLORREF colour = RGB(200, 30, 60);
    Display* ownDisplay = nullptr;
};

// Made without a window; the style is the subclass's, as in the program's panes.
class LaterPane : public Pane
{
public:
    explicit LaterPane(Window* parent) : Pane(parent) { m_style = WS_CHILD | WS_VISIBLE; }
};

// Reads what is really on screen, so the window must be visible and the point inside its client
// area; GetPixel returns CLR_INVALID otherwise.
COLORREF PixelOf(const Window* w, int x, int y)
{
    HDC dc = GetDC(w->Handle());
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(w->Handle(), dc);
    return c;
}

void Repaint(const Window* w)
{
    // The two NOW flags deliver the erase and paint messages before the call returns, so a test
    // can look at counters and pixels right away without pumping messages.
    RedrawWindow(w->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW | RDW_ALLCHILDREN);
}

class PaneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The application comes first and goes last, because panes register their window classes
        // with it.
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_root = new Pane(nullptr, StdSize::FromRect({ 0, 0, 400, 300 }), WS_POPUP, 0);
    }
    void TearDown() override
    {
        delete m_root;
        delete m_app;
    }

    static void Resize(Window* w, int width, int height)
    {
        // The zero position is ignored because of SWP_NOMOVE. Windows sends WM_SIZE during the
        // call, so layout is finished when it returns.
        SetWindowPos(w->Handle(), nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    Application* m_app = nullptr;
    Pane* m_root = nullptr;
};

} // namespace

TEST_F(PaneTest, EveryPaneHasItsOwnClassUntilDeleted)
{
    Pane* a = new Pane(m_root, RECT{ 0, 0, 50, 50 }, WS_CHILD | WS_VISIBLE, 0);
    Pane* b = new Pane(m_root, RECT{ 50, 0, 100, 50 }, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE);
    ASSERT_NE(nullptr, a->Handle());
    ASSERT_NE(nullptr, b->Handle());
    const std::string nameA = VokTestNarrow(a->ClassName().CStr());
    const std::string nameB = VokTestNarrow(b->ClassName().CStr());
    EXPECT_EQ(0u, nameA.find("VOK:t8:n"));
    EXPECT_EQ(0u, nameB.find("VOK:t8:n"));
    // The prefix is eight characters long, so substr(8) is the running number. The pane made next
    // gets the next number, even though both are plain panes.
    EXPECT_EQ(std::stoi(nameA.substr(8)) + 1, std::stoi(nameB.substr(8)));
    EXPECT_EQ(WindowKindPane, a->Kind());
    EXPECT_EQ(a, Window::FromHandle(a->Handle()));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(b), GetWindowLongPtrW(b->Handle(), GWLP_USERDATA));
    EXPECT_TRUE(GetWindowLongW(b->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(m_root->Handle(), GetParent(a->Handle()));
    EXPECT_TRUE(a->WheelAndPan());
    EXPECT_NE(nullptr, a->GetDisplay());

    // The name is copied before the delete because the pane's own string goes with it. Afterwards
    // only this pane's class is gone, and b's is still registered.
    std::u16string classA(a->ClassName().CStr());
    delete a;
    EXPECT_FALSE(m_app->IsWindowClassRegistered(classA.c_str()));
    EXPECT_TRUE(m_app->IsWindowClassRegistered(b->ClassName().CStr()));
}

TEST_F(PaneTest, PaneWithoutSizerIsMadeLaterWithAClassOfItsOwn)
{
    // The constructor with a parent alone makes no window but already provides a display.
    Pane* later = new LaterPane(m_root);
    EXPECT_EQ(nullptr, later->Handle());
    EXPECT_FALSE(later->WheelAndPan());
    EXPECT_NE(nullptr, later->GetDisplay());
    // The sizer has to be set before Create, which takes the window's rectangle from it.
    later->SetSizer(StdSize::FromRect({ 10, 10, 60, 40 }), false, false);
    ASSERT_TRUE(later->Create());
    EXPECT_EQ(0u, VokTestNarrow(later->ClassName().CStr()).find("VOK:t8:n"));
    EXPECT_EQ((RECT{ 10, 10, 60, 40 }), InParent(later));
}

TEST_F(PaneTest, DisplayStackRedirectsDrawingAndGivesItBack)
{
    Pane* pane = new Pane(m_root, RECT{ 0, 0, 50, 50 }, WS_CHILD, 0);
    Display* own = pane->GetDisplay();
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(1, pane->DisplayCount());

    Display* printer = new Display();
    // PushDisplay returns the display that was on top before. Pushing null returns null and leaves
    // the stack as it was, so the count below stays 2.
    EXPECT_EQ(own, pane->PushDisplay(printer));
    EXPECT_EQ(printer, pane->GetDisplay());
    EXPECT_EQ(nullptr, pane->PushDisplay(nullptr));
    EXPECT_EQ(2, pane->DisplayCount());
    EXPECT_EQ(printer, pane->PopDisplay());
    EXPECT_EQ(own, pane->GetDisplay());

    // The pane's own display can be popped as well. The pane then has none, and further pops
    // return null without harm.
    EXPECT_EQ(own, pane->PopDisplay());
    EXPECT_EQ(nullptr, pane->GetDisplay());
    EXPECT_EQ(nullptr, pane->PopDisplay());
    EXPECT_EQ(nullptr, pane->GetDisplay());
    // Nothing lay underneath, hence the null. The display is on the stack again, where the pane
    // finds it when it is deleted.
    EXPECT_EQ(nullptr, pane->PushDisplay(own));

    // Deleted while the printer's display is on top: the pane frees its own
    // display and leaves the pushed one to its owner.
    pane->PushDisplay(printer);
    delete pane;
    // The pane is gone but the pushed display is still a live object, which the test deletes
    // itself.
    EXPECT_EQ(0, printer->Depth());
    delete printer;
}

TEST_F(PaneTest, BufferedBackgroundIsRedrawnOnlyWhenStale)
{
    // Painting needs the window on screen.
    m_root->Show(SW_SHOWNOACTIVATE);
    BackgroundPane* pane = new BackgroundPane(m_root, { 10, 10, 110, 60 });
    pane->ownDisplay = pane->GetDisplay();
    Repaint(pane);
    // The counter stands for DrawBackground calls, which happen only to fill the kept bitmap. An
    // unbuffered pane erases without calling it.
    EXPECT_EQ(0, pane->draws) << "not buffered: no off-screen drawing";
    EXPECT_EQ(nullptr, pane->GetBackgroundBitmap());

    // Returns the previous setting: false here, true when buffering is switched off at the end.
    EXPECT_FALSE(pane->SetDoubleBuffered(true));
    Repaint(pane);
    EXPECT_EQ(1, pane->draws);
    EXPECT_TRUE(pane->drewOffscreen);
    EXPECT_EQ(pane->ownDisplay, pane->GetDisplay());
    ASSERT_NE(nullptr, pane->GetBackgroundBitmap());
    // The bitmap has the size of the client area: 110 - 10 = 100 by 60 - 10 = 50, as the pane has
    // no border.
    EXPECT_EQ(100, pane->GetBackgroundBitmap()->GetSize().cx);
    EXPECT_EQ(50, pane->GetBackgroundBitmap()->GetSize().cy);
    EXPECT_EQ(pane->colour, PixelOf(pane, 5, 5));

    // Scribbled over: the next erase copies the kept bitmap back without
    // drawing it again.
    HDC dc = GetDC(pane->Handle());
    PatBlt(dc, 0, 0, 100, 50, BLACKNESS);
    ReleaseDC(pane->Handle(), dc);
    Repaint(pane);
    EXPECT_EQ(1, pane->draws);
    // Had the erase not copied the bitmap back, this pixel would still be black.
    EXPECT_EQ(pane->colour, PixelOf(pane, 50, 40));

    // The same size sends no WM_SIZE: nothing is stale.
    Resize(pane, 100, 50);
    Repaint(pane);
    EXPECT_EQ(1, pane->draws);

    // A real change of size makes the bitmap stale, and the next erase draws a new one of 150 x
    // 80.
    Resize(pane, 150, 80);
    Repaint(pane);
    EXPECT_EQ(2, pane->draws);
    EXPECT_EQ(150, pane->GetBackgroundBitmap()->GetSize().cx);
    EXPECT_EQ(80, pane->GetBackgroundBitmap()->GetSize().cy);
    EXPECT_EQ(pane->colour, PixelOf(pane, 140, 70));

    pane->colour = RGB(20, 140, 90);
    // With false as its last argument, Refresh leaves the kept bitmap valid, so the pane goes on
    // showing the old colour and the count stays at 2.
    pane->Refresh(true, false);
    Repaint(pane);
    EXPECT_EQ(2, pane->draws);
    // The rectangle is empty, so it is the last argument alone that marks the bitmap stale and
    // lets the new colour through.
    pane->RefreshRect(RECT{ 3, 3, 3, 3 }, true, true);
    Repaint(pane);
    EXPECT_EQ(3, pane->draws);
    EXPECT_EQ(pane->colour, PixelOf(pane, 5, 5));

    // Switching off drops the bitmap, and later erases no longer call DrawBackground.
    EXPECT_TRUE(pane->SetDoubleBuffered(false));
    EXPECT_EQ(nullptr, pane->GetBackgroundBitmap());
    Repaint(pane);
    EXPECT_EQ(3, pane->draws);
}

TEST_F(PaneTest, DialogItemIsTakenOver)
{
    // For a child window the menu argument carries the control id, 101 here, by which the pane
    // finds the item.
    HWND item = CreateWindowExW(0, u"STATIC", u"item", WS_CHILD | WS_VISIBLE, 5, 5, 40, 20,
                                m_root->Handle(), reinterpret_cast<HMENU>(101),
                                GetModuleHandleW(nullptr), nullptr);
    Pane* pane = new Pane(m_root, 101);
    EXPECT_EQ(item, pane->Handle());
    EXPECT_TRUE(pane->IsShown());
    EXPECT_TRUE(pane->WheelAndPan());
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(pane), GetWindowLongPtrW(item, GWLP_USERDATA));
    // The take-over replaces the STATIC control's own procedure, so messages for the item now
    // reach the framework first.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(WindowProc), GetWindowLongPtrW(item, GWLP_WNDPROC));
    EXPECT_EQ(pane, Window::FromHandle(item));
    EXPECT_NE(nullptr, pane->GetDisplay());

    // An unknown id gives a pane with neither window nor display, which can still be deleted.
    Pane* missing = new Pane(m_root, 999);
    EXPECT_EQ(nullptr, missing->Handle());
    EXPECT_EQ(nullptr, missing->GetDisplay());
    delete missing;

    // An item that already runs the framework's procedure keeps its data.
    HWND own = CreateWindowExW(0, m_root->ClassName().CStr(), u"", WS_CHILD, 0, 0, 10, 10,
                               m_root->Handle(), reinterpret_cast<HMENU>(102),
                               GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, own);
    Pane* second = new Pane(m_root, 102);
    EXPECT_EQ(own, second->Handle());
    // Unlike the STATIC item above, this window already had WindowProc, so the pane's pointer is
    // not written and the user data stays 0.
    EXPECT_EQ(0, GetWindowLongPtrW(own, GWLP_USERDATA));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(WindowProc), GetWindowLongPtrW(own, GWLP_WNDPROC));
}

TEST_F(PaneTest, SpacerChildrenLieInsideItsRectangle)
{
    // The order of creation decides the layout, as each sizer takes its part of what the earlier
    // ones left: the bar 30 from the top, the spacer 150 from the left, and the last pane the
    // remainder. Inside the spacer, head and body share its strip in the same way.
    Pane* bar = new Pane(m_root, new GravSizer(SizerSideTop, 30), WS_CHILD | WS_VISIBLE, 0);
    SpacerWindow* spacer = new SpacerWindow(m_root, new GravSizer(SizerSideLeft, 150));
    Pane* head = new Pane(spacer, new GravSizer(SizerSideTop, 40), WS_CHILD | WS_VISIBLE, 0);
    Pane* body = new Pane(spacer, new SizeWithParent(0), WS_CHILD | WS_VISIBLE, 0);
    Pane* rest = new Pane(m_root, new SizeWithParent(0), WS_CHILD | WS_VISIBLE, 0);
    EXPECT_EQ(WindowKindSpacer, spacer->Kind());
    EXPECT_EQ(nullptr, spacer->Handle());
    EXPECT_FALSE(spacer->Create());
    // The spacer has no window, so its children are real children of the root.
    EXPECT_EQ(m_root->Handle(), GetParent(head->Handle()));

    Resize(m_root, 500, 400);
    EXPECT_EQ((RECT{ 0, 0, 500, 30 }), InParent(bar));
    // The client area does not start at (0, 0): it is given in the root's coordinates, below the
    // bar's 30 pixels. The head then ends at 30 + 40 = 70, where the body begins.
    EXPECT_EQ((RECT{ 0, 30, 150, 400 }), spacer->GetClientArea());
    EXPECT_EQ((RECT{ 0, 30, 150, 70 }), InParent(head));
    EXPECT_EQ((RECT{ 0, 70, 150, 400 }), InParent(body));
    EXPECT_EQ((RECT{ 150, 30, 500, 400 }), InParent(rest));

    POINT origin = m_root->ClientToScreen(POINT{ 0, 0 });
    // For the same reason the spacer's point (0, 0) maps to the root's origin, not to its own
    // corner. GetScreenRect below does include the 30 pixels.
    POINT spacerOrigin = spacer->ClientToScreen(POINT{ 0, 0 });
    EXPECT_EQ(origin.x, spacerOrigin.x);
    EXPECT_EQ(origin.y, spacerOrigin.y);
    RECT screen = spacer->GetScreenRect();
    EXPECT_EQ((RECT{ origin.x, origin.y + 30, origin.x + 150, origin.y + 400 }), screen);
}
