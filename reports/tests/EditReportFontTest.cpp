/*
 * Checks that a font edited in the dialog reaches the caller's ReportFont on acceptance and stays
 * as it was on refusal or cancel. One test drives the dialog object directly through its width
 * choice and Accept; the other runs it while a ModalSteps lambda reads and clicks the real
 * controls. The lambda leaves what it saw in captured locals, which are compared after Run
 * returns. The fixture keeps an Application alive around each test body.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"
#include "reports/print/EditReportFont.h"
#include "reports/print/ReportFont.h"

namespace {

class EditReportFontTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override { delete m_app; }
    Application* m_app;
};

// The count passed to Windows includes the terminator, so at most 126 characters are copied; the
// zeroed buffer turns a failed read into an empty string.
std::string ItemText(HWND dialog, int id)
{
    WCHAR buffer[128] = {};
    GetDlgItemTextW(dialog, id, buffer, 127);
    return VokTestNarrow(reinterpret_cast<const char16_t*>(buffer));
}

} // namespace

TEST_F(EditReportFontTest, WidthChoiceOutsideTheThreeIsRefused)
{
    ReportFont font;
    font.faceName = u"Arial";
    font.pointSize = 9;
    font.widthFactor = 0.8;   // read as narrow
    EditReportFont dialog(nullptr, &font);
    EXPECT_EQ(0, dialog.WidthChoice());
    EXPECT_DOUBLE_EQ(0.6, dialog.Working().widthFactor);

    // Choices run from 0 to 2, so -1 and 3 test both edges. Accept answers 1 and the caller's font
    // keeps 0.8 rather than the 0.6 of the working copy.
    for (int32_t bad : {-1, 3}) {
        dialog.SetWidthChoice(bad);
        EXPECT_EQ(1, dialog.Accept()) << bad;
        EXPECT_FALSE(dialog.IsAccepted());
        EXPECT_DOUBLE_EQ(0.8, font.widthFactor);
    }
    dialog.SetWidthChoice(2);
    EXPECT_EQ(0, dialog.Accept());
    EXPECT_DOUBLE_EQ(2.0, font.widthFactor);
    EXPECT_EQ("Arial", VokTestNarrow(font.faceName.CStr()));
    EXPECT_EQ(9, font.pointSize);
}

TEST_F(EditReportFontTest, DefaultAndWidthWrittenBackOnOkOnly)
{
    for (int button : {IDOK, IDCANCEL}) {
        ReportFont font;
        font.faceName = u"Arial";
        font.pointSize = 9;
        font.widthFactor = 1.0;
        std::string before, after, caption;
        bool normalChecked = false;
        // Must exist before Run, which does not return until the last click closes the dialog.
        ModalSteps steps({[&] {
            HWND d = ModalSteps::FindDialogWithItem(IDC_REPORTFONT_TEXT);
            before = ItemText(d, IDC_REPORTFONT_TEXT);
            normalChecked = IsDlgButtonChecked(d, IDC_REPORTFONT_NORMAL) == BST_CHECKED;
            WCHAR title[64] = {};
            GetWindowTextW(d, title, 63);
            caption = VokTestNarrow(reinterpret_cast<const char16_t*>(title));
            ModalSteps::Click(d, IDC_REPORTFONT_DEFAULT);
            after = ItemText(d, IDC_REPORTFONT_TEXT);
            // CheckRadioButton moves the check mark without a click notification, so a Click on
            // the same button follows.
            CheckRadioButton(d, IDC_REPORTFONT_NARROW, IDC_REPORTFONT_WIDE, IDC_REPORTFONT_WIDE);
            ModalSteps::Click(d, IDC_REPORTFONT_WIDE);
            ModalSteps::Click(d, button);
        }});
        EditReportFont dialog(nullptr, &font);
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ("Edit Report Font", caption);
        EXPECT_EQ("Arial x 9 (pt)", before);
        EXPECT_TRUE(normalChecked);
        EXPECT_EQ("Courier New x 12 (pt)", after);
        if (button == IDOK) {
            EXPECT_EQ("Courier New", VokTestNarrow(font.faceName.CStr()));
            EXPECT_EQ(12, font.pointSize);
            EXPECT_DOUBLE_EQ(2.0, font.widthFactor);
        } else {
            EXPECT_EQ("Arial", VokTestNarrow(font.faceName.CStr()));
            EXPECT_EQ(9, font.pointSize);
            EXPECT_DOUBLE_EQ(1.0, font.widthFactor);
        }
    }
}
