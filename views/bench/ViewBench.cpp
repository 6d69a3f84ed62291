// Frame time of the 3D view with a job of 10,000 items under Mesa's software
// renderer, after the display lists are compiled, against a frame of an
// empty view (clear and copy to the window) in the same run; with culling on
// and off, the whole job in sight and zoomed in on its middle. Run with
// scripts/run-bench.sh views.
#include "geometry/bench/VokBenchmark.h"

#include <windows.h>

#include "app/Application.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "views/container/oglBaseContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kSide = 100; // items along each side of the grid

// The origin sits at the centre of the base, so size (400, 300, 1000) spans x -200 to 200, y -150
// to 150 and z 0 to 1000. Corners 0 to 3 are the bottom ring and 4 to 7 the top ring above them.
ItemStruct* BoxItem(uint64_t handle, const Point3D& at, const Point3D& size)
{
    ItemStruct* item = new ItemStruct();
    item->handle = handle;
    item->pattern = new Pattern(item);
    Pattern3D* model = new Pattern3D(item->pattern);
    item->pattern->model3D = model;
    const double x = size.x / 2, y = size.y / 2, z = size.z;
    const Point3D c[8] = {Point3D(-x, -y, 0), Point3D(x, -y, 0), Point3D(x, y, 0), Point3D(-x, y, 0),
                          Point3D(-x, -y, z), Point3D(x, -y, z), Point3D(x, y, z), Point3D(-x, y, z)};
    // Each row runs counter-clockwise seen from outside, which turns the face normals outwards.
    // Row {0, 3, 2, 1} faces down and {4, 5, 6, 7} faces up; a new row has to keep that sense.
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

void Pump(DWORD ms)
{
    const DWORD start = GetTickCount();
    MSG msg;
    // The difference is unsigned, so the wait stays right when the tick count wraps past zero. One
    // slow message can make it last longer than ms.
    while (GetTickCount() - start < ms) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            Sleep(1);
        }
    }
}

// A view in a window of its own, with the job's items or none.
struct BenchView
{
    // Every early return leaves ready false, and the benchmarks test that flag before they touch
    // the view. It is set last, once the first frame is drawn.
    explicit BenchView(bool withItems)
    {
        if (!OpenGLLib.IsLoaded() && !OpenGLLib.LoadOpenGL())
            return;
        if (!*Application::Instance())
            *Application::Instance() = new Application(GetModuleHandleW(nullptr), nullptr);
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"bench"),
                               WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kWidth, kHeight,
                               nullptr, nullptr, nullptr, nullptr);
        container = new oglBaseContainer(nullptr, 0xFFFFFFFFu, JobOpenGL3DView::ModeSelect);
        RECT rect = {0, 0, kWidth, kHeight};
        if (!host || !container->CreateContainerWindow(host, rect, WS_CHILD | WS_VISIBLE))
            return;
        container->AddViewCommands();
        DynPtrArray<Storable> objects(false);
        // Item i goes to column i % 100 and row i / 100, so item 101 lies at (1000, 1000, 0).
        // Handles run from 1 to 10,000. The 1000 spacing leaves gaps of 600 in x and 700 in y
        // between the boxes.
        for (int32_t i = 0; withItems && i < kSide * kSide; ++i) {
            ItemStruct* item = BoxItem(uint64_t(i + 1),
                                       Point3D((i % kSide) * 1000.0, (i / kSide) * 1000.0, 0),
                                       Point3D(400, 300, 1000));
            items.InsertAt(item, -1);
            objects.InsertAt(item, -1);
        }
        if (withItems && container->AddObjects(objects, nullptr) != kSide * kSide)
            return;
        Run(u"VIEW7");
        // The first frame compiles the display lists.
        container->View()->RenderFrame(1, 1);
        ready = true;
    }
    ~BenchView()
    {
        // The container's window is a child of host, so the container goes first. The items array
        // is a member and is destroyed after this body, when the view no longer exists.
        delete container;
        if (host)
            DestroyWindow(host);
    }
    void Run(const char16_t* word)
    {
        container->ExecuteCommand(VokText(word));
        // Messages the command posted are handled here, outside the timed loops.
        Pump(50);
    }
    double Frame() { return container->View()->RenderFrame(1, 0); }

    HWND host = nullptr;
    oglBaseContainer* container = nullptr;
    DynPtrArray<ItemStruct> items{true};
    bool ready = false;
};

// Zero means that no empty view was measured in this run, and BM_JobViewFrame then leaves out its
// ratio.
double s_referenceMs = 0;

void BM_EmptyViewFrame(benchmark::State& state)
{
    BenchView bench(false);
    if (!bench.ready) {
        state.SkipWithError("no OpenGL view");
        return;
    }
    double total = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        total += bench.Frame();
        ++frames;
    }
    s_referenceMs = frames ? total / double(frames) : 0;
    state.counters["frame_ms"] = s_referenceMs;
}

// Arguments: culling on or off, and zoomed in (most items outside the view).
void BM_JobViewFrame(benchmark::State& state)
{
    // Kept between calls, so the 10,000 items are built and their display lists compiled once for
    // the four argument sets and for repeated calls of the same set.
    static BenchView* bench = nullptr;
    if (!bench)
        bench = new BenchView(true);
    if (!bench->ready) {
        state.SkipWithError("no OpenGL view");
        return;
    }
    JobOpenGL3DView* view = bench->container->View();
    // The shared view still has the zoom of the previous call, so each call sets VIEW7 again
    // before it zooms in ten steps or not at all.
    bench->Run(u"VIEW7");
    for (int32_t i = 0; state.range(1) && i < 10; ++i)
        bench->Run(u"ZI");
    view->cullingEnabled = int32_t(state.range(0));
    // One untimed frame takes up the new camera and culling setting before timing starts.
    view->RenderFrame(1, 1);
    double total = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        total += bench->Frame();
        ++frames;
    }
    const double ms = frames ? total / double(frames) : 0;
    state.counters["frame_ms"] = ms;
    // With 4 ms for the empty view and 10 ms here the counter shows 2.5.
    if (s_referenceMs > 0)
        state.counters["x_empty_view"] = ms / s_referenceMs;
}

} // namespace

// Registered first, because the reference has to be measured before the job view divides by it.
BENCHMARK(BM_EmptyViewFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_JobViewFrame)
    ->ArgNames({"culling", "zoomed"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // An unknown argument ends the program with 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
