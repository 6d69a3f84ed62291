// The dialog that sets the specifications of many items per kind, and the
// default specifications of take-off.
#include "testing/VokTest.h"
#include "testing/VokTestPicture.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "database/SpecCombo.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/TakeOffInfo.h"
#include "database/VokDatabase.h"
#include "gui/menus/TabBar.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "job/itemprops/EnterItemSpecs.h"

namespace {

// Raised by SpecsCountingBox and set back to zero in SetUp, so a test can tell how many messages
// the dialog gave.
int gSpecsMessages = 0;

// Takes the place of the message box and answers OK at once; a real box would wait for a user and
// stall the run.
int32_t SpecsCountingBox(const UiMessageRequest&)
{
    ++gSpecsMessages;
    return IDOK;
}

// A click on a tab, as the mouse gives it.
void SpecsClickTab(TabBar* tabs, int index)
{
    // The tab control gives the rectangle in its own client coordinates, which the mouse messages
    // also use, so the centre needs no conversion.
    RECT rect = {};
    SendMessageW(tabs->Handle(), TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendMessageW(tabs->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(tabs->Handle(), WM_LBUTTONUP, 0, at);
}

// Gives each test an application, a database with five item specs and two insulation specs, and a
// list of items to edit. The numbers the tests pick, up to 5 and up to 2, rest on these entries.
class EnterItemSpecsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        previousBox = SetUiMessageHandler(&SpecsCountingBox);
        gSpecsMessages = 0;
        // Read before SetCurrent replaces it, so that TearDown can put it back.
        previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        for (const char16_t* name : {u"S1", u"S2", u"S3", u"S4", u"S5"})
            database.specs.Add(new SpecInfo(SpecDatabase::KindItem, name));
        for (const char16_t* name : {u"I1", u"I2"})
            database.insulationSpecs.Add(new SpecInfo(SpecDatabase::KindInsulation, name));
    }
    void TearDown() override
    {
        // The database is a member and is destroyed after TearDown, so it must stop being the
        // current one here.
        VokDatabase::SetCurrent(previous);
        SetUiMessageHandler(previousBox);
        delete app;
    }
    // The new item goes to the end of the list, which keeps it; the returned pointer is for
    // checking the item after the dialog has closed.
    ItemStruct* Item(int32_t category, int32_t spec, int32_t insSpec)
    {
        ItemStruct* item = new ItemStruct;
        item->categoryFlags = category;
        item->specification = spec;
        item->insSpec = insSpec;
        items.InsertAt(item, -1);
        return item;
    }
    // Opens the combo's list and picks the entry, as the user does.
    static void Pick(SpecCombo* combo, int32_t number)
    {
        // The list is filled first so that the number has an entry to select.
        combo->FillList();
        combo->SelectByIdNotify(number);
    }
    // Run blocks in the modal loop until the dialog closes, so the edit and the closing click are
    // queued beforehand and carried out from inside that loop. The dialog's windows can therefore
    // be used only within the edit.
    void Run(EnterItemSpecs& dialog, bool ok, const std::function<void()>& edit)
    {
        ModalSteps steps({[&] {
            edit();
            ModalSteps::Click(dialog.Handle(), ok ? IDOK : IDCANCEL);
        }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
    }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    VokDatabase database;
    VokDatabase* previous = nullptr;
    DynPtrArray<ItemStruct> items{true};
};

} // namespace

// The rectangular items have specs 3 and 5 and so show Varies, while the single round item shows
// its own 2. After 4 is picked, OK must write both rectangular items but leave their differing
// insulation alone.
TEST_F(EnterItemSpecsTest, AChoiceForAKindWritesAndLocksEveryItemOfItWhileVariesWritesNothing)
{
    ItemStruct* first = Item(EnterItemSpecs::KindRect, 3, 1);
    ItemStruct* second = Item(EnterItemSpecs::KindRect, 5, 2);
    ItemStruct* round = Item(EnterItemSpecs::KindRound, 2, 1);
    EnterItemSpecs dialog(nullptr, items);
    EXPECT_EQ(EnterItemSpecs::Varies, dialog.Value(EnterItemSpecs::Rect, false));
    EXPECT_EQ(2, dialog.Value(EnterItemSpecs::Round, false));
    int64_t shown = 0;
    // Starts as the opposite of what is expected, so the test fails if the steps never run.
    bool ovalEnabled = true;
    Run(dialog, true, [&] {
        shown = dialog.Combo(EnterItemSpecs::Rect)->GetSelectedId();
        ovalEnabled = IsWindowEnabled(dialog.Combo(EnterItemSpecs::Oval)->Handle()) != 0;
        Pick(dialog.Combo(EnterItemSpecs::Rect), 4);
        // Across the insulation tab and back the choice stays.
        SpecsClickTab(dialog.Tabs(), 1);
        EXPECT_EQ(1, dialog.Tab());
        // The same combo serves both tabs: here it shows the insulation specs 1 and 2, which
        // differ, and not the 4 just picked.
        EXPECT_EQ(EnterItemSpecs::Varies, dialog.Combo(EnterItemSpecs::Rect)->GetSelectedId());
        SpecsClickTab(dialog.Tabs(), 0);
        EXPECT_EQ(4, dialog.Combo(EnterItemSpecs::Rect)->GetSelectedId());
        VokTestWritePicture(dialog.Handle(), "enter-item-specs.png");
    });
    EXPECT_EQ(EnterItemSpecs::Varies, shown);
    EXPECT_FALSE(ovalEnabled);
    EXPECT_TRUE(dialog.IsAccepted());
    for (ItemStruct* item : {first, second}) {
        EXPECT_EQ(4, item->specification);
        EXPECT_EQ(1, item->specLock);
        EXPECT_EQ(0, item->insSpecLock);  // the insulation still varies
    }
    EXPECT_EQ(1, first->insSpec);
    EXPECT_EQ(2, second->insSpec);
    // A kind left at its shared value is written as it stands.
    EXPECT_EQ(2, round->specification);
    // Nobody touched the insulation of the round item, yet its shared value 1 counts as a choice,
    // so OK locks it.
    EXPECT_EQ(1, round->insSpecLock);
}

TEST_F(EnterItemSpecsTest, ItemsOfNoKindAreLeftOutAndOnlyPresentKindsAreOffered)
{
    // An item with both flags counts once, as pipework: below, the Pipe combo is enabled and the
    // Rect combo is not.
    Item(EnterItemSpecs::KindPipe | EnterItemSpecs::KindRect, 1, 0);  // pipework first
    // This category matches no kind, so the item is not counted.
    ItemStruct* none = Item(0x1, 2, 0);
    EnterItemSpecs dialog(nullptr, items);
    // Run has not been called yet, so the message about the item left out comes from the
    // constructor.
    EXPECT_EQ(1, gSpecsMessages);
    EXPECT_EQ(1, dialog.ItemCount());
    bool enabled[EnterItemSpecs::ComboCount] = {};
    Run(dialog, false, [&] {
        for (int32_t c = 0; c < EnterItemSpecs::ComboCount; ++c)
            enabled[c] = IsWindowEnabled(dialog.Combo(c)->Handle()) != 0;
    });
    for (int32_t c = 0; c < EnterItemSpecs::ComboCount; ++c)
        EXPECT_EQ(c == EnterItemSpecs::Pipe, enabled[c]) << c;
    EXPECT_EQ(2, none->specification);

    // With no item left the dialog closes at once and changes nothing.
    DynPtrArray<ItemStruct> only(false);
    // The item is already in the fixture's list, so this second list is made with false and does
    // not own it.
    only.InsertAt(none, -1);
    EnterItemSpecs empty(nullptr, only);
    // Run still returns true, but no window was made and nothing counts as accepted.
    EXPECT_TRUE(empty.Run(true));
    EXPECT_EQ(nullptr, empty.Handle());
    EXPECT_FALSE(empty.IsAccepted());
}

// This form edits the defaults of a TakeOffInfo instead of a list of items. A sheet has no
// insulation default, so its row is hidden on the second tab and must come back on the first.
TEST_F(EnterItemSpecsTest, TakeOffFormHidesTheRowsWithoutInsulationOnTheInsulationTab)
{
    TakeOffInfo takeoff;
    takeoff.defaultSpecSheet = 2;
    takeoff.defaultInsulSpecRound = 1;
    EnterItemSpecs dialog(nullptr, &takeoff);
    // Each flag starts as the opposite of its expected value, so steps that never ran cannot pass.
    bool sheetOnInsulation = true, sheetBack = false, defaultEnabled = false;
    Run(dialog, true, [&] {
        defaultEnabled = IsWindowEnabled(dialog.Combo(EnterItemSpecs::Default)->Handle()) != 0;
        SpecsClickTab(dialog.Tabs(), 1);
        sheetOnInsulation = IsWindowVisible(dialog.Combo(EnterItemSpecs::Sheet)->Handle()) != 0;
        // Picked on the insulation tab, 2 replaces the insulation default 1; the plain round
        // default must stay 0.
        Pick(dialog.Combo(EnterItemSpecs::Round), 2);
        SpecsClickTab(dialog.Tabs(), 0);
        sheetBack = IsWindowVisible(dialog.Combo(EnterItemSpecs::Sheet)->Handle()) != 0;
        Pick(dialog.Combo(EnterItemSpecs::Tray), 5);
    });
    EXPECT_TRUE(defaultEnabled);
    EXPECT_FALSE(sheetOnInsulation);
    EXPECT_TRUE(sheetBack);
    // The sheet row was hidden and shown again without a choice, so its 2 must survive OK.
    EXPECT_EQ(2, takeoff.defaultSpecSheet);
    EXPECT_EQ(2, takeoff.defaultInsulSpecRound);
    EXPECT_EQ(5, takeoff.defaultSpecCableTray);
    EXPECT_EQ(0, takeoff.defaultSpecRound);
}
