#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "gui/AppFrame.h"

namespace {

int32_t g_windowBoxes = 0;

int32_t WindowTestBox(const UiMessageRequest&)
{
    ++g_windowBoxes;
    return IDOK;
}

class WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_oldBox = SetUiMessageHandler(WindowTestBox);
        g_windowBoxes = 0;
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override
    {
        delete m_app;
        SetUiMessageHandler(m_oldBox);
    }

    Application* m_app;
    UiMessageHandler m_oldBox;
};

} // namespace

TEST_F(WindowTest, FrameClassNamesComeFromTheFrameSerial)
{
    m_app->NextClassSerial();
    AppFrame* first = new AppFrame(u"one");
    AppFrame* second = new AppFrame(u"two");
    EXPECT_EQ(first, m_app->MainFrame());
    ASSERT_TRUE(first->Create());
    ASSERT_TRUE(second->Create());
    EXPECT_EQ(std::string("VOK:t1:n0"), VokTestNarrow(first->ClassName().CStr()));
    EXPECT_EQ(std::string("VOK:t1:n1"), VokTestNarrow(second->ClassName().CStr()));
    EXPECT_TRUE(m_app->IsWindowClassRegistered(u"VOK:t1:n1"));
    EXPECT_EQ(first, Window::FromHandle(first->Handle()));

    delete second;
    EXPECT_FALSE(m_app->IsWindowClassRegistered(u"VOK:t1:n1"));
    delete first;
    EXPECT_EQ(nullptr, m_app->MainFrame());
}

TEST_F(WindowTest, MainFrameCloseEndsTheLoopUnlessPrintJobsRun)
{
    AppFrame* frame = new AppFrame(u"main");
    ASSERT_TRUE(frame->Create());
    int job = 0;
    m_app->AddPrintJob(&job);
    SendMessageW(frame->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(1, g_windowBoxes);
    EXPECT_TRUE(IsWindow(frame->Handle()));

    m_app->RemovePrintJob(&job);
    HWND hwnd = frame->Handle();
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(nullptr, frame->Handle());
    EXPECT_EQ(0, m_app->RunMessageLoop());
    delete frame;
}

TEST_F(WindowTest, ActivateAppOfTheMainFrameSetsTheActiveState)
{
    AppFrame* frame = new AppFrame(u"main");
    ASSERT_TRUE(frame->Create());
    SendMessageW(frame->Handle(), WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(m_app->IsAppActive());
    EXPECT_EQ(nullptr, m_app->GetActiveProgramWindow());
    SendMessageW(frame->Handle(), WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(m_app->IsAppActive());
    delete frame;
}
