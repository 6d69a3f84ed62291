// The view container's command loop and the interactive operations that wait
// in it: selecting, placing a new object, undo and the centre of gravity.
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "views/container/oglBaseContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/scene/oglDrawable.h"

namespace {

// Builds a box item of six four-cornered faces. The model's own origin is the centre of its bottom
// face: x and y run from minus half to plus half the size, z from 0 to size.z. With size (2, 2, 2)
// the centroid is therefore (0, 0, 1) before the item is moved to the given point.
ItemStruct* Box(uint64_t handle, const Point3D& at, const Point3D& size)
{
    ItemStruct* item = new ItemStruct();
    item->handle = handle;
    item->pattern = new Pattern(item);
    Pattern3D* model = new Pattern3D(item->pattern);
    item->pattern->model3D = model;
    const double x = size.x / 2, y = size.y / 2, z = size.z;
    const Point3D c[8] = {Point3D(-x, -y, 0), Point3D(x, -y, 0), Point3D(x, y, 0), Point3D(-x, y, 0),
                          Point3D(-x, -y, z), Point3D(x, -y, z), Point3D(x, y, z), Point3D(-x, y, z)};
    // Each row lists its corners counter-clockwise as seen from outside the box, so the face
    // normals point outwards. The bottom, 0-3-2-1, goes first along +y and then +x, which gives a
    // normal along -z. A new row must keep that order.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces) {
        Facet3D* face = new Facet3D();
        face->SetCorners(&c[f[0]], &c[f[1]], &c[f[2]], &c[f[3]]);
        model->Faces().InsertAt(face, -1);
    }
    Matrix3D placement;
    placement.SetOrigin(at);
    item->SetTransform(placement);
    return item;
}

// Steps run from a thread timer while a command loop waits, one per tick.
struct TimedSteps
{
    std::vector<std::function<void()>> steps;
    size_t done = 0;
    UINT_PTR timer = 0;
    // The timer callback gets no pointer of ours, so it finds its steps through this one static.
    // Only the set created last is served.
    static inline TimedSteps* current = nullptr;
    // A timer without a window puts its messages in the thread's queue, and Tick runs when a loop
    // dispatches them. Steps therefore run only while something on this thread pumps messages.
    // Windows picks the id of such a timer, so the returned value is kept for KillTimer.
    TimedSteps(std::vector<std::function<void()>> s, UINT ms = 40) : steps(std::move(s))
    {
        current = this;
        timer = SetTimer(nullptr, 0, ms, Tick);
    }
    // Clears the pointer and does not bring back an earlier set, so a set that is still alive at
    // that point gets no more steps.
    ~TimedSteps()
    {
        KillTimer(nullptr, timer);
        current = nullptr;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        // The count goes up before the step is called. A step may run a message loop of its own,
        // and a tick arriving there would otherwise start the same step again. Ticks after the
        // last step do nothing.
        if (current && current->done < current->steps.size())
            current->steps[current->done++]();
    }
};

// Weights by item handle instead of materials.
class WeighingContainer : public oglBaseContainer
{
public:
    WeighingContainer() : oglBaseContainer(nullptr, 0xFFFFFFFFu, JobOpenGL3DView::ModeSelect) {}
    // The map's index operator adds a zero for a handle it does not hold, so an item without an
    // entry weighs nothing.
    double ItemWeight(ItemStruct* item) override { return weights[item->handle]; }
    std::map<uint64_t, double> weights;
};

std::vector<std::u16string> s_boxes;
// Shared by all tests in this file and not reset by SetUp, so a test that changes it has to put
// IDOK back.
int32_t s_answer = IDOK;
// Stands in for the message boxes, so that none opens and blocks a test. A missing caption is
// stored as an empty one, which keeps the number of entries equal to the number of boxes asked
// for.
int32_t RecordBox(const UiMessageRequest& request)
{
    s_boxes.push_back(request.caption ? request.caption : u"");
    return (request.flags & MB_YESNO) == MB_YESNO ? s_answer : IDOK;
}

// A drawable as large as a big assembly.
class HeavyDrawable : public oglDrawable
{
public:
    HeavyDrawable() : oglDrawable(nullptr, nullptr) {}
    // Reports the size without holding the memory, so the large-object path can be tested cheaply.
    int64_t GetMemoryUsage() const override { return 9000000; }
    // The copy has to be heavy too, or its reported size would differ from the original's.
    oglDrawable* Clone(JobOpenGL3DView*, int32_t) override { return new HeavyDrawable(); }
};

// Gives each test a real window with a container and its view in it. SetUp only collects failures
// in ok, so each test asserts ok before it relies on the window.
class ContainerInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ok = OpenGLLib.IsLoaded() || OpenGLLib.LoadOpenGL();
        // The application is created only if there is none yet. A non-null app therefore means
        // that this fixture made it and TearDown has to delete it.
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        // The casts are needed because char16_t and wchar_t are distinct types, although both have
        // 16 bits on Windows.
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"view"), WS_POPUP | WS_VISIBLE, 0, 0,
                               kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
        container = new WeighingContainer();
        RECT rect = {0, 0, kWidth, kHeight};
        ok = ok && host && container->CreateContainerWindow(host, rect, WS_CHILD | WS_VISIBLE);
        container->warnUnknownWords = 0;
        container->AddViewCommands();
        view = container->View();
        s_boxes.clear();
        oldHandler = SetUiMessageHandler(&RecordBox);
    }
    void TearDown() override
    {
        SetUiMessageHandler(oldHandler);
        // Destroying the host also destroys its child windows, so the container goes first, while
        // its window still exists. The job is a member and outlives both.
        delete container;
        if (host)
            DestroyWindow(host);
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }

    // Items of the job shown in the view.
    bool Show(std::initializer_list<ItemStruct*> list)
    {
        // This list only hands the items over; the same pointers go into the job as well.
        DynPtrArray<Storable> objects(false);
        for (ItemStruct* item : list) {
            job.items.InsertAt(item, -1);
            objects.InsertAt(item, -1);
        }
        view->SetJob(&job);
        if (container->AddObjects(objects, nullptr) != int32_t(list.size()))
            return false;
        // The camera is fitted and one frame drawn before any step projects an item's box to
        // pixels.
        container->ZoomToFit();
        view->RenderFrame(1, 1);
        return true;
    }
    oglDrawable* DrawableOf(ItemStruct* item) { return view->FindDrawableForObject(item, 0, -1); }
    // A user's click at the centre of the item's projected box.
    void ClickOn(ItemStruct* item)
    {
        // Two opposite corners in window pixels: 100, 40 and 180, 120 give a click at 140, 80.
        // They are worked out when the step runs, so they follow the camera of that moment.
        int32_t r[4];
        view->ProjectBox(r, DrawableOf(item)->GetBoundsRef(), 1);
        Click((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
    }
    void Click(int32_t x, int32_t y)
    {
        // Posted, not sent: the step returns at once and the waiting loop fetches both messages in
        // this order, as it would a user's.
        PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(view->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    void Key(WPARAM key) { PostMessageW(view->Handle(), WM_KEYDOWN, key, 1); }

    static constexpr int32_t kWidth = 480;
    static constexpr int32_t kHeight = 360;
    bool ok = false;
    Application* app = nullptr;
    HWND host = nullptr;
    ManualNestJob job;
    WeighingContainer* container = nullptr;
    JobOpenGL3DView* view = nullptr;
    UiMessageHandler oldHandler = nullptr;
};

TEST(CommandLoopTest, TheFrameIntervalIsAWholeNumberOfMilliseconds)
{
    // Pairs of rate and expected interval. The fraction is dropped and the sign ignored: 1000 / 30
    // is 33.3 and gives 33, 1000 / 7 is 142.9 and gives 142, and 2000 frames a second give 0. A
    // rate of 0 gives 0 instead of a division by zero.
    const int32_t cases[][2] = {{30, 33}, {-30, 33}, {0, 0}, {1000, 1}, {7, 142}, {2000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], oglBaseContainer::FrameIntervalMs(c[0])) << c[0];
}

TEST_F(ContainerInputTest, ALoopWithAFrameRateDrawsFramesAtThatRate)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(Show({Box(1, Point3D(0, 0, 0), Point3D(300, 300, 300))}));
    const DWORD start = GetTickCount();
    // Five empty steps let time pass; the sixth ends the wait after about 300 ms.
    TimedSteps steps({[&] {}, [&] {}, [&] {}, [&] {}, [&] {}, [&] { container->EndInput(2); }}, 50);
    EXPECT_EQ(2, container->RunCommandLoop(30));
    // Unsigned subtraction stays right even if the tick count wraps between the two readings.
    const DWORD elapsed = GetTickCount() - start;
    // One frame at once, then one each 33 ms at most.
    EXPECT_GE(container->animationFrames, 2);
    // With 300 ms gone this allows 300 / 33 + 2 = 11 frames. The lower limit is loose because a
    // slow machine may draw fewer.
    EXPECT_LE(container->animationFrames, int64_t(elapsed / 33 + 2));
    // Without a frame rate the loop draws none of its own.
    container->animationFrames = 0;
    // The first timer is still running, but both now serve this set through the static pointer,
    // and its single step runs once.
    TimedSteps idle({[&] { container->EndInput(1); }}, 50);
    EXPECT_EQ(1, container->RunCommandLoop(0));
    EXPECT_EQ(0, container->animationFrames);
}

TEST_F(ContainerInputTest, AQuitRequestStopsTheLoopAndStillReachesTheMainLoop)
{
    ASSERT_TRUE(ok);
    TimedSteps steps({[&] { PostQuitMessage(7); }});
    EXPECT_EQ(3, container->RunCommandLoop(0));
    MSG msg;
    // The loop swallows WM_QUIT unless it passes it on, and the exit code 7 must survive. Taking
    // the message out here also keeps it from ending the loops of later tests.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
}

TEST_F(ContainerInputTest, CancellingAllInputEndsEveryWaitWithTheCode)
{
    ASSERT_TRUE(ok);
    int32_t inner = -1;
    TimedSteps steps({[&] {
        TimedSteps* outer = TimedSteps::current;
        TimedSteps::current = nullptr;
        TimedSteps nested({[&] { container->CancelAllInput(3); }});
        // This wait runs inside a step of the outer one, so the outer loop can go on only after it
        // returns. Both have to report 3 from the single cancel call.
        inner = container->RunCommandLoop(0);
        TimedSteps::current = outer;
    }});
    // Cleared first, so that the 1 found afterwards can only come from the cancel.
    container->cancelDefault = 0;
    EXPECT_EQ(3, container->RunCommandLoop(0));
    EXPECT_EQ(3, inner);
    EXPECT_EQ(1, container->cancelDefault);
    EXPECT_FALSE(container->IsWaitingForInput());
    // Ending input with no wait running changes nothing.
    container->EndInput(1);
    EXPECT_FALSE(container->IsWaitingForInput());
}

TEST_F(ContainerInputTest, ASelectionWaitsUntilTheUserFinishesIt)
{
    ASSERT_TRUE(ok);
    ItemStruct* a = Box(1, Point3D(0, 0, 0), Point3D(300, 300, 300));
    ItemStruct* b = Box(2, Point3D(1200, 0, 0), Point3D(300, 300, 300));
    ASSERT_TRUE(Show({a, b}));
    // The mode and the prompt set here must both be back after every wait, however it ended.
    view->SetMode(4);
    container->SetPrompt(u"before");
    struct Case
    {
        std::vector<int32_t> clicks; // items clicked, by index
        WPARAM key;
        int32_t result;
        int32_t selected;
    };
    // In the first case item 0 and then item 1 are clicked, yet one item is selected at the end: a
    // plain click replaces the earlier pick.
    const Case cases[] = {
        // Clicks change the selection and the wait goes on; Enter finishes.
        {{0, 1}, VK_RETURN, 1, 1},
        // Escape cancels and clears what was picked.
        {{0}, VK_ESCAPE, 0, 0},
        // Finished with nothing selected: stopped.
        {{}, VK_RETURN, 3, 0},
    };
    ItemStruct* itemsByIndex[2] = {a, b};
    for (const Case& c : cases) {
        std::vector<std::function<void()>> steps;
        // The index is captured by value because the step runs after this loop has finished.
        for (int32_t i : c.clicks)
            steps.push_back([&, i] { ClickOn(itemsByIndex[i]); });
        steps.push_back([&] { Key(c.key); });
        TimedSteps run(steps, 60);
        EXPECT_EQ(c.result, container->GetSelection(nullptr, -1, 0, 0)) << c.result;
        EXPECT_EQ(c.selected, view->CountSelected()) << c.result;
        EXPECT_EQ(4, view->GetMode());
        EXPECT_EQ(-1, view->pickKindMask);
        EXPECT_TRUE(container->prompt.Equals(VokText(u"before")));
    }
    // Keep holds the selection there was; only the last click's item is in it.
    view->SelectOnly(DrawableOf(a));
    TimedSteps run({[&] { Key(VK_RETURN); }}, 60);
    EXPECT_EQ(1, container->GetSelection(u"pick", -1, 1, 0));
    EXPECT_TRUE(DrawableOf(a)->IsSelected());
}

TEST_F(ContainerInputTest, UndoWithNothingToUndoOrWhileWaitingChangesNothing)
{
    ASSERT_TRUE(ok);
    EXPECT_EQ(0, container->Undo());
    container->PushCameraStep(VokText(u"step"));
    // Starts at -1, so a step that never ran cannot pass for a refused undo. The refusal must
    // return 0 and leave the step in place, and the same call succeeds once the wait is over.
    int32_t during = -1;
    TimedSteps steps({[&] {
        during = container->Undo();
        container->EndInput(1);
    }});
    container->RunCommandLoop(0);
    EXPECT_EQ(0, during);
    EXPECT_EQ(1, view->UndoCount());
    EXPECT_EQ(1, container->Undo());
    EXPECT_EQ(0, view->UndoCount());
}

TEST_F(ContainerInputTest, APlacedObjectJoinsTheJobWhereTheUserClicks)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(Show({Box(1, Point3D(0, 0, 0), Point3D(300, 300, 300))}));
    container->SetStandardView(0, 0, 1, 1);
    view->RenderFrame(1, 1);
    // Escape: nothing is added and the new item keeps no place.
    ItemStruct* item = Box(0, Point3D(0, 0, 0), Point3D(100, 100, 100));
    // Box always places its item, so the place is taken away here. A null transform after Escape
    // then shows that the cancelled operation left none behind.
    delete item->transform;
    item->transform = nullptr;
    TimedSteps cancel({[&] { Key(VK_ESCAPE); }}, 60);
    EXPECT_EQ(0, container->PlaceObject(item));
    EXPECT_EQ(1, job.items.Count());
    EXPECT_EQ(nullptr, item->transform);
    EXPECT_EQ(1, view->GetDrawableCount(1));

    // A click 60 pixels right of the centre of the 480 by 360 window, at 300, 180.
    TimedSteps place({[&] { Click(kWidth / 2 + 60, kHeight / 2); }}, 60);
    ASSERT_EQ(1, container->PlaceObject(item));
    ASSERT_EQ(2, job.items.Count());
    EXPECT_EQ(item, job.items.At(1));
    // A new object gets the job's next id; its drawable shows it.
    EXPECT_NE(0u, item->handle);
    EXPECT_NE(nullptr, DrawableOf(item));
    ASSERT_NE(nullptr, item->transform);
    EXPECT_GT(item->GetBox(false).xMax, 0.0);
    // An object the job holds already is not added twice.
    TimedSteps again({[&] { Click(kWidth / 2 - 60, kHeight / 2); }}, 60);
    EXPECT_EQ(0, container->PlaceObject(item));
    EXPECT_EQ(2, job.items.Count());
}

TEST_F(ContainerInputTest, TheCentreOfGravityWeighsTheItemsCentroids)
{
    ASSERT_TRUE(ok);
    ItemStruct* a = Box(1, Point3D(0, 0, 0), Point3D(2, 2, 2));
    ItemStruct* b = Box(2, Point3D(4, 0, 0), Point3D(2, 2, 2));
    ItemStruct* c = Box(3, Point3D(100, 0, 0), Point3D(2, 2, 2));
    ASSERT_TRUE(Show({a, b, c}));
    // The expected centre is x = (2 * 0 + 6 * 4) / 8 = 3, with z = 1 because the boxes stand on z
    // = 0 and are 2 high. The third item lies far out at x = 100, so it would show at once if it
    // were weighed.
    container->weights = {{1, 2.0}, {2, 6.0}, {3, 0.0}};
    DynPtrArray<oglDrawable> two(false);
    two.InsertAt(DrawableOf(a), -1);
    two.InsertAt(DrawableOf(b), -1);
    Point3D centre;
    ASSERT_EQ(1, container->CentreOfGravity(nullptr, two, centre));
    EXPECT_TRUE(centre.IsNear(Point3D(3, 0, 1), 1e-9));
    EXPECT_TRUE(s_boxes.empty());

    // An item without weight is left out, with a warning.
    two.InsertAt(DrawableOf(c), -1);
    ASSERT_EQ(1, container->CentreOfGravity(nullptr, two, centre));
    EXPECT_TRUE(centre.IsNear(Point3D(3, 0, 1), 1e-9));
    ASSERT_EQ(1u, s_boxes.size());
    EXPECT_EQ(u"Warning", s_boxes[0]);

    // Nothing weighs: an error, and the point is left alone.
    DynPtrArray<oglDrawable> none(false);
    none.InsertAt(DrawableOf(c), -1);
    // A value unlike the earlier result, so that any write to the point is noticed.
    centre = Point3D(9, 9, 9);
    EXPECT_EQ(0, container->CentreOfGravity(nullptr, none, centre));
    EXPECT_TRUE(centre.IsNear(Point3D(9, 9, 9), 1e-12));
    // The list still holds the warning from before, so the error is the second entry and the only
    // box this call showed.
    ASSERT_EQ(2u, s_boxes.size());
    EXPECT_EQ(u"Error", s_boxes[1]);
}

TEST_F(ContainerInputTest, UndoStepsOfLargeObjectsAreKeptOnlyWhenTheUserAgrees)
{
    ASSERT_TRUE(ok);
    ItemStruct* item = Box(1, Point3D(0, 0, 0), Point3D(300, 300, 300));
    ASSERT_TRUE(Show({item}));
    // A small step is kept without asking.
    const int32_t steps = view->UndoCount();
    EXPECT_EQ(1, container->PushUndoForObject(VokText(u"edit"), item));
    EXPECT_EQ(steps + 1, view->UndoCount());
    EXPECT_TRUE(s_boxes.empty());
    // Neither the job, which was not added to the view as an object, nor a null list yields a
    // step.
    EXPECT_EQ(0, container->PushUndoForObject(VokText(u"edit"), &job));
    EXPECT_EQ(0, container->PushUndoStep(VokText(u"none"), nullptr));

    // Lives on the stack, so the list below must not own it. It also ends before the view does, so
    // a step that is kept has to hold clones.
    HeavyDrawable heavy;
    DynPtrArray<oglDrawable> large(false);
    large.InsertAt(&heavy, -1);
    for (int32_t answer : {IDNO, IDYES}) {
        s_answer = answer;
        const int32_t before = view->UndoCount();
        EXPECT_EQ(answer == IDYES ? 1 : 0, container->PushUndoStep(VokText(u"big"), &large));
        EXPECT_EQ(before + (answer == IDYES ? 1 : 0), view->UndoCount());
    }
    // One question for each of the two large pushes, and none for the calls before them.
    EXPECT_EQ(2u, s_boxes.size());
    s_answer = IDOK;
}

} // namespace
