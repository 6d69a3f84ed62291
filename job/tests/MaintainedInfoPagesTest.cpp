/*
 * Runs the maintained-info pages in real dialogs and checks what reaches the MaintainedInfo, the
 * database and the maintained item. The fixture puts its own database, rights, dictionary and
 * message box handler in place and restores the earlier ones afterwards. Run opens a two-page
 * dialog and gives ModalSteps a list of steps to carry out while the dialog is modal. Steps click
 * or post input and note what they see in local variables, which the test compares once Run has
 * returned. Input that is posted takes effect after its step has ended, so its result is read in a
 * later step or after the dialog has closed.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/TickListView.h"
#include "item/CustomDataDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "job/itemprops/EditMaintainedInfo.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "job/itemprops/ViewMaintainedInfo.h"
#include "persist/StoreArchive.h"
#include "reports/designers/CustomOrderList.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"

namespace {

// Answers every box with OK without showing it; a real box would wait for a user and hold up the
// steps.
int32_t MaintainedQuietBox(const UiMessageRequest&)
{
    return IDOK;
}

// Gives the stored form as a string, so two states of an object can be compared in one go. Only
// what the object writes is compared. The length is passed along, so zero bytes do not cut the
// result short.
std::string MaintainedBytes(Storable& object)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&object, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// Made before the page, which copies the list as it is built.
struct MaintainedProperties
{
    DynPtrArray<CustomTakeOffInfo> properties{true};
};

// The page over a data dictionary that lacks the fields given.
class MaintainedPage : public MaintainedProperties, public EditMaintainedInfo
{
public:
    // Bases are built in the order they are listed, so properties exists before EditMaintainedInfo
    // receives its address. As an ordinary member of this class it would be built only after the
    // page had already copied from it.
    MaintainedPage(PropertyDialog* dialog, MaintainedInfo* target, CustomDataDef* definitions,
                   std::vector<int32_t> missingFields)
        : EditMaintainedInfo(dialog, nullptr, target, &properties, definitions, -1),
          missing(std::move(missingFields))
    {
    }

protected:
    // Works only for calls made after construction: during the base constructor a virtual call
    // does not get here, and the list of fields is not yet filled.
    bool FieldDefined(int32_t fieldId) const override
    {
        for (int32_t f : missing)
            if (f == fieldId)
                return false;
        return true;
    }

private:
    std::vector<int32_t> missing;
};

// An empty second page, there so that steps can leave the page under test and come back to it.
const DialogTemplate* OtherPageTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0)
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 100, 60, u"Other");
    return &t;
}

// A user's click on a list row's tick box.
void ClickRowTick(TickListView* list, int32_t row)
{
    // A switch without a row gives a negative number. The assertion leaves only this helper, so
    // the calling step carries on after the failure is recorded.
    ASSERT_GE(row, 0);
    // The row has to be on screen, since the rectangle and the hit test below work with visible
    // positions.
    list->EnsureVisible(row, false);
    const RECT r = list->GetItemRect(row, LVIR_BOUNDS);
    // Walks up to 40 pixels along the middle of the row and asks the control at each point whether
    // the tick box is there, so no box position or size is assumed.
    for (int x = r.left; x < r.left + 40; ++x) {
        LVHITTESTINFO info = {};
        info.pt = POINT{x, (r.top + r.bottom) / 2};
        SendMessageW(list->Handle(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info));
        if (info.iItem == row && (info.flags & LVHT_ONITEMSTATEICON)) {
            // Both messages are queued together, so the button release is already waiting when the
            // list handles the press. The tick changes only after the step has returned.
            PostMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(info.pt.x, info.pt.y));
            PostMessageW(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(info.pt.x, info.pt.y));
            return;
        }
    }
    ADD_FAILURE() << "no tick box on row " << row;
}

// A button click as the button posts it: the step ends before the dialog
// it opens runs.
void PostClick(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

struct DialogSearch
{
    HWND outer;
    HWND found;
};

// A window counts as a dialog when it is visible and has a Cancel button. FALSE ends the
// enumeration at the first match; the outer dialog is passed over because it would match too.
BOOL CALLBACK SearchOtherDialog(HWND window, LPARAM p)
{
    DialogSearch* s = reinterpret_cast<DialogSearch*>(p);
    if (window != s->outer && IsWindowVisible(window) && GetDlgItem(window, IDCANCEL)) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// The visible dialog of this thread other than the one given.
HWND OtherDialog(HWND outer)
{
    // Stays null when no second dialog is open, which callers use as the sign that nothing was
    // opened.
    DialogSearch search = {outer, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), SearchOtherDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class MaintainedInfoPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        previousBox = SetUiMessageHandler(&MaintainedQuietBox);
        previousDatabase = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        database.InitDefaults();
        // The database is a member of the fixture, so TearDown must set the earlier one again
        // before the fixture is destroyed.
        VokDatabase::SetCurrent(&database);
        // The dictionary is the program's own: other tests get it back as it was.
        DataDictionary& dictionary = DataDictionary::Instance();
        for (int32_t i = 0; i < dictionary.Count(); ++i)
            keptDictionary.AddClone(*dictionary.At(i));
        BuildDataDictionary(0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x2000);
        rightsBefore = CurrentUser().Rights();
        SetRight(true);
        // The last argument marks a definition as optional. Property 42 is optional and gets no
        // row, so custom row 0 is 41 and custom row 1 is 43.
        definitions.SetDef(UniData::KindText, 41, u"Colour", 0);
        definitions.SetDef(UniData::KindText, 42, u"Hidden", 1);
        definitions.SetDef(UniData::KindText, 43, u"Grade", 0);
    }
    void TearDown() override
    {
        UserInfo admin(UserInfo::AdministratorId);
        // Restores every right, not just the one that SetRight changes.
        CurrentUser().SetRights(rightsBefore, UserInfo::AllRights, admin);
        DataDictionary& dictionary = DataDictionary::Instance();
        // The dictionary still holds the entries built for the test; without clearing it the kept
        // ones would be added on top of them.
        dictionary.Clear();
        for (int32_t i = 0; i < keptDictionary.Count(); ++i)
            dictionary.AddClone(*keptDictionary.At(i));
        VokDatabase::SetCurrent(previousDatabase);
        SetUiMessageHandler(previousBox);
        delete app;
    }
    static void SetRight(bool granted)
    {
        UserInfo admin(UserInfo::AdministratorId);
        // The second argument limits the change to this one right; the user's other rights stay as
        // they are.
        CurrentUser().SetRights(granted ? 0x2 : 0, 0x2, admin);
    }
    // The page in a property dialog with a second page: the steps, then OK
    // (or Cancel); true when the dialog closed.
    bool Run(MaintainedPage*& page, MaintainedInfo* target, std::vector<int32_t> missing,
             std::vector<std::function<void(StandardPropertyDialog&)>> pageSteps, bool ok = true)
    {
        StandardPropertyDialog dialog(nullptr, u"Database", 0, true, true, nullptr);
        // Set before the dialog runs. The steps capture the caller's pointer by reference, so they
        // find the new page in it although they were written before it existed.
        page = new MaintainedPage(&dialog, target, &definitions, std::move(missing));
        dialog.AddPage(page, 0);
        dialog.AddPage(new PropertyPage(&dialog, OtherPageTemplate(), u"Other", nullptr), 1);
        std::vector<std::function<void()>> steps;
        for (auto& step : pageSteps)
            steps.push_back([&, step] { step(dialog); });
        steps.push_back([&, ok] { ModalSteps::Click(dialog.Handle(), ok ? IDOK : IDCANCEL); });
        // A fallback for a dialog that refuses to close. Normally the step before closes it and
        // this one never runs: with one page step there are three steps, two are done, and Run
        // returns true. If OK is refused, Cancel closes the dialog, all three are done, and Run
        // returns false.
        steps.push_back([&] { ModalSteps::Click(dialog.Handle(), IDCANCEL); });
        ModalSteps walk(steps);
        dialog.Run(true);
        EXPECT_FALSE(walk.Rescued());
        return walk.Done() == steps.size() - 1;
    }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    VokDatabase* previousDatabase = nullptr;
    VokDatabase database;
    CustomDataDef definitions;
    DataDictionary keptDictionary;
    uint32_t rightsBefore = 0;
};

} // namespace

TEST_F(MaintainedInfoPagesTest, TickedSwitchesReachTheTargetOnOkAndUnknownFieldsTurnOff)
{
    MaintainedInfo target;
    // The two switches start out opposite, so turning the pallet off and the notes on are both
    // visible as changes.
    ASSERT_EQ(1, target.keep[MaintainedInfo::KeepPallet]);
    ASSERT_EQ(0, target.keep[MaintainedInfo::KeepNotes]);
    const std::string before = MaintainedBytes(target);
    MaintainedPage* page = nullptr;

    // Cancel: nothing is written, whatever was ticked.
    Run(page, &target, {174},
        {[&](StandardPropertyDialog&) {
            ClickRowTick(page->List(), page->RowOfSwitch(MaintainedInfo::KeepNotes));
        }},
        false);
    EXPECT_EQ(before, MaintainedBytes(target));

    // Starting values that the checks reject, so the test fails if the step that fills them never
    // runs.
    int32_t rows = -1;
    bool palletShown = true;
    Run(page, &target, {174},
        {[&](StandardPropertyDialog&) {
             rows = page->List()->GetItemCount();
             palletShown = page->RowOfSwitch(MaintainedInfo::KeepPallet) >= 0 ||
                           page->RowOfSwitch(MaintainedInfo::CountPallet) >= 0;
             ClickRowTick(page->List(), page->RowOfSwitch(MaintainedInfo::KeepNotes));
         },
         [&](StandardPropertyDialog&) {
             // A step of its own: bringing this row into view may scroll the list, which would put
             // the earlier click on the wrong row if it were still waiting in the queue.
             ClickRowTick(page->List(), page->RowOfSwitch(MaintainedInfo::KeepNumber));
         }});
    // 20 switches less the two pallet rows, and the two custom-data rows.
    EXPECT_EQ(18 + 2, rows);
    EXPECT_FALSE(palletShown);
    // Nobody clicked this switch, and it has no row. OK turns it off because its field, 174, is
    // not defined.
    EXPECT_EQ(0, target.keep[MaintainedInfo::KeepPallet]);
    EXPECT_EQ(0, target.keep[MaintainedInfo::CountPallet]);
    EXPECT_EQ(1, target.keep[MaintainedInfo::KeepNotes]);
    // One click turned this off, so it was on before; KeepOrder below was not clicked and stays
    // on.
    EXPECT_EQ(0, target.keep[MaintainedInfo::KeepNumber]);
    EXPECT_EQ(1, target.keep[MaintainedInfo::KeepOrder]);
}

TEST_F(MaintainedInfoPagesTest, ACustomDataTickSurvivesLeavingThePageAndReachesTheTarget)
{
    MaintainedInfo target;
    // Property 43 starts out kept and 41 does not. The single click on custom row 0 therefore
    // leaves both ticked.
    target.keptProperties.InsertAt(43, -1);
    MaintainedPage* page = nullptr;
    int32_t customRows = -1;
    int32_t ticks[2] = {-1, -1};
    Run(page, &target, {},
        {[&](StandardPropertyDialog&) {
             // The optional definition has no row.
             customRows = page->CustomRowCount();
             ClickRowTick(page->List(), page->CustomRow(0));
         },
         [&](StandardPropertyDialog& dialog) { dialog.SelectPage(1, true); },
         [&](StandardPropertyDialog& dialog) { dialog.SelectPage(0, true); },
         [&](StandardPropertyDialog&) {
             ticks[0] = page->List()->GetTick(page->CustomRow(0));
             ticks[1] = page->List()->GetTick(page->CustomRow(1));
         }});
    EXPECT_EQ(2, customRows);
    EXPECT_EQ(1, ticks[0]);
    EXPECT_EQ(1, ticks[1]);
    // Exactly two: 41 is added, and 43 is not entered a second time.
    EXPECT_EQ(2, target.keptProperties.Count());
    EXPECT_NE(-1, target.keptProperties.Find(41));
    EXPECT_NE(-1, target.keptProperties.Find(43));
}

TEST_F(MaintainedInfoPagesTest, WithoutTheRightTheDatabasesOwnSwitchesAreReadOnly)
{
    struct Case
    {
        bool right;
        bool own;
        bool enabled;
    };
    // Editing is blocked only where the right is absent and the switches are the database's own. A
    // separate target stays editable without the right.
    for (const Case& c : {Case{false, false, true}, Case{false, true, false}, Case{true, true, true}}) {
        SetRight(c.right);
        MaintainedInfo separate;
        MaintainedPage* page = nullptr;
        // Starts as the opposite of what is expected, so a step that never ran cannot pass.
        bool listEnabled = !c.enabled;
        bool customiseEnabled = !c.enabled;
        // A null target makes the page work on the current database's own switches.
        Run(page, c.own ? nullptr : &separate, {},
            {[&](StandardPropertyDialog&) {
                listEnabled = IsWindowEnabled(page->List()->Handle()) != FALSE;
                customiseEnabled =
                    IsWindowEnabled(GetDlgItem(page->Handle(), EditMaintainedInfo::IdCustomise)) !=
                    FALSE;
            }},
            false);
        EXPECT_EQ(c.enabled, listEnabled) << c.right << c.own;
        EXPECT_EQ(c.enabled, customiseEnabled) << c.right << c.own;
    }
}

TEST_F(MaintainedInfoPagesTest, CustomisingToTheDefaultPropertiesKeepsAnEmptyList)
{
    MaintainedInfo target;
    MaintainedPage* page = nullptr;
    // A list that holds exactly the defaults, as an older editor may have stored it.
    CustomOrderList defaults;
    defaults.SetDefaultTable(ItemPropertyPages::MultiPropertyTable(), 0);
    defaults.ResetToDefaults();
    DynArray<CustomTakeOffInfo> values;
    defaults.WriteTakeOffInfo(values);
    // With no defaults the list would be empty from the start, and the final count of 0 would
    // prove nothing.
    ASSERT_GT(values.Count(), 0);
    int32_t before = -1;
    int32_t after = -1;
    bool opened = false;
    Run(page, &target, {},
        {[&](StandardPropertyDialog&) {
             for (int32_t i = 0; i < values.Count(); ++i) {
                 CustomTakeOffInfo* info = new CustomTakeOffInfo();
                 info->Assign(values.At(i));
                 page->WorkingProperties().InsertAt(info, -1);
             }
             before = page->WorkingProperties().Count();
             // Posted, so this step ends before the editor opens, and the next step runs while the
             // editor is on top of the outer dialog.
             PostClick(page->Handle(), EditMaintainedInfo::IdCustomise);
         },
         [&](StandardPropertyDialog& outer) {
             HWND editor = OtherDialog(outer.Handle());
             opened = editor != nullptr;
             if (editor)
                 ModalSteps::Click(editor, IDOK);
         },
         [&](StandardPropertyDialog&) { after = page->WorkingProperties().Count(); }});
    EXPECT_TRUE(opened);
    EXPECT_EQ(values.Count(), before);
    // OK in the untouched editor finds the list equal to the defaults and stores it as empty.
    EXPECT_EQ(0, after);
    EXPECT_EQ(0, page->properties.Count());
}

TEST_F(MaintainedInfoPagesTest, TheMaintainedItemOpensOnACopyThatOnlyOkWritesBack)
{
    MaintainedPage* page = nullptr;
    // Without a default maintained item the button does nothing.
    bool anyDialog = true;
    // The second step looks for a dialog only after the posted click has been handled. The flag
    // starts as true, so only a search that really ran can clear it.
    Run(page, nullptr, {},
        {[&](StandardPropertyDialog&) { PostClick(page->Handle(), EditMaintainedInfo::IdOpenItem); },
         [&](StandardPropertyDialog& outer) { anyDialog = OtherDialog(outer.Handle()) != nullptr; }},
        false);
    EXPECT_FALSE(anyDialog);

    ItemStruct* maintained = new ItemStruct();
    maintained->number = u"A-100";
    maintained->cid = 866;
    database.setup.keptRecords[SetupInfo::KeptTemplateItem] = maintained;
    const std::string before = MaintainedBytes(*maintained);
    // The outer dialog is cancelled both times, so the OK or Cancel being tested is the one in the
    // item's own dialog.
    for (const bool ok : {false, true}) {
        bool opened = false;
        Run(page, nullptr, {},
            {[&](StandardPropertyDialog&) { PostClick(page->Handle(), EditMaintainedInfo::IdOpenItem); },
             [&](StandardPropertyDialog& outer) {
                 HWND view = OtherDialog(outer.Handle());
                 opened = view != nullptr;
                 if (view)
                     ModalSteps::Click(view, ok ? IDOK : IDCANCEL);
             }},
            false);
        EXPECT_TRUE(opened) << ok;
        // Compared only after Cancel, since OK writes the copy back and may change the stored
        // form. The id and number must hold in both cases.
        if (!ok)
            EXPECT_EQ(before, MaintainedBytes(*maintained));
        // The page's marker of the double-wall switch stays on the copy.
        EXPECT_EQ(866, maintained->cid) << ok;
        EXPECT_EQ(VokText(u"A-100"), maintained->number) << ok;
    }
}

TEST_F(MaintainedInfoPagesTest, TheMaintainedItemShowsOnlyTheSwitchedOnValues)
{
    StandardPropertyDialog dialog(nullptr, u"Item", 0, true, true, nullptr);
    ItemStruct item;
    MaintainedInfo flags;
    // Some switches are on by default, so all are cleared first; otherwise further columns could
    // turn up in the list.
    for (int32_t& k : flags.keep)
        k = 0;
    flags.keep[MaintainedInfo::KeepPallet] = 1;
    flags.keep[MaintainedInfo::KeepZone] = 1;
    flags.keep[MaintainedInfo::KeepDoubleWall] = 1;
    std::vector<int32_t> shown;
    {
        // The inner block ends the view before the last check: cid is -1 while the view exists and
        // must be 0 again once it has gone.
        ViewMaintainedInfo view(&dialog, &item, &flags, 0);
        for (int32_t i = 0; i < view.Columns()->Count(); ++i)
            shown.push_back(view.Columns()->At(i)->FieldId());
        EXPECT_EQ(-1, item.cid);
    }
    EXPECT_EQ(0, item.cid);
    // Number and material always, then the switched-on ones in the table's order.
    EXPECT_EQ((std::vector<int32_t>{20, 5, 174, 5111}), shown);

    // The merge form's shorter list.
    flags.keep[MaintainedInfo::KeepNotes] = 1;
    shown.clear();
    // The pallet and zone switches are still on, but 174 and 5111 are not in this form's list;
    // besides 20 and 5 only 8, for the notes, appears. The item is declared before the view and so
    // outlives it.
    ViewMaintainedInfo merge(&dialog, &item, &flags, 0x10000);
    for (int32_t i = 0; i < merge.Columns()->Count(); ++i)
        shown.push_back(merge.Columns()->At(i)->FieldId());
    EXPECT_EQ((std::vector<int32_t>{20, 5, 8}), shown);
}
