/*
 * Drives the job properties dialog as a user would and checks what OK does to the job, its file
 * and the estimate number. The fixture saves a sample job as Plant.KVJ in a Projects subfolder and
 * opens it into m_job, which the tests hand to the dialog. Run blocks until the dialog closes, so
 * the input comes from ModalSteps lambdas that were set up beforehand. Their results come back
 * through captured locals, and the tests then compare them with the disk, m_job.info and the
 * collected messages.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "database/VokDatabase.h"
#include "gui/tests/ModalSteps.h"
#include "job/browser/JobProperties.h"
#include "job/document/JobClasses.h"
#include "job/document/ManualNestJob.h"
#include "job/tests/JobArchiveFixture.h"
#include "job/tests/JobTestSupport.h"
#include "persist/ArchiveMonitor.h"
#include "persist/FileLock.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// Replaces the text of an edit control by posting messages, so the control handles them later, in
// queue order, when the modal loop fetches them. Each UTF-16 unit is one WM_CHAR passed by value,
// so the text need not outlive the call.
void PostTyping(HWND edit, const std::u16string& text)
{
    // The range 0 to -1 selects everything; clearing the selection first keeps the typed name from
    // being added to the old one.
    PostMessageW(edit, EM_SETSEL, 0, -1);
    PostMessageW(edit, WM_CLEAR, 0, 0);
    for (char16_t c : text)
        PostMessageW(edit, WM_CHAR, WPARAM(c), 1);
}

void PostClickOn(HWND control)
{
    RECT r;
    GetClientRect(control, &r);
    // Mouse messages carry client coordinates, so the centre comes from the client rectangle: a
    // control of 80 by 24 is hit at (40, 12).
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(control, WM_LBUTTONUP, 0, at);
}

class JobPropertiesTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        InstallPatternBench();
        RegisterJobClasses();
        RegisterTestNestClasses();
        m_database = new BenchDatabase(false);
        m_database->Database().SetArchived(false);
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        // The job lives one level below m_folder, so a name that climbs out with ".." still lands
        // inside the test's own folder, where it can be looked for.
        m_jobs = m_folder + u"Projects/";
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(m_jobs.c_str()), nullptr);
        m_path = m_jobs + u"Plant.KVJ";
        ManualNestJob sample;
        FillSampleJob(sample, 0);
        sample.SetFileName(m_path.c_str());
        EXPECT_TRUE(sample.Save(nullptr, m_path.c_str(), 0, -1));
        ArchiveMonitor quiet;
        quiet.SetQuiet(true);
        EXPECT_TRUE(m_job.OpenFile(nullptr, -1, m_path.c_str(), nullptr, 0, 0, 0, 0, &quiet));
    }
    // The job is unlocked while its folder still exists, the application goes before the database
    // it was created after, and the base class comes last because it deletes the folder.
    void TearDown() override
    {
        m_job.Unlock();
        delete m_app;
        delete m_database;
        JobTestEnvironment::TearDown();
    }

    // Types the name on the job page, presses OK and Cancel when still open;
    // whether the dialog was still open after OK.
    bool RunWithName(const std::u16string& typed)
    {
        JobProperties dialog(nullptr, &m_job, false, true, 0);
        bool stayed = false;
        ModalSteps steps({
            [&] { PostTyping(GetDlgItem(dialog.InfoPage()->Handle(), JobInfoDlg::IdName), typed); },
            [&] { ModalSteps::Click(dialog.Handle(), IDOK); },
            [&] {
                // After an accepted OK the window may be destroyed or just hidden, so both are
                // tested.
                stayed = IsWindow(dialog.Handle()) && IsWindowVisible(dialog.Handle());
                // Without this Cancel a refused OK would leave the dialog open and Run would not
                // return.
                if (stayed)
                    ModalSteps::Click(dialog.Handle(), IDCANCEL);
            },
            [&] {},
        }, 100);
        dialog.Run(true);
        return stayed;
    }

    BenchDatabase* m_database = nullptr;
    Application* m_app = nullptr;
    ManualNestJob m_job;
    std::u16string m_jobs;
    // The path SetUp saved to; a rename changes m_job.info.path but not this.
    std::u16string m_path;
};

} // namespace

TEST_F(JobPropertiesTest, RenamingMovesTheJobFileOnOk)
{
    const std::string before = ReadFile(m_path);
    EXPECT_FALSE(RunWithName(u"Boiler House"));
    const std::u16string renamed = m_jobs + u"Boiler House.KVJ";
    EXPECT_FALSE(Exists(m_path));
    ASSERT_TRUE(Exists(renamed));
    EXPECT_EQ(VokTestNarrow(renamed.c_str()), VokTestNarrow(m_job.info.path.CStr()));
    EXPECT_EQ("Boiler House", VokTestNarrow(m_job.info.name.CStr()));
    // The renamed file is read back through a second job object, so m_job gives up its lock first.
    m_job.Unlock();
    ManualNestJob read;
    ArchiveMonitor quiet;
    quiet.SetQuiet(true);
    ASSERT_TRUE(read.OpenFile(nullptr, -1, renamed.c_str(), nullptr, 0, 0, 0, 0, &quiet));
    EXPECT_EQ(m_job.items.Count(), read.items.Count());
    EXPECT_EQ("Boiler House", VokTestNarrow(read.info.name.CStr()));
    read.Unlock();
}

TEST_F(JobPropertiesTest, RefusedRenamesLeaveTheJobWhereItWas)
{
    const std::string before = ReadFile(m_path);
    WriteFile(m_jobs + u"Taken.KVJ", "another job");
    // A colon, a name already on disk, a step to the parent folder and a plus sign. From Projects,
    // "..\Out" would end up as Out.KVJ in m_folder, which is checked after the loop.
    struct { const char16_t* name; } cases[] = {{u"Job:1"}, {u"Taken"}, {u"..\\Out"}, {u"A+B"}};
    for (auto& c : cases) {
        // Emptied for each case, so a message from the previous name cannot satisfy the check
        // below.
        Messages().clear();
        EXPECT_TRUE(RunWithName(c.name)) << VokTestNarrow(c.name);
        EXPECT_FALSE(Messages().empty()) << VokTestNarrow(c.name);
        EXPECT_EQ(before, ReadFile(m_path));
        EXPECT_EQ(VokTestNarrow(m_path.c_str()), VokTestNarrow(m_job.info.path.CStr()));
    }
    EXPECT_EQ("another job", ReadFile(m_jobs + u"Taken.KVJ"));
    EXPECT_FALSE(Exists(m_folder + u"Out.KVJ"));

    // Another user has the job open: the move is refused, nothing moved.
    m_job.Unlock();
    // The job's own lock was released just above, so the lock file beside Plant.KVJ can be created
    // here in the name of another user.
    VokFile* theirs = CreateLockFile(m_path.c_str(), nullptr, u".KLK", u"them");
    ASSERT_NE(nullptr, theirs);
    EXPECT_TRUE(RunWithName(u"Mine"));
    EXPECT_TRUE(Exists(m_path));
    EXPECT_FALSE(Exists(m_jobs + u"Mine.KVJ"));
    ReleaseLockFile(theirs);
}

TEST_F(JobPropertiesTest, NextEstimateNumberIsTakenOnceUnderTheLock)
{
    int32_t* setting = &VokDatabase::Get()->setup.localSetting4;
    const int32_t was = *setting;
    *setting = 1;
    // The estimate folder is static state of JobInfo, so it is set back to null after the dialog
    // has run, as the changed database setting is restored.
    JobInfo::SetEstimateFolder(m_folder.c_str());
    m_job.info.estimateNumber = 0;
    JobProperties dialog(nullptr, &m_job, true, true, 0);
    // Both start as the opposite of what is expected, so a step that never runs makes the test
    // fail.
    bool shown = false, enabledAfter = true;
    ModalSteps steps({
        [&] { dialog.SelectPage(1, true); },
        [&] {
            HWND button = GetDlgItem(dialog.InfoPage()->Handle(), JobInfoDlg::IdNextEstimate);
            shown = IsWindowVisible(button) != 0;
            // The click is only posted and takes effect after this step returns, which is why the
            // button's state is read in the next step.
            PostClickOn(button);
        },
        [&] {
            enabledAfter = IsWindowEnabled(GetDlgItem(dialog.InfoPage()->Handle(),
                                                      JobInfoDlg::IdNextEstimate)) != 0;
            ModalSteps::Click(dialog.Handle(), IDOK);
        },
        [&] {},
    }, 100);
    dialog.Run(true);
    JobInfo::SetEstimateFolder(nullptr);
    *setting = was;
    EXPECT_TRUE(shown);
    EXPECT_FALSE(enabledAfter);
    EXPECT_EQ(1, m_job.info.estimateNumber);
    EXPECT_TRUE(Exists(m_folder + u"ESTIMATE.INI"));
    // The number file stays in the folder, while the lock file must be gone once the number has
    // been taken.
    EXPECT_FALSE(Exists(m_folder + u"ESTIMATE.LOK"));
    EXPECT_TRUE(dialog.AllPagesAccepted());
}
