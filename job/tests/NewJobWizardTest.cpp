/*
 * Drives the new-job wizard through its pages with window messages and checks the result both in
 * the wizard object and on disk. A dialog test lists its user actions in a ModalSteps, calls Run,
 * and examines the wizard once Run has returned. The fixture supplies a bench database, an
 * application object and a Projects folder inside the test folder, which the wizards receive as
 * the place for jobs. Files made by the wizard are read back through a separate job object. The
 * tab test needs no window and calls the static row selection directly.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiText.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/ListView.h"
#include "job/browser/JobBrowserView.h"
#include "job/browser/JobKinds.h"
#include "job/browser/NewJobWizard.h"
#include "job/browser/NewJobWizardPages.h"
#include "job/browser/SelectJobExisting.h"
#include "job/document/JobClasses.h"
#include "job/document/ManualNestJob.h"
#include "job/tests/JobArchiveFixture.h"
#include "job/tests/JobTestSupport.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// Control ids, looked up in the wizard's own window and not in that of a page.
const int kBack = 0x3023, kNext = 0x3024, kFinish = 0x3025;

// A click of the left button in the middle of a control.
void PostClickOn(HWND control)
{
    RECT r;
    GetClientRect(control, &r);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Mouse messages carry client coordinates, so a control 80 by 20 pixels is hit at (40, 10).
    // Posting returns at once; the click is handled when the message loop next runs, after the
    // calling step is over.
    PostMessageW(control, WM_MOUSEMOVE, 0, at);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(control, WM_LBUTTONUP, 0, at);
}

void PostKey(HWND window, UINT key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
    // The two top bits mark a key that was down and is now released, and the low bit is a repeat
    // count of one.
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// Replaces the edit's text as typing does: select all, then the characters.
void PostTyping(HWND edit, const std::u16string& text)
{
    PostMessageW(edit, EM_SETSEL, 0, -1);
    // Clearing explicitly also empties the edit when the text is empty, since no character would
    // then replace the selection.
    PostMessageW(edit, WM_CLEAR, 0, 0);
    for (char16_t c : text)
        PostMessageW(edit, WM_CHAR, WPARAM(c), 1);
}

class NewJobWizardTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        // The base class goes first because the projects path below is built from m_folder.
        JobTestEnvironment::SetUp();
        InstallPatternBench();
        RegisterJobClasses();
        RegisterTestNestClasses();
        m_database = new BenchDatabase(false);
        m_database->Database().SetArchived(false);
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_projects = m_folder + u"Projects/";
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(m_projects.c_str()), nullptr);
    }
    void TearDown() override
    {
        // Reverse order of creation: the application was made while the database existed, so it
        // goes first.
        delete m_app;
        delete m_database;
        JobTestEnvironment::TearDown();
    }

    BenchDatabase* m_database = nullptr;
    Application* m_app = nullptr;
    std::u16string m_projects;
};

} // namespace

TEST_F(NewJobWizardTest, TabsOfferTheCodesOfMaskAndFlags)
{
    // The mask stays at 61 while tab and flags vary. On tab 1, going from 0x8000 to 0x8040 adds
    // codes 5 and 9 after 3; the order of the codes is compared too.
    struct { int32_t tab; int32_t flags; std::vector<int32_t> codes; } cases[] = {
        {0, 0x8000, {1, 0x101}},
        {1, 0x8000, {3}},
        {2, 0x8000, {6}},
        {1, 0x8040, {3, 5, 9}},
        {2, 0x8102, {6, 7, 11}},
    };
    for (auto& c : cases) {
        DynArray<NewJobWizard::TypeRow> rows;
        NewJobWizard::RowsForTab(c.tab, 61, c.flags, false, rows);
        std::vector<int32_t> codes;
        for (int32_t i = 0; i < rows.Count(); ++i)
            codes.push_back(rows.At(i).code);
        EXPECT_EQ(c.codes, codes) << c.tab << " " << c.flags;
    }
    EXPECT_TRUE(NewJobWizard::HasActionTab(61, 0, false));
    // With mask 3 and no flags, the last argument alone decides whether the tab is there.
    EXPECT_FALSE(NewJobWizard::HasActionTab(3, 0, false));
    EXPECT_TRUE(NewJobWizard::HasActionTab(3, 0, true));
}

TEST_F(NewJobWizardTest, MakesAJobOfEachJobType)
{
    // The value rightKeys says how far to move from the first type icon. The first two cases share
    // their flags, so one press of the right arrow is what turns a .KVJ job into an archived .TQJ
    // one.
    struct { int32_t flags; int rightKeys; const char16_t* name; const char16_t* extension;
             int32_t kind; int32_t archived; } cases[] = {
        {JobFlagJobs, 0, u"Plant Room", u".KVJ", JobKindJob, 0},
        {JobFlagJobs, 1, u"Archive Plant", u".TQJ", JobKindJob, 1},
        {JobFlagLean, 0, u"Lean Plant", u".QLJ", JobKindLean, 0},
        {JobFlagLeanArchived, 0, u"Carried Plant", u".VNJ", JobKindLeanArchived, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(VokTestNarrow(c.name));
        ManualNestJob job;
        NewJobWizard wizard(nullptr, &job, nullptr, 1, c.flags, 61, m_projects.c_str());
        std::vector<int32_t> listed;
        ModalSteps steps({
            [&] {
                HWND list = wizard.TypePage()->List()->Handle();
                RECT spacing = {0, 0, SelectJobTypeSheet::IconSpacingX,
                                SelectJobTypeSheet::IconSpacingY};
                // The spacing constants are dialog units; this turns them into pixels, which the
                // list reports with the horizontal value in the low word and the vertical one in
                // the high word.
                MapDialogRect(wizard.TypePage()->Handle(), &spacing);
                EXPECT_EQ(MAKELONG(spacing.right, spacing.bottom),
                          LONG(SendMessageW(list, LVM_GETITEMSPACING, FALSE, 0)));
                SetFocus(list);
                // Home gives a known starting icon, whatever was selected when the page appeared.
                PostKey(list, VK_HOME);
                for (int i = 0; i < c.rightKeys; ++i)
                    PostKey(list, VK_RIGHT);
            },
            [&] { PostClickOn(GetDlgItem(wizard.Handle(), kNext)); },
            [&] {
                HWND page = wizard.InfoPage()->Handle();
                PostTyping(GetDlgItem(page, SelectJobTypeInfo::IdName), c.name);
                // Neither folder level exists before the first case, so creating the job has to
                // make both.
                PostTyping(GetDlgItem(page, SelectJobTypeInfo::IdFolder), u"North/Block A");
                PostTyping(GetDlgItem(page, SelectJobTypeInfo::IdReference), u"R-7");
            },
            [&] { PostClickOn(GetDlgItem(wizard.Handle(), kNext)); },
            [&] {
                PostTyping(GetDlgItem(wizard.CustomerPage()->Handle(), SelectJobTypeDetails::IdName),
                           u"Adams & Co");
            },
            [&] { PostClickOn(GetDlgItem(wizard.Handle(), kFinish)); },
            [&] {},
        }, 120);
        // The first step dereferences List(), which is null until the page has built its list.
        steps.WaitFor([&] { return wizard.TypePage()->List() != nullptr; });
        wizard.Run(true);
        EXPECT_FALSE(steps.Rescued());
        ASSERT_TRUE(wizard.AllPagesAccepted());
        EXPECT_TRUE(wizard.IsNewJobCode());
        VokText path;
        ASSERT_TRUE(wizard.CreateJobFile(&path));
        const std::u16string expected = m_projects + u"North/Block A/" + c.name + c.extension;
        EXPECT_EQ(VokTestNarrow(expected.c_str()), VokTestNarrow(path.CStr()));

        // A fresh object makes sure the values come from the file and not from the job the wizard
        // filled.
        ManualNestJob read;
        ASSERT_TRUE(read.ReadSummary(path.CStr(), 0xFFFFFFFFu, -1));
        // Kind and archive flag are separate: .KVJ and .TQJ share JobKindJob and differ in the
        // flag, while .VNJ has its own kind and the flag set.
        EXPECT_EQ(c.kind, read.info.fileKind);
        EXPECT_EQ(c.archived, read.info.archive);
        EXPECT_EQ(VokTestNarrow(c.name), VokTestNarrow(read.info.name.CStr()));
        EXPECT_EQ("R-7", VokTestNarrow(read.info.reference.CStr()));
        EXPECT_EQ("Adams & Co", VokTestNarrow(read.info.customerAddress.texts[0].CStr()));
        // A second job of the same name is not written over the first.
        EXPECT_FALSE(wizard.CreateJobFile(nullptr));
    }
}

TEST_F(NewJobWizardTest, NamesLeavingTheJobsFolderAreRefused)
{
    ManualNestJob job;
    NewJobWizard wizard(nullptr, &job, nullptr, 1, JobFlagJobs, 61, m_projects.c_str());
    // Starting at -1 makes the checks fail if a step never runs.
    int32_t pageAfterBadName = -1, pageAfterBadFolder = -1;
    ModalSteps steps({
        [&] { PostClickOn(GetDlgItem(wizard.Handle(), kNext)); },
        [&] {
            PostTyping(GetDlgItem(wizard.InfoPage()->Handle(), SelectJobTypeInfo::IdName),
                       u"..\\..\\Escaped");
        },
        [&] { PostClickOn(GetDlgItem(wizard.Handle(), kNext)); },
        [&] {
            // Still being on page 2 after Next shows that the page refused the name.
            pageAfterBadName = wizard.GetCurrentIndex();
            HWND page = wizard.InfoPage()->Handle();
            // A valid name leaves the folder as the sole reason for the second refusal. The name
            // used backslashes and the folder a forward slash, so both separators are tried.
            PostTyping(GetDlgItem(page, SelectJobTypeInfo::IdName), u"Fine");
            PostTyping(GetDlgItem(page, SelectJobTypeInfo::IdFolder), u"../Outside");
        },
        [&] { PostClickOn(GetDlgItem(wizard.Handle(), kNext)); },
        [&] {
            pageAfterBadFolder = wizard.GetCurrentIndex();
            ModalSteps::Click(wizard.Handle(), IDCANCEL);
        },
        [&] {},
    }, 120);
    wizard.Run(true);
    EXPECT_EQ(2, pageAfterBadName);
    EXPECT_EQ(2, pageAfterBadFolder);
    EXPECT_FALSE(Messages().empty());
    // Even set by hand, nothing is written outside the jobs folder.
    wizard.jobName = u"..\\Escaped";
    // Emptied so that the name alone leads out; joined to the projects folder it would give
    // Escaped.KVJ in the test folder, the path checked at the end.
    wizard.subFolder.Clear();
    EXPECT_FALSE(wizard.CreateJobFile(nullptr));
    wizard.jobName = u"Fine";
    wizard.subFolder = u"../..";
    EXPECT_FALSE(wizard.CreateJobFile(nullptr));
    EXPECT_FALSE(Exists(m_folder + u"Escaped.KVJ"));
}

TEST_F(NewJobWizardTest, OpeningGoesStraightToTheExistingJobsAndFinishesThere)
{
    ManualNestJob sample;
    FillSampleJob(sample, 0);
    const std::u16string existing = m_projects + u"Existing.KVJ";
    sample.SetFileName(existing.c_str());
    // Saved before the wizard runs, so the list of existing jobs has exactly one row to show.
    ASSERT_TRUE(sample.Save(nullptr, existing.c_str(), 0, -1));

    ManualNestJob job;
    NewJobWizard wizard(nullptr, &job, nullptr, 1, JobFlagJobs, 61, m_projects.c_str());
    int32_t pageShown = -1, rows = 0;
    ModalSteps steps({
        [&] {
            // The second tab, as the user clicks it.
            HWND tabs = GetDlgItem(wizard.TypePage()->Handle(), SelectJobTypeSheet::IdTabs);
            RECT r = {};
            // The tabs share one window, so clicking its middle could hit another tab. The
            // rectangle of index 1 is sent for, not posted, because it is needed at once.
            SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
            const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            PostMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(tabs, WM_LBUTTONUP, 0, at);
        },
        [&] { PostClickOn(GetDlgItem(wizard.Handle(), kNext)); },
        [&] {
            // Read while the wizard is still up, before the posted Finish click is handled.
            pageShown = wizard.GetCurrentIndex();
            rows = wizard.ExistingPage()->View()->GetItemCount();
            PostClickOn(GetDlgItem(wizard.Handle(), kFinish));
        },
        [&] {},
    }, 120);
    wizard.Run(true);
    EXPECT_EQ(NewJobWizard::CodeOpenJob, wizard.typeCode);
    EXPECT_EQ(1, pageShown);
    EXPECT_EQ(1, rows);
    ASSERT_EQ(1, wizard.chosenPaths.Count());
    EXPECT_EQ(VokTestNarrow(existing.c_str()), VokTestNarrow(wizard.chosenPaths.At(0)->CStr()));
    // Opening goes from page 0 to page 1 and ends there, so the pages for a new job's details are
    // never opened.
    EXPECT_FALSE(wizard.IsPageOpened(2));
    EXPECT_FALSE(wizard.IsPageOpened(3));
}
