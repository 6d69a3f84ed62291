/*
 * Checks the help calls by swapping the HTML Help entry point for a function that records its
 * arguments and answers with a plain child window. ShowHelp and the pane then run unchanged, and
 * the tests read g_helpCalls and g_helpViewer to see what reached the library. The last test uses
 * the real library, which works because TearDown removes the replacement.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <htmlhelp.h>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/HelpPane.h"
#include "gui/dialogs/AppFrame.h"

namespace {

struct HelpCallRecord
{
    UINT command;
    std::string file;
    int structSize;
};
std::vector<HelpCallRecord> g_helpCalls;
HWND g_helpViewer = nullptr;

// Plays the library. For a topic it creates a child of the given window, so the pane has a real
// viewer to resize. A search gives the window back, and other commands answer null.
HWND WINAPI HelpTestEntry(HWND window, const char16_t* file, UINT command, DWORD_PTR data)
{
    HelpCallRecord r = { command, file ? VokTestNarrow(file) : std::string(), 0 };
    // Just these two commands are known to pass a structure that starts with its own size; data is
    // not read as a pointer for the others.
    if (data && (command == HH_DISPLAY_SEARCH || command == HH_SET_WIN_TYPE))
        r.structSize = *reinterpret_cast<const int*>(data);
    g_helpCalls.push_back(r);
    if (command == HH_DISPLAY_TOPIC && window) {
        g_helpViewer = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 1, 1, window, nullptr,
                                       nullptr, nullptr);
        return g_helpViewer;
    }
    return command == HH_DISPLAY_TOPIC || command == HH_DISPLAY_SEARCH ? window : nullptr;
}

class HelpPaneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        g_helpCalls.clear();
    }
    void TearDown() override
    {
        // Restores the normal entry, so the recording function does not stay in force for the
        // tests that follow.
        SetHtmlHelpEntry(nullptr);
        delete m_app;
    }
    Application* m_app;
};

} // namespace

TEST_F(HelpPaneTest, ShowHelpAddressesAndSearchQuery)
{
    SetHtmlHelpEntry(HelpTestEntry);
    AppFrame frame(u"main");
    ASSERT_TRUE(frame.Create());
    EXPECT_TRUE(ShowHelp(nullptr, u"C:/help/vok.chm", u"topics/a.htm", HH_DISPLAY_TOPIC));
    EXPECT_TRUE(ShowHelp(&frame, u"C:/help/vok.chm", nullptr, HH_DISPLAY_SEARCH));
    // The entry answers null to this command, and ShowHelp has to pass that on as false.
    EXPECT_FALSE(ShowHelp(&frame, u"C:/help/vok.chm", nullptr, HH_DISPLAY_TOC));
    EXPECT_FALSE(ShowHelp(&frame, nullptr, nullptr, HH_DISPLAY_TOC));
    // Four calls were made but three arrived: the one with a null file is turned down before the
    // library is reached.
    ASSERT_EQ(3u, g_helpCalls.size());
    EXPECT_EQ("C:/help/vok.chm::/topics/a.htm", g_helpCalls[0].file);
    EXPECT_EQ("C:/help/vok.chm", g_helpCalls[1].file);
    // The 64-bit size of the search structure: six 4-byte fields and two pointers, 24 + 16 = 40.
    EXPECT_EQ(40, g_helpCalls[1].structSize);
}

TEST_F(HelpPaneTest, PaneMakesOneViewerAndResizesIt)
{
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::u16string file = std::u16string(temp) + u"vok_help_test.chm";
    // An empty file will do, since the recording entry does not read it. It must exist, though, or
    // ShowTopic gives an empty link, as the end of this test shows.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
    SetHtmlHelpEntry(HelpTestEntry);
    AppFrame frame(u"main");
    ASSERT_TRUE(frame.Create());
    HTMLHelpPane* pane = new HTMLHelpPane(&frame, WS_CHILD | WS_VISIBLE, file.c_str(), u"a.htm");
    ASSERT_TRUE(pane->Create());
    HelpViewerLink* link = pane->ShowTopic();
    // A second ShowTopic returns the same link and adds no call, so the count below stays at two:
    // one to set the window type and one for the topic.
    EXPECT_EQ(link, pane->ShowTopic());
    ASSERT_EQ(2u, g_helpCalls.size());
    EXPECT_EQ(UINT(HH_SET_WIN_TYPE), g_helpCalls[0].command);
    EXPECT_EQ(280, g_helpCalls[0].structSize);
    EXPECT_EQ(VokTestNarrow(file.c_str()) + "::/a.htm>New", VokTestNarrow(link->Address().CStr()));
    ASSERT_EQ(g_helpViewer, link->Viewer());
    // Moving the pane alone must bring the viewer to the same size.
    MoveWindow(pane->Handle(), 0, 0, 200, 120, TRUE);
    RECT r;
    GetClientRect(link->Viewer(), &r);
    EXPECT_EQ(200, r.right);
    EXPECT_EQ(120, r.bottom);
    pane->CloseTopic();
    EXPECT_EQ(nullptr, pane->Viewer());
    DeleteFileW(file.c_str());
    // A missing help file: an empty link and no call.
    g_helpCalls.clear();
    link = pane->ShowTopic();
    EXPECT_EQ(nullptr, link->Viewer());
    EXPECT_TRUE(link->Address().IsEmpty());
    EXPECT_TRUE(g_helpCalls.empty());
}

TEST_F(HelpPaneTest, RealHelpLibraryFailsVisiblyForAMissingFile)
{
    // No entry is set here, so the real library decides, and its failure must come back as false.
    EXPECT_FALSE(ShowHelp(nullptr, u"C:/no/such/help.chm", u"x.htm", HH_DISPLAY_TOPIC));
    EXPECT_FALSE(ShowHelp(nullptr, u"C:/no/such/help.chm", nullptr, HH_DISPLAY_SEARCH));
}
