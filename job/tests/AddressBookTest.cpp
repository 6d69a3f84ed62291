/*
 * Tests the address book and the job information's estimate counter and project file, using real
 * files in the test folder. AddressBookTest covers ids, name lookup, text search, and saving and
 * loading; JobInfoFilesTest covers numbering and the project file. In both, a .LOK file beside the
 * data file shows who may write, so the tests check when it appears and when it goes. The fixtures
 * change program-wide state, namely the user's rights, the estimate folder and a database setting,
 * and put it back in TearDown.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <atomic>
#include <set>
#include <vector>

#include "app/UserInfo.h"
#include "database/VokDatabase.h"
#include "job/browser/AddressBookDatabase.h"
#include "job/jobinfo/JobInfo.h"
#include "job/tests/JobTestSupport.h"
#include "persist/FileLock.h"
#include "persist/IniFile.h"
#include "persist/iniStruct.h"
#include "persist/StoreArchive.h"

namespace {

// Runs each test as a user who may edit the address book. The rights belong to the shared current
// user, so SetUp keeps the old value before granting the right, and TearDown restores it even
// after a test has taken the right away.
class AddressBookTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        AddressBookDatabase::RegisterStoredClasses();
        UserInfo admin(UserInfo::AdministratorId);
        m_rights = CurrentUser().Rights();
        CurrentUser().SetRights(AddressBookDatabase::RightEditAddressBook,
                                AddressBookDatabase::RightEditAddressBook, admin);
    }
    void TearDown() override
    {
        UserInfo admin(UserInfo::AdministratorId);
        CurrentUser().SetRights(m_rights, AddressBookDatabase::RightEditAddressBook, admin);
        JobTestEnvironment::TearDown();
    }

    // A book with records of the given ids, named "Name <id>".
    static void Fill(AddressBookDatabase& book, std::vector<int32_t> ids)
    {
        for (int32_t id : ids) {
            // AddNew takes its id from nextId and leaves nextId one higher, so setting it first
            // chooses the id. After {1, 2, 7} the book's nextId is 8.
            book.nextId = id;
            AddressBookInfo* r = book.AddNew();
            r->texts[0].Format(u"Name %d", int(id));
        }
    }

    uint32_t m_rights = 0;
};

} // namespace

TEST_F(AddressBookTest, IdsAreGivenAndBrowsedInAscendingOrder)
{
    // In an empty book 0 means that there is no such record; real ids start at 1.
    AddressBookDatabase empty;
    EXPECT_EQ(0, empty.FirstId());
    EXPECT_EQ(0, empty.LastId());
    EXPECT_EQ(0, empty.PreviousId(3));
    EXPECT_EQ(0, empty.NextId(0));
    EXPECT_EQ(1, empty.AddNew()->id);
    EXPECT_EQ(2, empty.nextId);

    // Records out of id order: browsing follows the ids, not the array.
    AddressBookDatabase book;
    Fill(book, {5, 1, 2});
    EXPECT_EQ(1, book.FirstId());
    EXPECT_EQ(5, book.LastId());
    EXPECT_EQ(2, book.NextId(1));
    EXPECT_EQ(5, book.NextId(2));
    EXPECT_EQ(0, book.NextId(5));
    EXPECT_EQ(2, book.PreviousId(5));
    EXPECT_EQ(0, book.PreviousId(1));

    // The next id is one above the highest id left. Removing 5 from {1, 2, 5} leaves 2 as the
    // highest and gives 3; removing 2 leaves 5 and gives 6, so the gap is not filled.
    struct { int32_t removed; int32_t next; } cases[] = {{5, 3}, {2, 6}};
    for (auto& c : cases) {
        AddressBookDatabase b;
        Fill(b, {1, 2, 5});
        ASSERT_TRUE(b.Remove(b.FindById(c.removed)));
        b.RecomputeNextId();
        EXPECT_EQ(c.next, b.nextId) << c.removed;
        EXPECT_EQ(nullptr, b.FindById(c.removed));
        EXPECT_FALSE(b.Remove(nullptr));
    }
}

TEST_F(AddressBookTest, NamesAreFoundWithoutCaseButCompareWithIt)
{
    AddressBookDatabase book;
    AddressBookInfo* a = book.AddNew();
    AddressBookInfo* b = book.AddNew();
    a->texts[0] = u"Smith Ltd";
    b->texts[0] = u"SMITH LTD";
    // Both records match without case, and the earlier one is returned, even when the search is
    // spelled exactly like the later one.
    EXPECT_EQ(a->id, book.FindIdByName(u"smith ltd"));
    EXPECT_EQ(a->id, book.FindIdByName(u"SMITH LTD"));
    EXPECT_EQ(0, book.FindIdByName(u"Jones"));
    // With the ids made equal, the case of the names is the difference left between the two
    // records.
    b->id = a->id;
    EXPECT_FALSE(a->Equals(*b));

    // Numbers within a thousandth are equal.
    AddressBookInfo x(1), y(1);
    // These differ by 0.0008 and count as equal, though rounding to three decimals would give
    // 1.000 and 1.001. The difference is what is compared, not rounded values. The second pair is
    // 0.0011 apart and fails.
    x.number = 1.0004;
    y.number = 1.0012;
    EXPECT_TRUE(x.Equals(y));
    x.number = 1.0;
    y.number = 1.0011;
    EXPECT_FALSE(x.Equals(y));
}

TEST_F(AddressBookTest, SearchTriesTheFieldsInOrderWithEveryWord)
{
    AddressBookInfo r(1);
    r.texts[0] = u"Acme";
    r.texts[1] = u"12 Road, Smithfield";
    r.texts[10] = u"north road depot";
    r.texts[14] = u"smith rd";
    // Each result is the index of the first field that holds every search word, or -1. Words match
    // in any order, inside longer words and without case: "smith road" passes over field 10, which
    // lacks "smith", and finds "Road, Smithfield" in field 1. With nameOnly set, the match in
    // field 14 no longer counts. An empty search has no word to miss, so it gives field 0.
    struct { const char16_t* search; bool nameOnly; int32_t field; } cases[] = {
        {u"smith road", false, 1},
        {u"  ROAD  ", false, 10},   // field 10 comes before 1
        {u"smith rd", false, 14},
        {u"smith rd", true, -1},
        {u"acme", true, 0},
        {u"", false, 0},
        {u"nowhere", false, -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.field, r.FindText(c.search, c.nameOnly)) << VokTestNarrow(c.search);
}

TEST_F(AddressBookTest, BookSurvivesSaveAndReloadUnderItsLock)
{
    const std::u16string file = Path(u"address.vok");
    AddressBookDatabase book;
    book.SetFileOverride(file.c_str());
    // A missing file loads empty and records the path the lock is taken on.
    book.Load(nullptr, true);
    Fill(book, {1, 2, 7});
    book.At(1)->texts[1] = u"1 High Street\r\nTown";
    book.At(1)->extraText = u"kept";
    book.At(2)->number = 2.5;
    int32_t state = 0;
    // The state passed here goes back to Unlock, which ends this editor's lock. The save in
    // between takes and releases a level of its own.
    ASSERT_TRUE(book.LockForEdit(nullptr, state, false));
    EXPECT_TRUE(Exists(Path(u"address.LOK")));
    ASSERT_TRUE(book.Save(nullptr, false, false));
    // The save's own lock level does not end the editor's.
    EXPECT_TRUE(Exists(Path(u"address.LOK")));
    book.Unlock(state);
    EXPECT_FALSE(Exists(Path(u"address.LOK")));

    AddressBookDatabase again;
    again.SetFileOverride(file.c_str());
    ASSERT_TRUE(again.Load(nullptr, true));
    EXPECT_TRUE(again.Equals(book));
    // The highest id is 7, so the next free id must come back as 8.
    EXPECT_EQ(8, again.nextId);
    EXPECT_EQ("kept", VokTestNarrow(again.At(1)->extraText.CStr()));

    // Without the address-book right nothing is written.
    UserInfo admin(UserInfo::AdministratorId);
    // TearDown restores the right, so the test can leave it switched off.
    CurrentUser().SetRights(0, AddressBookDatabase::RightEditAddressBook, admin);
    // The fourth record exists in memory alone. The third book still reads three from the file,
    // which shows that the refused save left it untouched.
    again.AddNew()->texts[0] = u"Refused";
    EXPECT_FALSE(again.Save(nullptr, false, true));
    AddressBookDatabase third;
    third.SetFileOverride(file.c_str());
    ASSERT_TRUE(third.Load(nullptr, true));
    EXPECT_EQ(3, third.Count());
}

TEST_F(AddressBookTest, RecordOfAnotherClassIsDroppedOnLoading)
{
    const uint32_t otherClass = 91210501;
    // Registered so that the archive knows the class; the record is then dropped for being the
    // wrong kind of object, not for being unknown.
    TestJobObject::Register(otherClass);
    const std::u16string file = Path(u"address.vok");
    {
        // Writes a book by hand in the order that loading expects: the object, the next id, the
        // record count, then the records. The inner scope ends the archive before the book opens
        // the same file.
        StoreArchive out(file.c_str(), StoreArchive::Writing, 1, 0, nullptr, false,
                         StoreArchive::TextModeDefault);
        AddressBookDatabase shape;
        out.BeginObject(&shape);
        // The count includes the foreign record, so loading has to read past it to reach the last
        // one.
        int32_t next = 4, count = 3;
        out.Transfer(next);
        out.Transfer(count);
        AddressBookInfo first(1), last(3);
        first.texts[0] = u"First";
        last.texts[0] = u"Last";
        TestJobObject stranger(otherClass, 9);
        out.WriteObject(&first);
        out.WriteObject(&stranger);
        out.WriteObject(&last);
        out.EndObject();
        ASSERT_TRUE(out.CloseFile());
    }
    AddressBookDatabase book;
    book.SetFileOverride(file.c_str());
    ASSERT_TRUE(book.Load(nullptr, true));
    ASSERT_EQ(2, book.Count());
    EXPECT_EQ("First", VokTestNarrow(book.At(0)->texts[0].CStr()));
    // The last record moves up to index 1: the dropped one leaves no empty slot.
    EXPECT_EQ("Last", VokTestNarrow(book.At(1)->texts[0].CStr()));
    EXPECT_EQ(4, book.nextId);
}

// ---- the job information's shared files ------------------------------------------------

namespace {

// Points the estimate folder at the test folder and holds on to the setting that turns the counter
// file on. Both are shared by the whole program, so TearDown puts the setting back and clears the
// folder.
class JobInfoFilesTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        JobInfo::RegisterStoredClasses();
        JobInfo::SetEstimateFolder(m_folder.c_str());
        m_setting = &VokDatabase::Get()->setup.localSetting4;
        m_before = *m_setting;
    }
    void TearDown() override
    {
        *m_setting = m_before;
        JobInfo::SetEstimateFolder(nullptr);
        JobTestEnvironment::TearDown();
    }

    // Reads the counter straight from the file, without going through JobInfo, so a test sees what
    // was really written. The result is -1 when the entry is missing.
    int32_t CounterInFile()
    {
        int32_t value = -1;
        IniFile file(Path(u"ESTIMATE.INI").c_str());
        file.Add(new iniInteger(u"ESTIMATE", u"ESTNO", &value, -1));
        file.Read();
        return value;
    }

    int32_t* m_setting = nullptr;
    int32_t m_before = 0;
};

} // namespace

TEST_F(JobInfoFilesTest, EstimateNumbersComeFromTheCounterFile)
{
    JobInfo info;
    *m_setting = 0;
    // With the setting at 0, reserving and committing both succeed, but no number is given and no
    // file appears.
    EXPECT_EQ(1, info.ReserveEstimateNumber(nullptr));
    EXPECT_EQ(1, info.CommitEstimateNumber(true, nullptr));
    EXPECT_EQ(0, info.estimateNumber);
    EXPECT_FALSE(Exists(Path(u"ESTIMATE.INI")));

    *m_setting = 1;
    // Reserving takes the lock and offers the number after the one in the file; with no file yet
    // that is 1. The file is written on commit, which also releases the lock.
    ASSERT_EQ(1, info.ReserveEstimateNumber(nullptr));
    EXPECT_TRUE(Exists(Path(u"ESTIMATE.LOK")));
    EXPECT_EQ(1, info.estimateNumber);
    // A second reservation while one is pending changes nothing.
    EXPECT_EQ(0, info.ReserveEstimateNumber(nullptr));
    EXPECT_EQ(1, info.estimateNumber);
    EXPECT_EQ(1, info.CommitEstimateNumber(true, nullptr));
    EXPECT_FALSE(Exists(Path(u"ESTIMATE.LOK")));
    EXPECT_EQ(1, CounterInFile());
    // Nothing is pending any more, so a second commit reports 0.
    EXPECT_EQ(0, info.CommitEstimateNumber(true, nullptr));

    // Abandoned reservations hand the same number out again.
    ASSERT_EQ(1, info.ReserveEstimateNumber(nullptr));
    EXPECT_EQ(2, info.estimateNumber);
    // Committing with false gives up number 2 and leaves 1 in the file, so the next call gets 2
    // again.
    EXPECT_EQ(1, info.CommitEstimateNumber(false, nullptr));
    EXPECT_EQ(1, CounterInFile());
    // Reserves and commits in one call: the file already holds 2 when it returns.
    EXPECT_EQ(1, info.TakeNextEstimateNumber(nullptr));
    EXPECT_EQ(2, info.estimateNumber);
    EXPECT_EQ(2, CounterInFile());

    // Somebody else holds the counter: no number.
    VokFile* theirs = CreateLockFile(Path(u"ESTIMATE.INI").c_str(), nullptr, u".LOK", u"them");
    // Stands in for another user by creating the lock file that a reservation needs. The refusal
    // also resets the number from the earlier 2 to 0.
    ASSERT_NE(nullptr, theirs);
    EXPECT_EQ(0, info.ReserveEstimateNumber(nullptr));
    EXPECT_EQ(0, info.estimateNumber);
    ReleaseLockFile(theirs);
}

namespace {

// One thread's quota and results. Each thread writes to its own run, and the test reads them after
// waiting for both, so the vectors need no lock.
struct EstimateRun
{
    int perThread;
    std::vector<int32_t> got;
};

DWORD WINAPI EstimateThread(void* p)
{
    EstimateRun* run = static_cast<EstimateRun*>(p);
    for (int i = 0; i < run->perThread; ++i) {
        // A new record for each number, so the threads share nothing but the files and the lock
        // has to keep them apart.
        JobInfo info;
        // A number refused while the other thread holds the lock is asked again.
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (info.TakeNextEstimateNumber(nullptr) == 1 && info.estimateNumber > 0) {
                run->got.push_back(info.estimateNumber);
                break;
            }
            // Gives the other thread time to release the lock. A number still refused after 50
            // attempts is skipped, and the total in the test then falls short of 30.
            Sleep(5);
        }
    }
    return 0;
}

} // namespace

TEST_F(JobInfoFilesTest, TwoThreadsNeverGetTheSameEstimateNumber)
{
    *m_setting = 1;
    EstimateRun runs[2] = {{15, {}}, {15, {}}};
    HANDLE threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = CreateThread(nullptr, 0, EstimateThread, &runs[i], 0, nullptr);
    WaitForMultipleObjects(2, threads, TRUE, 60000);
    CloseHandle(threads[0]);
    CloseHandle(threads[1]);
    // A set drops duplicates, so 30 numbers handed out and 30 in the set mean that none was given
    // twice. The counter ending at 30 shows that none was lost on the way.
    std::set<int32_t> all(runs[0].got.begin(), runs[0].got.end());
    all.insert(runs[1].got.begin(), runs[1].got.end());
    EXPECT_EQ(30u, runs[0].got.size() + runs[1].got.size());
    EXPECT_EQ(30u, all.size());
    EXPECT_EQ(30, CounterInFile());
}

TEST_F(JobInfoFilesTest, ProjectFileIsWrittenOnlyUnderItsLock)
{
    JobInfo project;
    project.SetProjectFolder(m_folder.c_str());
    project.projectText = u"Hospital wing";
    project.restrictSpecs = 1;
    project.projectSpecs.InsertAt(new VokText(u"Low pressure"), 0);
    // Without the lock the save is refused and does not even create the file.
    EXPECT_FALSE(project.SaveProjectFile());
    EXPECT_FALSE(Exists(Path(u"Project.vok")));

    ASSERT_TRUE(project.LockProjectFile(nullptr));
    EXPECT_TRUE(Exists(Path(u"PROJECT.LOK")));
    // Another record of the same folder is refused while the lock stands.
    JobInfo other;
    other.SetProjectFolder(m_folder.c_str());
    EXPECT_FALSE(other.LockProjectFile(nullptr));
    EXPECT_FALSE(other.SaveProjectFile());
    // This record holds no lock, so its release must leave the other's in place; the save below
    // depends on that.
    other.UnlockProjectFile();
    // Locks nest: the inner release keeps the file locked.
    EXPECT_TRUE(project.LockProjectFile(nullptr));
    project.UnlockProjectFile();
    EXPECT_TRUE(project.HoldsProjectLock());
    ASSERT_TRUE(project.SaveProjectFile());
    project.UnlockProjectFile();
    EXPECT_FALSE(Exists(Path(u"PROJECT.LOK")));
    project.UnlockProjectFile();  // never below zero
    // Had the extra release taken the count to -1, this lock would raise it to 0 and not count as
    // held.
    EXPECT_TRUE(project.LockProjectFile(nullptr));
    project.UnlockProjectFile();

    JobInfo read;
    read.SetProjectFolder(m_folder.c_str());
    ASSERT_TRUE(read.LoadProjectFile(false));
    EXPECT_EQ("Hospital wing", VokTestNarrow(read.projectText.CStr()));
    // The restriction is saved along with the list, so a spec that is not listed is refused after
    // loading.
    EXPECT_TRUE(read.IsSpecAllowed(u"Low pressure"));
    EXPECT_FALSE(read.IsSpecAllowed(u"High pressure"));

    // A damaged file clears the record.
    WriteFile(Path(u"Project.vok"), "not a project");
    // The record still holds the values loaded above, so the empty text shows that a failed load
    // clears them and does not leave old data behind.
    EXPECT_FALSE(read.LoadProjectFile(false));
    EXPECT_TRUE(read.projectText.IsEmpty());
}
