/*
 * Runs the print task page inside a real modal dialog over a settings object holding six tasks,
 * and checks how edits on the page reach those tasks and the report file. The fixture builds the
 * tasks, and RunPage opens the dialog and lets a callback work on the page before a button closes
 * it. What the page shows is captured inside the callback, while the tasks and files are checked
 * after the dialog has closed. The tests address tasks by index, so the insertion order in SetUp
 * matters.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/TextHolder.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "reports/engine/ReportMaker.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tasks/PrintTaskKinds.h"
#include "reports/tasks/PrintTaskSetup.h"
#include "reports/tests/TestReportsFolder.h"
#include "testing/VokTestPicture.h"

namespace {

// Flattens the two tree levels into one string: each group caption in brackets, then its item
// titles, with a plus after a ticked one. A group with A ticked and B not gives "[caption]A+ B ".
std::string Outline(PrintTaskTree* tree)
{
    std::string out;
    for (TreeViewItem* group = tree->GetRootItem(); group; group = group->GetNextSibling()) {
        out += "[" + VokTestNarrow(group->Text().CStr()) + "]";
        for (TreeViewItem* item = group->GetFirstChild(); item; item = item->GetNextSibling())
            out += VokTestNarrow(item->Text().CStr()) + (item->IsTicked() ? "+ " : " ");
    }
    return out;
}

std::string ItemText(HWND page, int id)
{
    // Zeroed and read with a limit of 63, so the text stays terminated; longer control text is
    // cut.
    WCHAR text[64] = {};
    GetDlgItemTextW(page, id, text, 63);
    return VokTestNarrow(reinterpret_cast<const char16_t*>(text));
}

} // namespace

// A report, three worksheets titled B, A and C (two of item and part
// worksheet kinds, one drawable) and two label tasks, of which the item
// labels have no layout file.
class PrintTaskSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        ReportMaker::RegisterStoredClasses();
        ASSERT_TRUE(folder.Made());
        ReportMaker report;
        report.title = u"Costs";
        report.sortOrder = 1.0;
        ASSERT_TRUE(report.Save(reports + u"costs.IRP", false));
        DynPtrArray<JobPrintJob>& tasks = settings.Tasks();
        // This becomes task 0; the worksheets B, A and C follow as 1 to 3, the part labels as 4
        // and the item labels as 5.
        tasks.InsertAt(new ReportPrintJob(&settings, VokText(u"Costs"), reports + u"costs.IRP", 1.0), -1);
        const struct { int32_t kind; const char16_t* title; } sheets[] = {
            {PrintKindItemWorksheet, u"B"}, {PrintKindPartWorksheet, u"A"},
            {PrintKindDrawableWorksheet, u"C"}};
        for (const auto& s : sheets)
            tasks.InsertAt(new WorksheetPrintJob(&settings, s.kind, VokText(s.title),
                                                 reports + u"x.IWN", 1.0), -1);
        // The layout file stays empty: the part labels are offered because it exists, whatever it
        // contains. NONE.IZN is not created, which keeps the item labels out of the tree.
        HANDLE file = CreateFileW((reports + u"PARTS.LZN").CStr(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        CloseHandle(file);
        LabelPrintJob* parts = new LabelPrintJob(&settings, PrintKindPartLabels, nullptr);
        parts->zoneLayout = reports + u"PARTS.LZN";
        tasks.InsertAt(parts, -1);
        LabelPrintJob* items = new LabelPrintJob(&settings, PrintKindItemLabels, nullptr);
        items->zoneLayout = reports + u"NONE.IZN";
        // Selected from the start although the page does not offer it, so the tree test can see
        // that accepting the page clears it.
        items->selected = 1;
        tasks.InsertAt(items, -1);
        // Stops before index 5 to leave the item labels selected. The starting selection is 1, 0,
        // 1, 0, 0, 1.
        for (int32_t i = 0; i < 5; ++i)
            tasks.At(i)->selected = i == 0 || i == 2 ? 1 : 0;
    }
    void TearDown() override { delete m_app; }

    // Runs the page; the step works on it, then the button closes.
    bool RunPage(int button, const std::function<void(PrintTaskSetup*)>& work)
    {
        StandardPropertyDialog dialog(nullptr, u"Print", 0, true, true, nullptr);
        PrintTaskSetup* page = new PrintTaskSetup(&dialog, &settings.Tasks(), u"Tasks", -1);
        dialog.AddPage(page, 0);
        // The step has to be in place before Run, which returns only once the dialog has closed.
        // Its references to the page and the dialog stay valid because both outlive that call.
        ModalSteps steps({[&] {
            work(page);
            ModalSteps::Click(dialog.Handle(), button);
        }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        return dialog.AllPagesAccepted();
    }

    // Declared before reports, which refers into it, and before settings, so the tasks are
    // destroyed while the folder object still exists.
    TestReportsFolder folder{"TaskSetup"};
    const VokText& reports = folder.reports;
    PrintSettings settings{nullptr, false};

private:
    Application* m_app = nullptr;
};

TEST_F(PrintTaskSetupTest, TreeGroupsTheOfferedTasksAndTheTicksSelectThem)
{
    std::string outline;
    // The outline is taken before the ticks change, so it shows the selection made in SetUp.
    const bool accepted = RunPage(IDOK, [&](PrintTaskSetup* page) {
        PrintTaskTree* tree = page->Tree();
        outline = Outline(tree);
        EXPECT_TRUE(VokTestWritePicture(GetAncestor(page->Handle(), GA_ROOT), "print-task-setup.png"));
        // Tick the part worksheet, untick the report.
        tree->ItemOfTask(settings.Tasks().At(2))->SetTick(true, false);
        tree->ItemOfTask(settings.Tasks().At(0))->SetTick(false, false);
    });
    EXPECT_TRUE(accepted);
    // Worksheets of items and parts share a group, sorted by title; the
    // drawable one has its own under the same caption; label kinds share
    // one; the item labels without a layout file are not offered.
    const std::string report = "[" + VokTestNarrow(TextHolder::GetText(1757)) + "]";
    const std::string sheets = "[" + VokTestNarrow(TextHolder::GetText(2348)) + "]";
    const std::string labels = "[" + VokTestNarrow(TextHolder::GetText(2487)) + "]";
    // B was inserted before A but comes after it, because the group is sorted. A carries a plus
    // since task 2 began selected.
    EXPECT_EQ(report + "Costs+ " + sheets + "A+ B " + sheets + "C " + labels +
                  VokTestNarrow(settings.Tasks().At(4)->title.CStr()) + " ",
              outline);
    std::vector<int32_t> selected;
    for (int32_t i = 0; i < settings.Tasks().Count(); ++i)
        selected.push_back(settings.Tasks().At(i)->selected);
    // Task 0 was unticked and task 2 stays ticked. Task 5 drops from 1 to 0 without having an item
    // in the tree.
    EXPECT_EQ((std::vector<int32_t>{0, 0, 1, 0, 0, 0}), selected);
}

TEST_F(PrintTaskSetupTest, TheTicksTaskKeepsWhatIsTypedAndItsSortOrderReachesTheFile)
{
    JobPrintJob* costs = settings.Tasks().At(0);
    // A range of 2 to 4 gives the later switch to all pages something to replace.
    costs->firstPage = 2;
    costs->lastPage = 4;
    std::string firstNumber, groupOrder;
    bool pagesEnabled = true, groupEnabled = true;
    RunPage(IDOK, [&](PrintTaskSetup* page) {
        HWND h = page->Handle();
        PrintTaskTree* tree = page->Tree();
        // A group item: nothing to edit.
        tree->SelectItem(tree->GetRootItem());
        groupOrder = ItemText(h, PrintTaskSetup::IdSortOrder);
        groupEnabled = IsWindowEnabled(GetDlgItem(h, PrintTaskSetup::IdCopies)) != 0;
        tree->SelectItem(tree->ItemOfTask(costs));
        // Typing a first page proposes it as the first page number.
        SetDlgItemTextW(h, PrintTaskSetup::IdFirstPage, u"3");
        firstNumber = ItemText(h, PrintTaskSetup::IdFirstNumber);
        SetDlgItemTextW(h, PrintTaskSetup::IdCopies, u"2");
        SetDlgItemTextW(h, PrintTaskSetup::IdSortOrder, u"1.1");
        // All pages: first 1, last all, first number 1, page edits off.
        SendMessageW(GetDlgItem(h, PrintTaskSetup::IdAllPages), BM_CLICK, 0, 0);
        // SendMessageW returns after the click has been handled, so the edit already has its new
        // state here.
        pagesEnabled = IsWindowEnabled(GetDlgItem(h, PrintTaskSetup::IdFirstPage)) != 0;
        // Moving away keeps what was typed.
        tree->SelectItem(tree->ItemOfTask(settings.Tasks().At(2)));
    });
    EXPECT_EQ("0.0", groupOrder);
    EXPECT_FALSE(groupEnabled);
    EXPECT_EQ("3", firstNumber);
    EXPECT_FALSE(pagesEnabled);
    // The click on all pages replaced the typed 3 with 1, and a last page of 0 stands for all.
    EXPECT_EQ(1, costs->firstPage);
    EXPECT_EQ(0, costs->lastPage);
    EXPECT_EQ(1, costs->firstPageNumber);
    EXPECT_EQ(2, costs->copies);
    EXPECT_DOUBLE_EQ(1.1, costs->sortOrder);
    ReportMaker stored;
    ASSERT_TRUE(stored.Load(reports + u"costs.IRP"));
    EXPECT_DOUBLE_EQ(1.1, stored.sortOrder);

    // A change below the tolerance leaves the file alone.
    stored.sortOrder = 5.0;
    // The file now differs from the task on purpose: 5.0 against 1.1. Typing 1.100001 changes the
    // task's value by only 0.000001, so a file still holding 5.0 proves that nothing was written.
    ASSERT_TRUE(stored.Save(reports + u"costs.IRP", false));
    RunPage(IDOK, [&](PrintTaskSetup* page) {
        page->Tree()->SelectItem(page->Tree()->ItemOfTask(costs));
        SetDlgItemTextW(page->Handle(), PrintTaskSetup::IdSortOrder, u"1.100001");
    });
    ReportMaker again;
    ASSERT_TRUE(again.Load(reports + u"costs.IRP"));
    EXPECT_DOUBLE_EQ(5.0, again.sortOrder);
}

TEST_F(PrintTaskSetupTest, PrintDialogAnswersWhetherItWasAccepted)
{
    for (const int button : {IDOK, IDCANCEL}) {
        ModalSteps steps({[&] {
            // RunPrintDialog creates its dialog itself, so the step has no object to ask and looks
            // for a window with an OK button.
            HWND dialog = ModalSteps::FindDialogWithItem(IDOK);
            ModalSteps::Click(dialog, button);
        }});
        EXPECT_EQ(button == IDOK, settings.RunPrintDialog(nullptr, true, true, -1)) << button;
        EXPECT_FALSE(steps.Rescued());
    }
}
