// Design mode in the job's 3D view, driven as a user drives it: clicks and
// keys posted to the view, the pane's tools and the sizing dialog's buttons
// pressed by posted commands. A supply line is drawn, risen and dropped,
// sized from its terminal, filled and the fill undone.
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemButtonPane.h"
#include "database/services/SystemTabs.h"
#include "design/DesignConstraints.h"
#include "design/DesignFitting.h"
#include "design/DesignObj.h"
#include "design/tests/FillTestSupport.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "gui/draw/ImageCodecs.h"
#include "gui/window/VokMessages.h"
#include "item/ItemStruct.h"
#include "job/events/JobEvents.h"
#include "job/document/JobObjects.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/CamDesignInterface.h"
#include "views/design/DesignEditStep.h"
#include "views/design/DesignModeCommands.h"
#include "views/design/DesignModePane.h"
#include "views/design/DesignObjSizing.h"
#include "views/design/FittingNodeDlg.h"
#include "design/DesignRunBuilder.h"
#include "core/UiText.h"
#include "testing/VokTestPicture.h"
#include "views/design/oglDesignObj.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/scene/oglDrawFragment.h"
#include "geometry/model3d/Def3D.h"
#include "views/settings/DrawingStyles.h"
#include "views/settings/ViewerInfo.h"

namespace {

// A flat slab under the drawing area, so that the view frames it.
ItemStruct* Slab(uint64_t handle)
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

bool WritePicture(const JobOpenGL3DView& view, const char* fileName)
{
    int32_t w = 0, h = 0, stride = 0;
    const uint8_t* bits = view.FramePixels(w, h, stride);
    if (!bits || w <= 0 || h <= 0)
        return false;
    uint8_t* rows = new uint8_t[size_t(w) * 3 * size_t(h)];
    for (int32_t y = 0; y < h; ++y)
        memcpy(rows + size_t(y) * 3 * size_t(w), bits + size_t(h - 1 - y) * size_t(stride),
               size_t(w) * 3);
    ByteBuffer png;
    const bool encoded = EncodePngImage(rows, nullptr, nullptr, 0, w, h, png);
    delete[] rows;
    FILE* f = encoded ? fopen(fileName, "wb") : nullptr;
    if (!f)
        return false;
    const bool written = fwrite(png.At(0), 1, png.Size(), f) == png.Size();
    return fclose(f) == 0 && written;
}

// Stands for the frame: keeps what each job event it receives says, then
// frees the event.
class EventWindow : public Window
{
public:
    struct Seen
    {
        int32_t code;
        std::u16string path;
        int32_t index;
        int32_t placing;
        bool ownCopy;
        int32_t command;
    };
    const ScriptCmds* original = nullptr;

    bool Open()
    {
        if (!RegisterOwnClass(4, 0, COLOR_BTNFACE))
            return false;
        m_handle = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(m_className.CStr()),
                                   reinterpret_cast<LPCWSTR>(u"events"), WS_POPUP, 0, 0, 10, 10,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (m_handle)
            SetWindowLongPtrW(m_handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return m_handle != nullptr;
    }
    LRESULT OnMessage(const WinMessage& message) override
    {
        if (message.message != VokMsgJobEvent)
            return 0;
        JobEventInfo* event = reinterpret_cast<JobEventInfo*>(message.lParam);
        Seen seen = {event ? event->code : -1, u"", -2, -2, false, -2};
        if (auto* edit = dynamic_cast<JobEditItemFile*>(event))
            seen.path = edit->path.CStr();
        if (auto* takeoff = dynamic_cast<JobServiceTakeoff*>(event)) {
            seen.index = takeoff->productIndex;
            seen.placing = takeoff->placingKind;
            seen.ownCopy = takeoff->button && takeoff->button != original;
        }
        if (auto* command = dynamic_cast<JobExecuteCommand*>(event))
            seen.command = command->command * 100 + command->argument;
        events.push_back(seen);
        delete event;
        return 1;
    }
    std::vector<Seen> events;
};

class DesignModeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sections are sized by one constraint set of the service.
        DesignConstraints* set = new DesignConstraints();
        set->name = u"Main";
        set->shape = 3;
        set->SetVelocityRange(REALRange(6, 2, REALRange::Unset));
        set->SetPressureGradientRange(REALRange(1, REALRange::Unset, REALRange::Unset));
        ducts.service->constraints.InsertAt(set, -1);

        ok = OpenGLLib.IsLoaded() || OpenGLLib.LoadOpenGL();
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"design"), WS_POPUP | WS_VISIBLE, 0, 0,
                               kWidth + DesignModePane::PaneWidth, kHeight, nullptr, nullptr,
                               nullptr, nullptr);
        job.items.InsertAt(Slab(1), -1);
        container = new JobOpenGL3DViewContainer(nullptr, nullptr, &job, 0xFFFFFFFFu);
        RECT rect = {0, 0, kWidth, kHeight};
        ok = ok && host && container->CreatePage(host, rect) && container->View()->HasContext();
        if (!ok)
            return;
        container->AddViewCommands();
        view = container->View();
        pane = new DesignModePane(nullptr);
        RECT paneRect = {kWidth, 0, kWidth + DesignModePane::PaneWidth, kHeight};
        ok = pane->CreatePane(host, paneRect);
        di = new CamDesignInterface(2128541349, &job, container, pane, nullptr);
        pane->SetInterface(di);
        pane->SetServiceNumber(ducts.service->id);
        container->SetStandardView(7, 0, 1, 1);
        view->RenderFrame(1, 1);
    }
    void TearDown() override
    {
        delete di;
        delete pane;
        delete container;
        if (host)
            DestroyWindow(host);
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }

    // Runs the posted messages until the queue stays empty.
    void Pump()
    {
        MSG msg;
        const DWORD start = GetTickCount();
        int32_t idle = 0;
        while (idle < 20 && GetTickCount() - start < 10000) {
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
                // The program's ticker (a thread timer kept by the bars'
                // tool tips) is no sign of work.
                if (!(msg.message == WM_TIMER && !msg.hwnd))
                    idle = 0;
            } else {
                Sleep(1);
                ++idle;
            }
        }
    }
    // Runs messages for the time given.
    void PumpFor(DWORD ms)
    {
        MSG msg;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            } else {
                Sleep(1);
            }
        }
    }
    void Tool(int32_t command)
    {
        PostMessageW(pane->Handle(), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    }
    // A left click in the view where the job point shows.
    void Click(const Point3D& at)
    {
        double x = 0, y = 0;
        ASSERT_TRUE(view->WorldToScreen(at, x, y));
        ASSERT_TRUE(x > 0 && x < kWidth && y > 0 && y < kHeight) << x << "," << y;
        const LPARAM where = MAKELPARAM(int(x + 0.5), int(y + 0.5));
        PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, where);
        PostMessageW(view->Handle(), WM_LBUTTONUP, 0, where);
    }
    void Key(WPARAM key)
    {
        PostMessageW(view->Handle(), WM_KEYDOWN, key, 1);
        PostMessageW(view->Handle(), WM_KEYUP, key, 0xC0000001);
    }
    DesignObj* Current() { return di->FindDesignObject(pane->CurrentDesignId()); }
    int32_t ItemsOfPattern(int32_t number)
    {
        int32_t n = 0;
        for (const FillSnapshot& item : JobItems(job))
            n += item.pattern == number ? 1 : 0;
        return n;
    }

    static constexpr int32_t kWidth = 560;
    static constexpr int32_t kHeight = 420;
    DuctworkService ducts;
    bool ok = false;
    Application* app = nullptr;
    HWND host = nullptr;
    ManualNestJob job;
    JobOpenGL3DViewContainer* container = nullptr;
    JobOpenGL3DView* view = nullptr;
    DesignModePane* pane = nullptr;
    CamDesignInterface* di = nullptr;
};

TEST_F(DesignModeFixture, ALineIsDrawnRisenDroppedSizedFilledAndTheFillUndone)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    EXPECT_TRUE(IsWindowVisible(pane->Handle()));
    ASSERT_NE(nullptr, Current());
    EXPECT_EQ(1, di->IsCommandAvailable(8));
    EXPECT_EQ(0, di->IsCommandAvailable(2));

    // Draw: two clicks, rise, a click at the new level, drop, a last click.
    pane->SetLevel(2700);
    pane->SetStep(1000);
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(4000, 2000, 2700));
    Tool(DesignModePane::CmdRise);
    Click(Point3D(7000, 2000, 3700));
    Tool(DesignModePane::CmdDrop);
    Click(Point3D(10000, 2000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(pane->IsCommandRunning());
    DesignObj* design = Current();
    ASSERT_NE(nullptr, design);
    ASSERT_EQ(6, design->nodes.Count());
    ASSERT_EQ(5, design->sections.Count());
    const Point3D want[6] = {Point3D(0, 2000, 2700),    Point3D(4000, 2000, 2700),
                             Point3D(4000, 2000, 3700), Point3D(7000, 2000, 3700),
                             Point3D(7000, 2000, 2700), Point3D(10000, 2000, 2700)};
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // A click lands within a few pixels of the point.
        EXPECT_NEAR(want[i].x, design->nodes.Items()[i]->Position.x, 60);
        EXPECT_NEAR(want[i].y, design->nodes.Items()[i]->Position.y, 60);
        EXPECT_NEAR(want[i].z, design->nodes.Items()[i]->Position.z, 1e-6);
    }
    // Rise and drop are straight up and down from the point before.
    EXPECT_NEAR(design->nodes.Items()[1]->Position.x, design->nodes.Items()[2]->Position.x, 1e-6);
    EXPECT_NEAR(design->nodes.Items()[3]->Position.x, design->nodes.Items()[4]->Position.x, 1e-6);
    EXPECT_EQ(600.0, design->sections.Items()[0]->GetWidth(0xF0000));

    // Size from the terminal at the open end.
    Tool(DesignModePane::CmdSize);
    Pump();
    DesignObjSizing* sizing = static_cast<DesignObjSizing*>(di->sizingDialog);
    ASSERT_NE(nullptr, sizing);
    EXPECT_TRUE(IsWindowVisible(sizing->Handle()));
    ASSERT_EQ(1, sizing->RowCount());
    EXPECT_EQ(5, sizing->RowNode(0));
    SetWindowTextW(GetDlgItem(sizing->Handle(), DesignObjSizing::IdFlow),
                   reinterpret_cast<LPCWSTR>(u"0.6"));
    PostMessageW(sizing->Handle(), WM_COMMAND, MAKEWPARAM(DesignObjSizing::IdSetFlow, BN_CLICKED), 0);
    PostMessageW(sizing->Handle(), WM_COMMAND, MAKEWPARAM(DesignObjSizing::IdSize, BN_CLICKED), 0);
    Pump();
    design = Current();
    ASSERT_TRUE(design->nodes.Items()[5]->IsTerminal());
    EXPECT_NEAR(0.6, design->nodes.Items()[5]->GetTerminalFlow(), 1e-9);
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(0.6, design->sections.Items()[i]->Flow, 1e-9);
        // 0.6 m3/s at up to 6 m/s needs more than the 600 x 400 drawn.
        double width = 0, depth = 0;
        int32_t rect = 0;
        design->sections.Items()[i]->GetRectangularSize(rect, width, depth);
        EXPECT_GT(width * depth, 0.0);
    }
    EXPECT_EQ(std::u16string(u"0.600"), std::u16string(sizing->CellText(0, 1).CStr()));

    // Fill: straights, bends and the grille join the job.
    const int32_t before = job.items.Count();
    Tool(DesignModePane::CmdFill);
    Pump();
    EXPECT_GT(ItemsOfPattern(1), 4);
    // Each bend node holds its bend; the line's straights and its grille are in the job.
    int32_t bends = 0;
    for (int32_t i = 0; i < design->nodes.Count(); ++i)
        if (design->nodes.Items()[i]->FittingType == 1) {
            ++bends;
            EXPECT_EQ(1, design->nodes.Items()[i]->Expansion.ItemCount()) << i;
        }
    EXPECT_GE(bends, 2);
    EXPECT_EQ(bends, ItemsOfPattern(3));
    EXPECT_EQ(1, ItemsOfPattern(19));
    EXPECT_GT(job.items.Count(), before + 8);
    view->RenderFrame(1, 1);
    EXPECT_TRUE(WritePicture(*view, "views-design-mode.png"));

    // Undo takes the fill back; the line stays, sized.
    Tool(DesignModePane::CmdUndo);
    Pump();
    EXPECT_EQ(before, job.items.Count());
    design = Current();
    ASSERT_NE(nullptr, design);
    EXPECT_EQ(5, design->sections.Count());
    EXPECT_NEAR(0.6, design->sections.Items()[0]->Flow, 1e-9);
    EXPECT_NE(nullptr, di->DrawingOf(design, false));

    pane->LeaveDesignMode();
    EXPECT_FALSE(IsWindowVisible(pane->Handle()));
    EXPECT_EQ(0, di->IsCommandAvailable(8));
}

TEST_F(DesignModeFixture, RefusedEditsLeaveNoUndoStep)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    const int32_t steps = view->UndoCount();
    // Rise without a run being drawn is refused.
    EXPECT_FALSE(pane->RunCommand(DesignModePane::CmdRise));
    EXPECT_EQ(0, di->RiseOrDrop(pane->CurrentDesignId(), 3000, 90));
    // A run of one point and the finish key adds no lines.
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 0, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(0, Current()->sections.Count());
    // Filling and emptying a design object with nothing to fill.
    di->RefreshAndFill(pane->CurrentDesignId(), 1);
    di->RemoveFillItems(pane->CurrentDesignId());
    EXPECT_EQ(steps, view->UndoCount());
    // Undoing the new design object takes it out of the job.
    const int64_t id = pane->CurrentDesignId();
    EXPECT_EQ(1, container->Undo());
    EXPECT_EQ(nullptr, di->FindDesignObject(id));
}

TEST_F(DesignModeFixture, ANewWorkingSizeWhileDrawingEndsTheLinesOfTheOldOne)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(4000, 2000, 2700));
    // The user types a new width over the old one.
    HWND width = GetDlgItem(pane->Handle(), DesignModePane::IdWidth);
    PostMessageW(width, EM_SETSEL, 0, -1);
    for (char16_t c : {u'8', u'0', u'0'})
        PostMessageW(width, WM_CHAR, c, 1);
    Click(Point3D(8000, 2000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    DesignObj* design = Current();
    ASSERT_EQ(2, design->sections.Count());
    ASSERT_EQ(3, design->nodes.Count());
    EXPECT_EQ(600.0, design->sections.Items()[0]->GetWidth(0xF0000));
    EXPECT_EQ(800.0, design->sections.Items()[1]->GetWidth(0xF0000));
    // The second run starts where the first ended.
    EXPECT_EQ(design->sections.Items()[0]->EndNodeNumber, design->sections.Items()[1]->StartNodeNumber);
}

TEST_F(DesignModeFixture, LeavingDesignModeDropsAnEmptyLineButNeverTheOnlyOne)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    const int64_t first = pane->CurrentDesignId();
    pane->LeaveDesignMode();
    EXPECT_NE(nullptr, di->FindDesignObject(first));
    EXPECT_EQ(first, pane->CurrentDesignId());

    ASSERT_TRUE(pane->EnterDesignMode());
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 1000, 2700));
    Click(Point3D(8000, 1000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    ASSERT_TRUE(pane->RunCommand(DesignModePane::CmdNewLine));
    const int64_t second = pane->CurrentDesignId();
    ASSERT_NE(first, second);
    EXPECT_EQ(2, job.designObjects.Count());
    // A new line made from an empty one takes the empty one's place.
    ASSERT_TRUE(pane->RunCommand(DesignModePane::CmdNewLine));
    const int64_t third = pane->CurrentDesignId();
    EXPECT_EQ(nullptr, di->FindDesignObject(second));
    EXPECT_EQ(2, job.designObjects.Count());
    pane->LeaveDesignMode();
    EXPECT_EQ(nullptr, di->FindDesignObject(third));
    EXPECT_NE(nullptr, di->FindDesignObject(first));
    EXPECT_EQ(1, job.designObjects.Count());
    EXPECT_EQ(nullptr, view->FindDrawableById(third, 1));
}

TEST_F(DesignModeFixture, TheSizingListAndTheNodesPickedInTheViewFollowEachOther)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    // A main with a branch: open ends 2 and 3.
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(5000, 2000, 2700));
    Click(Point3D(10000, 2000, 2700));
    Key(VK_RETURN);
    Click(Point3D(5000, 2000, 2700));
    Click(Point3D(5000, 5000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    DesignObj* design = Current();
    ASSERT_EQ(4, design->nodes.Count());
    ASSERT_EQ(3, design->sections.Count());
    Tool(DesignModePane::CmdSize);
    Pump();
    DesignObjSizing* sizing = static_cast<DesignObjSizing*>(di->sizingDialog);
    ASSERT_NE(nullptr, sizing);
    ASSERT_EQ(2, sizing->RowCount());
    ASSERT_EQ(3, sizing->RowNode(1));

    // Picking the branch end in the view selects its row.
    PostMessageW(sizing->Handle(), WM_COMMAND,
                 MAKEWPARAM(DesignObjSizing::IdPickTerminals, BN_CLICKED), 0);
    Click(design->nodes.Items()[3]->Position);
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(sizing->IsRowSelected(0));
    EXPECT_TRUE(sizing->IsRowSelected(1));
    EXPECT_EQ(1, design->nodes.Items()[3]->Selected);
    // The line made current again keeps what the dialog shows.
    pane->SetCurrentLine(pane->CurrentDesignId());
    EXPECT_TRUE(sizing->IsRowSelected(1));
    EXPECT_EQ(1, design->nodes.Items()[3]->Selected);

    // Rows chosen in the list become the node selection half a second later.
    sizing->SelectRow(1, false);
    sizing->SelectRow(0, true);
    EXPECT_EQ(1, design->nodes.Items()[3]->Selected);
    PumpFor(800);
    EXPECT_EQ(1, design->nodes.Items()[2]->Selected);
    EXPECT_EQ(0, design->nodes.Items()[3]->Selected);
    // The flow goes to the selected row only, once OK is pressed.
    ASSERT_TRUE(sizing->ApplyFlow(0.25));
    EXPECT_FALSE(Current()->nodes.Items()[2]->IsTerminal());
    PostMessageW(sizing->Handle(), WM_COMMAND, MAKEWPARAM(DesignObjSizing::IdOk, BN_CLICKED), 0);
    Pump();
    design = Current();
    EXPECT_TRUE(design->nodes.Items()[2]->IsTerminal());
    EXPECT_NEAR(0.25, design->nodes.Items()[2]->GetTerminalFlow(), 1e-9);
    EXPECT_FALSE(design->nodes.Items()[3]->IsTerminal());
    EXPECT_FALSE(sizing->ApplyFlow(0));

    // A flow held for the main's end is dropped when the network changes
    // under it: once the main's far line goes, its index names the branch end.
    sizing->SelectRow(1, false);
    sizing->SelectRow(0, true);
    ASSERT_EQ(2, sizing->RowNode(0));
    ASSERT_TRUE(sizing->ApplyFlow(0.4));
    ASSERT_TRUE(sizing->HasPendingFlows());
    design = Current();
    DynArray<int32_t> far_line;
    far_line.InsertAt(1, -1);
    ASSERT_EQ(1, DeleteDesignLines(*design, far_line));
    ASSERT_EQ(3, design->nodes.Count());
    sizing->Refill();
    EXPECT_FALSE(sizing->HasPendingFlows());
    ASSERT_TRUE(sizing->SizeNow());
    for (int32_t i = 0; i < Current()->nodes.Count(); ++i)
        EXPECT_NE(0.4, Current()->nodes.Items()[i]->GetTerminalFlow()) << i;
}

TEST_F(DesignModeFixture, TheSizingListShowsTheTerminalsAndWritesTypedFlowsOnlyOnOk)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    pane->SetLevel(2700);
    // A main to node 2 with a branch to node 3 from node 1.
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(5000, 2000, 2700));
    Click(Point3D(10000, 2000, 2700));
    Key(VK_RETURN);
    Click(Point3D(5000, 2000, 2700));
    Click(Point3D(5000, 5000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    DesignObj* design = Current();
    ASSERT_EQ(4, design->nodes.Count());
    // The branch end is a terminal with its own data; the main's end stays open.
    ASSERT_NE(nullptr, SetTerminalFlow(*design, 3, 0.15));
    DesignTerminal* grille = dynamic_cast<DesignTerminal*>(design->nodes.Items()[3]);
    ASSERT_NE(nullptr, grille);
    grille->SetTerminalNumber(u"T1");
    grille->Label = u"Ceiling";
    grille->SetTerminalDirection(0.004, 0.0, -0.998);
    grille->SetTerminalWidth(250);
    grille->SetTerminalDepth(125.75);
    grille->SetElevation(2450);
    grille->SetFittingParameter(5);
    grille->SetFlowActive(0);
    design->SetOrigin(Point3D(100, 50, 0));

    Tool(DesignModePane::CmdSize);
    Pump();
    DesignObjSizing* sizing = static_cast<DesignObjSizing*>(di->sizingDialog);
    ASSERT_NE(nullptr, sizing);
    ASSERT_EQ(2, sizing->RowCount());
    EXPECT_EQ(2, sizing->RowNode(0));
    EXPECT_EQ(3, sizing->RowNode(1));

    // Fourteen headers; those with a unit name the design object's unit.
    HWND list = GetDlgItem(sizing->Handle(), DesignObjSizing::IdList);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(DesignObjSizing::ColumnCount, int32_t(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)));
    const std::u16string flowHeader(sizing->ColumnHeader(DesignObjSizing::ColFlow).CStr());
    EXPECT_EQ(0u, flowHeader.find(std::u16string(UiText(5587)) + u" ")) << std::string(flowHeader.begin(), flowHeader.end());
    EXPECT_GT(flowHeader.size(), std::u16string(UiText(5587)).size() + 1);
    EXPECT_EQ(std::u16string(UiText(4838)),
              std::u16string(sizing->ColumnHeader(DesignObjSizing::ColName).CStr()));

    struct Cell
    {
        int32_t row;
        int32_t column;
        std::u16string text;
    };
    const std::u16string none(UiText(44));
    const std::u16string back = std::u16string(UiText(1710)) + u" (0,0,-1)";
    VokText plan;
    plan.Format(u"%.0f , %.0f", grille->Position.x + 100, grille->Position.y + 50);
    const std::u16string where(plan.CStr());
    const Cell cells[] = {
        {1, DesignObjSizing::ColFlow, u"0.150"},
        {1, DesignObjSizing::ColHeight, u"2450"},
        {1, DesignObjSizing::ColDiameter, u"0"},
        // Within 0.01 of a named direction: that direction's name.
        {1, DesignObjSizing::ColDirection, back},
        // Plan position: the node's x and y beyond the design object's origin.
        {1, DesignObjSizing::ColPosition, where},
        {1, DesignObjSizing::ColSize, u" 600 x  400"},
        {1, DesignObjSizing::ColTag, u"T1"},
        {1, DesignObjSizing::ColWidth, u"250.0"},
        {1, DesignObjSizing::ColDepth, u"125.8"},
        {1, DesignObjSizing::ColActive, UiText(2022)},
        {1, DesignObjSizing::ColConstraints, none},
        {1, DesignObjSizing::ColStyle, u"Ceiling"},
        {1, DesignObjSizing::ColAngle, u" 5.0"},
        // The open end: no flow, no direction, no angle, standing at its node.
        {0, DesignObjSizing::ColFlow, u"0"},
        {0, DesignObjSizing::ColHeight, u"2700"},
        {0, DesignObjSizing::ColDirection, none},
        {0, DesignObjSizing::ColAngle, UiText(1604)},
        {0, DesignObjSizing::ColWidth, u" 0.0"},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.row * 100 + cell.column);
        const std::u16string got(sizing->CellText(cell.row, cell.column).CStr());
        EXPECT_EQ(cell.text, got) << std::string(got.begin(), got.end());
        // The list shows what the cell says.
        char16_t shown[128] = {};
        LVITEMW item = {};
        item.iSubItem = cell.column;
        item.pszText = reinterpret_cast<LPWSTR>(shown);
        item.cchTextMax = 127;
        SendMessageW(list, LVM_GETITEMTEXTW, cell.row, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(got, std::u16string(shown));
    }
    // A direction not named yet is added under a new name, and kept.
    const int32_t named = sizing->Directions().Count();
    grille->SetTerminalDirection(0.6, 0.8, 0);
    sizing->Refill();
    const std::u16string user(sizing->CellText(1, DesignObjSizing::ColDirection).CStr());
    EXPECT_EQ(std::u16string(UiText(1871)) + u" (0.6,0.8,0)", user);
    EXPECT_EQ(named + 1, sizing->Directions().Count());
    sizing->Refill();
    EXPECT_EQ(named + 1, sizing->Directions().Count());

    // A typed flow shows in the list but stays out of the design object until OK.
    const int32_t steps = view->UndoCount();
    sizing->SelectRow(0, true);
    SetWindowTextW(GetDlgItem(sizing->Handle(), DesignObjSizing::IdFlow),
                   reinterpret_cast<LPCWSTR>(u"0.35"));
    PostMessageW(sizing->Handle(), WM_COMMAND, MAKEWPARAM(DesignObjSizing::IdSetFlow, BN_CLICKED), 0);
    Pump();
    EXPECT_EQ(std::u16string(u"0.350"), std::u16string(sizing->CellText(0, DesignObjSizing::ColFlow).CStr()));
    EXPECT_EQ(std::u16string(u"0.150"), std::u16string(sizing->CellText(1, DesignObjSizing::ColFlow).CStr()));
    EXPECT_FALSE(Current()->nodes.Items()[2]->IsTerminal());
    EXPECT_TRUE(VokTestWritePicture(sizing->Handle(), "views-design-sizing-dialog.png"));

    // Cancel drops it: nothing written, no undo step, the dialog hidden.
    PostMessageW(sizing->Handle(), WM_COMMAND, MAKEWPARAM(DesignObjSizing::IdCancel, BN_CLICKED), 0);
    Pump();
    EXPECT_FALSE(IsWindowVisible(sizing->Handle()));
    design = Current();
    EXPECT_FALSE(design->nodes.Items()[2]->IsTerminal());
    EXPECT_NEAR(0.15, design->nodes.Items()[3]->GetTerminalFlow(), 1e-12);
    EXPECT_EQ(steps, view->UndoCount());
    EXPECT_FALSE(sizing->HasPendingFlows());
    EXPECT_EQ(std::u16string(u"0"), std::u16string(sizing->CellText(0, DesignObjSizing::ColFlow).CStr()));
    for (int32_t i = 0; i < design->nodes.Count(); ++i)
        EXPECT_EQ(0, design->nodes.Items()[i]->Selected) << i;

    // Typed again and OK: written and sized as one undo step.
    Tool(DesignModePane::CmdSize);
    Pump();
    ASSERT_TRUE(IsWindowVisible(sizing->Handle()));
    sizing->SelectRow(0, true);
    PostMessageW(sizing->Handle(), WM_COMMAND, MAKEWPARAM(DesignObjSizing::IdSetFlow, BN_CLICKED), 0);
    PostMessageW(sizing->Handle(), WM_COMMAND, MAKEWPARAM(DesignObjSizing::IdOk, BN_CLICKED), 0);
    Pump();
    design = Current();
    ASSERT_TRUE(design->nodes.Items()[2]->IsTerminal());
    EXPECT_NEAR(0.35, design->nodes.Items()[2]->GetTerminalFlow(), 1e-12);
    EXPECT_EQ(steps + 1, view->UndoCount());
    EXPECT_FALSE(IsWindowVisible(sizing->Handle()));
    // The inactive branch terminal adds nothing: the main carries 0.35.
    EXPECT_NEAR(0.35, design->sections.Items()[0]->Flow, 1e-9);
    // Undo takes the flow back.
    Tool(DesignModePane::CmdUndo);
    Pump();
    EXPECT_FALSE(Current()->nodes.Items()[2]->IsTerminal());
}

TEST_F(DesignModeFixture, RemovingTheShownDesignObjectHidesTheSizingDialogAndEmptiesItsList)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 1000, 2700));
    Click(Point3D(8000, 1000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    // An empty second line is shown in the sizing dialog: no rows.
    ASSERT_TRUE(pane->RunCommand(DesignModePane::CmdNewLine));
    const int64_t empty = pane->CurrentDesignId();
    Tool(DesignModePane::CmdSize);
    Pump();
    DesignObjSizing* sizing = static_cast<DesignObjSizing*>(di->sizingDialog);
    ASSERT_NE(nullptr, sizing);
    ASSERT_TRUE(IsWindowVisible(sizing->Handle()));
    EXPECT_EQ(empty, sizing->DesignId());
    EXPECT_EQ(0, sizing->RowCount());
    // Without terminals or open ends a flow has nowhere to go.
    EXPECT_FALSE(sizing->ApplyFlow(0.2));
    EXPECT_FALSE(sizing->HasPendingFlows());
    // A new line takes the empty one's place: the dialog forgets it, hides,
    // and has the new line to show.
    ASSERT_TRUE(pane->RunCommand(DesignModePane::CmdNewLine));
    EXPECT_EQ(nullptr, di->FindDesignObject(empty));
    EXPECT_FALSE(IsWindowVisible(sizing->Handle()));
    EXPECT_EQ(pane->CurrentDesignId(), sizing->DesignId());
    EXPECT_EQ(0, sizing->RowCount());
    EXPECT_EQ(0, int32_t(SendMessageW(GetDlgItem(sizing->Handle(), DesignObjSizing::IdList),
                                      LVM_GETITEMCOUNT, 0, 0)));
}

TEST_F(DesignModeFixture, ATransferTerminalCarriesTheFlowOfItsSourceLineAsItIsWhenSized)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    auto drawLine = [&](double y) {
        Tool(DesignModePane::CmdDraw);
        Click(Point3D(0, y, 2700));
        Click(Point3D(8000, y, 2700));
        Key(VK_RETURN);
        Key(VK_ESCAPE);
        Pump();
    };
    drawLine(1000);
    DesignObj* source = Current();
    ASSERT_EQ(2, source->nodes.Count());
    int64_t sourceId = 0;
    source->GetId(sourceId);
    ASSERT_NE(nullptr, SetTerminalFlow(*source, 1, 0.3));
    ASSERT_TRUE(pane->RunCommand(DesignModePane::CmdNewLine));
    drawLine(4000);
    DesignObj* carrier = Current();
    int64_t carrierId = 0;
    carrier->GetId(carrierId);
    ASSERT_NE(sourceId, carrierId);
    auto* transfer = dynamic_cast<DesignTerminal*>(SetTerminalFlow(*carrier, 1, 0));
    ASSERT_NE(nullptr, transfer);
    transfer->SetTransferSource(sourceId, 0);

    // Sized: the source line is brought up to date and its flow carried over.
    Tool(DesignModePane::CmdSize);
    Pump();
    DesignObjSizing* sizing = static_cast<DesignObjSizing*>(di->sizingDialog);
    ASSERT_NE(nullptr, sizing);
    PostMessageW(sizing->Handle(), WM_COMMAND, MAKEWPARAM(DesignObjSizing::IdOk, BN_CLICKED), 0);
    Pump();
    carrier = Current();
    EXPECT_NEAR(0.3, carrier->nodes.Items()[1]->GetTerminalFlow(), 1e-12);
    EXPECT_NEAR(0.3, carrier->sections.Items()[0]->Flow, 1e-12);
    sizing->SetDesignObject(carrierId);
    EXPECT_EQ(std::u16string(u"0.300 <-"),
              std::u16string(sizing->CellText(0, DesignObjSizing::ColFlow).CStr()));

    // The source's flow changes: the next sizing carries the new one.
    di->FindDesignObject(sourceId)->nodes.Items()[1]->SetTerminalFlow(0.5);
    ASSERT_TRUE(di->SizeFromTerminals(carrierId));
    EXPECT_NEAR(0.5, Current()->sections.Items()[0]->Flow, 1e-12);

    // Links that come round in a ring end: each line is visited once.
    auto* back = dynamic_cast<DesignTerminal*>(di->FindDesignObject(sourceId)->nodes.Items()[1]);
    ASSERT_NE(nullptr, back);
    back->SetTransferSource(carrierId, 0);
    EXPECT_EQ(2, di->UpdateConnectedDesigns(carrierId));
    EXPECT_TRUE(std::isfinite(Current()->nodes.Items()[1]->GetTerminalFlow()));
}

TEST_F(DesignModeFixture, ALinePickedInTheViewIsDeletedWithItsFillAndComesBackOnUndo)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(4000, 2000, 2700));
    Click(Point3D(4000, 5000, 2700));
    Click(Point3D(9000, 5000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Tool(DesignModePane::CmdFill);
    Pump();
    DesignObj* design = Current();
    ASSERT_EQ(3, design->sections.Count());
    const int32_t filled = job.items.Count();
    const int32_t middleItems = design->sections.Items()[1]->Expansion.ItemCount();
    ASSERT_GT(middleItems, 0);

    // Escape keeps the picked line.
    Tool(DesignModePane::CmdDeleteLines);
    Click(Point3D(4000, 3500, 2700));
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(3, Current()->sections.Count());
    EXPECT_EQ(0, Current()->selectedSections.Count());

    Tool(DesignModePane::CmdDeleteLines);
    Click(Point3D(4000, 3500, 2700));
    Key(VK_RETURN);
    Pump();
    design = Current();
    ASSERT_EQ(2, design->sections.Count());
    EXPECT_EQ(4, design->nodes.Count());
    EXPECT_EQ(filled - middleItems, job.items.Count());

    Tool(DesignModePane::CmdUndo);
    Pump();
    EXPECT_EQ(3, Current()->sections.Count());
    EXPECT_EQ(filled, job.items.Count());
    EXPECT_EQ(middleItems, Current()->sections.Items()[1]->Expansion.ItemCount());
}

TEST_F(DesignModeFixture, APickedLineBecomesCurrentAndAMissLeavesTheCurrentOne)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    const int64_t first = pane->CurrentDesignId();
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 1000, 2700));
    Click(Point3D(8000, 1000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Tool(DesignModePane::CmdNewLine);
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 4500, 2700));
    Click(Point3D(8000, 4500, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    const int64_t second = pane->CurrentDesignId();
    ASSERT_NE(first, second);
    ASSERT_EQ(1, di->FindDesignObject(second)->sections.Count());

    // A click away from every line, then the finish key: nothing is picked.
    Tool(DesignModePane::CmdPickLine);
    Click(Point3D(4000, 3000, 2700));
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(second, pane->CurrentDesignId());

    Tool(DesignModePane::CmdPickLine);
    Click(Point3D(3000, 1000, 2700));
    Pump();
    EXPECT_EQ(first, pane->CurrentDesignId());
    // The second line has lines, so it stays in the job.
    EXPECT_NE(nullptr, di->FindDesignObject(second));
}

TEST_F(DesignModeFixture, UndoingAStepRemovesOnlyTheItemsItAdded)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    const int64_t id = pane->CurrentDesignId();
    DesignEditStep* step = di->BeginStep(6211, id);
    job.AddItem(Slab(50), false, 1, nullptr);
    step->edited = true;
    di->CommitStep(step);
    // An item added later by someone else stays.
    job.AddItem(Slab(51), false, 1, nullptr);
    container->Undo();
    ASSERT_EQ(2, job.items.Count());
    EXPECT_EQ(51u, job.items.At(1)->handle);

    // A step whose design object left the job changes nothing.
    step = di->BeginStep(6211, id);
    job.AddItem(Slab(52), false, 1, nullptr);
    step->edited = true;
    di->CommitStep(step);
    DesignObj* gone = di->FindDesignObject(id);
    const int32_t at = job.ListIndexOf(ListDesignObjects, gone);
    ASSERT_GE(at, 0);
    view->RemoveDrawable(di->DrawingOf(gone, false), 1);
    job.designObjects.RemoveAt(at, true);
    container->Undo();
    EXPECT_EQ(3, job.items.Count());
}


// ---- the fitting placed by hand at a node ----------------------------------------------------

int g_nodeItemEdits = 0;
bool AcceptNodeItem(ItemStruct*)
{
    ++g_nodeItemEdits;
    return true;
}

class FittingNodeFixture : public DesignModeFixture
{
protected:
    // One line along x from (0, 2000) to (5000, 2000), 600 x 400; its end
    // node 1 gets the dialog with a bend button of the fitting node kind.
    FittingNodeDlg* OpenAtLineEnd()
    {
        if (!pane->EnterDesignMode())
            return nullptr;
        pane->SetLevel(2700);
        Tool(DesignModePane::CmdDraw);
        Click(Point3D(0, 2000, 2700));
        Click(Point3D(5000, 2000, 2700));
        Key(VK_RETURN);
        Key(VK_ESCAPE);
        Pump();
        DesignObj* design = Current();
        if (!design || design->nodes.Count() != 2)
            return nullptr;
        design->GetId(id);
        request = ducts.AddButton(u"NODEBEND", 3, 2, 3);
        request->buttonKind = LineNode::KindFittingComplexNode;
        g_nodeItemEdits = 0;
        di->nodeItemEditor = AcceptNodeItem;
        steps = view->UndoCount();
        itemsBefore = job.items.Count();
        if (!di->OpenFittingNodeDialog(id, request, 1))
            return nullptr;
        Pump();
        return di->fittingNodeDialog;
    }
    void Press(FittingNodeDlg* dialog, int32_t button)
    {
        PostMessageW(dialog->Handle(), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog->Handle(), button)));
        Pump();
    }
    int64_t id = 0;
    ScriptCmds* request = nullptr;
    int32_t steps = 0;
    int32_t itemsBefore = 0;
};

TEST_F(FittingNodeFixture, TheFittingSitsOnTheNodeFacingItsLineAndTurnsInQuarterSteps)
{
    ASSERT_TRUE(ok);
    FittingNodeDlg* dialog = OpenAtLineEnd();
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(IsWindowVisible(dialog->Handle()));
    // Made from the button's entry at the line's size, edited once, in the job.
    ItemStruct* item = dialog->Item();
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(1, g_nodeItemEdits);
    EXPECT_EQ(itemsBefore + 1, job.items.Count());
    EXPECT_NE(nullptr, job.FindItemById(int64_t(item->handle), -1));
    EXPECT_GE(Current()->nodes.Items()[1]->Expansion.IndexOfItem(item), 0);
    EXPECT_EQ(600.0, dialog->LineWidth());
    EXPECT_EQ(400.0, dialog->LineDepth());
    const Point3D node = Current()->nodes.Items()[1]->Position;
    const Point3D along = node.Minus(Current()->nodes.Items()[0]->Position).Unit();
    // The end faces back along the line, its point on the line's axis.
    auto expectFacingTheLine = [&](const char* what) {
        SCOPED_TRACE(what);
        const int32_t end = dialog->EndIndex();
        const Point3D facing = item->GetEndUpPoint(end).Unit();
        EXPECT_NEAR(-1, facing.Dot(along), 1e-9);
        const Point3D off = item->GetEndPoint(end).Minus(node);
        EXPECT_NEAR(0, off.Minus(along.Times(off.Dot(along))).Length(), 1e-6);
    };
    auto expectOnNode = [&](const char* what) {
        expectFacingTheLine(what);
        EXPECT_NEAR(0, item->GetEndPoint(dialog->EndIndex()).Minus(node).Length(), 1e-6) << what;
    };
    expectOnNode("placed");
    EXPECT_TRUE(VokTestWritePicture(dialog->Handle(), "views-fitting-node-dialog.png"));

    // Four turns give 360, which stays; a fifth gives 90. Each turn of the
    // rectangular end exchanges the line's width and depth.
    const double expected[5] = {90, 180, 270, 360, 90};
    for (int32_t turn = 0; turn < 5; ++turn) {
        SCOPED_TRACE(turn);
        Press(dialog, FittingNodeDlg::IdRotate);
        EXPECT_EQ(expected[turn], dialog->Rotation());
        EXPECT_EQ(turn % 2 == 0 ? 400.0 : 600.0, dialog->LineWidth());
        expectOnNode("turned");
    }
    // A quarter turn about the end's axis takes the bend's other end out of
    // the plan: its outward axis then runs vertically.
    const int32_t other = dialog->EndIndex() == 0 ? 1 : 0;
    EXPECT_NEAR(1, std::fabs(item->GetEndUpPoint(other).Unit().z), 1e-6);

    // The points that can sit on the node: both ends and the bend's corner,
    // projected on the end's axis; stepping comes back to the first.
    const int32_t candidates = dialog->InsertionPoints().Count();
    EXPECT_EQ(3, candidates);
    Press(dialog, FittingNodeDlg::IdNextPoint);
    EXPECT_EQ(1, dialog->PointIndex());
    // Another point sits on the node: the end moves along the line's axis.
    expectFacingTheLine("next point");
    EXPECT_GT(item->GetEndPoint(dialog->EndIndex()).Minus(node).Length(), 1.0);
    for (int32_t i = 1; i < candidates; ++i)
        Press(dialog, FittingNodeDlg::IdNextPoint);
    EXPECT_EQ(0, dialog->PointIndex());
    expectOnNode("stepped round");

    // The next end faces the line instead.
    const int32_t first = dialog->EndIndex();
    Press(dialog, FittingNodeDlg::IdNextEnd);
    EXPECT_NE(first, dialog->EndIndex());
    expectFacingTheLine("other end");
    // Edit runs the item's editor again and places the item again.
    Press(dialog, FittingNodeDlg::IdEdit);
    EXPECT_EQ(2, g_nodeItemEdits);
    expectFacingTheLine("edited");
    // Nothing reaches the undo list until the dialog closes.
    EXPECT_EQ(steps, view->UndoCount());
}

// The bend's ends carry no cross-section axes: the stub keeps the size its
// end gives, drawn across the line as the line itself (600 wide, level).
TEST_F(FittingNodeFixture, AStubFromAnEndWithoutCrossSectionAxesKeepsTheEndsSize)
{
    ASSERT_TRUE(ok);
    FittingNodeDlg* dialog = OpenAtLineEnd();
    ASSERT_NE(nullptr, dialog);
    ItemStruct* item = dialog->Item();
    ASSERT_NE(nullptr, item);
    const int32_t other = dialog->EndIndex() == 0 ? 1 : 0;
    ASSERT_NEAR(0, item->GetEndDirectionPoint(other).Length(), 1e-9);
    double s1 = 0, s2 = 0;
    item->GetEndSize(other, s1, s2);
    Press(dialog, FittingNodeDlg::IdAccept);
    DesignObj* design = Current();
    ASSERT_EQ(2, design->sections.Count());
    EXPECT_EQ(s1, design->sections.Items()[1]->GetWidth(0xF0000));
    EXPECT_EQ(s2, design->sections.Items()[1]->GetDepth(0xF0000));
}

TEST_F(FittingNodeFixture, AcceptAddsAStubFromTheOtherEndAndJoinsThemAtTheNodeAsOneUndoStep)
{
    ASSERT_TRUE(ok);
    FittingNodeDlg* dialog = OpenAtLineEnd();
    ASSERT_NE(nullptr, dialog);
    ItemStruct* item = dialog->Item();
    ASSERT_NE(nullptr, item);
    const int32_t other = dialog->EndIndex() == 0 ? 1 : 0;
    const Point3D end = item->GetEndPoint(other);
    const Point3D up = item->GetEndUpPoint(other).Unit();
    Press(dialog, FittingNodeDlg::IdAccept);
    EXPECT_TRUE(dialog->IsClosed());
    EXPECT_FALSE(IsWindow(dialog->Handle()) && IsWindowVisible(dialog->Handle()));

    DesignObj* design = Current();
    ASSERT_EQ(2, design->sections.Count());
    // The stub runs from the other end half the line's width (600) along
    // the end's axis.
    ASSERT_EQ(1, dialog->StubPoints().Count());
    const Point3D tip = const_cast<DynArray<Point3D>&>(dialog->StubPoints()).At(0);
    EXPECT_NEAR(0, tip.Minus(end.Plus(up.Times(300))).Length(), 1e-6);
    const int32_t tipNode = FindNodeAt(*design, tip);
    ASSERT_GE(tipNode, 0);
    const LineSection* stub = design->sections.Items()[1];
    EXPECT_TRUE((stub->StartNodeNumber == tipNode) != (stub->EndNodeNumber == tipNode));
    EXPECT_EQ(600.0, std::max(stub->GetWidth(0xF0000), stub->GetDepth(0xF0000)));
    // The node joins the line and the stub.
    const LineNode* joined = design->nodes.Items()[1];
    EXPECT_EQ(LineNode::KindComplexNode, joined->Kind);
    EXPECT_EQ(1, joined->InnerSectionNumbers.Count());
    EXPECT_EQ(1, joined->ConnectingSectionNumbers.Count());
    EXPECT_EQ(1, const_cast<DynArray<int32_t>&>(joined->ConnectingSectionNumbers).At(0));
    EXPECT_NE(nullptr, job.FindItemById(int64_t(item->handle), -1));

    // One undo step takes the fitting and the stub back.
    EXPECT_EQ(steps + 1, view->UndoCount());
    Tool(DesignModePane::CmdUndo);
    Pump();
    EXPECT_EQ(1, Current()->sections.Count());
    EXPECT_EQ(itemsBefore, job.items.Count());
}

// The dialog follows the line that becomes current: its node is one of the
// line it was opened on, so the session there ends as closing ends it.
TEST_F(FittingNodeFixture, ANewCurrentLineEndsTheSessionOnTheNodeOfTheOldOne)
{
    ASSERT_TRUE(ok);
    FittingNodeDlg* dialog = OpenAtLineEnd();
    ASSERT_NE(nullptr, dialog);
    ASSERT_NE(nullptr, dialog->Item());
    const int64_t placed = int64_t(dialog->Item()->handle);
    Press(dialog, FittingNodeDlg::IdRotate);
    ASSERT_EQ(90, dialog->Rotation());
    ASSERT_TRUE(IsWindowVisible(dialog->Handle()));

    Tool(DesignModePane::CmdNewLine);
    Pump();
    const int64_t made = pane->CurrentDesignId();
    ASSERT_NE(id, made);
    EXPECT_EQ(made, dialog->DesignId());
    EXPECT_TRUE(dialog->IsClosed());
    EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
    EXPECT_NE(nullptr, job.FindItemById(placed, -1));
    // Its buttons reach neither line any more.
    Press(dialog, FittingNodeDlg::IdAccept);
    Press(dialog, FittingNodeDlg::IdPlainNode);
    EXPECT_EQ(1, di->FindDesignObject(id)->sections.Count());
    EXPECT_TRUE(Current()->IsEmpty());
    EXPECT_NE(nullptr, job.FindItemById(placed, -1));
    // The fitting placed is the old line's undo step, on top of the new line.
    Tool(DesignModePane::CmdUndo);
    Pump();
    EXPECT_EQ(itemsBefore, job.items.Count());
    EXPECT_NE(nullptr, di->FindDesignObject(made));
}

TEST_F(FittingNodeFixture, PlainNodeTakesTheFittingOutAndLeavesAPlainNodeInItsPlace)
{
    ASSERT_TRUE(ok);
    FittingNodeDlg* dialog = OpenAtLineEnd();
    ASSERT_NE(nullptr, dialog);
    ASSERT_NE(nullptr, dialog->Item());
    const int64_t placed = int64_t(dialog->Item()->handle);
    const LineNode* old = Current()->nodes.Items()[1];
    const Point3D at = old->Position;
    Press(dialog, FittingNodeDlg::IdPlainNode);
    EXPECT_TRUE(dialog->IsClosed());
    DesignObj* design = Current();
    const LineNode* plain = design->nodes.Items()[1];
    EXPECT_NE(old, plain);
    EXPECT_EQ(0, plain->Expansion.ItemCount());
    EXPECT_NEAR(0, plain->Position.Minus(at).Length(), 1e-9);
    EXPECT_EQ(nullptr, job.FindItemById(placed, -1));
    EXPECT_EQ(itemsBefore, job.items.Count());
    EXPECT_GE(design->removedNodes.Count(), 1);
}

TEST_F(FittingNodeFixture, AFittingDeletedFromTheJobMeanwhileIsLeftAlone)
{
    ASSERT_TRUE(ok);
    FittingNodeDlg* dialog = OpenAtLineEnd();
    ASSERT_NE(nullptr, dialog);
    ASSERT_NE(nullptr, dialog->Item());
    di->DeleteJobItem(int64_t(dialog->Item()->handle));
    Press(dialog, FittingNodeDlg::IdRotate);
    EXPECT_EQ(nullptr, dialog->Item());
    EXPECT_EQ(0, dialog->Rotation());
    Press(dialog, FittingNodeDlg::IdAccept);
    EXPECT_FALSE(dialog->IsClosed());
    EXPECT_EQ(1, Current()->sections.Count());
    Press(dialog, FittingNodeDlg::IdPlainNode);
    EXPECT_TRUE(dialog->IsClosed());
}

TEST_F(FittingNodeFixture, WithoutAnEntryAtTheLineSizeThereIsNoItemAndAcceptKeepsTheDialogOpen)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(5000, 2000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    Current()->GetId(id);
    // A button without entries, and one that is not of the fitting node kind.
    ScriptCmds* empty = ducts.AddButton(u"NOTHING", 0, 0, 0);
    ScriptCmds* plainButton = ducts.AddButton(u"PLAINBEND", 3, 2, 3);
    EXPECT_FALSE(di->OpenFittingNodeDialog(id, plainButton, 1));
    EXPECT_FALSE(di->OpenFittingNodeDialog(id, empty, 7));
    empty->buttonKind = LineNode::KindFittingComplexNode;
    di->nodeItemEditor = AcceptNodeItem;
    const int32_t before = job.items.Count();
    ASSERT_TRUE(di->OpenFittingNodeDialog(id, empty, 1));
    Pump();
    FittingNodeDlg* dialog = di->fittingNodeDialog;
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(nullptr, dialog->Item());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog->Handle(), FittingNodeDlg::IdRotate)));
    Press(dialog, FittingNodeDlg::IdAccept);
    EXPECT_FALSE(dialog->IsClosed());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog->Handle(), FittingNodeDlg::IdAccept)));
    EXPECT_EQ(before, job.items.Count());
    EXPECT_EQ(1, Current()->sections.Count());
    // A dialog that changed nothing leaves no undo step when the next one
    // takes its place.
    const int32_t steps = view->UndoCount();
    ASSERT_TRUE(di->OpenFittingNodeDialog(id, empty, 1));
    Pump();
    EXPECT_EQ(steps, view->UndoCount());
    dialog = di->fittingNodeDialog;
    Press(dialog, FittingNodeDlg::IdPlainNode);
    EXPECT_TRUE(dialog->IsClosed());
    EXPECT_EQ(steps + 1, view->UndoCount());
}


// The pane's parts in each state, seen as the user sees them: the service's
// button tabs, the design tools, and the command that runs.
class PaneStatesFixture : public FittingNodeFixture
{
protected:
    void SetUp() override
    {
        FittingNodeFixture::SetUp();
        if (!ok)
            return;
        // Room for the button tabs below the tools.
        SetWindowPos(host, nullptr, 0, 0, kWidth + DesignModePane::PaneWidth, kTallHeight,
                     SWP_NOZORDER | SWP_NOMOVE);
        SetWindowPos(pane->Handle(), nullptr, 0, 0, DesignModePane::PaneWidth, kTallHeight,
                     SWP_NOZORDER | SWP_NOMOVE);
        recorder = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                                   reinterpret_cast<LPCWSTR>(u""), WS_POPUP, 0, 0, 1, 1, nullptr,
                                   nullptr, nullptr, nullptr);
        SetWindowLongPtrW(recorder, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(recorder, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecorderProc));
    }
    void TearDown() override
    {
        if (recorder)
            DestroyWindow(recorder);
        FittingNodeFixture::TearDown();
    }
    // The pane's state when the posted note is reached, e.g. inside a
    // command's prompt.
    struct Seen
    {
        int32_t command;
        bool tabs, tools;
    };
    static LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM w, LPARAM l)
    {
        auto* self = reinterpret_cast<PaneStatesFixture*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_APP && self)
            self->seen.push_back({self->pane->GetCurrentCommand(), TabsShown(self->pane),
                                  self->pane->AreDesignToolsShown()});
        if (message == WM_APP + 1 && self && w < self->actions.size())
            self->actions[w]();
        return message == WM_APP || message == WM_APP + 1 ? 1
                                                          : DefWindowProcW(window, message, w, l);
    }
    void Note() { PostMessageW(recorder, WM_APP, 0, 0); }
    // Runs the action when the posted message is reached.
    void Later(std::function<void()> action)
    {
        actions.push_back(std::move(action));
        PostMessageW(recorder, WM_APP + 1, actions.size() - 1, 0);
    }
    // Posts the press of the button without running it.
    void PostPress(const ScriptCmds* button)
    {
        SystemButtonPane* buttons = pane->ButtonTabs()->GetPane();
        for (int32_t i = 0; i < buttons->ButtonCount(); ++i)
            if (pane->ButtonTabs()->GetButton(i) == button) {
                const RECT r = buttons->ButtonRect(i);
                const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                PostMessageW(buttons->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
                PostMessageW(buttons->Handle(), WM_LBUTTONUP, 0, at);
            }
    }
    // Shown as far as the pane's own windows go (the pane may be hidden).
    static bool Styled(HWND window)
    {
        return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    static bool TabsShown(DesignModePane* pane)
    {
        return pane->AreButtonTabsShown() && Styled(pane->ButtonTabs()->Handle());
    }
    bool ToolsShown() const
    {
        return pane->AreDesignToolsShown() && Styled(GetDlgItem(pane->Handle(), DesignModePane::CmdDraw)) &&
               Styled(GetDlgItem(pane->Handle(), DesignModePane::IdLevel));
    }
    // A left click on the tabs' button, as the user presses it.
    void PressServiceButton(const ScriptCmds* button)
    {
        SystemButtonPane* buttons = pane->ButtonTabs()->GetPane();
        int32_t index = -1;
        for (int32_t i = 0; i < buttons->ButtonCount(); ++i)
            if (pane->ButtonTabs()->GetButton(i) == button)
                index = i;
        ASSERT_GE(index, 0);
        const RECT r = buttons->ButtonRect(index);
        ASSERT_GT(r.bottom, r.top);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PostMessageW(buttons->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(buttons->Handle(), WM_LBUTTONUP, 0, at);
        // Only the press itself runs here, so that what it posts comes
        // before the clicks and keys the test posts next.
        MSG msg;
        while (PeekMessageW(&msg, buttons->Handle(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Draws one line from (0, 2000) to (5000, 2000) at 2700.
    void DrawOneLine()
    {
        pane->SetLevel(2700);
        Tool(DesignModePane::CmdDraw);
        Click(Point3D(0, 2000, 2700));
        Click(Point3D(5000, 2000, 2700));
        Key(VK_RETURN);
        Key(VK_ESCAPE);
        Pump();
    }
    static constexpr int32_t kTallHeight = 760;
    HWND recorder = nullptr;
    std::vector<Seen> seen;
    std::vector<std::function<void()>> actions;
};

TEST_F(PaneStatesFixture, TheTabsShowWhileIdleOrInACommandAndTheToolsOnlyInDesignMode)
{
    ASSERT_TRUE(ok);
    // Idle: the service's buttons, no design tools, no command yet.
    ASSERT_NE(nullptr, pane->ButtonTabs());
    EXPECT_TRUE(TabsShown(pane));
    EXPECT_FALSE(ToolsShown());
    EXPECT_EQ(DesignModePane::NoCommandYet, pane->GetCurrentCommand());
    EXPECT_GT(pane->ButtonTabs()->GetPane()->ButtonCount(), 0);

    // Design mode with its line: the tools take the pane, the tabs go.
    ASSERT_TRUE(pane->EnterDesignMode());
    Pump();
    EXPECT_TRUE(ToolsShown());
    EXPECT_FALSE(TabsShown(pane));
    EXPECT_TRUE(VokTestWritePicture(pane->Handle(), "views-design-pane-line.png"));

    // While drawing the command runs and the tabs are back below the tools;
    // afterwards the command state is as before and the tabs stay.
    pane->SetLevel(2700);
    Tool(DesignModePane::CmdDraw);
    Note();
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(5000, 2000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(DesignModePane::CmdDraw, seen[0].command);
    EXPECT_TRUE(seen[0].tabs);
    EXPECT_TRUE(seen[0].tools);
    EXPECT_FALSE(pane->IsCommandRunning());
    EXPECT_EQ(DesignModePane::NoCommandYet, pane->GetCurrentCommand());
    EXPECT_TRUE(TabsShown(pane));
    RECT tabs = {}, draw = {};
    GetWindowRect(pane->ButtonTabs()->Handle(), &tabs);
    GetWindowRect(GetDlgItem(pane->Handle(), DesignModePane::CmdLeave), &draw);
    EXPECT_GE(tabs.top, draw.bottom);
    EXPECT_GT(tabs.bottom - tabs.top, 200);
    view->RenderFrame(1, 1);
    EXPECT_TRUE(VokTestWritePicture(pane->Handle(), "views-design-pane-command.png"));

    // Another line becoming current hides the tabs again.
    const int64_t drawn = pane->CurrentDesignId();
    Tool(DesignModePane::CmdNewLine);
    Pump();
    ASSERT_NE(drawn, pane->CurrentDesignId());
    EXPECT_TRUE(TabsShown(pane));  // the new-line command ended: they are back
    pane->SetCurrentLine(drawn);
    EXPECT_FALSE(TabsShown(pane));

    // Leaving: the tools go, the tabs return, the command state says left.
    pane->LeaveDesignMode();
    EXPECT_FALSE(ToolsShown());
    EXPECT_TRUE(TabsShown(pane));
    EXPECT_EQ(DesignModePane::CommandAfterLeave, pane->GetCurrentCommand());
    // Commands are refused while idle and leave the state alone.
    EXPECT_FALSE(pane->RunCommand(DesignModePane::CmdDraw));
    EXPECT_EQ(DesignModePane::CommandAfterLeave, pane->GetCurrentCommand());
}

TEST_F(PaneStatesFixture, TheTabsActThroughTheInterfaceTheyWereMadeFor)
{
    ASSERT_TRUE(ok);
    CamDesignInterface other(2128541349, &job, container, pane, nullptr);
    pane->SetInterface(&other);
    ASSERT_NE(nullptr, pane->ButtonTabs());
    EXPECT_EQ(&other, pane->ButtonTabs()->GetPane()->GetOwner());
    pane->SetInterface(di);
    EXPECT_EQ(di, pane->ButtonTabs()->GetPane()->GetOwner());
}

TEST_F(PaneStatesFixture, AServiceButtonPressedWhileIdleIsTakenOff)
{
    ASSERT_TRUE(ok);
    EventWindow frame;
    ASSERT_TRUE(frame.Open());
    di->eventWindow = &frame;
    ScriptCmds* bend = pane->ButtonTabs()->GetButton(2);
    ASSERT_NE(nullptr, bend);
    PressServiceButton(bend);
    Pump();
    ASSERT_EQ(1u, frame.events.size());
    EXPECT_EQ(JobEventServiceTakeoff, frame.events[0].code);
    EXPECT_EQ(2, frame.events[0].placing);
    di->eventWindow = nullptr;
}

TEST_F(PaneStatesFixture, AFittingNodeButtonOpensTheFittingNodeDialogOnTheNodeClicked)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    DrawOneLine();
    ASSERT_EQ(2, Current()->nodes.Count());
    Current()->GetId(id);
    request = ducts.AddButton(u"NODEBEND", 3, 2, 3);
    request->buttonKind = LineNode::KindFittingComplexNode;
    ScriptCmds* plainButton = ducts.AddButton(u"PLAINBEND", 3, 2, 3);
    // A fitting node button without entries: its dialog has no item.
    ScriptCmds* empty = ducts.AddButton(u"NOTHING", 0, 0, 0);
    empty->buttonKind = LineNode::KindFittingComplexNode;
    pane->ButtonTabs()->SetService(pane->GetServiceNumber(), true, 0);
    di->nodeItemEditor = AcceptNodeItem;
    g_nodeItemEdits = 0;
    ASSERT_TRUE(TabsShown(pane));
    const int32_t steps = view->UndoCount();
    const int32_t items = job.items.Count();

    // A button of another kind asks for a place on the line instead.
    PressServiceButton(plainButton);
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(nullptr, di->fittingNodeDialog);
    EXPECT_EQ(0, Current()->fittings.Count());
    EXPECT_EQ(DesignModePane::NoCommandYet, pane->GetCurrentCommand());

    // The fitting node button asks for a node: a click off the line is
    // refused and the prompt stays; the click on the line's end opens the
    // dialog there.
    PressServiceButton(request);
    Note();
    Click(Point3D(2500, 4500, 2700));
    Note();
    Click(Point3D(5000, 2000, 2700));
    Pump();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(DesignModeCommands::CmdPlaceButton, seen[0].command);
    EXPECT_EQ(DesignModeCommands::CmdPlaceButton, seen[1].command);
    FittingNodeDlg* dialog = di->fittingNodeDialog;
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(IsWindowVisible(dialog->Handle()));
    EXPECT_EQ(Current()->nodes.Items()[1], dialog->Node());
    EXPECT_EQ(1, g_nodeItemEdits);
    EXPECT_EQ(items + 1, job.items.Count());
    EXPECT_EQ(DesignModePane::NoCommandYet, pane->GetCurrentCommand());
    // The placing is the dialog's undo step, made when it closes.
    EXPECT_EQ(steps, view->UndoCount());
    Press(dialog, FittingNodeDlg::IdAccept);
    EXPECT_TRUE(dialog->IsClosed());
    EXPECT_EQ(steps + 1, view->UndoCount());

    // Escape at the node prompt opens nothing.
    delete di->fittingNodeDialog;
    di->fittingNodeDialog = nullptr;
    PressServiceButton(request);
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(nullptr, di->fittingNodeDialog);
    EXPECT_FALSE(pane->IsCommandRunning());

    // Another button pressed while the node prompt waits takes its place:
    // the first prompt ends, and the click opens the other button's dialog.
    g_nodeItemEdits = 0;
    PressServiceButton(request);
    Later([&] {
        PostPress(empty);
        Later([&] { Click(Point3D(0, 2000, 2700)); });
    });
    Pump();
    ASSERT_NE(nullptr, di->fittingNodeDialog);
    EXPECT_EQ(Current()->nodes.Items()[0], di->fittingNodeDialog->Node());
    EXPECT_EQ(nullptr, di->fittingNodeDialog->Item());
    EXPECT_EQ(0, g_nodeItemEdits);
    EXPECT_FALSE(pane->IsCommandRunning());
}

}  // namespace

TEST_F(DesignModeFixture, ServiceButtonRequestsAreJobEventsOfTheEventWindow)
{
    ASSERT_TRUE(ok);
    EventWindow frame;
    ASSERT_TRUE(frame.Open());
    ScriptCmds button(u"Grille");
    CacheItem* entry = new CacheItem();
    entry->path = u"C:\\Items\\grille.itm";
    button.items.InsertAt(entry, -1);
    frame.original = &button;

    // Without an event window nothing goes out.
    EXPECT_EQ(0, di->SendJobEvent(2, &button, 0));
    Pump();
    EXPECT_TRUE(frame.events.empty());

    di->eventWindow = &frame;
    struct Case
    {
        int32_t kind, index, code, placing;
    } cases[] = {
        {1, 0, JobEventEditItemFile, -2},
        {1, 1, 0, 0},   // past the entries: nothing
        {1, -1, 0, 0},
        {2, 3, JobEventServiceTakeoff, 2},
        {4, -1, JobEventServiceTakeoff, 4},
        {3, 0, 0, 0},   // not a job action
        {7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.index);
        frame.events.clear();
        EXPECT_EQ(0, di->SendJobEvent(c.kind, &button, c.index));
        // Posted, not sent: the frame sees it once the queue runs.
        EXPECT_TRUE(frame.events.empty());
        Pump();
        if (c.code == 0) {
            EXPECT_TRUE(frame.events.empty());
            continue;
        }
        ASSERT_EQ(1u, frame.events.size());
        EXPECT_EQ(c.code, frame.events[0].code);
        if (c.code == JobEventEditItemFile)
            EXPECT_EQ(std::u16string(u"C:\\Items\\grille.itm"), frame.events[0].path);
        else {
            EXPECT_EQ(c.index, frame.events[0].index);
            EXPECT_EQ(c.placing, frame.events[0].placing);
            EXPECT_TRUE(frame.events[0].ownCopy);
        }
    }
    EXPECT_EQ(0, di->SendJobEvent(2, nullptr, 0));
    EXPECT_EQ(1, di->IsCommandAvailable(1));

    // Automatic saving asks the job window for its save command, and only
    // when it is on with a count above 0.
    VokDatabase* database = VokDatabase::Get();
    ASSERT_NE(nullptr, database);
    const int32_t savedOn = database->setup.autoSave, savedCount = database->setup.autoSaveCount;
    container->owner = &frame;
    const int32_t settings[][2] = {{0, 5}, {1, 0}, {1, 5}};
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting[0] * 10 + setting[1]);
        database->setup.autoSave = setting[0];
        database->setup.autoSaveCount = setting[1];
        frame.events.clear();
        di->PrepareJobForFill();
        // Sent: handled before the call returns.
        if (setting[0] && setting[1] > 0) {
            ASSERT_EQ(1u, frame.events.size());
            EXPECT_EQ(JobEventExecuteCommand, frame.events[0].code);
            EXPECT_EQ(CamDesignInterface::AutoSaveCommand * 100 - 1, frame.events[0].command);
        } else
            EXPECT_TRUE(frame.events.empty());
    }
    container->owner = nullptr;
    database->setup.autoSave = savedOn;
    database->setup.autoSaveCount = savedCount;
    di->eventWindow = nullptr;
}

TEST_F(DesignModeFixture, APickedLineMovesTheDesignObjectFromTheBasePointAsOneUndoStepPerTarget)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 1000, 2700));
    Click(Point3D(4000, 1000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    const int64_t id = pane->CurrentDesignId();
    ASSERT_EQ(2, Current()->nodes.Count());
    const Point3D start0 = Current()->nodes.Items()[0]->Position;
    const double length = start0.DistanceTo(Current()->nodes.Items()[1]->Position);
    const int32_t steps = view->UndoCount();

    // A cancelled line pick moves nothing.
    Key(VK_ESCAPE);
    EXPECT_EQ(1, di->MoveDesignLines(id));
    EXPECT_EQ(steps, view->UndoCount());

    // Pick the line, finish, a base point on it and two targets.
    Click(Point3D(2000, 1000, 2700));
    Key(VK_RETURN);
    Click(Point3D(2000, 1000, 2700));
    Click(Point3D(2000, 3000, 2700));
    Click(Point3D(5000, 3000, 2700));
    Key(VK_ESCAPE);
    EXPECT_EQ(1, di->MoveDesignLines(id));
    DesignObj* design = Current();
    ASSERT_EQ(2, design->nodes.Count());
    EXPECT_NEAR(start0.x + 3000, design->nodes.Items()[0]->Position.x, 60);
    EXPECT_NEAR(start0.y + 2000, design->nodes.Items()[0]->Position.y, 60);
    EXPECT_NEAR(2700, design->nodes.Items()[0]->Position.z, 1e-6);
    // The line keeps its length and direction.
    EXPECT_NEAR(length, design->nodes.Items()[0]->Position.DistanceTo(design->nodes.Items()[1]->Position), 1e-6);
    EXPECT_EQ(0, design->selectedSections.Count());
    EXPECT_EQ(steps + 2, view->UndoCount());

    // Undo takes the targets back one by one.
    EXPECT_EQ(1, container->Undo());
    EXPECT_EQ(1, container->Undo());
    EXPECT_NEAR(start0.x, Current()->nodes.Items()[0]->Position.x, 1e-6);
    EXPECT_NEAR(start0.y, Current()->nodes.Items()[0]->Position.y, 1e-6);
    EXPECT_EQ(id, pane->CurrentDesignId());
}

TEST_F(DesignModeFixture, FittingsGoOnTheLineClickedTerminalsOnOpenEndsAndTheSourceOnTheNodeClicked)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(5000, 2000, 2700));
    Click(Point3D(5000, 5000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    const int64_t id = pane->CurrentDesignId();
    ASSERT_EQ(3, Current()->nodes.Count());
    ASSERT_EQ(2, Current()->sections.Count());
    const int32_t steps = view->UndoCount();

    // Two hangers on the first line; a click off every line is refused.
    DesignFitting hanger(nullptr, u"Hanger", LineNode::KindHanger, 0);
    Click(Point3D(1000, 2000, 2700));
    Click(Point3D(2500, 2000, 2700));
    Click(Point3D(9000, 500, 2700));
    Key(VK_ESCAPE);
    EXPECT_EQ(1, di->InsertNode(id, CamDesignInterface::PlaceFittingNode, &hanger));
    DesignObj* design = Current();
    ASSERT_EQ(2, design->fittings.Count());
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const DesignFitting* placed = design->fittings.Items()[i];
        EXPECT_NE(&hanger, placed);
        EXPECT_EQ(0, placed->HostSectionNumber);
        EXPECT_EQ(1, placed->IsPlacedOnSection());
        EXPECT_EQ(LineNode::KindHanger, placed->FittingNodeKind);
        // On the line itself, not just near the click.
        const Point3D& a = design->nodes.Items()[0]->Position;
        const Point3D& b = design->nodes.Items()[1]->Position;
        EXPECT_NEAR(a.DistanceTo(b), a.DistanceTo(placed->Position) + placed->Position.DistanceTo(b),
                    1e-6);
        EXPECT_NEAR(2700, placed->Position.z, 1e-6);
    }
    EXPECT_NEAR(1000, design->fittings.Items()[0]->Position.x, 60);
    EXPECT_NEAR(2500, design->fittings.Items()[1]->Position.x, 60);
    EXPECT_EQ(steps + 2, view->UndoCount());
    view->RenderFrame(1, 1);
    EXPECT_TRUE(WritePicture(*view, "views-design-fittings.png"));

    // A terminal takes the open end clicked; the bend between is no open end.
    DesignTerminal grille(nullptr, u"Grille", 0, u"Terminal");
    Click(Point3D(5000, 2000, 2700));
    Click(Point3D(5000, 5000, 2700));
    Key(VK_ESCAPE);
    EXPECT_EQ(1, di->InsertNode(id, CamDesignInterface::PlaceTerminalNode, &grille));
    design = Current();
    EXPECT_FALSE(design->nodes.Items()[1]->IsTerminal());
    ASSERT_TRUE(design->nodes.Items()[2]->IsTerminal());
    EXPECT_NEAR(5000, design->nodes.Items()[2]->Position.y, 60);
    EXPECT_EQ(steps + 3, view->UndoCount());
    // A fitting node is no terminal template.
    EXPECT_EQ(1, di->InsertNode(id, CamDesignInterface::PlaceTerminalNode, &hanger));
    EXPECT_EQ(steps + 3, view->UndoCount());

    // The source: the first node clicked.
    Click(Point3D(5000, 5000, 2700));
    EXPECT_EQ(1, di->InsertNode(id, CamDesignInterface::ChooseSourceNode, nullptr));
    EXPECT_EQ(2, Current()->sourceNode);
    EXPECT_EQ(steps + 4, view->UndoCount());

    // Undo: the source, the terminal, then the hangers one at a time.
    EXPECT_EQ(1, container->Undo());
    EXPECT_NE(2, Current()->sourceNode);
    EXPECT_EQ(1, container->Undo());
    EXPECT_FALSE(Current()->nodes.Items()[2]->IsTerminal());
    EXPECT_EQ(1, container->Undo());
    EXPECT_EQ(1, Current()->fittings.Count());
}

TEST_F(DesignModeFixture, AComplexNodeListsThePickedLinesWhereTheyMeet)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    // A main with a branch at 5000.
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(5000, 2000, 2700));
    Click(Point3D(10000, 2000, 2700));
    Key(VK_RETURN);
    Click(Point3D(5000, 2000, 2700));
    Click(Point3D(5000, 5000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    const int64_t id = pane->CurrentDesignId();
    DesignObj* design = Current();
    ASSERT_EQ(3, design->sections.Count());
    auto lineAt = [&](const Point3D& p) {
        double x = 0, y = 0;
        view->WorldToScreen(p, x, y);
        return di->SectionAtWindowPoint(Current(), int(x + 0.5), int(y + 0.5));
    };
    const int32_t branch = lineAt(Point3D(5000, 3500, 2700));
    const int32_t left = lineAt(Point3D(2500, 2000, 2700));
    const int32_t right = lineAt(Point3D(7500, 2000, 2700));
    ASSERT_TRUE(branch >= 0 && left >= 0 && right >= 0);
    const int32_t steps = view->UndoCount();

    DesignFitting plain(nullptr, u"Plenum", LineNode::KindHanger, 0);
    DesignFitting complex(nullptr, u"Plenum", LineNode::KindComplexNode, 0);
    // Not a complex node button: no prompt, nothing changes.
    di->SelectLinesForComplexNode(design, &plain);
    // One line alone makes no complex node.
    Click(Point3D(5000, 3500, 2700));
    Key(VK_RETURN);
    di->SelectLinesForComplexNode(Current(), &complex);
    EXPECT_EQ(steps, view->UndoCount());

    // The branch first, then both mains.
    Click(Point3D(5000, 3500, 2700));
    Click(Point3D(2500, 2000, 2700));
    Click(Point3D(7500, 2000, 2700));
    Key(VK_RETURN);
    di->SelectLinesForComplexNode(Current(), &complex);
    design = Current();
    EXPECT_EQ(steps + 1, view->UndoCount());
    EXPECT_EQ(0, design->selectedSections.Count());
    int32_t at = -1;
    for (int32_t i = 0; i < design->nodes.Count(); ++i)
        if (design->nodes.Items()[i]->Kind == LineNode::KindComplexNode)
            at = at < 0 ? i : -2;
    ASSERT_GE(at, 0);
    LineNode* node = design->nodes.Items()[at];
    EXPECT_NEAR(5000, node->Position.x, 60);
    EXPECT_NEAR(2000, node->Position.y, 60);
    ASSERT_EQ(3, node->ConnectingSectionNumbers.Count());
    EXPECT_EQ(branch, node->ConnectingSectionNumbers.At(0));
    EXPECT_EQ(left, node->ConnectingSectionNumbers.At(1));
    EXPECT_EQ(right, node->ConnectingSectionNumbers.At(2));
    EXPECT_EQ(std::u16string(u"Plenum"), std::u16string(node->Name.CStr()));

    EXPECT_EQ(1, container->Undo());
    ASSERT_NE(nullptr, di->FindDesignObject(id));
    for (int32_t i = 0; i < Current()->nodes.Count(); ++i)
        EXPECT_NE(LineNode::KindComplexNode, Current()->nodes.Items()[i]->Kind);

    // Placing the complex node button asks for its lines in the same way.
    Click(Point3D(5000, 3500, 2700));
    Click(Point3D(2500, 2000, 2700));
    Key(VK_RETURN);
    EXPECT_EQ(1, di->InsertNode(id, CamDesignInterface::PlaceFittingNode, &complex));
    design = Current();
    EXPECT_EQ(0, design->fittings.Count());
    EXPECT_EQ(LineNode::KindComplexNode, design->nodes.Items()[at]->Kind);
    EXPECT_EQ(2, design->nodes.Items()[at]->ConnectingSectionNumbers.Count());
}

TEST_F(DesignModeFixture, ShiftClickTakesALineOutOfThePickedLines)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(5000, 2000, 2700));
    Click(Point3D(10000, 2000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    const int64_t id = pane->CurrentDesignId();
    Click(Point3D(2500, 2000, 2700));
    Click(Point3D(7500, 2000, 2700));
    double x = 0, y = 0;
    ASSERT_TRUE(view->WorldToScreen(Point3D(2500, 2000, 2700), x, y));
    const LPARAM where = MAKELPARAM(int(x + 0.5), int(y + 0.5));
    PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, where);
    PostMessageW(view->Handle(), WM_LBUTTONUP, MK_SHIFT, where);
    Key(VK_RETURN);
    EXPECT_EQ(CamDesignInterface::InputFinished, di->PickLines(id, u"Select Lines"));
    DesignObj* design = Current();
    double rx = 0, ry = 0;
    ASSERT_TRUE(view->WorldToScreen(Point3D(7500, 2000, 2700), rx, ry));
    ASSERT_EQ(1, design->selectedSections.Count());
    EXPECT_EQ(di->SectionAtWindowPoint(design, int(rx + 0.5), int(ry + 0.5)),
              design->selectedSections.At(0));
}

TEST_F(DesignModeFixture, ItemsSelectedInTheViewAndDesignObjectsToggledByClicks)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    // The slab is the job's item 1.
    Click(Point3D(5000, 2500, 0));
    Key(VK_RETURN);
    DynArray<int64_t> items;
    items.InsertAt(77, -1);
    EXPECT_EQ(2, di->GetSelectedItems(items));
    EXPECT_EQ(77, items.At(0));
    EXPECT_EQ(1, items.At(1));

    // Two design lines; clicks toggle them in the list.
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 1000, 2700));
    Click(Point3D(8000, 1000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    const int64_t first = pane->CurrentDesignId();
    ASSERT_TRUE(pane->RunCommand(DesignModePane::CmdNewLine));
    const int64_t second = pane->CurrentDesignId();
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 4000, 2700));
    Click(Point3D(8000, 4000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    ASSERT_NE(first, second);

    Click(Point3D(4000, 1000, 2700));
    Click(Point3D(4000, 4000, 2700));
    Click(Point3D(9000, 5500, 2700));  // nothing there
    Click(Point3D(4000, 1000, 2700));
    Key(VK_ESCAPE);
    DynArray<int64_t> designs;
    EXPECT_EQ(1, di->PickDesignObjects(0, nullptr, designs));
    EXPECT_EQ(second, designs.At(0));
    EXPECT_TRUE(di->DrawingOf(di->FindDesignObject(second), false)->IsSelected());
    EXPECT_FALSE(di->DrawingOf(di->FindDesignObject(first), false)->IsSelected());

    // The item snapshot is taken once and held.
    const int32_t count = job.items.Count();
    EXPECT_EQ(count, di->CollectSnapItems());
    job.items.InsertAt(Slab(99), -1);
    EXPECT_EQ(count, di->CollectSnapItems());
}

TEST_F(DesignModeFixture, PickedFittingsAndTerminalsAreDeletedAndALineEndStaysAPlainNode)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(5000, 2000, 2700));
    Click(Point3D(5000, 5000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    const int64_t id = pane->CurrentDesignId();
    DesignFitting hanger(nullptr, u"Hanger", LineNode::KindHanger, 0);
    DesignTerminal grille(nullptr, u"Grille", 0, u"Terminal");
    Click(Point3D(2000, 2000, 2700));
    Key(VK_ESCAPE);
    di->InsertNode(id, CamDesignInterface::PlaceFittingNode, &hanger);
    Click(Point3D(5000, 5000, 2700));
    Key(VK_ESCAPE);
    di->InsertNode(id, CamDesignInterface::PlaceTerminalNode, &grille);
    ASSERT_EQ(1, Current()->fittings.Count());
    ASSERT_TRUE(Current()->nodes.Items()[2]->IsTerminal());
    const Point3D hangerAt = Current()->fittings.Items()[0]->Position;
    const int32_t steps = view->UndoCount();

    // Escape keeps what was picked.
    Click(hangerAt);
    Key(VK_ESCAPE);
    EXPECT_EQ(1, di->DeleteSelectedNodes(id));
    EXPECT_EQ(1, Current()->fittings.Count());
    EXPECT_EQ(0, Current()->fittings.Items()[0]->Selected);
    EXPECT_EQ(steps, view->UndoCount());

    // The hanger, the terminal and the plain bend node, then finish.
    Click(hangerAt);
    Click(Point3D(5000, 5000, 2700));
    Click(Point3D(5000, 2000, 2700));
    Key(VK_RETURN);
    EXPECT_EQ(1, di->DeleteSelectedNodes(id));
    DesignObj* design = Current();
    EXPECT_EQ(0, design->fittings.Count());
    ASSERT_EQ(3, design->nodes.Count());
    ASSERT_EQ(2, design->sections.Count());
    EXPECT_FALSE(design->nodes.Items()[2]->IsTerminal());
    EXPECT_EQ(0, design->nodes.Items()[1]->Selected);
    EXPECT_EQ(steps + 1, view->UndoCount());

    EXPECT_EQ(1, container->Undo());
    EXPECT_EQ(1, Current()->fittings.Count());
    EXPECT_TRUE(Current()->nodes.Items()[2]->IsTerminal());
}

TEST_F(DesignModeFixture, StraightsShownInTheViewAndTheLineStylesADesignLineMayTake)
{
    ASSERT_TRUE(ok);
    const int32_t numbers[] = {1, 522, 3};
    for (int32_t i = 0; i < 3; ++i) {
        ItemStruct* item = Slab(200 + i);
        item->pattern->number = numbers[i];
        job.items.InsertAt(item, -1);
    }
    container->RefreshObjects(JobOpenGL3DViewContainer::RefreshRebuild, nullptr);
    struct Case
    {
        int32_t extra;
        std::vector<uint64_t> handles;
    } cases[] = {{0, {200}}, {1, {200, 201}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        DynPtrArray<ItemStruct> items(false);
        di->CollectVisibleItems(items, c.extra);
        ASSERT_EQ(int32_t(c.handles.size()), items.Count());
        for (int32_t i = 0; i < items.Count(); ++i)
            EXPECT_EQ(c.handles[size_t(i)], items.Items()[i]->handle);
    }

    VokDatabase* database = VokDatabase::GetDefault();
    ASSERT_NE(nullptr, database);
    ViewerInfo* kept = database->viewer;
    ViewerInfo viewer;
    viewer.AddStyle(new LineStyleObject(u"Dashed"));
    viewer.AddStyle(new LineStyleObject(u"^:Grid"));
    viewer.AddStyle(new LineStyleObject(u"MSL Run"));
    database->viewer = &viewer;
    DynPtrArray<VokText> names(true);
    const int32_t n = di->CollectStyleNames(names);
    database->viewer = kept;
    EXPECT_EQ(names.Count(), n);
    std::vector<std::u16string> got;
    for (int32_t i = 0; i < names.Count(); ++i)
        got.push_back(names.Items()[i]->CStr());
    auto has = [&](const char16_t* name) {
        for (const std::u16string& s : got)
            if (s == name)
                return true;
        return false;
    };
    EXPECT_TRUE(has(u"Dashed"));
    EXPECT_FALSE(has(u"^:Grid"));
    EXPECT_FALSE(has(u"MSL Run"));
}

TEST_F(DesignModeFixture, SketchedPolylinesBecomeLinesUntilOneHasASinglePoint)
{
    ASSERT_TRUE(ok);
    ogl3DLinesDrawFragment* shown = new ogl3DLinesDrawFragment(1);
    view->AddDrawFragment(shown);
    di->linesDrawing = shown;
    Click(Point3D(0, 0, 0));
    Click(Point3D(4000, 0, 0));
    Click(Point3D(4000, 3000, 0));
    Key(VK_RETURN);
    Click(Point3D(8000, 3000, 0));
    Click(Point3D(8000, 5000, 0));
    Key(VK_RETURN);
    // A polyline of one point ends the sketch.
    Click(Point3D(2000, 2000, 0));
    Key(VK_RETURN);
    DynPtrArray<Line3D> lines(true);
    di->PickSliceLines(lines);
    ASSERT_EQ(3, lines.Count());
    const Point3D ends[3][2] = {{Point3D(0, 0, 0), Point3D(4000, 0, 0)},
                                {Point3D(4000, 0, 0), Point3D(4000, 3000, 0)},
                                {Point3D(8000, 3000, 0), Point3D(8000, 5000, 0)}};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Line3D* line = lines.Items()[i];
        EXPECT_LT(line->GetStart().DistanceTo(ends[i][0]), 60);
        EXPECT_LT(line->GetEnd().DistanceTo(ends[i][1]), 60);
        EXPECT_EQ(CamDesignInterface::SketchLineGroup, line->GetDisplayInViews());
    }
    // Each leg starts where the one before ended.
    EXPECT_TRUE(lines.Items()[0]->GetEnd() == lines.Items()[1]->GetStart());
    EXPECT_EQ(3, shown->lines.Count());
    EXPECT_EQ(0, view->pickedPoints.Count());
    view->RenderFrame(1, 1);
    EXPECT_TRUE(WritePicture(*view, "views-design-sketch.png"));
    di->linesDrawing = nullptr;
    view->RemoveDrawFragment(shown);
}

TEST_F(DesignModeFixture, ChangedDeletedAndAddedItemsOfACaptureAreOneUndoStep)
{
    ASSERT_TRUE(ok);
    job.items.InsertAt(Slab(2), -1);
    job.items.InsertAt(Slab(3), -1);
    // New items take ids past the slabs'.
    job.nextObjectId = 10;
    container->RefreshObjects(JobOpenGL3DViewContainer::RefreshRebuild, nullptr);
    const int32_t steps = view->UndoCount();
    const int32_t count = job.items.Count();

    // Outside a capture nothing is kept; an empty capture leaves no step.
    EXPECT_EQ(0, di->TrackItem(2));
    di->BeginCapture();
    di->EndCapture(2122);
    EXPECT_EQ(steps, view->UndoCount());

    di->BeginCapture();
    EXPECT_EQ(1, di->TrackItem(2));
    EXPECT_EQ(0, di->TrackItem(2));
    EXPECT_EQ(0, di->TrackItem(12345));
    job.FindItemById(2, -1)->number = u"cut";
    ItemStruct* added = Slab(0);
    di->AddFillItem(added);
    ASSERT_NE(0u, added->handle);
    const int64_t addedId = int64_t(added->handle);
    EXPECT_EQ(1, di->DeleteJobItem(3));
    // An item added and deleted again within the capture needs no copy.
    ItemStruct* passing = Slab(0);
    di->AddFillItem(passing);
    di->DeleteJobItem(int64_t(passing->handle));
    di->EndCapture(2122);
    EXPECT_FALSE(di->IsCapturing());
    EXPECT_EQ(steps + 1, view->UndoCount());
    EXPECT_EQ(count, job.items.Count());

    EXPECT_EQ(1, container->Undo());
    EXPECT_EQ(count, job.items.Count());
    EXPECT_EQ(nullptr, job.FindItemById(addedId, -1));
    ASSERT_NE(nullptr, job.FindItemById(3, -1));
    ASSERT_NE(nullptr, job.FindItemById(2, -1));
    EXPECT_TRUE(job.FindItemById(2, -1)->number.IsEmpty());
    EXPECT_NE(nullptr, view->FindDrawableForObject(job.FindItemById(3, -1), 0, -1));
}

// The ids of every item the design object's nodes and lines hold.
std::vector<int64_t> FillIds(DesignObj* design)
{
    std::vector<int64_t> ids;
    DynArray<int64_t> list;
    design->CollectExpansionItemIds(list);
    for (int32_t i = 0; i < list.Count(); ++i)
        ids.push_back(list.At(i));
    return ids;
}

TEST_F(DesignModeFixture, AResizedLineRefitsItsNodesAndAnUpdateDropsFittingsGoneFromTheJob)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(5000, 2000, 2700));
    Click(Point3D(5000, 5000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    DesignObj* design = Current();
    ASSERT_NE(nullptr, design);
    ASSERT_EQ(3, design->nodes.Count());
    int64_t id = 0;
    design->GetId(id);
    Tool(DesignModePane::CmdSize);
    Pump();
    DesignObjSizing* sizing = static_cast<DesignObjSizing*>(di->sizingDialog);
    ASSERT_NE(nullptr, sizing);
    ASSERT_TRUE(sizing->ApplyFlow(0.3));
    ASSERT_TRUE(sizing->SizeNow());
    Tool(DesignModePane::CmdFill);
    Pump();
    design = Current();
    LineNode* bend = design->nodes.Items()[1];
    ASSERT_EQ(1, bend->Expansion.ItemCount());
    const int64_t oldBend = bend->Expansion.ItemIds.At(0);
    double oldWidth = 0, oldDepth = 0, depth = 0;
    int32_t rect = 0;
    design->sections.Items()[0]->GetRectangularSize(rect, oldWidth, oldDepth);

    // The lines take a larger size; resizing refits the bend at the new size
    // and takes the old one out of the job.
    design = Current();
    for (int32_t i = 0; i < design->sections.Count(); ++i) {
        design->sections.Items()[i]->SetWidth(800, 0xF0000);
        design->sections.Items()[i]->SetDepth(500, 0xF0000);
    }
    double width = 0;
    design->sections.Items()[0]->GetRectangularSize(rect, width, depth);
    ASSERT_GT(width * depth, oldWidth * oldDepth) << width << " x " << depth;
    const int32_t before = job.items.Count();
    EXPECT_EQ(1, di->FillChangedNodes(id));
    design = Current();
    bend = design->nodes.Items()[1];
    ASSERT_EQ(1, bend->Expansion.ItemCount());
    const int64_t newBend = bend->Expansion.ItemIds.At(0);
    EXPECT_NE(oldBend, newBend);
    EXPECT_EQ(nullptr, job.FindItemById(oldBend, -1));
    ItemStruct* refitted = job.FindItemById(newBend, -1);
    ASSERT_NE(nullptr, refitted);
    double bendWidth = 0, bendDepth = 0;
    refitted->GetEndSize(0, bendWidth, bendDepth);
    EXPECT_NEAR(width * depth, bendWidth * bendDepth, 1e-6) << bendWidth << " x " << bendDepth;
    EXPECT_EQ(before, job.items.Count());
    EXPECT_EQ(1, ItemsOfPattern(3));
    for (int64_t held : FillIds(design))
        EXPECT_NE(nullptr, job.FindItemById(held, -1)) << held;

    // Undo takes the refit back.
    Tool(DesignModePane::CmdUndo);
    Pump();
    EXPECT_NE(nullptr, job.FindItemById(oldBend, -1));
    EXPECT_EQ(nullptr, job.FindItemById(newBend, -1));

    // A fitting deleted from the job leaves its node when the line is
    // updated; the line is then drawn again.
    design = Current();
    ASSERT_NE(nullptr, job.FindItemById(oldBend, -1));
    di->DeleteJobItem(oldBend);
    ASSERT_EQ(nullptr, job.FindItemById(oldBend, -1));
    EXPECT_EQ(1, di->RefreshDesignObject(id));
    design = Current();
    EXPECT_EQ(0, design->nodes.Items()[1]->Expansion.ItemCount());
    for (int64_t held : FillIds(design))
        EXPECT_NE(nullptr, job.FindItemById(held, -1)) << held;
    EXPECT_NE(nullptr, di->DrawingOf(design, false));
    EXPECT_EQ(0, di->RefreshDesignObject(id + 1000));

    // A frozen line is neither refitted nor filled.
    design->flags |= 1;
    const std::vector<int64_t> kept = FillIds(design);
    const int32_t steps = view->UndoCount();
    EXPECT_EQ(1, di->FillChangedNodes(id));
    EXPECT_EQ(1, di->RefreshAndFill(id, 1));
    EXPECT_EQ(kept, FillIds(Current()));
    EXPECT_EQ(steps, view->UndoCount());
}

TEST_F(DesignModeFixture, LinesDrawnInAWorkingSizeTakeItsSizeEntry)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pane->EnterDesignMode());
    pane->SetLevel(2700);
    // Two runs in 600 x 400 share one entry; a run in 500 x 300 gets its own.
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(0, 2000, 2700));
    Click(Point3D(3000, 2000, 2700));
    Key(VK_RETURN);
    Click(Point3D(0, 4000, 2700));
    Click(Point3D(3000, 4000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    DesignWorkingSize smaller = pane->GetWorkingSize();
    smaller.width = 500;
    smaller.depth = 300;
    pane->SetWorkingSize(smaller);
    Tool(DesignModePane::CmdDraw);
    Click(Point3D(6000, 2000, 2700));
    Click(Point3D(9000, 2000, 2700));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Pump();
    DesignObj* design = Current();
    ASSERT_NE(nullptr, design);
    ASSERT_EQ(3, design->sections.Count());
    const int32_t first = design->sections.Items()[0]->ConstraintIndex;
    const int32_t third = design->sections.Items()[2]->ConstraintIndex;
    EXPECT_EQ(first, design->sections.Items()[1]->ConstraintIndex);
    EXPECT_NE(first, third);
    EXPECT_EQ(third, design->GetCurrentConstraint());
    const DesignConstraints* big = design->GetConstraintSet(first);
    const DesignConstraints* small = design->GetConstraintSet(third);
    ASSERT_NE(nullptr, big);
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(600.0, big->widthRange.GetDefault());
    EXPECT_EQ(400.0, big->depthRange.GetDefault());
    EXPECT_EQ(500.0, small->widthRange.GetDefault());
    EXPECT_TRUE(small->IsFixedSizeOnly());
    EXPECT_EQ(2700.0, design->GetWorkingElevation());
    // Updating the line keeps the drawn sizes.
    int64_t id = 0;
    design->GetId(id);
    di->RefreshDesignObject(id);
    double width = 0, depth = 0;
    int32_t rect = 0;
    Current()->sections.Items()[2]->GetRectangularSize(rect, width, depth);
    EXPECT_EQ(500.0, width);
    EXPECT_EQ(300.0, depth);
}
