/*
 * Opens the text prompt as a modal dialog and operates it through scripted steps that find the
 * dialog by one of its controls. One test compares OK with Cancel; the other compares the heights
 * for one line and for three. Findings are stored in locals during the step and checked after
 * Run() returns.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/dialogs/EditPrompt.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"

namespace {

class EditPromptTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override { delete m_app; }
    Application* m_app;
};

int Height(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return r.bottom - r.top;
}

} // namespace

TEST_F(EditPromptTest, OkStoresTheTextAndCancelKeepsIt)
{
    // Both buttons get the same typed text, so the button alone decides whether it reaches the
    // caller's string.
    for (int button : {IDOK, IDCANCEL}) {
        VokText text(u"old");
        std::string shown, label;
        ModalSteps steps({[&] {
            HWND d = ModalSteps::FindDialogWithItem(IDC_EDITPROMPT_EDIT);
            WCHAR buffer[64] = {};
            // The old text is read before it is replaced, which proves that the dialog opened with
            // the caller's value.
            GetDlgItemTextW(d, IDC_EDITPROMPT_EDIT, buffer, 64);
            shown = VokTestNarrow(reinterpret_cast<const char16_t*>(buffer));
            GetDlgItemTextW(d, IDC_EDITPROMPT_LABEL, buffer, 64);
            label = VokTestNarrow(reinterpret_cast<const char16_t*>(buffer));
            SetDlgItemTextW(d, IDC_EDITPROMPT_EDIT, reinterpret_cast<const WCHAR*>(u"new"));
            ModalSteps::Click(d, button);
        }});
        EditPrompt prompt(nullptr, u"Caption", u"Name", &text, 1);
        ASSERT_TRUE(prompt.Run(true));
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ("old", shown);
        EXPECT_EQ("Name", label);
        EXPECT_EQ(button == IDOK ? "new" : "old", VokTestNarrow(text.CStr()));
    }
}

TEST_F(EditPromptTest, SeveralLinesUseTheMultiLineEditAndGrowTheDialog)
{
    int heights[2] = {};
    int editHeights[2] = {};
    // Both start with the wrong answer, so they pass just when the step has really set them.
    bool multiShown = false, singleShown = true;
    for (int lines : {1, 3}) {
        VokText text(u"a\nb");
        ModalSteps steps({[&] {
            HWND d = ModalSteps::FindDialogWithItem(IDC_EDITPROMPT_LABEL);
            int used = lines > 1 ? IDC_EDITPROMPT_MULTI : IDC_EDITPROMPT_EDIT;
            // The comparison serves as the index: 0 for the single line run, 1 for three lines.
            heights[lines > 1] = Height(d);
            editHeights[lines > 1] = Height(GetDlgItem(d, used));
            if (lines > 1) {
                multiShown = IsWindowVisible(GetDlgItem(d, IDC_EDITPROMPT_MULTI)) != FALSE;
                singleShown = IsWindowVisible(GetDlgItem(d, IDC_EDITPROMPT_EDIT)) != FALSE;
            }
            ModalSteps::Click(d, IDCANCEL);
        }});
        EditPrompt prompt(nullptr, u"Caption", u"Lines", &text, lines);
        ASSERT_TRUE(prompt.Run(true));
        EXPECT_FALSE(steps.Rescued());
    }
    EXPECT_TRUE(multiShown);
    EXPECT_FALSE(singleShown);
    // Three lines need three times the single edit's height, and the dialog grows by the two extra
    // lines. With an edit of 20 that means 60, and 40 more for the dialog.
    EXPECT_EQ(editHeights[0] * 3, editHeights[1]);
    EXPECT_EQ(heights[0] + 2 * editHeights[0], heights[1]);
}
