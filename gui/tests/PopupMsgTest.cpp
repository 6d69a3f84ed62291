#include "testing/VokTest.h"

#include <windows.h>

#include <functional>

#include "app/Application.h"
#include "gui/controls/StaticText.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/dialogs/PopupInformation.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/dialogs/PopupMsg.h"

namespace {

// Pumps messages until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > milliseconds)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
    return true;
}

class PopupMsgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_frame = new AppFrame(u"Owner");
    }
    void TearDown() override
    {
        delete m_frame;
        delete m_app;
    }
    Application* m_app;
    AppFrame* m_frame;
};

} // namespace

TEST_F(PopupMsgTest, ShownAtOnceDisablesTheOwnerUntilClosed)
{
    ASSERT_NE(nullptr, m_frame->Handle());
    PopupMsg* popup = new PopupMsg(m_frame, u"Working", SIZE{200, 60}, 0, -1);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_FALSE(IsWindowEnabled(m_frame->Handle()));
    popup->SetTextF(u"Item %i of %i", 3, 7);
    EXPECT_EQ("Item 3 of 7", VokTestNarrow(popup->GetTextControl()->GetWindowText().CStr()));
    EXPECT_EQ(nullptr, popup->GetProgressBar());
    popup->SetProgress(10, 4, false);
    ASSERT_NE(nullptr, popup->GetProgressBar());
    EXPECT_EQ(popup->GetTextControl(), popup->GetProgressBar()->Parent());
    popup->SetProgress(10, 5, false);
    EXPECT_EQ(1, popup->GetTextControl()->ChildCount());
    popup->Close();
    EXPECT_FALSE(popup->IsShown());
    EXPECT_TRUE(IsWindowEnabled(m_frame->Handle()));
    delete popup;

    // An owner disabled before stays disabled.
    EnableWindow(m_frame->Handle(), FALSE);
    popup = new PopupMsg(m_frame, nullptr, SIZE{200, 60}, 0, -1);
    delete popup;
    EXPECT_FALSE(IsWindowEnabled(m_frame->Handle()));
    EnableWindow(m_frame->Handle(), TRUE);
}

TEST_F(PopupMsgTest, AppearsAfterTheDelayAndGoesAfterItsTime)
{
    PopupMsg popup(m_frame, u"Wait", SIZE{200, 60}, 3, 4);
    EXPECT_FALSE(popup.IsShown());
    DWORD start = GetTickCount();
    ASSERT_TRUE(PumpUntil([&] { return popup.IsShown(); }, 3000));
    EXPECT_GE(GetTickCount() - start, 250u);
    ASSERT_TRUE(PumpUntil([&] { return !popup.IsShown(); }, 3000));
    EXPECT_GE(GetTickCount() - start, 650u);
    EXPECT_TRUE(IsWindowEnabled(m_frame->Handle()));
}

TEST_F(PopupMsgTest, InformationStaysOnTheWorkAreaAndGoesOnAClick)
{
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    PopupInformation* info = new PopupInformation(m_frame, u"Some help text", false);
    info->SetAnchor(POINT{work.right - 5, work.top + 50});
    info->Place();
    RECT r = info->GetScreenRect();
    EXPECT_EQ(work.right, r.right);
    EXPECT_GT(r.right - r.left, 26);
    int32_t children = m_frame->ChildCount();
    SendMessageW(info->Handle(), WM_LBUTTONDOWN, 0, 0);
    // The owner deletes it when it handles the request.
    EXPECT_TRUE(PumpUntil([&] { return m_frame->ChildCount() == children - 1; }, 2000));
}
