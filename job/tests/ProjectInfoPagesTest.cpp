/*
 * Runs the project information page in real modal dialogs and checks what reaches the JobInfo
 * target or the project folder. A modal call blocks the test, so the user's actions are queued
 * beforehand in ModalSteps and run while the dialog is open. The steps note what they see in
 * captured locals, and the checks follow after the dialog closes. The first test moves
 * specification names between two lists; the second edits a folder with its lock free and then
 * with the lock held by somebody else.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "job/browser/ProjectInfoPages.h"
#include "job/tests/JobTestSupport.h"
#include "persist/FileLock.h"

namespace {

// Returns the rows from top to bottom, so the expected vectors also check the order. A list box
// error of -1 as the count gives an empty result.
std::vector<std::string> ListTexts(HWND list, bool selectedOnly)
{
    std::vector<std::string> texts;
    const int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < n; ++row) {
        // LB_GETSEL gives a positive number for a selected row, 0 for an unselected one and -1 on
        // error; the last two are both skipped.
        if (selectedOnly && SendMessageW(list, LB_GETSEL, row, 0) <= 0)
            continue;
        // LB_GETTEXT takes no buffer size, so the texts listed here must stay below 128
        // characters.
        WCHAR text[128] = {};
        SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
        texts.push_back(VokTestNarrow(reinterpret_cast<const char16_t*>(text)));
    }
    return texts;
}

// Clicks the middle of the control. The messages are only posted, so their effect shows in a later
// step, not on return.
void PostClickOn(HWND control)
{
    RECT r;
    GetClientRect(control, &r);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(control, WM_LBUTTONUP, 0, at);
}

// Returning FALSE stops the enumeration at the first match; without a match the window in the pair
// stays null.
BOOL CALLBACK ProjectFindChild(HWND window, LPARAM p)
{
    auto* search = reinterpret_cast<std::pair<int, HWND>*>(p);
    if (GetDlgCtrlID(window) == search->first) {
        search->second = window;
        return FALSE;
    }
    return TRUE;
}

// The control of that id anywhere inside the visible dialog holding OK.
HWND ProjectControl(int id)
{
    HWND dialog = ModalSteps::FindDialogWithItem(IDOK);
    if (!dialog)
        return nullptr;
    std::pair<int, HWND> search(id, nullptr);
    // EnumChildWindows also visits nested windows, so it finds controls on a page inside the
    // dialog, where GetDlgItem would look at direct children only.
    EnumChildWindows(dialog, ProjectFindChild, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

class ProjectInfoPagesTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        JobInfo::RegisterStoredClasses();
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        // This order fixes the row numbers used below: Medium is row 1 and Kitchen row 3.
        for (const char16_t* name : {u"Low", u"Medium", u"High", u"Kitchen", u"Clean"})
            m_names.InsertAt(new VokText(name), m_names.Count());
    }
    void TearDown() override
    {
        delete m_app;
        JobTestEnvironment::TearDown();
    }

    Application* m_app = nullptr;
    DynPtrArray<VokText> m_names{true};
};

} // namespace

TEST_F(ProjectInfoPagesTest, SpecificationsMoveBetweenTheListsAndReachTheTargetOnOk)
{
    JobInfo target;
    // A name chosen earlier that is not among the offered ones; it must still appear in the chosen
    // list.
    target.projectSpecs.InsertAt(new VokText(u"Retired"), 0);
    StandardPropertyDialog dialog(nullptr, u"Project", 0, true, true, u"Project Test");
    ProjectInfoGeneral* page = new ProjectInfoGeneral(&dialog, &target, false);
    page->SetSpecNames(m_names);
    dialog.AddPage(page, 0);
    // These start with values that fail the checks, so a step that never ran cannot go unnoticed.
    bool listsOffAtFirst = false, addOnAfterSelect = false;
    std::vector<std::string> available, chosen, chosenSelected, afterRemove, availableSelected;
    ModalSteps steps({
        [&] {
            HWND p = page->Handle();
            listsOffAtFirst = !IsWindowEnabled(GetDlgItem(p, ProjectInfoGeneral::IdAvailable)) &&
                              !IsWindowEnabled(GetDlgItem(p, ProjectInfoGeneral::IdAdd));
            // Switches the lists on; the next step relies on that.
            PostClickOn(GetDlgItem(p, ProjectInfoGeneral::IdRestrict));
        },
        [&] {
            HWND list = GetDlgItem(page->Handle(), ProjectInfoGeneral::IdAvailable);
            SendMessageW(list, LB_SETSEL, TRUE, 1);   // Medium
            SendMessageW(list, LB_SETSEL, TRUE, 3);   // Kitchen
            // Selecting with LB_SETSEL sends no notification, so the page is told by hand; the Add
            // button depends on it.
            SendMessageW(page->Handle(), WM_COMMAND,
                         MAKEWPARAM(ProjectInfoGeneral::IdAvailable, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
            addOnAfterSelect = IsWindowEnabled(GetDlgItem(page->Handle(), ProjectInfoGeneral::IdAdd));
            PostClickOn(GetDlgItem(page->Handle(), ProjectInfoGeneral::IdAdd));
        },
        [&] {
            available = ListTexts(GetDlgItem(page->Handle(), ProjectInfoGeneral::IdAvailable), false);
            HWND list = GetDlgItem(page->Handle(), ProjectInfoGeneral::IdChosen);
            chosen = ListTexts(list, false);
            chosenSelected = ListTexts(list, true);
            // Remove the first and the third chosen names.
            SendMessageW(list, LB_SETSEL, FALSE, -1);
            // The names just added, Medium and Kitchen, arrive selected, so the selection is
            // cleared before rows 0 and 2, Retired and Kitchen, are picked.
            SendMessageW(list, LB_SETSEL, TRUE, 0);
            SendMessageW(list, LB_SETSEL, TRUE, 2);
            SendMessageW(page->Handle(), WM_COMMAND,
                         MAKEWPARAM(ProjectInfoGeneral::IdChosen, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
            PostClickOn(GetDlgItem(page->Handle(), ProjectInfoGeneral::IdRemove));
        },
        [&] {
            afterRemove = ListTexts(GetDlgItem(page->Handle(), ProjectInfoGeneral::IdChosen), false);
            // Kitchen returns to the offered names and is selected there; Retired does not show up
            // among the selected ones.
            availableSelected =
                ListTexts(GetDlgItem(page->Handle(), ProjectInfoGeneral::IdAvailable), true);
            ModalSteps::Click(dialog.Handle(), IDOK);
        },
        [&] {},
    }, 100);
    // Blocks until the last click on OK closes the dialog, with the steps running inside it.
    dialog.Run(true);
    EXPECT_TRUE(listsOffAtFirst);
    EXPECT_TRUE(addOnAfterSelect);
    EXPECT_EQ((std::vector<std::string>{"Low", "High", "Clean"}), available);
    EXPECT_EQ((std::vector<std::string>{"Retired", "Medium", "Kitchen"}), chosen);
    EXPECT_EQ((std::vector<std::string>{"Medium", "Kitchen"}), chosenSelected);
    EXPECT_EQ((std::vector<std::string>{"Medium"}), afterRemove);
    EXPECT_EQ((std::vector<std::string>{"Kitchen"}), availableSelected);
    EXPECT_EQ(1, target.restrictSpecs);
    ASSERT_EQ(1, target.projectSpecs.Count());
    EXPECT_TRUE(target.IsSpecAllowed(u"Medium"));
    EXPECT_FALSE(target.IsSpecAllowed(u"Retired"));
}

TEST_F(ProjectInfoPagesTest, ProjectFileIsWrittenOnlyWithItsLock)
{
    const std::u16string folder = m_folder;
    // OK writes the file; the lock is gone afterwards.
    {
        ModalSteps steps({
            [&] { ModalSteps::Click(ModalSteps::FindDialogWithItem(IDOK), IDOK); },
            [&] {},
        }, 120);
        // Holds the steps back until the page's control exists, since the dialog opens only inside
        // EditFolder.
        steps.WaitFor([] { return ProjectControl(ProjectInfoGeneral::IdRestrict) != nullptr; });
        EXPECT_TRUE(EditProjectInfo::EditFolder(nullptr, folder.c_str(), false));
    }
    EXPECT_TRUE(Exists(Path(u"Project.vok")));
    EXPECT_FALSE(Exists(Path(u"PROJECT.LOK")));

    // Somebody else edits the project: read-only, nothing written.
    const std::string before = ReadFile(Path(u"Project.vok"));
    // Takes the lock in another user's name, so EditFolder finds it held.
    VokFile* theirs = CreateLockFile(Path(u"PROJECT.VOK").c_str(), nullptr, u".LOK", u"them");
    ASSERT_NE(nullptr, theirs);
    // Starts true, so the check fails unless the step really saw the box disabled.
    bool checkEnabled = true;
    {
        ModalSteps steps({
            [&] {
                checkEnabled = IsWindowEnabled(ProjectControl(ProjectInfoGeneral::IdRestrict)) != 0;
                ModalSteps::Click(ModalSteps::FindDialogWithItem(IDOK), IDOK);
            },
            [&] {},
        }, 120);
        steps.WaitFor([] { return ProjectControl(ProjectInfoGeneral::IdRestrict) != nullptr; });
        EXPECT_FALSE(EditProjectInfo::EditFolder(nullptr, folder.c_str(), false));
    }
    ReleaseLockFile(theirs);
    EXPECT_FALSE(checkEnabled);
    EXPECT_EQ(before, ReadFile(Path(u"Project.vok")));
}
