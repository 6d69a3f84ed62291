// The view container's tool bars: which buttons its features offer, what a
// click on a button does, and the pressed and enabled states the bars show.
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <vector>

#include "app/Application.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "gui/menus/ToolBar.h"
#include "gui/menus/ToolBarPart.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/VokTestPicture.h"
#include "views/container/oglBaseContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"

namespace {

// Drives a real view container in a window of its own. Buttons are clicked with posted mouse
// messages, ids go through RunCommandId and words through ExecuteCommand; the tests then read the
// camera, mode and flags from the view and the button states from the bars. Open has to succeed
// before a test uses the container or the view, and posted input takes effect once a message loop
// runs. Box builds the items shown: a six-sided model centred on its placement point and standing
// on it.
ItemStruct* Box(uint64_t handle, const Point3D& at, const Point3D& size)
{
    ItemStruct* item = new ItemStruct();
    item->handle = handle;
    item->pattern = new Pattern(item);
    Pattern3D* model = new Pattern3D(item->pattern);
    item->pattern->model3D = model;
    const double x = size.x / 2, y = size.y / 2, z = size.z;
    // Corners 0 to 3 go round the bottom and 4 to 7 lie above them in the same order. The faces
    // below list them anticlockwise as seen from outside, so that the normals point outwards.
    const Point3D c[8] = {Point3D(-x, -y, 0), Point3D(x, -y, 0), Point3D(x, y, 0), Point3D(-x, y, 0),
                          Point3D(-x, -y, z), Point3D(x, -y, z), Point3D(x, y, z), Point3D(-x, y, z)};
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

void Pump(DWORD ms = 0)
{
    const DWORD start = GetTickCount();
    MSG msg;
    // The queue is emptied at least once, even for 0 ms. With a time given it is emptied again and
    // again until that has passed, so that messages arriving later are handled too. The unsigned
    // difference stays right when the tick count wraps.
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (ms)
            Sleep(5);
    } while (GetTickCount() - start < ms);
}

// Steps run from a thread timer while a command loop waits, one per tick.
struct TimedSteps
{
    std::vector<std::function<void()>> steps;
    size_t done = 0;
    UINT_PTR timer = 0;
    // The timer callback is given no pointer of ours, so it finds the steps through this one,
    // which the latest object sets.
    static inline TimedSteps* current = nullptr;
    explicit TimedSteps(std::vector<std::function<void()>> s) : steps(std::move(s))
    {
        current = this;
        // Without a window the timer belongs to the thread, and whichever message loop is running
        // dispatches its ticks. That lets the steps run inside a call that waits for input.
        timer = SetTimer(nullptr, 0, 30, Tick);
    }
    ~TimedSteps()
    {
        KillTimer(nullptr, timer);
        current = nullptr;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        // The counter moves on before the step runs. A step may pump messages itself, as Click
        // does, and a tick arriving meanwhile then takes the next step instead of starting the
        // same one again.
        if (current && current->done < current->steps.size())
            current->steps[current->done++]();
    }
};

class ContainerBarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ok = OpenGLLib.IsLoaded() || OpenGLLib.LoadOpenGL();
        // An application is made when there is none yet. The member app stays null otherwise,
        // which tells TearDown to leave the existing one alone.
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"view"), WS_POPUP | WS_VISIBLE, 0, 0,
                               kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The container's window is a child of the host, so it goes first; destroying the host
        // would take the child window away from under the container. The boxes in items go later
        // still, with the fixture itself.
        delete container;
        if (host)
            DestroyWindow(host);
        // The global pointer is cleared first so that it doesn't point at an application being
        // deleted.
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }

    // A container with the features, every bar it allows and three boxes.
    bool Open(uint32_t features)
    {
        container = new oglBaseContainer(nullptr, features, JobOpenGL3DView::ModeSelect);
        RECT rect = {0, 0, kWidth, kHeight};
        // Fails without OpenGL or a host window, which the tests turn into an assertion.
        if (!ok || !host || !container->CreateContainerWindow(host, rect, WS_CHILD | WS_VISIBLE))
            return false;
        container->warnUnknownWords = 0;
        container->AddViewCommands();
        container->AddEditCommands();
        container->CreateEditBar();
        container->CreateViewBars(1, 1);
        container->CreateSelectionBar(0);
        container->CreateDisplayStyleBar();
        container->CreateSnapBar();
        container->CreateDimensionBar();
        container->CreateClipboardBar();
        // The bars were added after the window got its size, so the size is sent again to have
        // them laid out. Click reads the buttons' places from that layout.
        SendMessageW(container->Handle(), WM_SIZE, 0, MAKELPARAM(kWidth, kHeight));
        view = container->View();
        view->hasBackgroundColour = 1;
        view->backgroundColour = RGBColour(20, 30, 40);
        // This list is made with false and just passes the boxes on; items was made with true and
        // owns them. The boxes must therefore stay alive for as long as the container shows them.
        DynPtrArray<Storable> objects(false);
        for (ItemStruct* item : {Box(11, Point3D(0, 0, 0), Point3D(400, 300, 1000)),
                                 Box(12, Point3D(1500, 0, 0), Point3D(300, 300, 600)),
                                 Box(13, Point3D(0, 2000, 500), Point3D(250, 500, 250))}) {
            items.InsertAt(item, -1);
            objects.InsertAt(item, -1);
        }
        return container->AddObjects(objects, nullptr) == 3;
    }

    // The bar that carries the command, or null.
    ToolBar* BarOf(int32_t id)
    {
        for (int32_t i = 0; i < container->BarCount(); ++i)
            if (container->BarAt(i)->IndexOfCommand(id) >= 0)
                return container->BarAt(i);
        return nullptr;
    }

    // The bar or drop-down bar that carries the command, or null.
    ToolBar* AnyBarOf(int32_t id)
    {
        // Drop-down bars are not among the container's own bars and may be null when they were not
        // made, so they are asked one by one.
        if (ToolBar* bar = BarOf(id))
            return bar;
        for (ToolBar* drop : {container->viewSwitchDrop, container->standardViewsDrop,
                              container->flyModeDrop, container->displayVariantDrop})
            if (drop && drop->IndexOfCommand(id) >= 0)
                return drop;
        return nullptr;
    }

    // Presses and releases the mouse on the button, as a user would.
    bool Click(int32_t id)
    {
        ToolBar* bar = BarOf(id);
        if (!bar)
            return false;
        const IntRect r = bar->GetPartRect(bar->IndexOfCommand(id));
        // The middle of the button in the bar's client coordinates, which is what mouse messages
        // carry.
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Posted and not sent, so that the clicks pass through the queue like real input; the Pump
        // below delivers them. The result tells that the button was found, not what it did.
        // Buttons in drop-downs can't be clicked this way.
        PostMessageW(bar->Handle(), WM_MOUSEMOVE, 0, at);
        PostMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(bar->Handle(), WM_LBUTTONUP, 0, at);
        Pump(60);
        return true;
    }

    // The pressed and enabled state after a command update.
    bool Pressed(int32_t id)
    {
        // States are brought up to date first, as they may lag behind the view. A missing button
        // also gives false, so a false result doesn't show that the button is there.
        container->UpdateBarStates();
        ToolBar* bar = AnyBarOf(id);
        ToolBarPart* part = bar ? bar->FindCommand(id) : nullptr;
        return part && part->IsPressed();
    }
    bool Enabled(int32_t id)
    {
        // As in Pressed, a button that is missing counts as not enabled.
        container->UpdateBarStates();
        ToolBar* bar = AnyBarOf(id);
        ToolBarPart* part = bar ? bar->FindCommand(id) : nullptr;
        return part && part->IsEnabled();
    }

    static constexpr int32_t kWidth = 720;
    static constexpr int32_t kHeight = 420;
    bool ok = false;
    Application* app = nullptr;
    HWND host = nullptr;
    oglBaseContainer* container = nullptr;
    JobOpenGL3DView* view = nullptr;
    DynPtrArray<ItemStruct> items{true};
};

TEST_F(ContainerBarsTest, FeaturesDecideTheBarsAndTheirButtons)
{
    struct Case
    {
        uint32_t features;
        std::vector<int32_t> present;
        // Looked up with BarOf, so an id that sits in a drop-down alone counts as absent.
        std::vector<int32_t> absent;
    };
    const Case cases[] = {
        // The snap bar offers the rows of the default snap-button mask only.
        {0xFFFFFFFFu,
         {6003, 5979, 6006, 6014, 6020, 6039, 6043, 6044, 6045, 6046, 6077, 6172, 6042, 6052,
          6031, 6030, 6080, 6198, 6200, 6202, 6233},
         {6076, 6078, 6053, 6079, 6054}},
        // Clipboard without editing: the edit bar keeps copy and delete.
        {0x4, {6006, 6007, 6198, 6197}, {6003, 6005, 6200, 6202, 6014, 6052, 6031}},
        // Export without the run export.
        {0x8, {6200, 6201}, {6198, 6202, 6244, 6006}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.features);
        // The container goes before the boxes it shows, and both go before Open builds the next
        // set.
        delete container;
        container = nullptr;
        items.DeleteAll();
        // Open asks for all the bars whatever the features, so a missing button is down to the
        // feature bits.
        ASSERT_TRUE(Open(c.features));
        for (int32_t id : c.present)
            EXPECT_NE(nullptr, BarOf(id)) << id;
        for (int32_t id : c.absent)
            EXPECT_EQ(nullptr, BarOf(id)) << id;
    }
    // Bars are built once.
    const int32_t bars = container->BarCount();
    container->CreateSnapBar();
    container->CreateClipboardBar();
    EXPECT_EQ(bars, container->BarCount());
}

TEST_F(ContainerBarsTest, ButtonsRunTheirWordsAndCanBeUndone)
{
    ASSERT_TRUE(Open(0xFFFFFFFFu));
    ASSERT_TRUE(Click(6016));
    Pump(50);
    // Button 6016 gives preset 2 and 6020 below gives preset 6. Two different cameras are needed
    // for the undo at the end to have a step to return to.
    EXPECT_EQ(2, view->CurrentCamera().Preset());
    EXPECT_TRUE(Pressed(6016));
    EXPECT_FALSE(Pressed(6014));
    // The standard-views drop-down shows its button as the view bar does.
    ASSERT_TRUE(Click(6020));
    Pump(50);
    EXPECT_EQ(6, view->CurrentCamera().Preset());
    EXPECT_TRUE(Pressed(6020));
    // A style button, then undo of the camera step through the word.
    ASSERT_TRUE(Click(6031));
    Pump(50);
    EXPECT_EQ(JobOpenGL3DView::StyleWireframe, view->GetRenderStyle());
    EXPECT_TRUE(Pressed(6031));
    EXPECT_TRUE(container->ExecuteCommand(VokText(u"UNDO")));
    Pump(50);
    // Back at preset 2, although the style button was the last one pressed: UNDO passes over the
    // style change and takes back the camera step.
    EXPECT_EQ(2, view->CurrentCamera().Preset());
}

TEST_F(ContainerBarsTest, EditIdsNeedTheEditingFeature)
{
    // Without editing the MOVE id does not even look the word up.
    ASSERT_TRUE(Open(0x4));
    EXPECT_EQ(0, container->RunCommandId(6003));
    // The empty command line shows that the refused id did not start its word.
    EXPECT_TRUE(container->commandLine.IsEmpty());
    // Ids that stand for no command are answered with 0 as well.
    EXPECT_EQ(0, container->RunCommandId(0));
    EXPECT_EQ(0, container->RunCommandId(9999));
}

TEST_F(ContainerBarsTest, SnapButtonsToggleTheirFlagsAndGridAndOrthoExcludeEachOther)
{
    ASSERT_TRUE(Open(0xFFFFFFFFu));
    struct Step
    {
        int32_t id;
        uint32_t after;
    };
    // The steps build on each other, so their order matters. 6041 (32) and 6039 (4) replace one
    // another, and a second press of 6041 leaves 0. 6043 (1), 6077 (4096) and 6042 (256) add up to
    // 4353; pressing 6043 again takes off its 1 and leaves 4352.
    const Step steps[] = {{6041, 32},     {6039, 4},          {6041, 32},
                          {6041, 0},      {6043, 1},          {6077, 1 | 4096},
                          {6042, 1 | 4096 | 256}, {6043, 4096 | 256}};
    for (const Step& s : steps) {
        ASSERT_TRUE(Click(s.id)) << s.id;
        EXPECT_EQ(s.after, view->GetSnapFlags()) << s.id;
    }
    EXPECT_TRUE(Pressed(6077));
    EXPECT_TRUE(Pressed(6042));
    EXPECT_FALSE(Pressed(6043));
    EXPECT_FALSE(Pressed(6039));
    // The setup switch shows pressed while it is off.
    EXPECT_FALSE(Pressed(6204));
    ASSERT_TRUE(Click(6204));
    EXPECT_TRUE(Pressed(6204));
}

TEST_F(ContainerBarsTest, StyleButtonsAreEnabledByTheDrawingStyle)
{
    ASSERT_TRUE(Open(0xFFFFFFFFu));
    struct Case
    {
        int32_t style;
        bool transparency;
        bool hiddenLines;
        bool variants;
    };
    for (const Case& c : {Case{1, false, false, true}, Case{2, false, true, false},
                          Case{4, true, false, true}}) {
        view->SetRenderStyle(c.style);
        EXPECT_EQ(c.transparency, Enabled(6030)) << c.style;
        EXPECT_EQ(c.hiddenLines, Enabled(6241)) << c.style;
        EXPECT_EQ(c.variants, Enabled(6099)) << c.style;
    }
    // The view is still in style 4 from the last round of the loop. Turning this switch off must
    // disable 6033.
    view->hiddenLineAllowed = 0;
    EXPECT_FALSE(Enabled(6033));
    // A display variant from its drop-down.
    EXPECT_EQ(1, container->RunCommandId(6099));
    EXPECT_EQ(1, view->displayVariant);
}

TEST_F(ContainerBarsTest, ModeButtonsEndAWaitingInputWhereTheyMust)
{
    ASSERT_TRUE(Open(0xFFFFFFFFu));
    // Select while a point input runs in orbit mode: the input ends with 0,
    // then the view selects.
    Point3D point;
    int32_t modeDuring = 0;
    // GetPoint doesn't return until its input ends, so the step has to be set up beforehand and
    // run from the timer inside that wait. The mode is noted there to show that orbit, 4, was
    // really on when Select was clicked.
    TimedSteps steps({[&] {
                          view->SetMode(4);
                          modeDuring = view->GetMode();
                          Click(6052);
                      }});
    EXPECT_EQ(0, container->GetPoint(u"point", 0, 2, point));
    EXPECT_EQ(4, modeDuring);
    // Messages left over from the click are handled before the mode is read.
    Pump(60);
    EXPECT_EQ(1, view->GetMode());
    EXPECT_TRUE(Pressed(6052));
    // Orbit while a selection-type wait runs in select mode keeps the wait.
    int32_t stillWaiting = 0;
    // Two steps on separate ticks let the loop run on between them. The first switches to orbit
    // and notes that the wait is still there; the second ends it with 2, which RunCommandLoop
    // hands back. Without the second the loop would go on waiting.
    TimedSteps second({[&] {
                           view->SetMode(1);
                           container->RunCommandId(6047);
                           stillWaiting = container->IsWaitingForInput() ? 1 : 0;
                       },
                       [&] { container->EndInputWait(2); }});
    EXPECT_EQ(2, container->RunCommandLoop());
    EXPECT_EQ(1, stillWaiting);
    Pump(60);
    EXPECT_EQ(4, view->GetMode());
    EXPECT_TRUE(Pressed(6047));
    // Pressing the mode the view is in does nothing.
    EXPECT_EQ(0, container->RunCommandId(6047));
}

TEST_F(ContainerBarsTest, ViewOptionsAndSwitchesToggle)
{
    ASSERT_TRUE(Open(0xFFFFFFFFu));
    // Running an id twice must switch its option on and off again and be answered with 1 both
    // times.
    for (int32_t id : {6009, 6010, 6011, 6012, 6126, 6125, 6159, 6008, 6013}) {
        EXPECT_EQ(1, container->RunCommandId(id)) << id;
        EXPECT_TRUE(Pressed(id)) << id;
        EXPECT_EQ(1, container->RunCommandId(id)) << id;
        EXPECT_FALSE(Pressed(id)) << id;
    }
    // After the pairs of switches no bit may be left over; the single 6011 that follows then shows
    // its own bit, 16.
    EXPECT_EQ(0u, view->viewFlags);
    container->RunCommandId(6011);
    EXPECT_EQ(16u, view->viewFlags);
}

TEST_F(ContainerBarsTest, TheColouringListSetsTheViewsMode)
{
    ASSERT_TRUE(Open(0xFFFFFFFFu));
    ASSERT_NE(nullptr, container->colouringCombo);
    container->SetColouringMode(3);
    // The position in the list is not the mode's number: mode 3 is at index 2, and mode 0 at index
    // 4.
    EXPECT_EQ(2, SendMessageW(container->colouringCombo, CB_GETCURSEL, 0, 0));
    // The user picks the fifth entry, mode 0.
    SendMessageW(container->colouringCombo, CB_SETCURSEL, 4, 0);
    SendMessageW(container->Handle(), WM_COMMAND, MAKEWPARAM(6242, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(container->colouringCombo));
    // The view and the container each keep the mode, and the two must agree.
    EXPECT_EQ(0, view->colouringMode);
    EXPECT_EQ(0, container->colouringMode);
}

TEST_F(ContainerBarsTest, APictureShowsTheViewUnderItsBars)
{
    ASSERT_TRUE(Open(0xFFFFFFFFu));
    ASSERT_TRUE(Click(6020));
    Pump(50);
    view->SetRenderStyle(JobOpenGL3DView::StyleShaded);
    container->UpdateBarStates();
    RECT viewRect;
    GetWindowRect(view->Handle(), &viewRect);
    // Window rectangles come in screen coordinates. Mapped to the container's client area, as its
    // two corner points, the view can be compared with the bars and with kHeight.
    MapWindowPoints(nullptr, container->Handle(), reinterpret_cast<POINT*>(&viewRect), 2);
    // The bars take the top; the view the rest.
    EXPECT_GT(viewRect.top, 0);
    EXPECT_EQ(kHeight, viewRect.bottom);
    for (int32_t i = 0; i < container->BarCount(); ++i) {
        RECT r;
        GetWindowRect(container->BarAt(i)->Handle(), &r);
        MapWindowPoints(nullptr, container->Handle(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_LE(r.bottom, viewRect.top) << i;
        EXPECT_LE(r.right, kWidth) << i;
    }
    // A frame is rendered first because FramePixels is to hand out its pixels. The picture gets
    // them separately, along with the view's window.
    view->RenderFrame(1, 1);
    Pump(50);
    int32_t w = 0, h = 0, stride = 0;
    const uint8_t* bits = view->FramePixels(w, h, stride);
    ASSERT_NE(nullptr, bits);
    EXPECT_TRUE(VokTestWritePicture(container->Handle(), "view_container_bars.png", view->Handle(),
                                    bits, w, h, stride));
}

TEST_F(ContainerBarsTest, ViewKeysFollowTheFilterAndStepTheCamera)
{
    ASSERT_TRUE(Open(0xFFFFFFFFu));
    // App is null when an application existed before this fixture, and the hot keys are then not
    // counted.
    const int32_t keys = app ? app->HotKeyCount() : 0;
    DynArray<int32_t> filter;
    // The filter lets a single key through, so binding must add exactly one hot key.
    filter.InsertAt(VK_F3, -1);
    oglBaseContainer::BindViewKeys(container, container, &filter);
    if (app)
        EXPECT_EQ(keys + 1, app->HotKeyCount());
    oglBaseContainer::BindViewKeys(container, nullptr, nullptr);
    const double zoom = view->CurrentCamera().Zoom();
    EXPECT_EQ(1, container->RunCommandId(6131));
    // 6131 multiplies the zoom by 1.5 and 6132 takes that back, ending at the starting value.
    EXPECT_NEAR(zoom * 1.5, view->CurrentCamera().Zoom(), 1e-9);
    EXPECT_EQ(1, container->RunCommandId(6132));
    EXPECT_NEAR(zoom, view->CurrentCamera().Zoom(), 1e-9);
    // Re-centring brings the cursor point to the middle of the view.
    view->RenderFrame(1, 1);
    view->cursorPoint = Point3D(1500, 0, 300);
    EXPECT_EQ(1, container->RunCommandId(6130));
    view->RenderFrame(1, 1);
    RECT client;
    GetClientRect(view->Handle(), &client);
    double x = 0, y = 0;
    ASSERT_TRUE(view->WorldToScreen(view->cursorPoint, x, y));
    // Two pixels of leeway allow for rounding to whole pixels.
    EXPECT_NEAR(client.right / 2.0, x, 2.0);
    EXPECT_NEAR(client.bottom / 2.0, y, 2.0);
}

TEST_F(ContainerBarsTest, AnAnimatedStandardViewSwingsToItsCamera)
{
    ASSERT_TRUE(Open(0xFFFFFFFFu));
    view->SetStandardView(0, 0, 1, 1);
    // With 1 as the second argument, where the call above has 0, the change is left for
    // AnimateCamera to carry out.
    view->SetStandardView(6, 1, 1, 1);
    const int32_t frames = view->AnimateCamera(150);
    // At least two frames show that the view swung over and did not jump in one.
    EXPECT_GE(frames, 2);
    EXPECT_EQ(6, view->CurrentCamera().Preset());
    EXPECT_EQ(0, view->transitionPending);
    // The transition is used up by the first run, so a second has no frames to show.
    EXPECT_EQ(0, view->AnimateCamera(150));
}

} // namespace
