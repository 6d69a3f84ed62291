// Adding an end from a fitting's options asks for its shape or side in the
// select-combo dialog, as the user answers it by keys; Cancel adds nothing.
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/dialogs/SelectComboDlg.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemStruct.h"
#include "patterns/designitems/CADStraight.h"
#include "patterns/model/EndChoosers.h"
#include "patterns/model/PatternDim.h"
#include "patterns/rectboxes/ConnectorBox.h"
#include "testing/patternbench/PatternBench.h"

namespace {

void EcPostKey(HWND window, WPARAM key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

HWND EcList()
{
    HWND dialog = ModalSteps::FindDialogWithItem(SelectComboDlg::IdList);
    return dialog ? GetDlgItem(dialog, SelectComboDlg::IdList) : nullptr;
}

class EndChoosersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        InstallEndChoosers();
    }
    void TearDown() override
    {
        ConnectorBox::chooseEndShape = nullptr;
        CADStraight::chooseEndSide = nullptr;
        delete app;
    }
    BenchDatabase database;
    Application* app = nullptr;
};

} // namespace

// Round is offered first; one key down picks oval and Enter adds it. Cancel
// after moving the choice leaves the box as it was.
TEST_F(EndChoosersTest, BoxEndShapeByKeysAndCancel)
{
    BenchItem item(1101);
    ConnectorBox* box = dynamic_cast<ConnectorBox*>(item.GetPattern());
    ASSERT_NE(nullptr, box);
    int first = -1;
    ModalSteps steps({[&] {
                          HWND list = EcList();
                          first = int(SendMessageW(list, CB_GETCURSEL, 0, 0));
                          SetFocus(list);
                          EcPostKey(list, VK_DOWN);
                      },
                      [&] { EcPostKey(EcList(), VK_RETURN); }});
    steps.WaitFor([] { return EcList() != nullptr; });
    box->EditOptions(nullptr);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ(1, first);
    ASSERT_EQ(1, box->GetEndCount());
    // An oval end captions its first size as the oval's.
    ASSERT_NE(nullptr, box->GetDim(0));
    EXPECT_EQ(3977, box->GetDim(0)->captionTextId);

    const int32_t dims = box->GetDimCount();
    ModalSteps cancel({[&] {
                           HWND list = EcList();
                           SetFocus(list);
                           EcPostKey(list, VK_UP);
                       },
                       [&] { EcPostKey(EcList(), VK_ESCAPE); }});
    cancel.WaitFor([] { return EcList() != nullptr; });
    box->EditOptions(nullptr);
    EXPECT_FALSE(cancel.Rescued());
    EXPECT_EQ(1, box->GetEndCount());
    EXPECT_EQ(dims, box->GetDimCount());
}

// A closed tray takes an end on the side chosen; an open tray only shows
// the notice and takes none.
TEST_F(EndChoosersTest, StraightEndSideOrTheNotice)
{
    BenchItem item(877);
    CADStraight* tray = dynamic_cast<CADStraight*>(item.GetPattern());
    ASSERT_NE(nullptr, tray);
    tray->GetOptionValue(2) = 0;
    int entries = -1;
    ModalSteps notice({[&] {
        entries = int(SendMessageW(EcList(), CB_GETCOUNT, 0, 0));
        EcPostKey(EcList(), VK_RETURN);
    }});
    notice.WaitFor([] { return EcList() != nullptr; });
    tray->EditOptions(nullptr);
    EXPECT_FALSE(notice.Rescued());
    EXPECT_EQ(1, entries);
    EXPECT_EQ(0, tray->AddedEndCount());

    tray->GetOptionValue(2) = 2;
    ModalSteps side({[&] {
                         HWND list = EcList();
                         entries = int(SendMessageW(list, CB_GETCOUNT, 0, 0));
                         SetFocus(list);
                         EcPostKey(list, VK_DOWN);
                     },
                     [&] { EcPostKey(EcList(), VK_RETURN); }});
    side.WaitFor([] { return EcList() != nullptr; });
    tray->EditOptions(nullptr);
    EXPECT_FALSE(side.Rescued());
    EXPECT_EQ(4, entries);
    EXPECT_EQ(1, tray->AddedEndCount());
}
