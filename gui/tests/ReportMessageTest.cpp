/*
 * Runs real modal message boxes and checks what they show and answer. A test first builds a
 * ModalSteps object with callbacks, then constructs a ReportMessageCall, which holds the thread
 * until the box is closed; the callbacks run in between, read the live window into locals captured
 * by reference and press buttons. The expectations follow once the constructor returns, so the
 * steps have to exist before the call and record what is needed later. Quiet mode takes another
 * path and answers without a window.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "gui/dialogs/ReportMessage.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"

namespace {

std::string ItemCaption(HWND dialog, int id)
{
    // Zeroed so that a failed read gives an empty string; captions longer than 127 characters are
    // cut.
    WCHAR text[128] = {};
    GetDlgItemTextW(dialog, id, text, 128);
    return VokTestNarrow(reinterpret_cast<const char16_t*>(text));
}

bool ItemShown(HWND dialog, int id)
{
    // Tests the control's own style bit, as IsWindowVisible would also report false whenever a
    // parent window is hidden.
    return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

int Height(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return r.bottom - r.top;
}

class ReportMessageTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override
    {
        // The test body has ended, so a capture buffer declared there is already gone; the pointer
        // is cleared before the application is destroyed.
        m_app->SetConsoleCapture(nullptr);
        delete m_app;
    }
    Application* m_app;
};

} // namespace

TEST_F(ReportMessageTest, QuietModeAnswersWithoutShowing)
{
    VokText capture;
    m_app->SetConsoleCapture(&capture);
    m_app->BeginQuietMode();
    ModalSteps guard({});
    ReportMessageCall question(nullptr, u"Go on?", u"details", u"Cap", MB_YESNO);
    ReportMessageCall notice(nullptr, u"Done", u"", u"Note", MB_OK);
    m_app->EndQuietMode();
    EXPECT_FALSE(guard.Rescued());
    EXPECT_TRUE(question.IsYes());
    EXPECT_TRUE(notice.IsOk());
    EXPECT_EQ("\\u000aCap: Go on? (YES)\\u000aNote: Done (OK)", VokTestNarrow(capture.CStr()));
}

TEST_F(ReportMessageTest, PlainOkBoxWithoutReportShowsOneButtonAndStaysFolded)
{
    // The flags start at the opposite of what is expected, so a step that never ran fails the
    // test.
    bool cancelShown = true, detailsEnabled = true, editShown = true;
    RECT cancelPlace = {}, okPlace = {};
    std::string okCaption;
    ModalSteps steps({[&] {
        HWND d = ModalSteps::FindDialogWithItem(IDC_REPORT_TEXT);
        cancelShown = ItemShown(d, IDCANCEL);
        detailsEnabled = IsWindowEnabled(GetDlgItem(d, IDC_REPORT_DETAILS)) != FALSE;
        editShown = ItemShown(d, IDC_REPORT_DETAILS_EDIT);
        okCaption = ItemCaption(d, IDOK);
        GetWindowRect(GetDlgItem(d, IDOK), &okPlace);
        GetWindowRect(GetDlgItem(d, IDCANCEL), &cancelPlace);
        ModalSteps::Click(d, IDOK);
    }});
    // Asked to open unfolded, but there is nothing to unfold.
    ReportMessageCall call(nullptr, u"All done", u"", u"Cap", MB_OK, true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_FALSE(cancelShown);
    EXPECT_FALSE(detailsEnabled);
    EXPECT_FALSE(editShown);
    EXPECT_FALSE(call.Dialog()->DetailsShown());
    EXPECT_EQ(cancelPlace.left, okPlace.left);
    EXPECT_TRUE(call.IsOk());
}

TEST_F(ReportMessageTest, DetailsUnfoldAndFoldAndStopTheCountdown)
{
    int folded = 0, unfolded = 0, refolded = 0;
    bool editShown = false;
    std::string yesCaption;
    ReportMessage* dialog = nullptr;
    ModalSteps steps({[&] {
                          HWND d = ModalSteps::FindDialogWithItem(IDC_REPORT_TEXT);
                          dialog = dynamic_cast<ReportMessage*>(Window::FromHandle(d));
                          folded = Height(d);
                          yesCaption = ItemCaption(d, IDOK);
                          ModalSteps::Click(d, IDC_REPORT_DETAILS);
                      },
                      [&] {
                          HWND d = ModalSteps::FindDialogWithItem(IDC_REPORT_TEXT);
                          unfolded = Height(d);
                          editShown = ItemShown(d, IDC_REPORT_DETAILS_EDIT);
                          ModalSteps::Click(d, IDC_REPORT_DETAILS);
                      },
                      [&] {
                          HWND d = ModalSteps::FindDialogWithItem(IDC_REPORT_TEXT);
                          refolded = Height(d);
                          // The second button keeps the id IDCANCEL in a Yes/No box, yet the call
                          // reports it as No.
                          ModalSteps::Click(d, IDCANCEL);
                      }},
                     300);
    // A countdown of one second would close the box at the second step.
    ReportMessageCall call(nullptr, u"Replace?", u"line 1\nline 2\nline 3", u"Cap",
                           MB_YESNO | MB_ICONQUESTION, false, 1);
    EXPECT_FALSE(steps.Rescued());
    // All three steps ran, so the countdown did not end the box first; running out would have
    // answered Yes.
    EXPECT_TRUE(steps.AllDone());
    EXPECT_GT(unfolded, folded);
    EXPECT_TRUE(editShown);
    EXPECT_EQ(folded, refolded);
    EXPECT_TRUE(call.IsNo());
    EXPECT_FALSE(call.Dialog()->CountdownRunning());
    (void)dialog;
}

TEST_F(ReportMessageTest, CountdownClosesWithYes)
{
    std::string captionAfterOneTick;
    ModalSteps steps({[&] {
                         HWND d = ModalSteps::FindDialogWithItem(IDC_REPORT_TEXT);
                         WCHAR text[64] = {};
                         GetWindowTextW(d, text, 64);
                         captionAfterOneTick = VokTestNarrow(reinterpret_cast<const char16_t*>(text));
                     }},
                     1300);
    DWORD start = GetTickCount();
    ReportMessageCall call(nullptr, u"Closing soon", u"", u"Cap", MB_OKCANCEL, false, 2);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ("Cap ... 1", captionAfterOneTick);
    // Unsigned subtraction stays right when the tick count wraps. The 2 second countdown gets 100
    // ms of slack because GetTickCount advances in coarse jumps.
    EXPECT_GE(GetTickCount() - start, 1900u);
    EXPECT_TRUE(call.IsYes());
}
