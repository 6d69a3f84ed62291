/*
 * Checks how sizers divide a parent's area among its children and how edge rules move controls
 * when that area grows. One group of tests uses windowless parents: it sets a rectangle, calls
 * LayoutChildren() and reads the results from the sizers. The other uses hidden live windows,
 * where a resize brings WM_SIZE and the results are read from the real window rectangles. The
 * fixture keeps one root window at a time and deletes it before the application object, so a test
 * that builds several roots must delete each and clear m_root.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <vector>

#include "app/Application.h"
#include "gui/window/StdSize.h"
#include "gui/window/Window.h"

// Found by argument lookup for RECT, so in the global namespace.
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lets a failed comparison print the rectangle's edges.
static std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// The live window's rectangle in its parent's client coordinates.
RECT InParent(const Window* w)
{
    RECT r;
    GetWindowRect(w->Handle(), &r);
    // The rectangle is passed as two points, its top left and bottom right corners, and both are
    // mapped from the screen to the parent's client area.
    MapWindowPoints(HWND_DESKTOP, GetParent(w->Handle()), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class StdSizeTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override
    {
        // The root goes first because its windows were made while the application object existed.
        // Deleting a null root is harmless, so tests without one need no special case.
        delete m_root;
        delete m_app;
    }

    // A windowless parent laying its children out inside the rectangle.
    Window* Windowless(const RECT& rect)
    {
        m_root = new Window(nullptr, StdSize::FromRect(rect));
        return m_root;
    }

    // A hidden top-level popup of the given client size; no border, so client
    // = window. Layout does not need it on screen.
    Window* LiveRoot(int width, int height)
    {
        m_root = new Window(nullptr, nullptr, WS_POPUP);
        HWND h = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                                 width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        m_root->Attach(h);
        return m_root;
    }

    // A live child window with the sizer.
    Window* LiveChild(Window* parent, StdSize* sizer, const RECT& at = RECT{ 0, 0, 10, 10 })
    {
        // The parent needs a window already, since its handle becomes the parent of the new one.
        // The object is made first and the window is attached to it afterwards.
        Window* w = new Window(parent, sizer, WS_CHILD | WS_VISIBLE);
        HWND h = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, at.left, at.top,
                                 at.right - at.left, at.bottom - at.top, parent->Handle(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        w->Attach(h);
        return w;
    }

    // Windows sends WM_SIZE only when the size really changes. Tests that need a layout therefore
    // start from another size, such as 50 x 50, before they resize to 400 x 300.
    static void Resize(Window* w, int width, int height)
    {
        SetWindowPos(w->Handle(), nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    Application* m_app = nullptr;
    Window* m_root = nullptr;
};

// A bar that settles its own height while its sizer moves it, as a wrapping
// tool bar does.
class SelfSizingBar : public Window
{
public:
    SelfSizingBar(Window* parent, int32_t wanted)
        : Window(parent, new GravSizer(SizerSideTop, 30), WS_CHILD | WS_VISIBLE), m_wanted(wanted)
    {
    }
    // Runs while the sizer is moving the bar. Setting the thickness resizes the bar and can lead
    // back here, and the comparison ends that: with 45 wanted, the first call turns 30 into 45 and
    // the next finds them equal.
    LRESULT OnSize(const WinMessage&) override
    {
        // The cast holds because the constructor gives the bar a GravSizer; another sizer must not
        // be set on it.
        auto* grav = static_cast<GravSizer*>(GetSizer());
        if (grav->Thickness() != m_wanted)
            grav->SetThickness(m_wanted);
        return 0;
    }
    int32_t m_wanted;
};

struct SizerSpec
{
    int kind; // 1 SizeWithParent, 2 Grav, 3 Percent, 4 FixedPercent
    // 1 is left, 2 top, 3 right and 4 bottom; 0 is used as a side that no sizer knows.
    int side;
    // Pixels for kind 2, a percentage for kinds 3 and 4, and unused for kind 1.
    double value;
};

// Returns a new sizer, which the window built with it takes over. Kind 4 is reached through the
// default branch.
StdSize* MakeSizer(const SizerSpec& s)
{
    switch (s.kind) {
    case 1: return new SizeWithParent(0);
    case 2: return new GravSizer(s.side, static_cast<int32_t>(s.value), 0);
    case 3: return new PercentSizer(s.side, s.value, 0);
    default: return new FixedPercentSizer(s.side, s.value, 0);
    }
}

} // namespace

TEST_F(StdSizeTest, DockingSizersShareTheArea)
{
    struct Case
    {
        const char* name;
        RECT area;
        // The order counts, as each child takes its share from what the earlier ones left.
        std::vector<SizerSpec> children;
        // Holds one rectangle per child, at the same index as in children.
        std::vector<RECT> rects;
        RECT freeAfter;
    };
    // In "right and bottom" the area is (10, 20, 410, 320): 50 from the right leaves 10 to 360,
    // and the bottom bar of 40 then spans only that width. Percent shares drop the fraction, and
    // the child reaches one pixel into the rest: 25% of 401 is 100.25, counted as 100, so the
    // child ends at 101 while the free area starts at 100. With 100 of 400 already taken, kind 4
    // gets 25% of the whole, 100, and kind 3 gets 25% of the remaining 300, 75.
    const Case cases[] = {
        { "top, left, rest", { 0, 0, 400, 300 }, { { 2, 2, 30 }, { 2, 1, 100 }, { 1, 0, 0 } },
          { { 0, 0, 400, 30 }, { 0, 30, 100, 300 }, { 100, 30, 400, 300 } }, { 0, 0, 0, 0 } },
        { "right and bottom", { 10, 20, 410, 320 }, { { 2, 3, 50 }, { 2, 4, 40 } },
          { { 360, 20, 410, 320 }, { 10, 280, 360, 320 } }, { 10, 20, 360, 280 } },
        { "25% of 401 wide", { 0, 0, 401, 300 }, { { 3, 1, 25 } }, { { 0, 0, 101, 300 } },
          { 100, 0, 401, 300 } },
        { "25% from the right", { 0, 0, 401, 300 }, { { 3, 3, 25 } }, { { 300, 0, 401, 300 } },
          { 0, 0, 301, 300 } },
        { "50% of the height left after 100", { 0, 0, 400, 301 }, { { 2, 2, 100 }, { 3, 4, 50 } },
          { { 0, 0, 400, 100 }, { 0, 200, 400, 301 } }, { 0, 100, 400, 201 } },
        { "fixed share of the whole width", { 0, 0, 400, 300 }, { { 2, 1, 100 }, { 4, 1, 25 } },
          { { 0, 0, 100, 300 }, { 100, 0, 201, 300 } }, { 200, 0, 400, 300 } },
        { "share of what remains", { 0, 0, 400, 300 }, { { 2, 1, 100 }, { 3, 1, 25 } },
          { { 0, 0, 100, 300 }, { 100, 0, 176, 300 } }, { 175, 0, 400, 300 } },
        { "unknown side takes nothing", { 0, 0, 400, 300 }, { { 2, 0, 30 }, { 1, 0, 0 } },
          { { 0, 0, 0, 0 }, { 0, 0, 400, 300 } }, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        Window* root = Windowless(c.area);
        std::vector<Window*> kids;
        for (const SizerSpec& s : c.children)
            kids.push_back(new Window(root, MakeSizer(s)));
        // Without a window there is no WM_SIZE, so the layout is started by hand.
        root->GetSizer()->LayoutChildren();
        for (size_t i = 0; i < kids.size(); ++i)
            EXPECT_EQ(c.rects[i], kids[i]->GetSizer()->Rect()) << c.name << " child " << i;
        EXPECT_EQ(c.freeAfter, root->GetSizer()->GetFreeArea()) << c.name;
        // The layout uses up the free area but leaves the full area as it was.
        EXPECT_EQ(c.area, root->GetSizer()->GetArea()) << c.name;
        delete m_root;
        // Cleared because TearDown() deletes m_root again.
        m_root = nullptr;
    }
}

TEST_F(StdSizeTest, FillingChildLeavesNothingForLaterSiblings)
{
    Window* root = Windowless({ 0, 0, 400, 300 });
    Window* fill = new Window(root, new SizeWithParent(0));
    Window* late = new Window(root, new GravSizer(SizerSideTop, 30));
    root->GetSizer()->LayoutChildren();
    EXPECT_EQ((RECT{ 0, 0, 400, 300 }), fill->GetSizer()->Rect());
    EXPECT_EQ((RECT{ 0, 0, 400, 300 }), fill->GetSizer()->GetAllotted());
    // GetAllotted() is the share a child was given, which is empty once the filling child has
    // taken everything.
    EXPECT_EQ((RECT{ 0, 0, 0, 0 }), late->GetSizer()->GetAllotted());
}

TEST_F(StdSizeTest, EmptyFixedRectangleIsUnsetAndCreatesAtDefaults)
{
    StdSize empty(0);
    // There is no parent to lay out in. An empty fixed rectangle then becomes SizerUnset on all
    // edges, and GetPosSize() turns that into CW_USEDEFAULT, which leaves the placing to Windows.
    empty.Place(nullptr);
    EXPECT_EQ((RECT{ SizerUnset, SizerUnset, SizerUnset, SizerUnset }), empty.Rect());
    POINT pos;
    SIZE size;
    empty.GetPosSize(pos, size);
    EXPECT_EQ(CW_USEDEFAULT, pos.x);
    EXPECT_EQ(CW_USEDEFAULT, pos.y);
    EXPECT_EQ(CW_USEDEFAULT, size.cx);
    EXPECT_EQ(CW_USEDEFAULT, size.cy);

    StdSize* fixed = StdSize::FromRect({ 10, 20, 110, 70 });
    fixed->Place(nullptr);
    fixed->GetPosSize(pos, size);
    EXPECT_EQ(10, pos.x);
    EXPECT_EQ(20, pos.y);
    // The size is the difference of the edges: 110 - 10 is 100 and 70 - 20 is 50.
    EXPECT_EQ(100, size.cx);
    EXPECT_EQ(50, size.cy);
    // No window ever took this sizer, so the test deletes it.
    delete fixed;
}

TEST_F(StdSizeTest, EdgeRulesFollowTheGrowingArea)
{
    // A rule can be the address of a percentage. The value must live as long as a sizer may read
    // it, hence static.
    static const double tenPercent = 10.0;
    struct Case
    {
        // The order is left, top, right, bottom.
        intptr_t rules[4];
        RECT after;
    };
    // The child starts at (100, 100, 200, 150) in 400 x 300; the area grows to 450 x 320.
    const Case cases[] = {
        { { 2, 2, 2, 2 }, { 150, 120, 250, 170 } },
        { { 1, 1, 2, 2 }, { 100, 100, 250, 170 } },
        { { 1, 2, 1, 2 }, { 100, 120, 200, 170 } },
        { { 0, 0, 0, 0 }, { 100, 100, 200, 150 } },
        { { 4, 0, 4, 0 }, { 125, 100, 225, 150 } },
        { { 3, 5, 3, 5 }, { 112, 115, 212, 165 } },
        { { 6, 7, 6, 7 }, { 116, 114, 216, 164 } },
        { { reinterpret_cast<intptr_t>(&tenPercent), reinterpret_cast<intptr_t>(&tenPercent),
            reinterpret_cast<intptr_t>(&tenPercent), reinterpret_cast<intptr_t>(&tenPercent) },
          { 105, 102, 205, 152 } },
        // Not a rule and not a plausible address: the edge is kept, not read.
        { { 99, -3, 2, 2 }, { 100, 100, 250, 170 } },
    };
    for (const Case& c : cases) {
        Window* root = Windowless({ 0, 0, 400, 300 });
        Window* child = new Window(root, StdSize::FromRect({ 100, 100, 200, 150 }));
        // The first false carries the old rectangle over to the new sizer, and the second leaves
        // out the relayout. The child thus starts from the rectangle given above.
        child->SetSizer(new LayoutSizer(c.rules[0], c.rules[1], c.rules[2], c.rules[3]), false,
                        false);
        // The first layout moves nothing: it captures the rectangle and the parent's area as the
        // base from which later growth is counted.
        root->GetSizer()->LayoutChildren();
        EXPECT_EQ((RECT{ 100, 100, 200, 150 }), child->GetSizer()->Rect());
        root->GetSizer()->SetRect({ 0, 0, 450, 320 });
        root->GetSizer()->LayoutChildren();
        EXPECT_EQ(c.after, child->GetSizer()->Rect())
            << c.rules[0] << " " << c.rules[1] << " " << c.rules[2] << " " << c.rules[3];
        delete m_root;
        m_root = nullptr;
    }
}

TEST_F(StdSizeTest, ReadingTheRectangleTakesANewBase)
{
    Window* root = Windowless({ 0, 0, 400, 300 });
    Window* child = new Window(root, StdSize::FromRect({ 300, 250, 380, 290 }));
    child->SetSizer(new LayoutSizer(2, 2, 2, 2), false, false);
    root->GetSizer()->LayoutChildren();
    auto* sizer = static_cast<LayoutSizer*>(child->GetSizer());
    EXPECT_TRUE(sizer->IsCaptured());

    // Moved by code: the captured base still rules until it is read.
    sizer->SetRect({ 10, 10, 20, 20 });
    root->GetSizer()->SetRect({ 0, 0, 410, 310 });
    root->GetSizer()->LayoutChildren();
    // The area grew by 10 each way, and the result is the captured 300, 250 plus 10, not the 10,
    // 10 set by code.
    EXPECT_EQ((RECT{ 310, 260, 390, 300 }), sizer->Rect());

    sizer->SetRect({ 10, 10, 20, 20 });
    // Called for its effect: GetRect() drops the captured base, which SetRect() alone does not do.
    sizer->GetRect();
    EXPECT_FALSE(sizer->IsCaptured());
    // Takes the new base, (10, 10, 20, 20) in 410 x 310. The growth to 420 x 320 then adds 10 to
    // every edge.
    root->GetSizer()->LayoutChildren();
    EXPECT_EQ((RECT{ 10, 10, 20, 20 }), sizer->Rect());
    root->GetSizer()->SetRect({ 0, 0, 420, 320 });
    root->GetSizer()->LayoutChildren();
    EXPECT_EQ((RECT{ 20, 20, 30, 30 }), sizer->Rect());
}

TEST_F(StdSizeTest, SuspendedSizerLaysOutOnResume)
{
    Window* root = Windowless({ 0, 0, 400, 300 });
    Window* bar = new Window(root, new GravSizer(SizerSideTop, 30));
    StdSize* s = root->GetSizer();
    const RECT laidOut = { 0, 0, 400, 30 };
    s->SuspendLayout();
    // Suspensions are counted, so two of them need two resumes.
    s->SuspendLayout();
    s->LayoutChildren();
    EXPECT_FALSE(laidOut == bar->GetSizer()->Rect());
    // One suspension is still open, so even a resume that asks for a layout does none.
    s->ResumeLayout(true);
    EXPECT_FALSE(laidOut == bar->GetSizer()->Rect());
    // The count reaches zero here, but false asks for no layout, and the one skipped above is not
    // made up for.
    s->ResumeLayout(false);
    EXPECT_FALSE(s->IsSuspended());
    EXPECT_FALSE(laidOut == bar->GetSizer()->Rect());
    s->SuspendLayout();
    s->ResumeLayout(true);
    EXPECT_EQ(laidOut, bar->GetSizer()->Rect());
    // Resuming more often than suspended does not go below zero.
    s->ResumeLayout(false);
    // Had the extra resume taken the count to -1, this call would only bring it back to 0 and the
    // sizer would not be suspended.
    s->SuspendLayout();
    EXPECT_TRUE(s->IsSuspended());
}

TEST_F(StdSizeTest, SetSizerCarriesTheRectangleOrHandsTheOldOneBack)
{
    Window* root = Windowless({ 0, 0, 400, 300 });
    Window* w = new Window(root, StdSize::FromRect({ 1, 2, 30, 40 }));

    GravSizer* grav = new GravSizer(SizerSideLeft, 50);
    // When the rectangle is carried over, the old sizer is not returned, and the caller has
    // nothing to delete.
    EXPECT_EQ(nullptr, w->SetSizer(grav, false, false));
    EXPECT_EQ(grav, w->GetSizer());
    EXPECT_EQ(w, grav->GetOwner());
    EXPECT_EQ((RECT{ 1, 2, 30, 40 }), grav->Rect());

    StdSize* plain = new StdSize(0);
    // With true the old sizer comes back and belongs to the caller, while the new one starts
    // without its rectangle.
    EXPECT_EQ(grav, w->SetSizer(plain, true, false));
    EXPECT_EQ((RECT{ 0, 0, 0, 0 }), plain->Rect());
    delete grav;

    // The sizer in use is not handed back.
    EXPECT_EQ(nullptr, w->SetSizer(plain, true, false));
    EXPECT_EQ(plain, w->GetSizer());

    // With relayout the parent places the new sizer at once.
    w->SetSizer(new GravSizer(SizerSideTop, 25), false, true);
    EXPECT_EQ((RECT{ 0, 0, 400, 25 }), w->GetSizer()->Rect());
}

TEST_F(StdSizeTest, DockedLiveChildrenFollowWmSize)
{
    Window* root = LiveRoot(50, 50);
    Window* top = LiveChild(root, new GravSizer(SizerSideTop, 30));
    Window* left = LiveChild(root, new GravSizer(SizerSideLeft, 100));
    Window* rest = LiveChild(root, new SizeWithParent(0));
    // Made after the filling child on purpose, so that nothing is left for it.
    Window* right = LiveChild(root, new PercentSizer(SizerSideRight, 25));
    // The layout runs from the WM_SIZE this causes; the test does not call LayoutChildren().
    Resize(root, 400, 300);
    EXPECT_EQ((RECT{ 0, 0, 400, 30 }), InParent(top));
    EXPECT_EQ((RECT{ 0, 30, 100, 300 }), InParent(left));
    EXPECT_EQ((RECT{ 100, 30, 400, 300 }), InParent(rest));
    // Nothing was left for it: it is moved to its empty share.
    EXPECT_EQ(0, InParent(right).bottom - InParent(right).top);

    Resize(root, 500, 410);
    EXPECT_EQ((RECT{ 0, 0, 500, 30 }), InParent(top));
    EXPECT_EQ((RECT{ 0, 30, 100, 410 }), InParent(left));
    EXPECT_EQ((RECT{ 100, 30, 500, 410 }), InParent(rest));
}

TEST_F(StdSizeTest, HiddenCollapsibleChildGivesUpItsSpace)
{
    Window* root = LiveRoot(50, 50);
    // The third argument 1 lets the bar give up its space while it is hidden.
    Window* bar = LiveChild(root, new GravSizer(SizerSideTop, 30, 1));
    Window* rest = LiveChild(root, new SizeWithParent(0));
    Resize(root, 400, 300);
    EXPECT_EQ((RECT{ 0, 30, 400, 300 }), InParent(rest));

    bar->Show(SW_HIDE);
    // The test lays out again itself after each Show() before it reads the rectangles.
    root->GetSizer()->LayoutChildren();
    EXPECT_EQ((RECT{ 0, 0, 400, 300 }), InParent(rest));
    EXPECT_EQ((RECT{ 0, 0, 0, 0 }), bar->GetSizer()->GetAllotted());

    bar->Show(SW_SHOW);
    root->GetSizer()->LayoutChildren();
    EXPECT_EQ((RECT{ 0, 30, 400, 300 }), InParent(rest));
    EXPECT_EQ((RECT{ 0, 0, 400, 30 }), InParent(bar));
}

TEST_F(StdSizeTest, ThicknessChangesMoveTheSiblings)
{
    Window* root = LiveRoot(50, 50);
    Window* bar = LiveChild(root, new GravSizer(SizerSideBottom, 30));
    Window* rest = LiveChild(root, new SizeWithParent(0));
    Resize(root, 400, 300);
    auto* grav = static_cast<GravSizer*>(bar->GetSizer());

    // A new thickness lays the siblings out at once. At the bottom of 300, a thickness of 50 puts
    // the border at 250.
    grav->SetThickness(50);
    EXPECT_EQ((RECT{ 0, 250, 400, 300 }), InParent(bar));
    EXPECT_EQ((RECT{ 0, 0, 400, 250 }), InParent(rest));

    // The final thickness is in place when the call returns, so the border can be checked
    // directly: 300 - 20 is 280.
    grav->AnimateThickness(20, 0);
    EXPECT_EQ(20, grav->Thickness());
    EXPECT_EQ((RECT{ 0, 280, 400, 300 }), InParent(bar));
    EXPECT_EQ((RECT{ 0, 0, 400, 280 }), InParent(rest));
}

TEST_F(StdSizeTest, AppliedEdgeRulesMoveControlsWithTheDialog)
{
    // The root has its final size from the start, because the children's present places become the
    // base for the rules.
    Window* root = LiveRoot(400, 300);
    Window* ok = LiveChild(root, new StdSize(0), { 300, 250, 380, 290 });
    Window* list = LiveChild(root, new StdSize(0), { 10, 10, 380, 240 });
    Window* note = LiveChild(root, new StdSize(0), { 10, 250, 110, 290 });

    EXPECT_EQ(0, root->ApplySizers(nullptr));
    // A null window ends the table, so this one has no entries and changes nothing, just like a
    // null table.
    const SizerEntry none[] = { { nullptr, 0, 0, 0, 0 } };
    EXPECT_EQ(0, root->ApplySizers(none));
    EXPECT_FALSE(root->IsLaidOutByRules());

    // The button moves with the lower right corner, the list stretches with it, and the note keeps
    // its left side and its size while following the lower edge.
    const SizerEntry rules[] = {
        { ok, 2, 2, 2, 2 },
        { list, 1, 1, 2, 2 },
        { note, 1, 2, 1, 2 },
        { nullptr, 0, 0, 0, 0 },
    };
    // Counts the entries before the closing one.
    EXPECT_EQ(3, root->ApplySizers(rules));
    EXPECT_TRUE(root->IsLaidOutByRules());
    EXPECT_EQ(SizerKindLayout, ok->GetSizer()->Kind());
    EXPECT_EQ(ok, ok->GetSizer()->GetOwner());
    EXPECT_TRUE(GetWindowLongW(ok->Handle(), GWL_STYLE) & WS_CLIPSIBLINGS);
    // Applying the rules moves nothing.
    EXPECT_EQ((RECT{ 300, 250, 380, 290 }), InParent(ok));

    // The growth is 50 by 20: the button goes from (300, 250) to (350, 270), and the list's lower
    // right corner from (380, 240) to (430, 260).
    Resize(root, 450, 320);
    EXPECT_EQ((RECT{ 350, 270, 430, 310 }), InParent(ok));
    EXPECT_EQ((RECT{ 10, 10, 430, 260 }), InParent(list));
    EXPECT_EQ((RECT{ 10, 270, 110, 310 }), InParent(note));

    Resize(root, 400, 300);
    EXPECT_EQ((RECT{ 300, 250, 380, 290 }), InParent(ok));
    EXPECT_EQ((RECT{ 10, 10, 380, 240 }), InParent(list));
}

TEST_F(StdSizeTest, ThicknessSetDuringItsOwnMoveShiftsTheNextSiblings)
{
    Window* root = LiveRoot(50, 50);
    // The sizer starts at 30 and the bar asks for 45 during its first move, so the sibling must be
    // placed by the new value. LiveChild() would build a plain Window without this OnSize().
    Window* bar = new SelfSizingBar(root, 45);
    bar->Attach(CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                root->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr));
    Window* rest = LiveChild(root, new SizeWithParent(0));
    Resize(root, 400, 300);
    EXPECT_EQ((RECT{ 0, 0, 400, 45 }), InParent(bar));
    EXPECT_EQ((RECT{ 0, 45, 400, 300 }), InParent(rest));
    EXPECT_EQ((RECT{ 0, 45, 400, 300 }), rest->GetSizer()->GetAllotted());
}
