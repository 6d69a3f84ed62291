// The slice tool in the job's 3D view, driven as a user drives it: a line
// is drawn and filled in design mode, cut lines are sketched over it with
// posted clicks, and the slice tool dialog is answered by posted commands.
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiText.h"
#include "database/services/ServiceType.h"
#include "design/DesignConstraints.h"
#include "design/DesignObj.h"
#include "design/SliceToolModel.h"
#include "design/tests/FillTestSupport.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "gui/draw/ImageCodecs.h"
#include "gui/controls/ComboBox.h"
#include "gui/menus/Menu.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "persist/RegistryKey.h"
#include "persist/StoreArchive.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/CamDesignInterface.h"
#include "views/design/DesignModePane.h"
#include "views/design/SliceToolDataView.h"
#include "views/design/SliceToolDlg.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/scene/oglDrawable.h"

namespace {

// A flat slab under the drawing area, so that the view frames it.
ItemStruct* Slab(uint64_t handle)
{
    // The new pattern, its 3D model and the one face hang from the item, so the caller takes over
    // the whole tree with the returned pointer.
    ItemStruct* item = new ItemStruct();
    item->handle = handle;
    item->pattern = new Pattern(item);
    Pattern3D* model = new Pattern3D(item->pattern);
    item->pattern->model3D = model;
    // The corners leave a margin round the test input: the supply line runs from x = 0 to 8000 at
    // y = 2000, and the clicks reach up to y = 4500.
    const Point3D c[4] = {Point3D(-1000, -1000, 0), Point3D(11000, -1000, 0),
                          Point3D(11000, 6000, 0), Point3D(-1000, 6000, 0)};
    Facet3D* face = new Facet3D();
    face->SetCorners(&c[0], &c[1], &c[2], &c[3]);
    model->Faces().InsertAt(face, -1);
    Matrix3D placement;
    item->SetTransform(placement);
    return item;
}

// Repacks the rows without their stride padding and turns them top row first before encoding. The
// source must hold three bytes a pixel in the order the encoder takes, as no channel is swapped
// here.
bool WritePng(const uint8_t* bits, int32_t w, int32_t h, int32_t stride, bool bottomUp,
              const char* fileName)
{
    // A frame that could not be read arrives as null bits or a zero size and ends here, before a
    // file is created.
    if (!bits || w <= 0 || h <= 0)
        return false;
    // The factors are widened to size_t before they are multiplied, so that the product is not
    // formed in 32 bits.
    std::vector<uint8_t> rows(size_t(w) * 3 * size_t(h));
    // With bottomUp set and h = 420, target row 0 is copied from source row 419 and target row 419
    // from source row 0.
    for (int32_t y = 0; y < h; ++y)
        memcpy(rows.data() + size_t(y) * 3 * size_t(w),
               bits + size_t(bottomUp ? h - 1 - y : y) * size_t(stride), size_t(w) * 3);
    ByteBuffer png;
    if (!EncodePngImage(rows.data(), nullptr, nullptr, 0, w, h, png))
        return false;
    FILE* f = fopen(fileName, "wb");
    if (!f)
        return false;
    const bool written = fwrite(png.At(0), 1, png.Size(), f) == png.Size();
    // fclose stands first in the test so that the file is closed after a short write too; its
    // result counts because buffered bytes may be written only then.
    return fclose(f) == 0 && written;
}

// The frame's rows come bottom row first, hence the true passed for bottomUp. When FramePixels
// returns null, WritePng refuses it and the result is false.
bool WriteViewPicture(const JobOpenGL3DView& view, const char* fileName)
{
    int32_t w = 0, h = 0, stride = 0;
    const uint8_t* bits = view.FramePixels(w, h, stride);
    return WritePng(bits, w, h, stride, true, fileName);
}

// The window as it shows on the screen, red first.
bool WriteWindowPicture(HWND window, const char* fileName)
{
    // The rectangle is in screen coordinates and includes the frame and title bar. It serves below
    // as the origin of the copy from the screen DC.
    RECT r;
    if (!GetWindowRect(window, &r))
        return false;
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes the section top-down, so row 0 of the bits is the top of the window
    // and WritePng is called without flipping.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The pixels are taken from the screen and not from the window's own DC, so whatever covers
    // the window at that moment is in the picture as well.
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI may hold drawing calls back in a batch. The bits are read directly below, so the copy
    // has to be finished first.
    GdiFlush();
    // Rows of a DIB are padded to four bytes: a window 101 pixels wide has 303 bytes of colour in
    // a row and a stride of 304.
    const int32_t stride = (w * 3 + 3) & ~3;
    // The section holds blue first.
    std::vector<uint8_t> rgb(size_t(stride) * size_t(h));
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    // The colours swap places by the index 2 - k, while the padded stride is kept for WritePng to
    // strip. With null bits the loop does not run at all.
    for (int32_t y = 0; bits && y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            for (int32_t k = 0; k < 3; ++k)
                rgb[size_t(y) * stride + x * 3 + k] = src[size_t(y) * stride + x * 3 + 2 - k];
    // A bitmap cannot be deleted while it is selected into a DC, so the former one goes back in
    // first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The section is gone by now. Its pointer is just compared with null here, and the picture is
    // written from the copy in rgb.
    return bits && WritePng(rgb.data(), w, h, stride, false, fileName);
}

// Stores the object as it would go into a job file, so two states can be compared byte by byte
// without naming single fields. A failed write is reported but still returns the block.
ByteBuffer Bytes(Storable* object)
{
    ByteBuffer block;
    StoreArchive writer(StoreArchive::Writing, ManualNestJob::FileVersion, 0, nullptr,
                        StoreArchive::TextModeUnicode);
    EXPECT_TRUE(writer.WriteObjectToBuffer(object, block));
    return block;
}

// The job's items and design objects as stored, in job order.
std::vector<std::string> JobBytes(ManualNestJob& job)
{
    // The order of the lists is part of the result, so a job that holds the same items in another
    // order does not compare equal. The strings are built with an explicit length because the
    // stored data may contain zero bytes.
    std::vector<std::string> all;
    for (int32_t i = 0; i < job.items.Count(); ++i) {
        ByteBuffer b = Bytes(job.items.Items()[i]);
        all.emplace_back(reinterpret_cast<const char*>(b.Data()), b.Size());
    }
    for (int32_t i = 0; i < job.designObjects.Count(); ++i) {
        ByteBuffer b = Bytes(job.designObjects.Items()[i]);
        all.emplace_back(reinterpret_cast<const char*>(b.Data()), b.Size());
    }
    return all;
}

class SliceToolFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The service must have its constraints and its button before the pane is given the
        // service number further down.
        DesignConstraints* set = new DesignConstraints();
        set->name = u"Main";
        set->shape = 3;
        set->SetVelocityRange(REALRange(6, 2, REALRange::Unset));
        ducts.service->constraints.InsertAt(set, -1);
        // TwoSketchedLinesCutTwiceAndRememberTheChosenCode looks for this code in the row menu and
        // expects the piece it makes to be 100 long.
        ducts.AddButton(u"DAMPER", 1, 0, 3, {{2, 100}});
        // Remembered codes live in the registry and outlast a run. A value left by an earlier test
        // would make the check after Cancel fail.
        ForgetCodes();

        ok = OpenGLLib.IsLoaded() || OpenGLLib.LoadOpenGL();
        // An application is created just when the process has none. The member app then marks it
        // as this fixture's own, for TearDown to remove.
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        // The host is wide enough for the view on the left and the design pane on the right; the
        // two rectangles below meet at x = kWidth.
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"slice"), WS_POPUP | WS_VISIBLE, 0, 0,
                               kWidth + DesignModePane::PaneWidth, kHeight, nullptr, nullptr,
                               nullptr, nullptr);
        job.items.InsertAt(Slab(1), -1);
        container = new JobOpenGL3DViewContainer(nullptr, nullptr, &job, 0xFFFFFFFFu);
        RECT rect = {0, 0, kWidth, kHeight};
        // The conditions are evaluated from left to right, so the view is asked for its context
        // only after the page was created.
        ok = ok && host && container->CreatePage(host, rect) && container->View()->HasContext();
        // On this return view, pane and di are still null. The tests therefore begin with
        // ASSERT_TRUE(ok) before they use them.
        if (!ok)
            return;
        container->AddViewCommands();
        view = container->View();
        pane = new DesignModePane(nullptr);
        RECT paneRect = {kWidth, 0, kWidth + DesignModePane::PaneWidth, kHeight};
        ok = pane->CreatePane(host, paneRect);
        // The interface ties job, container and pane together, so it is made after them and handed
        // to the pane before the service number is set.
        di = new CamDesignInterface(2128541349, &job, container, pane, nullptr);
        pane->SetInterface(di);
        pane->SetServiceNumber(ducts.service->id);
        container->SetStandardView(7, 0, 1, 1);
        // A first frame is drawn here, before a test turns world points into click positions.
        view->RenderFrame(1, 1);
    }
    // Takes down in the reverse order of building: the interface refers to the pane and the
    // container, and the container to the job, which is a member and outlives this call. Deleting
    // the pointers left null by a failed SetUp does nothing.
    void TearDown() override
    {
        ForgetCodes();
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
    void ForgetCodes()
    {
        // The codes are kept as one value per service, named after the service, so just the test
        // service's entry is removed.
        RegistryKey(SliceToolModel::RememberedCodesKey().CStr(), RegistryKey::OpenWrite)
            .DeleteValue(ducts.service->name.CStr());
    }
    // Reads the value the dialog stores under the service's name. The test that cancels expects an
    // empty text, since SetUp removed the value.
    VokText RememberedCode()
    {
        RegistryKey key(SliceToolModel::RememberedCodesKey().CStr(), RegistryKey::OpenRead);
        return key.GetString(ducts.service->name.CStr());
    }

    // Dispatches messages until the queue was found empty 20 times without real work between, or
    // until ten seconds have passed. An empty poll sleeps about a millisecond, so work that starts
    // after a longer pause is not waited for.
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
    // Keeps dispatching for the whole time even when the queue is empty, which Pump would not do.
    // That is needed for effects that start after a delay, such as the view following the grid. It
    // is static so that a step without captures can call it.
    static void PumpFor(DWORD ms)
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
    // The command is posted and not sent, so this returns at once and the caller can queue the
    // clicks that the command will read once it runs its own message loop.
    void Tool(int32_t command)
    {
        PostMessageW(pane->Handle(), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    }
    void Click(const Point3D& at)
    {
        double x = 0, y = 0;
        // A failed ASSERT returns from this helper alone. The test goes on without the click and
        // fails there as well.
        ASSERT_TRUE(view->WorldToScreen(at, x, y));
        ASSERT_TRUE(x > 0 && x < kWidth && y > 0 && y < kHeight) << x << "," << y;
        // Adding 0.5 rounds to the nearest pixel, 123.6 to 124; this holds because the check above
        // lets just positive positions through. A click thus hits the world point only to within a
        // pixel, which is why cut positions are compared with a tolerance.
        const LPARAM where = MAKELPARAM(int(x + 0.5), int(y + 0.5));
        PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, where);
        PostMessageW(view->Handle(), WM_LBUTTONUP, 0, where);
    }
    void Key(WPARAM key)
    {
        // The last parameter carries the key data of a real stroke: a repeat count of 1, and for
        // the release also the two top bits, which say that the key was down and is now going up.
        PostMessageW(view->Handle(), WM_KEYDOWN, key, 1);
        PostMessageW(view->Handle(), WM_KEYUP, key, 0xC0000001);
    }
    // A filled supply line along y = 2000 at the level 2700, from 0 to 8000.
    void DrawAndFill()
    {
        // Design mode and the level are set directly, before the first posted command, since the
        // points clicked lie at that level.
        ASSERT_TRUE(pane->EnterDesignMode());
        pane->SetLevel(2700);
        Tool(DesignModePane::CmdDraw);
        Click(Point3D(0, 2000, 2700));
        Click(Point3D(8000, 2000, 2700));
        Key(VK_RETURN);
        Key(VK_ESCAPE);
        // The drawing has to be finished before the fill command is posted, and the fill before
        // its straights are counted.
        Pump();
        Tool(DesignModePane::CmdFill);
        Pump();
        // More than two straights are needed: the tests cut in the middle of the line, and one of
        // them takes the joint at the start of the second straight.
        ASSERT_GT(Straights().size(), 2u);
    }
    // Cut lines across the supply line at each x, sketched on the ground
    // under it, and the one-point polyline that ends the sketch.
    void SketchCuts(const std::vector<double>& xs, double y0 = 1000, double y1 = 3000)
    {
        // For {3000, 6500} this queues a line from (3000, 1000) to (3000, 3000), Return, then the
        // same at 6500. With the default y range both cross the supply line at y = 2000.
        for (double x : xs) {
            Click(Point3D(x, y0, 0));
            Click(Point3D(x, y1, 0));
            Key(VK_RETURN);
        }
        Click(Point3D(500, 4500, 0));
        Key(VK_RETURN);
    }
    struct Span
    {
        double from;
        double to;
    };
    // The straights' spans along x, in order.
    std::vector<Span> Straights()
    {
        // The spans are read from the items' end points afresh at each call, so a result taken
        // before a cut can be compared with one taken after it.
        std::vector<Span> spans;
        for (int32_t i = 0; i < job.items.Count(); ++i) {
            ItemStruct* item = job.items.Items()[i];
            // Passes over whatever is not a straight, among them the slab that SetUp put in.
            if (!item->pattern || !item->pattern->IsStraight())
                continue;
            int32_t s = 0, f = 1;
            item->GetMainEnds(s, f);
            const double a = item->GetEndPoint(s).x, b = item->GetEndPoint(f).x;
            // An item may lie in either direction along x. Ends at 4100 and 3000 give the span
            // 3000 to 4100, so from is not greater than to.
            spans.push_back({a < b ? a : b, a < b ? b : a});
        }
        // Pieces made by a cut need not stand in the job in the order they have along the line,
        // and the tests compare neighbours.
        std::sort(spans.begin(), spans.end(),
                  [](const Span& a, const Span& b) { return a.from < b.from; });
        return spans;
    }
    // The total along x should survive a cut, since cutting divides the line and takes nothing
    // away.
    double StraightLength()
    {
        double sum = 0;
        for (const Span& s : Straights())
            sum += s.to - s.from;
        return sum;
    }
    // The pane's slice tool over cut lines sketched across the line at each
    // x; the steps answer its dialog. False when they did not all run.
    bool RunSliceTool(const std::vector<double>& xs, std::vector<std::function<void()>> steps,
                      double y0 = 1000, double y1 = 3000)
    {
        // Forgets the window of an earlier run, as one test calls this twice and Grid() must not
        // look into a closed dialog.
        dialog = nullptr;
        // The command, the clicks and the keys are in the queue before any of them is dispatched;
        // the loop below sets them going.
        Tool(DesignModePane::CmdSlice);
        SketchCuts(xs, y0, y1);
        ModalSteps run(std::move(steps));
        // The steps are held back until the dialog with the grid exists. The search also stores
        // its handle, which Grid() and the steps depend on.
        run.WaitFor([this] {
            dialog = ModalSteps::FindDialogWithItem(SliceToolDlg::IdGrid);
            return dialog != nullptr;
        });
        // Until the steps ran and the tool returned; the walk ends with it.
        MSG msg;
        // Both conditions are needed: after the last step has pressed OK or Cancel, the tool still
        // has to do its work and return. The 15 seconds keep a stuck command from hanging the run.
        const DWORD start = GetTickCount();
        while (!(run.AllDone() && !pane->IsCommandRunning()) && GetTickCount() - start < 15000) {
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            } else {
                Sleep(1);
            }
        }
        EXPECT_FALSE(pane->IsCommandRunning());
        EXPECT_FALSE(run.Rescued());
        // A failed ASSERT within a step leaves just that step, so a step that was cut short can
        // still count as done. The tests therefore check the collected values after this call too.
        return run.AllDone();
    }
    SliceToolDataView* Grid()
    {
        // Gives null before a dialog was found and also when the control is not the expected grid
        // class, so the steps test the result first.
        return dialog ? dynamic_cast<SliceToolDataView*>(
                            Window::FromHandle(GetDlgItem(dialog, SliceToolDlg::IdGrid)))
                      : nullptr;
    }

    // The size of the view's page. Click uses it as the limit for positions, so both change
    // together.
    static constexpr int32_t kWidth = 560;
    static constexpr int32_t kHeight = 420;
    DuctworkService ducts;
    // Set by SetUp when OpenGL, the windows and the pane are all there.
    bool ok = false;
    Application* app = nullptr;
    HWND host = nullptr;
    ManualNestJob job;
    JobOpenGL3DViewContainer* container = nullptr;
    JobOpenGL3DView* view = nullptr;
    DesignModePane* pane = nullptr;
    CamDesignInterface* di = nullptr;
    // Belongs to the running slice tool. RunSliceTool sets it when the dialog appears, and it is
    // not valid once a step has closed the dialog.
    HWND dialog = nullptr;
};

TEST_F(SliceToolFixture, OneSketchedLineCutsTheFilledLineThereAsOneUndoStep)
{
    ASSERT_TRUE(ok);
    DrawAndFill();
    const std::vector<Span> before = Straights();
    const double length = StraightLength();
    // The stored job before the cut; undo has to bring back exactly these bytes.
    const std::vector<std::string> bytes = JobBytes(job);
    const int32_t steps = view->UndoCount();

    // The steps fill these variables while the dialog is open and the checks follow after it has
    // closed. The starting values differ from the expected ones, so a step that did not run shows
    // up.
    int32_t rows = -1;
    std::u16string lineText, processText;
    int32_t rebuild = -1;
    bool selectedInView = false;
    ASSERT_TRUE(RunSliceTool({4100}, {
        [&] {
            SliceToolDataView* grid = Grid();
            ASSERT_NE(nullptr, grid);
            // Two rows are expected for one cut: row 0 stands for the cut line and row 1 for the
            // piece it crosses.
            rows = grid->GetItemCount();
            lineText = grid->GetCellText(0, SliceToolDataView::ColService).CStr();
            processText = grid->GetCellText(1, SliceToolDataView::ColProcess).CStr();
            rebuild = int32_t(SendDlgItemMessageW(dialog, SliceToolDlg::IdRebuild, BM_GETCHECK, 0, 0));
            grid->SelectOnly(0, true);
        },
        // The view follows the grid's selection a moment later.
        [] { PumpFor(SliceToolDlg::SelectionDelay + 200); },
        [&] {
            // This has to be read before OK is pressed, as the selection made through the grid
            // belongs to the open dialog.
            selectedInView = view->CountSelected() == 1;
            EXPECT_TRUE(WriteWindowPicture(dialog, "views-slice-tool-dialog.png"));
            ModalSteps::Click(dialog, IDOK);
        },
    }));
    EXPECT_EQ(2, rows);
    EXPECT_EQ(std::u16string(u"Cut Line 1"), lineText);
    EXPECT_EQ(std::u16string(UiText(66)), processText);
    EXPECT_EQ(BST_UNCHECKED, rebuild);
    EXPECT_TRUE(selectedInView);

    // One straight more, cut where the line crossed; the length is kept.
    const std::vector<Span> after = Straights();
    // One cut turns one straight into two, so the count grows by one while the sum of the lengths
    // stays.
    ASSERT_EQ(before.size() + 1, after.size());
    EXPECT_NEAR(length, StraightLength(), 0.01);
    bool cutThere = false;
    for (const Span& s : after) {
        EXPECT_GT(s.to - s.from, 1.0);
        // The cut is found by a straight that ends near 4100. The margin of 60 covers the rounding
        // of the clicks to whole pixels.
        cutThere = cutThere || std::fabs(s.to - 4100) < 60;
    }
    EXPECT_TRUE(cutThere);
    // Cutting removes and adds items, yet the user must get one single step to take back.
    EXPECT_EQ(steps + 1, view->UndoCount());
    view->RenderFrame(1, 1);
    EXPECT_TRUE(WriteViewPicture(*view, "views-slice-tool-cut.png"));

    EXPECT_EQ(1, container->Undo());
    // Compared inside EXPECT_TRUE, so that a failure does not print the binary contents of the
    // job.
    EXPECT_TRUE(bytes == JobBytes(job));
}

TEST_F(SliceToolFixture, TwoSketchedLinesCutTwiceAndRememberTheChosenCode)
{
    ASSERT_TRUE(ok);
    DrawAndFill();
    const size_t before = Straights().size();
    // The outer ends of the line are noted because rebuilding may replace the straights between
    // them.
    const double firstFrom = Straights().front().from, lastTo = Straights().back().to;
    const double length = StraightLength();
    const std::vector<std::string> bytes = JobBytes(job);

    int32_t rebuild = -1;
    std::u16string code;
    ASSERT_TRUE(RunSliceTool({3000, 6500}, {
        [&] {
            SliceToolDataView* grid = Grid();
            ASSERT_NE(nullptr, grid);
            // Four rows for two cuts: row 0 and its piece in row 1 for the first line, row 2 and
            // its piece in row 3 for the second.
            ASSERT_EQ(4, grid->GetItemCount());
            rebuild = int32_t(SendDlgItemMessageW(dialog, SliceToolDlg::IdRebuild, BM_GETCHECK, 0, 0));
            // The second cut gets the damper through the row menu's code list.
            grid->SelectOnly(3, true);
            DynArray<VokText> codes;
            grid->RowMenuCodes(codes);
            Menu menu(nullptr);
            grid->FillItemMenu(&menu);
            const int32_t k = codes.Find(VokText(u"DAMPER"));
            ASSERT_GE(k, 0);
            // The menu is filled but not shown. Its command number is CmdFirstCode plus the index
            // in the code list, and it is sent rather than posted so that the cell already has the
            // new text when it is read below.
            SendMessageW(grid->Handle(), WM_COMMAND,
                         MAKEWPARAM(SliceToolDataView::CmdFirstCode + k, 0), 0);
            code = grid->GetCellText(3, SliceToolDataView::ColCode).CStr();
            ModalSteps::Click(dialog, IDOK);
        },
    }));
    // With two cuts the box starts checked, while the test with a single cut finds it unchecked.
    EXPECT_EQ(BST_CHECKED, rebuild);
    EXPECT_EQ(std::u16string(u"DAMPER"), code);
    // The pieces cover the line end to end, cut at 3000 and with the
    // 100 long damper centred on 6500; the odd straights were laid again.
    const std::vector<Span> after = Straights();
    ASSERT_GT(after.size(), before);
    EXPECT_NEAR(firstFrom, after.front().from, 0.01);
    EXPECT_NEAR(lastTo, after.back().to, 0.01);
    bool cut = false, damper = false;
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(after[i].to - after[i].from, 1.0);
        if (i > 0) {
            // The end of one piece meets the start of the next, so there is neither a gap nor an
            // overlap, also round the damper.
            EXPECT_NEAR(after[i - 1].to, after[i].from, 0.01);
        }
        cut = cut || std::fabs(after[i].to - 3000) < 60;
        // A span from 6450 to 6550 fits: it is 100 long and its middle is 6500. The length is
        // exact because it comes from the button, the place only as good as the click.
        damper = damper || (std::fabs(after[i].to - after[i].from - 100) < 0.01 &&
                            std::fabs((after[i].to + after[i].from) / 2 - 6500) < 60);
    }
    EXPECT_TRUE(cut);
    EXPECT_TRUE(damper);
    // Between the cuts one straight at most is not of the catalogue length.
    int32_t odd = 0;
    // The lower limit passes over the piece that starts at the first cut, near 3000, and the upper
    // one over the damper, which ends near 6550.
    for (const Span& s : after)
        if (s.from > 3060 && s.to < 6440 && std::fabs(s.to - s.from - FillService::StraightLength) > 0.01)
            ++odd;
    EXPECT_LE(odd, 1);
    EXPECT_NEAR(length, StraightLength(), 0.01);
    EXPECT_EQ(VokText(u"DAMPER"), RememberedCode());

    // Two cuts, the inserted damper and the straights laid again are one step, so a single undo
    // has to restore the bytes.
    EXPECT_EQ(1, container->Undo());
    EXPECT_TRUE(bytes == JobBytes(job));
}

TEST_F(SliceToolFixture, CellEditorsAndTheRowMenuEditThePiecesAndCancelKeepsNothing)
{
    ASSERT_TRUE(ok);
    DrawAndFill();
    const std::vector<std::string> bytes = JobBytes(job);
    const int32_t steps = view->UndoCount();
    // Declared outside the steps because several of them and clickCell share it. It is null until
    // the first step sets it.
    SliceToolDataView* grid = nullptr;
    auto clickCell = [&](int32_t row, int32_t column) {
        const RECT r = grid->GetSubItemRect(row, column, LVIR_BOUNDS);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // The click is posted, so the grid handles it after the step has returned. Its effect, an
        // editor opened or closed, is therefore looked at in the following step.
        PostMessageW(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(grid->Handle(), WM_LBUTTONUP, 0, at);
    };
    // The flag starts as true, the opposite of what is expected, so the check fails if the step
    // that sets it is skipped.
    int32_t offered = -1, serviceCodes = -1;
    bool lineRowEditor = true;
    VokText typed;
    int32_t process = -1, processChoices = -1, chosen = -1, selectedBefore = -1;
    bool closed = false;
    ASSERT_TRUE(RunSliceTool({4100}, {
        [&] {
            grid = Grid();
            ASSERT_NE(nullptr, grid);
            clickCell(1, SliceToolDataView::ColCode);
        },
        [&] {
            ASSERT_NE(nullptr, grid->Editor());
            // The list should offer as many codes as the service has buttons; the count is taken
            // from the model to compare with.
            offered = grid->Editor()->GetCount();
            DynArray<VokText> codes;
            SliceToolModel::ServiceButtonCodes(ducts.service->id, codes);
            serviceCodes = codes.Count();
            // Any typed code is taken; clicking elsewhere ends the edit.
            SetWindowTextW(grid->Editor()->Handle(), reinterpret_cast<LPCWSTR>(u"TYPED"));
            // Clicking the code cell of the cut line's row does two things: it ends the edit in
            // row 1, and it shows that a line row opens no editor of its own.
            clickCell(0, SliceToolDataView::ColCode);
        },
        [&] {
            lineRowEditor = grid->Editor() != nullptr;
            // The arrays are indexed by piece and not by row, so the piece shown in row 1 is entry
            // 0.
            typed = grid->buttonCodes.At(0);
            // The cut-line row's menu command reaches its pieces.
            grid->SelectOnly(0, true);
            SendMessageW(grid->Handle(), WM_COMMAND, MAKEWPARAM(SliceToolDataView::CmdProcessNo, 0), 0);
            process = grid->processFlags.At(0);
            clickCell(1, SliceToolDataView::ColProcess);
        },
        [&] {
            // Yes chosen in the Process list.
            ASSERT_NE(nullptr, grid->Editor());
            processChoices = grid->Editor()->GetCount();
            HWND list = grid->Editor()->Handle();
            // CB_SETCURSEL sends no notification to the parent. The CBN_SELENDOK that a choice by
            // mouse would cause is sent by hand afterwards.
            SendMessageW(list, CB_SETCURSEL, 1, 0);
            SendMessageW(grid->Handle(), WM_COMMAND,
                         MAKEWPARAM(SliceToolDataView::EditorId, CBN_SELENDOK),
                         reinterpret_cast<LPARAM>(list));
        },
        [&] {
            chosen = grid->processFlags.At(0);
            closed = grid->Editor() == nullptr;
            // Opens the list once more, so that Cancel in the next step comes while an editor is
            // still open.
            clickCell(1, SliceToolDataView::ColProcess);
        },
        // Cancel with the Process list open, the piece selected in the view.
        [&] {
            PumpFor(SliceToolDlg::SelectionDelay + 200);
            selectedBefore = view->CountSelected();
            ModalSteps::Click(dialog, IDCANCEL);
        },
    }));
    EXPECT_EQ(1, selectedBefore);
    EXPECT_EQ(1, chosen);
    EXPECT_TRUE(closed);
    EXPECT_EQ(2, processChoices);
    EXPECT_GT(serviceCodes, 1);
    EXPECT_EQ(serviceCodes, offered);
    EXPECT_FALSE(lineRowEditor);
    EXPECT_EQ(VokText(u"TYPED"), typed);
    EXPECT_EQ(0, process);
    // Cancel: the job, its undo steps, the remembered codes and the view's
    // selection are as they were.
    EXPECT_TRUE(bytes == JobBytes(job));
    EXPECT_EQ(steps, view->UndoCount());
    EXPECT_TRUE(RememberedCode().IsEmpty());
    // The piece that the grid had selected in the view must be released again when the dialog is
    // cancelled.
    EXPECT_EQ(0, view->CountSelected());
}

TEST_F(SliceToolFixture, CutsThroughAJointOrBesideTheLineLeaveTheJobAndNoUndoStep)
{
    ASSERT_TRUE(ok);
    DrawAndFill();
    const std::vector<Span> spans = Straights();
    const std::vector<std::string> bytes = JobBytes(job);
    const int32_t steps = view->UndoCount();
    struct Case
    {
        const char* name;
        double x;
        double y0;
        double y1;
    };
    // A joint between two straights, and a line that stops short of the duct.
    const Case cases[] = {{"joint", spans[1].from, 1000, 3000}, {"beside", 4100, 3000, 4000}};
    // Both cases run on the same job, so the bytes noted above stay right for the second one only
    // if the first changed nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t processed = -1;
        ASSERT_TRUE(RunSliceTool({c.x}, {
            [&] {
                SliceToolDataView* grid = Grid();
                ASSERT_NE(nullptr, grid);
                processed = grid->PieceCount();
                ModalSteps::Click(dialog, IDOK);
            },
        }, c.y0, c.y1));
        // The dialog may list one piece or none. In either case OK has to leave the stored job and
        // the undo count as they were.
        EXPECT_LE(processed, 1);
        EXPECT_TRUE(bytes == JobBytes(job));
        EXPECT_EQ(steps, view->UndoCount());
    }
}

}  // namespace
