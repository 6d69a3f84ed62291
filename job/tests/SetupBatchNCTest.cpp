// The NC set-up of a batch process, driven as a user would: the machine
// found whatever its letter case, the dependent check box, OK and Cancel.
#include "gui/tests/ControlFixture.h"

#include "database/VokDatabase.h"
#include "gui/tests/ModalSteps.h"
#include "job/batch/BatchProcess.h"
#include "job/batch/SetupBatchNC.h"
#include "manufacture/machines/MachineInfo.h"

namespace {

// Gives each test a private database of two machines, Laser and Plasma, and a process whose
// machine name differs from Plasma in letter case alone.
class SetupBatchNCTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        Open();
        previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        database.InitDefaults();
        database.machines.DeleteAll();
        for (const char16_t* name : { u"Laser", u"Plasma" }) {
            MachineInfo* machine = new MachineInfo();
            machine->name = name;
            machine->kind = 0;
            database.machines.InsertAt(machine, -1);
        }
        // Makes Laser the current machine, so falling back to it and matching the name give
        // different answers.
        database.SetCurrentMachine(0, 0);
        VokDatabase::SetCurrent(&database);
        process.ncOn = 1;
        process.machineName = u"PLASMA";
        process.ncCheck1 = 1;
        process.ncCheck2 = 1;
    }
    void TearDown() override
    {
        // The previous database must be put back before the fixture's own database member is
        // destroyed.
        VokDatabase::SetCurrent(previous);
        ControlFixture::TearDown();
    }
    // Runs the dialog; the step gets its window and ends it.
    bool RunWith(std::function<void(HWND)> step)
    {
        SetupBatchNC dialog(m_dialog, &process, &database);
        ModalSteps steps({ [&] { step(ModalSteps::FindDialogWithItem(SetupBatchNC::IdCheck2)); } });
        // Holds the step back until the dialog is there to be found.
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(SetupBatchNC::IdCheck2) != nullptr; });
        const bool accepted = dialog.Run(true) && dialog.IsAccepted();
        EXPECT_TRUE(steps.AllDone());
        EXPECT_FALSE(steps.Rescued());
        return accepted;
    }

    VokDatabase database;
    VokDatabase* previous = nullptr;
    BatchConfig process{u"NC"};
};

} // namespace

// The process starts with both checks on. Clicking the first off greys the second and shows it
// unticked, yet OK leaves its stored 1 alone: "PLASMA", 1, 1 becomes "Plasma", 0, 1.
TEST_F(SetupBatchNCTest, OkStoresTheMachinesOwnNameAndKeepsAnUnboundCheck)
{
    VokText shown;
    bool secondEnabled = true;
    bool secondChecked = true;
    EXPECT_TRUE(RunWith([&](HWND dialog) {
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, SetupBatchNC::IdMachine, text, 64);
        shown = reinterpret_cast<const char16_t*>(text);
        ModalSteps::Click(dialog, SetupBatchNC::IdModeSecond);
        // The click is sent, so the dependent box has changed when the next two lines read it.
        SendDlgItemMessageW(dialog, SetupBatchNC::IdCheck1, BM_CLICK, 0, 0);
        secondEnabled = IsWindowEnabled(GetDlgItem(dialog, SetupBatchNC::IdCheck2)) != 0;
        secondChecked = IsDlgButtonChecked(dialog, SetupBatchNC::IdCheck2) == BST_CHECKED;
        ModalSteps::Click(dialog, IDOK);
    }));
    EXPECT_EQ(VokText(u"Plasma"), shown);
    EXPECT_FALSE(secondEnabled);
    EXPECT_FALSE(secondChecked);
    EXPECT_EQ(VokText(u"Plasma"), process.machineName);
    EXPECT_EQ(1, process.ncMode);
    EXPECT_EQ(0, process.ncCheck1);
    EXPECT_EQ(1, process.ncCheck2);
}

// Both runs share one process: the first is cancelled and has to leave the unknown name in place,
// which then makes the second start without a match.
TEST_F(SetupBatchNCTest, CancelLeavesTheProcessAsItWas)
{
    process.machineName = u"Gone";
    EXPECT_FALSE(RunWith([&](HWND dialog) {
        ModalSteps::Click(dialog, SetupBatchNC::IdModeSecond);
        SendDlgItemMessageW(dialog, SetupBatchNC::IdCheck3, BM_CLICK, 0, 0);
        ModalSteps::Click(dialog, IDCANCEL);
    }));
    EXPECT_EQ(0, process.ncMode);
    EXPECT_EQ(0, process.ncCheck3);
    EXPECT_EQ(VokText(u"Gone"), process.machineName);

    // A machine that is gone: the remembered one is chosen, and OK stores it.
    EXPECT_TRUE(RunWith([&](HWND dialog) { ModalSteps::Click(dialog, IDOK); }));
    // "Gone" matches neither machine, so Laser, made current in SetUp, is stored.
    EXPECT_EQ(VokText(u"Laser"), process.machineName);
}
