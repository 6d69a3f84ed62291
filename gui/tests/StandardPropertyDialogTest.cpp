/*
 * Runs a tabbed dialog in two shapes, an own form and the system's property sheet, the latter also
 * as a wizard, with pages that count calls and answer as told. The own form is run so that Run
 * returns at once, and the test acts and checks line by line. The sheet's Run blocks, so the work
 * goes into ModalSteps callbacks; they store what they see in locals, which are checked after Run
 * returns. Typed values reach the bound integers on acceptance, not when a page is left.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "gui/controls/Button.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/menus/TabBar.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"
#include "gui/tests/PropertyPageFixture.h"

namespace {

// Wizard buttons of the system's property sheet.
const int BackButton = 0x3023;
const int NextButton = 0x3024;
const int FinishButton = 0x3025;

class ExtraPage : public TestPage
{
public:
    using TestPage::TestPage;
    int32_t OnExtraButton() override
    {
        ++extraPresses;
        return 0;
    }
    int extraPresses = 0;
};

class CountingWizard : public StandardPropertyDialog
{
public:
    // PSH_WIZARD with the fourth argument false gives the system's sheet; the own-form tests pass
    // true there.
    CountingWizard()
        : StandardPropertyDialog(nullptr, u"Wizard", PSH_WIZARD, false, true, nullptr)
    {
    }
    // Counts refused attempts too; a nonzero answer keeps the wizard open.
    int32_t OnWizardFinish() override
    {
        ++finishes;
        return keepOpen;
    }
    int finishes = 0;
    int32_t keepOpen = 0;
};

class StandardPropertyDialogTest : public PropertyTestBase
{
protected:
    void TearDown() override
    {
        // Held keys belong to the thread, not to the dialog, and would otherwise reach the next
        // test, even when a check ended this one early.
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        PropertyTestBase::TearDown();
    }

    // 0x80 is the high bit that marks a key as down. The table is read first so that keys other
    // than these two keep their state. Code that asks GetKeyState sees the change;
    // GetAsyncKeyState does not.
    static void HoldKeys(bool control, bool shift)
    {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    // Selecting a tab by code raises no TCN_SELCHANGE, so the notification a click would cause is
    // sent by hand. By then the tab control already shows the new index, which is why a refusal
    // must put it back.
    static void NotifyTabChange(StandardPropertyDialog& dialog, int32_t index)
    {
        TabBar* tabs = dialog.GetTabBar();
        tabs->SetCurSel(index);
        NMHDR header = {tabs->Handle(), UINT_PTR(IDC_PROPERTY_TABS), UINT(TCN_SELCHANGE)};
        SendMessageW(dialog.Handle(), WM_NOTIFY, IDC_PROPERTY_TABS,
                     reinterpret_cast<LPARAM>(&header));
    }

    static std::string ItemText(HWND dialog, int id)
    {
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, id, text, 64);
        return VokTestNarrow(reinterpret_cast<const char16_t*>(text));
    }
};

} // namespace

TEST_F(StandardPropertyDialogTest, OwnFormStartsOnTheLastPageWithOkDisabledAndAnExtraButton)
{
    StandardPropertyDialog dialog(nullptr, u"Own", 0, true, true, nullptr);
    ExtraPage* pages[3];
    for (int i = 0; i < 3; ++i)
        dialog.AddPage(pages[i] = new ExtraPage(&dialog, &m_template, u"Tab", nullptr), i);
    // Stands for the last page, here index 2. This and the next two calls come before the window
    // exists, so the dialog has to remember them until Run.
    dialog.SetInitialPage(-1);
    dialog.SetOkEnabled(false);
    dialog.SetExtraButton(u"More");
    ASSERT_TRUE(dialog.Run(false));
    EXPECT_EQ(WindowKindDialogFrame, dialog.Kind());
    EXPECT_EQ(2, dialog.GetCurrentIndex());
    EXPECT_EQ(2, dialog.GetTabBar()->GetCurSel());
    EXPECT_EQ(3, dialog.GetTabBar()->GetTabCount());
    // Pages are set up when first shown, so page 0 is still untouched.
    EXPECT_EQ(0, pages[0]->setUps);
    EXPECT_EQ(1, pages[2]->setUps);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.Handle(), IDOK)));
    HWND extra = GetDlgItem(dialog.Handle(), IDC_PROPERTY_EXTRA);
    EXPECT_TRUE(IsWindowVisible(extra));
    EXPECT_EQ("More", ItemText(dialog.Handle(), IDC_PROPERTY_EXTRA));
    ModalSteps::Click(dialog.Handle(), IDC_PROPERTY_EXTRA);
    EXPECT_EQ(1, pages[2]->extraPresses);
    EXPECT_EQ(0, pages[0]->extraPresses);
    dialog.SetOkEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.Handle(), IDOK)));
    dialog.SaveState();
}

TEST_F(StandardPropertyDialogTest, ATabChangeThatThePageRefusesPutsTheTabBack)
{
    int32_t value = 5;
    StandardPropertyDialog dialog(nullptr, u"Own", 0, true, true, nullptr);
    TestPage* first = new TestPage(&dialog, &m_template, u"One", &value);
    TestPage* second = new TestPage(&dialog, &m_template, u"Two", nullptr);
    dialog.AddPage(first, 0);
    dialog.AddPage(second, 1);
    ASSERT_TRUE(dialog.Run(false));
    struct Case
    {
        const char16_t* typed;
        int32_t killAnswer;
        int32_t setActiveAnswer;
        int32_t expectedIndex;
    } cases[] = {
        {u"42", 1, 1, 0}, // invalid field
        {u"3", 0, 1, 0},  // the page refuses to be left
        {u"3", 1, 0, 0},  // the new page refuses to be shown
        {u"3", 1, 1, 1},
    };
    // The cases share one dialog and each needs page 0 in front: the first three end there, so the
    // one that succeeds has to come last.
    for (const Case& c : cases) {
        first->Type(c.typed);
        first->killActiveAnswer = c.killAnswer;
        second->setActiveAnswer = c.setActiveAnswer;
        NotifyTabChange(dialog, 1);
        EXPECT_EQ(c.expectedIndex, dialog.GetCurrentIndex());
        EXPECT_EQ(c.expectedIndex, dialog.GetTabBar()->GetCurSel());
        EXPECT_EQ(c.expectedIndex == 0, IsWindowVisible(first->Handle()) != FALSE);
    }
    // A tab change has no direction: -1 here, against 1 for Next, 0 for Back and 2 for Finish in
    // the wizard test.
    EXPECT_EQ(-1, first->lastDirection);
    // Leaving a page stores nothing.
    EXPECT_EQ(5, value);
    dialog.SaveState();
}

TEST_F(StandardPropertyDialogTest, CtrlTabStepsThroughThePagesAndWraps)
{
    StandardPropertyDialog dialog(nullptr, u"Own", 0, true, true, nullptr);
    for (int i = 0; i < 3; ++i)
        dialog.AddPage(new TestPage(&dialog, &m_template, u"Tab", nullptr), i);
    dialog.SetInitialPage(2);
    ASSERT_TRUE(dialog.Run(false));
    ASSERT_EQ(2, dialog.GetCurrentIndex());
    // The key state, not an argument, turns the focus calls into page changes. With Ctrl the last
    // page 2 wraps to 0; with Shift added the way goes back from 0 to 2 and then to 1.
    HoldKeys(true, false);
    EXPECT_EQ(0, dialog.FocusNext());
    EXPECT_EQ(0, dialog.GetCurrentIndex());
    HoldKeys(true, true);
    EXPECT_EQ(0, dialog.FocusPrev());
    EXPECT_EQ(2, dialog.GetCurrentIndex());
    EXPECT_EQ(0, dialog.FocusPrev());
    EXPECT_EQ(1, dialog.GetCurrentIndex());
    EXPECT_EQ(1, dialog.GetTabBar()->GetCurSel());
    HoldKeys(false, false);
    // The index helpers do not wrap themselves: past either end they answer -1. Given a negative
    // index they start afresh, at 2 backwards and at 0 forwards.
    EXPECT_EQ(0, dialog.PrevPageIndex(1));
    EXPECT_EQ(-1, dialog.PrevPageIndex(0));
    EXPECT_EQ(2, dialog.PrevPageIndex(-1));
    EXPECT_EQ(-1, dialog.NextPageIndex(2));
    EXPECT_EQ(0, dialog.NextPageIndex(-5));
    dialog.SaveState();
}

TEST_F(StandardPropertyDialogTest, SystemSheetCreatesPagesOnDemandAndOkWaitsForAValidPage)
{
    int32_t values[3] = {1, 2, 3};
    StandardPropertyDialog dialog(nullptr, u"Sheet", 0, false, true, nullptr);
    TestPage* pages[3];
    for (int i = 0; i < 3; ++i)
        dialog.AddPage(pages[i] = new TestPage(&dialog, &m_template, u"Tab", &values[i]), i);
    int kind = -1;
    std::string okText, cancelText;
    // A working run cannot give -1, so a step that did not run fails the checks below.
    int setUpsAtStart[3] = {-1, -1, -1};
    bool openAfterRefusal = false;
    int32_t storedAfterRefusal[2] = {-1, -1};
    ModalSteps steps({[&] {
                          HWND sheet = dialog.Handle();
                          kind = dialog.Kind();
                          okText = ItemText(sheet, IDOK);
                          cancelText = ItemText(sheet, IDCANCEL);
                          for (int i = 0; i < 3; ++i)
                              setUpsAtStart[i] = pages[i]->setUps;
                          pages[0]->Type(u"6");
                          // Posted, so the sheet changes page only after this step has returned.
                          PostMessageW(sheet, PSM_SETCURSEL, 2, 0);
                      },
                      [&] {
                          pages[2]->Type(u"77");
                          PostMessageW(dialog.Handle(), PSM_PRESSBUTTON, PSBTN_OK, 0);
                      },
                      [&] {
                          // 77 made page 2 invalid, so OK left the sheet open; even the valid 6 on
                          // page 0 must not be stored yet.
                          openAfterRefusal = IsWindow(dialog.Handle()) != FALSE;
                          storedAfterRefusal[0] = values[0];
                          storedAfterRefusal[1] = values[2];
                          pages[2]->Type(u"8");
                          dialog.PressButton(PSBTN_OK);
                      }});
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(WindowKindPropertySheet, kind);
    EXPECT_EQ("Ok", okText);
    EXPECT_EQ("Cancel", cancelText);
    EXPECT_EQ(1, setUpsAtStart[0]);
    EXPECT_EQ(0, setUpsAtStart[1]);
    EXPECT_EQ(0, setUpsAtStart[2]);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(1, storedAfterRefusal[0]);
    EXPECT_EQ(3, storedAfterRefusal[1]);
    EXPECT_EQ(6, values[0]);
    // Page 1 was never set up, so its 2 stays, and it does not stop the dialog from counting as
    // accepted.
    EXPECT_EQ(2, values[1]);
    EXPECT_EQ(8, values[2]);
    EXPECT_EQ(0, pages[1]->setUps);
    EXPECT_TRUE(dialog.AllPagesAccepted());
}

TEST_F(StandardPropertyDialogTest, SystemSheetCancelStoresNothing)
{
    int32_t value = 4;
    StandardPropertyDialog dialog(nullptr, u"Sheet", 0, false, true, nullptr);
    TestPage* page = new TestPage(&dialog, &m_template, u"Tab", &value);
    dialog.AddPage(page, 0);
    ModalSteps steps({[&] {
        page->Type(u"9");
        dialog.PressButton(PSBTN_CANCEL);
    }});
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ(4, value);
    EXPECT_FALSE(page->IsAccepted());
}

TEST_F(StandardPropertyDialogTest, WizardNextBackAndFinish)
{
    CountingWizard wizard;
    TestPage* pages[3];
    for (int i = 0; i < 3; ++i)
        wizard.AddPage(pages[i] = new TestPage(&wizard, &m_template, u"Step", nullptr), i);
    int kind = -1;
    struct Buttons
    {
        bool back, next, finish;
    } onFirst = {}, onLast = {};
    // Next and Finish share one place in the sheet, the unused one being hidden, so being enabled
    // is not enough: these two must be visible as well.
    auto read = [&](Buttons& b) {
        HWND sheet = wizard.Handle();
        b.back = IsWindowEnabled(GetDlgItem(sheet, BackButton)) != FALSE;
        b.next = IsWindowEnabled(GetDlgItem(sheet, NextButton)) &&
                 IsWindowVisible(GetDlgItem(sheet, NextButton));
        b.finish = IsWindowEnabled(GetDlgItem(sheet, FinishButton)) &&
                   IsWindowVisible(GetDlgItem(sheet, FinishButton));
    };
    int indexAfterRefusedNext = -1, indexAfterNext = -1, indexAfterBack = -1;
    int backDirection = -99;
    int finishesWhileKept = -1;
    ModalSteps steps({[&] {
                          kind = wizard.Kind();
                          read(onFirst);
                          // Page 0 first refuses to be left, so this Next must stay on index 0;
                          // the following step allows it and reaches 1.
                          pages[0]->killActiveAnswer = 0;
                          wizard.PressButton(PSBTN_NEXT);
                      },
                      [&] {
                          indexAfterRefusedNext = wizard.GetCurrentIndex();
                          pages[0]->killActiveAnswer = 1;
                          wizard.PressButton(PSBTN_NEXT);
                      },
                      [&] {
                          indexAfterNext = wizard.GetCurrentIndex();
                          wizard.PressButton(PSBTN_BACK);
                      },
                      [&] {
                          indexAfterBack = wizard.GetCurrentIndex();
                          // Read now, since the Next presses below leave page 1 again and
                          // overwrite it.
                          backDirection = pages[1]->lastDirection;
                          wizard.PressButton(PSBTN_NEXT);
                          // Two presses in one step lead from 0 past 1 to 2, the last page.
                          wizard.PressButton(PSBTN_NEXT);
                      },
                      [&] {
                          read(onLast);
                          // The first Finish is counted but refused, the second closes: 1 and then
                          // 2.
                          wizard.keepOpen = 1;
                          wizard.PressButton(PSBTN_FINISH);
                      },
                      [&] {
                          finishesWhileKept = wizard.finishes;
                          wizard.keepOpen = 0;
                          wizard.PressButton(PSBTN_FINISH);
                      }});
    wizard.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(WindowKindWizard, kind);
    EXPECT_FALSE(onFirst.back);
    EXPECT_TRUE(onFirst.next);
    EXPECT_EQ(0, indexAfterRefusedNext);
    EXPECT_EQ(1, pages[0]->lastDirection);
    EXPECT_EQ(1, indexAfterNext);
    EXPECT_EQ(0, indexAfterBack);
    EXPECT_EQ(0, backDirection);
    EXPECT_TRUE(onLast.back);
    EXPECT_TRUE(onLast.finish);
    EXPECT_EQ(1, finishesWhileKept);
    EXPECT_EQ(2, wizard.finishes);
    EXPECT_EQ(2, pages[2]->lastDirection);
}

TEST_F(StandardPropertyDialogTest, AWizardPageThatSkipsItselfIsNotLeftShowing)
{
    CountingWizard wizard;
    TestPage* pages[3];
    for (int i = 0; i < 3; ++i)
        wizard.AddPage(pages[i] = new TestPage(&wizard, &m_template, u"Step", nullptr), i);
    // In the wizard a page that answers 0 to being shown is skipped, so Next goes from 0 to 2; in
    // the own form the same answer leads back to the old page.
    pages[1]->setActiveAnswer = 0;
    int indexAfterNext = -1;
    // Both start as the wrong answer, so they pass only if the step ran.
    bool skippedShows = true, landedShows = false;
    ModalSteps steps({[&] { wizard.PressButton(PSBTN_NEXT); },
                      [&] {
                          indexAfterNext = wizard.GetCurrentIndex();
                          // A page gets its window on demand, so the handle is tested before
                          // visibility is asked.
                          skippedShows = pages[1]->Handle() && IsWindowVisible(pages[1]->Handle());
                          landedShows = pages[2]->Handle() && IsWindowVisible(pages[2]->Handle());
                          wizard.PressButton(PSBTN_FINISH);
                      }});
    wizard.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ(2, indexAfterNext);
    EXPECT_EQ(1, pages[1]->activations);
    EXPECT_FALSE(skippedShows);
    EXPECT_TRUE(landedShows);
}
