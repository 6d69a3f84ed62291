#include "testing/VokTest.h"

#include <windows.h>
#include <string>

#include "app/Application.h"
#include "app/FolderBrowser.h"
#include "core/VokText.h"

namespace {

std::u16string BrowserTestDir()
{
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::u16string dir(temp);
    for (auto& c : dir)
        if (c == u'\\')
            c = u'/';
    dir += u"vok_browser_" + std::u16string(1, char16_t(u'a' + GetCurrentProcessId() % 26)) + u"/";
    return dir;
}

// Types a path into the edit, presses Select, and Cancel when still open.
struct BrowserScript
{
    ShellBrowser* browser = nullptr;
    std::u16string typed;
    int step = 0;
    bool stillOpenAfterSelect = false;
};
BrowserScript g_script;

void CALLBACK BrowserTestPress(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = g_script.browser ? g_script.browser->Handle() : nullptr;
    if (!dialog) {
        KillTimer(nullptr, id);
        return;
    }
    if (g_script.step++ == 0) {
        if (!g_script.typed.empty())
            SetDlgItemTextW(dialog, ShellBrowser::PathEditId, g_script.typed.c_str());
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    } else {
        g_script.stillOpenAfterSelect = true;
        KillTimer(nullptr, id);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    }
}

class FolderBrowserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_dir = BrowserTestDir();
        CreateDirectoryW(m_dir.c_str(), nullptr);
        CreateDirectoryW((m_dir + u"sub").c_str(), nullptr);
        HANDLE file = CreateFileW((m_dir + u"sub/file.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
    }
    void TearDown() override
    {
        DeleteFileW((m_dir + u"sub/file.txt").c_str());
        RemoveDirectoryW((m_dir + u"sub/made").c_str());
        RemoveDirectoryW((m_dir + u"sub").c_str());
        RemoveDirectoryW(m_dir.c_str());
        delete m_app;
    }

    // Runs the dialog with the script; returns whether it was accepted.
    bool RunScript(ShellBrowser& browser, const std::u16string& typed)
    {
        g_script = BrowserScript();
        g_script.browser = &browser;
        g_script.typed = typed;
        SetTimer(nullptr, 0, 30, BrowserTestPress);
        browser.Run(true);
        g_script.browser = nullptr;
        return browser.IsAccepted();
    }

    Application* m_app;
    std::u16string m_dir;
};

} // namespace

TEST_F(FolderBrowserTest, StartPathFindsTheNearestExistingFolder)
{
    struct { std::u16string start; std::u16string folder; } cases[] = {
        {m_dir + u"sub/file.txt", m_dir + u"sub/"},
        {m_dir + u"sub", m_dir + u"sub/"},
        {m_dir + u"sub/missing/deeper/", m_dir + u"sub/"},
        {u"", u""},
    };
    for (auto& c : cases) {
        ShellBrowser browser(nullptr, u"Pick", c.start.c_str(), nullptr);
        EXPECT_EQ(VokTestNarrow(c.folder.c_str()),
                  VokTestNarrow(browser.GetStartFolder().CStr()))
            << VokTestNarrow(c.start.c_str());
    }
    // Too many missing levels: no start folder.
    std::u16string deep = m_dir + u"a/b/c/d/e/f/g/h/i/j/k/l/";
    ShellBrowser browser(nullptr, u"Pick", deep.c_str(), nullptr);
    EXPECT_TRUE(browser.GetStartFolder().IsEmpty());
}

TEST_F(FolderBrowserTest, SelectAcceptsTheStartFolderWithSlashes)
{
    ShellBrowser browser(nullptr, u"Pick", (m_dir + u"sub/file.txt").c_str(), nullptr);
    EXPECT_TRUE(RunScript(browser, u""));
    EXPECT_FALSE(g_script.stillOpenAfterSelect);
    EXPECT_EQ(VokTestNarrow((m_dir + u"sub/").c_str()), VokTestNarrow(browser.GetPath().CStr()));
}

TEST_F(FolderBrowserTest, TypedPathsAreAcceptedOnlyAsExistingAbsoluteFolders)
{
    struct { std::u16string typed; bool accepted; } cases[] = {
        {m_dir + u"sub", true},
        {m_dir + u"sub/file.txt", false},
        {m_dir + u"nothing", false},
        {u"sub", false},
    };
    for (auto& c : cases) {
        ShellBrowser browser(nullptr, u"Pick", nullptr, u"Title");
        EXPECT_EQ(c.accepted, RunScript(browser, c.typed)) << VokTestNarrow(c.typed.c_str());
        EXPECT_EQ(!c.accepted, g_script.stillOpenAfterSelect);
        if (c.accepted)
            EXPECT_EQ(VokTestNarrow((m_dir + u"sub/").c_str()),
                      VokTestNarrow(browser.GetPath().CStr()));
        else
            EXPECT_FALSE(browser.IsAccepted());
    }
}

TEST_F(FolderBrowserTest, CreateSubFolderSelectsTheNewFolder)
{
    ShellBrowser browser(nullptr, u"Pick", (m_dir + u"sub").c_str(), nullptr);
    EXPECT_TRUE(browser.CreateSubFolder(u"made"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_dir + u"sub/made").c_str()));
    VokText expected((m_dir + u"sub/made/").c_str());
    expected.ReplaceChar(u'/', u'\\');
    EXPECT_EQ(VokTestNarrow(expected.CStr()), VokTestNarrow(browser.GetPath().CStr()));
    // Existing already: selected again, no failure.
    ShellBrowser again(nullptr, u"Pick", (m_dir + u"sub").c_str(), nullptr);
    EXPECT_TRUE(again.CreateSubFolder(u"made"));
    ShellBrowser none(nullptr, u"Pick", nullptr, nullptr);
    EXPECT_FALSE(none.CreateSubFolder(u"made"));
}
