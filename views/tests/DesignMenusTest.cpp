// The design-mode menu bars and the design command dispatcher, driven as a
// user drives them: clicks posted to the bar, its pop-ups, the service
// buttons and the 3D view.
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <vector>

#include "app/Application.h"
#include "database/VokDatabase.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceList.h"
#include "database/services/ServicingInfo.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemButtonPane.h"
#include "database/services/SystemTabs.h"
#include "design/ButtonLookupTable.h"
#include "design/DesignConstraints.h"
#include "design/DesignFitting.h"
#include "design/DesignObj.h"
#include "design/tests/FillTestSupport.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"
#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/VokTestPicture.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/CamDesignInterface.h"
#include "views/design/DesignModeCommands.h"
#include "views/design/DesignModePane.h"
#include "views/design/DesignObjSizing.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"

namespace {

using Cmd = DesignModeCommands;

// Builds an item whose model is one horizontal facet at z = 0, from -1000 to 11000 in x and -1000
// to 6000 in y. The points clicked in the tests below, x 0 to 5000 and y 2000 to 5000, all lie
// above it. The caller inserts the item into the job's list.
ItemStruct* FloorSlab(uint64_t handle)
{
    ItemStruct* item = new ItemStruct();
    item->handle = handle;
    item->pattern = new Pattern(item);
    Pattern3D* model = new Pattern3D(item->pattern);
    item->pattern->model3D = model;
    const Point3D c[4] = {Point3D(-1000, -1000, 0), Point3D(11000, -1000, 0),
                          Point3D(11000, 6000, 0), Point3D(-1000, 6000, 0)};
    Facet3D* face = new Facet3D();
    face->SetCorners(&c[0], &c[1], &c[2], &c[3]);
    model->Faces().InsertAt(face, -1);
    Matrix3D placement;
    item->SetTransform(placement);
    return item;
}

// Puts a job view and a design pane side by side in one host window. The helpers only post input
// to the message queue; Pump() then runs it. Input meant for a waiting command goes through
// WhenRunning(), because clicks posted straight after a menu choice could be reached before the
// command asks for them.
class DesignMenusFixture : public ::testing::Test
{
protected:
    // Leaves ok false when OpenGL, a window or the bar cannot be had. After the early return view,
    // pane, di and bar are still null, so each test has to assert ok before it touches them.
    void SetUp() override
    {
        // Sections are sized by the service's constraint sets. The set goes in before any line is
        // drawn, so that the sizing in the resize test has limits to work with.
        DesignConstraints* set = new DesignConstraints();
        set->name = u"Main";
        set->shape = 3;
        set->SetVelocityRange(REALRange(6, 2, REALRange::Unset));
        set->SetPressureGradientRange(REALRange(1, REALRange::Unset, REALRange::Unset));
        ducts.service->constraints.InsertAt(set, -1);

        ok = OpenGLLib.IsLoaded() || OpenGLLib.LoadOpenGL();
        // Only an application made here is kept in app. When one exists already, app stays null
        // and TearDown() leaves that instance alone.
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"design"), WS_POPUP | WS_VISIBLE, 0, 0,
                               kWidth + kPaneWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
        job.items.InsertAt(FloorSlab(1), -1);
        container = new JobOpenGL3DViewContainer(nullptr, nullptr, &job, 0xFFFFFFFFu);
        RECT rect = {0, 0, kWidth, kHeight};
        // The tests run left to right and stop at the first failure, so no page is created without
        // OpenGL or a host, and View() is asked only once CreatePage() has succeeded.
        ok = ok && host && container->CreatePage(host, rect) && container->View()->HasContext();
        if (!ok)
            return;
        container->AddViewCommands();
        view = container->View();
        pane = new DesignModePane(nullptr);
        RECT paneRect = {kWidth, 0, kWidth + kPaneWidth, kHeight};
        ok = pane->CreatePane(host, paneRect);
        di = new CamDesignInterface(2128541349, &job, container, pane, nullptr);
        pane->SetInterface(di);
        pane->SetServiceNumber(ducts.service->id);
        // Click() turns job points into pixels through this view, so the view direction is set and
        // a frame drawn before a test posts its first click.
        container->SetStandardView(7, 0, 1, 1);
        view->RenderFrame(1, 1);
        bar = pane->Commands() ? pane->Commands()->DesignBar() : nullptr;
        ok = ok && bar && bar->Handle();
        helper = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                                 reinterpret_cast<LPCWSTR>(u""), WS_POPUP, 0, 0, 1, 1, nullptr,
                                 nullptr, nullptr, nullptr);
        // The fixture pointer is stored before the window procedure is replaced, so HelperProc
        // finds it from its first message on.
        SetWindowLongPtrW(helper, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(helper, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HelperProc));
    }
    void TearDown() override
    {
        // A test that stops half way can leave the mouse captured. The capture is given up while
        // the windows still exist.
        if (GetCapture())
            ReleaseCapture();
        // The helper goes first: its user data points to this fixture, and an action still waiting
        // in the queue must not run on the objects deleted below.
        if (helper)
            DestroyWindow(helper);
        // Reverse order of creation: the interface was given both the container and the pane, and
        // the host is the parent window of the page and the pane, so it is destroyed after them.
        delete di;
        delete pane;
        delete container;
        if (host)
            DestroyWindow(host);
        // The global pointer is cleared before the object behind it is deleted.
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }

    static LRESULT CALLBACK HelperProc(HWND window, UINT message, WPARAM w, LPARAM l)
    {
        auto* self = reinterpret_cast<DesignMenusFixture*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // WPARAM is an index into actions. An index out of range, or a message without a fixture,
        // falls through to the default procedure.
        if (message == WM_APP && self && w < self->actions.size()) {
            self->actions[w]();
            return 1;
        }
        return DefWindowProcW(window, message, w, l);
    }
    // Runs the action when the posted message is reached (inside a prompt
    // when one waits then).
    void Later(std::function<void()> action)
    {
        actions.push_back(std::move(action));
        // The index posted is that of the entry just added, 0 for the first action. Entries are
        // not removed while the fixture lives, so an index still names its own action when the
        // message is reached.
        PostMessageW(helper, WM_APP, actions.size() - 1, 0);
    }

    // Runs the action once the command runs (a menu choice reaches the
    // pane only after the menu has closed).
    void WhenRunning(int32_t command, std::function<void()> action, int32_t tries = 500)
    {
        // Polls by posting itself again: each try goes to the end of the queue, so messages
        // already waiting are handled in between. With the default 500 the action runs at the
        // latest on the 501st try even if the command never started; the test then fails on its
        // expectations instead of polling without end.
        Later([this, command, action, tries] {
            if (pane->GetCurrentCommand() == command || tries <= 0)
                action();
            else
                WhenRunning(command, action, tries - 1);
        });
    }
    // Returns after 20 empty looks at the queue in a row, about 1 ms or more apart, or after 10
    // seconds. The time is checked only between messages, so a dispatched message that waits for
    // input inside its handler is not cut short.
    void Pump()
    {
        MSG msg;
        const DWORD start = GetTickCount();
        int32_t idle = 0;
        while (idle < 20 && GetTickCount() - start < 10000) {
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
                // A WM_TIMER without a window comes from a thread timer. Were it counted as work,
                // a steady ticker could keep resetting idle until the 10 second limit.
                if (!(msg.message == WM_TIMER && !msg.hwnd))
                    idle = 0;
            } else {
                Sleep(1);
                ++idle;
            }
        }
    }
    static void PostClick(HWND window, int32_t x, int32_t y)
    {
        // The coordinates are relative to the window's client area. Nothing has been handled when
        // this returns; the caller must pump or leave the messages to a later Pump().
        const LPARAM where = MAKELPARAM(x, y);
        PostMessageW(window, WM_MOUSEMOVE, 0, where);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
        PostMessageW(window, WM_LBUTTONUP, 0, where);
    }
    // A click on the bar's sub-menu, opening it.
    Menu* OpenMenu(int32_t index)
    {
        // Clicks the middle of the bar entry and runs the queue. The result is whatever pop-up is
        // open afterwards, null if none, so callers compare it with the sub-menu they expect.
        const IntRect r = bar->GetPartRect(index);
        PostClick(bar->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Pump();
        return bar->GetOpenChild();
    }
    // Opens the sub-menu holding the command and clicks its item.
    void Choose(int32_t command)
    {
        // The first sub-menu that holds the command is used. The click on the item is left in the
        // queue on purpose: the caller can still post a WhenRunning() action behind it before the
        // command starts.
        for (int32_t i = 0; i < bar->GetPartCount(); ++i) {
            Menu* sub = bar->GetSubMenu(i);
            const int32_t at = sub ? sub->IndexOfCommand(command) : -1;
            if (at < 0)
                continue;
            // A failed assertion here leaves only Choose(), not the test that called it; the test
            // goes on and reports its own failures too.
            ASSERT_EQ(sub, OpenMenu(i));
            ASSERT_TRUE(sub->GetPart(at)->IsEnabled()) << command;
            const IntRect r = sub->GetPartRect(at);
            PostClick(sub->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            return;
        }
        FAIL() << "no item " << command;
    }
    // A second click on the open entry closes its pop-up.
    void CloseMenus()
    {
        // The open pop-up is asked for again on each pass, since the click in the body closes it;
        // the remaining passes then do nothing.
        for (int32_t i = 0; i < bar->GetPartCount(); ++i)
            if (bar->GetOpenChild() && bar->GetSubMenu(i) == bar->GetOpenChild()) {
                const IntRect r = bar->GetPartRect(i);
                PostClick(bar->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
                Pump();
            }
        EXPECT_EQ(nullptr, bar->GetOpenChild());
        EXPECT_FALSE(bar->IsActive());
    }
    bool Enabled(int32_t command)
    {
        // A command that has no part on the bar counts as not enabled.
        MenuBarPart* part = bar->FindPart(command);
        return part && part->IsEnabled();
    }
    void Click(const Point3D& at)
    {
        double x = 0, y = 0;
        ASSERT_TRUE(view->WorldToScreen(at, x, y));
        // Adding 0.5 before the cut to int rounds to the nearest pixel, so 123.6 becomes 124. The
        // point the view computes back is therefore slightly off, which is why positions are
        // compared with a tolerance of 60.
        const LPARAM where = MAKELPARAM(int(x + 0.5), int(y + 0.5));
        PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, where);
        PostMessageW(view->Handle(), WM_LBUTTONUP, 0, where);
    }
    void Key(WPARAM key)
    {
        PostMessageW(view->Handle(), WM_KEYDOWN, key, 1);
        // The top two bits mark the key as down before and now being released, as Windows sends it
        // for a real key-up; the low 1 is the repeat count.
        PostMessageW(view->Handle(), WM_KEYUP, key, 0xC0000001);
    }
    // Draws one line from (0, 2000) to (5000, 2000) at 2700 from the menu.
    void DrawOneLine()
    {
        pane->SetLevel(2700);
        Choose(Cmd::CmdDraw);
        // Return finishes the run of points and Escape then ends the command. Without the Escape
        // the command would go on waiting for another run.
        WhenRunning(Cmd::CmdDraw, [this] {
            Click(Point3D(0, 2000, 2700));
            Click(Point3D(5000, 2000, 2700));
            Key(VK_RETURN);
            Key(VK_ESCAPE);
        });
        Pump();
    }
    void PressServiceButton(const ScriptCmds* button)
    {
        SystemButtonPane* buttons = pane->ButtonTabs()->GetPane();
        for (int32_t i = 0; i < buttons->ButtonCount(); ++i)
            if (pane->ButtonTabs()->GetButton(i) == button) {
                const RECT r = buttons->ButtonRect(i);
                PostClick(buttons->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
                MSG msg;
                // Only messages for the button pane are run here. The command that the press posts
                // elsewhere stays queued, ahead of the clicks and keys the test posts next.
                while (PeekMessageW(&msg, buttons->Handle(), 0, 0, PM_REMOVE)) {
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                }
                return;
            }
        // Records the failure without returning from the test.
        ADD_FAILURE() << "button not on the tabs";
    }
    // Looks the design object up by its id on each call. The tests fetch it again after a command
    // or an undo instead of relying on an earlier pointer.
    DesignObj* Current() { return di->FindDesignObject(pane->CurrentDesignId()); }

    static constexpr int32_t kWidth = 560;
    static constexpr int32_t kHeight = 760;
    // Wide enough for the whole bar.
    static constexpr int32_t kPaneWidth = 360;
    DuctworkService ducts;
    bool ok = false;
    Application* app = nullptr;
    HWND host = nullptr;
    HWND helper = nullptr;
    // The job and the service data are members, so they outlive the container, pane and interface
    // that TearDown() deletes.
    ManualNestJob job;
    JobOpenGL3DViewContainer* container = nullptr;
    JobOpenGL3DView* view = nullptr;
    DesignModePane* pane = nullptr;
    CamDesignInterface* di = nullptr;
    Menu* bar = nullptr;
    // Many of the actions capture a test's locals by reference, so a test has to pump its actions
    // before those locals go out of scope.
    std::vector<std::function<void()>> actions;
};

TEST_F(DesignMenusFixture, TheBarShowsInDesignModeAndItsChoicesDrawSizeFillAndCloseTheMode)
{
    ASSERT_TRUE(ok);
    EXPECT_FALSE(IsWindowVisible(bar->Handle()));
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    EXPECT_TRUE(IsWindowVisible(bar->Handle()));
    EXPECT_FALSE(IsWindowVisible(pane->Commands()->MslBar()->Handle()));
    EXPECT_EQ(4, bar->GetPartCount());
    // The tools start below the bar.
    RECT barRect = {}, level = {};
    GetWindowRect(bar->Handle(), &barRect);
    GetWindowRect(GetDlgItem(pane->Handle(), DesignModePane::IdLevel), &level);
    EXPECT_GE(level.top, barRect.bottom);

    // Draw from the menu: the bar is green while the user draws, and the
    // run is one undo step.
    const int32_t steps = view->UndoCount();
    pane->SetLevel(2700);
    Choose(Cmd::CmdDraw);
    RGBColour whileDrawing;
    // Both start values are wrong answers: if the action never runs, command 0 and an open menu
    // make the expectations below fail.
    int32_t commandWhileDrawing = 0;
    bool menuOpenWhileDrawing = true;
    // Runs while the command waits for its points, so the colour and the menu state are read in
    // the middle of the drawing.
    WhenRunning(Cmd::CmdDraw, [&] {
        whileDrawing = bar->GetBackColour();
        commandWhileDrawing = pane->GetCurrentCommand();
        menuOpenWhileDrawing = bar->GetOpenChild() != nullptr || bar->IsActive();
        Click(Point3D(0, 2000, 2700));
        Click(Point3D(5000, 2000, 2700));
        Click(Point3D(5000, 5000, 2700));
        Key(VK_RETURN);
        Key(VK_ESCAPE);
    });
    Pump();
    EXPECT_EQ(Cmd::CmdDraw, commandWhileDrawing);
    // The choice ran once its menu had closed.
    EXPECT_FALSE(menuOpenWhileDrawing);
    EXPECT_TRUE(whileDrawing == RGBColour(0, 255, 0));
    EXPECT_FALSE(bar->GetBackColour() == RGBColour(0, 255, 0));
    EXPECT_FALSE(pane->IsCommandRunning());
    ASSERT_NE(nullptr, Current());
    EXPECT_EQ(2, Current()->sections.Count());
    // Three clicks gave two sections but only one undo step.
    EXPECT_EQ(steps + 1, view->UndoCount());
    EXPECT_TRUE(VokTestWritePicture(pane->Handle(), "views-design-menu-bar.png"));

    // Opening a menu while the user draws ends the drawing prompt.
    Choose(Cmd::CmdDraw);
    WhenRunning(Cmd::CmdDraw, [&] {
        // No point has been clicked in this second drawing, so ending it adds no lines and the
        // undo count checked below stays the same.
        const IntRect r = bar->GetPartRect(3);
        PostClick(bar->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    });
    Pump();
    EXPECT_FALSE(pane->IsCommandRunning());
    EXPECT_NE(Cmd::CmdDraw, pane->GetCurrentCommand());
    EXPECT_EQ(bar->GetSubMenu(3), bar->GetOpenChild());
    CloseMenus();
    EXPECT_EQ(steps + 1, view->UndoCount());

    // The node menu's sizing item opens the sizing dialog on the line.
    Choose(Cmd::CmdSizing);
    Pump();
    ASSERT_NE(nullptr, di->sizingDialog);
    EXPECT_TRUE(IsWindowVisible(di->sizingDialog->Handle()));
    di->sizingDialog->Show(SW_HIDE);

    // Fill from the tools menu: the fittings join the job as one step, and
    // undo takes them back.
    const int32_t items = job.items.Count();
    Choose(Cmd::CmdFill);
    Pump();
    EXPECT_GT(job.items.Count(), items);
    EXPECT_EQ(steps + 2, view->UndoCount());
    container->Undo();
    Pump();
    EXPECT_EQ(items, job.items.Count());
    EXPECT_EQ(2, Current()->sections.Count());

    // Clear fittings: the fill goes again as a step of its own.
    Choose(Cmd::CmdFill);
    Pump();
    ASSERT_GT(job.items.Count(), items);
    // Read again after the undo and the second fill, so that the check on clearing does not depend
    // on how those two changed the count.
    const int32_t filledSteps = view->UndoCount();
    Choose(Cmd::CmdClearFittings);
    Pump();
    EXPECT_EQ(items, job.items.Count());
    EXPECT_EQ(filledSteps + 1, view->UndoCount());

    // The bar's close button leaves design mode.
    const IntRect close = bar->GetCaptionButtonRect(0);
    // An empty rectangle would put the click somewhere other than on the button, so the width is
    // checked first.
    ASSERT_GT(close.right, close.left);
    PostClick(bar->Handle(), (close.left + close.right) / 2, (close.top + close.bottom) / 2);
    Pump();
    EXPECT_EQ(DesignModePane::ModeIdle, pane->GetMode());
    EXPECT_FALSE(IsWindowVisible(bar->Handle()));
}

TEST_F(DesignMenusFixture, ItemsWithoutTheirOperationStayGreyedAndALockedLineGreysItsEdits)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    DrawOneLine();
    ASSERT_EQ(1, Current()->sections.Count());

    // For each command, whether its item is enabled on an unlocked line and on a locked one.
    // Locking greys draw, move, fill and resize; deleting, sizing and reapplying the service stay
    // available; the rest are grey both times.
    struct Case
    {
        int32_t command;
        bool open, locked;
    } cases[] = {
        {Cmd::CmdDraw, true, false},         {Cmd::CmdMove, true, false},
        {Cmd::CmdDeleteLines, true, true},   {Cmd::CmdSizing, true, true},
        {Cmd::CmdFill, true, false},         {Cmd::CmdReapplyService, true, true},
        {Cmd::CmdEditConstraints, false, false}, {Cmd::CmdLineEditor, false, false},
        {Cmd::CmdReservedA, false, false},   {Cmd::CmdSaveTemplate, false, false},
        {Cmd::CmdManageTemplates, false, false}, {Cmd::CmdSpeedPad, false, false},
        {Cmd::CmdResize, true, false},      {Cmd::CmdFirstSwitch, false, false},
    };
    // Each time a menu opens its items are set afresh.
    for (int32_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 1)
            Current()->flags |= 1;  // locked: no longer filled or edited
        // The flag alone changes nothing on the bar. Each menu has to be opened once after it is
        // set before Enabled() gives the new state.
        for (int32_t i = 0; i < bar->GetPartCount(); ++i) {
            ASSERT_NE(nullptr, OpenMenu(i)) << i;
            CloseMenus();
        }
        for (const Case& c : cases)
            EXPECT_EQ(pass == 0 ? c.open : c.locked, Enabled(c.command)) << c.command;
    }
    Current()->flags &= ~1;

    // A click on a greyed item runs nothing and the item stays greyed.
    Menu* lines = bar->GetSubMenu(0);
    ASSERT_EQ(lines, OpenMenu(0));
    EXPECT_TRUE(VokTestWritePicture(lines->Handle(), "views-design-menu-lines.png"));
    const int32_t at = lines->IndexOfCommand(Cmd::CmdEditConstraints);
    ASSERT_GE(at, 0);
    const int32_t steps = view->UndoCount();
    const IntRect r = lines->GetPartRect(at);
    // Posted directly, because Choose() asserts that the item is enabled.
    PostClick(lines->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
    EXPECT_EQ(steps, view->UndoCount());
    EXPECT_FALSE(pane->IsCommandRunning());
    EXPECT_FALSE(Enabled(Cmd::CmdEditConstraints));
    CloseMenus();
    EXPECT_FALSE(bar->IsActive());
}

TEST_F(DesignMenusFixture, AServiceButtonInDesignModePlacesItsItemAndPlaceCommandsNeedOne)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    DrawOneLine();
    ASSERT_EQ(2, Current()->nodes.Count());
    ASSERT_TRUE(pane->AreButtonTabsShown());
    ScriptCmds* grille = nullptr;
    ScriptCmds* tee = nullptr;
    // The buttons are found by their code, not by position, so the order on the tabs does not
    // matter. A tab position may give no button.
    for (int32_t i = 0; i < pane->ButtonTabs()->GetPane()->ButtonCount(); ++i) {
        ScriptCmds* button = pane->ButtonTabs()->GetButton(i);
        if (button && button->code.EqualsExact(VokText(u"GRILLE")))
            grille = button;
        if (button && button->code.EqualsExact(VokText(u"TEE")))
            tee = button;
    }
    ASSERT_NE(nullptr, grille);
    ASSERT_NE(nullptr, tee);
    const int32_t steps = view->UndoCount();

    // A place command without a button does nothing.
    EXPECT_EQ(1, pane->PostDesignCommand(28212, nullptr, false));
    Pump();
    // The 1 returned above says only that the command was posted. Without a button it then ends
    // with no undo step and the command state as it was.
    EXPECT_EQ(steps, view->UndoCount());
    EXPECT_EQ(DesignModePane::NoCommandYet, pane->GetCurrentCommand());

    // The grille's code is the service's terminal: its press asks for an
    // open end and the end clicked becomes the grille's terminal.
    PressServiceButton(grille);
    // The press has already been handled, so the command it posted is queued before this click and
    // asks for it. The point is the line's second node, which is index 1.
    Click(Point3D(5000, 2000, 2700));
    Key(VK_ESCAPE);
    Pump();
    DesignObj* design = Current();
    ASSERT_TRUE(design->nodes.Items()[1]->IsTerminal());
    EXPECT_EQ(std::u16string(u"GRILLE"), std::u16string(design->nodes.Items()[1]->GetName().CStr()));
    EXPECT_FALSE(design->nodes.Items()[0]->IsTerminal());
    EXPECT_EQ(steps + 1, view->UndoCount());

    // Another button goes on the line where it is clicked, named by its code.
    PressServiceButton(tee);
    Click(Point3D(2500, 2000, 2700));
    Key(VK_ESCAPE);
    Pump();
    design = Current();
    ASSERT_EQ(1, design->fittings.Count());
    EXPECT_EQ(std::u16string(u"TEE"), std::u16string(design->fittings.Items()[0]->GetName().CStr()));
    EXPECT_NEAR(2500, design->fittings.Items()[0]->Position.x, 60);
    EXPECT_EQ(steps + 2, view->UndoCount());

    // A place command of a terminal class makes the tee a terminal for the
    // call: the other open end takes it, and the button keeps its kind.
    tee->buttonKind = LineNode::KindHanger;
    EXPECT_EQ(1, pane->PostDesignCommand(28212, tee, false));
    Click(Point3D(0, 2000, 2700));
    Key(VK_ESCAPE);
    Pump();
    EXPECT_TRUE(Current()->nodes.Items()[0]->IsTerminal());
    // The tee counts as a terminal only while the command runs; its own kind must be back
    // afterwards, or later presses would place it differently.
    EXPECT_EQ(LineNode::KindHanger, tee->buttonKind);
    // One step each for the grille, the tee on the line and the tee as a terminal.
    EXPECT_EQ(steps + 3, view->UndoCount());
    EXPECT_EQ(DesignModePane::NoCommandYet, pane->GetCurrentCommand());

    // Nothing is posted while idle.
    pane->LeaveDesignMode();
    EXPECT_EQ(0, pane->PostDesignCommand(Cmd::CmdFill, nullptr, false));
}

TEST_F(DesignMenusFixture, TheNodeAndLineChoicesAskInTheViewAndMakeOneStepEach)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    // The click, and whether the finish key ends the picking.
    struct Case
    {
        int32_t command;
        Point3D click;
        bool finish;
        std::function<bool(DesignObj&)> done;
    } cases[] = {
        {Cmd::CmdPlaceSource, Point3D(5000, 2000, 2700), false,
         [](DesignObj& d) { return d.sourceNode == 1; }},
        {Cmd::CmdDeleteLines, Point3D(2500, 2000, 2700), true,
         [](DesignObj& d) { return d.sections.Count() == 0; }},
    };
    DrawOneLine();
    // Each case ends by undoing its own change, so the next one starts from the same single line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(1, Current()->sections.Count());
        const int32_t steps = view->UndoCount();
        Choose(c.command);
        WhenRunning(c.command, [&] {
            Click(c.click);
            // Return confirms the picked lines and has to come before Escape, which on its own
            // would drop the picking and delete nothing.
            if (c.finish)
                Key(VK_RETURN);
            Key(VK_ESCAPE);
        });
        Pump();
        EXPECT_TRUE(c.done(*Current()));
        EXPECT_EQ(steps + 1, view->UndoCount());
        EXPECT_FALSE(pane->IsCommandRunning());
        container->Undo();
        Pump();
        // The same test must fail again after the undo, which shows that the command made the
        // change and that one step takes it back.
        EXPECT_FALSE(c.done(*Current()));
    }
}

TEST_F(DesignMenusFixture, ResizeFittingsRefitsTheNodesWhoseSizesChangedAsOneStep)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    pane->SetLevel(2700);
    Choose(Cmd::CmdDraw);
    WhenRunning(Cmd::CmdDraw, [&] {
        Click(Point3D(0, 2000, 2700));
        Click(Point3D(5000, 2000, 2700));
        Click(Point3D(5000, 5000, 2700));
        Key(VK_RETURN);
        Key(VK_ESCAPE);
    });
    Pump();
    Choose(Cmd::CmdFill);
    Pump();
    DesignObj* design = Current();
    ASSERT_EQ(3, design->nodes.Count());
    LineNode* bend = design->nodes.Items()[1];
    ASSERT_EQ(1, bend->Expansion.ItemCount());
    // The handle is kept rather than the item, because the item itself leaves the job when the
    // bend is refitted.
    const uint64_t filled = bend->Expansion.GetItem(0)->handle;

    // A flow at the end sizes the lines up: the bend is due for refitting.
    DynArray<int32_t> ends;
    DynArray<double> flows;
    // The two lists run in parallel: node 2, the open end of the second line, gets a flow of 1.5.
    ends.InsertAt(2, -1);
    flows.InsertAt(1.5, -1);
    ASSERT_TRUE(di->SizeWithFlows(pane->CurrentDesignId(), ends, flows));
    design = Current();
    bend = design->nodes.Items()[1];
    ASSERT_TRUE(bend->NeedsFill);
    // Counted after the sizing, so that only what the resize command does is measured.
    const int32_t steps = view->UndoCount();
    const int32_t items = job.items.Count();

    Choose(Cmd::CmdResize);
    Pump();
    design = Current();
    bend = design->nodes.Items()[1];
    ASSERT_EQ(1, bend->Expansion.ItemCount());
    EXPECT_NE(filled, bend->Expansion.GetItem(0)->handle);
    // The old bend left the job; the new end terminal took its grille.
    EXPECT_EQ(nullptr, di->FindJobItem(int64_t(filled)));
    // The new bend replaces the old one, which leaves the count alone; the grille at the end that
    // became a terminal adds the one item.
    EXPECT_EQ(items + 1, job.items.Count());
    EXPECT_EQ(steps + 1, view->UndoCount());
    container->Undo();
    Pump();
    bend = Current()->nodes.Items()[1];
    ASSERT_EQ(1, bend->Expansion.ItemCount());
    EXPECT_EQ(filled, bend->Expansion.GetItem(0)->handle);
    EXPECT_NE(nullptr, di->FindJobItem(int64_t(filled)));
    EXPECT_EQ(items, job.items.Count());
}

TEST_F(DesignMenusFixture, ReapplyServiceGivesTheLineThePanesServiceAsOneUndoStep)
{
    ASSERT_TRUE(ok);
    ServiceList& services = VokDatabase::Get()->services->services;
    // AddNew() gives the new service's id, by which the service is then found in the same list.
    ServiceType* extract = services.FindService(services.AddNew());
    ASSERT_NE(nullptr, extract);
    extract->name = u"Extract";
    extract->templateId = ducts.service->templateId;
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    DrawOneLine();
    ASSERT_EQ(ducts.service->id, Current()->serviceId);
    const int32_t steps = view->UndoCount();

    // The line's own service already: nothing changes, no step.
    Choose(Cmd::CmdReapplyService);
    Pump();
    // Choosing the command is allowed here, but a line that already has the pane's service must
    // not gain an empty undo step.
    EXPECT_EQ(steps, view->UndoCount());

    pane->SetServiceNumber(extract->id);
    Choose(Cmd::CmdReapplyService);
    Pump();
    EXPECT_EQ(extract->id, Current()->serviceId);
    EXPECT_EQ(steps + 1, view->UndoCount());
    container->Undo();
    Pump();
    EXPECT_EQ(ducts.service->id, Current()->serviceId);
}

TEST(DesignModeCommands, AButtonPlacesATerminalByItsKindOrByTheServicesTerminalLookup)
{
    ServiceType service(7, u"Supply");
    // This entry maps the name Terminal to the code GRILLE, so a button with that code is a
    // terminal only for a caller that passes this service.
    ButtonLookupEntry* entry = new ButtonLookupEntry();
    entry->name = u"Terminal";
    entry->AddMapping(u"GRILLE");
    service.buttonLookups.entries.InsertAt(entry, -1);
    // Terminal kinds give a terminal with or without a service, and a hanger gives a fitting. With
    // kind 0 the code decides: GRILLE needs the service's lookup, while the code Terminal itself
    // is enough without one.
    struct Case
    {
        int32_t kind;
        const char16_t* code;
        bool withService;
        int32_t type;
    } cases[] = {
        {LineNode::KindTerminal, u"X", true, CamDesignInterface::PlaceTerminalNode},
        {LineNode::KindWallTerminal, u"X", false, CamDesignInterface::PlaceTerminalNode},
        {6, u"X", true, CamDesignInterface::PlaceTerminalNode},
        {LineNode::KindHanger, u"X", true, CamDesignInterface::PlaceFittingNode},
        {0, u"GRILLE", true, CamDesignInterface::PlaceTerminalNode},
        {0, u"GRILLE", false, CamDesignInterface::PlaceFittingNode},
        {0, u"Terminal", false, CamDesignInterface::PlaceTerminalNode},
        {0, u"TEE", true, CamDesignInterface::PlaceFittingNode},
    };
    for (const Case& c : cases) {
        ScriptCmds button(c.code);
        button.code = c.code;
        button.buttonKind = c.kind;
        EXPECT_EQ(c.type, Cmd::ButtonPlaceType(button, c.withService ? &service : nullptr))
            << c.kind << " " << (c.withService ? 1 : 0);
    }
    // The classes do not follow the command numbers by a fixed offset: 28206 gives 0 but 28211,
    // five further on, gives 10, and 28215 gives -1. Single values are therefore checked.
    EXPECT_EQ(0, Cmd::PlaceClass(28206));
    EXPECT_EQ(10, Cmd::PlaceClass(28211));
    EXPECT_EQ(-1, Cmd::PlaceClass(28215));
    EXPECT_EQ(17, Cmd::PlaceClass(28221));
}

}  // namespace
