/*
 * Runs ShellTreeView over a small folder tree that is created on disk for each test and removed
 * afterwards. SetUp opens the dialog and makes the folders before a test creates the tree, because
 * the tree reads the disk when it is built and expanded. Tests then expand items, select by path
 * or id list, refresh, or change folders on disk, and compare item texts through Children and the
 * selection through Selected. Paths read back use forward slashes and end in one, whatever form
 * was passed in.
 */
#include "gui/tests/ControlFixture.h"

#include <shlobj.h>
#include <string>
#include <vector>

#include "app/FolderMonitor.h"
#include "app/ShellTools.h"
#include "gui/dataviews/ShellTreeView.h"
#include "gui/window/StdSize.h"

namespace {

const int ShellTreeId = 320;
const uint32_t ShellTreeStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                                TVS_LINESATROOT;

// Returns a path with forward slashes and one at the end, so that names can simply be appended.
// The letter depends on the process: id 1000 gives 1000 % 26 = 12, which is 'm'.
std::u16string TempRoot()
{
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, reinterpret_cast<WCHAR*>(temp));
    std::u16string dir(temp);
    for (auto& c : dir)
        if (c == u'\\')
            c = u'/';
    return dir + u"vok_shelltree_" + std::u16string(1, char16_t(u'a' + GetCurrentProcessId() % 26)) +
           u"/";
}

// A folder that is already there counts as success, so only a real failure stops SetUp.
bool MakeDir(const std::u16string& path)
{
    return CreateDirectoryW(reinterpret_cast<const WCHAR*>(path.c_str()), nullptr) ||
           GetLastError() == ERROR_ALREADY_EXISTS;
}

// The folder must end in a slash, as the search pattern and the child paths are built by appending
// to it. Contents are deleted first, because RemoveDirectoryW takes only empty folders. If the
// folder does not exist, nothing happens.
void RemoveTree(const std::u16string& folder)
{
    WIN32_FIND_DATAW found;
    std::u16string pattern = folder + u"*";
    HANDLE find = FindFirstFileW(reinterpret_cast<const WCHAR*>(pattern.c_str()), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
            // Following these two would lead back into the same folder or up into its parent.
            if (name == u"." || name == u"..")
                continue;
            std::u16string path = folder + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path + u"/");
            else
                DeleteFileW(reinterpret_cast<const WCHAR*>(path.c_str()));
        } while (FindNextFileW(find, &found));
        // The search has to be closed before the folder is removed, as an open search handle keeps
        // it in use.
        FindClose(find);
    }
    RemoveDirectoryW(reinterpret_cast<const WCHAR*>(folder.c_str()));
}

// Joins the texts in display order with single spaces, so one string checks both content and
// sorting. A null item gives an empty string.
std::string Children(VokTreeItem* item)
{
    std::string out;
    for (int32_t i = 0; item && i < item->ChildCount(); ++i)
        out += (out.empty() ? "" : " ") + VokTestNarrow(item->Child(i)->Text().CStr());
    return out;
}

// Compares with exact case and returns null when nothing matches or the item is null, so a failed
// lookup can be passed on to Children.
VokTreeItem* ChildNamed(VokTreeItem* item, const char* text)
{
    for (int32_t i = 0; item && i < item->ChildCount(); ++i)
        if (VokTestNarrow(item->Child(i)->Text().CStr()) == text)
            return item->Child(i);
    return nullptr;
}

class ShellTreeViewTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        CoInitialize(nullptr);
        m_template.Begin(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 260, 260, u"Folders");
        Open();
        m_root = TempRoot();
        // Clears what an interrupted run may have left, which would otherwise show up as extra
        // children.
        RemoveTree(m_root);
        // The empty first entry makes the root itself. Parents come before their children, since
        // CreateDirectoryW makes one level at a time. The archive names are folders here too, in
        // mixed case, so they can only be left out by their extension.
        const char16_t* folders[] = { u"", u"beta/", u"beta/deep/", u"Alpha/", u"item 10/",
                                      u"item 9/", u"Archive.ZIP/", u"other.zip/", u"onlyzips/",
                                      u"onlyzips/x.Zip/" };
        for (const char16_t* folder : folders)
            ASSERT_TRUE(MakeDir(m_root + folder));
        HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>((m_root + u"file.txt").c_str()),
                                  GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
    }

    void TearDown() override
    {
        // The tree goes before its folders and before COM is closed.
        delete m_tree;
        m_tree = nullptr;
        RemoveTree(m_root);
        CoUninitialize();
        ControlFixture::TearDown();
    }

    // An empty start is passed on as null, which makes the desktop the root. The final false means
    // that no monitor watches the folder.
    ShellTreeView* MakeTree(const std::u16string& start, VokText* variable = nullptr)
    {
        m_tree = new ShellTreeView(m_dialog, StdSize::FromRect(RECT{ 4, 4, 364, 404 }),
                                   ShellTreeStyle, ShellTreeId, variable,
                                   start.empty() ? nullptr : start.c_str(), false);
        return m_tree;
    }

    std::string Selected() { return VokTestNarrow(m_tree->GetSelectedPath().CStr()); }
    std::string Path(const char16_t* tail) const { return VokTestNarrow((m_root + tail).c_str()); }

    ShellTreeView* m_tree = nullptr;
    std::u16string m_root;
};

} // namespace

TEST_F(ShellTreeViewTest, ExpandingListsSortedSubFoldersWithoutArchives)
{
    MakeTree(m_root);
    VokTreeItem* top = m_tree->TopItem();
    ASSERT_NE(nullptr, top);
    // Subfolders are read on the first expansion. Until then the item only claims to have
    // children, so that its button is drawn.
    EXPECT_EQ(0, top->ChildCount());
    EXPECT_TRUE(top->HasChildren());
    m_tree->Expand(top, false, false);
    // Case is ignored in sorting and digits compare as numbers, so "item 9" comes before "item
    // 10". The plain file does not appear.
    EXPECT_EQ("Alpha beta item 9 item 10 onlyzips", Children(top));
    EXPECT_TRUE(ChildNamed(top, "beta")->HasChildren());

    // A folder holding only archives loses its button on first expansion.
    VokTreeItem* zips = ChildNamed(top, "onlyzips");
    ASSERT_NE(nullptr, zips);
    EXPECT_TRUE(zips->HasChildren());
    m_tree->Expand(zips, false, false);
    EXPECT_EQ(0, zips->ChildCount());
    EXPECT_FALSE(zips->HasChildren());
}

TEST_F(ShellTreeViewTest, SelectingAPathExpandsTheTreeToIt)
{
    MakeTree(m_root);
    ASSERT_TRUE(m_tree->SelectPath((m_root + u"beta/deep").c_str()));
    EXPECT_EQ(Path(u"beta/deep/"), Selected());
    VokTreeItem* beta = ChildNamed(m_tree->TopItem(), "beta");
    ASSERT_NE(nullptr, beta);
    EXPECT_TRUE(beta->IsExpanded());
    EXPECT_EQ("deep", Children(beta));
    EXPECT_FALSE(m_tree->ItemRectOf(m_tree->GetFocusOrFirstSelected()).IsEmpty());

    // The root itself: the top item, with backslashes given.
    std::u16string back = m_root;
    for (auto& ch : back)
        if (ch == u'/')
            ch = u'\\';
    ASSERT_TRUE(m_tree->SelectPath(back.c_str()));
    EXPECT_EQ(m_tree->TopItem(), m_tree->GetFocusOrFirstSelected());
    EXPECT_EQ(Path(u""), Selected());

    // Nothing parses: nothing changes.
    EXPECT_FALSE(m_tree->SelectPath(nullptr));
    // A failed selection must leave the previous one in place, as the next check shows.
    EXPECT_FALSE(m_tree->SelectPath((m_root + u"missing/none").c_str()));
    EXPECT_EQ(Path(u""), Selected());
}

TEST_F(ShellTreeViewTest, DesktopRootReachesFoldersAndTheComputerHasNoPath)
{
    MakeTree(u"");
    ASSERT_TRUE(m_tree->SelectPath((m_root + u"Alpha/").c_str()));
    EXPECT_EQ(Path(u"Alpha/"), Selected());

    LPITEMIDLIST computer = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer)));
    EXPECT_TRUE(m_tree->SelectIdList(computer));
    // The id list is freed straight after the call, so the tree must not hold on to the pointer.
    CoTaskMemFree(computer);
    ASSERT_NE(nullptr, m_tree->GetFocusOrFirstSelected());
    // The computer is a virtual folder: an item is selected, but it has no path on disk.
    EXPECT_EQ("", Selected());
    m_tree->SelectNone();
    EXPECT_EQ("", Selected());
}

TEST_F(ShellTreeViewTest, RefreshFollowsNewAndRemovedFolders)
{
    MakeTree(m_root);
    // Loads the branch below beta, so that Refresh has expanded items and a selection to preserve.
    m_tree->SelectPath((m_root + u"beta/deep/").c_str());
    VokTreeItem* top = m_tree->TopItem();
    ASSERT_TRUE(MakeDir(m_root + u"gamma/"));
    ASSERT_TRUE(MakeDir(m_root + u"Alpha/inner/"));
    RemoveTree(m_root + u"item 9/");
    m_tree->Refresh();
    // "top" was fetched before Refresh, so this also requires that the refresh updates the items
    // in place and does not rebuild them.
    EXPECT_EQ("Alpha beta gamma item 10 onlyzips", Children(top));
    // The loaded branch is kept with its selection; Alpha got a button.
    EXPECT_EQ("deep", Children(ChildNamed(top, "beta")));
    EXPECT_EQ(Path(u"beta/deep/"), Selected());
    EXPECT_TRUE(ChildNamed(top, "Alpha")->HasChildren());
    m_tree->Expand(ChildNamed(top, "Alpha"), false, false);
    EXPECT_EQ("inner", Children(ChildNamed(top, "Alpha")));
}

TEST_F(ShellTreeViewTest, BoundTextSelectsOnLoadAndReceivesThePathOnSave)
{
    VokText chosen((m_root + u"item 10").c_str());
    MakeTree(m_root, &chosen);
    // The bound text is applied while the tree is being constructed, without a separate Load.
    EXPECT_EQ(Path(u"item 10/"), Selected());
    m_tree->SelectPath((m_root + u"Alpha").c_str());
    EXPECT_EQ(1, m_tree->Save());
    EXPECT_EQ(Path(u"Alpha/"), VokTestNarrow(chosen.CStr()));
}

TEST_F(ShellTreeViewTest, FolderShortcutYieldsItsTarget)
{
    MakeTree(m_root);
    std::u16string link = m_root + u"Alpha/target.lnk";
    std::u16string target = m_root + u"beta/deep";
    for (auto& ch : target)
        if (ch == u'/')
            ch = u'\\';
    ShellTools tools;
    ASSERT_TRUE(tools.CreateShortcut(nullptr, target.c_str(), u"folder", link.c_str()));
    // Alpha is the folder selected, but the path read back is the one that target.lnk inside it
    // points to.
    m_tree->SelectPath((m_root + u"Alpha").c_str());
    EXPECT_EQ(Path(u"beta/deep/"), Selected());
}

TEST_F(ShellTreeViewTest, WatchedFolderChangesReachTheTree)
{
    m_tree = new ShellTreeView(m_dialog, StdSize::FromRect(RECT{ 4, 4, 364, 404 }),
                               ShellTreeStyle, ShellTreeId, nullptr, m_root.c_str(), true);
    ASSERT_NE(nullptr, m_tree->Monitor());
    VokTreeItem* top = m_tree->TopItem();
    m_tree->Expand(top, false, false);
    EXPECT_TRUE(m_tree->Monitor()->IsRunning());
    // The monitor's first round takes the folder as it is.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 1300;) {
        // Keeps the dialog's messages moving during the wait. The unsigned difference of ticks
        // stays right even when the counter wraps.
        Pump();
        Sleep(20);
    }
    // Changed only after the wait, because anything done during the first round would count as the
    // starting state and would not be reported.
    ASSERT_TRUE(MakeDir(m_root + u"zeta/"));
    RemoveTree(m_root + u"Alpha/");
    const std::string wanted = "beta item 9 item 10 onlyzips zeta";
    // Ends as soon as the wanted list appears and gives up after six seconds. The comparison after
    // the loop then shows what the tree really held.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 6000 && Children(top) != wanted;) {
        Pump();
        Sleep(20);
    }
    EXPECT_EQ(wanted, Children(top));
}
