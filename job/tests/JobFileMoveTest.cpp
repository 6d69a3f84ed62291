/*
 * Checks the rules for names and paths of job files first as plain functions, then through real
 * renames, moves and archiving in a temporary jobs folder. The path functions work on text alone,
 * while the move functions also look at the disk and at lock files. Each refusal has its own
 * result code and must leave the job's bytes where they were. The fixture writes one small job
 * file, and the tests follow it by the path that each move hands back.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "job/browser/JobFileMove.h"
#include "job/browser/JobKinds.h"
#include "job/tests/JobTestSupport.h"
#include "persist/FileLock.h"

TEST(JobKinds, NamesAndPathsTypedByTheUserStayInsideTheJobsFolder)
{
    // A name must be a single path component. A trailing dot or space is refused because Windows
    // drops it, so the file would end up under another name; a colon would name a drive or a
    // stream.
    struct { const char16_t* name; bool safe; } names[] = {
        {u"Hospital 2", true}, {u"", false}, {u"..", false}, {u".", false},
        {u"../Escape", false}, {u"a/b", false}, {u"a\\b", false}, {u"C:Job", false},
        {u"Job.", false}, {u"Job ", false}, {u"Jo*b", false}, {u"Jo\tb", false},
    };
    for (auto& c : names)
        EXPECT_EQ(c.safe, IsSafeJobName(c.name)) << VokTestNarrow(c.name);

    // An empty sub-path means the jobs folder itself. One separator at the end is accepted, but an
    // empty component in the middle is not.
    struct { const char16_t* sub; bool safe; } subs[] = {
        {u"", true}, {u"North/Block A", true}, {u"North\\", true}, {u"North/../..", false},
        {u"/Root", false}, {u"C:/Other", false}, {u"North//B", false},
    };
    for (auto& c : subs)
        EXPECT_EQ(c.safe, IsSafeSubPath(c.sub)) << VokTestNarrow(c.sub);

    // Case and the kind of slash do not matter, and dots are resolved before the comparison:
    // North/../A.KVJ is still inside, ../Other is not. The folder is not inside itself, and
    // JobsOld shares only the beginning of its text.
    struct { const char16_t* path; bool inside; } paths[] = {
        {u"C:/Jobs/A.KVJ", true}, {u"c:\\jobs\\North\\A.KVJ", true}, {u"C:/Jobs", false},
        {u"C:/Jobs/", false}, {u"C:/Jobs/../Other/A.KVJ", false}, {u"C:/JobsOld/A.KVJ", false},
        {u"C:/Jobs/North/../A.KVJ", true}, {u"C:/../../A.KVJ", false},
    };
    for (auto& c : paths)
        EXPECT_EQ(c.inside, PathInsideFolder(u"C:/Jobs", c.path)) << VokTestNarrow(c.path);
}

TEST(JobKinds, FlagsChooseTheListedKinds)
{
    // The counts add up over the flags: 3 for jobs, 1 for lean and 1 for archived lean give 5.
    // Only the lean flag by itself counts as lean only; the archived one by itself does not.
    struct { int32_t flags; int32_t count; const char16_t* first; bool leanOnly; } cases[] = {
        {JobFlagJobs, 3, u"*.KVJ", false},
        {JobFlagLean, 1, u"*.QLJ", true},
        {JobFlagJobs | JobFlagLean | JobFlagLeanArchived, 5, u"*.KVJ", false},
        {JobFlagLeanArchived, 1, u"*.VNJ", false},
    };
    for (auto& c : cases) {
        DynPtrArray<VokText> patterns(true), locks(true);
        EXPECT_EQ(c.count, JobBrowserFilters(c.flags, patterns, locks)) << c.flags;
        ASSERT_GT(patterns.Count(), 0);
        EXPECT_EQ(VokTestNarrow(c.first), VokTestNarrow(patterns.At(0)->CStr()));
        EXPECT_EQ(c.leanOnly, JobFlagsLeanOnly(c.flags));
    }
    // Templates have no lock.
    DynPtrArray<VokText> patterns(true), locks(true);
    // The two lists run in parallel, so an index into the patterns also finds the lock pattern,
    // which is empty for a kind without locks.
    JobBrowserFilters(JobFlagJobs, patterns, locks);
    EXPECT_EQ("*.KLK", VokTestNarrow(locks.At(0)->CStr()));
    EXPECT_TRUE(locks.At(2)->IsEmpty());
    // The extension is matched without regard to case, and an unknown one gives null, which
    // callers have to check for.
    const JobBrowserKind* kind = JobBrowserKindOfPath(u"c:/x/plant.tqj");
    ASSERT_NE(nullptr, kind);
    EXPECT_EQ(1, kind->archived);
    EXPECT_EQ(nullptr, JobBrowserKindOfPath(u"c:/x/plant.txt"));
}

namespace {

class JobFileMoveTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        m_jobs = m_folder + u"Jobs/";
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(m_jobs.c_str()), nullptr);
        m_job = m_jobs + u"Plant.KVJ";
        WriteFile(m_job, "job bytes");
    }

    std::u16string m_jobs;
    std::u16string m_job;
};

} // namespace

TEST_F(JobFileMoveTest, RenameMoveAndArchiveLeaveTheJobInOnePlace)
{
    VokText moved;
    // The new name is given without an extension and the file keeps its own. The full new path
    // comes back in moved and is the start of the next step.
    ASSERT_EQ(JobMoved, RenameJobFile(m_job.c_str(), u"Boiler House", m_jobs.c_str(), &moved));
    EXPECT_FALSE(Exists(m_job));
    EXPECT_EQ("job bytes", ReadFile(m_jobs + u"Boiler House.KVJ"));
    EXPECT_EQ(VokTestNarrow((m_jobs + u"Boiler House.KVJ").c_str()), VokTestNarrow(moved.CStr()));

    const std::u16string renamed = m_jobs + u"Boiler House.KVJ";
    // Neither North nor Block A exists yet, so the move has to create both levels.
    ASSERT_EQ(JobMoved, MoveJobFile(renamed.c_str(), u"North/Block A", m_jobs.c_str(), &moved));
    EXPECT_EQ("job bytes", ReadFile(m_jobs + u"North/Block A/Boiler House.KVJ"));
    EXPECT_FALSE(Exists(renamed));

    // Only works out a path and touches no file: KVJ becomes TQJ with true and turns back with
    // false. A template has no archived form, so its path comes back unchanged.
    const VokText archived = JobArchivedPath(moved.CStr(), true);
    ASSERT_EQ(JobMoved, RelocateJobFile(moved.CStr(), archived.CStr(), m_jobs.c_str()));
    EXPECT_EQ("job bytes", ReadFile(m_jobs + u"North/Block A/Boiler House.TQJ"));
    EXPECT_EQ(VokTestNarrow(moved.CStr()), VokTestNarrow(JobArchivedPath(archived.CStr(), false).CStr()));
    EXPECT_EQ("C:/J/T.JOT", VokTestNarrow(JobArchivedPath(u"C:/J/T.JOT", true).CStr()));
}

TEST_F(JobFileMoveTest, RefusedMovesKeepTheJobWhereItWas)
{
    WriteFile(m_jobs + u"Taken.KVJ", "other job");
    // Each case fills either the name or the sub-path; the null in the other decides whether a
    // rename or a move is tried.
    struct { const char16_t* name; const char16_t* sub; JobMoveResult result; } cases[] = {
        {u"../Outside", nullptr, JobMoveUnsafeName},
        {u"C:Elsewhere", nullptr, JobMoveUnsafeName},
        {u"Taken", nullptr, JobMoveTargetExists},
        {nullptr, u"../../Elsewhere", JobMoveUnsafeName},
        {nullptr, u"/Root", JobMoveUnsafeName},
    };
    for (auto& c : cases) {
        const JobMoveResult result =
            c.name ? RenameJobFile(m_job.c_str(), c.name, m_jobs.c_str())
                   : MoveJobFile(m_job.c_str(), c.sub, m_jobs.c_str());
        EXPECT_EQ(c.result, result) << VokTestNarrow(c.name ? c.name : c.sub);
        EXPECT_EQ("job bytes", ReadFile(m_job));
    }
    EXPECT_EQ("other job", ReadFile(m_jobs + u"Taken.KVJ"));
    EXPECT_FALSE(Exists(m_folder + u"Outside.KVJ"));

    // A target outside the jobs folder given as a whole path.
    const std::u16string outside = m_folder + u"Out.KVJ";
    // A whole target path does not pass through the name rules, so this shows that RelocateJobFile
    // itself holds the target against the jobs folder.
    EXPECT_EQ(JobMoveUnsafeName, RelocateJobFile(m_job.c_str(), outside.c_str(), m_jobs.c_str()));
    EXPECT_TRUE(Exists(m_job));

    // Somebody has the job open: its lock stands.
    VokFile* theirs = CreateLockFile(m_job.c_str(), nullptr, u".KLK", u"them");
    ASSERT_NE(nullptr, theirs);
    EXPECT_EQ(JobMoveLocked, RenameJobFile(m_job.c_str(), u"Mine", m_jobs.c_str()));
    EXPECT_TRUE(Exists(m_job));
    EXPECT_FALSE(Exists(m_jobs + u"Mine.KVJ"));
    // Released before the next case, which would otherwise end as locked instead of reaching the
    // failure it is meant to show.
    ReleaseLockFile(theirs);

    // The system refuses (the target folder's place is taken by a file).
    WriteFile(m_jobs + u"Blocked", "a file");
    EXPECT_EQ(JobMoveFailed, MoveJobFile(m_job.c_str(), u"Blocked", m_jobs.c_str()));
    EXPECT_EQ("job bytes", ReadFile(m_job));
    // No lock file may remain beside the job after a failed move, or the job would look open to
    // the next user.
    EXPECT_FALSE(Exists(m_jobs + u"Plant.KLK"));
    EXPECT_EQ(JobMoveMissing, RenameJobFile((m_jobs + u"Gone.KVJ").c_str(), u"X", m_jobs.c_str()));
}
