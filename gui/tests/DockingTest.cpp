/*
 * Docks tool bars and panes around a real but hidden frame window and compares what the docking
 * site reports with the actual window rectangles, styles and parents. The fixture puts a client
 * pane in the space the rebars leave, so a strip taken at an edge shows up as a change in that
 * pane's rectangle. In most cases a layout is filled with positions by id, bound to the site and
 * applied, and later moves, hides and drags must leave site and layout in agreement. The layout
 * tests without the fixture use null bars and cover loading, a damaged count and sorting.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/dialogs/DockingLayout.h"
#include "gui/dialogs/DockingSite.h"
#include "gui/dialogs/ResizingDockablePane.h"
#include "gui/menus/FloatingBar.h"
#include "gui/menus/ReBar.h"
#include "gui/menus/ToolBar.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"
#include "persist/StoreArchive.h"

namespace {

// A window's rectangle in its parent window's client coordinates.
RECT DockInParent(const Window* w)
{
    RECT r;
    GetWindowRect(w->Handle(), &r);
    // GetWindowRect answers in screen coordinates. The rectangle is passed as its two corner
    // points, hence the count of 2, and both are mapped into the parent's client area.
    MapWindowPoints(HWND_DESKTOP, GetParent(w->Handle()), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Searches at every byte offset, because the word need not be aligned in the stored stream; memcpy
// makes the unaligned read legal.
bool HoldsWord(const ByteBuffer& buffer, uint32_t word)
{
    // The bound is an addition on purpose. With a buffer of 3 bytes, 0 + 4 <= 3 fails and nothing
    // is read, whereas Size() - 4 would wrap round to a huge unsigned number.
    for (uint64_t i = 0; i + 4 <= buffer.Size(); ++i) {
        uint32_t value;
        memcpy(&value, buffer.Data() + i, 4);
        if (value == word)
            return true;
    }
    return false;
}

// The window's own visible style (its frame stays hidden in these tests).
bool Shown(const Window* w)
{
    // IsWindowVisible also asks the ancestors, so it would answer false for any child of the
    // hidden frame. Reading the style bit tells whether the bar itself was shown or hidden.
    return (GetWindowLongW(w->Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}

RECT Rect(LONG l, LONG t, LONG r, LONG b)
{
    RECT rect = { l, t, r, b };
    return rect;
}

// A frame with a docking site and a pane that fills what the edges leave.
class DockingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        // Hidden: without a window manager every hidden top-level window
        // costs a wait.
        m_frame = new AppFrame(u"docking", StdSize::FromRect(Rect(40, 40, 640, 480)),
                               WS_OVERLAPPEDWINDOW);
        // The site has to be switched on before it can be fetched; the pointer is kept because
        // nearly every test drives the site directly.
        m_frame->SetDockingSite(true);
        m_site = m_frame->GetDockingSite();
        m_client = new Pane(m_frame, new SizeWithParent(0), WS_CHILD | WS_VISIBLE, 0);
        // Gives the client pane its full size before a test starts, which the tests then take as
        // the undocked state.
        m_frame->GetSizer()->Relayout();
    }
    void TearDown() override
    {
        // The frame goes before the application object, the reverse of the order in which they
        // were made.
        delete m_frame;
        delete m_app;
    }

    // A tool bar of three 18 x 18 buttons: 62 x 22 pixels lying, 22 x 62 standing.
    ToolBar* Bar()
    {
        // The sizes follow from the buttons: three times 18 is 54, plus 8 makes the length of 62,
        // and 18 plus 4 makes the 22 across.
        const SIZE button = { 18, 18 };
        ToolBar* bar = new ToolBar(m_frame, new StdSize(0), 0, -1, &button);
        for (int32_t i = 0; i < 3; ++i)
            bar->AddButton(100 + i, i, u"b");
        return bar;
    }

    // Both rectangles are in the frame's client coordinates, so this one and FrameClient() can be
    // compared side by side.
    RECT ClientRect() const { return DockInParent(m_client); }
    RECT FrameClient() const
    {
        RECT r;
        ::GetClientRect(m_frame->Handle(), &r);
        return r;
    }

    Application* m_app = nullptr;
    AppFrame* m_frame = nullptr;
    DockingSite* m_site = nullptr;
    Pane* m_client = nullptr;
};

} // namespace

// Each pass docks a fresh bar under id 7 at one edge, measures it and takes it out again. The next
// pass therefore starts from an undivided frame.
TEST_F(DockingTest, ABarAtEachEdgeTakesItsDockSideAndItsStripOfTheFrame)
{
    struct Case
    {
        int32_t edge;
        int32_t side;
    };
    // Edge numbers and dock sides are different scales. The standing sides equal the lying ones
    // plus 128: left is 128 + 1 = 129 and right is 128 + 3 = 131.
    const Case cases[] = { { DockEdgeLeft, 129 }, { DockEdgeTop, 1 }, { DockEdgeRight, 131 },
                           { DockEdgeBottom, 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        RECT whole = FrameClient();
        // Stops the test if the previous pass left a strip behind, since the later sums would then
        // mean nothing.
        ASSERT_EQ(whole.right, ClientRect().right);
        ToolBar* bar = Bar();
        ReBar* rebar = m_site->DockBar(c.edge, bar, 7);
        ASSERT_NE(rebar, nullptr);
        EXPECT_EQ(rebar, m_site->GetReBar(c.edge));
        // The identifier follows from the edge number: left, edge 1, gives 51, and bottom, edge 4,
        // gives 54.
        EXPECT_EQ(50 + c.edge, rebar->GetIdentifier());
        EXPECT_EQ(c.side, bar->GetDockSide());
        EXPECT_EQ(rebar, bar->Parent());
        EXPECT_EQ(c.edge, m_site->FindEdge(7));
        EXPECT_TRUE(rebar->IsShown());
        EXPECT_TRUE(Shown(bar));

        // The rebar is the bar's 22 pixels plus its border thick, and the
        // client pane loses exactly that strip.
        int32_t thickness = rebar->GetThickness();
        // The border is allowed up to 4 pixels instead of a fixed width, so the thickness may be
        // anything from 22 to 26.
        EXPECT_GE(thickness, 22);
        EXPECT_LE(thickness, 26);
        RECT rest = ClientRect();
        RECT strip = DockInParent(rebar);
        // Left and top strips start at 0, so the thickness is also the coordinate where they end.
        // Right and bottom strips are measured back from the far side: in a client area 580 wide,
        // a thickness of 24 puts the boundary at 556.
        switch (c.edge) {
        case DockEdgeLeft:
            EXPECT_EQ(thickness, rest.left);
            EXPECT_EQ(thickness, strip.right);
            break;
        case DockEdgeTop:
            EXPECT_EQ(thickness, rest.top);
            EXPECT_EQ(thickness, strip.bottom);
            break;
        case DockEdgeRight:
            EXPECT_EQ(whole.right - thickness, rest.right);
            EXPECT_EQ(whole.right - thickness, strip.left);
            break;
        default:
            EXPECT_EQ(whole.bottom - thickness, rest.bottom);
            EXPECT_EQ(whole.bottom - thickness, strip.top);
            break;
        }

        // Taking the last band out hides the rebar and gives the strip back.
        EXPECT_EQ(1, m_site->RemoveBar(7));
        EXPECT_FALSE(rebar->IsShown());
        // An undocked bar is not destroyed. It becomes a hidden child of the frame and can be
        // docked again.
        EXPECT_EQ(m_frame, bar->Parent());
        EXPECT_FALSE(Shown(bar));
        RECT back = ClientRect();
        EXPECT_EQ(whole.left, back.left);
        EXPECT_EQ(whole.top, back.top);
        EXPECT_EQ(whole.right, back.right);
        EXPECT_EQ(whole.bottom, back.bottom);
        // With the id no longer docked there is nothing to take out, and the result says so with 0
        // instead of failing.
        EXPECT_EQ(0, m_site->RemoveBar(7));
        // Deleted by hand because each pass makes its own bar.
        delete bar;
    }
}

// The bars are docked left, bottom, top, right, which is deliberately not the order expected of
// the rebars.
TEST_F(DockingTest, RebarsStandTopLeftRightBottomWhateverTheOrderTheyAreMade)
{
    ToolBar* left = Bar();
    ToolBar* bottom = Bar();
    ToolBar* top = Bar();
    ToolBar* right = Bar();
    m_site->DockBar(DockEdgeLeft, left, 1);
    m_site->DockBar(DockEdgeBottom, bottom, 2);
    m_site->DockBar(DockEdgeTop, top, 3);
    m_site->DockBar(DockEdgeRight, right, 4);
    // Indexed by edge number: 1 left, 2 top, 3 right, 4 bottom. Slot 0 stays null because edge 0
    // stands for not docked at an edge.
    ReBar* r[5] = { nullptr, m_site->GetReBar(1), m_site->GetReBar(2), m_site->GetReBar(3),
                    m_site->GetReBar(4) };
    // The child order agrees with the geometry checked below: top takes its strip from the whole
    // frame, left and right share the height that remains, bottom gets the width between them, and
    // the client pane comes last with the rest.
    EXPECT_LT(m_frame->FindChild(r[2]), m_frame->FindChild(r[1]));
    EXPECT_LT(m_frame->FindChild(r[1]), m_frame->FindChild(r[3]));
    EXPECT_LT(m_frame->FindChild(r[3]), m_frame->FindChild(r[4]));
    EXPECT_LT(m_frame->FindChild(r[4]), m_frame->FindChild(m_client));

    // The top spans the width; left and right run below it to the bottom;
    // the bottom lies between them.
    RECT whole = FrameClient();
    RECT t = DockInParent(r[2]);
    RECT l = DockInParent(r[1]);
    RECT rt = DockInParent(r[3]);
    RECT b = DockInParent(r[4]);
    EXPECT_EQ(0, t.left);
    EXPECT_EQ(whole.right, t.right);
    EXPECT_EQ(t.bottom, l.top);
    EXPECT_EQ(whole.bottom, l.bottom);
    EXPECT_EQ(t.bottom, rt.top);
    EXPECT_EQ(l.right, b.left);
    EXPECT_EQ(rt.left, b.right);
    // The client pane must touch all four rebars, with no gap and no overlap.
    RECT rest = ClientRect();
    EXPECT_EQ(l.right, rest.left);
    EXPECT_EQ(t.bottom, rest.top);
    EXPECT_EQ(rt.left, rest.right);
    EXPECT_EQ(b.top, rest.bottom);
}

// Follows two bars through moving, hiding, showing and locking, and checks after the changes that
// the site, the bar and the bound layout tell the same story.
TEST_F(DockingTest, MovingHidingAndShowingKeepThePositionInStep)
{
    DockingLayout layout;
    ToolBar* a = Bar();
    ToolBar* b = Bar();
    // The point is the initial place for floating, so its value does not matter for positions that
    // start at an edge.
    POINT nowhere = { 0, 0 };
    layout.AddPosition(10, a, DockEdgeTop, nowhere, 1);
    layout.AddPosition(20, b, DockEdgeTop, nowhere, 1);
    m_site->BindLayout(&layout);
    // Binding alone is followed by this step, which docks the bars in the order of their
    // positions: 10 becomes band 0 and 20 becomes band 1.
    m_site->ApplyLayout();
    ReBar* top = m_site->GetReBar(DockEdgeTop);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(10, top->GetBandId(0));
    EXPECT_EQ(20, top->GetBandId(1));

    // Moving to the edge it is at already changes nothing.
    EXPECT_EQ(0, m_site->MoveToEdge(10, DockEdgeTop));
    // The edges run from 1 to 4, so 5 is refused; the next line does the same for an id without a
    // position. Neither call may disturb bar 10.
    EXPECT_EQ(0, m_site->MoveToEdge(10, 5));
    EXPECT_EQ(0, m_site->MoveToEdge(99, DockEdgeLeft));
    EXPECT_EQ(1, m_site->MoveToEdge(10, DockEdgeLeft));
    // The move is written back to the layout, which is what later lets a hidden bar return to the
    // left and not to the top where it began.
    EXPECT_EQ(DockEdgeLeft, layout.GetSide(10));
    EXPECT_EQ(129, a->GetDockSide());
    EXPECT_EQ(DockEdgeLeft, m_site->FindEdge(10));

    // Hidden, the bar is a hidden child of the frame; shown again it goes
    // back to its edge.
    EXPECT_TRUE(m_site->HideBars(10));
    // The result tells whether something changed, so hiding a hidden bar answers false.
    EXPECT_FALSE(m_site->HideBars(10));
    EXPECT_EQ(0, m_site->IsBarVisible(10));
    // A hidden bar has edge 0, the same answer a floating bar gives. IsBarVisible is needed to
    // tell the two apart.
    EXPECT_EQ(0, m_site->FindEdge(10));
    EXPECT_EQ(m_frame, a->Parent());
    EXPECT_FALSE(Shown(a));
    m_site->ToggleBar(10);
    EXPECT_EQ(1, m_site->IsBarVisible(10));
    EXPECT_EQ(DockEdgeLeft, m_site->FindEdge(10));

    // Every bar hidden and shown again in the recorded order.
    EXPECT_TRUE(m_site->HideBars(-1));
    EXPECT_EQ(0, m_site->FindEdge(20));
    EXPECT_TRUE(m_site->ShowBars(-1));
    // Both bars are visible by now, so the second call finds nothing to show.
    EXPECT_FALSE(m_site->ShowBars(-1));
    EXPECT_EQ(DockEdgeTop, m_site->FindEdge(20));
    EXPECT_EQ(DockEdgeLeft, m_site->FindEdge(10));

    // Locking reaches the rebars; a locked layout refuses drags.
    EXPECT_EQ(1, m_site->SetLocked(true));
    EXPECT_TRUE(m_site->GetReBar(DockEdgeTop)->IsLocked());
    POINT centre = m_frame->ClientToScreen(POINT{ 300, 200 });
    // The point lies well away from the edges, where an unlocked bar could float. The refusal must
    // therefore come from the lock.
    EXPECT_EQ(0, m_site->DragTo(20, centre));
    m_site->SetLocked(false);
    // The layout is a local variable while the site lives until TearDown, so it is unbound before
    // it goes out of scope.
    m_site->BindLayout(nullptr);
}

// Checks the round trip from bands to layout and back: the order made by hand must survive taking
// the bars out and applying the layout again.
TEST_F(DockingTest, ACapturedLayoutAppliedAgainRestoresEachEdgesBandOrder)
{
    DockingLayout layout;
    ToolBar* bars[3] = { Bar(), Bar(), Bar() };
    POINT nowhere = { 0, 0 };
    for (int32_t i = 0; i < 3; ++i)
        layout.AddPosition(i + 1, bars[i], DockEdgeBottom, nowhere, 1);
    m_site->BindLayout(&layout);
    m_site->ApplyLayout();
    // The user turns the order round: 3, 1, 2.
    m_site->RemoveBar(3);
    // DockBar appends at the end of the edge. From 1, 2, 3, taking 3 out and back changes nothing,
    // doing so with 1 gives 2, 3, 1, and with 2 gives 3, 1, 2.
    m_site->DockBar(DockEdgeBottom, bars[2], 3);
    m_site->RemoveBar(1);
    m_site->DockBar(DockEdgeBottom, bars[0], 1);
    m_site->RemoveBar(2);
    m_site->DockBar(DockEdgeBottom, bars[1], 2);
    ReBar* bottom = m_site->GetReBar(DockEdgeBottom);
    EXPECT_EQ(3, bottom->GetBandId(0));
    // Reads the current bands back into the layout and returns how many positions were taken over.
    // Without this step the layout would still hold the order 1, 2, 3.
    EXPECT_EQ(3, m_site->CaptureLayout());

    // Rebinding takes the bars out; applying puts them back in that order.
    m_site->SetLayout(&layout, false);
    EXPECT_EQ(3, bottom->GetBandId(0));
    EXPECT_EQ(1, bottom->GetBandId(1));
    EXPECT_EQ(2, bottom->GetBandId(2));
    // Setting no layout still takes the bars of the old one out of their rebar, which stays as an
    // object with no bands.
    m_site->SetLayout(nullptr, true);
    EXPECT_EQ(0, bottom->BandCount());
    EXPECT_EQ(nullptr, m_site->GetLayout());
    // With no layout bound there is nowhere to record the bands, so the count is 0.
    EXPECT_EQ(0, m_site->CaptureLayout());
}

// One bar is dragged through the places that decide its fate: the border band, the middle of the
// frame, the left edge zone and the middle again. DragTo returns 1 when the bar changed its place
// and 0 when it stayed.
TEST_F(DockingTest, DraggingDocksInEdgeZonesFloatsInTheMiddleAndStaysInTheBorderBand)
{
    DockingLayout layout;
    ToolBar* bar = Bar();
    POINT nowhere = { 0, 0 };
    layout.AddPosition(5, bar, DockEdgeTop, nowhere, 1);
    m_site->BindLayout(&layout);
    m_site->ApplyLayout();
    ReBar* top = m_site->GetReBar(DockEdgeTop);
    ASSERT_NE(top, nullptr);
    // The points below are derived from this rectangle once. Docking divides the space inside the
    // frame but does not resize the frame, so they stay valid.
    RECT area = m_frame->GetClientArea();

    // Just below the top rebar lies the border band: the bar stays.
    POINT band = m_frame->ClientToScreen(POINT{ 300, top->GetThickness() + 3 });
    EXPECT_EQ(0, m_site->DragTo(5, band));
    EXPECT_EQ(DockEdgeTop, m_site->FindEdge(5));
    // An id that is neither docked nor in the layout is ignored.
    EXPECT_EQ(0, m_site->DragTo(77, band));

    // In the middle it floats, at its own size plus the frame, since no
    // floating rectangle was recorded yet.
    POINT middle = m_frame->ClientToScreen(POINT{ (area.left + area.right) / 2,
                                                  (area.top + area.bottom) / 2 });
    EXPECT_EQ(1, m_site->DragTo(5, middle));
    // A drag that moved the bar can leave the mouse captured so that it may go on. No button
    // release follows here, so the test ends the capture itself.
    ReleaseCapture();
    // A floating bar has no edge, so the site answers 0 and the bar has to be looked up among the
    // floating windows instead.
    EXPECT_EQ(0, m_site->FindEdge(5));
    int32_t index = m_site->FindFloatingBar(5);
    ASSERT_GE(index, 0);
    FloatingBar* floating = m_site->GetFloatingBar(index);
    EXPECT_EQ(bar, floating->GetBarWindow(0));
    // The bar's own side and the layout's side are both cleared, or a later apply would dock it at
    // the top again.
    EXPECT_EQ(0, bar->GetDockSide());
    EXPECT_EQ(0, layout.GetSide(5));
    EXPECT_TRUE(IsWindowVisible(floating->Handle()));
    RECT outer = floating->GetScreenRect();
    // The drop point becomes the outer top left corner of the floating window, frame included.
    EXPECT_EQ(middle.x, outer.left);
    EXPECT_EQ(middle.y, outer.top);
    // The system may keep a captioned window wider than the bar.
    RECT inside = floating->GetClientArea();
    EXPECT_GE(inside.right - inside.left, 62);
    // The height has no such system minimum to allow for, so the client area must be exactly the
    // 22 pixels of the lying bar.
    EXPECT_EQ(22, inside.bottom - inside.top);

    // Dragged into the left edge zone, the floating bar docks there and the
    // emptied floating window hides, kept for reuse.
    POINT leftZone = m_frame->ClientToScreen(POINT{ area.left + 2, (area.top + area.bottom) / 2 });
    EXPECT_EQ(1, m_site->DragTo(5, leftZone));
    ReleaseCapture();
    EXPECT_EQ(DockEdgeLeft, m_site->FindEdge(5));
    EXPECT_EQ(DockEdgeLeft, layout.GetSide(5));
    EXPECT_EQ(129, bar->GetDockSide());
    // The pointer taken earlier is still used here, which relies on the emptied floating window
    // being hidden and not deleted.
    EXPECT_EQ(0, floating->GetBarCount());
    EXPECT_FALSE(IsWindowVisible(floating->Handle()));

    // A floating rectangle once recorded gives the size of the next float.
    layout.PositionOf(5)->rect = Rect(0, 0, 150, 90);
    EXPECT_EQ(1, m_site->DragTo(5, middle));
    ReleaseCapture();
    // The count of one and the equal pointer further down prove that the hidden window was used
    // again instead of a second one being made.
    EXPECT_EQ(1, m_site->FloatingBarCount());
    RECT again = floating->GetScreenRect();
    EXPECT_EQ(middle.x, again.left);
    EXPECT_EQ(middle.y, again.top);
    EXPECT_EQ(floating, m_site->GetFloatingBar(m_site->FindFloatingBar(5)));

    // A floating bar dragged over nothing keeps floating.
    EXPECT_EQ(0, m_site->DragTo(5, middle));
    m_site->BindLayout(nullptr);
}

// No layout is bound here, so this also shows that DragTo works on bars docked directly by id.
TEST_F(DockingTest, ABarDraggedOverAnotherRebarDocksThereUnlessShiftIsHeld)
{
    ToolBar* moving = Bar();
    ToolBar* staying = Bar();
    m_site->DockBar(DockEdgeTop, moving, 5);
    ReBar* bottom = m_site->DockBar(DockEdgeBottom, staying, 6);
    RECT strip = bottom->GetClientArea();
    // A point near the right end of the bottom rebar and halfway down its height. Dropped there,
    // bar 5 ends up behind band 6.
    POINT over = bottom->ClientToScreen(POINT{ strip.right - 5, strip.bottom / 2 });

    // With Shift held the rebar is passed over; the point lies in the border
    // band, so the bar stays.
    BYTE keys[256];
    // The real key table is saved first; the changed copy differs from it in the Shift entry
    // alone.
    GetKeyboardState(keys);
    BYTE shifted[256];
    memcpy(shifted, keys, sizeof(keys));
    // The high bit of an entry in the key table means that the key is down.
    shifted[VK_SHIFT] = 0x80;
    SetKeyboardState(shifted);
    // The result is stored and the keys are put back before it is checked, so the held Shift does
    // not reach the rest of the test.
    int32_t held = m_site->DragTo(5, over);
    SetKeyboardState(keys);
    EXPECT_EQ(0, held);
    EXPECT_EQ(DockEdgeTop, m_site->FindEdge(5));

    EXPECT_EQ(1, m_site->DragTo(5, over));
    // The drag goes on inside the rebar it docked in.
    EXPECT_EQ(bottom->Handle(), GetCapture());
    ReleaseCapture();
    EXPECT_EQ(DockEdgeBottom, m_site->FindEdge(5));
    EXPECT_EQ(3, moving->GetDockSide());
    EXPECT_EQ(6, bottom->GetBandId(0));
    EXPECT_EQ(5, bottom->GetBandId(1));
    // Bar 5 was the single band at the top, so its departure empties that rebar and hides it.
    EXPECT_FALSE(m_site->GetReBar(DockEdgeTop)->IsShown());
}

// A layout may start a bar as floating. Closing its window must count as hiding the bar, not as
// destroying it.
TEST_F(DockingTest, ClosingAFloatingWindowHidesItsBar)
{
    DockingLayout layout;
    ToolBar* bar = Bar();
    POINT at = m_frame->ClientToScreen(POINT{ 200, 150 });
    layout.AddPosition(8, bar, DockEdgeFloating, at, 1);
    m_site->BindLayout(&layout);
    m_site->ApplyLayout();
    int32_t index = m_site->FindFloatingBar(8);
    ASSERT_GE(index, 0);
    FloatingBar* floating = m_site->GetFloatingBar(index);
    // SendMessage returns after the close has been handled, so the results can be checked at once.
    SendMessageW(floating->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(floating->Handle()));
    EXPECT_FALSE(IsWindowVisible(floating->Handle()));
    EXPECT_EQ(0, m_site->IsBarVisible(8));
    // The bar has moved out of the floating window to the frame, as with any hidden bar.
    EXPECT_EQ(m_frame, bar->Parent());
    // The recorded floating rectangle brings it back where it was.
    RECT recorded = layout.PositionOf(8)->rect;
    EXPECT_TRUE(m_site->ShowBars(8));
    // The window is looked up again by id, since the bar need not return to the same floating
    // window.
    RECT now = m_site->GetFloatingBar(m_site->FindFloatingBar(8))->GetScreenRect();
    EXPECT_EQ(recorded.left, now.left);
    EXPECT_EQ(recorded.top, now.top);
    m_site->BindLayout(nullptr);
}

// Loading updates the positions already registered and adds none of its own. The cases are a
// stored and registered id, an id missing from the store and an id that is not registered.
TEST(DockingLayoutTest, StoredLayoutsMergeByIdOnLoading)
{
    DockingLayout saved;
    POINT origin = { 0, 0 };
    saved.AddPosition(1, nullptr, DockEdgeTop, origin, 1);
    saved.AddPosition(2, nullptr, DockEdgeTop, origin, 1);
    saved.AddPosition(3, nullptr, DockEdgeTop, origin, 1);
    DockingPos* p = saved.PositionOf(1);
    // The current state is moved away from the initial one given to AddPosition, so that stored
    // values and initial values can be told apart after loading.
    p->edge = DockEdgeRight;
    p->bandIndex = 2;
    p->visible = 0;
    p = saved.PositionOf(2);
    p->edge = DockEdgeFloating;
    p->rect = Rect(10, 20, 210, 120);
    saved.SetLockedFlag(true);

    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    ByteBuffer bytes;
    ASSERT_TRUE(writer.WriteObjectToBuffer(&saved, bytes));
    // The first word is the layout's own class id, confirmed again after reading. Both words are
    // searched for at any offset, so the test does not depend on the exact record format.
    EXPECT_TRUE(HoldsWord(bytes, 2129902));
    EXPECT_TRUE(HoldsWord(bytes, 2129901));

    // The registry builds the whole layout back by its class id.
    {
        StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
        // The object is created by the archive, and the caller has to delete it.
        Storable* made = reader.ReadObjectFromBuffer(bytes);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(2129902u, made->ClassId());
        EXPECT_EQ(std::string("DockingLayout"), VokTestNarrow(made->ClassName().CStr()));
        // Nothing registered: every stored position is ignored.
        EXPECT_EQ(0, static_cast<DockingLayout*>(made)->PositionCount());
        // The lock flag belongs to the layout itself, so it is taken over even though no position
        // could be.
        EXPECT_TRUE(static_cast<DockingLayout*>(made)->IsLocked());
        delete made;
    }

    // Reading into registered positions: 1 and 2 take the stored state, 4
    // was not stored and goes back to its initial place, 3 is not
    // registered and changes nothing.
    DockingLayout loaded;
    POINT start = { 33, 44 };
    // Registered in the opposite order to the stored one, so a merge by index instead of by id
    // would swap the results.
    loaded.AddPosition(2, nullptr, DockEdgeLeft, start, 1);
    loaded.AddPosition(1, nullptr, DockEdgeLeft, start, 1);
    loaded.AddPosition(4, nullptr, DockEdgeBottom, start, 0);
    // This pointer is used again after loading, so reading must update the position in place. Its
    // fields are changed first to make the reset visible.
    DockingPos* four = loaded.PositionOf(4);
    four->edge = DockEdgeRight;
    four->visible = 1;
    four->bandIndex = 5;
    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    ASSERT_TRUE(reader.ReadIntoObjectFromBuffer(&loaded, bytes));
    EXPECT_EQ(0u, reader.HasError());
    // Still the three registered here, although the stored three are a different set.
    EXPECT_EQ(3, loaded.PositionCount());
    EXPECT_TRUE(loaded.IsLocked());
    DockingPos* one = loaded.PositionOf(1);
    EXPECT_EQ(DockEdgeRight, one->edge);
    EXPECT_EQ(2, one->bandIndex);
    EXPECT_EQ(0, one->visible);
    DockingPos* two = loaded.PositionOf(2);
    EXPECT_EQ(DockEdgeFloating, two->edge);
    EXPECT_EQ(10, two->rect.left);
    EXPECT_EQ(20, two->rect.top);
    EXPECT_EQ(210, two->rect.right);
    EXPECT_EQ(120, two->rect.bottom);
    EXPECT_TRUE(loaded.IsFloating(2));
    EXPECT_EQ(DockEdgeBottom, four->edge);
    EXPECT_EQ(0, four->visible);
    // Band index -1 means that no place in a rebar has been recorded.
    EXPECT_EQ(-1, four->bandIndex);
    // The initial rectangle has no extent: left and right are both the starting x of 33, which
    // leaves the size open.
    EXPECT_EQ(33, four->rect.left);
    EXPECT_EQ(33, four->rect.right);
    EXPECT_EQ(44, four->rect.top);
    EXPECT_EQ(-1, loaded.FindPosition(3));
}

// Overwrites the stored count and checks that the reader reports damage and leaves the registered
// position in place.
TEST(DockingLayoutTest, ADamagedPositionCountReadsNoPositions)
{
    DockingLayout saved;
    POINT origin = { 0, 0 };
    saved.AddPosition(1, nullptr, DockEdgeTop, origin, 1);
    // The stored edge differs from the left edge registered below, so a position read in spite of
    // the damage would show.
    saved.PositionOf(1)->edge = DockEdgeRight;
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    ByteBuffer bytes;
    ASSERT_TRUE(writer.WriteObjectToBuffer(&saved, bytes));
    // The count is the word just before the first position object's class id.
    uint64_t at = 0;
    // Starts at 4 so that the word before i always lies inside the buffer. The pair wanted is the
    // count of 1 followed directly by a position's class id.
    for (uint64_t i = 4; i + 4 <= bytes.Size(); ++i) {
        uint32_t value;
        memcpy(&value, bytes.Data() + i, 4);
        uint32_t before;
        memcpy(&before, bytes.Data() + i - 4, 4);
        if (value == DockingPos::ClassIdValue && before == 1) {
            at = i - 4;
            break;
        }
    }
    // Offset 0 doubles as not found, so the test stops here before it could overwrite the start of
    // the buffer.
    ASSERT_NE(0u, at);
    // The largest positive 32-bit count: it passes as non-negative, yet asks for far more
    // positions than the buffer holds.
    uint32_t huge = 0x7FFFFFFF;
    memcpy(bytes.Data() + at, &huge, 4);

    DockingLayout loaded;
    loaded.AddPosition(1, nullptr, DockEdgeLeft, origin, 1);
    // The damage is reported through the error bits, not shown.
    StoreArchive reader(StoreArchive::Reading, 0, StoreArchive::ErrorDamaged, nullptr, 0);
    reader.ReadIntoObjectFromBuffer(&loaded, bytes);
    EXPECT_EQ(StoreArchive::ErrorDamaged, reader.ErrorBits());
    EXPECT_EQ(1, loaded.PositionCount());
    // The position keeps its left edge, neither lost nor set to the stored right edge.
    EXPECT_EQ(DockEdgeLeft, loaded.GetSide(1));
}

TEST(DockingLayoutTest, SortingOrdersDockedPositionsByEdgeAndBandAroundFloatingOnes)
{
    DockingLayout layout;
    POINT origin = { 0, 0 };
    // Read the two arrays together: id 0 is at edge 3 band 1, id 2 at edge 1 band 2, id 3 at edge
    // 3 band 0 and id 5 at edge 1 band 0. Sorted, the docked ids are 5, 2, 3, 0, and they fill
    // slots 0, 2, 3 and 5.
    const int32_t edges[] = { 3, 0, 1, 3, 0, 1 };
    const int32_t bandIndexes[] = { 1, -1, 2, 0, -1, 0 };
    for (int32_t i = 0; i < 6; ++i) {
        // Before sorting the id equals the index, so GetPosition(i) reaches the position just
        // added.
        layout.AddPosition(i, nullptr, edges[i], origin, 1);
        layout.GetPosition(i)->bandIndex = bandIndexes[i];
    }
    layout.SortPositions();
    // Floating positions 1 and 4 keep their slots.
    const int32_t expected[] = { 5, 1, 2, 3, 4, 0 };
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], layout.GetPosition(i)->id) << i;
    // An unknown id is answered like a hidden floating one: side 0, not visible and floating.
    EXPECT_EQ(0, layout.GetSide(99));
    EXPECT_EQ(0, layout.IsVisible(99));
    EXPECT_TRUE(layout.IsFloating(99));
}

// Drives the grip with mouse messages sent directly to the pane and follows the new thickness
// through the pane, its rebar and the client pane.
TEST_F(DockingTest, APanesGripResizesItButNeverBelowFourPixels)
{
    SIZE size = { 120, 80 };
    ResizingDockablePane* pane =
        new ResizingDockablePane(m_frame, new StdSize(0), WS_CHILD, size, false);
    EXPECT_EQ(120, pane->DefaultSpacing(0).cx);
    m_site->DockBar(DockEdgeLeft, pane, 3);
    ReBar* left = m_site->GetReBar(DockEdgeLeft);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(129, pane->GetDockSide());
    RECT client = pane->GetClientArea();
    EXPECT_EQ(120, client.right - client.left);
    RECT grip = pane->GetGripRect();
    // Docked at the left, the pane has its grip in the last 4 pixels on the right, the side that
    // faces the client pane.
    EXPECT_EQ(client.right - 4, grip.left);

    // Drag the grip 30 pixels right, then far to the left.
    LPARAM down = MAKELPARAM(grip.left + 1, 10);
    SendMessageW(pane->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, down);
    EXPECT_TRUE(pane->IsDragging());
    // The press was one pixel inside the grip, so moving to grip.left + 31 is a distance of 30,
    // and 120 + 30 gives the 150 expected next.
    SendMessageW(pane->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grip.left + 31, 10));
    EXPECT_EQ(150, pane->GetDockSize().cx);
    client = pane->GetClientArea();
    EXPECT_EQ(150, client.right - client.left);
    // The rebar and the client pane must already meet while the button is still down, so the frame
    // is laid out during the drag and not just at its end.
    EXPECT_EQ(DockInParent(left).right, ClientRect().left);
    // A point far left of the frame, converted to the pane's coordinates as a real mouse message
    // would carry it. The x is negative, so it is packed as a signed 16-bit value.
    POINT away = pane->ScreenToClient(m_frame->ClientToScreen(POINT{ -300, 10 }));
    SendMessageW(pane->Handle(), WM_MOUSEMOVE, MK_LBUTTON,
                 MAKELPARAM(short(away.x), short(away.y)));
    // The lower limit equals the width of the grip, which therefore remains there to be dragged
    // back.
    EXPECT_EQ(4, pane->GetDockSize().cx);
    SendMessageW(pane->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 10));
    EXPECT_FALSE(pane->IsDragging());

    // Moved to the top edge the thickness carries over as the height.
    EXPECT_EQ(1, m_site->MoveToEdge(3, DockEdgeTop));
    EXPECT_EQ(1, pane->GetDockSide());
    client = pane->GetClientArea();
    // The dragged thickness is used and not the original height of 80.
    EXPECT_EQ(4, client.bottom - client.top);
}

// The last constructor argument fixes the size. The same mouse messages that resize an ordinary
// pane must then have no effect.
TEST_F(DockingTest, AFixedSizePaneKeepsItsDefaultThickness)
{
    SIZE size = { 90, 60 };
    ResizingDockablePane* pane =
        new ResizingDockablePane(m_frame, new StdSize(0), WS_CHILD, size, true);
    m_site->DockBar(DockEdgeRight, pane, 3);
    EXPECT_EQ(131, pane->GetDockSide());
    RECT grip = pane->GetGripRect();
    EXPECT_EQ(4, grip.right - grip.left);
    // At the right edge the grip lies on the pane's left, again facing the client pane.
    EXPECT_EQ(0, grip.left);
    SendMessageW(pane->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
    // Moving from 1 to -40 would widen a resizable pane docked here by 41 pixels, from 90 to 131.
    SendMessageW(pane->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-40, 10));
    SendMessageW(pane->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(-40, 10));
    RECT client = pane->GetClientArea();
    EXPECT_EQ(90, client.right - client.left);
    EXPECT_EQ(1, m_site->MoveToEdge(3, DockEdgeBottom));
    client = pane->GetClientArea();
    // A fixed pane takes its thickness from the default size for the new direction, here the
    // height of 60, and does not carry over the 90.
    EXPECT_EQ(60, client.bottom - client.top);
}

TEST_F(DockingTest, SettingTheDockingSiteOffHidesTheBars)
{
    DockingLayout layout;
    ToolBar* bar = Bar();
    POINT nowhere = { 0, 0 };
    layout.AddPosition(1, bar, DockEdgeLeft, nowhere, 1);
    m_site->BindLayout(&layout);
    m_site->ApplyLayout();
    EXPECT_EQ(DockEdgeLeft, m_site->FindEdge(1));
    // From here on the frame has no docking site, so the test asks the frame and the layout and no
    // longer uses m_site.
    m_frame->SetDockingSite(false);
    EXPECT_EQ(nullptr, m_frame->GetDockingSite());
    EXPECT_EQ(m_frame, bar->Parent());
    EXPECT_EQ(0, layout.IsVisible(1));
    // The layout marks the bar as hidden but keeps its edge, so the information needed to show it
    // there again is not lost.
    EXPECT_EQ(DockEdgeLeft, layout.GetSide(1));
    RECT whole = FrameClient();
    // The bar took its strip at the left, so the left side is the one that must return to the
    // frame's border.
    EXPECT_EQ(whole.left, ClientRect().left);
}
