/*
 * Checks the main frame from its start to its end, and the text functions it relies on without
 * opening a window. The fixture tests call StartFrame first and then read the menus, bars, tabs,
 * caption and console, or run a command line. They share the application, the frame and a folder
 * with the configuration file; that file outlives a frame, so a second start can read what the
 * first one saved. The plain tests pass strings to static functions and to the protecting pair and
 * compare the results with expected values.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "app/ConsoleWindow.h"
#include "app/TextHolder.h"
#include "app/TextLanguage.h"
#include "gui/draw/TextPane.h"
#include "gui/menus/InformationBarWindow.h"
#include "gui/menus/Menu.h"
#include "gui/menus/TabBar.h"
#include "gui/menus/ToolBar.h"
#include "item/JobItemObject.h"
#include "job/itemlib/ItemFolderGui.h"
#include "job/jobviews/JobItemView.h"
#include "reports/layout/DataDictionary.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/frame/UserProtectedText.h"
#include "shell/tests/FrameFixture.h"

namespace {

class LuneskFrameTest : public FrameFixture
{
protected:
    // Joins the console's lines with a bar after each, so that a search cannot match text that
    // runs across two lines.
    std::string ConsoleText()
    {
        std::string all;
        TextPane* pane = m_app->GetConsoleWindow()->GetTextArea();
        for (int32_t i = 0; i < pane->LineCount(); ++i)
            all += VokTestNarrow(pane->Line(i).CStr()) + "|";
        return all;
    }
    // Fills the command line and calls the key handler directly. No message has to be pumped, and
    // the callers read the console straight afterwards. The console must exist, so StartFrame
    // comes first.
    void Type(const char16_t* command)
    {
        m_app->GetConsoleWindow()->SetCommandLineText(command);
        m_app->GetConsoleWindow()->OnCommandKey(VK_RETURN);
    }
};

TEST_F(LuneskFrameTest, OpensWithMenuBarsPagesAndANewJob)
{
    ASSERT_TRUE(StartFrame());
    Menu* menu = m_frame->GetMenu();
    ASSERT_NE(nullptr, menu);
    // File, the view's edit commands, the 3D view and help.
    EXPECT_EQ(4, menu->GetPartCount());
    for (int32_t id : { 802, 803, 805, 806, 838, 31000, 6003, 6028, 6014, 6023, 6031, 6048 })
        EXPECT_NE(nullptr, menu->FindPart(id)) << id;

    ToolBar* tools = m_frame->MainToolBar();
    ASSERT_NE(nullptr, tools);
    EXPECT_EQ(5, tools->PartCount());
    EXPECT_EQ(0, tools->IndexOfCommand(875));
    // Command 802 is in the menu but not on the tool bar, and a command without a button gives a
    // negative index.
    EXPECT_LT(tools->IndexOfCommand(802), 0);
    EXPECT_TRUE(IsWindowVisible(tools->Handle()));

    InformationBarWindow* info = m_frame->InfoBar();
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(3, info->PartCount());
    EXPECT_EQ("Kestrom", VokTestNarrow(info->PartText(0).CStr()));

    // The printable fields are there for reports, labels and lists.
    EXPECT_TRUE(DataDictionary::Instance().Knows(JobItemObject::FieldDescription));
    EXPECT_TRUE(DataDictionary::Instance().Knows(JobItemObject::FieldMaterial));

    ASSERT_NE(nullptr, m_frame->Tabs());
    EXPECT_EQ(3, m_frame->Tabs()->GetTabCount());
    EXPECT_EQ(LuneskFrame::Tab3DView, m_frame->CurrentTab());
    // The item pages take their turn on the tabs.
    m_frame->ShowTab(LuneskFrame::TabItemFolders);
    // Both item pages are checked, since showing one must leave the other hidden.
    EXPECT_TRUE(IsWindowVisible(m_frame->ItemFolders()->Handle()));
    EXPECT_FALSE(IsWindowVisible(m_frame->ItemList()->Handle()));

    // The frame starts a new, unnamed job.
    EXPECT_TRUE(m_frame->Job().isOpen);
    EXPECT_TRUE(m_frame->Job().IsEmpty());
    EXPECT_FALSE(m_frame->JobNamed());
    // Position 0 means that the caption begins with this text; what follows the bracket is left
    // open.
    EXPECT_EQ(0u, Caption().find("Kestrom (")) << Caption();
    // Saving an empty job asks nothing and writes nothing.
    EXPECT_EQ(LuneskFrame::SaveNothing, m_frame->SaveJob(false, false, false));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LuneskFrameTest, TheContentPasswordIsNeverWrittenInTheClear)
{
    const std::u16string ini = m_folder.Path(u"config/VOK.INI");
    std::string text = ReadFile(ini);
    ASSERT_FALSE(text.empty());
    // Added before the frame starts, so that the frame finds a plain password in its settings, and
    // appended so that the rest of the file stays as it was.
    WriteFile(ini, text + "[CONTENT]\r\nUSER=fitter\r\nPWD=open sesame\r\n");
    ASSERT_TRUE(StartFrame());
    m_frame->SaveFrameState();
    text = ReadFile(ini);
    // The whole file is searched, not just the PWD entry, so a plain copy left anywhere in it is
    // noticed.
    EXPECT_EQ(std::string::npos, text.find("open sesame")) << text;
    EXPECT_NE(std::string::npos, text.find("PWD=DPAPI:")) << text;
    // Only the password is protected; the user name stays readable.
    EXPECT_NE(std::string::npos, text.find("USER=fitter")) << text;
    // The protected form reads back as the password.
    delete m_frame;
    // Cleared so that nothing can reach the deleted frame through the fixture before the next
    // StartFrame.
    m_frame = nullptr;
    ASSERT_TRUE(StartFrame());
    EXPECT_EQ("open sesame", VokTestNarrow(m_frame->ContentPassword().CStr()));
}

TEST(UserProtectedText, StoredFormsReadBack)
{
    // The letter outside ASCII and the blank show that the text survives the round trip as it is,
    // not merely its plain letters.
    const VokText stored = ProtectForUser(VokText(u"p\u00e4ss word"));
    EXPECT_EQ(0, stored.Find(u"p")) << VokTestNarrow(stored.CStr());
    EXPECT_EQ(u"p\u00e4ss word", std::u16string(UnprotectForUser(stored).CStr()));
    // A plain form stands as it is; a damaged protected one gives nothing.
    EXPECT_EQ("plain", VokTestNarrow(UnprotectForUser(VokText(u"plain")).CStr()));
    // These go from a bare prefix to a few digits that are no protected data. Each must give an
    // empty text and not its own damaged form, which would otherwise be taken for a password.
    for (const char16_t* damaged : { u"DPAPI:", u"DPAPI:0", u"DPAPI:ZZ", u"DPAPI:0102" })
        EXPECT_TRUE(UnprotectForUser(VokText(damaged)).IsEmpty()) << VokTestNarrow(damaged);
    // An empty text stays empty, without even the prefix.
    EXPECT_TRUE(ProtectForUser(VokText()).IsEmpty());
}

TEST_F(LuneskFrameTest, OpensAHiddenConsoleThatGoesWithTheFrame)
{
    ASSERT_TRUE(StartFrame());
    ConsoleWindow* console = m_app->GetConsoleWindow();
    ASSERT_NE(nullptr, console);
    EXPECT_FALSE(IsWindowVisible(console->Handle()));
    EXPECT_NE(std::string::npos, ConsoleText().find("Kestrom Console"));
    // Taken while the console still exists, because after the next step only the handle can be
    // asked about.
    HWND handle = console->Handle();
    // DestroyWindow returns after the window is gone, so the checks below need no pumping. The
    // application must have dropped its pointer and the console's own window must be closed too.
    DestroyWindow(m_frame->Handle());
    EXPECT_EQ(nullptr, m_app->GetConsoleWindow());
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(LuneskFrameTest, LanguageCommandListsTheHeldLanguages)
{
    ASSERT_TRUE(StartFrame());
    TextHolder* texts = TextHolder::Instance();
    // The command numbers the languages from 1 in the order they are added here, so English is 1
    // and German 2.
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

TEST(LuneskFrameText, TheFileArgumentIsTheFirstQuotedTokenOrTheWholeLine)
{
    struct Case { const char16_t* line; const char* file; };
    // The blanks around the quotes go while the one inside the name stays. In the second line the
    // closing quote ends the name, so the switch after it is dropped. Without quotes the whole
    // line counts, less its trailing blank, and an empty pair of quotes gives an empty name.
    for (Case c : { Case{ u"  \"C:\\jobs\\a b.KVJ\"  ", "C:\\jobs\\a b.KVJ" },
                    Case{ u"\"C:\\jobs\\a.KVJ\" /l=German", "C:\\jobs\\a.KVJ" },
                    Case{ u"\"C:\\jobs\\\"a.KVJ", "C:\\jobs\\a" },
                    Case{ u"plain name.KVJ ", "plain name.KVJ" },
                    Case{ u"\"\"", "" },
                    Case{ u"", "" } })
        EXPECT_EQ(c.file, VokTestNarrow(LuneskFrame::FileArgument(VokText(c.line)).CStr()))
            << VokTestNarrow(c.line);
}

TEST(LuneskFrameText, ALongJobCaptionIsShortenedInTheMiddle)
{
    const std::string project = "Project-0123456789-ABCDEFGHIJK";    // 30
    const std::string name = "Job-0123456789-0123456789-0123456789"; // 36
    const std::string joined = project + " - " + name;               // 69
    const std::string longer = joined + "X";                         // 70
    // Widens character by character, which is right here because the texts are plain ASCII.
    auto caption = [](const std::string& p, const std::string& n) {
        return VokTestNarrow(LuneskFrame::JobCaptionPart(VokText(std::u16string(p.begin(), p.end()).c_str()),
                                                         VokText(std::u16string(n.begin(), n.end()).c_str()))
                                 .CStr());
    };
    // The joined text has 70 characters. The first 30 and the last 33 are kept with three dots
    // between them, which makes 66; the 7 characters at positions 30 to 36, the joint and "Job-",
    // are lost.
    const std::string shortened = caption(project, name + "X");
    EXPECT_EQ(66u, shortened.size());
    EXPECT_EQ(longer.substr(0, 30) + "..." + longer.substr(70 - 33), shortened);
    // Up to 64 characters stay whole; without a project there is no joint.
    EXPECT_EQ(joined.substr(0, 64), caption(project, name.substr(0, 31)));
    // An empty project leaves the bare name, while the line above has 30 + 3 + 31 = 64 characters,
    // the longest that is not cut.
    EXPECT_EQ("Job", caption("", "Job"));
}

TEST(LuneskFrameText, PlacementComesFromPositionAndSize)
{
    // placed is the expected return value, maximised the expected output flag, and rect counts
    // only when placed is true.
    struct Case { const char16_t* position; const char16_t* size; bool placed; bool maximised;
                  RECT rect; };
    const SIZE fallback = { 600, 400 };
    // Position plus size gives the far corner: 10 + 800 = 810 and 20 + 600 = 620. A size that is a
    // word or has a zero width means maximised, and the rectangle then takes the fallback size: 10
    // + 600 = 610 and 20 + 400 = 420. If either text is empty there is no placement, but the flag
    // is still set.
    for (Case c : { Case{ u"10,20", u"800,600", true, false, { 10, 20, 810, 620 } },
                    Case{ u"10,20", u"maximize", true, true, { 10, 20, 610, 420 } },
                    Case{ u"10,20", u"0,600", true, true, { 10, 20, 610, 420 } },
                    Case{ u"", u"800,600", false, true, {} },
                    Case{ u"10,20", u"", false, true, {} } }) {
        RECT rect = {};
        // Starts as false, so a true result can only have come from the call.
        bool maximised = false;
        EXPECT_EQ(c.placed, LuneskFrame::ParsePlacement(VokText(c.position), VokText(c.size),
                                                        fallback, rect, maximised))
            << VokTestNarrow(c.size);
        EXPECT_EQ(c.maximised, maximised) << VokTestNarrow(c.size);
        if (c.placed) {
            EXPECT_TRUE(EqualRect(&rect, &c.rect)) << VokTestNarrow(c.size);
        }
    }
}

} // namespace
