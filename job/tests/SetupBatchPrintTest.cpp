// The print set-up of a batch process and of a print task list, driven as a
// user would: ticks clicked in the tree, copies typed, OK and Cancel.
#include "gui/tests/ControlFixture.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "app/Application.h"
#include "app/UserInfo.h"
#include "core/UiText.h"
#include "gui/tests/ModalSteps.h"
#include "job/batch/BatchProcess.h"
#include "database/EditPrintOptions.h"
#include "job/batch/SetupBatchPrint.h"
#include "reports/engine/ReportMaker.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tasks/PrintTaskKinds.h"
#include "reports/tasks/PrintTaskSetup.h"
#include "reports/tests/TestReportsFolder.h"
#include "testing/VokTestPicture.h"

namespace {

constexpr int32_t kFlags = 0x100001;

// Texts named by their ids, so that a caption shows which text it took.
const char16_t* NamedTexts(int32_t id)
{
    // One buffer serves all calls, so a returned pointer holds its text only until the next call.
    // Id 3427 gives "Text 3427".
    static VokText text;
    text.Format(u"Text %i", int(id));
    return text.CStr();
}

// Carries the wanted id in and the match out through the LPARAM of the enumeration callbacks.
struct ControlSearch
{
    int id;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match. Hidden windows are passed over, so a
// page that is not showing cannot answer for one with the same ids.
BOOL CALLBACK SearchChild(HWND child, LPARAM p)
{
    ControlSearch* search = reinterpret_cast<ControlSearch*>(p);
    if (GetDlgCtrlID(child) == search->id && IsWindowVisible(child)) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

// EnumChildWindows gives no usable result, so the found field decides whether to go on to the next
// top window. Child enumeration reaches nested children too.
BOOL CALLBACK SearchTop(HWND top, LPARAM p)
{
    EnumChildWindows(top, &SearchChild, p);
    return reinterpret_cast<ControlSearch*>(p)->found ? FALSE : TRUE;
}

// A visible control of this thread's windows, nested pages included.
HWND FindControl(int id)
{
    ControlSearch search = { id, nullptr };
    EnumThreadWindows(GetCurrentThreadId(), &SearchTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Saves real report files and builds a print task list from them, so the dialog is tested on the
// tasks Costs, Sizes and Weights at indexes 0 to 2.
class SetupBatchPrintTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        Open();
        m_texts = SetUiTextSource(&NamedTexts);
        ReportMaker::RegisterStoredClasses();
        ASSERT_TRUE(folder.Made());
        const char16_t* titles[] = { u"Costs", u"Sizes", u"Weights" };
        for (int32_t i = 0; i < 3; ++i) {
            ReportMaker report;
            report.title = titles[i];
            report.sortOrder = i + 1;
            ASSERT_TRUE(report.Save(folder.reports + titles[i] + u".IRP", false));
        }
        static const int32_t kinds[] = { PrintKindItemReport, 0 };
        settings = new PrintSettings((folder.config + u"PRINT96.INI").CStr(), kinds, false);
        ASSERT_EQ(3, settings->Tasks().Count());
    }
    void TearDown() override
    {
        // A failed assertion in SetUp still leads here, and settings may then be null, which
        // delete accepts.
        delete settings;
        SetUiTextSource(m_texts);
        delete m_app;
        ControlFixture::TearDown();
    }

    // Narrows the characters one by one, which fits the plain ASCII texts used here. Text beyond
    // 126 characters is cut.
    static std::string Text(HWND window)
    {
        WCHAR text[128] = {};
        GetWindowTextW(window, text, 127);
        std::string out;
        for (int32_t i = 0; text[i]; ++i)
            out += char(text[i]);
        return out;
    }
    static std::string Copies(HWND dialog) { return Text(GetDlgItem(dialog, SetupBatchPrint::IdCopies)); }
    // The tree has two levels: groups at the root and print tasks below them. Null when no task
    // has the title.
    static TreeViewItem* Item(SetupBatchPrint& dialog, const char16_t* title)
    {
        PrintTaskTree* tree = dialog.Tree();
        for (TreeViewItem* g = tree->GetRootItem(); g; g = g->GetNextSibling())
            for (TreeViewItem* i = g->GetFirstChild(); i; i = i->GetNextSibling())
                if (i->Text() == VokText(title))
                    return i;
        return nullptr;
    }
    // A click on the item's tick box, as the mouse gives it.
    static void ClickBox(SetupBatchPrint& dialog, const char16_t* title)
    {
        TreeView* tree = dialog.Tree();
        TreeViewItem* item = Item(dialog, title);
        ASSERT_NE(nullptr, item);
        // Brought into view first, because the rectangle and the hit test work on visible rows.
        tree->EnsureVisible(item, false);
        RECT rect = tree->GetItemRect(item, true);
        // The box lies left of the text, so the pixels from 0 up to the text are tried until the
        // tree reports its state icon. No box size or indent has to be known.
        for (int x = 0; x < rect.left; ++x) {
            POINT p = { x, (rect.top + rect.bottom) / 2 };
            if (tree->HitTestFlags(item, p) & TVHT_ONITEMSTATEICON) {
                // Sent and not posted, because callers read the copies box straight after the
                // click.
                SendMessageW(tree->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
                return;
            }
        }
        ADD_FAILURE() << "no tick box";
    }
    static void Type(HWND dialog, int id, const char16_t* text)
    {
        HWND edit = GetDlgItem(dialog, id);
        SetFocus(edit);
        // Selects the old text so that the first character typed replaces it.
        SendMessageW(edit, EM_SETSEL, 0, -1);
        for (const char16_t* c = text; *c; ++c)
            SendMessageW(edit, WM_CHAR, *c, 0);
    }
    bool Run(SetupBatchPrint& dialog, std::function<void(HWND)> step)
    {
        ModalSteps steps({ [&] { step(ModalSteps::FindDialogWithItem(SetupBatchPrint::IdTree)); } });
        // The step waits for the dialog window, which appears only once dialog.Run has started.
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(SetupBatchPrint::IdTree) != nullptr; });
        const bool accepted = dialog.Run(true) && dialog.IsAccepted();
        EXPECT_TRUE(steps.AllDone());
        EXPECT_FALSE(steps.Rescued());
        return accepted;
    }
    // Gives the tasks with their copies in list order, such as "Costsx3 Sizesx4 ". A task without
    // a copy count shows as x-1, so a count list that is too short fails the comparison.
    static std::string Stored(BatchConfig& p)
    {
        std::string out;
        for (int32_t i = 0; i < p.printTasks.Count(); ++i) {
            for (const char16_t* c = p.printTasks.Items()[i]->CStr(); *c; ++c)
                out += char(*c);
            out += "x" + std::to_string(i < p.printCopies.Count() ? p.printCopies.At(i) : -1) + " ";
        }
        return out;
    }

    TestReportsFolder folder{"BatchPrint"};
    // Made in SetUp and deleted in TearDown; the dialogs in the tests borrow it.
    PrintSettings* settings = nullptr;
    BatchConfig process{u"Print"};
    Application* m_app = nullptr;
    UiTextSource m_texts = nullptr;
};

} // namespace

// The process names a task twice and one that is gone: the first copy count
// is shown; copies typed for a ticked task reach it when another is
// selected; OK stores the ticked tasks once each in task order.
TEST_F(SetupBatchPrintTest, TicksAndCopiesOfTheProcessSurviveSelectionAndOk)
{
    for (const char16_t* name : { u"Sizes", u"Gone", u"Sizes" })
        process.printTasks.InsertAt(new VokText(name), -1);
    // The counts pair with the names by position: Sizes 4, Gone 9, Sizes 7. The first Sizes wins,
    // so 7 is dropped with the repeat and 9 with the missing task.
    for (int32_t copies : { 4, 9, 7 })
        process.printCopies.InsertAt(copies, -1);
    std::string caption, shownFirst, shownBack, costsGrey;
    bool optionsShown = false;
    SetupBatchPrint dialog(m_dialog, &process, settings, kFlags);
    EXPECT_TRUE(Run(dialog, [&](HWND h) {
        caption = Text(h);
        optionsShown = IsWindowVisible(GetDlgItem(h, SetupBatchPrint::IdOptions)) != 0;
        // The test has selected nothing yet. The 4 belongs to Sizes, so the dialog opens on the
        // first ticked task and not on Costs, the first of all.
        shownFirst = Copies(h);
        // An unticked task offers no copies.
        dialog.Tree()->SelectItem(Item(dialog, u"Costs"));
        costsGrey = IsWindowEnabled(GetDlgItem(h, SetupBatchPrint::IdCopies)) ? "on" : "off";
        ClickBox(dialog, u"Costs");
        // The 3 is typed while Costs is selected, and the click on Sizes that follows has to save
        // it to Costs.
        Type(h, SetupBatchPrint::IdCopies, u"3");
        // Off and on again: the count of 4 must survive the task being unticked in between.
        ClickBox(dialog, u"Sizes");
        ClickBox(dialog, u"Sizes");
        shownBack = Copies(h);
        EXPECT_TRUE(VokTestWritePicture(h, "setup-batch-print.png"));
        ModalSteps::Click(h, IDOK);
    }));
    EXPECT_NE("Text 3427", caption);
    EXPECT_TRUE(optionsShown);
    EXPECT_EQ("4", shownFirst);
    EXPECT_EQ("off", costsGrey);
    EXPECT_EQ("4", shownBack);
    // Costs comes first because of the task order, though the process did not name it before.
    EXPECT_EQ("Costsx3 Sizesx4 ", Stored(process));
    // The caller's list is untouched: the dialog worked on a copy.
    EXPECT_EQ(1, settings->Tasks().At(0)->copies);
}

// Cancel keeps the process whatever was done; uncheck all and OK empties it.
// Copies outside the range refuse OK.
TEST_F(SetupBatchPrintTest, CancelKeepsAndUncheckAllEmptiesTheProcess)
{
    process.printTasks.InsertAt(new VokText(u"Weights"), -1);
    process.printCopies.InsertAt(2, -1);
    {
        SetupBatchPrint dialog(m_dialog, &process, settings, kFlags);
        EXPECT_FALSE(Run(dialog, [&](HWND h) {
            ModalSteps::Click(h, SetupBatchPrint::IdCheckAll);
            ModalSteps::Click(h, IDCANCEL);
        }));
    }
    EXPECT_EQ("Weightsx2 ", Stored(process));
    {
        bool stayed = false;
        SetupBatchPrint dialog(m_dialog, &process, settings, kFlags);
        EXPECT_TRUE(Run(dialog, [&](HWND h) {
            // Weights is the one ticked task and thus the selected one, so the 0 becomes its copy
            // count and stops OK.
            Type(h, SetupBatchPrint::IdCopies, u"0");
            ModalSteps::Click(h, IDOK);
            stayed = IsWindow(h) && IsWindowVisible(h);
            // With no task ticked the 0 no longer counts, and the second OK goes through.
            ModalSteps::Click(h, SetupBatchPrint::IdUncheckAll);
            ModalSteps::Click(h, IDOK);
        }));
        EXPECT_TRUE(stayed);
    }
    EXPECT_EQ("", Stored(process));
    // Both lists must empty together, since they pair by position.
    EXPECT_EQ(0, process.printCopies.Count());
}

// On a print task list alone: its own caption, no options button, and OK
// writes the ticks and copies into the list's own tasks.
TEST_F(SetupBatchPrintTest, TheListIsEditedDirectlyOnOk)
{
    // Weights alone starts ticked, which also makes it the task the dialog opens on; the 5 typed
    // below lands there.
    for (int32_t i = 0; i < 3; ++i)
        settings->Tasks().At(i)->selected = i == 2 ? 1 : 0;
    JobPrintJob* const first = settings->Tasks().At(0);
    std::string caption, shown;
    bool optionsShown = true;
    SetupBatchPrint dialog(m_dialog, settings, kFlags);
    EXPECT_TRUE(Run(dialog, [&](HWND h) {
        caption = Text(h);
        optionsShown = IsWindowVisible(GetDlgItem(h, SetupBatchPrint::IdOptions)) != 0;
        shown = Copies(h);
        Type(h, SetupBatchPrint::IdCopies, u"5");
        ClickBox(dialog, u"Sizes");
        ModalSteps::Click(h, IDOK);
    }));
    EXPECT_EQ("Text 3427", caption);
    EXPECT_FALSE(optionsShown);
    EXPECT_EQ("1", shown);
    ASSERT_EQ(3, settings->Tasks().Count());
    std::string ticks;
    for (int32_t i = 0; i < 3; ++i) {
        JobPrintJob* task = settings->Tasks().At(i);
        ticks += std::to_string(task->selected) + "x" + std::to_string(task->copies) + " ";
    }
    // Costs stays unticked with 1 copy, Sizes gains its tick, and Weights takes the 5.
    EXPECT_EQ("0x1 1x1 1x5 ", ticks);
    // The list keeps its own tasks, bound to its settings file.
    EXPECT_EQ(first, settings->Tasks().At(0));
}

// The options button edits the process's own print options: what OK of the
// options stores stays with the process, a cancelled change does not.
TEST_F(SetupBatchPrintTest, PrintOptionsAreTheProcesssOwn)
{
    process.printSettings.printSwitch1 = 0;
    process.printSettings.printSwitch5 = 0;
    UserInfo admin(UserInfo::AdministratorId);
    // The current user outlives this test, so the rights are saved here and put back before the
    // last checks.
    const uint32_t rights = CurrentUser().Rights();
    // Without the set-up right only the font may change.
    CurrentUser().SetRights(0, 0x2, admin);
    bool switchEnabled = true, fontEnabled = false;
    {
        SetupBatchPrint dialog(m_dialog, &process, settings, kFlags);
        ModalSteps steps({
            [&] {
                HWND h = ModalSteps::FindDialogWithItem(SetupBatchPrint::IdTree);
                // Posted because the options open as a second modal dialog: a sent command would
                // not return until they closed, and the next step could not reach them.
                PostMessageW(h, WM_COMMAND, MAKEWPARAM(SetupBatchPrint::IdOptions, BN_CLICKED),
                             LPARAM(GetDlgItem(h, SetupBatchPrint::IdOptions)));
            },
            [&] {
                HWND box = FindControl(EditPrintOptions::IdSwitch1);
                switchEnabled = IsWindowEnabled(box) != 0;
                fontEnabled = IsWindowEnabled(FindControl(EditPrintOptions::IdFont)) != 0;
                // The switch may sit on a nested page, so the dialog to close is looked up as its
                // root window.
                ModalSteps::Click(GetAncestor(box, GA_ROOT), IDCANCEL);
            },
            [&] { ModalSteps::Click(ModalSteps::FindDialogWithItem(SetupBatchPrint::IdTree), IDCANCEL); },
            [] {},
        }, 100);
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(SetupBatchPrint::IdTree) != nullptr; });
        dialog.Run(true);
    }
    EXPECT_FALSE(switchEnabled);
    EXPECT_TRUE(fontEnabled);
    CurrentUser().SetRights(0x2, 0x2, admin);
    // Two rounds on different switches: OK must keep the change to the first, Cancel must drop the
    // change to the other. Separate switches keep one round from hiding the result of the other.
    for (int button : { IDOK, IDCANCEL }) {
        const int switchId = button == IDOK ? EditPrintOptions::IdSwitch1 : EditPrintOptions::IdSwitch5;
        SetupBatchPrint dialog(m_dialog, &process, settings, kFlags);
        ModalSteps steps({
            [&] {
                HWND h = ModalSteps::FindDialogWithItem(SetupBatchPrint::IdTree);
                PostMessageW(h, WM_COMMAND, MAKEWPARAM(SetupBatchPrint::IdOptions, BN_CLICKED),
                             LPARAM(GetDlgItem(h, SetupBatchPrint::IdOptions)));
            },
            [&] {
                HWND box = FindControl(switchId);
                ASSERT_NE(nullptr, box);
                SendMessageW(box, BM_CLICK, 0, 0);
                ModalSteps::Click(GetAncestor(box, GA_ROOT), button);
            },
            [&] { ModalSteps::Click(ModalSteps::FindDialogWithItem(SetupBatchPrint::IdTree), IDCANCEL); },
            [] {},
        }, 100);
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(SetupBatchPrint::IdTree) != nullptr; });
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
    }
    CurrentUser().SetRights(rights, UserInfo::AllRights, admin);
    // Both rounds cancelled the print set-up itself, so the 1 shows that OK of the options writes
    // to the process without needing the outer OK.
    EXPECT_EQ(1, process.printSettings.printSwitch1);
    EXPECT_EQ(0, process.printSettings.printSwitch5);
}
