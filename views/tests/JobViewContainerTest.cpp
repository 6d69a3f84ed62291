// The job view container's scene refresh: drawables follow the job's items
// and items without a place are laid out in a grid (that needs no window).
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"

#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Rect3D.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/layout/ExtJobLink.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/scene/oglDrawable.h"

namespace {

// A box item centred on X and Y, standing on Z 0, with no place yet.
ItemStruct* UnplacedBox(uint64_t handle, double x, double y, double z)
{
    ItemStruct* item = new ItemStruct();
    item->handle = handle;
    item->categoryFlags = 1;
    item->pattern = new Pattern(item);
    Pattern3D* model = new Pattern3D(item->pattern);
    item->pattern->model3D = model;
    const Point3D c[8] = {Point3D(-x / 2, -y / 2, 0), Point3D(x / 2, -y / 2, 0),
                          Point3D(x / 2, y / 2, 0),   Point3D(-x / 2, y / 2, 0),
                          Point3D(-x / 2, -y / 2, z), Point3D(x / 2, -y / 2, z),
                          Point3D(x / 2, y / 2, z),   Point3D(-x / 2, y / 2, z)};
    const int faces[2][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}};
    for (const auto& f : faces) {
        Facet3D* face = new Facet3D();
        face->SetCorners(&c[f[0]], &c[f[1]], &c[f[2]], &c[f[3]]);
        model->Faces().InsertAt(face, -1);
    }
    return item;
}

class ContainerRefreshTest : public ::testing::Test
{
protected:
    ContainerRefreshTest() : container(new JobOpenGL3DViewContainer(nullptr, nullptr, &job, 0xFFFFFFFFu)) {}
    // The view's window, for the drawables to be built in its context.
    bool Open()
    {
        if (!OpenGLLib.IsLoaded() && !OpenGLLib.LoadOpenGL())
            return false;
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"view"), WS_POPUP | WS_VISIBLE, 0, 0,
                               320, 240, nullptr, nullptr, nullptr, nullptr);
        RECT rect = {0, 0, 320, 240};
        return host && container->CreatePage(host, rect) && container->View()->HasContext();
    }
    void TearDown() override
    {
        delete container;
        if (host)
            DestroyWindow(host);
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }
    ItemStruct* Add(double x, double y, double z)
    {
        ItemStruct* item = UnplacedBox(uint64_t(job.items.Count() + 1), x, y, z);
        job.items.InsertAt(item, -1);
        return item;
    }
    Point3D MaxCorner(ItemStruct* item)
    {
        const Rect3D box = item->GetBox(false);
        return Point3D(box.xMax, box.yMax, box.zMax);
    }
    int32_t Drawables() { return container->View()->GetDrawableCount(1); }

    Application* app = nullptr;
    HWND host = nullptr;
    ManualNestJob job;
    JobOpenGL3DViewContainer* container;
};

TEST_F(ContainerRefreshTest, UnplacedItemsAreLaidOutInAGridFromTheOrigin)
{
    struct Case
    {
        int32_t items;
        int32_t columns;
    };
    for (const Case& c : {Case{2, 2}, Case{5, 3}, Case{1, 1}}) {
        SCOPED_TRACE(c.items);
        ManualNestJob local;
        JobOpenGL3DViewContainer view(nullptr, nullptr, &local, 0xFFFFFFFFu);
        // The largest X and Y extents make the cell, with the metric gap.
        for (int32_t i = 0; i < c.items; ++i)
            local.items.InsertAt(UnplacedBox(uint64_t(i + 1), i == 1 ? 400 : 300,
                                             i == 0 ? 250 : 100, 500),
                                 -1);
        EXPECT_EQ(c.items, view.RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr));
        EXPECT_EQ(c.items, view.View()->GetDrawableCount(1));
        const double width = (c.items > 1 ? 400 : 300) + 50, depth = 250 + 50;
        for (int32_t i = 0; i < c.items; ++i) {
            ItemStruct* item = local.items.At(i);
            ASSERT_NE(nullptr, item->transform);
            const Rect3D box = item->GetBox(false);
            EXPECT_NEAR((i % c.columns) * width, box.xMax, 1e-6) << i;
            EXPECT_NEAR(-(i / c.columns) * depth, box.yMax, 1e-6) << i;
            EXPECT_NEAR(0.0, box.zMax, 1e-6) << i;
        }
    }
}

TEST_F(ContainerRefreshTest, DrawablesFollowTheItemsOfTheJob)
{
    ASSERT_TRUE(Open());
    ItemStruct* first = Add(300, 200, 400);
    ItemStruct* second = Add(300, 200, 400);
    ASSERT_EQ(2, container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr));
    const Point3D placed = MaxCorner(first);

    // Up to date: nothing is built again and placed items stay where they are.
    EXPECT_EQ(0, container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr));
    EXPECT_TRUE(MaxCorner(first).IsNear(placed, 1e-9));

    // A new item goes beside the shown ones, from the scene's corner.
    ItemStruct* third = Add(100, 100, 100);
    DynPtrArray<Storable> listed(false);
    listed.InsertAt(third, -1);
    // A listed object the job does not hold gets no drawable.
    ItemStruct stranger;
    listed.InsertAt(&stranger, -1);
    EXPECT_EQ(1, container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, &listed));
    EXPECT_EQ(3, Drawables());
    EXPECT_EQ(nullptr, container->View()->FindDrawableForObject(&stranger, 0, -1));
    const Rect3D scene = first->GetBox(false);
    EXPECT_NEAR(scene.xMin, MaxCorner(third).x, 1e-6);
    EXPECT_FALSE(MaxCorner(second).IsNear(MaxCorner(third), 1e-6));

    // An item gone from the job loses its drawable, though it is freed.
    job.items.RemoveAt(1, true);
    EXPECT_EQ(0, container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr));
    EXPECT_EQ(2, Drawables());
    EXPECT_NE(nullptr, container->View()->FindDrawableForObject(first, 0, -1));
    EXPECT_NE(nullptr, container->View()->FindDrawableForObject(third, 0, -1));

    // A rebuild builds every drawable again; a reset drops them all.
    EXPECT_EQ(2, container->RefreshObjects(JobOpenGL3DViewContainer::RefreshRebuild, nullptr));
    container->ResetContents();
    EXPECT_EQ(0, Drawables());
}

TEST_F(ContainerRefreshTest, ItemsOfAShownLinkAreDrawnWhereTheyAreWhileTheLinkShows)
{
    ASSERT_TRUE(Open());
    Add(300, 200, 400);
    ManualNestJob model;
    ItemStruct* linked = UnplacedBox(90, 100, 100, 100);
    model.items.InsertAt(linked, -1);
    ExtJobLink* link = new ExtJobLink(u"model.KVJ", 1);
    link->job = &model;
    link->loaded = 1;
    job.extLinks.InsertAt(link, -1);

    EXPECT_EQ(2, container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr));
    oglDrawable* d = container->View()->FindDrawableForObject(linked, 0, -1);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(&model, d->LinkedJob());
    EXPECT_EQ(nullptr, linked->transform);

    // Hidden, then shown again, then gone: the drawable follows.
    struct Step
    {
        int32_t visible;
        bool linkKept;
        int32_t drawables;
    };
    for (const Step& step : {Step{0, true, 1}, Step{1, true, 2}, Step{1, false, 1}}) {
        if (!step.linkKept)
            job.extLinks.RemoveAt(0, true);
        else
            link->visible = step.visible;
        container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr);
        EXPECT_EQ(step.drawables, Drawables()) << step.visible << step.linkKept;
    }
}

} // namespace

namespace {

// Steps run from a thread timer while a command loop waits, one per tick.
struct LoopSteps
{
    std::vector<std::function<void()>> steps;
    size_t done = 0;
    UINT_PTR timer = 0;
    static inline LoopSteps* current = nullptr;
    explicit LoopSteps(std::vector<std::function<void()>> s) : steps(std::move(s))
    {
        current = this;
        timer = SetTimer(nullptr, 0, 20, Tick);
    }
    ~LoopSteps()
    {
        KillTimer(nullptr, timer);
        current = nullptr;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (current && current->done < current->steps.size())
            current->steps[current->done++]();
    }
};

void PressCtrlPause(HWND window, bool ctrl)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(window, WM_KEYDOWN, VK_PAUSE, 1);
}

} // namespace

TEST_F(ContainerRefreshTest, CommandLoopsEndInnermostFirstAndCtrlPauseStopsOnlyTheInnerOne)
{
    ASSERT_TRUE(Open());
    int32_t inner = -1;
    size_t innerSteps = 0;
    LoopSteps steps({[&] {
                         // A wait inside the wait: the outer one is given its
                         // input meanwhile, and ends only after the inner one.
                         container->EndInputWait(1);
                         LoopSteps* outer = LoopSteps::current;
                         LoopSteps::current = nullptr;
                         LoopSteps nested({[&] { PressCtrlPause(container->Handle(), false); },
                                           [&] { PressCtrlPause(container->Handle(), true); }});
                         inner = container->RunCommandLoop();
                         innerSteps = nested.done;
                         LoopSteps::current = outer;
                         PressCtrlPause(container->Handle(), false);
                     },
                     [&] { container->EndInputWait(2); }});
    const int32_t outerResult = container->RunCommandLoop();
    // Pause without Ctrl does nothing; with it the inner wait stops.
    EXPECT_EQ(3, inner);
    EXPECT_EQ(2u, innerSteps);
    // The outer wait kept what it was given while the inner one ran.
    EXPECT_EQ(1, outerResult);
    EXPECT_FALSE(container->IsWaitingForInput());
}

TEST_F(ContainerRefreshTest, TypedLinesRunTheirWordsAndEscapeCancelsAWait)
{
    ASSERT_TRUE(Open());
    const double zoom = container->View()->CurrentCamera().Zoom();
    for (char16_t c : std::u16string(u"zi\r"))
        container->OnTypedChar(c);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_NEAR(zoom * 1.25, container->View()->CurrentCamera().Zoom(), 1e-9);
    EXPECT_TRUE(container->TypedLine().IsEmpty());
    // Escape during a point input stops it; nothing was given.
    LoopSteps steps({[&] { container->OnTypedChar(u'x'); }, [&] { container->OnTypedChar(27); }});
    Point3D point(7, 7, 7);
    EXPECT_EQ(0, container->GetPoint(u"point", 64, 2, point));
    EXPECT_TRUE(container->TypedLine().IsEmpty());
    EXPECT_EQ(7, point.x);
    EXPECT_EQ(JobOpenGL3DView::ModeSelect, container->View()->mode);
}
