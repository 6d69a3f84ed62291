// The zone command words in the job's 3D view: typed, chosen from the zone
// tool bar, answered with clicks and keys as a user would, and undone.
#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "design/tests/FillTestSupport.h"
#include "geometry/elements/Def.h"
#include "gui/menus/ToolBar.h"
#include "gui/menus/ToolBarPart.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "persist/StoreArchive.h"
#include "testing/VokTestPicture.h"
#include "testing/patternbench/PatternBench.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/ZoneCeilingCommands.h"
#include "views/zones/ZoneClasses.h"
#include "views/zones/ZoneCommands.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneDlg.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/ZoneGridSystemServices.h"
#include "views/zones/ZoneObjBrowserDlg.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneOutlineCommands.h"
#include "views/zones/ZoneShape.h"
#include "views/zones/ZoneSurfaceCommands.h"
#include "views/zones/ZoneSurfaces.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridComponents.h"
#include "views/zones/ZonePlane.h"
#include "views/zones/SurfaceItem.h"
#include "views/zones/SurfaceTag.h"
#include "views/zones/oglComponentWidget.h"
#include "views/zones/oglZone.h"
#include "app/ProgramPaths.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/dialogs/DialogTemplate.h"
#include "job/events/JobEvents.h"

namespace {

// Pixel size of the host window and of the page made in it. ClickAt also uses it as the range a
// projected point has to lie in.
constexpr int32_t kWidth = 500;
constexpr int32_t kHeight = 400;

// Collects the text of each message box, every one ended by a bar. Many tests finish by comparing
// it with an empty string, which proves that no command complained on the way.
std::u16string g_boxes;

// Stands in for the real message box, which would stop the run until someone closed it. A request
// without text still adds its bar, so even an empty box makes g_boxes non-empty. The caller gets
// IDOK, as if the box had been accepted.
int32_t RecordBox(const UiMessageRequest& request)
{
    g_boxes += request.text ? request.text : u"";
    g_boxes += u"|";
    return IDOK;
}

// The answers the text prompt gives, and the defaults it was offered.
std::vector<std::u16string> g_answers;
std::vector<std::u16string> g_offered;

// Plays the user at the text prompt. The offered default is stored before the answer overwrites
// it, and answers are used up from the front. With g_answers empty it returns 0, which the
// commands take as a cancel: after one answer "5", a first prompt gets 5 and a second one is
// cancelled.
int32_t AnswerText(JobOpenGL3DViewContainer*, const char16_t*, VokText& text)
{
    g_offered.push_back(text.CStr());
    if (g_answers.empty())
        return 0;
    text = g_answers.front().c_str();
    g_answers.erase(g_answers.begin());
    return 1;
}

// Id 3 has to read exactly as the dim name that AddLengthButton gives its patterns, since that is
// how a length dim is recognised. Tests set this source again after constructing a service, so
// that it is in force whatever source was installed by then.
const char16_t* FillTexts(int32_t id)
{
    return id == 3 ? u"Length" : DatabaseTestTexts(id);
}

// Inserting at -1 appends, so the points keep the order of the list. Tests depend on that order:
// edge i starts at point i, and the last edge closes back to point 0.
DynArray<Point2D> Points(std::initializer_list<Point2D> list)
{
    DynArray<Point2D> points;
    for (const Point2D& p : list)
        points.InsertAt(p, -1);
    return points;
}

// Steps run from a thread timer, one per tick, also inside nested loops
// and modal dialogs.
struct TimedSteps
{
    std::vector<std::function<void()>> steps;
    // Counts the steps started, not the steps finished, because Tick raises it before it calls the
    // step.
    size_t done = 0;
    UINT_PTR timer = 0;
    // A thread timer's callback gets no user pointer, so Tick finds its object here. That allows
    // one TimedSteps at a time; a second one made while the first lives would take over its ticks.
    static inline TimedSteps* current = nullptr;
    // With no window, SetTimer makes a timer of this thread and chooses the id itself. Its
    // messages are dispatched by whichever loop is running on the thread, which is what lets the
    // steps go on inside a modal dialog.
    explicit TimedSteps(std::vector<std::function<void()>> s) : steps(std::move(s))
    {
        current = this;
        timer = SetTimer(nullptr, 0, 60, Tick);
    }
    // KillTimer does not take back WM_TIMER messages already in the queue. Clearing current makes
    // such a late tick find nothing instead of a destroyed object.
    ~TimedSteps()
    {
        KillTimer(nullptr, timer);
        current = nullptr;
    }
    // True as soon as the last step has been entered. Input which that step posted may still be
    // waiting in the queue, so Pump goes on until the queue has been quiet for a while.
    bool AllDone() const { return done == steps.size(); }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        TimedSteps* self = current;
        if (self && self->done < self->steps.size()) {
            // The index moves on before the step runs. A step may open a nested message loop, and
            // a tick arriving in there has to run the next step, not start the same one again.
            const size_t at = self->done++;
            self->steps[at]();
        }
    }
};

// Fixture that holds a job, a host window and a 3D view container. A test normally fills the job,
// calls Open, checks ok, and then drives commands with Run, which types a word and feeds timed
// steps to it. The container exists from SetUp on but has no page until Open, so zones and items
// added before that are there when the view is first built.
class ZoneCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The three hooks for texts, message boxes and prompts are shared by the whole process.
        // Each setter returns what was installed before, and TearDown puts that back.
        previousTexts = SetUiTextSource(&FillTexts);
        RegisterZoneClasses();
        ok = OpenGLLib.IsLoaded() || OpenGLLib.LoadOpenGL();
        // Another test may have left an application in place. One is made only if there is none,
        // and app stays null otherwise, so TearDown deletes just what was created here.
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        previousBoxes = SetUiMessageHandler(&RecordBox);
        previousPrompt = SetZoneTextPrompt(&AnswerText);
        // These lists are globals and outlive a test, so what an earlier test left in them has to
        // go before the first command runs.
        g_boxes.clear();
        g_answers.clear();
        g_offered.clear();
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"zones"), WS_POPUP | WS_VISIBLE, 0, 0,
                               kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
        // All feature bits are set, since a container with fewer has neither the zone words nor
        // the zone bar. The null arguments leave it without an owner; the item file test sets one
        // later.
        container = new JobOpenGL3DViewContainer(nullptr, nullptr, &job, 0xFFFFFFFFu);
    }
    // Shows the job with the zone words registered, seen from above.
    void Open()
    {
        RECT rect = {0, 0, kWidth, kHeight};
        // Evaluation stops at the first thing missing, so no page is asked for without OpenGL or a
        // host window. If any part fails, view stays null, which is why a test has to assert ok
        // before it touches the view.
        ok = ok && host && container->CreatePage(host, rect) && container->View()->HasContext();
        if (!ok)
            return;
        view = container->View();
        // Harmless if the words are there already: a second registration leaves the word count
        // unchanged.
        RegisterZoneCommands(container);
        container->SetStandardView(7, 0, 1, 1);
        view->RenderFrame(1, 1);
    }
    void TearDown() override
    {
        // The order matters. The zone state is removed while its container still exists, the
        // container goes before the window its page was created in, and the hooks are put back
        // only when nothing is left that could call them.
        UnregisterZoneCommands(container);
        delete container;
        if (host)
            DestroyWindow(host);
        SetZoneTextPrompt(previousPrompt);
        SetUiMessageHandler(previousBoxes);
        SetUiTextSource(previousTexts);
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }

    // Makes a zone from its corner points and puts it in the job's zone list. The returned pointer
    // is for looking at the zone and is not deleted by the tests. The id must not be zero. A zone
    // added after Open is not yet in the view; the item file test calls ShowJobZones for that.
    ZoneObj* AddZone(std::initializer_list<Point2D> outline, const char16_t* name)
    {
        ZoneDefinition definition;
        definition.name = name;
        ZoneObj* zone = new ZoneObj(definition);
        DynArray<Point2D> points = Points(outline);
        zone->SetOutline(nullptr, &points);
        EXPECT_EQ(1, job.AddToList(ListZones, zone));
        EXPECT_NE(0u, zone->GetId());
        return zone;
    }

    // Runs the posted messages until the steps are done and no command
    // waits any more.
    void Pump(TimedSteps* steps = nullptr)
    {
        MSG msg;
        const DWORD start = GetTickCount();
        // Counts polls in a row that found the queue empty. Every real message sets it back to
        // zero, so the loop ends only after a quiet stretch and not in the gap between two posted
        // clicks.
        int32_t idle = 0;
        // The unsigned difference stays right when the tick counter wraps. Running into the 15
        // seconds ends the loop without a failure of its own; Run then notices steps that were not
        // started, and the test's checks see the rest.
        while (GetTickCount() - start < 15000) {
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
                // The program's ticker (a thread timer that the bars' tool
                // tips keep running) is no sign of work.
                if (!(msg.message == WM_TIMER && !msg.hwnd))
                    idle = 0;
                continue;
            }
            Sleep(1);
            // Leaves at the 31st empty poll in a row, and only when the steps have been started
            // and no command waits for input. A command still waiting after its last step
            // therefore holds the loop until the time limit.
            if (++idle > 30 && (!steps || steps->AllDone()) && !container->IsWaitingForInput())
                break;
        }
    }
    // Gives a step that hands the characters straight to the container, without going through
    // window messages. The pointer is kept and the text is not copied, so pass a literal or
    // something else that outlives the step. A typed word needs its closing \r to be carried out.
    std::function<void()> Type(const char16_t* text)
    {
        return [this, text] {
            for (const char16_t* c = text; *c; ++c)
                container->OnTypedChar(*c);
        };
    }
    void TypeNow(const char16_t* text) { Type(text)(); }
    std::function<void()> Escape()
    {
        return [this] { container->OnTypedChar(27); };
    }
    // A left click in the view where the job point shows.
    std::function<void()> ClickAt(Point3D at)
    {
        return [this, at] {
            double x = 0, y = 0;
            // The point is projected when the step runs, not when the list of steps is built, so
            // it follows the view as it is at that moment.
            ASSERT_TRUE(view->WorldToScreen(at, x, y));
            ASSERT_TRUE(x > 0 && x < kWidth && y > 0 && y < kHeight) << x << "," << y;
            // Adding 0.5 before cutting off the fraction rounds to the nearest pixel: 123.6
            // becomes 124. The job point really clicked can therefore be up to half a pixel away,
            // which is why tests compare clicked positions with a tolerance.
            const LPARAM where = MAKELPARAM(int(x + 0.5), int(y + 0.5));
            // The messages are posted, so this step returns before the click is handled. Its
            // effect can be checked in a later step, not in the same one. The move comes first, as
            // the pointer reaches a place before its button goes down.
            PostMessageW(view->Handle(), WM_MOUSEMOVE, 0, where);
            PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, where);
            PostMessageW(view->Handle(), WM_LBUTTONUP, 0, where);
        };
    }
    // The same with Shift held: the click adds to the selection.
    std::function<void()> ShiftClickAt(Point3D at)
    {
        return [this, at] {
            double x = 0, y = 0;
            ASSERT_TRUE(view->WorldToScreen(at, x, y));
            const LPARAM where = MAKELPARAM(int(x + 0.5), int(y + 0.5));
            // Shift is reported in the messages' key flags alone; the keyboard state is not
            // touched. The button-up carries MK_SHIFT without MK_LBUTTON, as the left button is
            // released by then.
            PostMessageW(view->Handle(), WM_MOUSEMOVE, MK_SHIFT, where);
            PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, where);
            PostMessageW(view->Handle(), WM_LBUTTONUP, MK_SHIFT, where);
        };
    }
    // A left click at a window pixel of the view.
    void ClickPixel(int32_t x, int32_t y)
    {
        // Takes view pixels and not a job point, for things drawn at fixed places in the window
        // such as the rows of the component palette.
        const LPARAM where = MAKELPARAM(x, y);
        PostMessageW(view->Handle(), WM_MOUSEMOVE, 0, where);
        PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, where);
        PostMessageW(view->Handle(), WM_LBUTTONUP, 0, where);
    }
    std::function<void()> Key(WPARAM key)
    {
        return [this, key] {
            // The last value is the standard key data: a repeat count of 1, and for the release
            // also the two top bits, which say that the key was down and is now going up.
            PostMessageW(view->Handle(), WM_KEYDOWN, key, 1);
            PostMessageW(view->Handle(), WM_KEYUP, key, 0xC0000001);
        };
    }
    // Runs the steps after the typed word, to the end of the command.
    void Run(const char16_t* typed, std::vector<std::function<void()>> steps)
    {
        // The timer starts before the word is typed, so the steps also arrive when the command
        // runs its own message loop inside the last typed character. Typing first could leave such
        // a command waiting with nobody to answer it.
        TimedSteps run(std::move(steps));
        TypeNow(typed);
        Pump(&run);
        EXPECT_TRUE(run.AllDone());
    }
    void WritePicture(const char* name)
    {
        // Draws a new frame first, so the pixels read back show the current state. They are passed
        // along with the window handles so that the view's own content can go into the picture of
        // the container.
        view->RenderFrame(1, 1);
        int32_t w = 0, h = 0, stride = 0;
        const uint8_t* bits = view->FramePixels(w, h, stride);
        ASSERT_NE(nullptr, bits);
        EXPECT_TRUE(
            VokTestWritePicture(container->Handle(), name, view->Handle(), bits, w, h, stride));
    }
    // Contour 0 is the outer outline, and the exclusions follow from 1. The array is the caller's
    // own, so one taken before a command can be compared with one taken after it.
    DynArray<Point2D> Outline(ZoneObj& zone, int32_t contour = 0)
    {
        return zone.shape->ContourPoints(0, contour);
    }

    // Starts as whether OpenGL could be loaded; Open narrows it to whether a view with a context
    // was made.
    bool ok = false;
    // Set only when this fixture created the application, null when it found one.
    Application* app = nullptr;
    HWND host = nullptr;
    ManualNestJob job;
    JobOpenGL3DViewContainer* container = nullptr;
    // Null until Open succeeds. It is the container's view and is not deleted here.
    JobOpenGL3DView* view = nullptr;
    UiTextSource previousTexts = nullptr;
    UiMessageHandler previousBoxes = nullptr;
    ZoneTextPrompt previousPrompt = nullptr;
};

// Compares by distance and not for equality, since points that came from clicks or went through
// the zone's geometry may differ slightly. Use a wider tolerance for clicked points, which are off
// by the pixel rounding.
bool HasPoint(DynArray<Point2D> points, const Point2D& p, double within = 1e-6)
{
    for (int32_t i = 0; i < points.Count(); ++i)
        if (points.At(i).DistanceTo(p) < within)
            return true;
    return false;
}

} // namespace

TEST_F(ZoneCommandsTest, TheWordsAndTheToolBarAreRegisteredOnce)
{
    Open();
    ASSERT_TRUE(ok);
    struct Word
    {
        const char16_t* word;
        const char16_t* alias;
        int32_t flags;
    };
    const Word words[] = {
        {u"ADDZONE", u"AZ", 17},          {u"ZONEDELPOINT", u"ZDP", 1},
        {u"ZONEINSPOINT", u"ZIP", 1},     {u"ZONECHANGETYPE", u"ZCT", 1},
        {u"ZONEADDEXCLUSION", u"ZAX", 17}, {u"ZONEDELETEEXCLUSION", u"ZDX", 1},
        {u"ZONEALIGNCEILING", u"ZAC", 1},
        {u"ZONEFILLCEILING", u"ZFC", 17}, {u"ZONECLEARCEILING", u"ZCC", 1},
        {u"ZONECEILINGITEMALIGN", u"ZCIA", 1}, {u"ZONECEILINGPAINT", u"ZCP", 17},
        {u"ZONEOBJBROWSER", u"ZOB", 1},   {u"ZONEGRIDIZE", u"ZGR", 1},
        {u"ZONEEXPORTSIL", u"ZES", 1},    {u"ZONEADDSURFACEITEM", u"ZASI", 1},
        {u"ZONEREMOVESURFACEITEM", u"ZRSI", 1}, {u"ZONEFILLSURFACES", u"ZFS", 17},
        {u"POINTBYDISTANCE", u"PBD", 0},
    };
    const int32_t count = container->WordCount();
    // Starts below the first valid index, so a first word at index 0 passes the "greater than"
    // check as well.
    int32_t previous = -1;
    for (const Word& w : words) {
        const int32_t at = container->FindCommandWord(VokText(w.word));
        ASSERT_GE(at, 0) << VokTestNarrow(w.word);
        EXPECT_GT(at, previous) << "registered in order: " << VokTestNarrow(w.word);
        previous = at;
        EXPECT_EQ(at, container->FindCommandWord(VokText(w.alias))) << VokTestNarrow(w.alias);
        EXPECT_EQ(w.flags, container->WordAt(at)->flags) << VokTestNarrow(w.word);
    }
    RegisterZoneCommands(container);
    // The count was taken after Open had already registered the words, so an equal count shows
    // that the repeated call added no duplicates.
    EXPECT_EQ(count, container->WordCount()) << "a second registration adds nothing";

    ToolBar* bar = CreateZoneToolBar(container);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(bar, CreateZoneToolBar(container));
    // In the order of the buttons on the bar, which is not the order of the numbers: 8215 stands
    // between 8199 and 8200. The loop checks that each one's position is greater than the one
    // before.
    const int32_t ids[] = {8197, 8198, 8199, 8215, 8200, 8201, 8202, 8203, 8204, 8205, 8208};
    int32_t last = -1;
    for (int32_t i = 0; i < 11; ++i) {
        const int32_t at = bar->IndexOfCommand(ids[i]);
        EXPECT_GT(at, last) << ids[i];
        last = at;
        ASSERT_NE(nullptr, bar->FindCommand(ids[i]));
    }
    EXPECT_EQ(15, bar->PartCount()) << "eleven buttons and four separators";
    EXPECT_EQ(0, OnZoneToolBarCommand(container, 4711)) << "an unknown id does nothing";
    EXPECT_EQ(u"", g_boxes);
}

TEST_F(ZoneCommandsTest, ATypedGridSnapRunsOnTheOneShownZoneAndUndoes)
{
    ZoneObj* zone = AddZone({Point2D(0, 0), Point2D(0, 1198), Point2D(1803, 1198),
                             Point2D(1803, 0)},
                            u"Office");
    zone->definition->kind = 1;
    // With modules of 600 the outline is slightly off: 1198 is 2 short of 1200 and 1803 is 3 past
    // 1800. Both lie within the snap distance of 5 that is typed in below.
    zone->definition->gridInfo->moduleSize.Set(600, 600);
    Open();
    ASSERT_TRUE(ok);
    ASSERT_NE(nullptr, FindZoneDrawable(container, zone));
    // The last distance outlives a command and is shared by all tests, so it is set here to make
    // the first default predictable.
    LastGridSnapDistance() = 1.0;
    g_answers = {u"5"};
    Run(u"ZONEGRIDIZE\r", {});
    ASSERT_EQ(1u, g_offered.size());
    // Looks at the first character only, which leaves the number of decimals in the prompt open.
    EXPECT_EQ(u'1', g_offered[0][0]) << "1.0 the first time";
    EXPECT_EQ(5.0, LastGridSnapDistance());
    const DynArray<Point2D> original =
        Points({Point2D(0, 0), Point2D(0, 1198), Point2D(1803, 1198), Point2D(1803, 0)});
    DynArray<Point2D> snapped = Outline(*zone);
    ASSERT_EQ(4, snapped.Count());
    bool moved = false;
    for (int32_t i = 0; i < 4; ++i) {
        const double d = snapped.At(i).DistanceTo(const_cast<DynArray<Point2D>&>(original).At(i));
        // A corner can move by up to 5 in x and by up to 5 in y, so its way is at most the
        // diagonal, 5 times the root of 2, about 7.07.
        EXPECT_LE(d, 5 * std::sqrt(2.0) + 1e-9) << i;
        moved = moved || d > 1e-9;
    }
    EXPECT_TRUE(moved) << "points near grid lines snap onto them";
    ASSERT_EQ(1, view->UndoCount());

    // the alias, the last distance offered, cancelled: nothing changes
    g_answers.clear();
    Run(u"ZGR\r", {});
    ASSERT_EQ(2u, g_offered.size());
    EXPECT_NE(std::u16string::npos, g_offered[1].find(u"5"));
    EXPECT_EQ(1, view->UndoCount());

    Run(u"U\r", {});
    EXPECT_EQ(0, view->UndoCount());
    DynArray<Point2D> restored = Outline(*zone);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_LT(restored.At(i).DistanceTo(const_cast<DynArray<Point2D>&>(original).At(i)), 1e-9)
            << "undo puts the outline back";
    EXPECT_EQ(u"", g_boxes);
}

TEST_F(ZoneCommandsTest, PointsAreDeletedAndInsertedByClicks)
{
    ZoneObj* zone = AddZone({Point2D(0, 0), Point2D(0, 2000), Point2D(2000, 2000),
                             Point2D(2000, 0)},
                            u"Store");
    Open();
    ASSERT_TRUE(ok);
    // a square loses the corner clicked near and keeps a triangle
    Run(u"ZONEDELPOINT\r", {ClickAt(Point3D(1950, 1960, 0)), ClickAt(Point3D(40, 30, 0)), Escape()});
    // The first click takes the corner (2000, 2000) away. The second is close to (0, 0), but by
    // then three points are left and the command refuses to go below that.
    DynArray<Point2D> left = Outline(*zone);
    ASSERT_EQ(3, left.Count());
    EXPECT_FALSE(HasPoint(left, Point2D(2000, 2000)));
    EXPECT_TRUE(HasPoint(left, Point2D(0, 0))) << "a triangle keeps all its points";
    EXPECT_EQ(1, view->UndoCount()) << "one undo step per run";

    // near the closing edge of the triangle (from its last point back to
    // the first) a point goes after the last one
    Run(u"ZIP\r", {ClickAt(Point3D(1000, 10, 0)), Escape()});
    DynArray<Point2D> grown = Outline(*zone);
    ASSERT_EQ(4, grown.Count());
    // The triangle is (0, 0), (0, 2000), (2000, 0), so its closing edge runs along y = 0. The
    // click at (1000, 10) is put onto that edge and becomes point 3. The 30 leaves room for the
    // rounding to whole pixels.
    EXPECT_LT(grown.At(3).DistanceTo(Point2D(1000, 0)), 30) << "after point n - 1";
    EXPECT_EQ(2, view->UndoCount());

    // Undo goes back one run at a time: the first takes out the inserted point (4 to 3), the
    // second brings back the deleted corner (3 to 4).
    Run(u"U\r", {});
    EXPECT_EQ(3, Outline(*zone).Count());
    Run(u"U\r", {});
    EXPECT_EQ(4, Outline(*zone).Count());
    EXPECT_TRUE(HasPoint(Outline(*zone), Point2D(2000, 2000)));
    EXPECT_EQ(u"", g_boxes);
}

TEST_F(ZoneCommandsTest, AHiddenZoneShowsWhileEditedAndEdgesTurnToArcsAndBack)
{
    ZoneObj* zone = AddZone({Point2D(0, 0), Point2D(0, 2000), Point2D(2000, 2000),
                             Point2D(2000, 0)},
                            u"Plant");
    zone->definition->hidden = 1;
    Open();
    ASSERT_TRUE(ok);
    oglZone* item = FindZoneDrawable(container, zone);
    ASSERT_NE(nullptr, item);
    // The zone is hidden, so it is named by selecting it; a selected zone is taken before the
    // command looks at the shown ones.
    view->Select(item);
    // Starts at a value that neither the flag nor an edge kind should have, so a step that did not
    // run shows up as a failure.
    int32_t hiddenDuring = -1;
    int32_t kindAfterOne = -1;
    Run(u"ZONECHANGETYPE\r",
        {[&] { hiddenDuring = zone->definition->hidden; }, ClickAt(Point3D(1000, 2000, 0)),
         [&] {
             int32_t contour = -1, edge = -1;
             Def* e = zone->FindOutlineElement(Point2D(1000, 2000), 1, &contour, &edge);
             kindAfterOne = e ? -2 : -3;
             // Edge 1 runs from (0, 2000) to (2000, 2000). The next click goes to (1000, 3000),
             // which is where the top of a half circle over that edge lies: the radius is half of
             // 2000, and 2000 + 1000 gives 3000.
             Def* arc = zone->shape->Edge(0, 1);
             kindAfterOne = arc ? arc->kind : -1;
         },
         ClickAt(Point3D(1000, 3000, 0)), Escape()});
    EXPECT_EQ(0, hiddenDuring) << "shown while the command runs";
    EXPECT_EQ(1, zone->definition->hidden) << "hidden again afterwards";
    EXPECT_EQ(Def::KindArc, kindAfterOne);
    Def* back = zone->shape->Edge(0, 1);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(Def::KindLine, back->kind) << "twice gives a straight edge again";
    EXPECT_LT(back->StartPoint().DistanceTo(Point2D(0, 2000)), 1e-6);
    EXPECT_LT(back->EndPoint().DistanceTo(Point2D(2000, 2000)), 1e-6);
    // Two edges were changed, but the step is recorded per run of the command, so one undo takes
    // back both clicks.
    EXPECT_EQ(1, view->UndoCount());

    // undone after the command: the edge as before, the zone still hidden
    Run(u"U\r", {});
    EXPECT_EQ(Def::KindLine, zone->shape->Edge(0, 1)->kind);
    EXPECT_EQ(1, zone->definition->hidden) << "undo does not show the zone";
    EXPECT_EQ(0, view->UndoCount());

    // cancelled at the first prompt: hidden again too
    hiddenDuring = -1;
    Run(u"ZDP\r", {[&] { hiddenDuring = zone->definition->hidden; }, Escape()});
    EXPECT_EQ(0, hiddenDuring);
    EXPECT_EQ(1, zone->definition->hidden);
    EXPECT_EQ(0, view->UndoCount());
}

TEST_F(ZoneCommandsTest, ExclusionsAreAddedAndTheOneClickedNearIsRemoved)
{
    ZoneObj* zone = AddZone({Point2D(0, 0), Point2D(0, 3000), Point2D(4000, 3000),
                             Point2D(4000, 0)},
                            u"Hall");
    Open();
    ASSERT_TRUE(ok);
    // without exclusions nothing can be removed
    Run(u"ZDX\r", {ClickAt(Point3D(100, 100, 0))});
    // A count of 1 is the outer outline alone. The click had nothing to remove, and no undo step
    // may come from it.
    EXPECT_EQ(1, zone->shape->ContourCount());
    EXPECT_EQ(0, view->UndoCount());

    // Makes two triangles of the same size side by side, from x = 500 to 1300 and from 2500 to
    // 3300. Each takes three clicks and a typed C that closes it, and each run is a step of its
    // own.
    for (double x : {500.0, 2500.0})
        Run(u"ZONEADDEXCLUSION\r",
            {ClickAt(Point3D(x, 1000, 0)), ClickAt(Point3D(x + 800, 1000, 0)),
             ClickAt(Point3D(x + 800, 2000, 0)), Type(u"C\r")});
    ASSERT_EQ(3, zone->shape->ContourCount());
    EXPECT_EQ(2, view->UndoCount());

    // a click nearest to the second exclusion's point takes that one
    Run(u"ZDX\r", {ClickAt(Point3D(3250, 1950, 0))});
    // The click at (3250, 1950) is about 71 from the second triangle's corner (3300, 2000) and
    // about 1950 from the nearest corner of the first, so the choice is clear.
    ASSERT_EQ(2, zone->shape->ContourCount());
    DynArray<Point2D> kept = zone->shape->ContourPoints(0, 1);
    EXPECT_TRUE(HasPoint(kept, Point2D(500, 1000), 30)) << "the first exclusion stays";
    Run(u"U\r", {});
    EXPECT_EQ(3, zone->shape->ContourCount());
    EXPECT_EQ(u"", g_boxes);
}

TEST_F(ZoneCommandsTest, ANewZoneExistsOnlyOnceItsDialogIsAccepted)
{
    Open();
    ASSERT_TRUE(ok);
    // Makes a step that answers the zone dialog with the given button. The dialog is recognised by
    // a control it contains. The empty step before it in the runs below gives the dialog one more
    // tick to open, since the step fails if it finds none.
    auto closeDialog = [](int button) {
        return [button] {
            HWND dialog = ModalSteps::FindDialogWithItem(ZoneDlg::IdKind);
            ASSERT_NE(nullptr, dialog);
            ModalSteps::Click(dialog, button);
        };
    };
    // closed after two points: no zone
    Run(u"ADDZONE\r", {ClickAt(Point3D(0, 0, 0)), ClickAt(Point3D(1000, 0, 0)), Type(u"C\r")});
    EXPECT_EQ(0, job.ListCount(ListZones));

    // three points, the dialog cancelled: no zone and no undo step
    Run(u"AZ\r", {ClickAt(Point3D(0, 0, 0)), ClickAt(Point3D(1000, 0, 0)),
                  ClickAt(Point3D(1000, 1000, 0)), Type(u"C\r"), [] {}, closeDialog(IDCANCEL)});
    EXPECT_EQ(0, job.ListCount(ListZones));
    EXPECT_EQ(0, view->UndoCount());

    Run(u"AZ\r", {ClickAt(Point3D(0, 0, 0)), ClickAt(Point3D(1000, 0, 0)),
                  ClickAt(Point3D(1000, 1000, 0)), Type(u"C\r"), [] {}, closeDialog(IDOK)});
    ASSERT_EQ(1, job.ListCount(ListZones));
    ZoneObj* zone = static_cast<ZoneObj*>(job.ListAt(ListZones, 0));
    // Three clicks give three edges, because the typed C adds the edge back to the first point.
    EXPECT_EQ(3, zone->shape->EdgeCount(0));
    EXPECT_NE(nullptr, FindZoneDrawable(container, zone));
    EXPECT_EQ(1, view->UndoCount());
    Run(u"U\r", {});
    EXPECT_EQ(0, job.ListCount(ListZones)) << "undo takes the new zone out again";
}

TEST(ZonePointByDistanceTest, ThePointLiesAtTheDistanceTowardsTheSecond)
{
    // Two equal points give no direction to go in; the first point comes back and the distance of
    // 50 is ignored.
    EXPECT_TRUE(PointAtDistance(Point3D(1, 2, 3), Point3D(1, 2, 3), 50).IsNear(Point3D(1, 2, 3), 1e-9));
    // The second point sets the direction and not the limit: from 0 towards 10, a distance of 25
    // ends at 25. In the next case the way from 100 towards 0 by 40 ends at 60.
    EXPECT_TRUE(PointAtDistance(Point3D(0, 0, 0), Point3D(0, 10, 0), 25).IsNear(Point3D(0, 25, 0), 1e-9));
    EXPECT_TRUE(PointAtDistance(Point3D(100, 0, 0), Point3D(0, 0, 0), 40).IsNear(Point3D(60, 0, 0), 1e-9));
}

namespace {

// A straight whose length dim goes by the dictionary's word for length, as
// the entry of a new button of the service.
ScriptCmds* AddLengthButton(FillService& service, const char16_t* code)
{
    // Each caller needs its own code, as the code names the button, the item and the saved file
    // alike.
    ScriptCmds* button = service.AddButton(code, 0, 0, 0);
    BenchItem made(1);
    EXPECT_TRUE(made.IsMade());
    if (!made.IsMade())
        return button;
    made.GetPattern()->SetInputDimValue(2, 1200);
    // This name is what ties the dim to text id 3 of FillTexts. The length saved here is 1200, so
    // an item that comes out with another length had it set by the command.
    made.GetPattern()->GetDim(2)->SetName(u"Length");
    made.GetItem()->number = code;
    const std::u16string path = service.folder.Path((std::u16string(code) + u".ITM").c_str());
    // The file has to be on disk before the entry is used, as the entry holds the path and not the
    // item itself.
    EXPECT_TRUE(made.GetItem()->SaveFile(path.c_str(), 0xFFFFFFFFu));
    CacheItem* entry = new CacheItem();
    entry->path = path.c_str();
    entry->name = code;
    // From here on the entry is the button's; nothing in these tests deletes it.
    button->items.InsertAt(entry, -1);
    return button;
}

// Lists the ids in the job's order. Comparing two such lists checks that the same items are there
// and also that they stand in the same order.
std::vector<int64_t> ItemIds(ManualNestJob& job)
{
    std::vector<int64_t> ids;
    for (int32_t i = 0; i < job.items.Count(); ++i)
        ids.push_back(int64_t(JobObjectId(job.items.At(i))));
    return ids;
}

} // namespace

TEST_F(ZoneCommandsTest, AFilledCeilingShowsInTheViewAndEachFillUndoesInOneStep)
{
    DuctworkService service;
    for (const char16_t* code : {u"RUNNER", u"TEE", u"TRIM", u"TILE"})
        AddLengthButton(service, code);
    SetUiTextSource(&FillTexts);
    // An L-shaped room: 1500 wide up to y = 3000 and 3300 wide up to y = 1500. With the exclusion
    // cut out of its lower right arm, the grid has to deal with an inner corner and a hole.
    ZoneObj* zone = AddZone({Point2D(0, 0), Point2D(0, 3000), Point2D(1500, 3000),
                             Point2D(1500, 1500), Point2D(3300, 1500), Point2D(3300, 0)},
                            u"Open office");
    DynArray<Point2D> hole =
        Points({Point2D(2000, 450), Point2D(2000, 1050), Point2D(2700, 1050), Point2D(2700, 450)});
    zone->shape->AddContourFromPoints(hole, 1, true);
    zone->definition->kind = 1;
    zone->definition->height1 = 2700;
    zone->definition->gridInfo->moduleSize.Set(600, 1200);
    zone->definition->gridInfo->alignPoint.Set(100, 100);
    ZoneGridSystemInfo& system = *zone->definition->gridSystem;
    system.tileGap = 5;
    // Indexed by mapping id: 0 is the runner, 1 and 2 share the tee, 3 is the trim and 4 the tile.
    // The range check below keeps a mapping with any other id from reading past the end.
    const char16_t* codes[] = {u"RUNNER", u"TEE", u"TEE", u"TRIM", u"TILE"};
    for (int32_t i = 0; i < system.mappings.Count(); ++i) {
        ComponentMapping& m = system.mappings.At(i);
        m.serviceName = u"supply";
        if (m.id >= 0 && m.id <= 4)
            m.buttonCode = codes[m.id];
    }
    Open();
    ASSERT_TRUE(ok);
    // Nothing may be in the job yet, because the checks below count every item as one the fill has
    // made.
    ASSERT_EQ(0, job.items.Count());
    // the laid-out grid, seen from above
    RefreshZone(container, FindZoneDrawable(container, zone), 0);
    container->SetStandardView(7, 0, 1, 1);
    WritePicture("zone-ceiling-grid.png");

    Run(u"ZONEFILLCEILING\r", {});
    ASSERT_GT(job.items.Count(), 0) << VokTestNarrow(g_boxes.c_str());
    const std::vector<int64_t> first = ItemIds(job);
    // The zone keeps one id for each item it made. The next fill and the clear command find the
    // items to remove by this list, so it has to match the job exactly, after an undo too.
    EXPECT_EQ(job.items.Count(), system.linkedObjectIds.Count());
    for (int64_t id : first)
        EXPECT_NE(nullptr, view->FindDrawableById(id, 1)) << "each new item shows";
    EXPECT_EQ(1, view->UndoCount());

    // a picture of the laid-out and filled ceiling
    container->SetStandardView(7, 0, 1, 1);
    WritePicture("zone-ceiling.png");

    // the second fill replaces the first's items; its undo brings them back
    Run(u"ZFC\r", {});
    const std::vector<int64_t> second = ItemIds(job);
    EXPECT_EQ(first.size(), second.size());
    // The same number of items but other ids: the second fill made new items and did not keep the
    // old ones.
    EXPECT_NE(first, second);
    Run(u"U\r", {});
    EXPECT_EQ(first, ItemIds(job)) << "undo leaves the job as after the first fill";
    EXPECT_EQ(int32_t(first.size()), system.linkedObjectIds.Count());
    for (int64_t id : first)
        EXPECT_NE(nullptr, view->FindDrawableById(id, 1));
    for (int64_t id : second)
        EXPECT_EQ(nullptr, view->FindDrawableById(id, 1));

    // clearing, undone, and the first fill undone: the job as it began
    Run(u"ZCC\r", {});
    EXPECT_EQ(0, job.items.Count());
    EXPECT_EQ(0, system.linkedObjectIds.Count());
    Run(u"U\r", {});
    EXPECT_EQ(first, ItemIds(job));
    Run(u"U\r", {});
    EXPECT_EQ(0, job.items.Count());
    EXPECT_EQ(0, system.linkedObjectIds.Count());
    // The count over the test: fill 1, second fill 2, undo 1, clear 2, undo 1, and the last undo
    // 0.
    EXPECT_EQ(0, view->UndoCount());
    EXPECT_EQ(u"", g_boxes);
}

TEST_F(ZoneCommandsTest, TheBrowserListsTheJobsZonesAndSelectsThemInTheView)
{
    ZoneObj* office = AddZone({Point2D(0, 0), Point2D(0, 2000), Point2D(2000, 2000),
                               Point2D(2000, 0)},
                              u"Office");
    ZoneObj* store = AddZone({Point2D(3000, 0), Point2D(3000, 2000), Point2D(5000, 2000),
                              Point2D(5000, 0)},
                             u"Store");
    store->definition->hidden = 1;
    // An id that no item in the job has. It is enough here, because the browser is only asked to
    // count the ids of the zone's last fill.
    store->definition->gridSystem->linkedObjectIds.InsertAt(4711, -1);
    Open();
    ASSERT_TRUE(ok);
    Run(u"ZOB\r", {});
    ZoneObjBrowserDlg* browser = ZoneObjBrowserOf(container);
    ASSERT_NE(nullptr, browser);
    ASSERT_TRUE(IsWindowVisible(browser->Handle()));
    const int32_t zones = ZoneObjBrowserDlg::KindIndex(oglDrawable::KindZone);
    EXPECT_EQ(8, zones);
    TreeViewItem* group = browser->GroupNode(zones);
    ASSERT_NE(nullptr, group);
    EXPECT_TRUE(group->IsExpanded()) << "the zone group opens by itself";
    std::vector<std::u16string> names;
    for (TreeViewItem* node = group->GetFirstChild(); node; node = node->GetNextSibling())
        names.push_back(node->Text().CStr());
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(u"Office", names[0]);
    // A hidden zone is still listed, with a word in brackets after its name.
    EXPECT_EQ(std::u16string(u"Store (") + UiText(4281) + u")", names[1]);
    EXPECT_TRUE(VokTestWritePicture(browser->Handle(), "zone-object-browser.png"));

    // the group chosen, its zones are selected in the view
    oglZone* officeItem = FindZoneDrawable(container, office);
    oglZone* storeItem = FindZoneDrawable(container, store);
    browser->Tree()->SelectItem(group);
    browser->RunMenuCommand(ZoneObjBrowserDlg::CmdSelect);
    EXPECT_TRUE(officeItem->IsSelected() && storeItem->IsSelected());
    // a zone's last fill is offered by its count
    TreeViewItem* storeNode = browser->Tree()->FindItemByData(storeItem);
    ASSERT_NE(nullptr, storeNode);
    browser->Tree()->SelectItem(storeNode);
    EXPECT_EQ(1, browser->CollectSelection());
    EXPECT_EQ(1, browser->componentIds.Count());

    // a rebuild keeps what is marked of what still exists
    storeNode->Mark(false, true);
    browser->CollectSelection();
    browser->Rebuild();
    // The node is looked up again by its drawable and the old pointer is not reused, since a
    // rebuild may have replaced the tree's nodes.
    storeNode = browser->Tree()->FindItemByData(storeItem);
    ASSERT_NE(nullptr, storeNode);
    EXPECT_TRUE(storeNode->IsMarked());

    // the last object of a group takes the group with it; collapsed, it
    // comes back collapsed
    group = browser->GroupNode(zones);
    browser->Tree()->Collapse(group);
    EXPECT_TRUE(browser->RemoveObjectNode(officeItem));
    EXPECT_TRUE(browser->RemoveObjectNode(storeItem));
    // The second removal finds nothing and says so with false, which makes it possible to call it
    // for an object that is already gone.
    EXPECT_FALSE(browser->RemoveObjectNode(storeItem));
    EXPECT_EQ(nullptr, browser->GroupNode(zones));
    browser->AddObjectNode(officeItem);
    ASSERT_NE(nullptr, browser->GroupNode(zones));
    // The group's node was destroyed with its last object, so the collapsed state must have been
    // kept outside the node.
    EXPECT_FALSE(browser->GroupNode(zones)->IsExpanded());

    // Close hides it; the word shows the same browser again
    ModalSteps::Click(browser->Handle(), IDCANCEL);
    Pump();
    EXPECT_FALSE(IsWindowVisible(browser->Handle()));
    Run(u"ZONEOBJBROWSER\r", {});
    // The same pointer as before, so closing does not destroy the browser.
    EXPECT_EQ(browser, ZoneObjBrowserOf(container));
    EXPECT_TRUE(IsWindowVisible(browser->Handle()));
    EXPECT_EQ(u"", g_boxes);
}

TEST_F(ZoneCommandsTest, OnlyAContainerWithItsDesignFeaturesHasTheZoneWords)
{
    // Open is not called here. The test makes its own containers and needs only the OpenGL library
    // that SetUp loaded.
    ASSERT_TRUE(ok);
    RECT rect = {0, 0, kWidth, kHeight};
    // All feature bits, the editing bit alone, and one other bit alone. Each container is
    // destroyed at the end of its turn, before the next is made.
    for (uint32_t features : {0xFFFFFFFFu, uint32_t(oglBaseContainer::FeatureEditing), 0x1000u}) {
        JobOpenGL3DViewContainer other(nullptr, nullptr, &job, features);
        ASSERT_TRUE(other.CreatePage(host, rect));
        const bool design = features == 0xFFFFFFFFu;
        EXPECT_EQ(design, other.FindCommandWord(VokText(u"ADDZONE")) >= 0) << features;
        EXPECT_EQ(design, other.FindCommandWord(VokText(u"ZOB")) >= 0) << features;
        EXPECT_EQ(design, ZoneToolBar(&other) != nullptr) << features;
        EXPECT_EQ(design ? 1 : 0, other.BarCount()) << features;
    }
    // The fixture's container still exists at this point, but without a page it has put no
    // services in place.
    EXPECT_EQ(nullptr, CurrentZoneGridSystemServices()) << "a container's services go with it";
}

TEST_F(ZoneCommandsTest, TheZoneBarSitsAboveTheViewAndItsButtonsRunTheirWords)
{
    AddZone({Point2D(0, 0), Point2D(0, 2000), Point2D(2000, 2000), Point2D(2000, 0)}, u"Office");
    Open();
    ASSERT_TRUE(ok);
    ToolBar* bar = ZoneToolBar(container);
    ASSERT_NE(nullptr, bar) << "the design container builds its zone bar with the page";
    EXPECT_TRUE(container->HasBar(bar));
    EXPECT_EQ(bar, CreateZoneToolBar(container));
    container->AdoptBar(bar);
    EXPECT_EQ(1, container->BarCount()) << "a bar is taken once";

    // laid out along the top, the view below it
    auto placed = [this](HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        // Turns the window's screen rectangle into container coordinates. Passing a rectangle as
        // two points converts both corners in one call, so bar and view can be compared directly.
        MapWindowPoints(nullptr, container->Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    const RECT barRect = placed(bar->Handle());
    const RECT viewRect = placed(view->Handle());
    EXPECT_EQ(0, barRect.top);
    EXPECT_GT(barRect.bottom, 0);
    EXPECT_GT(barRect.right - barRect.left, 11 * 16) << "eleven buttons fit";
    EXPECT_EQ(barRect.bottom, viewRect.top);
    EXPECT_TRUE(GetWindowLongW(bar->Handle(), GWL_STYLE) & WS_VISIBLE);

    auto click = [this, bar](int32_t id) {
        // Posts the click to the bar's own window, at the middle of the button. The position is
        // read when the step runs, so the layout at that time counts.
        return [bar, id] {
            const IntRect r = bar->GetPartRect(bar->IndexOfCommand(id));
            const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            PostMessageW(bar->Handle(), WM_MOUSEMOVE, 0, at);
            PostMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(bar->Handle(), WM_LBUTTONUP, 0, at);
        };
    };
    EXPECT_TRUE(VokTestWritePicture(container->Handle(), "zone-tool-bar.png"));
    // the browser button opens the browser
    click(8205)();
    Pump();
    ZoneObjBrowserDlg* browser = ZoneObjBrowserOf(container);
    ASSERT_NE(nullptr, browser);
    EXPECT_TRUE(IsWindowVisible(browser->Handle()));
    ModalSteps::Click(browser->Handle(), IDCANCEL);
    // the insert-point button starts its command on the one shown zone,
    // which then waits for a point until it is cancelled
    bool waited = false;
    {
        // The button click is posted right after this, and the first step comes about 60 ms later.
        // By then the command has to be waiting for its point. The block ends the timer before the
        // test goes on.
        TimedSteps run({[&] { waited = container->IsWaitingForInput(); }, Escape()});
        click(8198)();
        Pump(&run);
        EXPECT_TRUE(run.AllDone());
    }
    EXPECT_TRUE(waited);
    EXPECT_FALSE(container->IsWaitingForInput());
    EXPECT_EQ(u"", g_boxes);

    // without the zone state the buttons reach nothing; the container still
    // owns the bar and destroys it
    UnregisterZoneCommands(container);
    EXPECT_EQ(nullptr, ZoneObjBrowserOf(container));
    // Sends the command a button press would give. With the zone state gone it must not create a
    // new browser.
    SendMessageW(container->Handle(), WM_COMMAND, MAKEWPARAM(8205, 0),
                 reinterpret_cast<LPARAM>(bar->Handle()));
    Pump();
    EXPECT_EQ(nullptr, ZoneObjBrowserOf(container));
    EXPECT_TRUE(container->HasBar(bar));
}

TEST(ZoneGridAngle, ADirectionInTheZonePlaneGivesDegreesFromZeroToUnder360)
{
    struct Case
    {
        Point3D local;
        bool turns;
        double angle;
    };
    // The height above the plane does not count: (0, 1000, 5) gives 90. A direction pointing
    // straight up, or one only about 0.0007 long, gives no angle, while a length of 1 is enough.
    // For y = -1e-13 the angle is a hair below zero, and adding 360 to it would round to exactly
    // 360, which is out of range; 0 is expected.
    const Case cases[] = {
        {Point3D(1000, 0, 0), true, 0},       {Point3D(0, 1000, 5), true, 90},
        {Point3D(-1000, 0, 0), true, 180},    {Point3D(0, -1000, 0), true, 270},
        {Point3D(500, 500, 0), true, 45},     {Point3D(1000, -1e-13, 0), true, 0},
        {Point3D(0, 0, 1000), false, 0},      {Point3D(0.0005, -0.0005, 0), false, 0},
        {Point3D(1, 0, 0), true, 0},          {Point3D(-1, 0, 0), true, 180},
    };
    for (const Case& c : cases) {
        // A value that no direction can give. It shows that the output is left alone when the
        // function returns false.
        double angle = -7;
        EXPECT_EQ(c.turns, GridAngleOfDirection(c.local, angle)) << c.local.x << "," << c.local.y;
        EXPECT_NEAR(c.turns ? c.angle : -7, angle, 1e-9) << c.local.x << "," << c.local.y;
        EXPECT_LT(angle, 360.0);
    }
}

TEST_F(ZoneCommandsTest, AligningTheCeilingTurnsEachSelectedZonesGridInItsOwnPlane)
{
    ZoneObj* a = AddZone({Point2D(0, 0), Point2D(0, 2000), Point2D(2000, 2000), Point2D(2000, 0)},
                         u"A");
    ZoneObj* b = AddZone({Point2D(3000, 0), Point2D(3000, 2000), Point2D(5000, 2000),
                          Point2D(5000, 0)},
                         u"B");
    ZoneObj* c = AddZone({Point2D(0, 3000), Point2D(0, 4000), Point2D(1000, 4000),
                          Point2D(1000, 3000)},
                         u"C");
    // All three start at 15 degrees, a value that neither expected result comes near, so an
    // unchanged grid is told apart from a turned one.
    for (ZoneObj* zone : {a, b, c})
        zone->definition->gridInfo->angle = 15;
    // B's plane is turned a quarter: its x axis is the job's y axis
    b->Placement() = Matrix3D(Point3D(0, 1, 0), Point3D(-1, 0, 0), Point3D(0, 0, 1),
                              b->Placement().GetOrigin());
    Open();
    ASSERT_TRUE(ok);
    // A and B are selected and C is not, though all three are shown. The command has to follow the
    // selection.
    view->Select(FindZoneDrawable(container, a));
    view->Select(FindZoneDrawable(container, b));
    auto angles = [&] {
        return std::vector<double>{a->definition->gridInfo->angle, b->definition->gridInfo->angle,
                                   c->definition->gridInfo->angle};
    };
    const std::vector<double> before = angles();

    // cancelled at the second point, or a line of no length: nothing changes
    Run(u"ZAC\r", {ClickAt(Point3D(300, 500, 0)), Escape()});
    Run(u"ZAC\r", {ClickAt(Point3D(300, 500, 0)), ClickAt(Point3D(300, 500, 0))});
    EXPECT_EQ(before, angles());
    EXPECT_EQ(0, view->UndoCount());

    // a line along the job's x axis: along A's x, along B's minus y
    Run(u"ZONEALIGNCEILING\r", {ClickAt(Point3D(300, 500, 0)), ClickAt(Point3D(1700, 500, 0))});
    // Brings the angle into the range around zero, so that slightly under 360 counts as near 0:
    // 359.8 plus 180 is 539.8, the remainder by 360 is 179.8, and minus 180 leaves -0.2.
    const double turnedA = std::fmod(a->definition->gridInfo->angle + 180.0, 360.0) - 180.0;
    EXPECT_NEAR(0, turnedA, 0.5);
    // B's y axis points along the job's minus x, so a line along plus x runs down B's y axis, and
    // that is 270 degrees. The half degree allows for the two clicks falling on whole pixels.
    EXPECT_NEAR(270, b->definition->gridInfo->angle, 0.5);
    EXPECT_EQ(15, c->definition->gridInfo->angle) << "a zone not selected keeps its grid";
    EXPECT_EQ(1, view->UndoCount()) << "one step for all the zones";
    WritePicture("zone-align-ceiling.png");

    Run(u"U\r", {});
    EXPECT_EQ(before, angles());
    EXPECT_EQ(u"", g_boxes);
}

TEST_F(ZoneCommandsTest, TheSelectedZoneComesFirstThenTheRequestedOneElseTheUserPicks)
{
    ZoneObj* a = AddZone({Point2D(0, 0), Point2D(0, 1198), Point2D(1198, 1198), Point2D(1198, 0)},
                         u"A");
    ZoneObj* b = AddZone({Point2D(2000, 0), Point2D(2000, 1198), Point2D(3198, 1198),
                          Point2D(3198, 0)},
                         u"B");
    Open();
    ASSERT_TRUE(ok);
    oglZone* itemA = FindZoneDrawable(container, a);
    oglZone* itemB = FindZoneDrawable(container, b);
    ASSERT_TRUE(itemA && itemB);

    // two zones shown, none selected: the user is asked; cancelled, nothing
    std::u16string asked;
    // The prompt is read while the command waits, and then Escape ends it.
    Run(u"ZGR\r", {[&] { asked = container->ShownPrompt().CStr(); }, Escape()});
    EXPECT_NE(std::u16string::npos, asked.find(UiText(7905)));
    EXPECT_TRUE(g_offered.empty()) << "no zone, no distance asked";

    // a requested zone stands in for the shown-zone default
    RequestZone(itemB);
    // Called directly and without any steps, so it has to return at once. Were the request
    // ignored, two shown zones would lead to a question that nobody answers.
    EXPECT_EQ(itemB, ChooseZone(container, UiText(7905), oglDrawable::KindZone));
    // ... but a selected zone comes first, and the request is used up either way
    view->Select(itemA);
    RequestZone(itemB);
    EXPECT_EQ(itemA, ChooseZone(container, UiText(7905), oglDrawable::KindZone));
    // With the selection gone and the request spent, the command has to ask again; Escape then
    // ends it before any distance is asked for.
    view->SelectNone(0);
    Run(u"ZGR\r", {Escape()});
    EXPECT_TRUE(g_offered.empty()) << "the request went with the choice before";
}

namespace {

// A job item of the service's button, or null.
ItemStruct* ButtonItem(JobOpenGL3DViewContainer* container, const char16_t* service,
                       const char16_t* code)
{
    // Stays null if the call makes no item, for instance for a code the service lacks, so callers
    // check it. A returned item belongs to nobody until it is added to the job.
    ItemStruct* made = nullptr;
    CreateServiceButtonItem(container, service, code, &made);
    return made;
}

// A placement with a turn about x and about z and none about y. The angles are in degrees, and the
// origin is set afterwards so that the turn does not move it.
Matrix3D Turned(double aboutX, double aboutZ, const Point3D& origin)
{
    Matrix3D m;
    m.SetRotationXYZ(aboutX, 0, aboutZ);
    m.SetOrigin(origin);
    return m;
}

} // namespace

TEST_F(ZoneCommandsTest, ItemsTurnToTheZonesGridAngleAboutTheirOwnPlaces)
{
    FillService service;
    service.AddButton(u"DUCT", 1, 1, 3, {{2, 600}});
    SetUiTextSource(&FillTexts);
    ZoneObj* zone = AddZone({Point2D(0, 0), Point2D(0, 3000), Point2D(4000, 3000),
                             Point2D(4000, 0)},
                            u"Office");
    zone->definition->gridInfo->angle = 30;
    const Point3D places[] = {Point3D(1000, 1500, 0), Point3D(3000, 1500, 0), Point3D(2000, 2600, 0)};
    std::vector<ItemStruct*> items;
    for (int32_t i = 0; i < 3; ++i) {
        ItemStruct* item = ButtonItem(container, u"Supply", u"DUCT");
        ASSERT_NE(nullptr, item);
        // Item 0 is turned by 0 about x and 70 about z, item 1 by 40 and 90, item 2 by 80 and 110.
        // So one of the two picked items is also tilted, and the command has to stand it upright
        // as well as turn it.
        item->SetTransform(Turned(40.0 * i, 70.0 + 20 * i, places[i]));
        job.AddItem(item, true, 0, nullptr);
        items.push_back(item);
    }
    Open();
    ASSERT_TRUE(ok);
    auto axes = [](ItemStruct* item) {
        Matrix3D m;
        item->GetTransform(m);
        return m;
    };
    // Taken before the command, as item 2 is the one that is not clicked and has to stay as it is.
    const Matrix3D untouched = axes(items[2]);
    // the zone is the one shown; two of the items are picked, Enter ends
    Run(u"ZCIA\r", {ClickAt(places[0]), ShiftClickAt(places[1]), Key(VK_RETURN)});
    ASSERT_EQ(1, view->UndoCount());
    const double a = 30 * M_PI / 180;
    for (int32_t i = 0; i < 2; ++i) {
        // All three axes are checked. For 30 degrees x must become (0.866, 0.5, 0) and y (-0.5,
        // 0.866, 0), while z points straight up, so neither a tilt nor a mirrored item would pass.
        const Matrix3D m = axes(items[i]);
        EXPECT_TRUE(m.TransformedDirection(Point3D(1, 0, 0)).IsNear(Point3D(std::cos(a), std::sin(a), 0), 1e-9)) << i;
        EXPECT_TRUE(m.TransformedDirection(Point3D(0, 1, 0)).IsNear(Point3D(-std::sin(a), std::cos(a), 0), 1e-9)) << i;
        EXPECT_TRUE(m.TransformedDirection(Point3D(0, 0, 1)).IsNear(Point3D(0, 0, 1), 1e-9)) << i;
        EXPECT_TRUE(m.GetOrigin().IsNear(places[i], 1e-9)) << "the place is kept";
    }
    EXPECT_TRUE(axes(items[2]).TransformedDirection(Point3D(1, 0, 0))
                    .IsNear(untouched.TransformedDirection(Point3D(1, 0, 0)), 1e-12))
        << "an item not selected keeps its turn";

    // nothing selected: Escape ends it without a step
    Run(u"ZCIA\r", {Escape()});
    EXPECT_EQ(1, view->UndoCount());
    Run(u"U\r", {});
    EXPECT_EQ(0, view->UndoCount());
    // Looked up again by its id, because undo may put another object in the place of the one the
    // test holds.
    ItemStruct* back = job.FindItemById(int64_t(JobObjectId(items[0])), 0);
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(axes(back).TransformedDirection(Point3D(1, 0, 0))
                    .IsNear(Turned(0, 70, places[0]).TransformedDirection(Point3D(1, 0, 0)), 1e-9))
        << "undo turns the item back";
    EXPECT_EQ(u"", g_boxes);
}

TEST_F(ZoneCommandsTest, PaintingACeilingSetsTilesAndTrimsAndPutsTheZoneBackAfter)
{
    FillService service;
    service.AddButton(u"DUCT", 1, 1, 3, {{2, 600}});
    SetUiTextSource(&FillTexts);
    ZoneObj* zone = AddZone({Point2D(0, 0), Point2D(0, 2400), Point2D(3600, 2400),
                             Point2D(3600, 0)},
                            u"Meeting room");
    // a zone of no ceiling kind is painted as one for the command's time
    zone->definition->kind = 0;
    zone->definition->height1 = 2700;
    zone->definition->gridInfo->moduleSize.Set(600, 600);
    zone->definition->gridInfo->style = 0;
    ZoneGridSystemInfo& system = *zone->definition->gridSystem;
    // The ids 5, 6 and 7 are the ones the checks look for: a painted cell stores its component's
    // id in a placement, and a painted edge stores the trim's id in its tag.
    system.AddOrReplaceMapping(ComponentMapping(5, ComponentMapping::RoleTile, u"Acoustic", 0,
                                                0x0060A0FFu),
                               0);
    system.AddOrReplaceMapping(ComponentMapping(6, ComponentMapping::RoleTile, u"Metal", 0,
                                                0x00C06020u),
                               0);
    system.AddOrReplaceMapping(ComponentMapping(7, ComponentMapping::RoleTrim, u"Shadow trim", 0,
                                                0x000000FFu),
                               0);
    // an item the last fill made, in the way of the painter
    ItemStruct* linked = ButtonItem(container, u"Supply", u"DUCT");
    ASSERT_NE(nullptr, linked);
    job.AddItem(linked, true, 0, nullptr);
    // This entry makes the item count as part of the zone's last fill, which is why the painter
    // hides it for the time it runs.
    system.linkedObjectIds.InsertAt(JobObjectId(linked), -1);
    Open();
    ASSERT_TRUE(ok);
    oglDrawable* linkedItem = view->FindDrawableById(int64_t(JobObjectId(linked)), 1);
    ASSERT_NE(nullptr, linkedItem);

    // Searches the view's fragments each time, as the palette exists only while the paint command
    // runs. It gives null at any other time.
    auto palette = [this]() -> oglComponentWidget* {
        for (int32_t i = 0; i < view->fragments.Count(); ++i)
            if (auto* w = dynamic_cast<oglComponentWidget*>(view->fragments.Items()[i]))
                return w;
        return nullptr;
    };
    // Makes a step that clicks the middle of the row with this name. Rows are found by name
    // because their places depend on how the palette sorts the mappings.
    auto choose = [this, palette](const char16_t* name) {
        return [this, palette, name] {
            oglComponentWidget* w = palette();
            ASSERT_NE(nullptr, w);
            for (int32_t i = 0; i < w->components.Count(); ++i)
                if (w->components.At(i).name == name) {
                    const IntRect r = w->RowRect(i);
                    ClickPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                    return;
                }
            FAIL() << "no row " << VokTestNarrow(name);
        };
    };
    // the middle of cell (column, row) as laid out while the command runs,
    // where it shows at the ceiling's height
    auto cell = [this, zone](int32_t column, int32_t row) {
        return [this, zone, column, row] {
            // The grid is read when the step runs, since the command lays it out for the zone's
            // temporary kind. The cell's middle goes from grid to zone coordinates and then into
            // the job at the ceiling height of 2700, so the click hits where the cell is drawn.
            Point2D middle = zone->grid->CellCentre(column, row);
            ClickAt(ZonePlaneToWorld(*zone, zone->grid->GridPointToZone(middle), 2700))();
        };
    };
    std::vector<std::u16string> rows;
    int32_t kindDuring = -1, styleDuring = -1, hiddenDuring = -1;
    std::vector<int32_t> afterFirst;
    Run(u"ZCP\r",
        {[&] {
             kindDuring = zone->definition->kind;
             styleDuring = zone->definition->gridInfo->style;
             hiddenDuring = linkedItem->IsHiddenIn(view, 1);
             for (int32_t i = 0; palette() && i < palette()->components.Count(); ++i)
                 rows.push_back(palette()->components.At(i).name.CStr());
         },
         choose(u"Acoustic"), cell(1, 1), cell(3, 2),
         [&] {
             // Copied in the middle of the run, since the same cell is painted over by the steps
             // that follow.
             for (int32_t i = 0; i < system.placements.Count(); ++i)
                 afterFirst.push_back(system.placements.At(i).componentId);
         },
         choose(u"Metal"), cell(1, 1), choose(u"Shadow trim"),
         ClickAt(Point3D(0, 1200, 2700)), [] {},
         [&] { WritePicture("zone-ceiling-painted.png"); }, Escape()});
    EXPECT_EQ(1, kindDuring);
    EXPECT_EQ(1, styleDuring) << "the components show while painting";
    EXPECT_EQ(1, hiddenDuring) << "the ceiling's items are out of the way";
    const std::vector<std::u16string> expectedRows = {u"Standard Tile", u"Acoustic", u"Metal",
                                                      u"Standard Trim", u"Shadow trim"};
    EXPECT_EQ(expectedRows, rows) << "tiles first, no grid members";
    EXPECT_EQ((std::vector<int32_t>{5, 5}), afterFirst);
    // the cell painted twice holds the second tile only
    ASSERT_EQ(2, system.placements.Count());
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < system.placements.Count(); ++i)
        ids.push_back(system.placements.At(i).componentId);
    // Sorted because the order of the placements is not part of what is tested. Cell (1, 1) went
    // from 5 to 6 and cell (3, 2) kept 5.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ((std::vector<int32_t>{5, 6}), ids);
    // Edge 0 runs from (0, 0) to (0, 2400), and the trim was clicked at its middle, (0, 1200), at
    // ceiling height.
    EXPECT_EQ(7, zone->shape->Edge(0, 0)->tag) << "the edge clicked has the trim";
    EXPECT_EQ(0, zone->shape->Edge(0, 1)->tag);
    EXPECT_EQ(0, zone->definition->kind) << "kind and style as before";
    EXPECT_EQ(0, zone->definition->gridInfo->style);
    EXPECT_EQ(0, linkedItem->IsHiddenIn(view, 1));
    // The palette was the view's only draw fragment and has to be gone with the command.
    EXPECT_EQ(0, view->DrawFragmentCount());
    EXPECT_EQ(1, view->UndoCount()) << "one step for the run";

    // cancelled at once: no step, the items still shown
    Run(u"ZCP\r", {Escape()});
    EXPECT_EQ(1, view->UndoCount());
    EXPECT_EQ(0, linkedItem->IsHiddenIn(view, 1));

    // painting a cell with the standard tile takes the painted one away
    Run(u"ZCP\r", {choose(u"Standard Tile"), cell(3, 2), Escape()});
    // Cell (3, 2) held tile 5 and loses its placement, since the standard tile is the absence of
    // one. The 6 in cell (1, 1) is left.
    ASSERT_EQ(1, system.placements.Count());
    EXPECT_EQ(6, system.placements.At(0).componentId);
    EXPECT_EQ(2, view->UndoCount());

    Run(u"U\r", {});
    Run(u"U\r", {});
    EXPECT_EQ(0, system.placements.Count()) << "undo takes the painting back";
    EXPECT_EQ(0, zone->shape->Edge(0, 0)->tag);
    EXPECT_EQ(0, zone->definition->kind);
    EXPECT_EQ(u"", g_boxes);
}

TEST(ZoneSurfaceItems, DoorsAndWindowsTakeTurnsAndOnlyANearOneIsRemoved)
{
    // The count decides which kind comes next and is shared by all tests, so it is set to zero to
    // make the first one a door.
    SurfaceItemCount() = 0;
    SurfaceTag tag;
    for (double at : {1000.0, 2000.0, 2030.0}) {
        tag.items.InsertAt(SurfaceItem(), -1);
        SetNextSurfaceItem(tag.items.At(tag.items.Count() - 1));
        // The position is set last, after the kind has been filled in. The places 2000 and 2030
        // are close together on purpose, for the check of two near openings.
        tag.items.At(tag.items.Count() - 1).position = at;
    }
    EXPECT_EQ(3, SurfaceItemCount());
    struct Expected
    {
        const char16_t* name;
        double width, height, elevation;
    };
    const Expected kinds[] = {{u"Door", 1000, 2500, 0}, {u"Window", 800, 600, 1000},
                              {u"Door", 1000, 2500, 0}};
    for (int32_t i = 0; i < 3; ++i) {
        const SurfaceItem& item = tag.items.At(i);
        EXPECT_EQ(kinds[i].name, std::u16string(item.name.CStr())) << i;
        EXPECT_EQ(u"Structural", std::u16string(item.category.CStr()));
        EXPECT_EQ(kinds[i].width, item.width);
        EXPECT_EQ(kinds[i].height, item.height);
        EXPECT_EQ(kinds[i].elevation, item.elevation);
    }
    // 51 away stays, 49 away goes, and only the first of two near ones
    EXPECT_FALSE(RemoveSurfaceItemAt(tag, 1051));
    EXPECT_EQ(3, tag.items.Count());
    // From 2049 the opening at 2000 is 49 away and the one at 2030 only 19. The first in the list
    // goes, not the nearest.
    EXPECT_TRUE(RemoveSurfaceItemAt(tag, 2049));
    ASSERT_EQ(2, tag.items.Count());
    EXPECT_EQ(2030, tag.items.At(1).position);
    EXPECT_TRUE(RemoveSurfaceItemAt(tag, 951));
    ASSERT_EQ(1, tag.items.Count());
    EXPECT_EQ(2030, tag.items.At(0).position);
}

TEST_F(ZoneCommandsTest, ClicksNearAnEdgeAddAndRemoveItsOpeningsAtTheirDistance)
{
    ZoneObj* zone = AddZone({Point2D(0, 0), Point2D(0, 3000), Point2D(4000, 3000),
                             Point2D(4000, 0)},
                            u"Lobby");
    zone->definition->hidden = 1;
    Open();
    ASSERT_TRUE(ok);
    // Makes the kinds predictable: the four clicks below give door, window, door, window.
    SurfaceItemCount() = 0;
    oglZone* item = FindZoneDrawable(container, zone);
    ASSERT_NE(nullptr, item);
    view->Select(item);
    // the first edge runs from (0, 0) to (0, 3000): clicks beside it land
    // on it at their height along it
    int32_t hiddenDuring = -1;
    Run(u"ZASI\r", {[&] { hiddenDuring = zone->definition->hidden; },
                    ClickAt(Point3D(60, 1000, 0)), ClickAt(Point3D(-60, 2200, 0)),
                    ClickAt(Point3D(2000, 2950, 0)), ClickAt(Point3D(2500, 40, 0)), Escape()});
    EXPECT_EQ(0, hiddenDuring);
    EXPECT_EQ(1, zone->definition->hidden);
    SurfaceTag* first = zone->surfaces->TagAt(0, 0);
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(2, first->items.Count());
    EXPECT_EQ(u"Door", std::u16string(first->items.At(0).name.CStr()));
    EXPECT_EQ(u"Window", std::u16string(first->items.At(1).name.CStr()));
    // A position is the distance from the start of the edge. The 20 covers the rounding of the
    // click to a whole pixel.
    EXPECT_NEAR(1000, first->items.At(0).position, 20);
    EXPECT_NEAR(2200, first->items.At(1).position, 20);
    SurfaceTag* top = zone->surfaces->TagAt(0, 1);
    ASSERT_NE(nullptr, top);
    ASSERT_EQ(1, top->items.Count()) << "the top edge runs from (0, 3000) to (4000, 3000)";
    EXPECT_NEAR(2000, top->items.At(0).position, 20);
    EXPECT_EQ(u"Door", std::u16string(top->items.At(0).name.CStr()));
    // the closing edge runs from the last point, (4000, 0), back to the first
    SurfaceTag* closing = zone->surfaces->TagAt(0, 3);
    ASSERT_NE(nullptr, closing);
    ASSERT_EQ(1, closing->items.Count());
    // Measured from the edge's start at x = 4000, so the click at x = 2500 gives 4000 - 2500 =
    // 1500.
    EXPECT_NEAR(1500, closing->items.At(0).position, 20);
    EXPECT_EQ(1, view->UndoCount()) << "one step for the run";
    // the openings stand as upright strokes on the zone's walls
    zone->definition->hidden = 0;
    view->SelectNone(0);
    RefreshZone(container, item, 0);
    view->UpdateExtents(0, 0);
    container->SetStandardView(7, 0, 1, 1);
    view->ZoomToFit(0, 20);
    WritePicture("zone-openings.png");
    view->Select(item);
    zone->definition->hidden = 1;
    RefreshZone(container, item, 0);

    // a click far from every opening removes nothing and records nothing
    Run(u"ZRSI\r", {ClickAt(Point3D(3990, 1500, 0)), Escape()});
    // The click was beside the right-hand edge, which has no openings. A run that removes nothing
    // leaves no empty step behind.
    EXPECT_EQ(1, view->UndoCount());
    Run(u"ZRSI\r", {ClickAt(Point3D(20, 2200, 0)), Escape()});
    ASSERT_EQ(1, first->items.Count());
    EXPECT_EQ(u"Door", std::u16string(first->items.At(0).name.CStr()));
    EXPECT_EQ(2, view->UndoCount());

    Run(u"U\r", {});
    Run(u"U\r", {});
    // The tags are fetched anew after the undo, since the pointers held from before may no longer
    // be the zone's.
    EXPECT_EQ(0, zone->surfaces->TagAt(0, 0)->items.Count());
    EXPECT_EQ(0, zone->surfaces->TagAt(0, 1)->items.Count());
    EXPECT_EQ(0, zone->surfaces->TagAt(0, 3)->items.Count());
    EXPECT_EQ(1, zone->definition->hidden);
    EXPECT_EQ(u"", g_boxes);
}

TEST_F(ZoneCommandsTest, FillingSurfacesBuildsAWallPerEdgeWithItsOpeningsAsOneStep)
{
    FillService service;
    // Surface items carry this category, and the service is found by it. With another name neither
    // walls nor doors would be built.
    service.service->name = u"Structural";
    ScriptCmds* multiWall = AddLengthButton(service, u"MultiWall");
    ASSERT_NE(nullptr, AddLengthButton(service, u"Door"));
    ASSERT_NE(nullptr, multiWall);
    SetUiTextSource(&FillTexts);
    ZoneObj* zone = AddZone({Point2D(0, 0), Point2D(0, 3000), Point2D(4000, 3000),
                             Point2D(4000, 0)},
                            u"Plant room");
    DynArray<Point2D> hole =
        Points({Point2D(1000, 1000), Point2D(1000, 2000), Point2D(2000, 2000), Point2D(2000, 1000)});
    zone->shape->AddContourFromPoints(hole, 1, true);
    zone->definition->kind = 0;
    zone->definition->height1 = 2800;
    // With the count at zero the first item filled in below becomes a door and the second a
    // window.
    SurfaceItemCount() = 0;
    SurfaceItem* door = zone->surfaces->AddSurfaceItem(0, 0);
    ASSERT_NE(nullptr, door);
    SetNextSurfaceItem(*door);
    door->position = 1000;
    // a window whose button the service lacks makes no item
    SurfaceItem* window = zone->surfaces->AddSurfaceItem(0, 1);
    ASSERT_NE(nullptr, window);
    SetNextSurfaceItem(*window);
    Open();
    ASSERT_TRUE(ok);

    Run(u"ZFS\r", {});
    // The outline and the exclusion have four edges each, which gives eight walls, and the door
    // makes nine. The window adds none, as the service has no button for it.
    ASSERT_EQ(9, job.items.Count()) << "four walls outside, four round the exclusion, a door";
    EXPECT_EQ(1, view->UndoCount());
    struct Edge
    {
        Point2D from, to;
    };
    const Edge edges[] = {
        {Point2D(0, 0), Point2D(0, 3000)},       {Point2D(0, 3000), Point2D(4000, 3000)},
        {Point2D(4000, 3000), Point2D(4000, 0)}, {Point2D(4000, 0), Point2D(0, 0)},
    };
    int32_t walls = 0, matched = 0;
    for (int32_t i = 0; i < job.items.Count(); ++i) {
        ItemStruct* item = job.items.At(i);
        EXPECT_NE(nullptr, view->FindDrawableForObject(item, 0, -1)) << "each item shows";
        Matrix3D m;
        item->GetTransform(m);
        if (item->number == u"Door")
            continue;
        ++walls;
        for (const Edge& e : edges) {
            // A wall's origin is expected halfway along its edge, for example (2000, 3000) for the
            // edge from (0, 3000) to (4000, 3000). The walls round the exclusion have other
            // middles and are passed over here.
            const Point3D middle((e.from.X() + e.to.X()) / 2, (e.from.Y() + e.to.Y()) / 2, 0);
            if (!m.GetOrigin().IsNear(middle, 1e-6))
                continue;
            ++matched;
            double length = 0;
            // The button's item was saved with a length of 1200, so 3000 or 4000 here shows that
            // the fill fitted the wall to its edge.
            EXPECT_NEAR(e.from.DistanceTo(e.to), item->AccessLength(length, false), 1e-6);
            // The unit vector from the edge's start to its end. The wall's x axis has to point
            // that way, which tells a wall built backwards from a right one.
            const Point3D along((e.to.X() - e.from.X()) / e.from.DistanceTo(e.to),
                                (e.to.Y() - e.from.Y()) / e.from.DistanceTo(e.to), 0);
            EXPECT_TRUE(m.TransformedDirection(Point3D(1, 0, 0)).IsNear(along, 1e-9));
            EXPECT_TRUE(m.TransformedDirection(Point3D(0, 0, 1)).IsNear(Point3D(0, 0, 1), 1e-9));
        }
    }
    EXPECT_EQ(8, walls);
    EXPECT_EQ(4, matched) << "the outer walls stand with their middles at their edges' middles";
    ItemStruct* made = nullptr;
    for (int32_t i = 0; i < job.items.Count(); ++i)
        if (job.items.At(i)->number == u"Door")
            made = job.items.At(i);
    ASSERT_NE(nullptr, made);
    Matrix3D placed;
    made->GetTransform(placed);
    EXPECT_TRUE(placed.GetOrigin().IsNear(Point3D(0, 1000, 0), 1e-6))
        << "the door stands at its distance along the edge";

    Run(u"U\r", {});
    EXPECT_EQ(0, job.items.Count()) << "undo takes every wall and opening out";
    // One opening on each of the first two edges. They describe the zone, so the undo of the fill
    // must not touch them.
    EXPECT_EQ(2, zone->surfaces->TagAt(0, 0)->items.Count() + zone->surfaces->TagAt(0, 1)->items.Count())
        << "filling leaves the zone as it was";

    // without the wall button nothing is built and no step recorded
    multiWall->code = u"Spare";
    Run(u"ZFS\r", {});
    EXPECT_EQ(0, job.items.Count());
    EXPECT_EQ(0, view->UndoCount());
    EXPECT_EQ(u"", g_boxes);
}

namespace {

// The job window of the tests: keeps the item-file events it is sent.
class ItemFilesOwner : public DialogFrame
{
public:
    explicit ItemFilesOwner(const DialogTemplate* dialogTemplate)
        : DialogFrame(nullptr, dialogTemplate, false, false)
    {
        AddHandler(Bind(this, &ItemFilesOwner::OnJobEvent), VokMsgJobEvent);
    }
    LRESULT OnJobEvent(const WinMessage& message)
    {
        // The message carries a pointer in lParam, and whoever receives it takes it over. The
        // unique_ptr frees the event with this window, so the sender must not use or delete it
        // afterwards.
        JobEventInfo* event = reinterpret_cast<JobEventInfo*>(message.lParam);
        if (event)
            events.emplace_back(event);
        return 1;
    }
    // In the order received. They are kept so that a test can look at an event after the command
    // that sent it has ended.
    std::vector<std::unique_ptr<JobEventInfo>> events;
};

} // namespace

TEST_F(ZoneCommandsTest, TheOutlineGoesToTheJobWindowAsAnItemFileForTheItemFolder)
{
    ZoneObj* zone = AddZone({Point2D(0, 0), Point2D(0, 3000), Point2D(1500, 3000),
                             Point2D(1500, 1500), Point2D(3300, 1500), Point2D(3300, 0)},
                            u"Corridor");
    DynArray<Point2D> hole =
        Points({Point2D(300, 300), Point2D(300, 900), Point2D(900, 900), Point2D(900, 300)});
    zone->shape->AddContourFromPoints(hole, 1, true);
    DatabaseFolder folder(u"zoneexport");
    VokText previous;
    // The program paths are shared by the whole process, so the old item folder is kept and put
    // back at the end.
    GetProgramPath(previous, 36);
    ASSERT_TRUE(ProgramPaths::Instance()->Override(36, folder.Path(u"ITEMS").c_str(), true));
    DialogTemplate frame;
    frame.Begin(WS_POPUP | WS_CAPTION, 0, 200, 120, u"Job");
    ItemFilesOwner owner(&frame);
    owner.Run(false);
    // The command sends its event to the container's owner, so without this line there would be
    // nobody to receive it.
    container->owner = &owner;
    Open();
    ASSERT_TRUE(ok);

    Run(u"ZES\r", {});
    ASSERT_EQ(1u, owner.events.size());
    ASSERT_EQ(int32_t(JobEventCreateItemFiles), owner.events[0]->code);
    // The cast relies on the code checked just before: this code stands for an event of this type.
    JobCreateItemFiles* files = static_cast<JobCreateItemFiles*>(owner.events[0].get());
    EXPECT_EQ(1, files->options[0]);
    EXPECT_EQ(1, files->options[1]);
    VokText expected;
    GetProgramPath(expected, 36);
    // The target is the folder with a closing slash, so the expected path gets one as well.
    expected.AppendChar(u'/');
    EXPECT_EQ(std::u16string(expected.CStr()), std::u16string(files->target.CStr()));
    ASSERT_EQ(1, files->items.Count());
    ItemStruct* item = files->items.At(0);
    EXPECT_EQ(1, item->quantity);
    ASSERT_EQ(1, item->storedParts.Count());
    Part* part = item->storedParts.At(0)->part;
    ASSERT_NE(nullptr, part);
    // The item and the zone must not share a part. The item goes with its event, and the zone
    // still needs its outline after that.
    EXPECT_NE(zone->shape->outline, part) << "a copy, the zone keeps its own";
    EXPECT_EQ(2, part->Count()) << "the outline and its exclusion";
    EXPECT_EQ(0, view->UndoCount()) << "the job is not changed here";

    // two zones and none chosen: cancelled, nothing is sent
    AddZone({Point2D(5000, 0), Point2D(5000, 1000), Point2D(6000, 1000), Point2D(6000, 0)},
            u"Store");
    // Brings the zone just added into the view. With two shown and none selected the command has
    // to ask which one is meant, and that question is what Escape cancels.
    ShowJobZones(container);
    Run(u"ZONEEXPORTSIL\r", {Escape()});
    EXPECT_EQ(1u, owner.events.size());
    // The owner is a local and is destroyed at the end of the test, while the container lives
    // until TearDown. The link has to be cut before that.
    container->owner = nullptr;
    ProgramPaths::Instance()->Override(36, previous.CStr(), false);
    EXPECT_EQ(u"", g_boxes);
}

TEST(ZoneComponentPalette, ListsTilesBeforeTrimsWithoutGridMembersAndPicksByRow)
{
    DynArray<ComponentMapping> mappings;
    mappings.InsertAt(ComponentMapping(0, ComponentMapping::RoleGridMember, u"Runner"), -1);
    mappings.InsertAt(ComponentMapping(3, ComponentMapping::RoleTrim, u"Trim"), -1);
    mappings.InsertAt(ComponentMapping(4, ComponentMapping::RoleTile, u"Tile"), -1);
    mappings.InsertAt(ComponentMapping(8, ComponentMapping::RoleTile, u"Glass", 0, 0x00FF0000u), -1);
    oglComponentWidget palette(mappings);
    // The grid member is left out and the tiles move before the trim. Tiles keep their order among
    // themselves, so the ids 0, 3, 4, 8 come out as 4, 8, 3.
    ASSERT_EQ(3, palette.components.Count());
    EXPECT_EQ(4, palette.components.At(0).id);
    EXPECT_EQ(8, palette.components.At(1).id);
    EXPECT_EQ(3, palette.components.At(2).id);
    // Rows have no size until the palette is laid out, so this comes before RowRect, RowAt and
    // Click are used.
    palette.Layout(nullptr);
    ASSERT_GT(palette.rowHeight, 0);
    const IntRect glass = palette.RowRect(1);
    EXPECT_EQ(1, palette.RowAt(glass.left + 1, glass.top + 1));
    EXPECT_TRUE(palette.Click(glass.left + 1, glass.top + 1));
    EXPECT_EQ(8, palette.SelectedId());
    EXPECT_EQ(ComponentMapping::RoleTile, palette.SelectedKind());
    EXPECT_EQ(0x00FF0000u, palette.SelectedColour());
    // on the caption: the palette's click, the choice kept; beside it: not
    const IntRect all = palette.Bounds();
    EXPECT_TRUE(palette.Click(all.left + 2, all.top + 2));
    EXPECT_EQ(8, palette.SelectedId());
    // The false tells the caller that the click was not the palette's and may go to the view
    // behind it.
    EXPECT_FALSE(palette.Click(all.right + 5, all.top + 2));

    // grid members only: no rows, no size, nothing selected
    DynArray<ComponentMapping> members;
    members.InsertAt(ComponentMapping(1, ComponentMapping::RoleGridMember, u"Tee"), -1);
    oglComponentWidget empty(members);
    empty.Layout(nullptr);
    EXPECT_EQ(0, empty.components.Count());
    EXPECT_EQ(0, empty.Bounds().Width());
    EXPECT_EQ(0, empty.SelectedKind());
    // An empty palette takes no clicks at all, so it cannot block the view under it.
    EXPECT_FALSE(empty.Click(10, 10));
}

TEST_F(ZoneCommandsTest, AZoneWordInAViewWithoutZonesSaysSoAndWaitsForNothing)
{
    Open();
    ASSERT_TRUE(ok);
    // These words all need an existing zone. ADDZONE is not among them, since it makes one.
    for (const char16_t* word : {u"ZCP\r", u"ZASI\r", u"ZFS\r", u"ZES\r", u"ZAC\r", u"ZCIA\r"}) {
        // Cleared for each word, so the comparison below shows exactly one message per word and
        // not a sum over the loop.
        g_boxes.clear();
        bool waited = false;
        // The step looks about 60 ms after the word was typed. A command that had started to wait
        // for a zone would be caught here.
        Run(word, {[&] { waited = container->IsWaitingForInput(); }});
        EXPECT_FALSE(waited) << VokTestNarrow(word);
        EXPECT_EQ(std::u16string(UiText(7957)) + u"|", g_boxes) << VokTestNarrow(word);
    }
    EXPECT_EQ(0, view->UndoCount());
    EXPECT_EQ(0, view->DrawFragmentCount());
}
