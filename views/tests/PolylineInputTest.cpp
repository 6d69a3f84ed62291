// The polyline rubber band and the container's polyline input: segments
// follow the picked points, arcs leave tangent to what came before, and the
// input's words undo, close and switch between lines and arcs.
#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/Def.h"
#include "geometry/kernel/Matrix3D.h"
#include "testing/VokTestPicture.h"
#include "views/container/oglBaseContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/scene/oglDrawFragment.h"

namespace {

bool Near(const Point3D& a, const Point3D& b, double t = 1e-6)
{
    return a.IsNear(b, t);
}

// This fixture drives the fragment without a window or message loop: picked points go straight
// into the view's list, and Rebuild reads them from there.
class PolylineFragmentTest : public ::testing::Test
{
protected:
    PolylineFragmentTest() : view(nullptr, JobOpenGL3DView::ModeSelect, 0, nullptr) {}
    // The fragment over the picked points, rebuilt at the cursor.
    void Build(oglPolylineDrawFragment& f, std::vector<Point3D> picked, const Point3D& cursor)
    {
        // The view's list is replaced whole, while the fragment keeps its segments between calls.
        // Passing one point more than last time therefore stands for a click, and one fewer for an
        // undo.
        view.ClearPickedPoints();
        for (const Point3D& p : picked)
            view.AddPickedPoint(p);
        f.Rebuild(&view, &cursor);
    }
    const PolylineSegment* Last(const oglPolylineDrawFragment& f)
    {
        // The last segment is the open one, from the last picked point to the cursor. There must
        // have been a Build with at least one point, or the index would be -1.
        return f.SegmentAt(f.SegmentCount() - 1);
    }
    Point3D LastPoint(const PolylineSegment* s)
    {
        // The segment arrives const, so At is reached through a cast. The point is returned by
        // value, and nothing is written through the cast.
        return const_cast<DynArray<Point3D>&>(s->points).At(s->points.Count() - 1);
    }
    Point3D FirstPoint(const PolylineSegment* s)
    {
        return const_cast<DynArray<Point3D>&>(s->points).At(0);
    }
    JobOpenGL3DView view;
};

TEST_F(PolylineFragmentTest, SegmentsFollowThePickedPointsAndTheCursor)
{
    oglPolylineDrawFragment f(0, 0);
    Build(f, {Point3D(0, 0, 0)}, Point3D(100, 0, 0));
    // There is one segment per picked point, counting the open one that ends at the cursor. With a
    // single point that is the only one, so CopyElements has nothing closed to copy.
    ASSERT_EQ(1, f.SegmentCount());
    EXPECT_TRUE(Near(Point3D(100, 0, 0), LastPoint(Last(f))));
    DynPtrArray<Def> copies(true);
    f.CopyElements(copies);
    EXPECT_EQ(0, copies.Count());

    // A line, then an arc to where the cursor was when the point was
    // given: the copies are of the closed segments only.
    Build(f, {Point3D(0, 0, 0), Point3D(100, 0, 0)}, Point3D(100, 0, 0));
    // The mode is changed after the first line is closed, so segment 0 stays a line and just the
    // open segment from (100, 0) turns into an arc.
    f.arcMode = 1;
    Build(f, {Point3D(0, 0, 0), Point3D(100, 0, 0)}, Point3D(200, 100, 0));
    // Picking (200, 100), where the cursor was, closes the arc as it stood. It leaves (100, 0)
    // along +X and so is a quarter circle about (100, 100). The new cursor at (250, 0) shapes the
    // third segment alone.
    Build(f, {Point3D(0, 0, 0), Point3D(100, 0, 0), Point3D(200, 100, 0)}, Point3D(250, 0, 0));
    ASSERT_EQ(3, f.SegmentCount());
    EXPECT_EQ(Def::KindArc, f.SegmentAt(1)->element->kind);
    f.CopyElements(copies);
    ASSERT_EQ(2, copies.Count());
    EXPECT_EQ(Def::KindLine, copies.Items()[0]->kind);
    EXPECT_EQ(Def::KindArc, copies.Items()[1]->kind);

    // Taking points back drops segments from the end, and the mode follows
    // the new last segment.
    f.arcMode = 0;
    Build(f, {Point3D(0, 0, 0), Point3D(100, 0, 0)}, Point3D(200, 100, 0));
    EXPECT_EQ(2, f.SegmentCount());
    // The mode was set to 0 just before the rebuild, yet it reads 1 here. The third segment has
    // been dropped and segment 1, an arc, is the last one again, which decides the mode.
    EXPECT_EQ(1, f.IsArcMode());
    Build(f, {Point3D(0, 0, 0)}, Point3D(100, 0, 0));
    EXPECT_EQ(1, f.SegmentCount());
    EXPECT_EQ(0, f.IsArcMode());
}

// Each case first builds what comes before in line mode, then switches to arcs and rebuilds at the
// cursor. The direction in which the previous segment ends, together with the two end points,
// fixes the circle.
TEST_F(PolylineFragmentTest, ArcsLeaveTangentToWhatCameBefore)
{
    struct Case
    {
        const char* name;
        std::vector<Point3D> picked;
        Point3D cursor;
        bool arc;
        int32_t clockwise;
        Point3D centre;
    };
    // Worked centres: from (0, 0) along +X to (100, 100) the circle is centred on (0, 100) with
    // radius 100. From (100, 0) along +X to (100, -100) it is a clockwise half circle about (100,
    // -50) with radius 50. A cursor on the tangent itself has no finite circle, hence the line.
    const Case cases[] = {
        // The first arc starts along the plane's X axis.
        {"first", {Point3D(0, 0, 0)}, Point3D(100, 100, 0), true, 0, Point3D(0, 100, 0)},
        // Straight ahead of the line before: a line.
        {"ahead", {Point3D(0, 0, 0), Point3D(100, 0, 0)}, Point3D(200, 0, 0), false, 0, Point3D()},
        // Behind the tangent, the arc turns clockwise.
        {"behind", {Point3D(0, 0, 0), Point3D(100, 0, 0)}, Point3D(100, -100, 0), true, 1,
         Point3D(100, -50, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        oglPolylineDrawFragment f(0, 0);
        // With a single picked point this builds an open line to the cursor. The later rebuild in
        // arc mode must turn that same segment into an arc, as the segment count does not change.
        Build(f, {c.picked.front()}, c.picked.size() > 1 ? c.picked[1] : c.cursor);
        f.arcMode = 1;
        if (c.picked.size() > 1) {
            // The line before is built in line mode.
            f.arcMode = 0;
            // The cursor is put on the last picked point, so the first line is closed and the open
            // segment has no length yet when the mode changes.
            Build(f, c.picked, c.picked.back());
            f.arcMode = 1;
        }
        Build(f, c.picked, c.cursor);
        const PolylineSegment* s = Last(f);
        ASSERT_NE(nullptr, s->element);
        EXPECT_EQ(c.arc, s->element->kind == Def::KindArc);
        EXPECT_TRUE(Near(c.cursor, LastPoint(s), 1e-6));
        EXPECT_TRUE(Near(c.picked.back(), FirstPoint(s), 1e-6));
        if (!c.arc) {
            EXPECT_EQ(2, s->points.Count());
            continue;
        }
        // Both ends are among the drawn points, so ArcSteps chords need ArcSteps + 1 points. A
        // straight segment needs just its two ends.
        EXPECT_EQ(oglPolylineDrawFragment::ArcSteps + 1, s->points.Count());
        const ArcDef* arc = static_cast<const ArcDef*>(s->element);
        EXPECT_EQ(c.clockwise, arc->clockwise);
        EXPECT_NEAR(c.centre.x, arc->centreX, 1e-6);
        EXPECT_NEAR(c.centre.y, arc->centreY, 1e-6);
    }
}

// In three dimensions the picked points are used as world coordinates. Setting arcMode has no
// effect on IsArcMode, and asking for a plane from the view leaves the identity, even with a start
// away from the origin.
TEST_F(PolylineFragmentTest, AThreeDimensionalFragmentKeepsStraightLinesInTheWorld)
{
    oglPolylineDrawFragment f(1, 1);
    f.arcMode = 1;
    EXPECT_EQ(0, f.IsArcMode());
    f.SetPlaneFromView(&view, Point3D(5, 5, 5));
    EXPECT_TRUE(f.plane.IsIdentity(1e-12));
    Build(f, {Point3D(0, 0, 0), Point3D(0, 0, 300)}, Point3D(100, 200, 300));
    ASSERT_EQ(2, f.SegmentCount());
    EXPECT_EQ(Def::KindLine, Last(f)->element->kind);
    EXPECT_TRUE(Near(Point3D(100, 200, 300), LastPoint(Last(f))));
    // A planar fragment from a front view puts its plane through the start.
    oglPolylineDrawFragment planar(0, 0);
    view.CurrentCamera().SetPreset(2, nullptr);
    planar.SetPlaneFromView(&view, Point3D(10, 20, 30));
    // In the front view, world X becomes plane x and world Z becomes plane y, while the origin
    // keeps its world place along them: (10, 20, 30) maps to (10, 30, 0).
    EXPECT_TRUE(Near(Point3D(0, 0, 0), planar.ToPlane(Point3D(10, 20, 30)).Minus(Point3D(10, 30, 0))));
    // Plane z is the depth from the start point. Any point with world Y 20 shares that depth, so
    // (500, 20, 900) also gives 0.
    EXPECT_NEAR(0.0, planar.ToPlane(Point3D(500, 20, 900)).z, 1e-9);
}

// Fragments are handed over with AddDrawFragment, and the test deletes none of them itself.
// Removing one that is in the list answers 0 or more; removing the same pointer again answers -1
// and takes nothing else out.
TEST(DrawFragmentTest, TheViewOwnsItsFragmentsAndRemovesThemOnce)
{
    JobOpenGL3DView view(nullptr, JobOpenGL3DView::ModeSelect, 0, nullptr);
    oglDrawFragment* plain = view.AddDrawFragment(new oglDrawFragment());
    ogl3DLinesDrawFragment* lines = new ogl3DLinesDrawFragment(1);
    lines->AddLine(new Line3D(Point3D(0, 0, 0), Point3D(1, 1, 1), 0, 1));
    view.AddDrawFragment(lines);
    EXPECT_EQ(2, view.DrawFragmentCount());
    EXPECT_EQ(1, view.RemoveDrawFragment(lines));
    EXPECT_EQ(-1, view.RemoveDrawFragment(lines));
    EXPECT_EQ(0, view.RemoveDrawFragment(plain));
    EXPECT_EQ(0, view.DrawFragmentCount());
}

// ---- the input in a view --------------------------------------------------------------

std::vector<std::u16string> s_boxes;
// Stands in for the message box while a test runs. Answering IDOK at once keeps a message from
// blocking the input, and the recorded text lets a test check that none appeared. A null text is
// kept as an empty string.
int32_t RecordBox(const UiMessageRequest& request)
{
    s_boxes.push_back(request.text ? request.text : u"");
    return IDOK;
}

// Steps run from a thread timer while the input waits, one per tick.
struct TimedSteps
{
    std::vector<std::function<void()>> steps;
    size_t done = 0;
    UINT_PTR timer = 0;
    // A timer callback gets no user pointer, so the running object is found through this static.
    // Two of these objects must therefore not be alive at the same time.
    static inline TimedSteps* current = nullptr;
    explicit TimedSteps(std::vector<std::function<void()>> s) : steps(std::move(s))
    {
        current = this;
        // With no window the timer belongs to the thread, and Windows chooses its id. The returned
        // value has to be kept, since KillTimer needs it.
        timer = SetTimer(nullptr, 0, 50, Tick);
    }
    ~TimedSteps()
    {
        // KillTimer does not take back a WM_TIMER that is already queued. Clearing current as well
        // makes such a late tick do nothing.
        KillTimer(nullptr, timer);
        current = nullptr;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        // The counter moves on before the step is called, so a step that pumps messages cannot be
        // started twice. Ticks after the last step are ignored.
        if (current && current->done < current->steps.size())
            current->steps[current->done++]();
    }
};

// Runs the real input in a real window. PolylineInput does not return until the input ends, so a
// test sets up its TimedSteps first and then makes the call; the steps play the user from inside
// the wait.
class PolylineInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ok = OpenGLLib.IsLoaded() || OpenGLLib.LoadOpenGL();
        // An Application is made just when none exists. The app member stays null otherwise, and
        // TearDown then leaves the existing instance alone.
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        // The casts are sound because wchar_t and char16_t are both 16 bits wide on Windows.
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"view"), WS_POPUP | WS_VISIBLE, 0, 0,
                               kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
        container = new oglBaseContainer(nullptr, 0xFFFFFFFFu, JobOpenGL3DView::ModeSelect);
        RECT rect = {0, 0, kWidth, kHeight};
        ok = ok && host && container->CreateContainerWindow(host, rect, WS_CHILD | WS_VISIBLE);
        container->AddViewCommands();
        view = container->View();
        view->hasBackgroundColour = 1;
        // A dark background, summing to 90 over its three channels, lets the picture test tell the
        // white rubber band by brightness.
        view->backgroundColour = RGBColour(20, 30, 40);
        container->SetStandardView(0, 0, 0, 1);
        view->RenderFrame(1, 1);
        s_boxes.clear();
        oldHandler = SetUiMessageHandler(&RecordBox);
    }
    void TearDown() override
    {
        // Things are undone in the reverse order of SetUp: handler, container, host window,
        // application. The container is thus deleted while its parent window still exists.
        SetUiMessageHandler(oldHandler);
        delete container;
        if (host)
            DestroyWindow(host);
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }
    std::function<void()> ClickAt(int32_t x, int32_t y)
    {
        // The messages are posted, not sent, so the input's own loop handles them after the step
        // returns. The move comes first to bring the cursor to the point before the button goes
        // down.
        return [this, x, y] {
            PostMessageW(view->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
            PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            PostMessageW(view->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        };
    }
    std::function<void()> Type(const char16_t* text)
    {
        // Characters go straight to the container within the tick. Keep them in a later step than
        // the click they depend on, as a posted click is still waiting in the queue until its step
        // has returned. The text pointer must outlive the step, which literals do.
        return [this, text] {
            for (const char16_t* c = text; *c; ++c)
                container->OnTypedChar(*c);
        };
    }
    std::function<void()> Enter()
    {
        return [this] { PostMessageW(view->Handle(), WM_KEYDOWN, VK_RETURN, 1); };
    }

    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 300;
    bool ok = false;
    Application* app = nullptr;
    HWND host = nullptr;
    oglBaseContainer* container = nullptr;
    JobOpenGL3DView* view = nullptr;
    UiMessageHandler oldHandler = nullptr;
};

TEST_F(PolylineInputTest, TheInputsWordsUndoCloseAndSwitchToArcs)
{
    ASSERT_TRUE(ok);
    struct Case
    {
        const char* name;
        std::vector<std::function<void()>> steps;
        int32_t result;
        int32_t segments;
        int32_t records;
    };
    // Closing two points adds no segment and answers 4 with the one line, while closing three adds
    // the third side and answers 2. In the last case four clicks less one undone leave three
    // records and two segments. Undoing the first point ends the input with 0, though its record
    // stays. Both letter cases are typed on purpose.
    const Case cases[] = {
        {"undo of the first point", {ClickAt(100, 100), Type(u"u\r")}, 0, 0, 1},
        {"close with two points", {ClickAt(100, 100), ClickAt(250, 100), Type(u"c\r")}, 4, 1, 2},
        {"close with three points",
         {ClickAt(100, 100), ClickAt(250, 100), ClickAt(250, 200), Type(u"C\r")}, 2, 3, 3},
        {"undo, then an arc",
         {ClickAt(100, 100), ClickAt(250, 100), ClickAt(300, 300), Type(u"U\r"), Type(u"a\r"),
          ClickAt(250, 200), Enter()},
         2, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t snapBefore = view->GetSnapFlags();
        DynPtrArray<PickedPointRecord> records(true);
        DynPtrArray<Def> segments(true);
        Matrix3D planeOut;
        int32_t state = -1;
        PolylineRequest request;
        request.snapBits = 64;
        request.pickedPoints = &records;
        request.segmentsOut = &segments;
        request.arcsAllowed = 1;
        request.planeOut = &planeOut;
        request.inputState = &state;
        uint32_t snapDuring = 0;
        std::vector<std::function<void()>> steps = c.steps;
        // The extra first step reads the snap flags while the input is waiting, the one time the
        // request's bit 64 can be seen added to the view's own flags.
        steps.insert(steps.begin(), [&] { snapDuring = view->GetSnapFlags(); });
        TimedSteps run(steps);
        EXPECT_EQ(c.result, container->PolylineInput(request));
        EXPECT_EQ(c.segments, segments.Count());
        EXPECT_EQ(c.records, records.Count());
        EXPECT_EQ(snapBefore | 64u, snapDuring);
        // Whatever way the input ended, the view must be as before: snap flags restored, no rubber
        // band left and no construction input pending. The next case in the loop relies on this.
        EXPECT_EQ(snapBefore, view->GetSnapFlags());
        EXPECT_EQ(0, state);
        EXPECT_EQ(0, view->DrawFragmentCount());
        EXPECT_EQ(0, view->constructionInput);
        if (c.result == 0)
            EXPECT_EQ(0, view->pickedPoints.Count());
        if (std::string(c.name) == "undo, then an arc") {
            EXPECT_EQ(Def::KindLine, segments.Items()[0]->kind);
            EXPECT_EQ(Def::KindArc, segments.Items()[1]->kind);
        }
        // The input's words are gone and UNDO is the container's again.
        EXPECT_LT(container->FindCommandWord(VokText(u"CLOSE")), 0);
        EXPECT_LT(container->FindCommandWord(VokText(u"ARC")), 0);
        const int32_t undo = container->FindCommandWord(VokText(u"U"));
        // A negative index means the word is unknown, so this has to hold before WordAt is called
        // with it.
        ASSERT_GE(undo, 0);
        EXPECT_EQ(CommandWordRecord::CancelWaitsFirst, container->WordAt(undo)->flags);
    }
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(PolylineInputTest, AThreeDimensionalInputOffersNoArcsAndFinishesAfterOneSegment)
{
    ASSERT_TRUE(ok);
    DynPtrArray<Def> segments(true);
    PolylineRequest request;
    request.segmentsOut = &segments;
    request.arcsAllowed = 1;
    request.threeDimensional = 1;
    request.singleSegment = 1;
    // Both start as true, so the test also fails if the step that looks the words up never runs.
    bool arcKnown = true, lineKnown = true;
    TimedSteps run({ClickAt(100, 100),
                    [&] {
                        arcKnown = container->FindCommandWord(VokText(u"ARC")) >= 0;
                        lineKnown = container->FindCommandWord(VokText(u"LINE")) >= 0;
                    },
                    ClickAt(200, 150)});
    // No Enter is sent: singleSegment makes the second click end the input. The request allows
    // arcs, but threeDimensional overrides that, and neither ARC nor LINE is offered.
    EXPECT_EQ(2, container->PolylineInput(request));
    EXPECT_FALSE(arcKnown);
    EXPECT_FALSE(lineKnown);
    // The one segment between the two points; the open one after is left out.
    EXPECT_EQ(1, segments.Count());
    EXPECT_EQ(2, view->pickedPoints.Count());
}

TEST_F(PolylineInputTest, ClosingJoinsTheLastPointToTheFirstWhereverTheCursorIs)
{
    ASSERT_TRUE(ok);
    for (bool arcLast : {false, true}) {
        SCOPED_TRACE(arcLast ? "arc before the close" : "lines");
        DynPtrArray<Def> segments(true);
        PolylineRequest request;
        request.segmentsOut = &segments;
        request.arcsAllowed = 1;
        std::vector<std::function<void()>> steps = {ClickAt(100, 100), ClickAt(250, 100)};
        if (arcLast)
            steps.push_back(Type(u"a\r"));
        steps.push_back(ClickAt(250, 200));
        // the cursor moves away before the close is typed
        steps.push_back([this] { PostMessageW(view->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(330, 260)); });
        steps.push_back(Type(u"c\r"));
        TimedSteps run(steps);
        EXPECT_EQ(2, container->PolylineInput(request));
        ASSERT_EQ(3, segments.Count());
        for (int32_t i = 0; i < 3; ++i) {
            const Def* s = segments.Items()[i];
            // The modulo pairs the last segment with the first, so the loop checks the closing
            // joint along with the two inner ones.
            const Def* next = segments.Items()[(i + 1) % 3];
            EXPECT_LT(s->EndPoint().DistanceTo(next->StartPoint()), 1e-6) << i;
            // A segment without length could satisfy the joint check by itself, so each one must
            // also span more than 1.
            EXPECT_GT(s->StartPoint().DistanceTo(s->EndPoint()), 1) << i;
        }
    }
}

TEST_F(PolylineInputTest, APictureShowsTheRubberBandOfLinesAndAnArc)
{
    ASSERT_TRUE(ok);
    PolylineRequest request;
    request.arcsAllowed = 1;
    request.showAxes = 1;
    bool written = false;
    TimedSteps run({ClickAt(80, 220), ClickAt(200, 220), Type(u"a\r"), ClickAt(300, 120),
                    [&] {
                        // The cursor past the last point shows the next arc.
                        PostMessageW(view->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(330, 60));
                    },
                    [&] {
                        // The mouse move was only posted in the step before. Drawing waits for a
                        // tick of its own so that the input has handled the move by then.
                        view->RenderFrame(1, 1);
                        int32_t w = 0, h = 0, stride = 0;
                        const uint8_t* bits = view->FramePixels(w, h, stride);
                        written = bits && VokTestWritePicture(container->Handle(),
                                                              "view_polyline_input.png",
                                                              view->Handle(), bits, w, h, stride);
                        // White rubber band pixels along the first line.
                        const uint8_t* p = bits + (h - 1 - 220) * stride + 140 * 3;
                        EXPECT_GT(int(p[0]) + p[1] + p[2], 600);
                    },
                    Enter()});
    EXPECT_EQ(2, container->PolylineInput(request));
    // Also proves that the drawing step ran, since written starts as false.
    EXPECT_TRUE(written);
}

} // namespace
