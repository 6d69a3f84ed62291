// The existing-jobs page of the new job wizard, driven as a user would: the
// kind of work chosen on the first page, job files selected and gathered in
// the batch list, a batch process chosen, Finish; and the combine options.
#include "job/tests/JobTestSupport.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiText.h"
#include "gui/tests/ModalSteps.h"
#include "job/batch/BatchProcess.h"
#include "job/browser/JobBrowserView.h"
#include "job/browser/JobKinds.h"
#include "job/browser/NewJobWizard.h"
#include "job/browser/NewJobWizardPages.h"
#include "job/browser/SelectJobExisting.h"
#include "job/document/ManualNestJob.h"
#include "testing/VokTestPicture.h"

namespace {

const int kNext = 0x3024, kFinish = 0x3025;

// Clicks the middle of a control by posting the mouse messages, so the call returns before the
// click is handled. A step that clicks Next or Finish this way has to leave the outcome to the
// step after it.
void PostClickOn(HWND control)
{
    RECT r;
    GetClientRect(control, &r);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(control, WM_MOUSEMOVE, 0, at);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(control, WM_LBUTTONUP, 0, at);
}

// A click on the row of a list view, with Ctrl held to add it to the selection.
void PostRowClick(HWND list, int32_t row, bool add)
{
    RECT r = {};
    ListView_GetItemRect(list, row, &r, LVIR_LABEL);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const WPARAM keys = add ? MK_CONTROL : 0;
    // A list view waits for the button to come up while it handles the press, so the release is
    // posted right behind it. Ctrl travels in the key flags of the message.
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    PostMessageW(list, WM_LBUTTONUP, keys, at);
}

// Reduces paths to file names in list order, so that "Projects/Old.TQJ" compares as "Old.TQJ"
// wherever the test folder lies.
std::vector<std::string> Names(const DynPtrArray<VokText>& paths)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < paths.Count(); ++i) {
        VokText name(paths.Items()[i]->CStr());
        name.TakeFolder(false);
        out.push_back(VokTestNarrow(name.CStr()));
    }
    return out;
}

// Sets up an application, a folder of three job files and a list with one batch process, and walks
// the wizard to its existing-jobs page through Run.
class SelectJobExistingTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_projects = m_folder + u"Projects/";
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(m_projects.c_str()), nullptr);
        // Two kinds of job file: the combining test expects the .TQJ file to be left out and both
        // .KVJ files to stay.
        for (const char16_t* name : { u"Boiler.KVJ", u"Chiller.KVJ", u"Old.TQJ" })
            WriteFile(m_projects + name, "job");
        // The single process has index 0, which is what processIndex is checked against.
        BatchConfig* process = new BatchConfig(u"Nest and print");
        processes.processes.InsertAt(process, -1);
    }
    void TearDown() override
    {
        delete m_app;
        JobTestEnvironment::TearDown();
    }

    // Chooses the code's row on the second tab of the first page, then Next;
    // the work runs on the existing-jobs page, the last step of it ends the
    // wizard.
    void Run(NewJobWizard& wizard, int32_t row, std::vector<std::function<void(SelectJobExisting*)>> work)
    {
        // The steps run one after another inside the wizard's modal loop. What one step posts is
        // handled before the next relies on it, which is why the tab click, the row keys and Next
        // are separate steps.
        std::vector<std::function<void()>> steps = {
            [&] {
                HWND tabs = GetDlgItem(wizard.TypePage()->Handle(), SelectJobTypeSheet::IdTabs);
                RECT r = {};
                SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
                const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                // A real click is used because setting the tab by message sends no change notice,
                // so the page would not know of it.
                PostMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
                PostMessageW(tabs, WM_LBUTTONUP, 0, at);
            },
            [&, row] {
                // The first row is chosen already: the arrow key moves on.
                HWND list = GetDlgItem(wizard.TypePage()->Handle(), SelectJobTypeSheet::IdList);
                SetFocus(list);
                // Row 2 takes two presses of the right arrow; row 0 posts nothing and keeps the
                // first choice.
                for (int32_t i = 0; i < row; ++i) {
                    PostMessageW(list, WM_KEYDOWN, VK_RIGHT, 1);
                    // The key-up value is repeat count 1 with the two top bits set, for a key that
                    // was down and is now released.
                    PostMessageW(list, WM_KEYUP, VK_RIGHT, 0xC0000001);
                }
            },
            [&] { PostClickOn(GetDlgItem(wizard.Handle(), kNext)); },
        };
        // ExistingPage() is asked for when the step runs, after Next has been clicked, and not
        // while the list is built.
        for (auto& step : work)
            steps.push_back([&wizard, step] { step(wizard.ExistingPage()); });
        // The empty step gives the last posted click a turn to be handled before the steps run
        // out.
        steps.push_back([] {});
        ModalSteps driver(steps, 120);
        wizard.Run(true);
        EXPECT_FALSE(driver.Rescued());
    }
    static HWND Item(SelectJobExisting* page, int id) { return GetDlgItem(page->Handle(), id); }
    static int32_t BatchCount(SelectJobExisting* page)
    {
        return int32_t(SendMessageW(Item(page, SelectJobExisting::IdBatch), LB_GETCOUNT, 0, 0));
    }

    Application* m_app = nullptr;
    std::u16string m_projects;
    // The wizard gets the address of this list; as a fixture member it outlives the wizard in the
    // test body.
    BatchList processes;
};

} // namespace

// Processing: every job file selected and added twice lands once in the batch
// list; Finish is refused without a process and passes with one.
TEST_F(SelectJobExistingTest, ProcessingGathersEachJobOnceAndNeedsAProcess)
{
    ManualNestJob job;
    NewJobWizard wizard(nullptr, &job, nullptr, 1, JobFlagJobs | 0x40, 61, m_projects.c_str());
    wizard.processList = &processes;
    // The start values here are all wrong answers, so a step that never ran fails the checks
    // below.
    int32_t rows = -1, batchAfterTwice = -1;
    bool batchShown = false, combineShown = true;
    size_t refusals = 0;
    bool stayed = false;
    Run(wizard, 2, {
        [&](SelectJobExisting* page) {
            HWND list = Item(page, SelectJobExisting::IdList);
            rows = ListView_GetItemCount(list);
            batchShown = IsWindowVisible(Item(page, SelectJobExisting::IdBatch)) != 0;
            combineShown = IsWindowVisible(Item(page, SelectJobExisting::IdCombineOptions)) != 0;
            // The first click selects its row alone and the others add to it. They are still in
            // the queue when this step ends, so Add waits for the next one.
            for (int32_t r = 0; r < rows; ++r)
                PostRowClick(list, r, r > 0);
        },
        [&](SelectJobExisting* page) {
            ModalSteps::Click(page->Handle(), SelectJobExisting::IdAdd);
            // The second Add finds the same three rows selected: 3 entries stay 3 and do not
            // become 6.
            ModalSteps::Click(page->Handle(), SelectJobExisting::IdAdd);
            batchAfterTwice = BatchCount(page);
            RedrawWindow(wizard.Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            EXPECT_TRUE(VokTestWritePicture(wizard.Handle(), "select-job-existing.png"));
            PostClickOn(GetDlgItem(wizard.Handle(), kFinish));
        },
        [&](SelectJobExisting* page) {
            refusals = Messages().size();
            stayed = wizard.GetCurrentPage() == page;
            HWND combo = Item(page, SelectJobExisting::IdProcess);
            // Entry 1 is the first process, as processIndex 0 shows below. Setting a combo box by
            // message sends no selection notice, so the choice has to be read from the box when
            // Finish comes.
            SendMessageW(combo, CB_SETCURSEL, 1, 0);
            PostClickOn(GetDlgItem(wizard.Handle(), kFinish));
        },
    });
    EXPECT_EQ(NewJobWizard::CodeProcess, wizard.typeCode & 0xFF);
    EXPECT_EQ(3, rows);
    EXPECT_TRUE(batchShown);
    EXPECT_FALSE(combineShown);
    EXPECT_EQ(3, batchAfterTwice);
    EXPECT_EQ(1u, refusals);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(0, wizard.processIndex);
    std::vector<std::string> names = Names(wizard.chosenPaths);
    // Sorted, so the order in which the batch list was filled does not matter.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{ "Boiler.KVJ", "Chiller.KVJ", "Old.TQJ" }), names);
}

// Combining: archive jobs are not offered, and those already in the batch
// list leave it when the page turns to combining; a removed entry goes.
TEST_F(SelectJobExistingTest, CombiningDropsArchiveJobsAndRemoveTakesEntriesOut)
{
    ManualNestJob job;
    NewJobWizard wizard(nullptr, &job, nullptr, 1, JobFlagJobs | 0x40, 61, m_projects.c_str());
    int32_t combineRows = -1, afterSwitch = -1, afterRemove = -1;
    bool combineShown = false;
    Run(wizard, 2, {
        [&](SelectJobExisting* page) {
            HWND list = Item(page, SelectJobExisting::IdList);
            for (int32_t r = 0; r < ListView_GetItemCount(list); ++r)
                PostRowClick(list, r, r > 0);
        },
        [&](SelectJobExisting* page) {
            ModalSteps::Click(page->Handle(), SelectJobExisting::IdAdd);
            // The first page chose combining instead.
            wizard.typeCode = NewJobWizard::CodeCombine;
            // Activates the page again by hand with the new code already in place: it refills its
            // list and prunes the batch, here from 3 entries to 2.
            page->OnSetActive(1);
            combineRows = ListView_GetItemCount(Item(page, SelectJobExisting::IdList));
            combineShown = IsWindowVisible(Item(page, SelectJobExisting::IdCombineOptions)) != 0;
            afterSwitch = BatchCount(page);
            HWND box = Item(page, SelectJobExisting::IdBatch);
            // Index -1 clears the whole selection of a multiple-selection list box, so exactly one
            // entry is removed: 2 become 1.
            SendMessageW(box, LB_SETSEL, FALSE, -1);
            SendMessageW(box, LB_SETSEL, TRUE, 0);
            ModalSteps::Click(page->Handle(), SelectJobExisting::IdRemove);
            afterRemove = BatchCount(page);
            // Next hands the batch list to chosenPaths; the Cancel in the next step does not take
            // it back.
            PostClickOn(GetDlgItem(wizard.Handle(), kNext));
        },
        [&](SelectJobExisting*) { ModalSteps::Click(wizard.Handle(), IDCANCEL); },
    });
    EXPECT_EQ(2, combineRows);
    EXPECT_TRUE(combineShown);
    EXPECT_EQ(2, afterSwitch);
    EXPECT_EQ(1, afterRemove);
    ASSERT_EQ(1u, Names(wizard.chosenPaths).size());
    EXPECT_NE("Old.TQJ", Names(wizard.chosenPaths)[0]);
}

// Opening with nothing selected is refused with a message.
TEST_F(SelectJobExistingTest, OpeningWithNothingChosenIsRefused)
{
    ManualNestJob job;
    NewJobWizard wizard(nullptr, &job, nullptr, 1, JobFlagJobs | 0x40, 61, m_projects.c_str());
    bool stayed = false;
    size_t messages = 0;
    Run(wizard, 0, {
        [&](SelectJobExisting* page) {
            // Item -1 means all items, so a row the page may have selected by itself is cleared as
            // well.
            ListView_SetItemState(Item(page, SelectJobExisting::IdList), -1, 0, LVIS_SELECTED);
            PostClickOn(GetDlgItem(wizard.Handle(), kFinish));
        },
        [&](SelectJobExisting* page) {
            stayed = wizard.GetCurrentPage() == page;
            messages = Messages().size();
            ModalSteps::Click(wizard.Handle(), IDCANCEL);
        },
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(1u, messages);
    EXPECT_EQ(0, wizard.chosenPaths.Count());
}

// Option 1 off greys options 2 and 3 but keeps their values; without a
// record OK stores nothing and the options start off.
TEST_F(SelectJobExistingTest, CombineOptionsFollowTheFirstOption)
{
    // The click takes the first option from 1 to 0; the second starts at 1 to show that a greyed
    // option keeps its value.
    int32_t options[3] = { 1, 1, 0 };
    bool enabledAfter = true;
    {
        SetupBatchCombineOptions dialog(nullptr, options);
        ModalSteps steps({ [&] {
            HWND h = ModalSteps::FindDialogWithItem(SetupBatchCombineOptions::IdFirst);
            SendDlgItemMessageW(h, SetupBatchCombineOptions::IdFirst, BM_CLICK, 0, 0);
            enabledAfter = IsWindowEnabled(GetDlgItem(h, SetupBatchCombineOptions::IdFirst + 1)) != 0;
            ModalSteps::Click(h, IDOK);
        } });
        dialog.Run(true);
    }
    EXPECT_FALSE(enabledAfter);
    EXPECT_EQ(0, options[0]);
    EXPECT_EQ(1, options[1]);
    EXPECT_EQ(0, options[2]);

    SetupBatchCombineOptions none(nullptr, nullptr);
    ModalSteps steps({ [&] {
        HWND h = ModalSteps::FindDialogWithItem(SetupBatchCombineOptions::IdFirst);
        SendDlgItemMessageW(h, SetupBatchCombineOptions::IdFirst, BM_CLICK, 0, 0);
        ModalSteps::Click(h, IDOK);
    } });
    // The dialog then works on values of its own: 0 before it runs, 1 after the click and OK.
    EXPECT_EQ(0, none.Options()[0]);
    none.Run(true);
    EXPECT_EQ(1, none.Options()[0]);
}
