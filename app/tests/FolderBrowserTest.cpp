/*
 * Drives the folder dialog against a small real directory tree under the temp folder and checks
 * where it starts, what it accepts and what it displays. Run blocks until the dialog closes, so
 * input is prepared beforehand: RunScript arms a timer that works through g_script, while other
 * tests build a ModalSteps whose lambdas act on the open window. The lambdas store what they see
 * in local variables, and the checks follow once Run has returned. Expected paths are written with
 * forward slashes, but the edit shows backslashes, so a comparison has to convert to the form it
 * meets.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <string>

#include "app/Application.h"
#include "app/FolderBrowser.h"
#include "app/TextHolder.h"
#include "core/VokText.h"
#include "gui/dataviews/ShellTreeView.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"

namespace {

// Gives the folder the fixture works in, with forward slashes and a closing slash, so that a child
// path is made by plain appending.
std::u16string BrowserTestDir()
{
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::u16string dir(temp);
    // GetTempPathW answers with backslashes. They are turned round because GetStartFolder, and
    // GetPath after Select, are compared with forward-slash text.
    for (auto& c : dir)
        if (c == u'\\')
            c = u'/';
    // The letter comes from the process id, so that test runs side by side rarely share a folder.
    // Process 4660 gives 4660 % 26 = 6, hence 'g' and "vok_browser_g/". No separator is added in
    // front, as the temp path already ends in one.
    dir += u"vok_browser_" + std::u16string(1, char16_t(u'a' + GetCurrentProcessId() % 26)) + u"/";
    return dir;
}

// Types a path into the edit, presses Select, and Cancel when still open.
struct BrowserScript
{
    // Points at a browser on the test's stack, so it is set just for the length of Run and is null
    // outside it.
    ShellBrowser* browser = nullptr;
    std::u16string typed;
    // Counts ticks that found a window: 0 means Select is still to be pressed, anything higher
    // means it has been.
    int step = 0;
    bool stillOpenAfterSelect = false;
};
BrowserScript g_script;

// Runs from the dialog's own message loop, which dispatches the timer. A tick that finds no
// browser or no window ends its timer. The first tick with a window presses Select, and the second
// can find one just when Select did not close it.
void CALLBACK BrowserTestPress(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = g_script.browser ? g_script.browser->Handle() : nullptr;
    if (!dialog) {
        KillTimer(nullptr, id);
        return;
    }
    if (g_script.step++ == 0) {
        // Empty typed text leaves the edit as the dialog filled it, which is how the start folder
        // itself gets selected.
        if (!g_script.typed.empty())
            SetDlgItemTextW(dialog, ShellBrowser::PathEditId, g_script.typed.c_str());
        // Sent rather than posted, so the dialog has dealt with Select before this callback
        // returns. The step was raised before the send, so a tick arriving during the handling
        // already counts as the second one.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    } else {
        // Recorded before Cancel is pressed. The cancel is what lets Run return after a refused
        // path; without it the test would hang.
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
        // The outer folder comes first because CreateDirectoryW makes one level at a time. Its
        // result is ignored, so a folder left by an earlier run does no harm.
        CreateDirectoryW(m_dir.c_str(), nullptr);
        CreateDirectoryW((m_dir + u"sub").c_str(), nullptr);
        // An empty file is enough: it serves as a path that exists but is not a folder.
        HANDLE file = CreateFileW((m_dir + u"sub/file.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
    }
    void TearDown() override
    {
        // Goes from the inside out, since RemoveDirectoryW removes just empty folders. "made"
        // exists after some tests and not others; a failed removal is ignored.
        DeleteFileW((m_dir + u"sub/file.txt").c_str());
        RemoveDirectoryW((m_dir + u"sub/made").c_str());
        RemoveDirectoryW((m_dir + u"sub").c_str());
        RemoveDirectoryW(m_dir.c_str());
        delete m_app;
    }

    // Runs the dialog with the script; returns whether it was accepted.
    bool RunScript(ShellBrowser& browser, const std::u16string& typed)
    {
        // Starts from a fresh script, so step and stillOpenAfterSelect from the previous run
        // cannot leak into this one.
        g_script = BrowserScript();
        g_script.browser = &browser;
        g_script.typed = typed;
        // Has to be armed before Run, which does not return while the dialog is open. With a null
        // window Windows picks the timer id itself and hands it to the callback, which uses it in
        // KillTimer.
        SetTimer(nullptr, 0, 30, BrowserTestPress);
        browser.Run(true);
        // The browser may be destroyed soon after this call, so the callback must no longer reach
        // it.
        g_script.browser = nullptr;
        return browser.IsAccepted();
    }

    Application* m_app;
    std::u16string m_dir;
};

} // namespace

TEST_F(FolderBrowserTest, StartPathFindsTheNearestExistingFolder)
{
    // The rows go from the easy case to the climb. For "sub/missing/deeper/" the last two levels
    // do not exist, so the answer is "sub/". A file gives the folder that holds it, and an empty
    // start stays empty instead of falling back to some default.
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
    // Twelve levels, a to l, are absent here. The climb of two levels above succeeds, but this one
    // gives up although m_dir itself exists.
    ShellBrowser browser(nullptr, u"Pick", deep.c_str(), nullptr);
    EXPECT_TRUE(browser.GetStartFolder().IsEmpty());
}

TEST_F(FolderBrowserTest, SelectAcceptsTheStartFolderWithSlashes)
{
    // The start is a file and nothing is typed, so the accepted path can come just from the start
    // folder worked out by the constructor.
    ShellBrowser browser(nullptr, u"Pick", (m_dir + u"sub/file.txt").c_str(), nullptr);
    EXPECT_TRUE(RunScript(browser, u""));
    EXPECT_FALSE(g_script.stillOpenAfterSelect);
    EXPECT_EQ(VokTestNarrow((m_dir + u"sub/").c_str()), VokTestNarrow(browser.GetPath().CStr()));
}

TEST_F(FolderBrowserTest, TypedPathsAreAcceptedOnlyAsExistingAbsoluteFolders)
{
    // Covers a folder without its closing slash, which is accepted and comes back with one, then a
    // file, an absent name and a bare relative name, which are refused.
    struct { std::u16string typed; bool accepted; } cases[] = {
        {m_dir + u"sub", true},
        {m_dir + u"sub/file.txt", false},
        {m_dir + u"nothing", false},
        {u"sub", false},
    };
    for (auto& c : cases) {
        // Built anew for each row, with no start folder, so an accepted path must stem from the
        // typed text and not from an earlier row.
        ShellBrowser browser(nullptr, u"Pick", nullptr, u"Title");
        EXPECT_EQ(c.accepted, RunScript(browser, c.typed)) << VokTestNarrow(c.typed.c_str());
        // A refusal has to leave the dialog open for another try, so this flag is the exact
        // opposite of acceptance.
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
    // Run is not called in this test: the folder can be created and selected without a window.
    ShellBrowser browser(nullptr, u"Pick", (m_dir + u"sub").c_str(), nullptr);
    EXPECT_TRUE(browser.CreateSubFolder(u"made"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_dir + u"sub/made").c_str()));
    VokText expected((m_dir + u"sub/made/").c_str());
    // The path is expected with backslashes here, unlike after Select, where the tests expect
    // forward slashes.
    expected.ReplaceChar(u'/', u'\\');
    EXPECT_EQ(VokTestNarrow(expected.CStr()), VokTestNarrow(browser.GetPath().CStr()));
    // Existing already: selected again, no failure.
    ShellBrowser again(nullptr, u"Pick", (m_dir + u"sub").c_str(), nullptr);
    EXPECT_TRUE(again.CreateSubFolder(u"made"));
    // Without a selected folder there is no parent to create in, so the call has to fail.
    ShellBrowser none(nullptr, u"Pick", nullptr, nullptr);
    EXPECT_FALSE(none.CreateSubFolder(u"made"));
}

namespace {

std::string BrowserItemText(HWND dialog, int id)
{
    // Zeroed first, so a control that cannot be read gives an empty text rather than leftover
    // memory.
    WCHAR buffer[MAX_PATH] = {};
    GetDlgItemTextW(dialog, id, buffer, MAX_PATH);
    return VokTestNarrow(reinterpret_cast<const char16_t*>(buffer));
}

// Takes its argument by value, because it rewrites the characters in place and the caller's path
// must stay as it was.
std::string Backslashed(std::u16string path)
{
    for (auto& c : path)
        if (c == u'/')
            c = u'\\';
    return VokTestNarrow(path.c_str());
}

bool BrowserFolderExists(const std::u16string& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    // The first test is needed: INVALID_FILE_ATTRIBUTES has all bits set, so the directory bit
    // alone would make an absent path look like a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens the new-folder prompt as a click of the button does.
void PressNewFolder(HWND dialog)
{
    // Posted, not sent. The prompt is modal, so a send would not return until it closed, and the
    // step that fills it in could not follow.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ShellBrowser::NewFolderId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, ShellBrowser::NewFolderId)));
}

} // namespace

TEST_F(FolderBrowserTest, TreeShowsTheStartFolderAndTheComputerHasNoPath)
{
    struct { std::u16string start; std::string edit; bool enabled; } cases[] = {
        {m_dir + u"sub/file.txt", Backslashed(m_dir + u"sub/"), true},
        {u"", "", false},
    };
    for (auto& c : cases) {
        ShellBrowser browser(nullptr, u"Pick", c.start.c_str(), nullptr);
        std::string edit, caption;
        // Both flags start as the opposite of what is expected, so a step that did not run cannot
        // pass by accident.
        bool okEnabled = !c.enabled, newEnabled = !c.enabled;
        ModalSteps steps({[&] {
            HWND d = browser.Handle();
            edit = BrowserItemText(d, ShellBrowser::PathEditId);
            okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK)) != FALSE;
            newEnabled = IsWindowEnabled(GetDlgItem(d, ShellBrowser::NewFolderId)) != FALSE;
            ModalSteps::Click(d, IDCANCEL);
        }});
        browser.Run(true);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_EQ(c.edit, edit);
        EXPECT_EQ(c.enabled, okEnabled);
        EXPECT_EQ(c.enabled, newEnabled);
        EXPECT_FALSE(browser.IsAccepted());
        // The tree belongs to the open dialog; after Run the pointer must be null again, so
        // callers may use Tree just while the dialog is up.
        EXPECT_EQ(nullptr, browser.Tree());
    }
}

TEST_F(FolderBrowserTest, NewFolderIsCreatedAndSelectedAndCancelChangesNothing)
{
    for (int button : {IDOK, IDCANCEL}) {
        ShellBrowser browser(nullptr, u"Pick", (m_dir + u"sub").c_str(), nullptr);
        std::string promptCaption, editAfter;
        // Three steps in order: open the prompt, answer it, then read the edit and press Select.
        // The dialog is accepted in both rounds; just the prompt's button differs.
        ModalSteps steps({
            [&] { PressNewFolder(browser.Handle()); },
            [&] {
                HWND prompt = ModalSteps::FindDialogWithItem(IDC_VALUEPROMPT_EDIT);
                // An ASSERT inside a lambda leaves the lambda, not the test. It keeps a null
                // prompt from being used below, and the later checks still run.
                ASSERT_NE(nullptr, prompt);
                WCHAR title[64] = {};
                GetWindowTextW(prompt, title, 64);
                promptCaption = VokTestNarrow(reinterpret_cast<const char16_t*>(title));
                SetDlgItemTextW(prompt, IDC_VALUEPROMPT_EDIT, u"made");
                ModalSteps::Click(prompt, button);
            },
            [&] {
                editAfter = BrowserItemText(browser.Handle(), ShellBrowser::PathEditId);
                ModalSteps::Click(browser.Handle(), IDOK);
            }});
        browser.Run(true);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_FALSE(steps.Rescued());
        TextHolder* texts = TextHolder::Instance();
        // The caption is fixed just while no text table is loaded. With one, the wording depends
        // on that table, so the test asks merely for some text.
        if (!texts || texts->IdCount() == 0)
            EXPECT_EQ("New Folder...", promptCaption);
        else
            EXPECT_FALSE(promptCaption.empty());
        EXPECT_TRUE(browser.IsAccepted());
        if (button == IDOK) {
            EXPECT_TRUE(BrowserFolderExists(m_dir + u"sub/made"));
            EXPECT_EQ(Backslashed(m_dir + u"sub/made/"), editAfter);
            EXPECT_EQ(VokTestNarrow((m_dir + u"sub/made/").c_str()),
                      VokTestNarrow(browser.GetPath().CStr()));
        } else {
            EXPECT_FALSE(BrowserFolderExists(m_dir + u"sub/made"));
            EXPECT_EQ(Backslashed(m_dir + u"sub/"), editAfter);
        }
        // The cancel round expects "made" not to exist, so the folder from the OK round has to go
        // before the loop continues.
        RemoveDirectoryW((m_dir + u"sub/made").c_str());
    }
}

TEST_F(FolderBrowserTest, NewFolderNamesMustStayInsideTheSelectedFolder)
{
    ShellBrowser browser(nullptr, u"Pick", (m_dir + u"sub").c_str(), nullptr);
    // The names stand for the parent itself, a sibling reached through the parent, a nested path,
    // a name with a colon and no name at all.
    for (const char16_t* name : {u"..", u"../escaped", u"a\\b", u"c:x", u""})
        EXPECT_FALSE(browser.CreateSubFolder(name)) << VokTestNarrow(name);
    // A false result alone would not show that the disk is untouched, so the two places where a
    // folder could have appeared are looked at too.
    EXPECT_FALSE(BrowserFolderExists(m_dir + u"escaped"));
    EXPECT_FALSE(BrowserFolderExists(m_dir + u"sub/a"));
}

TEST_F(FolderBrowserTest, RefreshCommandShowsFoldersMadeMeanwhile)
{
    ShellBrowser browser(nullptr, u"Pick", (m_dir + u"sub").c_str(), nullptr);
    std::string before, after, afterKey;
    // Joins the texts of the selected item's children, each followed by a semicolon. Without an
    // item it gives an empty text instead of failing.
    auto children = [&] {
        std::string out;
        VokTreeItem* item = browser.Tree()->GetFocusOrFirstSelected();
        for (int32_t i = 0; item && i < item->ChildCount(); ++i)
            out += VokTestNarrow(item->Child(i)->Text().CStr()) + ";";
        return out;
    };
    ModalSteps steps({[&] {
        // Expanded while "sub" holds no folder, so "before" is empty and later entries must come
        // from the refresh, not from a first expansion.
        browser.Tree()->Expand(browser.Tree()->GetFocusOrFirstSelected(), false, false);
        before = children();
        CreateDirectoryW((m_dir + u"sub/made").c_str(), nullptr);
        SendMessageW(browser.Handle(), WM_COMMAND, ShellBrowser::RefreshCommand, 0);
        after = children();
        // F5 in the tree reaches the dialog as the refresh command.
        CreateDirectoryW((m_dir + u"sub/more").c_str(), nullptr);
        SendMessageW(browser.Tree()->Handle(), WM_KEYDOWN, VK_F5, 0);
        afterKey = children();
        // TearDown knows nothing of "more"; left in place, it would keep "sub" from being removed.
        RemoveDirectoryW((m_dir + u"sub/more").c_str());
        ModalSteps::Click(browser.Handle(), IDCANCEL);
    }});
    browser.Run(true);
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ("", before);
    EXPECT_EQ("made;", after);
    EXPECT_EQ("made;more;", afterKey);
}

TEST_F(FolderBrowserTest, LocationsBecomeTopLevelEntriesAndUnparsablePathsAreSkipped)
{
    ShellBrowser browser(nullptr, u"Pick", nullptr, nullptr);
    browser.AddLocation(u"Work", (m_dir + u"sub").c_str());
    browser.AddLocation(u"Nowhere", (m_dir + u"missing/none").c_str());
    // Both entries are counted, even the one whose path does not exist. It drops out later, when
    // the tree is filled, which is why "tops" holds just "Work;".
    EXPECT_EQ(2, browser.LocationCount());
    std::string tops, edit;
    ModalSteps steps({[&] {
        VokTreeItem* root = browser.Tree()->RootItem();
        // Begins at 1 to pass over the first top-level entry, which is not one of the added
        // locations.
        for (int32_t i = 1; i < root->ChildCount(); ++i)
            tops += VokTestNarrow(root->Child(i)->Text().CStr()) + ";";
        browser.Tree()->SetSelection(root->Child(root->ChildCount() - 1));
        edit = BrowserItemText(browser.Handle(), ShellBrowser::PathEditId);
        ModalSteps::Click(browser.Handle(), IDOK);
    }});
    browser.Run(true);
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ("Work;", tops);
    EXPECT_EQ(Backslashed(m_dir + u"sub/"), edit);
    EXPECT_TRUE(browser.IsAccepted());
    EXPECT_EQ(VokTestNarrow((m_dir + u"sub/").c_str()), VokTestNarrow(browser.GetPath().CStr()));
}

TEST_F(FolderBrowserTest, ResizingStretchesTheTreeAndKeepsTheButtonsInTheirCorners)
{
    ShellBrowser browser(nullptr, u"Pick", (m_dir + u"sub").c_str(), nullptr);
    RECT before[4], after[4];
    // The order matters: index 0 is the tree, 1 the edit, 2 the new-folder button and 3 Select.
    // The checks at the end rely on it.
    const int ids[4] = {ShellBrowser::TreeId, ShellBrowser::PathEditId, ShellBrowser::NewFolderId,
                        IDOK};
    ModalSteps steps({[&] {
        HWND d = browser.Handle();
        for (int i = 0; i < 4; ++i)
            GetWindowRect(GetDlgItem(d, ids[i]), &before[i]);
        RECT frame;
        GetWindowRect(d, &frame);
        // The window keeps its top left corner, so the screen rectangles before and after can be
        // compared directly. A tree 300 wide must become 400 wide, and Select must move by 100 and
        // 60.
        SetWindowPos(d, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 60,
                     SWP_NOMOVE | SWP_NOZORDER);
        for (int i = 0; i < 4; ++i)
            GetWindowRect(GetDlgItem(d, ids[i]), &after[i]);
        ModalSteps::Click(d, IDCANCEL);
    }});
    browser.Run(true);
    // An ASSERT, because the rectangles are filled by the step alone and hold no usable values if
    // it did not run.
    ASSERT_TRUE(steps.AllDone());
    auto width = [](const RECT& r) { return r.right - r.left; };
    auto height = [](const RECT& r) { return r.bottom - r.top; };
    EXPECT_EQ(width(before[0]) + 100, width(after[0]));
    EXPECT_EQ(height(before[0]) + 60, height(after[0]));
    EXPECT_EQ(width(before[1]) + 100, width(after[1]));
    EXPECT_EQ(height(before[1]), height(after[1]));
    EXPECT_EQ(before[2].left + 100, after[2].left);
    EXPECT_EQ(before[2].top, after[2].top);
    EXPECT_EQ(before[3].left + 100, after[3].left);
    EXPECT_EQ(before[3].top + 60, after[3].top);
}
