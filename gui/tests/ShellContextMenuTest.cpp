/*
 * Checks wShellContextMenu against the real shell and, separately, its handling of menu messages
 * with a fake menu object. For the shell tests a temp folder with two files is parsed into an id
 * list, the files are set as items, and the menu is then queried or shown. The message test calls
 * BeginTracking, which puts another window procedure on the owner, sends messages, and calls
 * EndTracking to restore the old one. Two logs, one kept by the fake and one by the owner's
 * procedure, show which side received each message.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "app/ShellTools.h"
#include "core/DynPtrArray.h"
#include "gui/draw/ShellContextMenu.h"
#include "gui/tests/WindowFixture.h"

namespace {

// A menu object that counts what the owner's procedure hands to it.
class FakeShellMenu : public IContextMenu3
{
public:
    // Refuses every interface, so code under test has to rely on the version number it is given to
    // know what the object can do.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is constant because the object lives on the test's stack and must not delete
    // itself.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContextMenu(HMENU, UINT, UINT, UINT, UINT) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InvokeCommand(CMINVOKECOMMANDINFO* info) override
    {
        // 56 is the size of the plain CMINVOKECOMMANDINFO in a 64-bit build. The verb is a command
        // number carried in the pointer. -2 records a call with other fields than expected, while
        // the initial -1 means that no call came.
        invoked = info && info->cbSize == 56 && !info->hwnd && info->nShow == SW_SHOWNORMAL
                          ? int(reinterpret_cast<UINT_PTR>(info->lpVerb))
                          : -2;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE HandleMenuMsg(UINT message, WPARAM, LPARAM) override
    {
        // The leading digit tells which of the two handler methods was used, so the log separates
        // calls by interface version.
        log += "1:" + std::to_string(message) + ";";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HandleMenuMsg2(UINT message, WPARAM, LPARAM, LRESULT* result) override
    {
        log += "2:" + std::to_string(message) + ";";
        if (result)
            *result = 0x10007;
        return S_OK;
    }

    std::string log;
    int invoked = -1;
};

// A window procedure gets no argument from the test, so the log is reached through this global.
// While it is null nothing is written.
std::string* g_ownerLog = nullptr;

LRESULT CALLBACK ShellMenuTestOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The range runs from 43 to 288 and also takes in messages sent when a window is created or
    // destroyed, so the log is set only between those two moments.
    if (g_ownerLog && message >= WM_DRAWITEM && message <= WM_MENUCHAR)
        *g_ownerLog += "owner:" + std::to_string(message) + ";";
    if (message == WM_MENUCHAR)
        return 0x20000;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND ShellMenuTestOwner()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &ShellMenuTestOwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = u"VokShellMenuTestOwner";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, u"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                           nullptr, nullptr, wc.hInstance, nullptr);
}

// A folder of its own below the temp folder with two files ('/' separators).
class ShellContextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        // The shell's objects need COM on this thread before the first path is parsed.
        CoInitialize(nullptr);
        char16_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_folder = temp;
        // GetTempPathW ends its result with a separator, so the name can follow directly. The
        // process id keeps runs at the same time apart.
        m_folder.AppendFormat(u"ShellMenuTest%u", unsigned(GetCurrentProcessId()));
        CreateDirectoryW(m_folder.CStr(), nullptr);
        for (const char16_t* name : { u"\\first.txt", u"\\second.txt" }) {
            VokText path = m_folder;
            path.Append(VokText(name));
            HANDLE file = CreateFileW(path.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                      nullptr);
            DWORD written = 0;
            WriteFile(file, "text", 4, &written, nullptr);
            CloseHandle(file);
            m_files.push_back(path);
        }
    }
    void TearDown() override
    {
        // The files go first, because RemoveDirectoryW removes only an empty folder.
        for (const VokText& path : m_files)
            DeleteFileW(path.CStr());
        RemoveDirectoryW(m_folder.CStr());
        CoUninitialize();
        delete m_app;
    }

    ITEMIDLIST* Parse(const VokText& path)
    {
        // ParsePath takes a pointer to a text it could change, so it gets a copy and the caller's
        // path stays as it was.
        VokText buffer = path;
        return m_shell.ParsePath(nullptr, &buffer);
    }

    Application* m_app = nullptr;
    ShellTools m_shell;
    VokText m_folder;
    std::vector<VokText> m_files;
};

struct TrackingProbe
{
    HWND owner = nullptr;
    WNDPROC during = nullptr;
};
// A timer callback has no parameter for user data either, hence a global. A null "during" means
// that the callback has not run.
TrackingProbe g_probe;

// Runs from the message loop of the open menu, which is the only time the replaced window
// procedure can be seen. It notes that procedure, stops the timer so that it fires once, and
// closes the menu so that Show can return.
void CALLBACK ShellMenuTestCloseMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    g_probe.during = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(g_probe.owner, GWLP_WNDPROC));
    KillTimer(nullptr, id);
    EndMenu();
}

} // namespace

// Wine's shell folder sometimes never returns from parsing these paths when
// other tests ran before in the same process; run it on its own with
// --gtest_also_run_disabled_tests.
TEST_F(ShellContextMenuTest, DISABLED_ItemsAreTheFilesBelowTheFolder)
{
    TestWindow owner(nullptr, "owner");
    wShellContextMenu menu(&owner, Parse(m_folder));
    DynPtrArray<VokText> paths(true);
    for (const VokText& file : m_files)
        paths.InsertAt(new VokText(file), -1);
    // The folder's parent lies outside it.
    char16_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    paths.InsertAt(new VokText(temp), -1);
    menu.SetItemsFromPaths(paths);
    // Three paths went in, and the temp folder itself was left out.
    EXPECT_EQ(2, menu.ItemCount());

    DynPtrArray<ITEMIDLIST> lists(false);
    lists.InsertAt(Parse(m_files[1]), -1);
    lists.InsertAt(Parse(VokText(temp)), -1);
    ASSERT_NE(nullptr, lists.At(0));
    menu.SetItems(lists);
    ASSERT_EQ(1, menu.ItemCount());
    // The two flags together ask for the name relative to the folder, so the full path must not
    // appear here.
    EXPECT_EQ("second.txt", VokTestNarrow(menu.Tools()
                                              .GetDisplayName(menu.Item(0), SHGDN_INFOLDER
                                                                                | SHGDN_FORPARSING)
                                              .CStr()));
    // The argument points into the menu's own items, so SetItem must not release the old items
    // before it has taken what it needs from this one.
    menu.SetItem(menu.Item(0));
    EXPECT_EQ(1, menu.ItemCount());
    m_shell.FreePidlList(lists);

    // A folder list made at another time (its last id's date differs) still
    // leads the files' lists.
    ITEMIDLIST* older = Parse(m_folder);
    ASSERT_NE(nullptr, older);
    uint8_t* last = reinterpret_cast<uint8_t*>(older);
    // An id list is a row of items, each beginning with its own 16-bit size, closed by a size of
    // 0. The walk stops when the next size is 0: with sizes 20, 30, 0 it moves from offset 0 to
    // 20, finds 0 at 50 and leaves "last" on the final item.
    while (*reinterpret_cast<uint16_t*>(last + *reinterpret_cast<uint16_t*>(last)) != 0)
        last += *reinterpret_cast<uint16_t*>(last);
    // Makes sure that the byte changed next belongs to the item and not to the end mark.
    ASSERT_GT(*reinterpret_cast<uint16_t*>(last), 12);
    last[9] ^= 0x11;
    wShellContextMenu aged(&owner, older);
    aged.SetItemsFromPaths(paths);
    EXPECT_EQ(2, aged.ItemCount());

    // No owner window: no menu.
    wShellContextMenu orphan(nullptr, Parse(m_folder));
    // Items can be set without an owner, so the refusals below come from the missing window and
    // not from an empty menu.
    orphan.SetItemFromPath(m_files[0].CStr());
    ASSERT_EQ(1, orphan.ItemCount());
    IContextMenu* object = nullptr;
    int32_t version = 0;
    EXPECT_FALSE(orphan.GetMenu(&object, &version));
    EXPECT_EQ(0, orphan.Show(POINT{ 20, 20 }, 0));
}

TEST_F(ShellContextMenuTest, TheShellOffersVerbsForTheFiles)
{
    TestWindow owner(nullptr, "owner");
    wShellContextMenu menu(&owner, Parse(m_folder));
    DynPtrArray<VokText> paths(true);
    for (const VokText& file : m_files)
        paths.InsertAt(new VokText(file), -1);
    menu.SetItemsFromPaths(paths);
    ASSERT_EQ(2, menu.ItemCount());

    IContextMenu* object = nullptr;
    int32_t version = 0;
    ASSERT_TRUE(menu.GetMenu(&object, &version));
    ASSERT_NE(nullptr, object);
    EXPECT_GE(version, 1);
    EXPECT_LE(version, 3);
    HMENU popup = CreatePopupMenu();
    ASSERT_TRUE(SUCCEEDED(object->QueryContextMenu(popup, 0, 1, 10000,
                                                   wShellContextMenu::ListViewFlags)));
    int count = GetMenuItemCount(popup);
    EXPECT_GT(count, 0);
    std::string verbs;
    for (int i = 0; i < count; ++i) {
        UINT id = GetMenuItemID(popup, i);
        // Separators give 0 and submenus give -1, the largest UINT. Neither is a command with a
        // verb.
        if (id < 1 || id > 10000)
            continue;
        char16_t verb[64] = {};
        // Command ids start at 1 in this menu, but GetCommandString counts from 0, hence id - 1.
        // With GCS_VERBW the buffer holds wide characters despite its LPSTR type.
        if (SUCCEEDED(object->GetCommandString(id - 1, GCS_VERBW, nullptr,
                                               reinterpret_cast<LPSTR>(verb), 64)))
            verbs += VokTestNarrow(verb) + ";";
    }
    std::printf("shell verbs: %s (version %d)\n", verbs.c_str(), int(version));
    EXPECT_NE(std::string::npos, verbs.find("copy")) << verbs;
    DestroyMenu(popup);
    object->Release();

    // Dismissed: nothing runs, and the owner has its own procedure again
    // (while tracking a version 2 or 3 menu it had the menu's).
    WNDPROC before = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(owner.Handle(), GWLP_WNDPROC));
    g_probe = TrackingProbe();
    g_probe.owner = owner.Handle();
    // Must be set before Show, which blocks for as long as the menu is open.
    SetTimer(nullptr, 0, 300, &ShellMenuTestCloseMenu);
    EXPECT_EQ(0, menu.Show(POINT{ 20, 20 }, wShellContextMenu::ListViewFlags));
    EXPECT_EQ(before, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(owner.Handle(), GWLP_WNDPROC)));
    if (g_probe.during) {
        // A version 1 menu has no method for messages, so the owner's procedure stays in place for
        // it.
        WNDPROC expected = version >= 2 ? &wShellContextMenu::MenuMessageProc : before;
        EXPECT_EQ(expected, g_probe.during);
    }
}

TEST(ShellContextMenu, TrackedMenuGetsItsMessages)
{
    HWND owner = ShellMenuTestOwner();
    ASSERT_NE(nullptr, owner);
    std::string ownerLog;
    g_ownerLog = &ownerLog;
    FakeShellMenu fake;
    LONG_PTR own = GetWindowLongPtrW(owner, GWLP_WNDPROC);
    // Version 1 is refused and the owner is left as it was.
    EXPECT_FALSE(wShellContextMenu::BeginTracking(owner, &fake, 1));
    EXPECT_EQ(own, GetWindowLongPtrW(owner, GWLP_WNDPROC));

    DRAWITEMSTRUCT draw = {};
    MEASUREITEMSTRUCT measure = {};
    struct Step
    {
        int version;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        const char* menuLog;
        const char* ownerLog;
    };
    // A wParam of 0 marks a draw or measure request from a menu, which goes to the fake and is
    // answered with 1. A wParam of 5 is a control's id and stays with the owner. WM_MENUCHAR needs
    // HandleMenuMsg2, so version 3 returns the fake's 0x10007 and version 2 falls back to the
    // owner's 0x20000.
    const Step steps[] = {
        { 3, WM_INITMENUPOPUP, 0, 0, 0, "1:279;", "" },
        { 3, WM_DRAWITEM, 0, LPARAM(&draw), 1, "1:43;", "" },
        { 3, WM_MEASUREITEM, 0, LPARAM(&measure), 1, "1:44;", "" },
        { 3, WM_DRAWITEM, 5, LPARAM(&draw), 0, "", "owner:43;" },
        { 3, WM_MENUCHAR, 'x', 0, 0x10007, "2:288;", "" },
        { 2, WM_MENUCHAR, 'x', 0, 0x20000, "", "owner:288;" },
        { 2, WM_MEASUREITEM, 0, LPARAM(&measure), 1, "1:44;", "" },
    };
    for (const Step& step : steps) {
        fake.log.clear();
        ownerLog.clear();
        IContextMenu* menu = step.version == 3 ? static_cast<IContextMenu*>(&fake)
                                               : static_cast<IContextMenu2*>(&fake);
        ASSERT_TRUE(wShellContextMenu::BeginTracking(owner, menu, step.version));
        // A second start on a tracked owner fails. Otherwise the replacement could be saved as the
        // original procedure and never be undone.
        EXPECT_FALSE(wShellContextMenu::BeginTracking(owner, menu, step.version));
        EXPECT_EQ(step.result, SendMessageW(owner, step.message, step.wParam, step.lParam))
            << step.message;
        wShellContextMenu::EndTracking(owner);
        EXPECT_EQ(step.menuLog, fake.log) << step.message;
        EXPECT_EQ(step.ownerLog, ownerLog) << step.message;
        EXPECT_EQ(own, GetWindowLongPtrW(owner, GWLP_WNDPROC));
    }
    // Only the low word is the command: 0x10003 arrives at the fake as 3.
    EXPECT_TRUE(wShellContextMenu::InvokeCommand(&fake, 0x10003));
    EXPECT_EQ(3, fake.invoked);
    // Cleared before the window is destroyed, since messages sent then would fall into the logged
    // range.
    g_ownerLog = nullptr;
    DestroyWindow(owner);
}
