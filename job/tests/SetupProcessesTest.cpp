// The process set-up dialog driven by clicks: new, copied and deleted
// processes in the working copy, which reaches the caller's list and the
// process file only through OK.
#include "gui/tests/ControlFixture.h"

#include <vector>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "gui/tests/ModalSteps.h"
#include "job/batch/BatchProcess.h"
#include "job/batch/ProcessCombo.h"
#include "job/batch/SetupBatchPrint.h"
#include "job/batch/SetupProcesses.h"
#include "reports/tasks/PrintSettings.h"
#include "testing/VokTestFolder.h"

namespace {

// Answers waiting for the next questions, first in, first out. The handler is a free function with
// no object to hold state, so the queue and the counter are globals, and SetUp clears both because
// they outlive a single test.
std::vector<int32_t> g_setupAnswers;
int32_t g_setupQuestions = 0;

// Counts the question before looking at the queue, so an unplanned question shows up in the
// counter too. With nothing queued it answers IDCANCEL, which lets the dialog go on without a real
// message box waiting for a click.
int32_t SetupAnswer(const UiMessageRequest&)
{
    ++g_setupQuestions;
    if (g_setupAnswers.empty())
        return IDCANCEL;
    const int32_t answer = g_setupAnswers.front();
    g_setupAnswers.erase(g_setupAnswers.begin());
    return answer;
}

class SetupProcessesTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        Open();
        BatchList::RegisterStoredClasses();
        // The old path and the old rights are read before they are replaced, because TearDown puts
        // exactly these values back. Path 9 then points into the test's own folder, which is why
        // FileWritten can judge saving by counting the files there.
        GetProgramPath(m_previousDatabase, 9);
        ProgramPaths::Instance()->Override(9, folder.Folder().c_str(), false);
        UserInfo admin(UserInfo::AdministratorId);
        m_rights = CurrentUser().Rights();
        CurrentUser().SetRights(0x2, 0x2, admin);
        m_oldHandler = SetUiMessageHandler(SetupAnswer);
        g_setupAnswers.clear();
        g_setupQuestions = 0;
        context.processes = &list;
    }
    void TearDown() override
    {
        // Everything taken over in SetUp is handed back before the base fixture goes: handler,
        // rights and path are shared by the whole process, and a later test would otherwise run
        // with this one's answers and folder.
        SetUiMessageHandler(m_oldHandler);
        UserInfo admin(UserInfo::AdministratorId);
        CurrentUser().SetRights(m_rights, UserInfo::AllRights, admin);
        ProgramPaths::Instance()->Override(9, m_previousDatabase.CStr(), false);
        ControlFixture::TearDown();
    }
    // Runs the dialog with the steps, each given its window; true when accepted.
    bool RunWith(std::vector<std::function<void(HWND)>> actions)
    {
        // The pointer in shown is valid only while Run is on the stack; it is cleared before the
        // dialog leaves scope. Steps may use it to look into the working copy, but results needed
        // afterwards have to be copied out by the step.
        SetupProcesses dialog(m_dialog, &context, 0, -1, false);
        shown = &dialog;
        std::vector<std::function<void()>> steps;
        // Every step looks its window up when it runs, since no window exists yet at this point.
        // The walker is set up before Run because Run blocks in its modal loop, and the steps are
        // carried out from inside that loop.
        for (auto& action : actions)
            steps.push_back([action] { action(ModalSteps::FindDialogWithItem(SetupProcesses::IdRun)); });
        ModalSteps walk(steps);
        walk.WaitFor([] { return ModalSteps::FindDialogWithItem(SetupProcesses::IdRun) != nullptr; });
        dialog.Run(true);
        EXPECT_TRUE(walk.AllDone());
        EXPECT_FALSE(walk.Rescued());
        shown = nullptr;
        return dialog.WasAccepted();
    }
    static bool Enabled(HWND dialog, int32_t id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
    bool FileWritten() { return folder.FileCount() > 0; }

    VokTestFolder folder{"SetupProcesses"};
    BatchList list;
    BatchContext context;
    SetupProcesses* shown = nullptr;

private:
    VokText m_previousDatabase;
    uint32_t m_rights = 0;
    UiMessageHandler m_oldHandler = nullptr;
};

} // namespace

TEST_F(SetupProcessesTest, AnEmptyListOffersOnlyNewAndOkSavesTheNewProcess)
{
    bool before[5] = {};
    bool newEnabled = false;
    // Starts at -2, which is neither a process index nor the -1 of no selection, so a step that
    // never ran cannot pass for a result.
    int32_t selected = -2;
    EXPECT_TRUE(RunWith({ [&](HWND dialog) {
                             before[0] = Enabled(dialog, SetupProcesses::IdExports);
                             before[1] = Enabled(dialog, SetupProcesses::IdFirstScript);
                             before[2] = Enabled(dialog, SetupProcesses::IdDelete);
                             before[3] = Enabled(dialog, SetupProcesses::IdRun);
                             before[4] = Enabled(dialog, SetupProcesses::IdBrowseLast);
                             newEnabled = Enabled(dialog, SetupProcesses::IdNew);
                             ModalSteps::Click(dialog, SetupProcesses::IdNew);
                             selected = shown->Selected();
                             SendDlgItemMessageW(dialog, SetupProcesses::IdExports, BM_CLICK, 0, 0);
                         },
                          [](HWND dialog) { ModalSteps::Click(dialog, IDOK); } }));
    for (bool enabled : before)
        EXPECT_FALSE(enabled);
    EXPECT_TRUE(newEnabled);
    EXPECT_EQ(0, selected);
    // With an empty list there is nothing to copy, so New adds the process without asking.
    EXPECT_EQ(0, g_setupQuestions);
    ASSERT_EQ(1, list.Count());
    EXPECT_EQ(1, list.At(0)->exportsOn);
    EXPECT_TRUE(FileWritten());
    // Reads the process file back into a fresh list, which shows that the file holds the new
    // process and not just that some file was made.
    BatchList read;
    ASSERT_TRUE(LoadBatchList(read));
    EXPECT_EQ(1, read.Count());
}

// New with a process selected asks whether to copy it; Cancel of the dialog
// leaves the caller's list and the process file as they were.
TEST_F(SetupProcessesTest, ACopiedProcessStaysInTheWorkingCopyUntilOk)
{
    list.processes.InsertAt(new BatchConfig(u"Cut"), -1);
    list.At(0)->ncCheck4 = 1;
    int32_t count = 0;
    BatchConfig copied;
    EXPECT_FALSE(RunWith({ [&](HWND dialog) {
                              // The first New is answered Yes and adds the copy, giving two
                              // processes; the second is answered Cancel and adds none. That makes
                              // two questions but a count of 2, not 3. The copy is duplicated into
                              // a local because the working copy goes with the dialog.
                              g_setupAnswers = { IDYES };
                              ModalSteps::Click(dialog, SetupProcesses::IdNew);
                              g_setupAnswers = { IDCANCEL };
                              ModalSteps::Click(dialog, SetupProcesses::IdNew);
                              count = shown->Processes().Count();
                              copied.CopyFrom(*shown->Processes().At(1));
                          },
                           [](HWND dialog) { ModalSteps::Click(dialog, IDCANCEL); } }));
    EXPECT_EQ(2, g_setupQuestions);
    EXPECT_EQ(2, count);
    EXPECT_EQ(1, copied.ncCheck4);
    // The old name has to be found behind the first character, so the copy's name is built around
    // "Cut" with something in front of it.
    EXPECT_TRUE(copied.name.Find(u"Cut") > 0);
    EXPECT_NE(VokText(u"Cut"), copied.name);
    ASSERT_EQ(1, list.Count());
    EXPECT_FALSE(FileWritten());
}

TEST_F(SetupProcessesTest, DeletingTheOnlyProcessLeavesNoSelection)
{
    list.processes.InsertAt(new BatchConfig(u"Only"), -1);
    int32_t selected = 0;
    bool exportsEnabled = true;
    EXPECT_TRUE(RunWith({ [&](HWND dialog) {
                             g_setupAnswers = { IDYES };
                             ModalSteps::Click(dialog, SetupProcesses::IdDelete);
                             selected = shown->Selected();
                             exportsEnabled = Enabled(dialog, SetupProcesses::IdExports);
                             ModalSteps::Click(dialog, IDOK);
                         } }));
    EXPECT_EQ(-1, selected);
    EXPECT_FALSE(exportsEnabled);
    EXPECT_EQ(0, list.Count());
}

// The combo's entries carry process indexes; the bound value picks by index.
TEST_F(SetupProcessesTest, TheProcessComboChoosesByProcessIndex)
{
    list.processes.InsertAt(new BatchConfig(u"Cut"), -1);
    list.processes.InsertAt(new BatchConfig(u"Weld"), -1);
    // The combo has a leading entry with data -1, so entries lie one behind the processes: bound
    // -1 selects entry 0, bound 1 selects entry 2, and bound 5 matches no process and leaves the
    // combo at -1.
    const struct { int32_t bound; int32_t selection; } cases[] = { { -1, 0 }, { 1, 2 }, { 5, -1 } };
    for (const auto& c : cases) {
        int32_t bound = c.bound;
        ProcessCombo* combo = new ProcessCombo(m_dialog, nullptr, WS_CHILD | CBS_DROPDOWNLIST, 900,
                                               &bound, &list, true);
        EXPECT_EQ(3, combo->GetCount());
        EXPECT_EQ(c.selection, combo->GetCurSel()) << c.bound;
        EXPECT_EQ(-1, static_cast<int32_t>(combo->GetItemData(0)));
        DestroyWindow(combo->Handle());
    }
    // Built with false as the last argument, and here text 1 is the name of process 1 with no
    // shift. The result is the address of the list's own name, and indexes outside the list, -1
    // and 2, give null.
    ProcessCombo combo(m_dialog, nullptr, WS_CHILD | CBS_DROPDOWNLIST, 901, nullptr, &list, false);
    EXPECT_EQ(&list.At(1)->name, combo.ItemTextOf(1));
    EXPECT_EQ(nullptr, combo.ItemTextOf(-1));
    EXPECT_EQ(nullptr, combo.ItemTextOf(2));
}

// A name typed into the combo renames the selected process before a button
// acts; an empty field renames nothing.
TEST_F(SetupProcessesTest, ATypedNameRenamesTheProcessBeforeTheButtonActs)
{
    list.processes.InsertAt(new BatchConfig(u"Cut"), -1);
    EXPECT_TRUE(RunWith({ [&](HWND dialog) {
        SetDlgItemTextW(dialog, SetupProcesses::IdProcess, u"Cut and weld");
        // Delete is declined, so the process survives and the new name can be seen to have been
        // stored by the click itself. The emptied field before OK then has to leave that name
        // alone.
        g_setupAnswers = { IDNO };
        ModalSteps::Click(dialog, SetupProcesses::IdDelete);
        SetDlgItemTextW(dialog, SetupProcesses::IdProcess, u"");
        ModalSteps::Click(dialog, IDOK);
    } }));
    ASSERT_EQ(1, list.Count());
    EXPECT_EQ(VokText(u"Cut and weld"), list.At(0)->name);
}

// The print step is offered only with a print task list: without one its box
// and set-up stay off even for a process that prints; with one the set-up
// opens the print set-up of the process.
TEST_F(SetupProcessesTest, ThePrintStepNeedsAPrintTaskList)
{
    BatchConfig* printing = new BatchConfig(u"Printing");
    printing->printOn = 1;
    list.processes.InsertAt(printing, -1);
    bool without[2] = { true, true };
    RunWith({ [&](HWND dialog) {
                 without[0] = Enabled(dialog, SetupProcesses::IdPrint);
                 without[1] = Enabled(dialog, SetupProcesses::IdPrintSetup);
                 ModalSteps::Click(dialog, IDCANCEL);
             } });
    EXPECT_FALSE(without[0]);
    EXPECT_FALSE(without[1]);

    PrintSettings tasks(nullptr, false);
    context.printTasks = &tasks;
    bool with[2] = { false, false };
    bool printSetupShown = false;
    RunWith({ [&](HWND dialog) {
                 with[0] = Enabled(dialog, SetupProcesses::IdPrint);
                 with[1] = Enabled(dialog, SetupProcesses::IdPrintSetup);
                 // Posted, not sent: the print set-up is modal, and a sent command would hold this
                 // step until that dialog closed. The next step can then find the set-up by its
                 // tree and cancel it, which returns control to the process dialog.
                 PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(SetupProcesses::IdPrintSetup, BN_CLICKED),
                              LPARAM(GetDlgItem(dialog, SetupProcesses::IdPrintSetup)));
             },
              [&](HWND) {
                  HWND print = ModalSteps::FindDialogWithItem(SetupBatchPrint::IdTree);
                  printSetupShown = print != nullptr;
                  if (print)
                      ModalSteps::Click(print, IDCANCEL);
              },
              [&](HWND dialog) { ModalSteps::Click(dialog, IDCANCEL); } });
    EXPECT_TRUE(with[0]);
    EXPECT_TRUE(with[1]);
    EXPECT_TRUE(printSetupShown);
    // The context belongs to the fixture and outlives the local task list, so the pointer is
    // dropped before the list goes.
    context.printTasks = nullptr;
}
