/*
 * Tests a stored file link and the button that opens it: the stream format, target and display
 * texts, the choice of a cached copy, which targets are accepted, and what reaches the shell. The
 * fixture replaces the shell call with a recorder, so a click starts no program and tests compare
 * the recorded verb, file, parameters and flags. The recorder works through globals that SetUp
 * resets. Tests add cache entries and files themselves, and TearDown removes them because they
 * outlive the process.
 */
#include "gui/tests/ControlFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "app/ProductKey.h"
#include "core/ByteBuffer.h"
#include "gui/controls/ExtFileLink.h"
#include "gui/controls/LinkButton.h"
#include "gui/draw/Display.h"
#include "gui/window/StdSize.h"
#include "persist/RegistryKey.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// Null becomes a visible word so that a test can tell parameters that were not given from an empty
// string.
std::string N(const WCHAR* s)
{
    return s ? VokTestNarrow(reinterpret_cast<const char16_t*>(s)) : std::string("<null>");
}

// The shell double: records each call; with a process event when asked to
// hand one back.
struct ShellCall
{
    // The texts are copied because the pointers in SHELLEXECUTEINFOW need to be valid only during
    // the call, while tests look at the record afterwards.
    std::string verb;
    std::string file;
    std::string parameters;
    ULONG mask;
    int show;
};

std::vector<ShellCall> g_calls;
BOOL g_shellResult = TRUE;
HANDLE g_processEvent = nullptr;

// Stands in for ShellExecuteExW: it notes the request and returns g_shellResult, which a test sets
// to FALSE to play a failing shell.
BOOL RecordShellExecute(SHELLEXECUTEINFOW* info)
{
    g_calls.push_back({N(info->lpVerb), N(info->lpFile), N(info->lpParameters), info->fMask,
                       info->nShow});
    // With SEE_MASK_NOCLOSEPROCESS the caller owns the returned process handle and has to close
    // it. It therefore gets a duplicate, and g_processEvent stays valid for the next call and for
    // TearDown.
    if (g_processEvent && (info->fMask & SEE_MASK_NOCLOSEPROCESS)) {
        // The started program has already ended.
        DuplicateHandle(GetCurrentProcess(), g_processEvent, GetCurrentProcess(), &info->hProcess,
                        0, FALSE, DUPLICATE_SAME_ACCESS);
    }
    return g_shellResult;
}

std::string TempFolder()
{
    WCHAR buffer[MAX_PATH];
    GetTempPathW(MAX_PATH, buffer);
    return N(buffer);
}

// Widens byte by byte, which is right for ASCII text only.
std::u16string U(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// The template holds controls with this id and the next one; LinkId + 2 is left for a button that
// creates its own window.
const int LinkId = 300;

class LinkButtonTest : public ControlFixture
{
protected:
    // The controls are added to the template here, before a test calls Open to create the dialog
    // from it.
    void SetUp() override
    {
        ControlFixture::SetUp();
        g_calls.clear();
        g_shellResult = TRUE;
        // Manual reset and signalled from the start, so a wait on it ends at once, however many
        // there are.
        g_processEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        m_previous = LinkButton::SetShellExecute(&RecordShellExecute);
        m_template.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 100, 14,
                        LinkId, u"Manual");
        m_template.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 5, 20, 100, 14,
                        LinkId + 1, u"Other");
        // The blank in the folder name is deliberate: paths below it must reach the shell in
        // quotes. CreateDirectoryW makes one level at a time, so the base folder comes before its
        // two subfolders.
        std::string base = TempFolder() + "linkbutton test\\";
        m_docs = base + "docs\\";
        m_cache = base + "cache\\";
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(U(base).c_str()), nullptr);
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(U(m_docs).c_str()), nullptr);
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(U(m_cache).c_str()), nullptr);
    }

    void TearDown() override
    {
        SetCacheEntry(m_docs, nullptr);
        DeleteFileW(reinterpret_cast<const WCHAR*>(U(m_cache + "manual.pdf").c_str()));
        LinkButton::SetShellExecute(m_previous);
        CloseHandle(g_processEvent);
        // Cleared after closing so that the recorder, which tests it for null, cannot duplicate a
        // closed handle.
        g_processEvent = nullptr;
        ControlFixture::TearDown();
    }

    // Writes (or, with null, removes) the cache folder of a link folder.
    static void SetCacheEntry(const std::string& folder, const char* cache)
    {
        // In this registry key the value's name is the folder of the link and its data is the
        // folder that holds the cached copies.
        RegistryKey key(GetProductRegistryKey(u"COMMON\\LINKCACHE", true).CStr(),
                        RegistryKey::ForWriting);
        ASSERT_TRUE(key.IsOpen());
        if (cache)
            key.SetString(U(folder).c_str(), U(cache).c_str());
        else
            key.DeleteValue(U(folder).c_str());
    }

    // A button opens its link on the press, not the release, and only while it is hot, so the hot
    // state is set first.
    void Click(LinkButton* button)
    {
        button->SetHot(true);
        SendMessageW(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    }

    LinkShellExecute m_previous = nullptr;
    std::string m_docs;
    std::string m_cache;
};

} // namespace

TEST(ExtFileLink, TravelsThroughTheObjectStream)
{
    Application::RegisterClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    ASSERT_TRUE(registry->HasClass(8011001));
    EXPECT_EQ("ExtFileLink", VokTestNarrow(registry->ClassName(8011001).CStr()));

    // The three parts are path, name and suffix. The target is path and suffix joined, here
    // C:\docs\manual.pdf#page=4.
    ExtFileLink saved(u"C:\\docs\\manual.pdf", u"Manual", u"#page=4");
    ByteBuffer bytes;
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    ASSERT_TRUE(writer.WriteObjectToBuffer(&saved, bytes));
    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    std::unique_ptr<Storable> made(reader.ReadObjectFromBuffer(bytes));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(0u, reader.ErrorBits());
    // The archive returns the base class, so the cast proves that the registry created the right
    // kind of object.
    ExtFileLink* link = dynamic_cast<ExtFileLink*>(made.get());
    ASSERT_NE(nullptr, link);
    EXPECT_EQ("C:\\docs\\manual.pdf", VokTestNarrow(link->GetPath().CStr()));
    EXPECT_EQ("Manual", VokTestNarrow(link->GetName().CStr()));
    EXPECT_EQ("C:\\docs\\manual.pdf#page=4", VokTestNarrow(link->GetTarget().CStr()));

    // A stream cut short reads no link that looks whole.
    ByteBuffer cut;
    cut.Assign(bytes.Data(), bytes.Size() - 4);
    StoreArchive damaged(StoreArchive::Reading, 0, ~0u, nullptr, 0);
    std::unique_ptr<Storable> partial(damaged.ReadObjectFromBuffer(cut));
    // Either outcome is accepted for the stream that lost its last four bytes: an error bit or no
    // object. What must not happen is an object with no error.
    EXPECT_TRUE(damaged.ErrorBits() != 0 || !partial);
}

TEST(ExtFileLink, TargetsAndNames)
{
    ExtFileLink a(u"C:\\docs\\a.pdf", u"First", u"#2");
    ExtFileLink b(u"C:\\docs\\a.pdf", u"Second", u"#2");
    ExtFileLink c(u"C:\\DOCS\\a.pdf", u"First", u"#2");
    // The names differ here and do not count. The next pair differs only in the case of one
    // folder, which is enough to make the targets different.
    EXPECT_TRUE(a.SameTarget(&b));
    EXPECT_FALSE(a.SameTarget(&c));
    EXPECT_FALSE(a.SameTarget(nullptr));
    ExtFileLink unnamed(u"C:\\docs\\a.pdf", nullptr, u"#2");
    // Without a name the full target, suffix included, is shown instead.
    EXPECT_EQ("C:\\docs\\a.pdf#2", VokTestNarrow(unnamed.GetDisplayName().CStr()));
    EXPECT_EQ("First", VokTestNarrow(a.GetDisplayName().CStr()));
    std::unique_ptr<ExtFileLink> copy(ExtFileLink::Clone(a));
    EXPECT_TRUE(copy->SameTarget(&a));
    ExtFileLink empty(nullptr);
    EXPECT_TRUE(empty.GetTarget().IsEmpty());
}

TEST(LinkButton, CachedCopiesStayInsideTheCacheFolder)
{
    // An empty copy means that no cached path is offered. Forward slashes in the folder are turned
    // round and a missing last separator is added. The name must be a plain file name: dots and
    // blanks alone, separators, a drive prefix or nothing at all are refused, and so is a folder
    // that is not absolute.
    struct { const char16_t* cache; const char16_t* name; const char* copy; } cases[] = {
        {u"C:\\cache\\", u"manual.pdf", "C:\\cache\\manual.pdf"},
        {u"C:/cache", u"manual.pdf", "C:\\cache\\manual.pdf"},
        {u"C:\\cache\\", u"..", ""},
        {u"C:\\cache\\", u". .", ""},
        {u"C:\\cache\\", u"..\\windows\\notepad.exe", ""},
        {u"C:\\cache\\", u"../secret.txt", ""},
        {u"C:\\cache\\", u"D:evil.exe", ""},
        {u"C:\\cache\\", u"", ""},
        {u"cache\\", u"manual.pdf", ""},
        {u"", u"manual.pdf", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.copy, VokTestNarrow(LinkButton::CachedCopyPath(VokText(c.cache),
                                                                   VokText(c.name)).CStr()))
            << VokTestNarrow(c.cache) << " + " << VokTestNarrow(c.name);
}

TEST(LinkButton, OnlySafeTargetsGoToTheShell)
{
    // The variable has to exist, so that the name between two percent signs is one that would
    // really expand. The single percent sign in "100% done.pdf" names no variable and is accepted.
    SetEnvironmentVariableW(reinterpret_cast<const WCHAR*>(u"VOKLINKTEST"),
                            reinterpret_cast<const WCHAR*>(u"C:\\windows\\system32\\cmd.exe"));
    // A blank is accepted inside a file path but not inside a web address or at the start. A colon
    // is accepted after the drive letter but not later in the path.
    struct { const char16_t* target; bool safe; } cases[] = {
        {u"C:\\docs\\manual.pdf", true},
        {u"C:\\My Docs\\manual.pdf", true},
        {u"\\\\server\\share\\plan.dwg", true},
        {u"100% done.pdf", true},
        {u"https://example.com/a%20b?x=1#top", true},
        {u"mailto:office@example.com", true},
        {u"C:\\docs\\a.pdf\" /evil", false},
        {u"C:\\docs\\a.pdf\r\nrun", false},
        {u"C:\\docs\\a.pdf|more", false},
        {u"C:\\docs\\a.pdf:stream", false},
        {u"%VOKLINKTEST%", false},
        {u"https://example.com/a b", false},
        {u"ms-settings:privacy", false},
        {u"javascript:alert(1)", false},
        {u" C:\\docs\\a.pdf", false},
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.safe, LinkButton::IsSafeTarget(VokText(c.target))) << VokTestNarrow(c.target);
    SetEnvironmentVariableW(reinterpret_cast<const WCHAR*>(u"VOKLINKTEST"), nullptr);
}

TEST_F(LinkButtonTest, ClickOpensTheTargetWithoutParametersOrOtherVerbs)
{
    Open();
    std::string target = m_docs + "manual.pdf";
    ExtFileLink link(U(target).c_str(), u"Manual", nullptr);
    // Takes over the control that the template created under this id and switches it to owner
    // drawing, which the next check confirms.
    LinkButton* button = new LinkButton(m_dialog, LinkId, &link);
    EXPECT_EQ(BS_OWNERDRAW, int(button->GetStyle() & BS_TYPEMASK));
    int clicks = 0;
    // The handler holds the address of counter, which therefore has to outlive the click. The
    // count of 1 shows that click handlers still run when the button opens its link.
    struct Counter
    {
        int* count;
        LRESULT OnClick(const WinMessage&) { ++*count; return 0; }
    } counter{&clicks};
    button->AddClickHandler(Bind(&counter, &Counter::OnClick));

    Click(button);
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_EQ("open", g_calls[0].verb);
    // The path holds blanks, so it goes quoted, as one file name.
    EXPECT_EQ("\"" + target + "\"", g_calls[0].file);
    EXPECT_EQ("<null>", g_calls[0].parameters);
    EXPECT_EQ(0u, g_calls[0].mask & SEE_MASK_NOCLOSEPROCESS);
    EXPECT_EQ(SW_SHOWNORMAL, g_calls[0].show);
    EXPECT_EQ(1, clicks);
    // Opening the link ends the hot state, so another press without SetHot would do nothing.
    EXPECT_FALSE(button->IsHot());

    // A right-button press, or a press while not hot, is consumed and opens nothing.
    button->SetHot(true);
    EXPECT_NE(0, SendMessageW(button->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2)));
    button->SetHot(false);
    SendMessageW(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(1u, g_calls.size());
    // Focus notifications from the button open nothing either.
    SendMessageW(m_dialog->Handle(), WM_COMMAND, MAKEWPARAM(LinkId, BN_SETFOCUS),
                 reinterpret_cast<LPARAM>(button->Handle()));
    EXPECT_EQ(1u, g_calls.size());
}

TEST_F(LinkButtonTest, StoredTextCannotSmuggleParameters)
{
    Open();
    // A suffix with a blank stays part of the one quoted file name.
    ExtFileLink withArguments(u"C:\\windows\\notepad.exe", nullptr, u" /c calc");
    LinkButton* first = new LinkButton(m_dialog, LinkId, &withArguments);
    Click(first);
    ASSERT_EQ(1u, g_calls.size());
    // The slash of the suffix is turned into a backslash like any other in a path, and the quotes
    // enclose the whole text, so " /c calc" arrives as part of a file name and the parameters stay
    // null.
    EXPECT_EQ("\"C:\\windows\\notepad.exe \\c calc\"", g_calls[0].file);
    EXPECT_EQ("<null>", g_calls[0].parameters);
    EXPECT_EQ("open", g_calls[0].verb);

    // A quote is refused before the shell sees anything.
    ExtFileLink quoted(u"C:\\windows\\notepad.exe\" C:\\secret.txt", nullptr, nullptr);
    LinkButton* second = new LinkButton(m_dialog, LinkId + 1, &quoted);
    EXPECT_FALSE(second->OpenLink());
    EXPECT_EQ(1u, g_calls.size());
}

TEST_F(LinkButtonTest, CachedCopyIsOpenedAndWaitedFor)
{
    Open();
    std::string target = m_docs + "manual.pdf";
    ExtFileLink link(U(target).c_str(), nullptr, u"#page=2");
    LinkButton* button = new LinkButton(m_dialog, LinkId, &link);

    // A cache entry whose copy exists: the copy, with waiting.
    SetCacheEntry(m_docs, m_cache.c_str());
    std::string copy = m_cache + "manual.pdf";
    // An empty file is enough, since only the existence of the copy decides which path is opened.
    HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>(U(copy).c_str()), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    EXPECT_TRUE(button->OpenLink());
    ASSERT_EQ(1u, g_calls.size());
    // The suffix #page=2 is not added to the copy, whereas the link's own target further down
    // carries it. The wait for the process ends at once because the duplicated event is signalled.
    EXPECT_EQ("\"" + copy + "\"", g_calls[0].file);
    EXPECT_NE(0u, g_calls[0].mask & SEE_MASK_NOCLOSEPROCESS);

    // Without the copy: the link's own target, without waiting.
    DeleteFileW(reinterpret_cast<const WCHAR*>(U(copy).c_str()));
    // The cache entry is still in the registry here, so it is the missing file alone that sends
    // the button back to the original target.
    EXPECT_TRUE(button->OpenLink());
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_EQ("\"" + target + "#page=2\"", g_calls[1].file);
    EXPECT_EQ(0u, g_calls[1].mask & SEE_MASK_NOCLOSEPROCESS);

    // A failing shell is reported as failure.
    g_shellResult = FALSE;
    EXPECT_FALSE(button->OpenLink());
}

TEST_F(LinkButtonTest, ToolTipAndCentredCaption)
{
    Open();
    ExtFileLink same(u"Manual", u"Manual", nullptr);
    LinkButton* plain = new LinkButton(m_dialog, LinkId, &same);
    VokText tip;
    POINT anywhere = {1, 1};
    // A tip that only repeats the caption is not shown: caption and target are both "Manual". The
    // comparison is case-sensitive, so the caption "MANUAL" set next brings the tip back.
    EXPECT_FALSE(plain->GetTipText(tip, anywhere));
    plain->SetWindowText(u"MANUAL");
    EXPECT_TRUE(plain->GetTipText(tip, anywhere));
    EXPECT_EQ("Manual", VokTestNarrow(tip.CStr()));
    ExtFileLink other(u"C:\\docs\\manual.pdf", u"Manual", u"#3");
    // This constructor creates a window of its own and does not look up a control from the
    // template.
    LinkButton* centred = new LinkButton(m_dialog, StdSize::FromRect(RECT{10, 40, 210, 60}),
                                         WS_CHILD | WS_VISIBLE | BS_CENTER, u"Open", LinkId + 2,
                                         &other);
    ASSERT_NE(nullptr, centred->Handle());
    EXPECT_TRUE(centred->GetTipText(tip, anywhere));
    EXPECT_EQ("C:\\docs\\manual.pdf#3", VokTestNarrow(tip.CStr()));

    RECT client = centred->GetClientRect();
    POINT middle = {(client.right - client.left) / 2, (client.bottom - client.top) / 2};
    // The short caption sits in the middle of a wide button, so a point at the left edge is inside
    // the window but not on the text.
    POINT leftEdge = {1, middle.y};
    EXPECT_TRUE(centred->HitText(middle));
    EXPECT_FALSE(centred->HitText(leftEdge));
    // The mouse over the caption lights it and captures the mouse until it leaves.
    SendMessageW(centred->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(middle.x, middle.y));
    EXPECT_TRUE(centred->IsHot());
    EXPECT_EQ(centred->Handle(), GetCapture());
    // The mouse is captured at this point, so the button also gets the moves that leave the
    // caption and can drop both the hot state and the capture.
    SendMessageW(centred->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(leftEdge.x, leftEdge.y));
    EXPECT_FALSE(centred->IsHot());
    EXPECT_NE(centred->Handle(), GetCapture());
    // BS_CENTER is made of the bits of BS_LEFT and BS_RIGHT together, so it must be cleared first;
    // adding BS_LEFT alone would leave the caption centred.
    centred->SetStyle((centred->GetStyle() & ~uint32_t(BS_CENTER)) | BS_LEFT);
    EXPECT_TRUE(centred->HitText(leftEdge));
    EnableWindow(centred->Handle(), FALSE);
    // The same point was on the caption a moment ago, so only the disabled state makes the
    // difference.
    EXPECT_FALSE(centred->HitText(leftEdge));
}
