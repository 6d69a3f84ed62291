/*
 * Opens the view dialog of a connector or seam by a posted click on its label in an item's
 * property box, and checks both the boxes shown and the bits left in the record's spare field. The
 * fixture sets up the application, a current database, a visible host window and an item; each
 * test adds a record and builds a box on the host. PressLabel then pumps messages while ModalSteps
 * works the dialog, and the record is read once the dialog has closed. Without the 3D display
 * there is no label button, so that test runs the dialog directly.
 */
#include "testing/VokTest.h"
#include "testing/VokTestPicture.h"

#include <windows.h>

#include <functional>
#include <vector>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "gui/dataviews/TextButtonCell.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/tests/ModalSteps.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"
#include "item/ConnDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "job/itemprops/ConnSeamViewProps.h"
#include "job/itemprops/ItemConnectorBox.h"
#include "job/itemprops/ItemSeamBox.h"
#include "patterns/tests/ProbePattern.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

// Answers every message box with OK at once, so that none can wait for a user and stall the test.
int32_t ViewsQuietBox(const UiMessageRequest&)
{
    return IDOK;
}

// The seven view boxes, in the dialog's order: '+' checked, '-' not, and
// 'x' for a disabled box.
std::string ViewBoxes(HWND dialog)
{
    // Relies on the ids running without a gap from IdView1 to IdIsometric. A missing box gives
    // '?', and the enabled state is tested before the check mark, so a box that is checked but
    // disabled still gives 'x'.
    std::string out;
    for (int id = ConnSeamViewPropsDlg::IdView1; id <= ConnSeamViewPropsDlg::IdIsometric; ++id) {
        HWND box = GetDlgItem(dialog, id);
        if (!box)
            out += '?';
        else if (!IsWindowEnabled(box))
            out += 'x';
        else
            out += IsDlgButtonChecked(dialog, id) == BST_CHECKED ? '+' : '-';
    }
    return out;
}

// A user's click on a window's middle.
void PostClickOn(HWND window)
{
    // The messages are posted, not sent, so they wait in the queue until PressLabel's loop
    // dispatches them. The point is in the window's own client coordinates, as mouse messages
    // expect.
    RECT r;
    GetClientRect(window, &r);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// Recognises the dialog by its isometric box and gives null while it is not open, which PressLabel
// uses as its waiting condition.
HWND ViewsDialog()
{
    return ModalSteps::FindDialogWithItem(ConnSeamViewPropsDlg::IdIsometric);
}

class ConnSeamViewPropsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        RegisterProbe();
        previousBox = SetUiMessageHandler(&ViewsQuietBox);
        // The earlier override is kept so that TearDown can put it back before the fixture's own
        // database is destroyed.
        previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        database.connectors.AddEntry(new RectangularConnector(u"Slip"));
        database.seams.AddEntry(new SeamInfo(u"Pittsburgh"));
        // The host is 480 by 200, the same size as the rectangle each test gives its box.
        host = new Pane(nullptr, StdSize::FromRect({40, 40, 520, 240}), WS_POPUP | WS_BORDER, 0);
        ShowWindow(host->Handle(), SW_SHOW);
        ProbeStraight* probe = new ProbeStraight(866);
        probe->SetItem(&item);
        item.pattern = probe;
    }
    void TearDown() override
    {
        // The host window goes first and the application last, the reverse of SetUp. Boxes are
        // locals of the test bodies, so they are already gone when their host is deleted.
        delete host;
        VokDatabase::SetCurrent(previous);
        SetUiMessageHandler(previousBox);
        delete app;
    }
    // Clicks the label button of the box's row, then runs the steps in the
    // dialog it opens; false when the steps did not all run.
    bool PressLabel(MultiBox& box, int32_t row, std::vector<std::function<void()>> steps)
    {
        TextButtonCell* label = dynamic_cast<TextButtonCell*>(box.GetCell(0, row));
        EXPECT_NE(nullptr, label);
        if (!label || !label->Control())
            return false;
        // The steps are set up before the click is posted, so they are ready when the dialog
        // appears.
        ModalSteps walk(steps);
        walk.WaitFor([] { return ViewsDialog() != nullptr; });
        PostClickOn(label->Control());
        // Unsigned subtraction keeps the ten-second limit right when the tick count wraps: from
        // 0xFFFFFF00 to 0x100 it gives 512.
        const DWORD start = GetTickCount();
        while (!walk.AllDone() && GetTickCount() - start < 10000) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            // PeekMessageW does not wait, so without this pause the loop would keep a processor
            // busy.
            Sleep(10);
        }
        EXPECT_FALSE(walk.Rescued());
        return walk.AllDone();
    }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    VokDatabase database;
    VokDatabase* previous = nullptr;
    Pane* host = nullptr;
    ItemStruct item;
};

} // namespace

TEST_F(ConnSeamViewPropsTest, AConnectorNeverSetShowsTheIsometricViewAndOkStoresIt)
{
    item.connectors.InsertAt(new ConnDef(1, u"Inlet", 1, 1), -1);
    ItemConnectorBox box(host, RECT{0, 0, 480, 200}, nullptr, 400, &item, false, true, true);
    std::string shown;
    std::string caption;
    ASSERT_TRUE(PressLabel(box, 0, {[&] {
        HWND dialog = ViewsDialog();
        shown = ViewBoxes(dialog);
        // Paints the dialog and its children before returning, so that the picture does not catch
        // boxes still waiting to be drawn.
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        VokTestWritePicture(dialog, "connector-view-dialog.png");
        ModalSteps::Click(dialog, IDOK);
    }}));
    EXPECT_EQ("------+", shown);
    // 0xC0 is 0x40 for the isometric box plus 0x80, a bit that is set in the stored values of the
    // other tests too.
    EXPECT_EQ(0xC0, item.connectors.Items()[0]->spare);
}

TEST_F(ConnSeamViewPropsTest, ASeamShowsItsStoredViewsAndCancelKeepsThem)
{
    SeamDef* seam = new SeamDef(1, 0, 1, u"Long");
    // The bits do not follow the order of the boxes: 0x10 belongs to the fourth box, not the
    // fifth. Together the value is 0x91.
    seam->spare = 0x80 | 0x01 | 0x10;
    item.seams.InsertAt(seam, -1);
    ItemSeamBox box(host, RECT{0, 0, 480, 200}, nullptr, 401, &item, false, true, true);
    std::string shown;
    ASSERT_TRUE(PressLabel(box, 0, {[&] {
        HWND dialog = ViewsDialog();
        shown = ViewBoxes(dialog);
        // The boxes are cleared after they were read, so Cancel has a real change to discard and
        // 0x91 must survive.
        ModalSteps::Click(dialog, ConnSeamViewPropsDlg::IdDeselectAll);
        ModalSteps::Click(dialog, IDCANCEL);
    }}));
    // View 1 and view 2 mirrored; the isometric box follows its bit.
    EXPECT_EQ("+--+---", shown);
    EXPECT_EQ(0x91, item.seams.Items()[0]->spare);

    ASSERT_TRUE(PressLabel(box, 0, {[&] {
        HWND dialog = ViewsDialog();
        ModalSteps::Click(dialog, ConnSeamViewPropsDlg::IdSelectAll);
        // Read after the button click this time, so it shows what selecting all did and not what
        // was stored.
        shown = ViewBoxes(dialog);
        ModalSteps::Click(dialog, IDOK);
    }}));
    EXPECT_EQ("+++++++", shown);
    EXPECT_EQ(0xFF, item.seams.Items()[0]->spare);
}

TEST_F(ConnSeamViewPropsTest, WithoutThe3DDisplayTheLabelsAreTextAndTheViewsDisabled)
{
    // Has to be switched off before the box is built, because the cell in the label column is
    // already plain text right after construction.
    database.openGL->useOpenGL = 0;
    item.connectors.InsertAt(new ConnDef(1, nullptr, 1, 1), -1);
    ItemConnectorBox box(host, RECT{0, 0, 480, 200}, nullptr, 400, &item, false, true, true);
    EXPECT_EQ(nullptr, dynamic_cast<TextButtonCell*>(box.GetCell(0, 0)));
    ASSERT_NE(nullptr, dynamic_cast<StaticTextCell*>(box.GetCell(0, 0)));

    ConnDef* conn = item.connectors.Items()[0];
    ConnSeamViewPropsDlg dialog(host, VokText(u"Views"), conn, nullptr);
    std::string shown;
    // Starts as true so that the check below fails if the step never runs.
    bool selectEnabled = true;
    ModalSteps steps({[&] {
        shown = ViewBoxes(dialog.Handle());
        selectEnabled = IsWindowEnabled(GetDlgItem(dialog.Handle(), ConnSeamViewPropsDlg::IdSelectAll));
        ModalSteps::Click(dialog.Handle(), IDOK);
    }});
    dialog.Run(true);
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ("xxxxxxx", shown);
    EXPECT_FALSE(selectEnabled);
    // What the record showed is stored as it was shown.
    EXPECT_EQ(0xC0, conn->spare);
}
