/*
 * Exercises saving, loading and locking of a stored object against real files in a temporary
 * folder. The fixture redirects the current user's registry, sets a short lock wait and replaces
 * the message box and its texts, so a test can queue answers and read what was shown. A small
 * store with public switches stands in for a real class: the switches make it refuse a save, break
 * a write, change its version or do without lock files. Several stores on the same path play
 * different users, and what one writes makes the file time recorded by another out of date.
 */
#include "testing/VokTest.h"
#include "persist/StorableContainer.h"
#include "persist/FileLock.h"
#include "persist/RegistryKey.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "app/ProductKey.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const uint32_t kNoteStoreClassId = 99210301;
const char16_t kContainerTestRoot[] = u"Software\\KestromTest\\StorableContainerTest";

// A small stored object with a file of its own.
class NoteStore : public StorableContainer
{
public:
    explicit NoteStore(const VokText& file = VokText()) : m_file(file) {}

    // The factory handed to the registry. It makes a store with an empty file name.
    static Storable* Create() { return new NoteStore(); }

    uint32_t ClassId() const override { return kNoteStoreClassId; }
    VokText FileName() const override { return m_file; }
    int32_t DataVersion() const override { return m_version; }
    // Versions readable besides the current one. The caller gets a bare pointer without a length,
    // so -1 ends the list.
    const int32_t* AcceptedVersions() const override
    {
        static const int32_t older[] = {2, -1};
        return older;
    }
    bool UsesLockFile() const override { return m_useLocks; }
    bool MaySave(const char16_t* path, void* window, bool compress) override { return m_maySave; }
    // Must empty each field that Serialise fills, or a load that is refused would leave old values
    // behind.
    void ClearContent() override
    {
        m_number = 0;
        m_text.Clear();
    }
    // Keeps the stages in the order they arrive, so a test can compare the whole sequence.
    void OnStoreEvent(int32_t stage) override { m_events.push_back(stage); }

    // The same calls read and write, so their order is the file layout: changing it makes existing
    // files unreadable.
    void Serialise(StoreArchive& archive) override
    {
        archive.Transfer(m_number);
        archive.TransferText(m_text);
        // A header read on a writing stream is an error of the stream.
        if (archive.IsWriting() && m_breakWrite)
            archive.ReadObjectHeader(false, false);
        archive.EndObject();
    }

    VokText m_file;
    int32_t m_version = 3;
    bool m_useLocks = true;
    bool m_maySave = true;
    bool m_breakWrite = false;
    int32_t m_number = 0;
    VokText m_text;
    std::vector<int32_t> m_events;
};

// Messages shown and answers still to give, shared by the handler and the tests. SetUp empties
// both, so nothing carries over from one test to the next.
std::vector<std::string> g_containerMessages;
std::vector<int32_t> g_containerAnswers;

// Takes the place of the message box: records "caption: text" and gives the next queued answer.
// With no answer left it cancels, so a prompt nobody expected cannot keep a test waiting.
int32_t ContainerTestHandler(const UiMessageRequest& request)
{
    std::string text;
    // Characters beyond ASCII become '?', which keeps the recorded messages plain narrow strings.
    for (const char16_t* s = request.text; *s; ++s)
        text += *s < 0x80 ? char(*s) : '?';
    std::string caption;
    for (const char16_t* s = request.caption; *s; ++s)
        caption += *s < 0x80 ? char(*s) : '?';
    g_containerMessages.push_back(caption + ": " + text);
    if (g_containerAnswers.empty())
        return IDCANCEL;
    int32_t answer = g_containerAnswers.front();
    g_containerAnswers.erase(g_containerAnswers.begin());
    return answer;
}

// Fixed texts let the tests compare whole messages. Other ids give null.
const char16_t* ContainerTestTexts(int32_t id)
{
    switch (id) {
    case 6548:
        return u"Changed by another user:";
    case 6549:
        return u"Not saved";
    case 5961:
        return u"Locked";
    case 3337:
        return u"Cannot edit now.";
    case 1729:
        return u"Cannot lock.";
    default:
        return nullptr;
    }
}

// A file that cannot be opened yields a marker instead of an empty string, so it is not mistaken
// for an empty file.
std::string ContainerFileBytes(const VokText& path)
{
    VokFile file(path.CStr());
    if (!file.Open(VokFile::ModeRead))
        return "(missing)";
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(bytes.data(), bytes.size());
    return bytes;
}

// A failed ASSERT leaves only this helper; the calling test goes on.
void ContainerWriteBytes(const VokText& path, const std::string& bytes)
{
    VokFile file(path.CStr());
    ASSERT_TRUE(file.Open(VokFile::ModeWrite));
    file.Write(bytes.data(), bytes.size());
    ASSERT_TRUE(file.Close());
}

// Stands for a window where a test wants messages. Only its being non-null counts, since the test
// handler shows nothing.
void* const kOwner = reinterpret_cast<void*>(0x4321);

// A fresh folder; the current user's registry redirected into a key of the
// test's own, with a short lock wait period.
class StorableContainerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StorableRegistry* registry = StorableRegistry::Instance();
        // The registry outlives the single test, so the class is registered by the first one only.
        if (!registry->HasClass(kNoteStoreClassId))
            RegisterStorableClass(registry, &NoteStore::Create, kNoteStoreClassId, u"NoteStore");

        char16_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        m_folder = temp;
        m_folder.ReplaceChar(u'\\', u'/');
        m_folder.EnsureLast(u'/', false);
        // The process id keeps test runs that overlap out of each other's folder. The delete that
        // follows clears what an aborted run with the same id left.
        m_folder.AppendFormat(u"ContainerTest%u/", unsigned(GetCurrentProcessId()));
        VokFile::DeleteTree(m_folder.CStr(), false);
        VokFile dir(m_folder.CStr());
        ASSERT_TRUE(dir.CreateFolder(false, nullptr));
        m_file = m_folder + u"Notes.VOK";
        // The lock file lies beside the data file and differs only in its extension.
        m_lockFile = m_folder + u"Notes.LOK";

        // Has to come before the redirect: afterwards HKEY_CURRENT_USER means the test key itself,
        // and the path would be looked up inside it.
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kContainerTestRoot));
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kContainerTestRoot),
                                  0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_user, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, m_user), ERROR_SUCCESS);
        // Written after the redirect, so the setting goes into the test's key and not into the
        // user's own. The 200 ms let a refused lock fail quickly.
        SetWaitPeriod(200);

        g_containerMessages.clear();
        g_containerAnswers.clear();
        m_oldHandler = SetUiMessageHandler(&ContainerTestHandler);
        m_oldTexts = SetUiTextSource(&ContainerTestTexts);
    }

    void TearDown() override
    {
        SetUiMessageHandler(m_oldHandler);
        SetUiTextSource(m_oldTexts);
        // The redirect ends first, so that the path in the delete below is again seen from the
        // real root.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        // The key is null when SetUp stopped before creating it.
        if (m_user)
            RegCloseKey(m_user);
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kContainerTestRoot));
        VokFile::DeleteTree(m_folder.CStr(), false);
    }

    static void SetWaitPeriod(uint32_t ms)
    {
        RegistryKey key(GetProductRegistryKey(u"COMMON", true).CStr(), RegistryKey::ForWriting);
        ASSERT_TRUE(key.SetDword(u"WaitLockPeriod", ms));
    }

    // Saves a store with the values into the test file.
    void WriteNotes(int32_t number, const char16_t* text)
    {
        // A store of its own acts as another user: other stores keep the file time they recorded
        // before this write.
        NoteStore store(m_file);
        store.m_number = number;
        store.m_text = text;
        ASSERT_TRUE(store.SaveTo(m_file.CStr(), nullptr, false, true, false));
    }

    VokText m_folder;
    VokText m_file;
    VokText m_lockFile;
    HKEY m_user = nullptr;
    UiMessageHandler m_oldHandler = nullptr;
    UiTextSource m_oldTexts = nullptr;
};

} // namespace

TEST_F(StorableContainerTest, SavedContentLoadsBack)
{
    NoteStore out(m_file);
    out.m_number = 42;
    out.m_text = u"hello";
    out.MarkChanged();
    EXPECT_TRUE(out.IsModified());
    ASSERT_TRUE(out.Save(nullptr, false, false));
    EXPECT_FALSE(out.IsModified());
    EXPECT_EQ(VokTestNarrow(out.Path().CStr()), VokTestNarrow(m_file.CStr()));
    EXPECT_FALSE(out.FileTime().IsNull());
    // Only the stage before the save is reported, once.
    EXPECT_EQ(out.m_events, std::vector<int32_t>{StorableContainer::BeforeSave});
    EXPECT_FALSE(FileExists(m_lockFile.CStr()));
    EXPECT_EQ(out.LockCount(), 0);
    // The data version leads the file.
    std::string bytes = ContainerFileBytes(m_file);
    ASSERT_GE(bytes.size(), 4u);
    // The lowest byte of the version comes first, so version 3 shows up as a leading 3.
    EXPECT_EQ(bytes[0], 3);

    NoteStore in(m_file);
    // Loading has to replace this, not leave it or add to it.
    in.m_text = u"stale";
    ASSERT_TRUE(in.Load(nullptr, false));
    EXPECT_EQ(in.m_number, 42);
    EXPECT_EQ(VokTestNarrow(in.m_text.CStr()), "hello");
    EXPECT_EQ(in.m_events, std::vector<int32_t>{StorableContainer::AfterLoad});
    EXPECT_FALSE(in.IsModified());
    EXPECT_NE(in.ChangeTick(), 0u);
    // Both sides recorded the time of the same write. That is why the check for a change below
    // finds none.
    EXPECT_EQ(in.FileTime().Get(), out.FileTime().Get());
    EXPECT_FALSE(in.FileChangedOnDisk());
}

TEST_F(StorableContainerTest, VersionsAreAcceptedOrRefused)
{
    struct Case
    {
        int32_t written;
        // With the reader at version 3, 3 is its own, 2 is in its list of older ones, 1 is in
        // neither, and 4 is newer than it knows.
        bool loads;
    } cases[] = {{3, true}, {2, true}, {1, false}, {4, false}};
    for (const Case& c : cases) {
        NoteStore out(m_file);
        // Only the writer pretends to another version; the reader made below keeps 3.
        out.m_version = c.written;
        out.m_number = 7;
        ASSERT_TRUE(out.SaveTo(m_file.CStr(), nullptr, false, true, false));
        NoteStore in(m_file);
        EXPECT_EQ(in.Load(nullptr, false), c.loads) << c.written;
        EXPECT_EQ(in.m_number, c.loads ? 7 : 0) << c.written;
    }
    // Without a window nothing was shown.
    EXPECT_TRUE(g_containerMessages.empty());
}

TEST_F(StorableContainerTest, AMissingFileLoadsQuietlyAsAnEmptyContainer)
{
    NoteStore store(m_file);
    // False without a message, even with a window: a missing file is a normal start and not a
    // failed load, so later saves stay allowed.
    EXPECT_FALSE(store.Load(kOwner, true));
    EXPECT_TRUE(g_containerMessages.empty());
    EXPECT_EQ(VokTestNarrow(store.Path().CStr()), VokTestNarrow(m_file.CStr()));
    EXPECT_FALSE(store.LoadFailed());
    EXPECT_FALSE(store.FileChangedOnDisk());

    // A file that appeared since counts as changed.
    WriteNotes(1, u"other");
    EXPECT_TRUE(store.FileChangedOnDisk());
    // A file deleted since counts as unchanged.
    ASSERT_TRUE(store.Load(nullptr, false));
    ASSERT_TRUE(DeleteFileW(reinterpret_cast<LPCWSTR>(m_file.CStr())));
    EXPECT_FALSE(store.FileChangedOnDisk());

    // The recorded path lets the save create the file.
    store.m_number = 5;
    // Save gets no path argument. It works here because the failed load still recorded the path.
    EXPECT_TRUE(store.Save(nullptr, false, false));
    NoteStore check(m_file);
    ASSERT_TRUE(check.Load(nullptr, false));
    EXPECT_EQ(check.m_number, 5);
}

TEST_F(StorableContainerTest, AFileThatFailedToLoadIsNeverSavedOver)
{
    WriteNotes(9, u"precious");
    std::string good = ContainerFileBytes(m_file);
    // Cut the file inside its text: the object no longer fits.
    std::string damaged = good.substr(0, good.size() - 3);
    ContainerWriteBytes(m_file, damaged);

    NoteStore store(m_file);
    EXPECT_FALSE(store.Load(nullptr, false));
    EXPECT_TRUE(store.LoadFailed());
    EXPECT_EQ(VokTestNarrow(store.Path().CStr()), VokTestNarrow(m_file.CStr()));
    store.m_text = u"partial";
    // Forcing overrides a change made by others, but not a failed load: the damaged file may still
    // hold data that this store never got.
    EXPECT_FALSE(store.Save(nullptr, false, true));
    EXPECT_FALSE(store.SaveTo(m_file.CStr(), nullptr, false, true, true));
    EXPECT_EQ(ContainerFileBytes(m_file), damaged);
    EXPECT_FALSE(FileExists(m_lockFile.CStr()));

    // Elsewhere it may be saved.
    VokText copy = m_folder + u"Copy.VOK";
    // The refusal is tied to the path that failed, not to the store, so its content can still be
    // rescued into another file.
    EXPECT_TRUE(store.SaveTo(copy.CStr(), nullptr, false, true, false));
}

TEST_F(StorableContainerTest, AFailedSaveLeavesTheOldFile)
{
    WriteNotes(1, u"old");
    std::string before = ContainerFileBytes(m_file);

    NoteStore store(m_file);
    ASSERT_TRUE(store.Load(nullptr, false));
    store.m_text = u"new";
    store.m_breakWrite = true;
    // One answer for the message about the failed write.
    g_containerAnswers = {IDOK};
    // The stream fails only after number and text have been transferred, so the old file must
    // still be whole at that point. Lock file and lock level have to be given back on this path
    // too.
    EXPECT_FALSE(store.Save(kOwner, false, false));
    EXPECT_EQ(ContainerFileBytes(m_file), before);
    EXPECT_FALSE(FileExists(m_lockFile.CStr()));
    EXPECT_EQ(store.LockCount(), 0);

    // Refused by the class: nothing is written either.
    store.m_breakWrite = false;
    store.m_maySave = false;
    EXPECT_FALSE(store.Save(kOwner, false, false));
    EXPECT_EQ(ContainerFileBytes(m_file), before);

    // A target that cannot be written.
    store.m_maySave = true;
    // The folder in this path does not exist, and saving does not create it.
    VokText nowhere = m_folder + u"Missing/Notes.VOK";
    EXPECT_FALSE(store.SaveTo(nowhere.CStr(), nullptr, false, true, false));
}

TEST_F(StorableContainerTest, ASaveOverAFileChangedByOthersIsRefusedUnlessForced)
{
    WriteNotes(1, u"first");
    NoteStore mine(m_file);
    ASSERT_TRUE(mine.Load(nullptr, false));
    WriteNotes(2, u"theirs");
    // The file time recorded by the load no longer matches that of the other store's write.
    EXPECT_TRUE(mine.FileChangedOnDisk());

    mine.m_text = u"mine";
    EXPECT_FALSE(mine.Save(kOwner, false, false));
    ASSERT_EQ(g_containerMessages.size(), 1u);
    EXPECT_EQ(g_containerMessages[0],
              "Not saved: Changed by another user:\n\n" + VokTestNarrow(m_file.CStr()));
    NoteStore check(m_file);
    ASSERT_TRUE(check.Load(nullptr, false));
    EXPECT_EQ(VokTestNarrow(check.m_text.CStr()), "theirs");

    // The forced save also records the new file time. Without that, the next save would take the
    // store's own write for someone else's.
    EXPECT_TRUE(mine.Save(kOwner, false, true));
    ASSERT_TRUE(check.Load(nullptr, false));
    EXPECT_EQ(VokTestNarrow(check.m_text.CStr()), "mine");
    EXPECT_FALSE(mine.FileChangedOnDisk());
}

namespace {

struct ContainerRival
{
    // Must stay alive until the thread has ended, as must the struct itself, since both are used
    // through plain pointers.
    NoteStore* store;
    bool saved;
};

// Holds the lock a while, saves its own content under it and releases it.
DWORD WINAPI ContainerRivalSaves(void* p)
{
    // The main thread reads the result only after waiting for this thread, so the struct needs no
    // lock of its own.
    ContainerRival* rival = static_cast<ContainerRival*>(p);
    // Gives the main thread time to reach its own save and start waiting for the lock.
    Sleep(300);
    rival->store->m_text = u"theirs";
    // The store already holds the lock here, so its save must not wait for itself.
    rival->saved = rival->store->SaveTo(rival->store->FileName().CStr(), nullptr, false, true, false);
    rival->store->Unlock();
    return 0;
}

} // namespace

TEST_F(StorableContainerTest, TheCheckForChangesWaitsForTheLock)
{
    // The wait must be longer than the 300 ms the rival holds the lock. With the 200 ms from SetUp
    // the save would fail for want of a lock, and the check for changes would not be tested.
    SetWaitPeriod(5000);
    WriteNotes(1, u"first");
    NoteStore mine(m_file);
    ASSERT_TRUE(mine.Load(nullptr, false));

    // Another user holds the lock now and writes while this save waits for it.
    NoteStore theirs(m_file);
    // Taken before the thread starts, so that the save below cannot get the lock first.
    ASSERT_TRUE(theirs.Lock(m_file.CStr(), nullptr, true));
    ContainerRival rival = {&theirs, false};
    HANDLE thread = CreateThread(nullptr, 0, &ContainerRivalSaves, &rival, 0, nullptr);
    ASSERT_NE(thread, nullptr);

    mine.m_text = u"mine";
    // The file is still unchanged when this call begins. A check made before the wait would pass
    // and then overwrite "theirs"; only one made under the lock sees the rival's write.
    bool saved = mine.Save(kOwner, false, false);
    // Also keeps this function's locals alive until the thread is done with them.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_TRUE(rival.saved);
    EXPECT_FALSE(saved);
    NoteStore check(m_file);
    ASSERT_TRUE(check.Load(nullptr, false));
    EXPECT_EQ(VokTestNarrow(check.m_text.CStr()), "theirs");
    EXPECT_FALSE(FileExists(m_lockFile.CStr()));
}

TEST_F(StorableContainerTest, LockLevelsShareOneLockFile)
{
    NoteStore first(m_file);
    EXPECT_TRUE(first.Lock(m_file.CStr(), nullptr, true));
    EXPECT_TRUE(first.Lock(m_file.CStr(), nullptr, true));
    // Each Lock adds a level, but there is only one lock file, and it stays until the last level
    // is gone.
    EXPECT_EQ(first.LockCount(), 2);
    EXPECT_TRUE(FileExists(m_lockFile.CStr()));

    // A second holder is refused, and told so with a window.
    NoteStore second(m_file);
    EXPECT_FALSE(second.Lock(m_file.CStr(), nullptr, true));
    // A refused Lock still counts a level, so the caller has to match it with an Unlock. That
    // Unlock returns false because it gives up no lock file.
    EXPECT_EQ(second.LockCount(), 1);
    EXPECT_FALSE(second.Unlock());
    EXPECT_EQ(second.LockCount(), 0);
    // Cancel ends the waiting at the first message, OK closes the second one, which reports the
    // failure.
    g_containerAnswers = {IDCANCEL, IDOK};
    EXPECT_FALSE(second.Lock(m_file.CStr(), kOwner, false));
    second.Unlock();
    ASSERT_EQ(g_containerMessages.size(), 2u);
    EXPECT_EQ(g_containerMessages[1],
              "Locked: " + VokTestNarrow(m_file.CStr()) + "\n\nCannot lock.");

    // False means that a level remains; true comes with the removal of the file.
    EXPECT_FALSE(first.Unlock());
    EXPECT_TRUE(FileExists(m_lockFile.CStr()));
    EXPECT_TRUE(first.Unlock());
    EXPECT_FALSE(FileExists(m_lockFile.CStr()));
    // One Unlock too many is harmless: it returns false and the count stays at 0.
    EXPECT_FALSE(first.Unlock());
    EXPECT_EQ(first.LockCount(), 0);
    // State 1 marks an edit that took no lock, so there is nothing to release and the call
    // succeeds.
    EXPECT_TRUE(first.Unlock(1));

    EXPECT_TRUE(second.Lock(m_file.CStr(), nullptr, true));
    EXPECT_TRUE(second.Unlock());
}

TEST_F(StorableContainerTest, LockForEditTakesALevelAndReloadsAChangedFile)
{
    NoteStore never(m_file);
    int32_t state = 0;
    // A store that was never loaded or saved cannot be locked for editing.
    EXPECT_FALSE(never.LockForEdit(nullptr, state, true));

    NoteStore unlocked(m_file);
    unlocked.m_useLocks = false;
    EXPECT_TRUE(unlocked.LockForEdit(nullptr, state, true));
    EXPECT_FALSE(FileExists(m_lockFile.CStr()));

    WriteNotes(1, u"first");
    NoteStore store(m_file);
    ASSERT_TRUE(store.Load(nullptr, false));
    WriteNotes(2, u"second");
    state = 0;
    // The store still holds 1 from its load. Once locked, it notices the newer file and reloads,
    // so the edit starts from 2.
    ASSERT_TRUE(store.LockForEdit(nullptr, state, true));
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(FileExists(m_lockFile.CStr()));
    EXPECT_EQ(store.m_number, 2);
    // Passing on the state that LockForEdit left lets the same call end both kinds of edit,
    // whether a level was taken or not.
    EXPECT_TRUE(store.Unlock(state));
    EXPECT_FALSE(FileExists(m_lockFile.CStr()));

    // A read-only edit takes no lock.
    state = 1;
    EXPECT_TRUE(store.LockForEdit(nullptr, state, true));
    EXPECT_FALSE(FileExists(m_lockFile.CStr()));

    // Locked by another: refused, read-only, nothing kept.
    NoteStore other(m_file);
    ASSERT_TRUE(other.Lock(m_file.CStr(), nullptr, true));
    state = 0;
    // Unlike a plain Lock, a refused edit keeps no level. It sets the state to read-only, so a
    // later Unlock with that state gives nothing back.
    EXPECT_FALSE(store.LockForEdit(nullptr, state, true));
    EXPECT_EQ(state, 1);
    EXPECT_EQ(store.LockCount(), 0);
    EXPECT_TRUE(other.Unlock());

    // A reload that fails gives the level back and keeps what was held.
    std::string bytes = ContainerFileBytes(m_file);
    // The cut file also has a new time, which is what makes the next edit try to reload it.
    ContainerWriteBytes(m_file, bytes.substr(0, bytes.size() - 3));
    state = 0;
    EXPECT_FALSE(store.LockForEdit(nullptr, state, true));
    EXPECT_EQ(state, 1);
    EXPECT_EQ(store.LockCount(), 0);
    EXPECT_FALSE(FileExists(m_lockFile.CStr()));
    // The failed reload must not clear what was in memory, as that may be the last good copy.
    // Saving it over the damaged file is still refused.
    EXPECT_EQ(store.m_number, 2);
    EXPECT_EQ(VokTestNarrow(store.m_text.CStr()), "second");
    EXPECT_TRUE(store.LoadFailed());
    EXPECT_FALSE(store.Save(nullptr, false, true));
}

TEST_F(StorableContainerTest, ALockHeldAtDestructionStaysBehind)
{
    {
        NoteStore holder(m_file);
        ASSERT_TRUE(holder.Lock(m_file.CStr(), nullptr, true));
        // A store's own lock does not count as one held elsewhere.
        EXPECT_FALSE(holder.IsLockedElsewhere(nullptr));
    }
    EXPECT_TRUE(FileExists(m_lockFile.CStr()));
    NoteStore other(m_file);
    EXPECT_TRUE(other.IsLockedElsewhere(nullptr));
    // The notice appears even though no window was passed, unlike the quiet failures of Load and
    // Lock.
    EXPECT_EQ(g_containerMessages.size(), 1u);
    other.m_useLocks = false;
    EXPECT_FALSE(other.IsLockedElsewhere(nullptr));

    // ResetState drops the handle the same way.
    VokFile stale(m_lockFile.CStr());
    // The leftover has no holder to remove it, and while it exists the Lock below would be
    // refused.
    ASSERT_TRUE(stale.Delete(false, nullptr));
    NoteStore again(m_file);
    ASSERT_TRUE(again.Lock(m_file.CStr(), nullptr, true));
    // Forgets path and lock in memory but leaves the lock file on disk, so others remain locked
    // out.
    again.ResetState();
    EXPECT_FALSE(again.HoldsLock());
    EXPECT_TRUE(again.Path().IsEmpty());
    EXPECT_TRUE(FileExists(m_lockFile.CStr()));
}

TEST_F(StorableContainerTest, StateIsCopied)
{
    WriteNotes(1, u"x");
    NoteStore a(m_file);
    ASSERT_TRUE(a.Load(nullptr, false));
    uint32_t tick = a.MarkChanged();
    NoteStore b;
    b.CopyState(&a);
    // Null is accepted and leaves the state copied just before as it is.
    b.CopyState(nullptr);
    EXPECT_EQ(VokTestNarrow(b.Path().CStr()), VokTestNarrow(m_file.CStr()));
    EXPECT_EQ(b.FileTime().Get(), a.FileTime().Get());
    EXPECT_TRUE(b.IsModified());
    EXPECT_EQ(b.ChangeTick(), tick);
    // The copy constructor, unlike CopyState, takes over neither path nor change mark: the new
    // store starts as one not yet tied to a file.
    NoteStore c(a);
    EXPECT_TRUE(c.Path().IsEmpty());
    EXPECT_FALSE(c.IsModified());
}
