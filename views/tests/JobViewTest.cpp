/*
 * Tests the 3D job view from its small parts up to a live window. The first half drives snap
 * candidates, grips, camera presets, the undo list and command words directly, without creating a
 * window. The second half uses a fixture that opens a host window, puts a container with three box
 * items in it, and then runs command words or posts mouse messages. Those tests pump the message
 * queue until the effect is there, render a frame and compare pixels with the background colour.
 * Frame rows are stored bottom first, so code that reads them turns y round.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/Application.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "core/ByteBuffer.h"
#include "gui/draw/ImageCodecs.h"
#include "views/commands/oglCommand.h"
#include "views/container/oglBaseContainer.h"
#include "views/glshell/Camera3D.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/scene/SnapCandidate.h"
#include "views/scene/oglDrawable.h"
#include "views/scene/oglItem.h"

namespace {

// ---- snap candidates and the drawable base -----------------------------------------

// A drawable of a chosen kind with grips, for the ordering and grip tests.
class ProbeDrawable : public oglDrawable
{
public:
    explicit ProbeDrawable(int32_t drawableKind) : oglDrawable(nullptr, nullptr), kind(drawableKind) {}
    int32_t GetKind() const override { return kind; }
    // Grips are numbered from 1 in the order added, while the index that picking reports counts
    // from 0: the third grip has number 3 and index 2.
    void AddGrip(const Point3D& p, int32_t priority = 0)
    {
        GripPoint3D grip(p, grips.Count() + 1, 501, 1);
        grip.priority = priority;
        grips.InsertAt(grip, -1);
    }
    int32_t kind;
};

// The ray starts at Z 100 and runs straight down, so a point's distance from it is its distance
// from the origin in X and Y, and its depth is 100 minus its Z.
const Point3D kRayOrigin(0, 0, 100);
const Point3D kDown(0, 0, -1);

TEST(SnapCollectorTest, KeepsPointsInsideTheToleranceOnceForEachKind)
{
    ProbeDrawable shape(16);
    SnapCollector collector(kRayOrigin, kDown, 1, 2.0);
    collector.AddPoint(Point3D(2.0, 0, 0), Point3D(), &shape, 0, -1);     // at the tolerance
    collector.AddPoint(Point3D(1.999, 0, 0), Point3D(), &shape, 1, -1);   // just inside
    // Its element index is 2 instead of 1, yet it is dropped: position and kind make a duplicate
    // here, not the element.
    collector.AddPoint(Point3D(1.999, 0, 0), Point3D(), &shape, 2, -1);   // the same again
    // The kind applies to points added from now on; the candidate already collected keeps kind 1.
    collector.SetKind(2);
    collector.AddPoint(Point3D(1.999, 0, 0), Point3D(), &shape, 3, -1);   // another kind
    ASSERT_EQ(2, collector.Count());
    EXPECT_DOUBLE_EQ(100.0, collector.candidates.Items()[0]->depth);

    DynPtrArray<SnapCandidate> list(true);
    // Taking the candidates empties the collector and hands them to the list.
    EXPECT_EQ(2, collector.TakeCandidates(list));
    EXPECT_EQ(0, collector.Count());
    EXPECT_EQ(2, list.Count());
}

TEST(SnapCollectorTest, OrdersCandidatesBestFirst)
{
    ProbeDrawable schematic(16), design(2);
    struct Case
    {
        SnapCandidate a, b;
        // 1 when a goes before b, -1 when b goes first, 0 when they rank the same.
        int32_t sign;
    };
    const Point3D p;
    // In several rows a lesser criterion favours the loser, which fixes the order of the criteria.
    // In the first, b is nearer (1 against 50) but has no drawable and loses. In the fifth, the
    // depths differ by 0.0000005, which is under 1e-6, so they count as equal and the kind
    // decides.
    const Case cases[] = {
        // With a drawable beats without.
        {SnapCandidate(p, 2, 0, &schematic, 0, p, -1, 50), SnapCandidate(p, 64, 0, nullptr, 0, p, -1, 1), 1},
        // Object kind 2 comes before 16 whatever the depth.
        {SnapCandidate(p, 2, 0, &design, 0, p, -1, 90), SnapCandidate(p, 64, 0, &schematic, 0, p, -1, 1), 1},
        // Nearer the eye wins.
        {SnapCandidate(p, 2, 0, &schematic, 0, p, -1, 5), SnapCandidate(p, 64, 0, &schematic, 0, p, -1, 6), 1},
        // An unknown depth counts as nearest.
        {SnapCandidate(p, 2, 0, &schematic, 0, p, -1, SnapCandidate::UnknownDepth), SnapCandidate(p, 64, 0, &schematic, 0, p, -1, 6), 1},
        // Depths within 1e-6: the snap kind decides, 64 before 2.
        {SnapCandidate(p, 2, 0, &schematic, 0, p, -1, 10.0), SnapCandidate(p, 64, 0, &schematic, 0, p, -1, 10.0000005), -1},
        // Then the distance from the ray, then a real element index.
        {SnapCandidate(p, 2, 0.5, &schematic, 0, p, -1, 10), SnapCandidate(p, 2, 0.25, &schematic, 0, p, -1, 10), -1},
        {SnapCandidate(p, 2, 0.5, &schematic, 0, p, -1, 10), SnapCandidate(p, 2, 0.5, &schematic, -1, p, -1, 10), 1},
        {SnapCandidate(p, 2, 0.5, &schematic, -1, p, -1, 10), SnapCandidate(p, 2, 0.5, &schematic, -1, p, -1, 10), 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const int32_t r = SnapCandidate::Compare(c.a, c.b);
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1 first.
        EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << "case " << n;
        // Swapping the arguments must turn the sign round, or a sort using this comparison would
        // have no consistent order.
        EXPECT_EQ(-c.sign, (SnapCandidate::Compare(c.b, c.a) > 0) - (SnapCandidate::Compare(c.b, c.a) < 0)) << "case " << n;
        ++n;
    }
}

TEST(SnapCollectorTest, DescribesAnUnnamedCandidateByItsCoordinates)
{
    const SnapCandidate c(Point3D(100, 200, 0), 3, 0, nullptr, -1, Point3D(), -1, 0);
    const VokText text = c.Describe();
    EXPECT_EQ(-1, text.Find(u"@") > 0 ? 0 : -1);
    // A position above 0 means that some text stands before the coordinates.
    EXPECT_GT(text.Find(u"100"), 0);
    EXPECT_GT(text.Find(u"200"), text.Find(u"100"));
}

TEST(DrawableTest, ListNamesOutsideTheAllocationAreNotTheObjects)
{
    ProbeDrawable d(1);
    // Base 40 with 3 lists covers the names 40 to 42. Index 3 would be 43, one past the end, so it
    // gives 0, which is not a valid OpenGL list name.
    d.listBase = 40;
    d.listCount = 3;
    EXPECT_EQ(0u, d.GetList(3));
    EXPECT_EQ(0u, d.GetList(-1));
    EXPECT_EQ(42u, d.GetList(2));
    EXPECT_FALSE(d.OwnsList(43));
    EXPECT_TRUE(d.OwnsList(40));
    d.listBase = 0;
    d.listCount = 0;
    // Asking for no lists gives 0 and leaves the object without any.
    EXPECT_EQ(0, d.AllocateLists(nullptr, 0));
    EXPECT_EQ(0u, d.listCount);
}

TEST(DrawableTest, GripHitsStaySortedAfterEarlierResults)
{
    ProbeDrawable d(1);
    d.AddGrip(Point3D(3, 0, 0));
    d.AddGrip(Point3D(1, 0, 0));
    d.AddGrip(Point3D(9, 0, 0));     // outside the tolerance
    d.AddGrip(Point3D(2, 0, 0));
    DynPtrArray<SnapCandidate> hits(true);
    // This earlier hit is farther away than the new ones but must stay first: only the hits added
    // by the call are sorted, to 1, 2 and 3.
    hits.InsertAt(new SnapCandidate(Point3D(), 1, 7.0, nullptr, -1, Point3D(), -1, 0), -1);
    // The result counts the hits added by this call, so it is 3 although the list then holds 4.
    EXPECT_EQ(3, d.HitGrips(kRayOrigin, kDown, hits, 5.0, 0));
    ASSERT_EQ(4, hits.Count());
    EXPECT_DOUBLE_EQ(7.0, hits.Items()[0]->distance);
    EXPECT_DOUBLE_EQ(1.0, hits.Items()[1]->distance);
    EXPECT_DOUBLE_EQ(2.0, hits.Items()[2]->distance);
    EXPECT_DOUBLE_EQ(3.0, hits.Items()[3]->distance);
    EXPECT_EQ(64, hits.Items()[1]->kind);

    DynPtrArray<SnapCandidate> nearest(true);
    // The last argument limits how many hits are added, and the nearest one survives. The 0 in the
    // call above sets no limit.
    EXPECT_EQ(1, d.HitGrips(kRayOrigin, kDown, nearest, 5.0, 1));
    ASSERT_EQ(1, nearest.Count());
    EXPECT_DOUBLE_EQ(1.0, nearest.Items()[0]->distance);
}

TEST(DrawableTest, PickGripPrefersTheSmallestPriority)
{
    ProbeDrawable d(1);
    // All three grips lie on the ray, so the tolerance rules none out and priority decides.
    // Priority 0 does not count as the smallest: the grip with 2 wins over those with 0 and 3.
    d.AddGrip(Point3D(0, 0, 5), 0);
    d.AddGrip(Point3D(0, 0, 1), 3);
    d.AddGrip(Point3D(0, 0, 2), 2);
    DynArray<GripRef> picked;
    EXPECT_EQ(1, d.PickGrip(kRayOrigin, kDown, picked, 1.0));
    ASSERT_EQ(1, picked.Count());
    EXPECT_EQ(2, picked.At(0).index);
    // Nothing beats priority 2 now: the list stays.
    EXPECT_EQ(0, d.PickGrip(kRayOrigin, kDown, picked, 1.0));
    EXPECT_EQ(1, picked.Count());
    // A grip of a linked job is never active after its bounds are refreshed.
    d.grips.At(1).active = 0;
    // With both prioritised grips inactive only the one with priority 0 is left, and it is still
    // picked: 0 ranks last but does not bar a grip.
    d.grips.At(2).active = 0;
    DynArray<GripRef> plain;
    EXPECT_EQ(1, d.PickGrip(kRayOrigin, kDown, plain, 1.0));
}

// ---- camera presets ---------------------------------------------------------------

TEST(Camera3DTest, PresetsGiveTheirViewingFrames)
{
    struct Case
    {
        int32_t preset;
        Point3D forward, up;
    };
    // Presets 0 to 5 look along the axes. The slanted ones look 30 degrees down across a diagonal:
    // 0.612 is cos 30 times cos 45, and 0.5 is sin 30. Row 106 is row 6 with (x, y, z) turned into
    // (x, z, -y), which makes Y the upward axis.
    const Case cases[] = {
        {0, Point3D(0, 0, -1), Point3D(0, 1, 0)},
        {1, Point3D(0, 0, 1), Point3D(0, 1, 0)},
        {2, Point3D(0, 1, 0), Point3D(0, 0, 1)},
        {3, Point3D(0, -1, 0), Point3D(0, 0, 1)},
        {4, Point3D(1, 0, 0), Point3D(0, 0, 1)},
        {5, Point3D(-1, 0, 0), Point3D(0, 0, 1)},
        {6, Point3D(0.612, 0.612, -0.5), Point3D(0.354, 0.354, 0.866)},
        {8, Point3D(-0.612, -0.612, -0.5), Point3D(-0.354, -0.354, 0.866)},
        {106, Point3D(0.612, -0.5, -0.612), Point3D(0.354, 0.866, -0.354)},
    };
    const Rect3D box(10, 0, 0, 20, 0, 30);
    for (const Case& c : cases) {
        Camera3D camera;
        camera.SetPreset(c.preset, &box);
        // The table has three decimals, hence the wide tolerance of 0.001.
        EXPECT_TRUE(camera.Forward().IsNear(c.forward, 0.001)) << "preset " << c.preset;
        EXPECT_TRUE(camera.Up().IsNear(c.up, 0.001)) << "preset " << c.preset;
        EXPECT_NEAR(1.0, camera.Right().Length(), 1e-9);
        EXPECT_NEAR(0.0, camera.Right().Dot(camera.Forward()), 1e-9);
        // Going from the view point along the forward direction by the camera's distance must end
        // at the box centre, so a preset aims the camera as well as turning it.
        EXPECT_TRUE(camera.ViewPoint().Plus(camera.Forward().Times(camera.Distance()))
                        .IsNear(box.Centre(), 1e-6));
    }
}

TEST(Camera3DTest, ZoomLimitsApplyMaximumLast)
{
    Camera3D camera;
    camera.zoomMinOn = camera.zoomMaxOn = 1;
    // The limits contradict each other on purpose. Zoom 1 is raised to 5 by the minimum and then
    // lowered to 2 by the maximum; the other order would end at 5.
    camera.zoomMin = 5;
    camera.zoomMax = 2;
    EXPECT_EQ(1, camera.SetZoom(1));
    EXPECT_DOUBLE_EQ(2.0, camera.Zoom());
}

// ---- commands and the undo list -----------------------------------------------------

TEST(UndoCommandTest, CreatedIdsAreKeptOnce)
{
    oglUndoCommand command(VokText(u"step"), oglCommand::KindPlainUndo);
    DynArray<int64_t> ids;
    ids.InsertAt(7, -1);
    // 7 is repeated within one call and 9 across two calls. Both repeats are dropped, and the ids
    // come out in the order they were first seen.
    ids.InsertAt(7, -1);
    ids.InsertAt(9, -1);
    command.AddCreatedIds(ids);
    DynArray<int64_t> again;
    again.InsertAt(9, -1);
    command.AddCreatedIds(again);
    DynArray<int64_t> out;
    EXPECT_EQ(2, command.GetCreatedIds(out));
    EXPECT_EQ(7, out.At(0));
    EXPECT_EQ(9, out.At(1));
    Camera3D camera;
    camera.SetZoom(3);
    // No camera was stored in this command, so restoring reports 0 and must leave the given
    // camera's zoom alone.
    EXPECT_EQ(0, command.RestoreCamera(camera));
    EXPECT_DOUBLE_EQ(3.0, camera.Zoom());
    EXPECT_EQ(31, command.GetInputModes(nullptr));
}

// A command whose memory estimate is chosen by the test.
class WeighedCommand : public oglCommand
{
public:
    explicit WeighedCommand(int64_t bytes) : oglCommand(-1), weight(bytes) {}
    // A chosen figure lets the test pass the memory bound without allocating that much.
    int64_t GetMemoryUsage() const override { return weight; }
    int64_t weight;
};

TEST(UndoCommandTest, TheUndoListDropsItsOldestEntriesPastTheBound)
{
    JobOpenGL3DView view(nullptr, 1, 0, nullptr);
    // 20 and 10 million bytes fit together. Adding 5 makes 35, and dropping the 20 leaves 15.
    // Adding 40 makes 55, and dropping the 10 and the 5 still leaves 40, but the newest entry is
    // kept even when it is too large by itself.
    view.AddUndo(new WeighedCommand(20000000));
    view.AddUndo(new WeighedCommand(10000000));
    EXPECT_EQ(2, view.UndoCount());
    view.AddUndo(new WeighedCommand(5000000));    // 35 MB: the oldest goes
    EXPECT_EQ(2, view.UndoCount());
    view.AddUndo(new WeighedCommand(40000000));   // alone above the bound: kept
    EXPECT_EQ(1, view.UndoCount());
    // The test sets no camera on its commands; adding a command to the list is what gives it one.
    EXPECT_NE(nullptr, view.TopUndo()->keptCamera);
}

// ---- command words ------------------------------------------------------------------

int32_t g_runs = 0;
// The object pointer is not used, so words can be registered with a null object.
int32_t CountRun(void*, int32_t value)
{
    g_runs += value;
    return 1;
}

TEST(CommandWordTest, WordsAreFoundByWordOrAliasInAnyCase)
{
    oglBaseContainer container(nullptr, 0xFFFFFFFFu, 1);
    EXPECT_EQ(0, container.AddCommandWord(u"MOVE", u"M", nullptr, nullptr, &CountRun, 1));
    // A word that differs only in case is refused, even with a new alias. UNDO then gets index 1,
    // so the refused word took no place.
    EXPECT_EQ(-1, container.AddCommandWord(u"move", u"MV", nullptr, nullptr, &CountRun, 1));
    EXPECT_EQ(1, container.AddCommandWord(u"UNDO", u"U", nullptr, nullptr, &CountRun, 1));
    EXPECT_EQ(0, container.FindCommandWord(VokText(u"m")));
    EXPECT_EQ(0, container.FindCommandWord(VokText(u"Move")));
    // The start of a word is not enough for a match.
    EXPECT_EQ(-1, container.FindCommandWord(VokText(u"MOV")));

    // Replacing UNDO and restoring it leaves the earlier record, at the end.
    CommandWordRecord* first = container.WordAt(1);
    container.ReplaceCommandWord(u"UNDO", u"U", nullptr, nullptr, &CountRun, 1, 5);
    // The replacement goes in front: it is found at index 0, which MOVE held before.
    EXPECT_EQ(0, container.FindCommandWord(VokText(u"UNDO")));
    EXPECT_EQ(1, container.RestoreCommandWord(VokText(u"UNDO")));
    EXPECT_EQ(2, container.WordCount());
    // The same pointer as before, so replacing sets the earlier record aside instead of destroying
    // it.
    EXPECT_EQ(first, container.WordAt(1));
    EXPECT_EQ(0, container.RestoreCommandWord(VokText(u"NOPE")));
}

TEST(CommandWordTest, ATypedLineSplitsIntoWordAndArgument)
{
    oglBaseContainer container(nullptr, 0xFFFFFFFFu, 1);
    container.AddCommandWord(u"MOVE", u"M", nullptr, nullptr, &CountRun, 0);
    container.warnUnknownWords = 0;
    EXPECT_TRUE(container.ExecuteCommand(VokText(u"move  10 20 30 ")));
    // Blanks around the argument are removed but those inside it stay; lastCommandText keeps the
    // line exactly as typed.
    EXPECT_TRUE(container.View()->commandArgument.EqualsExact(VokText(u"10 20 30")));
    EXPECT_TRUE(container.View()->lastCommandText.EqualsExact(VokText(u"move  10 20 30 ")));
    EXPECT_TRUE(container.ExecuteCommand(VokText(u"MOVE")));
    // A word without an argument clears the previous one, so its handler does not see the old
    // numbers.
    EXPECT_TRUE(container.View()->commandArgument.IsEmpty());
    EXPECT_FALSE(container.ExecuteCommand(VokText(u"   ")));
    EXPECT_FALSE(container.ExecuteCommand(VokText(u"FLY")));
}

// ---- the view under the X server ----------------------------------------------------

// A straight box item of the given size at a place.
ItemStruct* BoxItem(uint64_t handle, const Point3D& at, const Point3D& size)
{
    ItemStruct* item = new ItemStruct();
    item->handle = handle;
    // Item and pattern refer to each other, as do pattern and model, so each is created with its
    // owner and then stored in it.
    item->pattern = new Pattern(item);
    Pattern3D* model = new Pattern3D(item->pattern);
    item->pattern->model3D = model;
    // X and Y are halved but Z is not: the box is centred on its place and stands on it. A size of
    // 400 x 300 x 1000 at the origin runs from -200 to 200, -150 to 150 and 0 to 1000.
    const double x = size.x / 2, y = size.y / 2, z = size.z;
    const Point3D c[8] = {Point3D(-x, -y, 0), Point3D(x, -y, 0), Point3D(x, y, 0), Point3D(-x, y, 0),
                          Point3D(-x, -y, z), Point3D(x, -y, z), Point3D(x, y, z), Point3D(-x, y, z)};
    // Corners 0 to 3 are the bottom and 4 to 7 lie above them. Each face runs anticlockwise seen
    // from outside, so its normal points outward; a new face has to keep that direction.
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

// Runs posted messages until the condition holds or two seconds pass.
template <class Condition> bool PumpUntil(Condition done)
{
    const DWORD start = GetTickCount();
    MSG msg;
    // The condition is tested before any message is taken and again after each one, so pumping
    // stops as soon as it holds.
    while (!done()) {
        // Unsigned subtraction stays right when the tick count wraps round to 0.
        if (GetTickCount() - start > 2000)
            return false;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            // Gives up the processor while the queue is empty instead of spinning.
            Sleep(1);
        }
    }
    return true;
}

// Three different channel values, so an exchange of red and blue would show.
const RGBColour kBack(20, 30, 40);

// The view's last frame as a PNG in the current folder.
bool WriteFramePicture(const JobOpenGL3DView& view, const char* fileName)
{
    int32_t w = 0, h = 0, stride = 0;
    const uint8_t* bits = view.FramePixels(w, h, stride);
    if (!bits || w <= 0 || h <= 0)
        return false;
    // Rows are packed to w * 3 bytes, without the padding the frame's stride may have, and turned
    // top first: with a height of 360, output row 0 is frame row 359.
    uint8_t* rows = new uint8_t[size_t(w) * 3 * size_t(h)];
    for (int32_t y = 0; y < h; ++y)
        memcpy(rows + size_t(y) * 3 * size_t(w), bits + size_t(h - 1 - y) * size_t(stride),
               size_t(w) * 3);
    ByteBuffer png;
    const bool encoded = EncodePngImage(rows, nullptr, nullptr, 0, w, h, png);
    delete[] rows;
    // The file is opened only after encoding has succeeded, so a failed encoding neither creates
    // nor empties one.
    FILE* f = encoded ? fopen(fileName, "wb") : nullptr;
    if (!f)
        return false;
    const bool written = fwrite(png.At(0), 1, png.Size(), f) == png.Size();
    // fclose comes first in the condition so that the file is closed even after a short write.
    return fclose(f) == 0 && written;
}

// Failures in SetUp are gathered in ok instead of stopping there, so a test has to assert ok
// before it uses the view.
class JobViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ok = OpenGLLib.IsLoaded() || OpenGLLib.LoadOpenGL();
        // An application that exists already is shared. app is set only when this fixture creates
        // one, and that tells TearDown whether to remove it.
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        // STATIC is a built-in window class, so none needs registering. WS_CLIPCHILDREN keeps the
        // host from painting over the view inside it.
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"view"),
                               WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
        container = new oglBaseContainer(nullptr, 0xFFFFFFFFu, JobOpenGL3DView::ModeSelect);
        RECT rect = {0, 0, kWidth, kHeight};
        ok = ok && host && container->CreateContainerWindow(host, rect, WS_CHILD | WS_VISIBLE);
        // Registers the words the tests run, such as VIEW1 and UNDO; Run returns false for a word
        // the container does not know.
        container->AddViewCommands();
        container->AddEditCommands();
        view = container->View();
        // A fixed colour lets the tests tell background pixels from drawn ones.
        view->hasBackgroundColour = 1;
        view->backgroundColour = kBack;
        DynPtrArray<Storable> objects(false);
        // The boxes differ in size and place, and the third floats from Z 500 to 750. Seen from
        // above they do not overlap, which the picking test relies on.
        for (const ItemStruct* item : {BoxItem(11, Point3D(0, 0, 0), Point3D(400, 300, 1000)),
                                       BoxItem(12, Point3D(1500, 0, 0), Point3D(300, 300, 600)),
                                       BoxItem(13, Point3D(0, 2000, 500), Point3D(250, 500, 250))}) {
            items.InsertAt(const_cast<ItemStruct*>(item), -1);
            objects.InsertAt(const_cast<ItemStruct*>(item), -1);
        }
        if (ok)
            ok = container->AddObjects(objects, nullptr) == 3;
    }
    void TearDown() override
    {
        // The container goes before its parent window, while the window it lives in still exists.
        delete container;
        if (host)
            DestroyWindow(host);
        // The shared pointer is cleared before the delete, so nothing can reach an application
        // that is being destroyed.
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }

    // Runs a typed line and waits until its handler has run.
    bool Run(const char16_t* line)
    {
        int32_t seen = 0;
        if (!container->ExecuteCommand(VokText(line)))
            return false;
        // The word runs from the posted message; a repaint follows.
        return PumpUntil([&] {
            MSG msg;
            // The message is only looked for, not removed, because PumpUntil has to dispatch it.
            // As the condition is tested first, this relies on ExecuteCommand having posted the
            // message before it returns.
            seen = !PeekMessageW(&msg, container->Handle(), VokMsgDeferredWord,
                                 VokMsgDeferredWord, PM_NOREMOVE);
            return seen != 0;
        });
    }

    RGBColour PixelAt(int32_t x, int32_t y)
    {
        // A new frame is rendered for each pixel, so the result reflects the view's present state.
        view->RenderFrame(1, 1);
        int32_t w = 0, h = 0, stride = 0;
        const uint8_t* bits = view->FramePixels(w, h, stride);
        if (!bits || x < 0 || y < 0 || x >= w || y >= h)
            return RGBColour(0xFFFFFFFFu);
        // y counts from the top but rows are stored from the bottom: with a height of 360, y 2 is
        // row 357. The three bytes of a pixel are blue, green and red.
        const uint8_t* p = bits + (h - 1 - y) * stride + x * 3;
        return RGBColour(p[2], p[1], p[0]);
    }

    // The item's projected box, its centre pixel and whether it is drawn there.
    void Projected(ItemStruct* item, int32_t rect[4], int32_t& cx, int32_t& cy)
    {
        // The item must have a drawable in the view, as the pointer is used unchecked.
        oglDrawable* d = view->FindDrawableForObject(item, 0, -1);
        view->ProjectBox(rect, d->GetBoundsRef(), 1);
        cx = (rect[0] + rect[2]) / 2;
        cy = (rect[1] + rect[3]) / 2;
    }

    static constexpr int32_t kWidth = 480;
    static constexpr int32_t kHeight = 360;
    bool ok = false;
    Application* app = nullptr;
    HWND host = nullptr;
    oglBaseContainer* container = nullptr;
    JobOpenGL3DView* view = nullptr;
    // Destroyed with the fixture after TearDown, so the items outlive the container that shows
    // them.
    DynPtrArray<ItemStruct> items{true};
};

TEST_F(JobViewFixture, ItemsShowWhereTheirBoxesProjectInEveryStandardView)
{
    ASSERT_TRUE(ok);
    for (const char16_t* word : {u"VIEW1", u"VIEW3", u"VIEW5", u"VIEW7", u"VIEW9"}) {
        ASSERT_TRUE(Run(word));
        view->RenderFrame(1, 1);
        for (int32_t i = 0; i < items.Count(); ++i) {
            int32_t rect[4], cx, cy;
            Projected(items.Items()[i], rect, cx, cy);
            // Zoom to fit keeps every box inside the window.
            EXPECT_GE(rect[0], 0);
            EXPECT_GE(rect[1], 0);
            EXPECT_LE(rect[2], kWidth);
            EXPECT_LE(rect[3], kHeight);
            // Any colour but the background passes, since one box may hide another: VIEW3 looks
            // along Y, where the third box lies wholly behind the first.
            EXPECT_NE(kBack.Word(), PixelAt(cx, cy).Word()) << "item " << i;
        }
        // Outside every box the background shows.
        EXPECT_EQ(kBack.Word(), PixelAt(2, 2).Word());
    }
    ASSERT_TRUE(Run(u"VIEW7"));
    view->RenderFrame(1, 1);
    EXPECT_TRUE(WriteFramePicture(*view, "views-job-view.png"));
}

// Points picked far from the items (a design line on its working level) lie
// beyond the depth the view shows until the scene takes them in; the picture
// must not move or change its scale when it does.
TEST_F(JobViewFixture, AFarBoxTakenIntoTheSceneComesIntoSightWithThePictureInPlace)
{
    ASSERT_TRUE(ok);
    const Point3D distant(800, 1000, 9000);
    // A top corner of the first box. Following a second point as well as the far one shows that
    // neither position nor scale has changed; one fixed point could not rule out scaling about
    // itself.
    const Point3D corner(-200, -150, 1000);
    for (const char16_t* word : {u"VIEW1", u"VIEW7"}) {
        ASSERT_TRUE(Run(word));
        view->RenderFrame(1, 1);
        double x0 = 0, y0 = 0, depth = 0, cx0 = 0, cy0 = 0;
        ASSERT_TRUE(view->WorldToScreen(distant, x0, y0, &depth));
        ASSERT_TRUE(view->WorldToScreen(corner, cx0, cy0));
        // Depths from -1 to 1 are the visible range.
        EXPECT_FALSE(depth >= -1 && depth <= 1) << "the far point is in sight already";
        Rect3D box;
        box.SetToPoint(&distant);
        ASSERT_TRUE(view->TakeIntoScene(box));
        // The second call returns false because the scene already contains the point.
        EXPECT_FALSE(view->TakeIntoScene(box));
        view->RenderFrame(1, 1);
        double x1 = 0, y1 = 0, cx1 = 0, cy1 = 0;
        ASSERT_TRUE(view->WorldToScreen(distant, x1, y1, &depth));
        ASSERT_TRUE(view->WorldToScreen(corner, cx1, cy1));
        EXPECT_TRUE(depth >= -1 && depth <= 1) << "depth " << depth;
        EXPECT_NEAR(x0, x1, 0.5);
        EXPECT_NEAR(y0, y1, 0.5);
        EXPECT_NEAR(cx0, cx1, 0.5);
        EXPECT_NEAR(cy0, cy1, 0.5);
        // The items still show where they did.
        int32_t rect[4], cx, cy;
        Projected(items.Items()[0], rect, cx, cy);
        EXPECT_NE(kBack.Word(), PixelAt(cx, cy).Word());
        // Fits the view again before the next round, which also expects the far point to start out
        // of sight.
        ASSERT_TRUE(Run(u"ZF"));
    }
}

// What the user sees: the frame reaches the screen, not only the view's copy.
TEST_F(JobViewFixture, TheFrameShowsOnTheScreen)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(Run(u"VIEW7"));
    view->RenderFrame(1, 1);
    int32_t rect[4], cx, cy;
    Projected(items.Items()[0], rect, cx, cy);
    const RGBColour itemColour = PixelAt(cx, cy);
    ASSERT_NE(kBack.Word(), itemColour.Word());
    // A paint message renders a frame of its own.
    const int32_t frames = view->framesDrawn;
    InvalidateRect(view->Handle(), nullptr, FALSE);
    // UpdateWindow has the paint message handled before it returns, so exactly one more frame can
    // be expected without pumping.
    UpdateWindow(view->Handle());
    EXPECT_EQ(frames + 1, view->framesDrawn);
    // Window contents reach the screen when the thread next waits.
    const DWORD start = GetTickCount();
    // The condition ignores the messages and simply lets 300 ms of dispatching pass, well within
    // PumpUntil's limit of two seconds.
    PumpUntil([&] { return GetTickCount() - start > 300; });
    // Read back through the window's own device context: the screen may
    // show other programs' windows over it.
    HDC dc = GetDC(view->Handle());
    const COLORREF back = GetPixel(dc, 2, 2);
    // GetPixel counts y from the top like cy, so no turning round is needed here.
    const COLORREF item = GetPixel(dc, cx, cy);
    ReleaseDC(view->Handle(), dc);
    EXPECT_EQ(RGB(kBack.Red(), kBack.Green(), kBack.Blue()), back);
    EXPECT_EQ(RGB(itemColour.Red(), itemColour.Green(), itemColour.Blue()), item);
}

// A view made small and grown later draws over all of its new size.
TEST_F(JobViewFixture, AGrownViewDrawsOverItsWholeWindow)
{
    ASSERT_TRUE(ok);
    view->RenderFrame(1, 1);
    // Each window is resized by hand, from the outside in, because a child window is clipped to
    // its parent.
    SetWindowPos(host, nullptr, 0, 0, kWidth * 2, kHeight * 2, SWP_NOZORDER | SWP_NOMOVE);
    SetWindowPos(container->Handle(), nullptr, 0, 0, kWidth * 2, kHeight * 2,
                 SWP_NOZORDER | SWP_NOMOVE);
    SetWindowPos(view->Handle(), nullptr, 0, 0, kWidth * 2, kHeight * 2, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_TRUE(Run(u"VIEW7"));
    // The far corner, outside the first size, shows the background.
    EXPECT_EQ(kBack.Word(), PixelAt(kWidth * 2 - 3, kHeight * 2 - 3).Word());
    EXPECT_EQ(kBack.Word(), PixelAt(2, 2).Word());
}

TEST_F(JobViewFixture, PickingSelectsTheItemUnderTheCursorAndNothingElsewhere)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(Run(u"VIEW1"));
    view->RenderFrame(1, 1);
    int32_t rect[4], cx, cy;
    Projected(items.Items()[1], rect, cx, cy);
    // Posted rather than sent, so the click goes through the message queue and the test has to
    // pump until the selection changes.
    PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
    ASSERT_TRUE(PumpUntil([&] { return view->CountSelected() == 1; }));
    EXPECT_EQ(view->FindDrawableForObject(items.Items()[1], 0, -1), view->GetSelected(0));
    EXPECT_NE(PixelAt(cx, cy).Word(), kBack.Word());

    // The fitted view leaves the corner at (3, 3) empty, so a click there clears the selection.
    PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ASSERT_TRUE(PumpUntil([&] { return view->CountSelected() == 0; }));
    EXPECT_EQ(nullptr, view->FindDrawableByName(view->PickName(3, 3, -1)));
}

TEST_F(JobViewFixture, ViewWordsAndZoomCanBeUndone)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(Run(u"VIEW1"));
    ASSERT_TRUE(Run(u"view3"));
    EXPECT_EQ(2, view->CurrentCamera().Preset());
    // Read after VIEW3 has done its fitting, as this is the zoom the first undo must bring back.
    const double fitted = view->CurrentCamera().Zoom();
    ASSERT_TRUE(Run(u"ZI"));
    EXPECT_NEAR(fitted * 1.25, view->CurrentCamera().Zoom(), 1e-9);
    ASSERT_TRUE(Run(u"U"));
    EXPECT_NEAR(fitted, view->CurrentCamera().Zoom(), 1e-9);
    // The view change and the zoom are separate steps. U has taken back the zoom, and UNDO now
    // takes back VIEW3, returning to preset 0, which VIEW1 had set.
    ASSERT_TRUE(Run(u"UNDO"));
    EXPECT_EQ(0, view->CurrentCamera().Preset());
}

} // namespace
