/*
 * Runs property dialogs with several pages and checks when pages are created, checked and stored,
 * and when cancelling asks for confirmation. In the modal tests a list of steps is prepared first,
 * and Run then carries them out while it blocks. The pages write to local variables of the test,
 * so comparing those shows what was stored and what was left alone.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "gui/dialogs/MessageBoxCall.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"
#include "gui/tests/PropertyPageFixture.h"
#include "gui/window/VokMessages.h"

namespace {

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class PropertyDialogTest : public PropertyTestBase
{
};

// Posts the click so that the step can return before the dialog handles it. A sent click would
// keep the step waiting while the dialog closes or opens a message box.
void PostClick(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string Narrow(const VokText& text)
{
    return VokTestNarrow(text.CStr());
}

} // namespace

TEST_F(PropertyDialogTest, LongCaptionsAreShortenedExceptInAWizard)
{
    StandardPropertyDialog tabs(nullptr, u"Tabs", 0, true, true, nullptr);
    StandardPropertyDialog wizard(nullptr, u"Wizard", PSH_WIZARD, false, true, nullptr);
    const std::u16string exact32 = u"abcdefghijklmnopqrstuvwxyz012345";
    // The shortened form keeps the first 16 and last 17 characters around three dots, 36 in all,
    // and drops "qrstuvw". The 32-character caption above stays whole.
    const std::u16string long40 = u"ABCDEFGHIJKLMNOPqrstuvwXYZ0123456789abcd";
    struct Case
    {
        PropertyDialog* dialog;
        std::u16string caption;
        std::string expected;
    } cases[] = {
        {&tabs, exact32, "abcdefghijklmnopqrstuvwxyz012345"},
        {&tabs, long40, "ABCDEFGHIJKLMNOP...XYZ0123456789abcd"},
        {&wizard, long40, "ABCDEFGHIJKLMNOPqrstuvwXYZ0123456789abcd"},
        {nullptr, long40, "ABCDEFGHIJKLMNOPqrstuvwXYZ0123456789abcd"},
    };
    for (const Case& c : cases) {
        // The page is never added to the dialog; knowing its dialog when it is constructed is
        // enough to settle the caption. Without a dialog nothing is cut.
        TestPage page(c.dialog, &m_template, c.caption.c_str(), nullptr);
        EXPECT_EQ(c.expected, Narrow(page.GetCaption()));
    }
    EXPECT_EQ(36u, cases[1].expected.size());
}

TEST_F(PropertyDialogTest, OkChecksAndStoresOnlyOpenedPagesAndRefusesWhileOneRefuses)
{
    int32_t values[5] = {1, 2, 3, 4, 5};
    StandardPropertyDialog dialog(nullptr, u"Five", 0, true, true, nullptr);
    TestPage* pages[5];
    for (int i = 0; i < 5; ++i) {
        pages[i] = new TestPage(&dialog, &m_template, u"P", &values[i]);
        dialog.AddPage(pages[i], i);
    }
    bool openAfterRefusal = false;
    int32_t storedAfterRefusal[2] = {-1, -1};
    ModalSteps steps({[&] {
                          // Page 0 is shown; open page 3 as well.
                          pages[0]->Type(u"7");
                          dialog.SelectPage(3, true);
                      },
                      [&] {
                          // An invalid value on the page being left keeps it.
                          pages[3]->Type(u"99");
                          // The refusal comes back as 0, and page 3 stays the current one.
                          EXPECT_EQ(0, dialog.SelectPage(0, true));
                          EXPECT_EQ(3, dialog.GetCurrentIndex());
                          PostClick(dialog.Handle(), IDOK);
                      },
                      [&] {
                          openAfterRefusal = IsWindow(dialog.Handle()) != FALSE;
                          // Copied while the dialog is still open, because the second OK changes
                          // both values. Page 0 held a valid 7 at this point and still kept its
                          // old 1, so no page is stored until all opened pages agree.
                          storedAfterRefusal[0] = values[0];
                          storedAfterRefusal[1] = values[3];
                          pages[3]->Type(u"9");
                          PostClick(dialog.Handle(), IDOK);
                      }});
    ASSERT_TRUE(dialog.Run(true));
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(steps.AllDone());
    // Only the two shown pages were ever created.
    const int expectedSetUps[5] = {1, 0, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        // Pages 1, 2 and 4 were never opened, so they were never set up, and their values 2, 3 and
        // 5 remain.
        EXPECT_EQ(expectedSetUps[i], pages[i]->setUps) << i;
        EXPECT_EQ(expectedSetUps[i] != 0, dialog.IsPageOpened(i)) << i;
    }
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(1, storedAfterRefusal[0]);
    EXPECT_EQ(4, storedAfterRefusal[1]);
    const int32_t expected[5] = {7, 2, 3, 9, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], values[i]) << i;
    EXPECT_TRUE(dialog.AllPagesAccepted());
    EXPECT_TRUE(dialog.IsClosing());
}

TEST_F(PropertyDialogTest, CancelStoresNothingAndAsksOnlyAfterAnEdit)
{
    // Without an edit one step is enough. With one there are four: cancel, answer "No", cancel
    // again, answer "Yes".
    for (bool edited : {false, true}) {
        int32_t a = 4, b = 6;
        StandardPropertyDialog dialog(nullptr, u"Cancel", 0, true, true, nullptr);
        TestPage* first = new TestPage(&dialog, &m_template, u"A", &a);
        TestPage* second = new TestPage(&dialog, &m_template, u"B", &b);
        dialog.AddPage(first, 0);
        dialog.AddPage(second, 1);
        bool asked = false;
        bool openAfterNo = false;
        std::vector<std::function<void()>> list = {[&] {
            first->Type(u"8");
            // The text is typed in both passes, but only this message marks the dialog as edited
            // and brings up the question.
            if (edited)
                SendMessageW(first->Handle(), VokMsgModified, 0, 0);
            PostClick(dialog.Handle(), IDCANCEL);
        }};
        if (edited) {
            // The question is a modal box of its own, so it is answered in a separate step that
            // runs once it is open. The second button is "No".
            list.push_back([&] {
                // "No" keeps the dialog open with the edits.
                HWND box = ModalSteps::FindDialogWithItem(IDC_MSGBOX_TEXT);
                asked = box != nullptr;
                if (box)
                    PostClick(box, CustomMessage::FirstButtonId + 1);
            });
            list.push_back([&] {
                openAfterNo = IsWindow(dialog.Handle()) && dialog.Handle() != nullptr;
                PostClick(dialog.Handle(), IDCANCEL);
            });
            // The first button confirms, so the dialog closes and the typed 8 is dropped.
            list.push_back([&] {
                HWND box = ModalSteps::FindDialogWithItem(IDC_MSGBOX_TEXT);
                if (box)
                    PostClick(box, CustomMessage::FirstButtonId);
            });
        }
        ModalSteps steps(list);
        ASSERT_TRUE(dialog.Run(true));
        EXPECT_FALSE(steps.Rescued()) << edited;
        EXPECT_TRUE(steps.AllDone()) << edited;
        EXPECT_EQ(edited, asked);
        EXPECT_EQ(edited, openAfterNo);
        EXPECT_EQ(4, a);
        EXPECT_EQ(6, b);
        EXPECT_FALSE(first->IsAccepted());
        EXPECT_EQ(0, second->setUps);
        EXPECT_TRUE(dialog.IsClosing());
    }
}

TEST_F(PropertyDialogTest, ShowPageWithNullHidesTheCurrentPageAndAForeignPageIsRefused)
{
    StandardPropertyDialog dialog(nullptr, u"Null", 0, true, true, nullptr);
    TestPage* page = new TestPage(&dialog, &m_template, u"A", nullptr);
    dialog.AddPage(page, 0);
    // Constructed for this dialog but never added to it, which is what makes it foreign. It is
    // declared after the dialog and so destroyed before it.
    TestPage stranger(&dialog, &m_template, u"X", nullptr);
    // Run with false returns while the dialog is still open, so the calls below need no steps.
    ASSERT_TRUE(dialog.Run(false));
    ASSERT_NE(nullptr, page->Handle());
    EXPECT_TRUE(IsWindowVisible(page->Handle()));
    EXPECT_EQ(0, dialog.ShowPage(&stranger));
    EXPECT_EQ(nullptr, stranger.Handle());
    // The refused call has still hidden the page that was showing, so it must be shown again
    // explicitly.
    EXPECT_FALSE(IsWindowVisible(page->Handle()));
    EXPECT_EQ(1, dialog.ShowPage(page));
    EXPECT_TRUE(IsWindowVisible(page->Handle()));
    EXPECT_EQ(1, dialog.ShowPage(nullptr));
    EXPECT_FALSE(IsWindowVisible(page->Handle()));
    // A page that refuses to be shown is created but not shown.
    page->setActiveAnswer = 0;
    // The page's own answer of 0 is passed on as the result, and the page stays hidden.
    EXPECT_EQ(0, dialog.ShowPage(page));
    EXPECT_FALSE(IsWindowVisible(page->Handle()));
    // The page is a plain child of the tab area.
    uint32_t style = uint32_t(GetWindowLongW(page->Handle(), GWL_STYLE));
    EXPECT_TRUE(style & WS_CHILD);
    // WS_CAPTION is made up of the border and dialog frame bits, so this also rules out a page
    // with just a border.
    EXPECT_FALSE(style & (WS_CAPTION | WS_POPUP));
    dialog.SaveState();
}
