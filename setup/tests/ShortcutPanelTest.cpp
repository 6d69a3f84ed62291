/*
 * Plays the installer against the built plug-in: the page entry is fetched from the loaded library
 * and given a frame window, a product with its properties in memory and lists of hooks. A fixture
 * test opens the page, mostly clicks its box, and then looks at the window, the pixels or the
 * stored property. Apply is what stores the choice; closing without it is the cancel case. The
 * hooks are plain functions, so what they see goes into a global list that SetUp clears. The last
 * test stands apart and runs a copy of the plug-in without its resource library.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "setup/InstallerInterfaces.h"
#include "setup/PageResourceIds.h"
#include "setup/ResourceLibrary.h"
#include "setup/tests/SetupTestHost.h"
#include "testing/VokTestFolder.h"
#include "testing/VokTestPicture.h"

namespace {

const char16_t ShortcutProperty[] = u"ORV_DESKTOPSHORTCUT_1";
// The expected background of the page. Its blue is slightly above its red, which matters where the
// title line's pixel is compared.
const COLORREF PageColour = RGB(200, 202, 204);

// The installer's product with its property store in memory.
class TestProduct : public CProduct
{
public:
    // On entry length counts the buffer's characters with the terminator, on return the value's
    // characters without it. An unset property reads as empty text with success, so the page
    // cannot tell unset from empty.
    UINT GetMsiProperty(LPCWSTR name, LPWSTR buffer, DWORD* length) override
    {
        if (failReads)
            return ERROR_FUNCTION_FAILED;
        auto found = properties.find(name);
        std::u16string value = found == properties.end() ? std::u16string() : found->second;
        // Equal is already too small because the terminator needs a place: "1" with a length of 1
        // answers ERROR_MORE_DATA and length 1, and fits with a length of 2.
        if (value.size() >= *length) {
            *length = static_cast<DWORD>(value.size());
            return ERROR_MORE_DATA;
        }
        value.copy(buffer, value.size());
        buffer[value.size()] = 0;
        *length = static_cast<DWORD>(value.size());
        return ERROR_SUCCESS;
    }
    UINT SetMsiProperty(LPCWSTR name, LPCWSTR value, BOOL flag) override
    {
        // Recorded before the failure check, so a refused write still counts as an attempt.
        writes.push_back(std::u16string(name) + u"=" + value);
        if (failWrites)
            return ERROR_FUNCTION_FAILED;
        properties[name] = value;
        return ERROR_SUCCESS;
    }

    std::map<std::u16string, std::u16string> properties;
    std::vector<std::u16string> writes;
    // The two switches make every read or write fail while the stored properties stay as they are.
    bool failReads = false;
    bool failWrites = false;
};

// What a hook saw of its hook record.
struct HookCall
{
    char name;
    HWND window;
    CProduct* product;
    DWORD handOnFirst;
    DWORD handOnSecond;
    // True when the record handed to the hook carried no hook lists and no library path.
    bool emptyRest;
};
// In order of the calls. It is global because a hook receives nothing but the record.
std::vector<HookCall> g_hookCalls;

// Each pair of arguments makes a function of its own, so hooks in one list can differ in letter
// and answer without any state: RecordHook<'a', 2> notes an 'a' and answers 2.
template <char Name, int Answer>
int RecordHook(ConfigPageDesc* record)
{
    g_hookCalls.push_back({Name, record->parent, record->product, record->handOnFirst,
                           record->handOnSecond,
                           record->firstInitHooks.empty() && record->secondInitHooks.empty() &&
                               record->leaveHooks.empty() && record->resourceLibraryPath.empty()});
    return Answer;
}

// The letters of the hooks in the order they ran, so one comparison checks both which ran and in
// what order.
std::string HookNames()
{
    std::string names;
    for (const HookCall& call : g_hookCalls)
        names += call.name;
    return names;
}

// The installer: its common resource library, the plug-in, and its frame.
class ShortcutPanelHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_hookCalls.clear();
        m_common = LoadModuleByName(SetupFolder() + u"Orrick.dll");
        ASSERT_NE(nullptr, m_common);
        m_plugIn = LoadModuleByName(SetupFolder() + u"tomarinSetup.dll");
        ASSERT_NE(nullptr, m_plugIn);
        m_entry = ShortcutPanelEntry(m_plugIn);
        ASSERT_NE(nullptr, m_entry);

        WNDCLASSW frameClass = {};
        frameClass.lpfnWndProc = DefWindowProcW;
        frameClass.hInstance = GetModuleHandleW(nullptr);
        frameClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        frameClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        frameClass.lpszClassName = u"SetupTestFrame";
        // When an earlier test in the same process has registered the class, this call fails and
        // the existing class serves, so the result is not looked at.
        RegisterClassW(&frameClass);
        m_frame = CreateWindowExW(0, u"SetupTestFrame", u"Setup", WS_OVERLAPPEDWINDOW, 40, 40, 560,
                                  380, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, m_frame);
        ShowWindow(m_frame, SW_SHOW);
        UpdateWindow(m_frame);

        m_desc.product = &m_product;
        // Two different numbers, so that a mix-up of the two fields would show in the hooks'
        // records.
        m_desc.handOnFirst = 17;
        m_desc.handOnSecond = 42;
    }

    void TearDown() override
    {
        // The page and its window go before the plug-in is freed, because their code lies in that
        // module. Messages still waiting are pumped while it is loaded, too.
        ClosePage();
        if (m_frame)
            DestroyWindow(m_frame);
        PumpMessages();
        if (m_plugIn)
            FreeLibrary(m_plugIn);
        if (m_common)
            FreeLibrary(m_common);
    }

    // The page as the installer shows it: built, placed in the frame, shown.
    HWND OpenPage()
    {
        m_desc.parent = m_frame;
        m_page = m_entry(&m_desc);
        if (!m_page)
            return nullptr;
        m_window = m_page->GetWindow();
        // SWP_NOSIZE makes the two size zeros meaningless: the page keeps the size it was built
        // with and moves to the frame's corner.
        SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        UpdateWindow(m_window);
        PumpMessages();
        return m_window;
    }

    // The installer ends the page: the object first, then its window.
    void ClosePage()
    {
        if (m_page)
            m_page->Destroy();
        // Both members are cleared so that TearDown can call this again after a test that closed
        // the page itself.
        m_page = nullptr;
        if (m_window)
            DestroyWindow(m_window);
        m_window = nullptr;
    }

    HWND Box() const { return GetDlgItem(m_window, IDC_DESKTOP_SHORTCUT); }
    bool Ticked() const
    {
        return IsDlgButtonChecked(m_window, IDC_DESKTOP_SHORTCUT) == BST_CHECKED;
    }

    // A click on the box's square, at the left of the control.
    void ClickBox()
    {
        RECT box;
        GetClientRect(Box(), &box);
        // The point lies 6 pixels from the left edge at half height. PostClick also pumps the
        // messages, so the click has been handled on return.
        PostClick(Box(), 6, box.bottom / 2);
    }

    // The text "(unset)" keeps a property that was never stored apart from one stored as empty.
    std::u16string Stored() const
    {
        auto found = m_product.properties.find(ShortcutProperty);
        return found == m_product.properties.end() ? u"(unset)" : found->second;
    }

    HMODULE m_common = nullptr;
    HMODULE m_plugIn = nullptr;
    ConfigPageEntry m_entry = nullptr;
    HWND m_frame = nullptr;
    TestProduct m_product;
    ConfigPageDesc m_desc;
    IConfigPage* m_page = nullptr;
    HWND m_window = nullptr;
};

} // namespace

TEST_F(ShortcutPanelHost, ShowsThePageAndStoresTheChoiceOfTheBox)
{
    // The letters follow the expected order: A and B from the first list, C from the second, D on
    // leaving.
    m_desc.firstInitHooks = {RecordHook<'A', 0>, RecordHook<'B', 0>};
    m_desc.secondInitHooks = {RecordHook<'C', 0>};
    m_desc.leaveHooks = {RecordHook<'D', 1>};
    ASSERT_NE(nullptr, OpenPage());
    EXPECT_EQ(m_frame, GetParent(m_window));
    // The test leaves this field empty, so the path in it was filled in by the plug-in's entry.
    const std::u16string path = m_desc.resourceLibraryPath;
    EXPECT_EQ(SetupFolder() + u"tomarinOrrick.dll", path);

    EXPECT_EQ(u"Desktop shortcut", WindowText(GetDlgItem(m_window, IDC_PAGE_TITLE)));
    EXPECT_EQ(u"&Create a shortcut on the desktop", WindowText(Box()));
    EXPECT_FALSE(Ticked());
    RECT client;
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.bottom, m_page->GetHeight());

    // Both init lists ran at the page's set-up, with records of the page.
    EXPECT_EQ("ABC", HookNames());
    // Only the calls of A, B and C are in the list by now; the leave hook has not run.
    for (const HookCall& call : g_hookCalls) {
        EXPECT_EQ(m_window, call.window);
        EXPECT_EQ(&m_product, call.product);
        EXPECT_EQ(17u, call.handOnFirst);
        EXPECT_EQ(42u, call.handOnSecond);
        EXPECT_TRUE(call.emptyRest);
    }

    ClickBox();
    EXPECT_TRUE(Ticked());
    EXPECT_TRUE(VokTestWritePicture(m_frame, "setup-shortcut-page.png"));
    EXPECT_TRUE(m_page->Apply());
    EXPECT_EQ(u"1", Stored());
    EXPECT_EQ("ABCD", HookNames());

    ClickBox();
    EXPECT_FALSE(Ticked());
    EXPECT_TRUE(m_page->Apply());
    // A cleared box is stored as empty text, not as "0".
    EXPECT_EQ(u"", Stored());
    // One write for each of the two Apply calls; the clicks alone stored nothing.
    EXPECT_EQ(2u, m_product.writes.size());
}

TEST_F(ShortcutPanelHost, TheBoxStartsTickedOnlyForOne)
{
    struct Case
    {
        const char16_t* value; // null: never set
        bool ticked;
    };
    // The value must be exactly "1": blanks around it are not trimmed, and "true" does not count.
    const Case cases[] = {
        {u"1", true}, {u"0", false}, {u"true", false}, {u" 1", false},
        {u"1 ", false}, {u"", false}, {nullptr, false},
    };
    for (const Case& c : cases) {
        // Needed for the null case, which would otherwise find the value of the case before it.
        m_product.properties.clear();
        if (c.value)
            m_product.properties[ShortcutProperty] = c.value;
        ASSERT_NE(nullptr, OpenPage());
        EXPECT_EQ(c.ticked, Ticked()) << (c.value ? VokTestNarrow(c.value) : "unset");
        ClosePage();
    }

    // A property that cannot be read leaves the box clear.
    m_product.properties[ShortcutProperty] = u"1";
    // The stored "1" would tick the box, so a clear box shows that the failed read decided.
    m_product.failReads = true;
    ASSERT_NE(nullptr, OpenPage());
    EXPECT_FALSE(Ticked());
    EXPECT_TRUE(m_product.writes.empty());
}

TEST_F(ShortcutPanelHost, LeaveHooksCanKeepTheInstallerOnThePage)
{
    struct Case
    {
        PageHookList leave;
        bool applied;
    };
    // A 2 from the last hook keeps the installer on the page, as with 1 then 2. A 2 followed by a
    // 0 does not, so an earlier 2 is not final. With no hooks at all the page may be left.
    const Case cases[] = {
        {{RecordHook<'a', 2>}, false},
        {{RecordHook<'a', 1>, RecordHook<'b', 2>}, false},
        {{RecordHook<'a', 2>, RecordHook<'b', 0>}, true},
        {{}, true},
    };
    for (const Case& c : cases) {
        m_product.properties[ShortcutProperty] = u"1";
        m_product.writes.clear();
        m_desc.leaveHooks = c.leave;
        ASSERT_NE(nullptr, OpenPage());
        // The box starts ticked from the stored "1" and this click clears it, so an applied page
        // stores empty text and a held one leaves "1".
        ClickBox();
        EXPECT_EQ(c.applied, m_page->Apply()) << c.leave.size() << " hooks";
        EXPECT_EQ(c.applied ? u"" : u"1", Stored());
        EXPECT_EQ(c.applied ? 1u : 0u, m_product.writes.size());
        ClosePage();
    }
}

TEST_F(ShortcutPanelHost, CancelStoresNothing)
{
    m_product.properties[ShortcutProperty] = u"1";
    ASSERT_NE(nullptr, OpenPage());
    ClickBox();
    EXPECT_FALSE(Ticked());
    ClosePage();
    // No write at all, not even of the old value: the click changed the box alone.
    EXPECT_TRUE(m_product.writes.empty());
    EXPECT_EQ(u"1", Stored());
}

TEST_F(ShortcutPanelHost, AChoiceThatCannotBeStoredIsNoSuccess)
{
    m_product.failWrites = true;
    ASSERT_NE(nullptr, OpenPage());
    ClickBox();
    EXPECT_FALSE(m_page->Apply());
    // The write was tried once and not repeated, and its failure reached the caller of Apply.
    EXPECT_EQ(1u, m_product.writes.size());
}

TEST_F(ShortcutPanelHost, LooksOfTheInstaller)
{
    ASSERT_NE(nullptr, OpenPage());

    // The title in the bold page font of the common library's text 98.
    LOGFONTW title = {};
    HFONT font = reinterpret_cast<HFONT>(
        SendMessageW(GetDlgItem(m_window, IDC_PAGE_TITLE), WM_GETFONT, 0, 0));
    ASSERT_TRUE(font && GetObjectW(font, sizeof title, &title));
    EXPECT_EQ(u"Tahoma", std::u16string(title.lfFaceName));
    EXPECT_EQ(FW_BOLD, title.lfWeight);
    HDC screen = GetDC(nullptr);
    // A negative height gives the size of the characters without internal leading. At 96 pixels an
    // inch, 12 points make 12 * 96 / 72 = 16, so the height is -16.
    EXPECT_EQ(-MulDiv(12, GetDeviceCaps(screen, LOGPIXELSY), 72), title.lfHeight);
    ReleaseDC(nullptr, screen);

    // The title line runs from the page's left edge to its place's right edge.
    RECT line;
    GetWindowRect(GetDlgItem(m_window, IDC_TITLE_LINE), &line);
    // Taken as two points, the rectangle goes from screen to page coordinates.
    MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&line), 2);
    // In dialog units, which MapDialogRect turns into pixels by the font of the page's dialog.
    RECT place = {20, 28, 320, 30};
    MapDialogRect(m_window, &place);
    EXPECT_EQ(0, line.left);
    EXPECT_EQ(place.right, line.right);
    EXPECT_EQ(place.top, line.top);

    // The page in its colour, the title line with its picture over it.
    HDC dc = GetDC(m_window);
    RECT client;
    GetClientRect(m_window, &client);
    EXPECT_EQ(PageColour, GetPixel(dc, client.right - 4, client.bottom - 4));
    COLORREF lineStart = GetPixel(dc, 1, line.top);
    // The comparison of red and blue below would also hold for the plain page colour, 200 against
    // 204, so this check is what proves that something else was painted here.
    EXPECT_NE(PageColour, lineStart);
    EXPECT_LT(GetRValue(lineStart), GetBValue(lineStart));
    ReleaseDC(m_window, dc);

    // While the page shows, AutoPlay is cancelled.
    EXPECT_EQ(1, SendMessageW(m_window, RegisterWindowMessageW(u"QueryCancelAutoPlay"), 0, 0));
}

TEST_F(ShortcutPanelHost, AClickOnThePageGivesItsFirstControlTheFocus)
{
    ASSERT_NE(nullptr, OpenPage());
    // The focus starts outside the page, so finding it on the box later must come from the click.
    SetFocus(m_frame);
    ASSERT_EQ(m_frame, GetFocus());
    RECT client;
    GetClientRect(m_window, &client);
    PostClick(m_window, client.right - 10, client.bottom - 10);
    EXPECT_EQ(Box(), GetFocus());
}

namespace {

// The box's former window procedure, to which WatchedBoxProc hands every message on so that the
// box works as before.
WNDPROC g_boxProc = nullptr;
std::vector<UINT> g_boxReflected;

LRESULT CALLBACK WatchedBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Takes note of messages from 0x2000 to 0x2FFF, with the offset removed and the notification
    // code in the upper half. WM_COMMAND, 0x0111, sent back as 0x2111 with BN_CLICKED, which is 0,
    // is kept as 0x0111.
    if (message >= 0x2000 && message < 0x3000)
        g_boxReflected.push_back(message - 0x2000 + (HIWORD(wParam) << 16));
    return CallWindowProcW(g_boxProc, window, message, wParam, lParam);
}

} // namespace

TEST_F(ShortcutPanelHost, NotificationsGoBackToTheirControl)
{
    ASSERT_NE(nullptr, OpenPage());
    g_boxReflected.clear();
    // The former procedure must be stored before the box receives a message, since WatchedBoxProc
    // calls through it; the click comes only afterwards.
    g_boxProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        Box(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchedBoxProc)));
    ClickBox();
    SetWindowLongPtrW(Box(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_boxProc));
    ASSERT_FALSE(g_boxReflected.empty());
    // Only the last entry is compared, as a click may bring other notifications before it.
    EXPECT_EQ(WM_COMMAND + (BN_CLICKED << 16), g_boxReflected.back());
}

TEST_F(ShortcutPanelHost, TheWindowOutlivesThePageObject)
{
    ASSERT_NE(nullptr, OpenPage());
    EXPECT_NE(nullptr, GetModuleHandleW(u"tomarinOrrick.dll"));
    m_page->Destroy();
    // Cleared here so that TearDown destroys just the window and does not call Destroy a second
    // time.
    m_page = nullptr;
    // The page held the product library; the entry's own is gone too.
    EXPECT_EQ(nullptr, GetModuleHandleW(u"tomarinOrrick.dll"));

    // Left to the default handling, the window still works.
    EXPECT_EQ(0, SendMessageW(m_window, RegisterWindowMessageW(u"QueryCancelAutoPlay"), 0, 0));
    InvalidateRect(m_window, nullptr, TRUE);
    UpdateWindow(m_window);
    // The box changes its tick without the page object, but nobody is left to store the choice.
    ClickBox();
    EXPECT_TRUE(Ticked());
    EXPECT_TRUE(m_product.writes.empty());
}

TEST(ShortcutPanelEntry, NoProductLibraryNoPage)
{
    // A plug-in delivered without its product resource library.
    VokTestFolder folder("setup-alone");
    ASSERT_TRUE(folder.Made());
    // The full file name, because LoadLibraryW is called directly here, without the ".so" attempt
    // of LoadModuleByName.
    std::u16string copy = folder.Path(u"tomarinSetup.dll.so");
    ASSERT_TRUE(CopyFileW((SetupFolder() + u"tomarinSetup.dll.so").c_str(), copy.c_str(), FALSE));
    HMODULE plugIn = LoadLibraryW(copy.c_str());
    ASSERT_NE(nullptr, plugIn);
    ConfigPageEntry entry = ShortcutPanelEntry(plugIn);
    ASSERT_NE(nullptr, entry);

    ConfigPageDesc desc;
    // Six tries have five pauses of 1000 ms between them. The bound of 4900 ms leaves a little
    // room for the coarse steps of the tick count.
    const ULONGLONG started = GetTickCount64();
    IConfigPage* page = nullptr;
    {
        // Must be alive before the entry is called: the message box blocks the call until its OK
        // button is pressed, and the catcher's timer does that from within the box's own message
        // loop.
        ErrorBoxCatcher catcher;
        page = entry(&desc);
        ASSERT_EQ(1u, catcher.Boxes().size());
        const ErrorBoxCatcher::Box& box = catcher.Boxes()[0];
        EXPECT_EQ(u"Error", box.caption);
        // 126 is ERROR_MOD_NOT_FOUND. The folder before the file name differs from run to run, so
        // only the start and the end of the text are compared.
        const std::u16string end = u"tomarinOrrick.dll (126)!";
        // Searching backwards from position 0 can match only at the very start, so 0 means that
        // the text begins with these words.
        EXPECT_EQ(0u, box.text.rfind(u"Failed to load ", 0)) << VokTestNarrow(box.text.c_str());
        ASSERT_GE(box.text.size(), end.size());
        EXPECT_EQ(end, box.text.substr(box.text.size() - end.size()));
    }
    // Six tries a second apart before giving up.
    EXPECT_GE(GetTickCount64() - started, 4900u);
    EXPECT_EQ(nullptr, page);
    EXPECT_TRUE(desc.resourceLibraryPath.empty());
    // A null description is answered with no page.
    EXPECT_EQ(nullptr, entry(nullptr));
    FreeLibrary(plugIn);
}
