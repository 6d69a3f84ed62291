#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "app/ConsoleWindow.h"
#include "app/TextHolder.h"
#include "app/TextLanguage.h"
#include "gui/draw/TextPane.h"
#include "shell/frame/LuneskFrame.h"

namespace {

class LuneskFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_frame = new LuneskFrame(u"Kestrom");
        ASSERT_NE(nullptr, m_frame->Handle());
        m_console = m_app->GetConsoleWindow();
        ASSERT_NE(nullptr, m_console);
    }
    void TearDown() override
    {
        delete m_frame;
        delete m_app;
    }

    std::string ConsoleText()
    {
        std::string all;
        TextPane* pane = m_console->GetTextArea();
        for (int32_t i = 0; i < pane->LineCount(); ++i)
            all += VokTestNarrow(pane->Line(i).CStr()) + "|";
        return all;
    }
    void Type(const char16_t* command)
    {
        m_console->SetCommandLineText(command);
        m_console->OnCommandKey(VK_RETURN);
    }

    Application* m_app = nullptr;
    LuneskFrame* m_frame = nullptr;
    ConsoleWindow* m_console = nullptr;
};

TEST_F(LuneskFrameTest, OpensAHiddenConsoleThatGoesWithTheFrame)
{
    EXPECT_FALSE(IsWindowVisible(m_console->Handle()));
    EXPECT_NE(std::string::npos, ConsoleText().find("Kestrom Console"));
    HWND console = m_console->Handle();
    DestroyWindow(m_frame->Handle());
    EXPECT_EQ(nullptr, m_app->GetConsoleWindow());
    EXPECT_FALSE(IsWindow(console));
}

TEST_F(LuneskFrameTest, LanguageCommandListsTheHeldLanguages)
{
    TextHolder* texts = TextHolder::Instance();
    texts->AddLanguage(new TextLanguage(u"English"));
    texts->AddLanguage(new TextLanguage(u"German"));
    Type(u"language");
    std::string text = ConsoleText();
    EXPECT_NE(std::string::npos, text.find("# 1 = English")) << text;
    EXPECT_NE(std::string::npos, text.find("# 2 = German")) << text;
    // Other commands are not the frame's.
    Type(u"languages");
    EXPECT_NE(std::string::npos, ConsoleText().find("languages")) << ConsoleText();
}

TEST(LuneskFrameFileArgument, QuotesAndBlanksAreRemoved)
{
    struct Case { const char16_t* line; const char* file; };
    for (Case c : { Case{ u"  \"C:\\jobs\\a b.vjb\"  ", "C:\\jobs\\a b.vjb" },
                    Case{ u"plain.vjb ", "plain.vjb" },
                    Case{ u"\"\"", "" },
                    Case{ u"\"", "\"" },
                    Case{ u"", "" } })
        EXPECT_EQ(VokTestNarrow(LuneskFrame::FileArgument(VokText(c.line)).CStr()), c.file);
}

} // namespace
