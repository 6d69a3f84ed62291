/*
 * Checks lock files: taking, refusing, waiting for, releasing and deleting them. Each test works
 * in a folder of its own, with HKEY_CURRENT_USER redirected so that the wait period can be set
 * without touching the user's settings. Messages go to a handler that records them and replies
 * from a prepared list, and a hook can change the state of a lock while a message is up. Callbacks
 * are plain functions, so tests share state with them through globals and statics, which SetUp
 * resets where they belong to all tests.
 */
#include "testing/VokTest.h"
#include "persist/FileLock.h"
#include "persist/PathFiles.h"
#include "persist/RegistryKey.h"
#include "persist/VokFile.h"
#include "app/ProductKey.h"
#include "core/DynArray.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

const char16_t kLockTestRoot[] = u"Software\\KestromTest\\FileLockTest";

struct LockMessage
{
    std::string text;
    std::string caption;
    uint32_t flags;
    void* owner;
};

std::vector<LockMessage> g_lockMessages;
// Used up from the front, one for each message, so the order in a test's list is the order of the
// questions.
std::vector<int32_t> g_lockAnswers;
// Runs when a message is shown, before it is answered.
void (*g_lockOnMessage)() = nullptr;

// ASCII text as it stands, line feeds included.
std::string LockNarrow(const char16_t* s)
{
    std::string out;
    // A null pointer gives an empty string, so a request without text or caption can be recorded
    // too.
    for (; s && *s; ++s)
        out += *s < 0x80 ? char(*s) : '?';
    return out;
}

// Records first, then runs the hook, then answers, so a lock released by the hook is already gone
// when the caller acts on a Retry. With no answers left it replies Cancel, which ends a retry loop
// instead of letting a test run forever.
int32_t LockTestHandler(const UiMessageRequest& request)
{
    g_lockMessages.push_back({LockNarrow(request.text), LockNarrow(request.caption),
                              request.flags, request.owner});
    if (g_lockOnMessage)
        g_lockOnMessage();
    if (g_lockAnswers.empty())
        return IDCANCEL;
    int32_t answer = g_lockAnswers.front();
    g_lockAnswers.erase(g_lockAnswers.begin());
    return answer;
}

// Only the texts that tests need to recognise as coming from here have an entry. Null for the rest
// means that wording such as "Unable to lock the file" has to come from the code under test.
const char16_t* LockTestTexts(int32_t id)
{
    switch (id) {
    case 333:
        return u"(nobody)";
    case 4473:
        return u"is locked by";
    case 4474:
        return u"Delete it?";
    default:
        return nullptr;
    }
}

// Never used as a real window: the handler only records the value, and the tests compare it.
void* const kWindow = reinterpret_cast<void*>(0x1234);

// Works in a fresh folder, with the current user's registry redirected into
// a key of the test's own, so the product's lock settings can be set.
class FileLockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        VokText folder(temp);
        folder.ReplaceChar(u'\\', u'/');
        folder.EnsureLast(u'/', false);
        folder.AppendFormat(u"FileLockTest%u/", unsigned(GetCurrentProcessId()));
        VokFile::DeleteTree(folder.CStr(), false);
        VokFile dir(folder.CStr());
        ASSERT_TRUE(dir.CreateFolder(false, nullptr));
        m_folder = folder;
        m_file = folder + u"PLANT.ITM";

        // Removed before the redirection, while HKEY_CURRENT_USER still means the real key.
        // Settings left by an interrupted run would otherwise change the default wait period.
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kLockTestRoot));
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kLockTestRoot), 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_user, nullptr),
                  ERROR_SUCCESS);
        // Holds for the whole process: from here on every access to HKEY_CURRENT_USER ends up
        // below m_user, until TearDown lifts it.
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, m_user), ERROR_SUCCESS);

        g_lockMessages.clear();
        g_lockAnswers.clear();
        g_lockOnMessage = nullptr;
        m_oldHandler = SetUiMessageHandler(&LockTestHandler);
        m_oldTexts = SetUiTextSource(&LockTestTexts);
    }

    void TearDown() override
    {
        SetUiMessageHandler(m_oldHandler);
        SetUiTextSource(m_oldTexts);
        SetUiQuiet(false);
        SetFileLockServices(nullptr);
        // The redirection has to end first. Only then does the path of the test's root key lead to
        // the right place again, and m_user can be closed before its tree is deleted.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (m_user)
            RegCloseKey(m_user);
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kLockTestRoot));
        VokFile::DeleteTree(m_folder.CStr(), false);
    }

    static void SetWaitPeriod(uint32_t ms)
    {
        // Uses the product's own key path, the one GetLockWaitPeriod reads, so the value lands
        // under the redirected root.
        RegistryKey key(GetProductRegistryKey(u"COMMON", true).CStr(), RegistryKey::ForWriting);
        ASSERT_TRUE(key.SetDword(u"WaitLockPeriod", ms));
    }

    VokText LockPath() const { return m_folder + u"PLANT.LOK"; }

    VokText m_folder;
    VokText m_file;
    HKEY m_user = nullptr;
    UiMessageHandler m_oldHandler = nullptr;
    UiTextSource m_oldTexts = nullptr;
};

// Receives the address of the test's own pointer, which ReleaseLockFile sets to null. The test
// must therefore wait for this thread before it uses or leaves that variable.
DWORD WINAPI LockTestReleaseLater(void* lock)
{
    Sleep(300);
    ReleaseLockFile(*static_cast<VokFile**>(lock));
    return 0;
}

uint64_t LockTestMs(uint64_t start)
{
    return GetTickCount64() - start;
}

} // namespace

TEST_F(FileLockTest, WaitPeriodComesFromTheRegistry)
{
    // The fresh registry holds no value yet, so this is the default.
    EXPECT_EQ(GetLockWaitPeriod(), 3000);
    SetWaitPeriod(250);
    EXPECT_EQ(GetLockWaitPeriod(), 250);
    RegistryKey key(GetProductRegistryKey(u"COMMON", true).CStr(), RegistryKey::ForWriting);
    // The same value may also be stored as text, with blanks around the number.
    key.SetString(u"WaitLockPeriod", u" 1500 ");
    EXPECT_EQ(GetLockWaitPeriod(), 1500);
}

TEST_F(FileLockTest, LockNamesTakeTheExtensionOfTheLockName)
{
    // Only the extension of the lock name counts: "Other" is dropped from "Other.DLK". Upper and
    // lower case are kept as given.
    struct Case
    {
        const char16_t* lockName;
        const char* expected;
    } cases[] = {
        {u"*.LOK", "C:/JOBS/PLANT.LOK"},
        {u".LOK", "C:/JOBS/PLANT.LOK"},
        {u".lok", "C:/JOBS/PLANT.lok"},
        {u"Other.DLK", "C:/JOBS/PLANT.DLK"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VokTestNarrow(LockFileName(u"C:/JOBS/PLANT.ITM", c.lockName).CStr()), c.expected);

    VokFile* lock = CreateLockFile(m_file.CStr(), nullptr, u".lok", u"me");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(VokTestNarrow(lock->Path().CStr()), VokTestNarrow((m_folder + u"PLANT.lok").CStr()));
    EXPECT_TRUE(ReleaseLockFile(lock));
}

TEST_F(FileLockTest, ASecondHolderIsRefusedUntilTheFirstReleases)
{
    // The wait goes in whole steps of 100 ms, so 250 gives two steps and the remaining 50 are
    // dropped.
    SetWaitPeriod(250);
    VokFile* first = CreateLockFile(m_file.CStr(), nullptr, u".LOK", u"Alice");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(FileExists(LockPath().CStr()));
    EXPECT_EQ(VokTestNarrow(ReadFirstLine(LockPath().CStr()).CStr()), "Alice");

    // Without a window: refused after the wait, quietly.
    uint64_t start = GetTickCount64();
    EXPECT_EQ(CreateLockFile(m_file.CStr(), nullptr, u".LOK", u"Bob"), nullptr);
    // Two steps of 100 ms; the tick count moves in coarse steps under load.
    EXPECT_GE(LockTestMs(start), 150u);
    EXPECT_LT(LockTestMs(start), 1500u);
    EXPECT_TRUE(g_lockMessages.empty());

    // With a window: the holder is named; Cancel gives up.
    EXPECT_EQ(CreateLockFile(m_file.CStr(), kWindow, u".LOK", u"Bob"), nullptr);
    ASSERT_EQ(g_lockMessages.size(), 1u);
    std::string expected = "Unable to lock the file\n\n" + LockNarrow(m_file.CStr()) +
                           "\n\nThe file is already locked by Alice";
    EXPECT_EQ(g_lockMessages[0].text, expected);
    EXPECT_EQ(g_lockMessages[0].caption, "Problem");
    EXPECT_EQ(g_lockMessages[0].flags, uint32_t(MB_ICONERROR | MB_RETRYCANCEL));
    EXPECT_EQ(g_lockMessages[0].owner, kWindow);
    // The refused attempt must not have overwritten the holder's name.
    EXPECT_EQ(VokTestNarrow(ReadFirstLine(LockPath().CStr()).CStr()), "Alice");

    EXPECT_TRUE(ReleaseLockFile(first));
    // The pointer is passed by reference and cleared, so a released lock cannot be used again by
    // mistake.
    EXPECT_EQ(first, nullptr);
    EXPECT_FALSE(FileExists(LockPath().CStr()));
    VokFile* second = CreateLockFile(m_file.CStr(), nullptr, u".LOK", u"Bob");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(VokTestNarrow(ReadFirstLine(LockPath().CStr()).CStr()), "Bob");
    EXPECT_TRUE(ReleaseLockFile(second));
}

TEST_F(FileLockTest, RetryAfterTheHolderLeftTakesTheLock)
{
    SetWaitPeriod(50);
    // Static because the hook is a plain function pointer: its lambda cannot capture, but it can
    // reach a static.
    static VokFile* s_first;
    s_first = CreateLockFile(m_file.CStr(), nullptr, u".LOK", u"Alice");
    ASSERT_NE(s_first, nullptr);
    // 0 steps: the held lock is reported at once.
    g_lockOnMessage = [] { ReleaseLockFile(s_first); };
    g_lockAnswers = {IDRETRY};
    uint64_t start = GetTickCount64();
    // The first try fails and shows the message, the hook releases Alice's lock, and the prepared
    // Retry then succeeds without a second message.
    VokFile* second = CreateLockFile(m_file.CStr(), kWindow, u".LOK", u"Bob");
    ASSERT_NE(second, nullptr);
    EXPECT_LT(LockTestMs(start), 1000u);
    EXPECT_EQ(g_lockMessages.size(), 1u);
    EXPECT_TRUE(ReleaseLockFile(second));
}

TEST_F(FileLockTest, ALockThatDisappearsDuringTheWaitIsTakenWithoutAMessage)
{
    // Begin and end add to the same counter, so one wait with its cursor taken back makes two.
    int waits = 0;
    static int* s_waits;
    s_waits = &waits;
    FileLockServices services = {};
    services.beginWaitCursor = [](void*) { ++*s_waits; };
    services.endWaitCursor = [](void*) { ++*s_waits; };
    SetFileLockServices(&services);

    // The wait period is left at its default of 3000 ms, well above the 300 ms after which the
    // other thread lets go.
    VokFile* first = CreateLockFile(m_file.CStr(), nullptr, u".LOK", u"Alice");
    ASSERT_NE(first, nullptr);
    // A Win32 thread: Win32 calls need a thread the system knows.
    HANDLE releaser = CreateThread(nullptr, 0, &LockTestReleaseLater, &first, 0, nullptr);
    ASSERT_NE(releaser, nullptr);
    uint64_t start = GetTickCount64();
    VokFile* second = CreateLockFile(m_file.CStr(), kWindow, u".LOK", u"Bob");
    // The thread writes to the local variable first, so it has to be finished before the test goes
    // on.
    WaitForSingleObject(releaser, INFINITE);
    CloseHandle(releaser);
    ASSERT_NE(second, nullptr);
    // Less than the full wait period, so the wait ends once the lock is free instead of running to
    // its end.
    EXPECT_LT(LockTestMs(start), 2500u);
    EXPECT_TRUE(g_lockMessages.empty());
    // The first lock was free and showed no wait cursor; the one pair belongs to the second call.
    EXPECT_EQ(waits, 2);
    EXPECT_TRUE(ReleaseLockFile(second));
}

TEST_F(FileLockTest, OwnerTextDefaultsToTheUserName)
{
    SetWaitPeriod(0);
    // No user name known: an empty lock file, reported as unknown owner.
    VokFile* anonymous = CreateLockFile(m_file.CStr(), nullptr, u".LOK", nullptr);
    ASSERT_NE(anonymous, nullptr);
    EXPECT_EQ(CreateLockFile(m_file.CStr(), kWindow, u".LOK", nullptr), nullptr);
    ASSERT_EQ(g_lockMessages.size(), 1u);
    EXPECT_NE(g_lockMessages[0].text.find("locked by (nobody)"), std::string::npos);
    EXPECT_TRUE(ReleaseLockFile(anonymous));

    FileLockServices services = {};
    // The service is asked only for the owner text that the caller leaves out, here by passing
    // null.
    services.userName = [] { return VokText(u"Carol"); };
    SetFileLockServices(&services);
    VokFile* lock = CreateLockFile(m_file.CStr(), nullptr, u".LOK", nullptr);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(VokTestNarrow(ReadFirstLine(LockPath().CStr()).CStr()), "Carol");
    EXPECT_TRUE(ReleaseLockFile(lock));
}

TEST_F(FileLockTest, ALockThatCannotBeCreatedIsReported)
{
    VokText missing = m_folder + u"NoSuchFolder/PLANT.ITM";
    // The folder does not exist, so the lock cannot be created though nobody holds it. Without a
    // window the failure stays silent.
    EXPECT_EQ(CreateLockFile(missing.CStr(), nullptr, u".LOK", u"me"), nullptr);
    EXPECT_TRUE(g_lockMessages.empty());
    // Retry leads to a second attempt and a second message, and Cancel ends it.
    g_lockAnswers = {IDRETRY, IDCANCEL};
    EXPECT_EQ(CreateLockFile(missing.CStr(), kWindow, u".LOK", u"me"), nullptr);
    ASSERT_EQ(g_lockMessages.size(), 2u);
    // There is no holder to name, so the line "already locked by" is left out.
    EXPECT_EQ(g_lockMessages[1].text, "Unable to lock the file\n\n" + LockNarrow(missing.CStr()));

    // Quiet mode never retries.
    SetUiQuiet(true);
    EXPECT_EQ(CreateLockFile(missing.CStr(), kWindow, u".LOK", u"me"), nullptr);
}

TEST_F(FileLockTest, ReleaseOfAnEmptyOrVanishedLock)
{
    VokFile* none = nullptr;
    // Nothing to release counts as success, so callers may release without checking first.
    EXPECT_TRUE(ReleaseLockFile(none));

    VokFile* lock = CreateLockFile(m_file.CStr(), nullptr, u".LOK", u"me");
    ASSERT_NE(lock, nullptr);
    // Removes the file behind the back of the lock object. The release still succeeds, clears the
    // pointer and does not linger over a file that has gone.
    ASSERT_TRUE(DeleteFileW(reinterpret_cast<LPCWSTR>(lock->Path().CStr())));
    uint64_t start = GetTickCount64();
    EXPECT_TRUE(ReleaseLockFile(lock));
    EXPECT_EQ(lock, nullptr);
    EXPECT_LT(LockTestMs(start), 500u);
}

TEST_F(FileLockTest, WaitForLockFree)
{
    SetWaitPeriod(200);
    EXPECT_TRUE(WaitForLockFree(m_file.CStr(), nullptr, u".LOK"));

    VokFile* held = CreateLockFile(m_file.CStr(), nullptr, u".LOK", u"Alice");
    ASSERT_NE(held, nullptr);
    // Unlike CreateLockFile, this call shows its message even without a window, with a null owner.
    // The default Cancel makes it return false.
    EXPECT_FALSE(WaitForLockFree(m_file.CStr(), nullptr, u".LOK"));
    ASSERT_EQ(g_lockMessages.size(), 1u);
    // Here the holder comes first and the path second, the reverse of the message from
    // CreateLockFile.
    EXPECT_EQ(g_lockMessages[0].text, "The file is already locked by Alice\n\n" +
                                          LockNarrow(m_file.CStr()));
    EXPECT_EQ(g_lockMessages[0].owner, nullptr);
    EXPECT_TRUE(FileExists(LockPath().CStr()));

    // Points at the local variable, so the release in the hook clears held itself, as the last
    // check expects.
    static VokFile** s_held;
    s_held = &held;
    g_lockOnMessage = [] { ReleaseLockFile(*s_held); };
    g_lockAnswers = {IDRETRY};
    EXPECT_TRUE(WaitForLockFree(m_file.CStr(), kWindow, u".LOK"));
    EXPECT_EQ(held, nullptr);
}

TEST_F(FileLockTest, DeleteLockFilesAsksAboutEach)
{
    DynArray<VokText> paths;
    const char16_t* names[] = {u"A.LOK", u"Missing.LOK", u"B.LOK", u"C.LOK"};
    for (const char16_t* name : names) {
        VokText path = m_folder + name;
        // Compares the pointers, which is enough because name is copied from the same array.
        // Missing.LOK is listed but not created.
        if (name != names[1]) {
            ASSERT_TRUE(CreateEmptyFile(path.CStr()));
        }
        // Index -1 appends, so the positions match the order of names: 2 is B.LOK and 3 is C.LOK.
        paths.InsertAt(path, -1);
    }
    // The missing file raises no question, so the answers fall to A, B and C. A and C are deleted,
    // which gives the result 2.
    g_lockAnswers = {IDYES, IDNO, IDYES};
    EXPECT_EQ(DeleteLockFiles(paths, kWindow), 2);
    EXPECT_EQ(g_lockMessages.size(), 3u);
    EXPECT_EQ(g_lockMessages[0].text, "\"A.LOK\" is locked by (nobody)\n\nDelete it?");
    EXPECT_FALSE(FileExists(paths.At(0).CStr()));
    EXPECT_TRUE(FileExists(paths.At(2).CStr()));
    EXPECT_FALSE(FileExists(paths.At(3).CStr()));
}

TEST_F(FileLockTest, DeleteLockFilesAppliesAnAnswerToAll)
{
    struct Asked
    {
        bool offerAll;
    };
    static std::vector<Asked> s_asked;
    static int32_t s_answer;
    // Statics keep their content when the test is repeated in the same process.
    s_asked.clear();
    FileLockServices services = {};
    // With this service set, the question goes here and not to LockTestHandler. It always asks for
    // its answer to be applied to the rest.
    services.askApplyToAll = [](const char16_t*, const char16_t*, uint32_t, void*, bool offerAll,
                                bool* applyToAll) {
        s_asked.push_back({offerAll});
        *applyToAll = true;
        return s_answer;
    };
    SetFileLockServices(&services);

    DynArray<VokText> paths;
    for (const char16_t* name : {u"A.LOK", u"B.LOK", u"C.LOK"}) {
        VokText path = m_folder + name;
        ASSERT_TRUE(CreateEmptyFile(path.CStr()));
        paths.InsertAt(path, -1);
    }
    s_answer = IDNO;
    EXPECT_EQ(DeleteLockFiles(paths, kWindow), 0);
    // One No settles all three files, so nothing is deleted and no further question comes.
    ASSERT_EQ(s_asked.size(), 1u);
    EXPECT_TRUE(s_asked[0].offerAll);

    // Quiet mode leaves every lock alone.
    SetUiQuiet(true);
    EXPECT_EQ(DeleteLockFiles(paths, kWindow), 0);
    SetUiQuiet(false);

    s_answer = IDYES;
    EXPECT_EQ(DeleteLockFiles(paths, kWindow), 3);
    // One question from the first call and one from the last: the quiet call in between asked
    // nothing.
    EXPECT_EQ(s_asked.size(), 2u);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(FileExists(paths.At(i).CStr()));
}
