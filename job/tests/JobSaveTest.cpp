/*
 * Checks saving, reopening, renaming and moving jobs against real files in the test folder. Each
 * test fills a sample job, saves it, and then judges later operations by file bytes, by which
 * files exist and by the fields of a job read back. Failures are provoked in two ways: by a switch
 * that makes the next write fail, and by making the whole folder immutable through a native Linux
 * call. Lock files are checked along with the jobs, since they have to follow a job to its new
 * name or folder.
 */
#include "testing/VokTest.h"

#include "item/ItemStruct.h"
#include "item/JobInfoStatus.h"
#include "job/document/JobClasses.h"
#include "job/document/ManualNestJob.h"
#include "job/tests/JobArchiveFixture.h"
#include "persist/ArchiveMonitor.h"
#include "testing/patternbench/PatternBench.h"
#include "views/layout/Layout3DObj.h"

// Returns nonzero only if the flag was really changed; on is 1 to set it and 0 to clear it. The
// path must be a Unix path, not a Windows one.
extern "C" int JobTestSetImmutable(const char* unixPath, int on);

namespace {

// Makes the folder immutable for the scope: no file can be made, renamed or
// deleted in it.
class ImmutableFolder
{
public:
    // Asks Wine for the Unix path of the folder. The function is looked up at run time because
    // only Wine's kernel32 exports it; where it is absent m_set stays false and the folder is left
    // alone.
    explicit ImmutableFolder(const std::u16string& folder)
    {
        typedef char*(CDECL * UnixName)(LPCWSTR);
        auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(reinterpret_cast<LPCWSTR>(u"kernel32.dll")),
                           "wine_get_unix_file_name")));
        char* name = unixName ? unixName(reinterpret_cast<LPCWSTR>(folder.c_str())) : nullptr;
        if (name) {
            // The name is copied before it is freed, because the destructor needs the path again.
            // Wine allocates it on the process heap and leaves freeing it to the caller.
            m_path = name;
            HeapFree(GetProcessHeap(), 0, name);
            m_set = JobTestSetImmutable(m_path.c_str(), 1) != 0;
        }
    }
    // Lifts the flag only if it was set here. This has to happen before TearDown, as nothing in an
    // immutable folder can be deleted.
    ~ImmutableFolder()
    {
        if (m_set)
            JobTestSetImmutable(m_path.c_str(), 0);
    }
    bool IsSet() const { return m_set; }

private:
    std::string m_path;
    bool m_set = false;
};

class JobSaveTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        InstallPatternBench();
        RegisterJobClasses();
        RegisterTestNestClasses();
        m_database = new BenchDatabase(false);
        // It stands for the main database: opens do not look for its folder.
        m_database->Database().SetArchived(false);
        m_quiet.SetQuiet(true);
    }
    void TearDown() override
    {
        delete m_database;
        JobTestEnvironment::TearDown();
    }

    bool Open(ManualNestJob& job, const std::u16string& path)
    {
        return job.OpenFile(nullptr, -1, path.c_str(), nullptr, 0, 0, 0, 0, &m_quiet);
    }

    // Counts every file in the folder, lock files and backups included, so a leftover of any name
    // shows up as a changed count. Directories are left out, which also drops the "." and ".."
    // entries.
    int FilesInFolder()
    {
        WIN32_FIND_DATAW data;
        const std::u16string pattern = m_folder + u"*";
        HANDLE find = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &data);
        int count = 0;
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ++count;
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return count;
    }

    BenchDatabase* m_database = nullptr;
    ArchiveMonitor m_quiet;
};

TEST_F(JobSaveTest, SavedJobsOpenBackInEveryKind)
{
    const char16_t* names[] = {u"Full.KVJ", u"Lean.QLJ", u"Archived.TQJ"};
    // Runs parallel to names. The archived job is filled with the same kind as the full one, so
    // only its file name sets it apart.
    const int32_t kinds[] = {0, JobKindLean, 0};
    for (int k = 0; k < 3; ++k) {
        ManualNestJob job;
        FillSampleJob(job, kinds[k]);
        const std::u16string path = Path(names[k]);
        job.SetFileName(path.c_str());
        ASSERT_TRUE(job.Save(nullptr, path.c_str(), 1, -1)) << k;
        EXPECT_FALSE(Exists(Path(u"Full.OLD")));

        ManualNestJob back;
        ASSERT_TRUE(Open(back, path)) << k << VokTestNarrow(m_quiet.Messages().CStr());
        EXPECT_EQ(job.items.Count(), back.items.Count()) << k;
        EXPECT_EQ(job.sheetArchives.Count(), back.sheetArchives.Count()) << k;
        EXPECT_EQ(job.layouts3D.Count(), back.layouts3D.Count()) << k;
        EXPECT_EQ(job.nextObjectId, back.nextObjectId) << k;
        EXPECT_EQ(job.info.archive, back.info.archive) << k;
        for (int32_t i = 0; i < job.items.Count(); ++i)
            EXPECT_EQ(job.items.At(i)->GetPatternNumber(), back.items.At(i)->GetPatternNumber());
        // Saving what was read and reading it again changes nothing more.
        ASSERT_TRUE(back.Save(nullptr, path.c_str(), 1, -1));
        // The bytes compared are those of the second and third save, both made from a job that was
        // read. The first save, made from the job built in memory, may differ from them.
        const std::string second = ReadFile(path);
        ManualNestJob again;
        ASSERT_TRUE(Open(again, path));
        ASSERT_TRUE(again.Save(nullptr, path.c_str(), 1, -1));
        EXPECT_TRUE(second == ReadFile(path)) << k;
    }
}

TEST_F(JobSaveTest, AFailedWriteLeavesTheOldFileByteForByte)
{
    ManualNestJob job;
    FillSampleJob(job, 0);
    const std::u16string path = Path(u"Plant.KVJ");
    job.SetFileName(path.c_str());
    ASSERT_TRUE(job.Save(nullptr, path.c_str(), 1, -1));
    const std::string before = ReadFile(path);
    // Taken after the good save, so the count already includes the job file and any failed save
    // must come back to exactly this number.
    const int files = FilesInFolder();

    // A full disk: the write fails after the job was written.
    job.info.reference = u"changed";
    // Affects one write only: the last save of this test succeeds without the switch being reset.
    ManualNestJobFailNextWrite(true);
    EXPECT_FALSE(job.Save(nullptr, path.c_str(), 1, -1));
    EXPECT_TRUE(before == ReadFile(path));
    EXPECT_EQ(files, FilesInFolder());          // no temporary file, no backup left
    EXPECT_FALSE(Exists(Path(u"Plant.OLD")));

    // A folder nobody may write to.
    {
        // The inner block limits the flag's life. It is lifted at the closing brace, before the
        // stale backup is written and the last save needs the folder.
        ImmutableFolder locked(m_folder);
        // Setting the flag takes Wine, a file system that supports it and sufficient rights.
        // Without them the test stops here instead of running the save against an ordinary folder.
        ASSERT_TRUE(locked.IsSet());
        EXPECT_FALSE(job.Save(nullptr, path.c_str(), 1, -1));
        EXPECT_TRUE(before == ReadFile(path));
    }
    EXPECT_EQ(files, FilesInFolder());

    // A stale backup from an interrupted save goes; the next save succeeds.
    WriteFile(Path(u"Plant.OLD"), "stale");
    EXPECT_TRUE(job.Save(nullptr, path.c_str(), 1, -1));
    EXPECT_FALSE(Exists(Path(u"Plant.OLD")));
    // The reference changed before the failed saves reaches the disk only now, so the bytes must
    // differ.
    EXPECT_FALSE(before == ReadFile(path));
}

TEST_F(JobSaveTest, SaveAsRenamesWithinAKindAndCopiesAcrossKinds)
{
    const std::u16string first = Path(u"A12.KVJ");
    ManualNestJob job;
    FillSampleJob(job, 0);
    job.SetFileName(first.c_str());
    ASSERT_TRUE(job.Save(nullptr, first.c_str(), 0, -1));
    // Opened from its own file and then locked, so that the SaveAs calls start with a lock file
    // that has to move too.
    ASSERT_TRUE(Open(job, first));
    ASSERT_EQ(1, job.Lock(nullptr));
    EXPECT_TRUE(Exists(Path(u"A12.KLK")));

    // Another name of the same kind: the file, and its lock, move.
    ASSERT_TRUE(job.SaveAs(nullptr, -1, Path(u"B7.KVJ").c_str(), 0));
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(Path(u"B7.KVJ")));
    EXPECT_FALSE(Exists(Path(u"A12.KLK")));
    EXPECT_TRUE(Exists(Path(u"B7.KLK")));

    // An archived name: a copy; the old file stays.
    ASSERT_TRUE(job.SaveAs(nullptr, -1, Path(u"B7.TQJ").c_str(), 0));
    EXPECT_TRUE(Exists(Path(u"B7.KVJ")));
    EXPECT_TRUE(Exists(Path(u"B7.TQJ")));
    // The lock's extension follows the kind of job: .KLK beside a .KVJ, .TLK beside a .TQJ.
    EXPECT_TRUE(Exists(Path(u"B7.TLK")));
    EXPECT_EQ(1, job.info.archive);

    // A template: written, and the job keeps its own path.
    const VokText own = job.FilePath();
    ASSERT_TRUE(job.SaveAs(nullptr, -1, Path(u"Base.JOT").c_str(), 0));
    EXPECT_TRUE(Exists(Path(u"Base.JOT")));
    EXPECT_TRUE(own == job.FilePath());

    // A name taken by another file, and the user keeps it: nothing changes.
    WriteFile(Path(u"Taken.KVJ"), "taken");
    const std::string mine = ReadFile(own.CStr());
    // Queues No for the overwrite question. The handler also falls back to No when its queue is
    // empty, but here the answer is spelled out.
    Answer({IDNO});
    EXPECT_FALSE(job.SaveAs(nullptr, -1, Path(u"Taken.KVJ").c_str(), 0));
    EXPECT_EQ("taken", ReadFile(Path(u"Taken.KVJ")));
    EXPECT_TRUE(mine == ReadFile(own.CStr()));
    EXPECT_TRUE(own == job.FilePath());
    EXPECT_EQ(1, job.info.archive);
    job.Unlock();
}

// Runs a status whose action is to move the job, and expects the file and its lock in the target
// folder and neither the file nor an active status left behind.
TEST_F(JobSaveTest, MovingStatusActionTakesTheJobAlong)
{
    const std::u16string path = Path(u"Plant.KVJ");
    ManualNestJob job;
    FillSampleJob(job, 0);
    job.SetFileName(path.c_str());
    ASSERT_TRUE(job.Save(nullptr, path.c_str(), 0, -1));
    ASSERT_TRUE(Open(job, path));
    ASSERT_EQ(1, job.Lock(nullptr));
    const std::u16string done = m_folder + u"done/";
    // The target folder exists before the action runs, so the test covers the move alone and not
    // the making of folders.
    CreateDirectoryW(reinterpret_cast<LPCWSTR>(done.c_str()), nullptr);

    JobInfoStatus status(1);
    status.name = u"Finished";
    status.mode = JobInfoStatus::ActionMove;
    status.folder = done.c_str();
    status.optionB = 1;
    ASSERT_TRUE(job.RunStatusActions(status, -1, nullptr));
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(Exists(done + u"Plant.KVJ"));
    EXPECT_TRUE(Exists(done + u"Plant.KLK"));
    EXPECT_EQ(0, status.active);
    job.Unlock();

    // A status that asks for an export this build cannot run fails.
    status.optionA = 1;
    status.exportTemplate = u"Cut list";
    // With the move switched off, the false result below cannot come from a second attempt to move
    // the job.
    status.mode = JobInfoStatus::ActionNone;
    EXPECT_FALSE(job.RunStatusActions(status, -1, nullptr));
}

} // namespace
