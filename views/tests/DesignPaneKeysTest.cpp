// The design-mode pane's keypads, its design and design-info tabs, its hot
// keys, Tab among its parts and the ways design starts on a line, driven by
// posted clicks and keys beside a 3D view.
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ProgramPaths.h"
#include "app/StorableFile.h"
#include "database/VokDatabase.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemButtonPane.h"
#include "database/services/SystemTabs.h"
#include "design/DesignConstraints.h"
#include "design/DesignObj.h"
#include "design/LineSection.h"
#include "design/tests/FillTestSupport.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "gui/menus/KeypadLayout.h"
#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"
#include "gui/menus/NumpadInfo.h"
#include "gui/menus/PopupNumPad.h"
#include "gui/menus/TabBar.h"
#include "item/ItemStruct.h"
#include "job/tests/ItemInfoPanelSteps.h"
#include "reports/layout/DataDictionary.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/VokTestFolder.h"
#include "testing/VokTestPicture.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/CamDesignInterface.h"
#include "views/design/DesignModeCommands.h"
#include "views/design/DesignModePane.h"
#include "views/design/EnterDesignInfo.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"

namespace {

// Builds an item whose 3D model is one flat face, 12000 by 7000, at height 0. Runs drawn at 2700
// therefore lie well above it. The pattern is made with its item and the model with its pattern,
// so they have to be created in that order, and the caller gets the finished item to put in the
// job.
ItemStruct* Floor(uint64_t handle)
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

// A keypad page of captioned keys in a grid, each typing its caption.
bool WritePad(const std::u16string& path, int32_t columns, int32_t rows, int32_t w, int32_t h,
              const std::vector<const char16_t*>& keys)
{
    // The layout is reset before the grid, button size and gaps are set, so the page holds nothing
    // but what this function gives it.
    KeypadLayout layout;
    layout.Reset();
    layout.SetGrid(columns, rows);
    layout.SetButtonSize(w, h);
    layout.SetGaps(1, 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        KeypadButton* key = new KeypadButton;
        key->SetCaption(keys[i]);
        // Keys fill the grid row by row. With three columns, key 4 (the "E" of the service pad)
        // goes to column 4 % 3 = 1 and row 4 / 3 = 1.
        key->SetCell(int32_t(i) % columns, int32_t(i) / columns);
        key->SetSpan(1, 1);
        // One keystroke is stored per character, in caption order, so the size pad key "200" types
        // 2, 0, 0.
        for (const char16_t* c = keys[i]; *c; ++c)
            key->Keystrokes().InsertAt(uint32_t(*c), -1);
        layout.AddButton(key);
    }
    // The result tells whether the page reached the disk. SetUp folds it into ok, and other tests
    // assert it.
    return WriteStorableFile(&layout, path.c_str());
}

// Puts a 3D view and a design-mode pane side by side in one host window, with a job, a service and
// keypad pages of its own. Tests queue input with Key, Click and Later, then let Pump dispatch it.
// That order matters because a drawing or picking command reads its input from the same message
// queue, so its clicks and closing keys must already be there, or be posted by a queued action.
class DesignPaneKeysFixture : public ::testing::Test
{
protected:
    // Setup stops early when OpenGL, the pad files, the host or the view's page fails. The later
    // pointers then stay null and ok stays false, which is why the tests assert ok before they
    // touch pane, view or di.
    void SetUp() override
    {
        DesignConstraints* set = new DesignConstraints();
        set->name = u"Main";
        set->shape = 3;
        set->SetVelocityRange(REALRange(6, 2, REALRange::Unset));
        // The constraint set joins the service before SetServiceNumber gives that service to the
        // pane further down.
        ducts.service->constraints.InsertAt(set, -1);
        ok = OpenGLLib.IsLoaded() || OpenGLLib.LoadOpenGL();
        // An application object that already exists is used as it stands. The member app is set
        // just when this fixture made one, and that tells TearDown whether to delete it.
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        // The keypads are read from the configuration folder.
        Application::RegisterClasses();
        // The old folder is remembered before the switch and ahead of the early return, so
        // TearDown has a valid value to restore even after a failed setup.
        savedConfig = ProgramPaths::Instance()->ConfigFolder();
        ProgramPaths::Instance()->SetConfigFolder(folder.Folder().c_str());
        // The pages have to be on disk before CreatePane below, since the pane takes its keypads
        // from the configuration folder when it is created. The && chain also skips writing when
        // the folder could not be made.
        ok = ok && folder.Made() &&
             WritePad(folder.Path(u"SpeedPad.KPL"), 1, 4, 30, 24, {u"1", u"2", u"3", u"0"}) &&
             WritePad(folder.Path(u"SizePad.KPL"), 4, 1, 40, 22,
                      {u"200", u"300", u"400", u"600"}) &&
             WritePad(folder.Path(u"ServicePad.KPL"), 3, 2, 50, 24,
                      {u"A", u"B", u"C", u"D", u"E", u"F"});
        // The host is as wide as the view and the pane together: the view takes x from 0 to 520
        // and the pane the PaneWidth pixels to the right of it.
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"pane"), WS_POPUP | WS_VISIBLE, 0, 0,
                               kWidth + DesignModePane::PaneWidth, kHeight, nullptr, nullptr,
                               nullptr, nullptr);
        job.items.InsertAt(Floor(1), -1);
        container = new JobOpenGL3DViewContainer(nullptr, nullptr, &job, 0xFFFFFFFFu);
        RECT rect = {0, 0, kWidth, kHeight};
        // A page without an OpenGL context counts as a failure too, since the clicks depend on a
        // working view.
        ok = ok && host && container->CreatePage(host, rect) && container->View()->HasContext();
        if (!ok)
            return;
        container->AddViewCommands();
        view = container->View();
        // The pane gets the address of bits, not a copy. It reads the wanted keypads from that
        // byte and writes changes back to it, so tests can both preset the byte and check it.
        // FeatureStartDesign is the option without which StartDesign returns 0.
        pane = new DesignModePane(nullptr, DesignModePane::FeatureStartDesign, &bits, 1);
        RECT paneRect = {kWidth, 0, kWidth + DesignModePane::PaneWidth, kHeight};
        // Plain assignment loses nothing here, as ok is known to be true after the return above.
        ok = pane->CreatePane(host, paneRect);
        // The interface ties job, view container and pane together, so it is made last and deleted
        // first.
        di = new CamDesignInterface(2128541349, &job, container, pane, nullptr);
        pane->SetInterface(di);
        pane->SetServiceNumber(ducts.service->id);
        pane->Show(SW_SHOW);
        SetForegroundWindow(host);
        recorder = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                                   reinterpret_cast<LPCWSTR>(u""), WS_POPUP, 0, 0, 1, 1, nullptr,
                                   nullptr, nullptr, nullptr);
        // The fixture pointer is stored before the window procedure is replaced, so RecorderProc
        // can find its fixture from the first message on.
        SetWindowLongPtrW(recorder, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(recorder, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecorderProc));
        // The view is set and drawn once before a test runs, because Click turns world points into
        // pixels of this view.
        container->SetStandardView(7, 0, 1, 1);
        view->RenderFrame(1, 1);
    }
    // Also runs after a setup that stopped early, so it has to cope with null members: delete
    // accepts null, and the windows and app are checked first.
    void TearDown() override
    {
        // Destroying the recorder first drops its pending messages. An action still queued, which
        // may refer to a finished test's locals, then cannot run during the rest of the teardown.
        if (recorder)
            DestroyWindow(recorder);
        // SetKeyboardState changes the state of the whole thread, so a key left down here would
        // still be down in the next test.
        Ctrl(false);
        Shift(false);
        // The interface was built on the pane and the container, and both were created inside the
        // host window. They are taken down in the reverse order.
        delete di;
        delete pane;
        delete container;
        if (host)
            DestroyWindow(host);
        // The saved folder goes back before the members are destroyed, among them the temporary
        // folder that the paths point to.
        ProgramPaths::Instance()->SetConfigFolder(savedConfig.CStr());
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }
    // Dispatches messages until the queue has been empty for 20 polls in a row, about 20 ms or
    // more, or until 10 seconds have passed. The limit is checked between messages only. A prompt
    // that loops inside one dispatch is not cut short by it, so tests queue the Enter or Esc that
    // ends the prompt.
    void Pump()
    {
        MSG msg;
        const DWORD start = GetTickCount();
        int32_t idle = 0;
        // The unsigned difference stays right when the tick count wraps past zero.
        while (idle < 20 && GetTickCount() - start < 10000) {
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
                // A thread timer, one without a window, does not restart the idle count. If it
                // did, a steadily repeating timer could hold the loop until the 10 second limit.
                if (!(msg.message == WM_TIMER && !msg.hwnd))
                    idle = 0;
            } else {
                Sleep(1);
                ++idle;
            }
        }
    }
    // Turns a posted WM_APP into a call of the stored action with that index. The recorder's
    // messages share the queue with the posted keys and clicks, so an action runs at its place
    // among them, whichever message loop happens to be dispatching.
    static LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM w, LPARAM l)
    {
        auto* self =
            reinterpret_cast<DesignPaneKeysFixture*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // The index is checked against the list, so a stray WM_APP falls through to the default
        // handling.
        if (message == WM_APP && self && w < self->actions.size()) {
            self->actions[w]();
            return 1;
        }
        return DefWindowProcW(window, message, w, l);
    }
    // Runs the action when the posted message is reached (inside a prompt too).
    void Later(std::function<void()> action)
    {
        // The action stays in the list after it has run. Entries are not removed, so an index that
        // is already posted keeps pointing to the same action.
        actions.push_back(std::move(action));
        PostMessageW(recorder, WM_APP, actions.size() - 1, 0);
    }
    // Posts the key with Ctrl held only while it is handled.
    void PostCtrlKey(HWND window, WPARAM key)
    {
        // Ctrl goes down and up through queued actions placed around the key-down. If the key
        // starts a prompt, Ctrl is released by the next message inside it, and the clicks that
        // follow are taken without Ctrl.
        Later([] { Ctrl(true); });
        PostMessageW(window, WM_KEYDOWN, key, 1);
        Later([] { Ctrl(false); });
        // The flags are those Windows sends with a key-up: bits 31 and 30 say that the key is
        // being released and was down before, and the low word is a repeat count of 1.
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    }
    // Changes one key in this thread's keyboard state and leaves the other 255 as they were. The
    // high bit, 0x80, means down. This is the state GetKeyState reports, so code handling a posted
    // key sees Ctrl or Shift as held without real input.
    static void HoldKey(int key, bool down)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[key] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    static void Ctrl(bool down) { HoldKey(VK_CONTROL, down); }
    static void Shift(bool down) { HoldKey(VK_SHIFT, down); }
    // A key pressed with Ctrl held in the window that has it.
    void CtrlKey(HWND window, WPARAM key)
    {
        // Ctrl stays down for the whole Pump, unlike in PostCtrlKey. That suits keys that finish
        // at once; a key that starts a drawing would have its clicks handled with Ctrl held.
        Ctrl(true);
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
        Pump();
        Ctrl(false);
    }
    // Posts without pumping, so several keys and clicks can be lined up before a command starts to
    // read them.
    void Key(HWND window, WPARAM key)
    {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    }
    // Posts a left click at the pixel where a world point shows. The pixel is worked out when this
    // is called, not when the click is handled, so the view must not move in between. A failed
    // ASSERT leaves this helper but not the calling test.
    void Click(const Point3D& at)
    {
        double x = 0, y = 0;
        ASSERT_TRUE(view->WorldToScreen(at, x, y));
        // Adding 0.5 before the cut rounds to the nearest pixel: 99.6 becomes 100 instead of 99.
        const LPARAM where = MAKELPARAM(int(x + 0.5), int(y + 0.5));
        PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, where);
        PostMessageW(view->Handle(), WM_LBUTTONUP, 0, where);
    }
    void ClickTab(int32_t tab)
    {
        HWND tabs = pane->GetTabControl()->Handle();
        RECT r = {};
        // The tab control reports the rectangle in its own client coordinates, which is what the
        // mouse messages need, so its centre can be used directly.
        ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, tab, reinterpret_cast<LPARAM>(&r)));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PostMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(tabs, WM_LBUTTONUP, 0, at);
        Pump();
    }
    // Draws a line at 2700 from (0, y) to (8000, y) on the current line.
    void DrawLine(double y)
    {
        // The level is set before the draw command is posted, and the points are given at the same
        // height, 2700, so that they project to the pixels meant.
        pane->SetLevel(2700);
        PostMessageW(pane->Handle(), WM_COMMAND, MAKEWPARAM(DesignModePane::CmdDraw, BN_CLICKED),
                     0);
        // The command has not started yet when these are posted. They wait behind it in the queue
        // and are read by its prompt once Pump dispatches the command.
        Click(Point3D(0, y, 2700));
        Click(Point3D(8000, y, 2700));
        // Enter and Esc bring the drawing to its end. Without them the prompt would go on waiting
        // and Pump would not return.
        Key(view->Handle(), VK_RETURN);
        Key(view->Handle(), VK_ESCAPE);
        Pump();
    }
    // Asks both the pad's own flag and Windows. IsWindowVisible also needs the parents to be
    // visible, so a pad inside a hidden pane does not count as shown. A pad that was not loaded
    // gives false.
    bool PadShown(int32_t bit) const
    {
        PopupNumPad* pad = pane->GetKeypad(bit);
        return pad && pad->IsPadShown() && IsWindowVisible(pad->Handle());
    }
    // Gives a window's outer rectangle in the pane's client coordinates, so that parts with
    // different parents can be compared with each other and with the client area.
    RECT PaneRect(HWND window) const
    {
        RECT r = {};
        GetWindowRect(window, &r);
        // A RECT has the layout of two POINTs, so both corners are mapped in one call. The null
        // source window stands for the screen.
        MapWindowPoints(nullptr, pane->Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Looks at the window's own visible style and ignores its parents. When the pane itself may be
    // hidden, IsWindowVisible would be false for its children in any case and prove nothing about
    // them.
    static bool Styled(HWND window)
    {
        return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    HWND Item(int32_t id) const { return GetDlgItem(pane->Handle(), id); }
    // Looks the line up by id at each call, so it follows a change of the current line. The result
    // can be null, for instance when no line is current.
    DesignObj* Current() { return di->FindDesignObject(pane->CurrentDesignId()); }

    // Client size of the 3D view. The pane begins at x = kWidth, so changing it moves both.
    static constexpr int32_t kWidth = 520;
    static constexpr int32_t kHeight = 760;
    // A hidden 1 by 1 window whose sole use is to receive the WM_APP messages posted by Later.
    HWND recorder = nullptr;
    // Actions by index; the index travels in the message's wParam.
    std::vector<std::function<void()>> actions;
    // Holds the three keypad pages and serves as the configuration folder while a test runs.
    VokTestFolder folder{"dmk"};
    VokText savedConfig;
    DuctworkService ducts;
    // False until setup has gone through to the creation of the pane.
    bool ok = false;
    // The wanted keypads, one bit each, shared with the pane by address. At the start just the
    // service pad is wanted.
    uint8_t bits = DesignModePane::KeypadService;
    // Null when an application object existed before this fixture, which is then left alone.
    Application* app = nullptr;
    HWND host = nullptr;
    ManualNestJob job;
    JobOpenGL3DViewContainer* container = nullptr;
    JobOpenGL3DView* view = nullptr;
    DesignModePane* pane = nullptr;
    CamDesignInterface* di = nullptr;
};

TEST_F(DesignPaneKeysFixture, EachKeypadShowsByItsBitOnlyInItsStates)
{
    ASSERT_TRUE(ok);
    // These are single bits: the tests take 1 for the speed pad, 2 for the size pad and 4 for the
    // service pad.
    for (int32_t bit : {1, 2, 4})
        ASSERT_NE(nullptr, pane->GetKeypad(bit)) << bit;
    // The value 3 is two bits at once and names no single pad, so the lookup gives null.
    EXPECT_EQ(nullptr, pane->GetKeypad(3));
    // Idle: the service pad at the foot of the pane, below the button tabs.
    EXPECT_TRUE(PadShown(DesignModePane::KeypadService));
    const RECT service = PaneRect(pane->GetKeypad(4)->Handle());
    RECT client = {};
    GetClientRect(pane->Handle(), &client);
    // The pad sits flush with the lower edge of the client area, and the next check keeps the
    // button tabs from overlapping it.
    EXPECT_EQ(client.bottom, service.bottom);
    EXPECT_LE(PaneRect(pane->ButtonTabs()->Handle()).bottom, service.top);
    // The speed pad's bit is kept while idle, but the pad waits for the mode.
    pane->SetKeypadShown(DesignModePane::KeypadSpeed, true);
    EXPECT_TRUE(pane->IsKeypadShown(DesignModePane::KeypadSpeed));
    // The request went straight into the shared byte, 4 | 1 = 5, although the speed pad is not on
    // screen.
    EXPECT_EQ(DesignModePane::KeypadSpeed | DesignModePane::KeypadService, bits);
    EXPECT_FALSE(PadShown(DesignModePane::KeypadSpeed));

    // Design mode: the service pad goes, the speed pad stands right of the tools.
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    EXPECT_FALSE(PadShown(DesignModePane::KeypadService));
    ASSERT_TRUE(PadShown(DesignModePane::KeypadSpeed));
    EXPECT_FALSE(PadShown(DesignModePane::KeypadSize));
    const RECT speed = PaneRect(pane->GetKeypad(1)->Handle());
    EXPECT_EQ(client.right, speed.right);
    EXPECT_LE(PaneRect(Item(DesignModePane::IdLevel)).right, speed.left);
    // Taken before the size pad is shown, as the reference for how far the tab control grows.
    const RECT tabsBefore = PaneRect(pane->GetTabControl()->Handle());
    // The size pad goes below the tools and the tab control grows by it.
    pane->SetKeypadShown(DesignModePane::KeypadSize, true);
    ASSERT_TRUE(PadShown(DesignModePane::KeypadSize));
    const RECT size = PaneRect(pane->GetKeypad(2)->Handle());
    EXPECT_GE(size.top, PaneRect(Item(DesignModePane::CmdLeave)).bottom);
    const RECT tabs = PaneRect(pane->GetTabControl()->Handle());
    // The growth is exactly the pad's height, so the tools above it keep their place and the pad
    // fills the space gained.
    EXPECT_EQ(tabsBefore.bottom + (size.bottom - size.top), tabs.bottom);
    EXPECT_GE(tabs.bottom, size.bottom);
    // A service pad asked for in a mode is recorded and waits for idle.
    pane->SetKeypadShown(DesignModePane::KeypadService, false);
    pane->SetKeypadShown(DesignModePane::KeypadService, true);
    EXPECT_TRUE(pane->IsKeypadShown(DesignModePane::KeypadService));
    EXPECT_FALSE(PadShown(DesignModePane::KeypadService));
    Pump();
    EXPECT_TRUE(VokTestWritePicture(pane->Handle(), "views-design-pane-keypads.png"));

    // A speed pad key types into the field that has the focus.
    HWND width = Item(DesignModePane::IdWidth);
    SetFocus(width);
    // With the whole text selected, the typed key replaces the old width instead of being added to
    // it.
    SendMessageW(width, EM_SETSEL, 0, -1);
    PopupNumPad* pad = pane->GetKeypad(1);
    // Button 0 is the first key WritePad stored for the speed pad, the one captioned "1".
    const IntRect key = pad->GetSet().CurrentLayout()->ButtonRectAt(0);
    const LPARAM at = MAKELPARAM((key.left + key.right) / 2, (key.top + key.bottom) / 2);
    PostMessageW(pad->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(pad->Handle(), WM_LBUTTONUP, 0, at);
    Pump();
    char16_t typed[16] = {};
    GetWindowTextW(width, reinterpret_cast<LPWSTR>(typed), 15);
    // Just the first character is compared, so the check does not depend on what the field may
    // show after it.
    EXPECT_EQ(std::u16string(u"1"), std::u16string(typed).substr(0, 1));

    // Turning a pad off in the mode hides it; leaving brings the service pad back.
    pane->SetKeypadShown(DesignModePane::KeypadSpeed, false);
    EXPECT_FALSE(PadShown(DesignModePane::KeypadSpeed));
    pane->LeaveDesignMode();
    pane->Show(SW_SHOW);
    EXPECT_FALSE(PadShown(DesignModePane::KeypadSize));
    EXPECT_TRUE(PadShown(DesignModePane::KeypadService));
    // The speed bit was cleared above while the size bit stayed, so the byte holds 2 | 4 = 6. The
    // size pad is hidden because of the idle state, not because its bit is gone.
    EXPECT_EQ(DesignModePane::KeypadSize | DesignModePane::KeypadService, bits);
}

TEST_F(DesignPaneKeysFixture, MissingPadFilesOrNoKeypadByteLeaveThePadsOut)
{
    ASSERT_TRUE(ok);
    // Another configuration without pad files; the pane keeps no keypad byte.
    VokTestFolder empty("dme");
    // The fixture's pane has its keypads already and is not affected. The panes created below look
    // in this empty folder.
    ProgramPaths::Instance()->SetConfigFolder(empty.Folder().c_str());
    // With a null byte there is nowhere to record a request, so IsKeypadShown stays false even
    // right after SetKeypadShown asked for the pad.
    DesignModePane bare(nullptr, 0, nullptr, 0);
    RECT rect = {0, 0, DesignModePane::PaneWidth, 300};
    ASSERT_TRUE(bare.CreatePane(host, rect));
    for (int32_t bit : {1, 2, 4}) {
        EXPECT_EQ(nullptr, bare.GetKeypad(bit)) << bit;
        bare.SetKeypadShown(bit, true);
        EXPECT_FALSE(bare.IsKeypadShown(bit));
    }
    // A keypad set saved under a page's name is no page.
    NumpadInfo set;
    // The file exists and can be read, but it holds a NumpadInfo where a KeypadLayout is expected.
    // The pane must come up without the size pad rather than fail.
    set.AddLayout();
    ASSERT_TRUE(WriteStorableFile(&set, empty.Path(u"SizePad.KPL").c_str()));
    DesignModePane broken(nullptr, 0, &bits, 0);
    ASSERT_TRUE(broken.CreatePane(host, rect));
    EXPECT_EQ(nullptr, broken.GetKeypad(2));
    broken.SetKeypadShown(DesignModePane::KeypadSize, true);
    // Recording a request does not need the pad: the bit is set in the shared byte although no
    // page was loaded.
    EXPECT_TRUE(broken.IsKeypadShown(DesignModePane::KeypadSize));
    // A page far larger than the pane takes no more than the pane.
    ASSERT_TRUE(WritePad(empty.Path(u"ServicePad.KPL"), 100000, 100000, 30000, 30000, {u"X"}));
    // A byte of its own keeps this pane from changing the one shared by the fixture's pane.
    uint8_t service = DesignModePane::KeypadService;
    DesignModePane large(nullptr, 0, &service, 0);
    ASSERT_TRUE(large.CreatePane(host, rect));
    large.SetInterface(di);
    ASSERT_NE(nullptr, large.GetKeypad(4));
    RECT client = {}, pad = {}, tabs = {};
    GetClientRect(large.Handle(), &client);
    GetWindowRect(large.GetKeypad(4)->Handle(), &pad);
    GetWindowRect(large.ButtonTabs()->Handle(), &tabs);
    EXPECT_LE(pad.right - pad.left, client.right);
    EXPECT_LE(pad.bottom - pad.top, client.bottom);
    // Even with no room left beside the pad, the button tabs must not end up with a negative
    // height.
    EXPECT_GE(tabs.bottom, tabs.top);
    // The interface belongs to the fixture and goes on being used, so this pane lets go of it
    // before it is destroyed.
    large.SetInterface(nullptr);
}

TEST_F(DesignPaneKeysFixture, TheDesignInfoTabTakesThePlaceOfTheToolsAndPads)
{
    ASSERT_TRUE(ok);
    // Written straight into the shared byte while the pane is idle; entering the mode reads it and
    // shows the pads it asks for.
    bits = DesignModePane::KeypadSpeed | DesignModePane::KeypadSize;
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    ASSERT_NE(nullptr, pane->GetTabControl());
    EXPECT_TRUE(IsWindowVisible(pane->GetTabControl()->Handle()));
    EXPECT_EQ(DesignModePane::TabDesign, pane->GetTabControl()->GetCurSel());
    EXPECT_TRUE(PadShown(DesignModePane::KeypadSpeed));
    EXPECT_FALSE(IsWindowVisible(pane->GetDesignInfoPage()->Handle()));
    // The line carries its spool: the page shows it.
    Current()->carryOver.spoolFlag = DesignLineCarryOver::CarryValue;
    Current()->carryOver.values.spool = u"S7";

    ClickTab(DesignModePane::TabDesignInfo);
    EXPECT_EQ(DesignModePane::TabDesignInfo, pane->GetTabControl()->GetCurSel());
    EXPECT_TRUE(IsWindowVisible(pane->GetDesignInfoPage()->Handle()));
    EXPECT_FALSE(IsWindowVisible(Item(DesignModePane::IdWidth)));
    EXPECT_FALSE(PadShown(DesignModePane::KeypadSpeed));
    EXPECT_FALSE(PadShown(DesignModePane::KeypadSize));
    EXPECT_EQ(std::u16string(u"S7"),
              std::u16string(pane->GetDesignInfoPage()->workValues.spool.CStr()));
    // Another line becoming current shows its own values.
    const int64_t first = pane->CurrentDesignId();
    // A second line with another spool value, made current while the info tab is open. The page
    // must then reload without a tab change.
    const int64_t second = di->NewDesignObject(first);
    ASSERT_NE(0, second);
    di->FindDesignObject(second)->carryOver.spoolFlag = DesignLineCarryOver::CarryValue;
    di->FindDesignObject(second)->carryOver.values.spool = u"Q2";
    pane->SetCurrentLine(second);
    EXPECT_EQ(std::u16string(u"Q2"),
              std::u16string(pane->GetDesignInfoPage()->workValues.spool.CStr()));
    // The tab control is as tall as the page wants, the button tabs below it.
    const RECT page = PaneRect(pane->GetDesignInfoPage()->Handle());
    const RECT tabs = PaneRect(pane->GetTabControl()->Handle());
    EXPECT_GE(tabs.bottom, page.bottom);
    // The page is given at least the height its rows need, so its content fits without being cut
    // off.
    EXPECT_GE(page.bottom - page.top, pane->GetDesignInfoPage()->GetContentHeight());
    // The bits stay: the pads come back with the design tab.
    EXPECT_EQ(DesignModePane::KeypadSpeed | DesignModePane::KeypadSize, bits);
    ClickTab(DesignModePane::TabDesign);
    EXPECT_FALSE(IsWindowVisible(pane->GetDesignInfoPage()->Handle()));
    EXPECT_TRUE(IsWindowVisible(Item(DesignModePane::IdWidth)));
    EXPECT_TRUE(PadShown(DesignModePane::KeypadSpeed));
    EXPECT_TRUE(PadShown(DesignModePane::KeypadSize));
    // Leaving hides the tab control and both pads.
    pane->LeaveDesignMode();
    EXPECT_FALSE(Styled(pane->GetTabControl()->Handle()));
    EXPECT_FALSE(pane->GetKeypad(1)->IsPadShown() || Styled(pane->GetKeypad(1)->Handle()));
}

}  // namespace

namespace {

int32_t FocusedId()
{
    // Gives 0 when the focus is on a window without a control id, such as the 3D view, and also
    // when no window of this thread has the focus.
    return GetDlgCtrlID(GetFocus());
}

bool AllSelected(HWND edit)
{
    DWORD from = 0, to = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    // An empty field gives false, because "everything selected" would then hold without any text.
    return from == 0 && to == DWORD(GetWindowTextLengthW(edit)) && to > 0;
}

TEST_F(DesignPaneKeysFixture, WithMenuAnimationOnTheTabControlTakesItsNewHeightInSteps)
{
    ASSERT_TRUE(ok);
    BOOL saved = FALSE;
    // This is a setting of the user's desktop, so it is read here and written back before the
    // expectations below, whatever they find.
    SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &saved, 0);
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    // Shows the size pad with animation on or off, notes how long the call took and where the tab
    // control and button tabs ended, then hides the pad so that the next run starts from the same
    // layout. The measuring works because SetKeypadShown returns after the last step.
    auto grow = [&](bool animated) {
        // For this setting the value itself is passed in place of a pointer. The last argument, 0,
        // keeps the change out of the user profile and sends no broadcast.
        SystemParametersInfoW(SPI_SETMENUANIMATION, 0, reinterpret_cast<PVOID>(intptr_t(animated)),
                              0);
        const DWORD start = GetTickCount();
        pane->SetKeypadShown(DesignModePane::KeypadSize, true);
        const DWORD took = GetTickCount() - start;
        const RECT tabs = PaneRect(pane->GetTabControl()->Handle());
        const RECT buttons = PaneRect(pane->ButtonTabs()->Handle());
        pane->SetKeypadShown(DesignModePane::KeypadSize, false);
        return std::make_pair(took, std::make_pair(tabs.bottom, buttons.top));
    };
    const auto atOnce = grow(false);
    const auto stepped = grow(true);
    SystemParametersInfoW(SPI_SETMENUANIMATION, 0, reinterpret_cast<PVOID>(intptr_t(saved)), 0);
    // Ten steps of 10 ms to the same place.
    EXPECT_GE(stepped.first, 80u);
    // Compares both positions, the tab control's bottom and the button tabs' top: animation may
    // change the way there but not the result.
    EXPECT_EQ(atOnce.second, stepped.second);
    EXPECT_GE(stepped.second.second, stepped.second.first);
}

TEST_F(DesignPaneKeysFixture, AValueTypedOnTheDesignInfoPageGoesToTheCurrentLine)
{
    ASSERT_TRUE(ok);
    // The rows take their labels from the program's field dictionary.
    DataDictionary& dictionary = DataDictionary::Instance();
    // The dictionary is shared by the whole program, so its entries are cloned here, then rebuilt
    // for this test and put back at the end.
    DataDictionary kept;
    for (int32_t i = 0; i < dictionary.Count(); ++i)
        kept.AddClone(*dictionary.At(i));
    BuildDataDictionary(0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x2000);
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    DesignObj* line = Current();
    line->carryOver.spoolFlag = DesignLineCarryOver::CarryValue;
    line->carryOver.values.spool = u"S1";
    ClickTab(DesignModePane::TabDesignInfo);
    EnterDesignInfo* page = pane->GetDesignInfoPage();
    // The spool is the one value this line carries over, so the page has one row, and row 0 used
    // below is the spool.
    ASSERT_EQ(1, page->RowCount());
    // The first click goes to the cell; TypeAt then enters the text in the same place.
    InfoSteps::Click(page, InfoSteps::CellCentre(page, 0));
    Pump();
    InfoSteps::TypeAt(page, InfoSteps::CellCentre(page, 0), u"S9");
    Pump();
    // The line keeps its value until the typing ends.
    EXPECT_EQ(std::u16string(u"S1"), std::u16string(line->carryOver.values.spool.CStr()));
    // Tab ends the edit, and that is the moment the value moves from the page to the line.
    InfoSteps::Key(VK_TAB);
    Pump();
    EXPECT_EQ(std::u16string(u"S9"), std::u16string(line->carryOver.values.spool.CStr()));
    EXPECT_TRUE(VokTestWritePicture(pane->Handle(), "views-design-pane-info.png"));
    // The rebuilt entries are cleared first. Adding the kept ones on top would leave both sets in
    // the dictionary.
    dictionary.Clear();
    for (int32_t i = 0; i < kept.Count(); ++i)
        dictionary.AddClone(*kept.At(i));
}

TEST_F(DesignPaneKeysFixture, CtrlKeysInTheViewOrThePaneActOnThePane)
{
    ASSERT_TRUE(ok);
    // The argument says whether the design key, Ctrl+D, is among the hot keys; the end of this
    // test registers without it.
    pane->RegisterHotKeys(true);
    EXPECT_TRUE(pane->IsDesignKeyEnabled());
    // Idle, the button tabs show and Ctrl+B goes to them.
    SetFocus(view->Handle());
    CtrlKey(view->Handle(), 'B');
    EXPECT_EQ(pane->ButtonTabs()->GetPane()->Handle(), GetFocus());
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    HWND shape = Item(DesignModePane::IdShape);
    // Each key from the view, and again from the field it focused; 0 where
    // the focus stays in the view: no flat oval runs, and no button tabs
    // while a line is current.
    const struct
    {
        WPARAM key;
        int32_t focused;
        LRESULT shape;
    } cases[] = {
        {'D', DesignModePane::IdWidth, 0},       {'L', DesignModePane::IdLevel, 0},
        {'I', DesignModePane::IdService, 0},     {VK_NUMPAD1, DesignModePane::IdDiameter, 1},
        {'D', DesignModePane::IdDiameter, 1},    {VK_NUMPAD3, 0, 1},
        {VK_NUMPAD2, DesignModePane::IdWidth, 0}, {'B', 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        SetFocus(view->Handle());
        CtrlKey(view->Handle(), c.key);
        EXPECT_EQ(c.focused, FocusedId());
        EXPECT_EQ(c.shape, SendMessageW(shape, CB_GETCURSEL, 0, 0));
        // The second press goes to whatever window the first one focused. The same key must work
        // from inside the pane's own fields and lead to the same place.
        HWND focused = GetFocus();
        CtrlKey(focused, c.key);
        EXPECT_EQ(c.focused, FocusedId());
    }
    // Ctrl+D and Ctrl+L select the field's text.
    CtrlKey(view->Handle(), 'D');
    EXPECT_TRUE(AllSelected(Item(DesignModePane::IdWidth)));
    CtrlKey(GetFocus(), 'L');
    // Pressed a second time from the level field itself, to show that the text is selected again
    // and the focus does not move on.
    CtrlKey(GetFocus(), 'L');
    EXPECT_EQ(DesignModePane::IdLevel, FocusedId());
    EXPECT_TRUE(AllSelected(Item(DesignModePane::IdLevel)));

    // Without the design key, Ctrl+D is no hot key of the pane; unregistered,
    // none is.
    pane->RegisterHotKeys(false);
    SetFocus(view->Handle());
    CtrlKey(view->Handle(), 'D');
    EXPECT_EQ(view->Handle(), GetFocus());
    CtrlKey(view->Handle(), 'I');
    EXPECT_EQ(DesignModePane::IdService, FocusedId());
    pane->UnregisterHotKeys();
    SetFocus(view->Handle());
    CtrlKey(view->Handle(), 'I');
    EXPECT_EQ(view->Handle(), GetFocus());
}

TEST_F(DesignPaneKeysFixture, CtrlNDrawsAndCtrlRTakesTheRunToTheWorkingLevel)
{
    ASSERT_TRUE(ok);
    pane->RegisterHotKeys(true);
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    pane->SetLevel(2700);
    // Posted, not sent through CtrlKey, so that Ctrl is up again when the points are clicked.
    PostCtrlKey(view->Handle(), 'N');
    // Posting the clicks from an action places them behind any message that the handling of Ctrl+N
    // itself puts in the queue. The level is raised after the two clicks at 2700 and ahead of
    // Ctrl+R, so the riser goes from 2700 to 3700.
    Later([&] {
        Click(Point3D(0, 2000, 2700));
        Click(Point3D(4000, 2000, 2700));
        Later([&] { pane->SetLevel(3700); });
        PostCtrlKey(view->Handle(), 'R');
        Click(Point3D(7000, 2000, 3700));
        Key(view->Handle(), VK_RETURN);
        Key(view->Handle(), VK_ESCAPE);
    });
    Pump();
    EXPECT_FALSE(pane->IsCommandRunning());
    DesignObj* design = Current();
    ASSERT_NE(nullptr, design);
    // The four nodes are (0, 2000, 2700), (4000, 2000, 2700), the top of the riser at (4000, 2000,
    // 3700) and (7000, 2000, 3700). The three sections between them are run, riser and run.
    ASSERT_EQ(4, design->nodes.Count());
    ASSERT_EQ(3, design->sections.Count());
    const Point3D riser = design->nodes.Items()[2]->Position;
    EXPECT_NEAR(design->nodes.Items()[1]->Position.x, riser.x, 1e-6);
    EXPECT_NEAR(3700, riser.z, 1e-6);
    EXPECT_NEAR(3700, design->nodes.Items()[3]->Position.z, 1e-6);

    // Ctrl+R with no run being drawn changes nothing.
    CtrlKey(view->Handle(), 'R');
    EXPECT_EQ(3, Current()->sections.Count());
    // Idle, Ctrl+N starts a new line in design mode and draws it.
    pane->LeaveDesignMode();
    pane->Show(SW_SHOW);
    const int64_t first = pane->CurrentDesignId();
    // The level was left at 3700 by the riser, so it is set back to match the height of the points
    // clicked next.
    pane->SetLevel(2700);
    PostCtrlKey(view->Handle(), 'N');
    Later([&] {
        Click(Point3D(0, 4000, 2700));
        Click(Point3D(6000, 4000, 2700));
        Key(view->Handle(), VK_RETURN);
        Key(view->Handle(), VK_ESCAPE);
    });
    Pump();
    EXPECT_EQ(DesignModePane::ModeDesignLines, pane->GetMode());
    EXPECT_NE(first, pane->CurrentDesignId());
    ASSERT_NE(nullptr, Current());
    EXPECT_EQ(1, Current()->sections.Count());
    // The line drawn before must still be in the job: starting a new line does not replace one
    // that has runs.
    EXPECT_NE(nullptr, di->FindDesignObject(first));
}

TEST_F(DesignPaneKeysFixture, TabMovesThroughThePartsShownAndWraps)
{
    ASSERT_TRUE(ok);
    HWND service = Item(DesignModePane::IdService);
    HWND buttons = pane->ButtonTabs()->GetPane()->Handle();
    // Presses Tab in the window that has the focus, with Shift for the way back, and returns the
    // window that has the focus afterwards. Shift stays down through Pump, as the key is handled
    // there.
    auto tab = [&](bool back) {
        Shift(back);
        Key(GetFocus(), VK_TAB);
        Pump();
        Shift(false);
        return GetFocus();
    };
    // Idle: the service bar and the button tabs.
    SetFocus(service);
    EXPECT_EQ(buttons, tab(false));
    EXPECT_EQ(service, tab(false));
    EXPECT_EQ(buttons, tab(true));
    // The pane's own focus goes to the button tabs while they show.
    SetFocus(view->Handle());
    // Giving the focus to the pane itself hands it on to one of its parts, here the button tabs.
    SetFocus(pane->Handle());
    EXPECT_EQ(buttons, GetFocus());

    // Design mode on a line: the tabs are hidden; the service bar, the
    // design menu bar and the tools' size field.
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    // A plain button serves as the menu bar: all the test needs is a visible child that can take
    // the focus, wrapped in a Window that the pane accepts.
    HWND barButton = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"BUTTON"),
                                     reinterpret_cast<LPCWSTR>(u"menu"), WS_CHILD | WS_VISIBLE,
                                     0, 0, 10, 10, pane->Handle(), nullptr, nullptr, nullptr);
    Window* bar = new Window(pane);
    bar->Attach(barButton);
    pane->SetDesignMenuBar(bar);
    HWND width = Item(DesignModePane::IdWidth);
    SetFocus(service);
    EXPECT_EQ(barButton, tab(false));
    EXPECT_EQ(width, tab(false));
    EXPECT_EQ(service, tab(false));
    // Back from the first part wraps to the last, just as forward from the width field wrapped to
    // the service bar.
    EXPECT_EQ(width, tab(true));
    // From any of the tools Tab goes on from the tools.
    SetFocus(Item(DesignModePane::IdLevel));
    EXPECT_EQ(service, tab(false));
    DynArray<Window*> chain;
    pane->GetFocusChain(chain);
    ASSERT_EQ(3, chain.Count());
    // With wrapping off, the last part has no next and the first no previous, and both give null.
    // With it on, the last leads to the first.
    EXPECT_EQ(nullptr, pane->NextChild(chain.At(2), false));
    EXPECT_EQ(nullptr, pane->PrevChild(chain.At(0), false));
    EXPECT_EQ(chain.At(0), pane->NextChild(chain.At(2), true));
    SetFocus(view->Handle());
    SetFocus(pane->Handle());
    EXPECT_EQ(service, GetFocus());
    // The pane lets go of the bar first, then the wrapper gives up the handle. That leaves the
    // window itself to the DestroyWindow call below, and the pane keeps no pointer to the deleted
    // wrapper.
    pane->SetDesignMenuBar(nullptr);
    bar->DetachHandle();
    delete bar;
    DestroyWindow(barButton);
}

TEST_F(DesignPaneKeysFixture, StartDesignAndEnteringTheModePickALine)
{
    ASSERT_TRUE(ok);
    // A line to pick, then the pane idle without a current line.
    ASSERT_TRUE(pane->EnterDesignMode());
    DrawLine(2000);
    const int64_t line = pane->CurrentDesignId();
    ASSERT_EQ(1, di->FindDesignObject(line)->sections.Count());
    pane->LeaveDesignMode();
    pane->Show(SW_SHOW);
    // Line id 0 means no current line, so EnterMode has to ask for one to be picked.
    pane->SetCurrentLine(0);

    // Nothing picked: the pane stays idle.
    Key(view->Handle(), VK_ESCAPE);
    EXPECT_FALSE(pane->EnterMode(0, DesignModePane::ModeDesignLines));
    EXPECT_EQ(DesignModePane::ModeIdle, pane->GetMode());
    EXPECT_EQ(0, pane->CurrentDesignId());
    // The line clicked becomes current in design mode.
    Click(Point3D(3000, 2000, 2700));
    EXPECT_TRUE(pane->EnterMode(0, DesignModePane::ModeDesignLines));
    EXPECT_EQ(DesignModePane::ModeDesignLines, pane->GetMode());
    EXPECT_EQ(line, pane->CurrentDesignId());
    Pump();

    // StartDesign without its option does nothing.
    pane->LeaveDesignMode();
    pane->Show(SW_SHOW);
    pane->SetCurrentLine(0);
    DesignModePane plain(nullptr, 0, nullptr, 0);
    RECT rect = {0, 0, DesignModePane::PaneWidth, 300};
    ASSERT_TRUE(plain.CreatePane(host, rect));
    plain.SetInterface(di);
    // A valid line is passed on purpose, so the 0 returned comes from the missing option and not
    // from a missing line.
    int64_t none = line;
    EXPECT_EQ(0, plain.StartDesign(none, nullptr, false, DesignModePane::ModeDesignLines));
    EXPECT_EQ(DesignModePane::ModeIdle, plain.GetMode());
    EXPECT_EQ(0, plain.CurrentDesignId());
    plain.SetInterface(nullptr);

    // With it: a pick that misses leaves the pane idle; a hit starts design
    // and, asked to, drawing on the line.
    int64_t picked = 0;
    Key(view->Handle(), VK_ESCAPE);
    EXPECT_EQ(0, pane->StartDesign(picked, nullptr, true, DesignModePane::ModeDesignLines));
    EXPECT_EQ(DesignModePane::ModeIdle, pane->GetMode());
    Click(Point3D(5000, 2000, 2700));
    // The line id comes back through the first argument. Drawing goes on after the call returns,
    // so the clicks for the new run can be posted below.
    EXPECT_EQ(1, pane->StartDesign(picked, nullptr, true, DesignModePane::ModeDesignLines));
    EXPECT_EQ(line, picked);
    EXPECT_EQ(DesignModePane::ModeDesignLines, pane->GetMode());
    // The run starts at the end of the existing one, (8000, 2000), and turns off at a right angle
    // to (8000, 5000), giving the line its second section.
    Click(Point3D(8000, 2000, 2700));
    Click(Point3D(8000, 5000, 2700));
    Key(view->Handle(), VK_RETURN);
    Key(view->Handle(), VK_ESCAPE);
    Pump();
    EXPECT_EQ(2, di->FindDesignObject(line)->sections.Count());
    // Already in the mode: 1, the line stays current.
    EXPECT_EQ(1, pane->StartDesign(picked, nullptr, false, DesignModePane::ModeDesignLines));
    EXPECT_EQ(line, pane->CurrentDesignId());
}

}  // namespace

// A line of two runs in different sizes: the run picked on entering design
// mode, or for StartDesign, gives the line its current size entry and the
// pane its working size, so that the run drawn next takes that size.
TEST_F(DesignPaneKeysFixture, ThePickedRunsSizeEntryIsTheOneTheNextRunTakes)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    // Sets width and diameter to the same number, so one helper serves both shapes: a rectangular
    // size uses a and b, a round one uses a as its diameter.
    auto workIn = [&](int32_t shape, double a, double b) {
        DesignWorkingSize size = pane->GetWorkingSize();
        size.shape = shape;
        size.width = size.diameter = a;
        size.depth = b;
        pane->SetWorkingSize(size);
    };
    // Two working sizes, each followed by a run, give one line with two size entries. The
    // assertion that they differ matters, as the checks below could not tell the runs apart
    // otherwise.
    workIn(LineSection::ShapeRectangular, 600, 400);
    DrawLine(1000);
    workIn(LineSection::ShapeRectangular, 300, 200);
    DrawLine(4000);
    const int64_t line = pane->CurrentDesignId();
    DesignObj* design = Current();
    ASSERT_NE(nullptr, design);
    ASSERT_EQ(2, design->sections.Count());
    const int32_t wide = design->sections.Items()[0]->ConstraintIndex;
    const int32_t narrow = design->sections.Items()[1]->ConstraintIndex;
    ASSERT_NE(nullptr, design->GetConstraintSet(wide));
    ASSERT_NE(nullptr, design->GetConstraintSet(narrow));
    ASSERT_NE(wide, narrow);
    // Idle without a line, working in a round size of neither run.
    auto idle = [&] {
        pane->LeaveDesignMode();
        pane->Show(SW_SHOW);
        pane->SetCurrentLine(0);
        workIn(LineSection::ShapeRound, 250, 0);
    };
    auto newest = [&] { return design->sections.Items()[design->sections.Count() - 1]; };

    // The points lie 40 to the side of the centre lines, at 1040 for the run at 1000 and 3960 for
    // the run at 4000, so a pick does not need to hit the line exactly. The next runs go to free
    // places at 6000 and 5000.
    const struct {
        const char* what;
        Point3D at;
        int32_t entry;
        double width, depth;
        double nextRun;
    } cases[] = {{"beside the first run", Point3D(4000, 1040, 2700), wide, 600, 400, 6000},
                 {"beside the second run", Point3D(2500, 3960, 2700), narrow, 300, 200, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        idle();
        Click(c.at);
        ASSERT_TRUE(pane->EnterMode(0, DesignModePane::ModeDesignLines));
        EXPECT_EQ(line, pane->CurrentDesignId());
        EXPECT_EQ(c.entry, design->GetCurrentConstraint());
        const DesignWorkingSize shown = pane->GetWorkingSize();
        EXPECT_EQ(LineSection::ShapeRectangular, shown.shape);
        EXPECT_EQ(c.width, shown.width);
        EXPECT_EQ(c.depth, shown.depth);
        // Counted anew in each round, because the round before has added a run to the same line.
        const int32_t before = design->sections.Count();
        DrawLine(c.nextRun);
        ASSERT_EQ(before + 1, design->sections.Count());
        EXPECT_EQ(c.entry, newest()->ConstraintIndex);
        EXPECT_EQ(c.entry, design->GetCurrentConstraint());
    }
    RedrawWindow(pane->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    view->RenderFrame(1, 1);
    Pump();
    int32_t w = 0, h = 0, stride = 0;
    // This bits is the frame's pixel data and hides the fixture's keypad byte of the same name.
    // The picture is skipped when there is no frame.
    if (const uint8_t* bits = view->FramePixels(w, h, stride))
        EXPECT_TRUE(VokTestWritePicture(host, "views-design-picked-size-entry.png", view->Handle(),
                                        bits, w, h, stride));

    // Picked at the end node of the first run, which has no entry of its
    // own: the line's entry stays.
    idle();
    // The entry is set to narrow although the node picked belongs to the wide run. If the node
    // passed on its run's entry, the result would be wide.
    design->SetCurrentConstraint(narrow);
    Click(Point3D(8000, 1000, 2700));
    ASSERT_TRUE(pane->EnterMode(0, DesignModePane::ModeDesignLines));
    EXPECT_EQ(narrow, design->GetCurrentConstraint());

    // StartDesign with a point on the line, and with the line picked and
    // drawing asked for.
    idle();
    int64_t given = line;
    const Point3D onFirst(5000, 1000, 2700);
    EXPECT_EQ(1, pane->StartDesign(given, &onFirst, false, DesignModePane::ModeDesignLines));
    EXPECT_EQ(wide, design->GetCurrentConstraint());
    EXPECT_EQ(600.0, pane->GetWorkingSize().width);
    // With a point on the line the call answers with the draw command, and without one it answers
    // 0, so a caller can tell whether to go on drawing.
    EXPECT_EQ(DesignModeCommands::CmdDraw, pane->SetCurrentLine(line, &onFirst));
    EXPECT_EQ(0, pane->SetCurrentLine(line));
    idle();
    int64_t picked = 0;
    // The point lies 40 beside the second run, so the 300 by 200 entry is expected and not the
    // wide one left by the step before.
    Click(Point3D(7000, 3960, 2700));
    EXPECT_EQ(1, pane->StartDesign(picked, nullptr, true, DesignModePane::ModeDesignLines));
    EXPECT_EQ(line, picked);
    EXPECT_EQ(narrow, design->GetCurrentConstraint());
    Click(Point3D(0, 7000, 2700));
    Click(Point3D(8000, 7000, 2700));
    Key(view->Handle(), VK_RETURN);
    Key(view->Handle(), VK_ESCAPE);
    Pump();
    EXPECT_EQ(narrow, newest()->ConstraintIndex);
    EXPECT_EQ(300.0, newest()->Width);

    // Another line made current with a point while a run is drawn on this
    // one: the drawing ends there, and the points drawn so far stay with
    // this line, in its size.
    const int64_t other = di->NewDesignObject(0);
    DesignObj* second = di->FindDesignObject(other);
    ASSERT_NE(nullptr, second);
    DesignConstraints* round = new DesignConstraints();
    round->shape = 1;
    round->diameterRange.Set(400, 400, 400);
    const int32_t roundEntry = second->AddConstraintSet(round);
    // Nodes are numbered by the count before insertion, so they become 0 and 1, the numbers the
    // section below uses for its ends.
    for (double x : {0.0, 8000.0}) {
        LineNode* node = new LineNode();
        node->Position.Set(x, 9000, 2700);
        node->Number = second->nodes.Count();
        second->nodes.InsertAt(node, -1);
    }
    LineSection* run = new LineSection();
    run->StartNodeNumber = 0;
    run->EndNodeNumber = 1;
    run->ConstraintIndex = roundEntry;
    second->sections.InsertAt(run, -1);
    // Called once both nodes and the section are in place, as it works on the line as a whole.
    second->PrepareNetwork();
    const int32_t before = design->sections.Count();
    PostMessageW(pane->Handle(), WM_COMMAND, MAKEWPARAM(DesignModePane::CmdDraw, BN_CLICKED), 0);
    Click(Point3D(0, 8000, 2700));
    Click(Point3D(8000, 8000, 2700));
    const Point3D onOther(4000, 9000, 2700);
    // Read before Pump, so none of the clicks posted above has been handled and the count is that
    // of the old line.
    const int32_t nodesBefore = design->nodes.Count();
    // Runs between the second click and the Esc, that is, while the drawing is waiting for its
    // next point.
    Later([&] { pane->SetCurrentLine(other, &onOther); });
    // Starts as true so that the test fails if the action that samples the state is not reached.
    // The sample is taken before Esc, which would end the prompt and hide the difference.
    bool stillDrawing = true;
    Later([&] { stillDrawing = pane->IsCommandRunning() || container->IsWaitingForInput(); });
    // Ends the prompt should the drawing have gone on.
    Key(view->Handle(), VK_ESCAPE);
    Pump();
    EXPECT_FALSE(stillDrawing);
    // The two points clicked give two nodes and one section on the first line, while the other
    // line still has its single run.
    EXPECT_EQ(nodesBefore + 2, design->nodes.Count());
    EXPECT_EQ(other, pane->CurrentDesignId());
    EXPECT_EQ(roundEntry, second->GetCurrentConstraint());
    EXPECT_EQ(LineSection::ShapeRound, pane->GetWorkingSize().shape);
    EXPECT_EQ(1, second->sections.Count());
    ASSERT_EQ(before + 1, design->sections.Count());
    EXPECT_EQ(narrow, newest()->ConstraintIndex);
}

// Pick line (L) on a run of another size than the working one: the line
// picked takes that run's size entry and the pane its size; the empty line
// that was current leaves the job, unless it is kept by the caller.
TEST_F(DesignPaneKeysFixture, PickLineTakesThePickedRunsSizeAndDropsAnEmptyPreviousLine)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    auto workIn = [&](double width, double depth) {
        DesignWorkingSize size = pane->GetWorkingSize();
        size.shape = LineSection::ShapeRectangular;
        size.width = width;
        size.depth = depth;
        pane->SetWorkingSize(size);
    };
    workIn(600, 400);
    DrawLine(1000);
    workIn(300, 200);
    DrawLine(4000);
    const int64_t line = pane->CurrentDesignId();
    DesignObj* design = Current();
    ASSERT_NE(nullptr, design);
    ASSERT_EQ(2, design->sections.Count());
    const int32_t wide = design->sections.Items()[0]->ConstraintIndex;
    const int32_t narrow = design->sections.Items()[1]->ConstraintIndex;
    ASSERT_NE(wide, narrow);

    const struct {
        const char* what;
        Point3D at;
        int32_t entry;
        double width, depth;
    } cases[] = {{"on the first run", Point3D(3000, 1000, 2700), wide, 600, 400},
                 {"on the second run", Point3D(6000, 4000, 2700), narrow, 300, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new, empty line is current and the working size is round.
        PostMessageW(pane->Handle(), WM_COMMAND,
                     MAKEWPARAM(DesignModePane::CmdNewLine, BN_CLICKED), 0);
        Pump();
        const int64_t empty = pane->CurrentDesignId();
        ASSERT_NE(line, empty);
        ASSERT_NE(nullptr, di->FindDesignObject(empty));
        // A round size that neither run uses, so the rectangular one expected later must come from
        // the run picked.
        DesignWorkingSize round = pane->GetWorkingSize();
        round.shape = LineSection::ShapeRound;
        round.diameter = 250;
        pane->SetWorkingSize(round);
        // The design bar takes input again once a line is current.
        EnableWindow(pane->Commands()->DesignBar()->Handle(), FALSE);

        // The key starts the pick from the pane, and the click behind it in the queue answers its
        // prompt.
        Key(pane->Handle(), 'L');
        Click(c.at);
        Pump();
        EXPECT_EQ(line, pane->CurrentDesignId());
        EXPECT_EQ(nullptr, di->FindDesignObject(empty));
        EXPECT_EQ(c.entry, design->GetCurrentConstraint());
        const DesignWorkingSize shown = pane->GetWorkingSize();
        EXPECT_EQ(LineSection::ShapeRectangular, shown.shape);
        EXPECT_EQ(c.width, shown.width);
        EXPECT_EQ(c.depth, shown.depth);
        EXPECT_TRUE(IsWindowEnabled(pane->Commands()->DesignBar()->Handle()));
    }
    // The run drawn next takes the size picked.
    DrawLine(7000);
    // The second case was the last pick, so the working size is still 300 by 200 and the third
    // section takes the narrow entry.
    ASSERT_EQ(3, design->sections.Count());
    EXPECT_EQ(narrow, design->sections.Items()[2]->ConstraintIndex);

    // Without release the empty line stays in the job.
    const int64_t kept = di->NewDesignObject(0);
    pane->SetCurrentLine(kept);
    // The third argument says whether an empty line left behind is released. With false it stays
    // in the job; the call two lines on leaves it out, and the line goes.
    pane->SetCurrentLine(line, nullptr, false);
    EXPECT_NE(nullptr, di->FindDesignObject(kept));
    pane->SetCurrentLine(kept);
    pane->SetCurrentLine(line);
    EXPECT_EQ(nullptr, di->FindDesignObject(kept));

    // No line in design mode leaves the mode.
    pane->SetCurrentLine(0);
    EXPECT_EQ(DesignModePane::ModeIdle, pane->GetMode());
}

// The line picked brings its service to the pane's service bar and makes it
// the interface's current and selected service.
TEST_F(DesignPaneKeysFixture, ALineMadeCurrentBringsItsService)
{
    ASSERT_TRUE(ok);
    ServiceList& list = VokDatabase::Get()->services->services;
    // The new service is looked up by the id AddNew returns, so the test can compare both the
    // pointer and the id later.
    ServiceType* extract = list.FindService(list.AddNew());
    ASSERT_NE(nullptr, extract);
    extract->name = u"Extract";
    ASSERT_TRUE(pane->EnterDesignMode());
    DrawLine(1000);
    const int64_t supplyLine = pane->CurrentDesignId();
    PostMessageW(pane->Handle(), WM_COMMAND, MAKEWPARAM(DesignModePane::CmdNewLine, BN_CLICKED),
                 0);
    Pump();
    DrawLine(4000);
    DesignObj* extractLine = Current();
    ASSERT_NE(nullptr, extractLine);
    ASSERT_NE(supplyLine, pane->CurrentDesignId());
    // The service is changed on the line alone. The pane is not told, so it has to learn it from
    // the line when that is picked.
    extractLine->serviceId = extract->id;

    HWND combo = GetDlgItem(pane->Handle(), DesignModePane::IdService);
    const struct {
        const char* what;
        Point3D at;
        ServiceType* service;
    } cases[] = {{"the supply line", Point3D(3000, 1000, 2700), ducts.service},
                 {"the extract line", Point3D(3000, 4000, 2700), extract}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Key(pane->Handle(), 'L');
        Click(c.at);
        Pump();
        EXPECT_EQ(c.service->id, pane->GetServiceNumber());
        EXPECT_EQ(c.service, di->CurrentService());
        EXPECT_EQ(c.service, di->GetSelectedService());
        // The row is found through the id stored with it, so the check does not depend on the
        // order of the services in the list.
        const LRESULT row = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        EXPECT_EQ(c.service->id, int32_t(SendMessageW(combo, CB_GETITEMDATA, row, 0)));
    }
}

TEST_F(DesignPaneKeysFixture, TheToolsMenuTurnsTheSpeedAndSizePadsOnAndOff)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    DesignModeCommands* commands = pane->Commands();
    ASSERT_NE(nullptr, commands);
    Menu* bar = commands->DesignBar();
    ASSERT_NE(nullptr, bar);
    struct Case { int32_t command, bit; };
    for (const Case c : {Case{DesignModeCommands::CmdSpeedPad, DesignModePane::KeypadSpeed},
                         Case{DesignModeCommands::CmdSizePad, DesignModePane::KeypadSize}}) {
        // Both pads start off here, as the byte begins with the service bit alone. Toggling the
        // speed pad and then the size pad takes it from 4 to 5 to 7.
        const bool before = pane->IsKeypadShown(c.bit);
        // The check marks are brought up to date when the menu opens, so this has to run before a
        // mark is read, here and again after the command.
        commands->OnMenuOpening();
        MenuBarPart* item = bar->FindPart(c.command);
        ASSERT_NE(nullptr, item) << c.command;
        EXPECT_TRUE(item->IsEnabled()) << c.command;
        EXPECT_EQ(before, item->Checked() != 0) << c.command;
        // The command is posted, so the pad's bit does not change until Pump has run.
        pane->PostDesignCommand(c.command, nullptr, false);
        Pump();
        EXPECT_EQ(!before, pane->IsKeypadShown(c.bit)) << c.command;
        EXPECT_EQ(!before, PadShown(c.bit)) << c.command;
        commands->OnMenuOpening();
        EXPECT_EQ(!before, bar->FindPart(c.command)->Checked() != 0) << c.command;
    }
}
