/*
 * Drives EnterItemInfo, the panel that shows an item's fields as rows of cells, for the most part
 * inside a real modal dialog. PanelHost creates the panel when the dialog sets up its controls,
 * queued steps click and type into it, and the tests compare rows, focus, handler calls and the
 * item's values. Cells hold an edit on their own until Save writes it to the item, which is why so
 * many tests look at both. Later fixtures build on the first one and add materials, then
 * specifications, connectors and seams. A few checks call cells or row helpers directly, without a
 * dialog.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/ConnectorInfo.h"
#include "database/CustomTakeOffInfo.h"
#include "database/SeamInfo.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/FormDialog.h"
#include "gui/tests/ModalSteps.h"
#include "gui/window/StdSize.h"
#include "item/ConnDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "job/itemprops/ItemEntryCells.h"
#include "job/itemprops/ItemInfoCells.h"
#include "job/itemprops/ItemInfoPanel.h"
#include "job/tests/ItemInfoPanelSteps.h"
#include "patterns/model/PatternOption.h"
#include "patterns/tests/ProbePattern.h"
#include "persist/StoreArchive.h"
#include "reports/designers/CustomOrderList.h"
#include "reports/layout/DataDictionary.h"
#include "testing/VokTestPicture.h"

namespace {

using namespace InfoSteps;

// Builds the template on the first call and returns the same one afterwards. The edit control
// under the panel gives the focus a place to go when Tab leaves the panel.
const DialogTemplate* PanelHostTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (!made) {
        made = true;
        t.Begin(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 240, 150, u"Panel");
        t.Item(DialogTemplate::EditClass, WS_TABSTOP | WS_BORDER, 4, 120, 60, 12, 200, u"");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 130, 130, 50, 14,
               IDOK, u"OK");
        t.Item(DialogTemplate::ButtonClass, WS_TABSTOP, 184, 130, 50, 14, IDCANCEL, u"Cancel");
    }
    return &t;
}

// The same with room for a long panel.
const DialogTemplate* TallPanelHostTemplate()
{
    // The lower controls sit 100 dialog units further down than in the shorter template, which
    // leaves room for a panel 340 pixels high.
    static DialogTemplate t;
    static bool made = false;
    if (!made) {
        made = true;
        t.Begin(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 240, 250, u"Panel");
        t.Item(DialogTemplate::EditClass, WS_TABSTOP | WS_BORDER, 4, 220, 60, 12, 200, u"");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 130, 230, 50, 14,
               IDOK, u"OK");
        t.Item(DialogTemplate::ButtonClass, WS_TABSTOP, 184, 230, 50, 14, IDCANCEL, u"Cancel");
    }
    return &t;
}

// A dialog that shows the panel over its top part.
class PanelHost : public FormDialog
{
public:
    // Stores what the panel will need but creates nothing yet: the panel exists only once the
    // dialog runs. The item stays the caller's and may be null, which gives a panel without rows.
    PanelHost(ItemStruct* item, std::vector<int32_t> fields, int32_t height = 110,
              const DialogTemplate* form = PanelHostTemplate())
        : FormDialog(nullptr, form, true, true), m_item(item),
          m_fields(std::move(fields)), m_height(height)
    {
    }
    LRESULT SetUpControls(const WinMessage&) override
    {
        // The height sets the bottom edge: the default 110 ends at 114, and a test that passes 40
        // gets a panel too low for its rows, so that it scrolls.
        RECT area = {4, 4, 360, 4 + m_height};
        panel = new EnterItemInfo(this, StdSize::FromRect(area), nullptr, groupMask, nullptr,
                                  specInterlock, 0, 0, 0);
        // The fields go in before the item, and with an explicit count, so this list needs no
        // closing 0 and may be empty.
        panel->SetFieldIds(m_fields.data(), int32_t(m_fields.size()), false);
        panel->SetItem(m_item, groupMask, nullptr, nullptr);
        panel->Show(SW_SHOW);
        return 0;
    }
    // Null until the dialog has set up its controls; handlers can therefore be added no earlier
    // than in a step.
    EnterItemInfo* panel = nullptr;
    // Read once, while the controls are set up, so a test changes it between making the host and
    // running it. The same holds for the interlock switch below.
    int32_t groupMask = int32_t(0x8006D374);
    bool specInterlock = false;

private:
    ItemStruct* m_item;
    std::vector<int32_t> m_fields;
    int32_t m_height;
};

// Refused values may raise a message; a real box would run a loop of its own and hold up the
// steps, so this one answers OK unseen.
int32_t QuietBox(const UiMessageRequest&)
{
    return IDOK;
}

class ItemInfoPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        RegisterProbe();
        previousBox = SetUiMessageHandler(&QuietBox);
        previousDatabase = VokDatabase::GetCurrentOverride();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        // Handed to the item through its pattern pointer further down; this member is just a
        // shortcut for reading the dims. A test that deletes and replaces the item's pattern must
        // not use it afterwards.
        probe = new ProbeStraight(866);
        probe->SetItem(&item);
        for (int32_t i = 0; i < probe->GetDimCount(); ++i)
            probe->GetDim(i)->position = i;
        PatternOption* option = probe->GetOption(0);
        option->position = 0;
        option->kind = PatternOption::KindSelect;
        option->choices.InsertAt(4001, -1);
        option->choices.InsertAt(4002, -1);
        // An index into the choices, counted from 0: value 1 picks text 4002, the second one
        // added.
        option->value = 1;
        item.pattern = probe;
        item.description = u"Duct";
        item.quantity = 2;
    }
    void TearDown() override
    {
        // The database is a member and goes away with the fixture, so the pointer to it has to be
        // withdrawn here.
        VokDatabase::SetCurrent(previousDatabase);
        SetUiMessageHandler(previousBox);
        delete app;
    }
    // Chooses the units the next panel will show. The first argument sets the setup's own system;
    // the second goes into local setting 5, the one that is ticked, as 1 for feet and inches or 0
    // for plain decimals.
    void Imperial(bool setupImperial, bool feetInches)
    {
        database.setup.unitSystem = setupImperial ? SetupInfo::UnitsImperial : 0;
        bool ticked[LocalSettings::SettingCount] = {};
        ticked[5] = true;
        database.localSettings.SetLocalIds(ticked);
        database.localSettings.value5 = feetInches ? 1 : 0;
    }
    // Runs the host through the steps, then closes it.
    void Run(PanelHost& host, std::vector<std::function<void()>> steps)
    {
        // Ends in Cancel, not OK, so nothing reaches the item unless a step calls Save itself.
        // Tests that need OK build their own walk.
        steps.push_back([&] { ModalSteps::Click(host.Handle(), IDCANCEL); });
        ModalSteps walk(steps);
        // Holds the steps back until the panel has been created and is visible; before that the
        // host's pointer is null.
        walk.WaitFor([&] { return host.panel && IsWindowVisible(host.panel->Handle()); });
        host.Run(true);
        // Cancel is the last step and is expected to run, so the whole list must be done. A dialog
        // that closed early would leave steps over.
        EXPECT_TRUE(walk.AllDone());
        EXPECT_FALSE(walk.Rescued());
    }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    VokDatabase* previousDatabase = nullptr;
    VokDatabase database;
    ItemStruct item;
    ProbeStraight* probe = nullptr;
};

} // namespace

TEST_F(ItemInfoPanelTest, RowsShowTheFieldsInListOrderWithDimsAndOptions)
{
    PanelHost host(&item, {3, 28, 151, 29, 5310, 4711}, 200);
    // Texts are copied out within the step, because the panel's rows cannot be asked once the
    // dialog has closed.
    std::vector<std::u16string> labels;
    std::vector<std::u16string> values;
    Run(host, {[&] {
        EnterItemInfo* panel = host.panel;
        for (int32_t i = 0; i < panel->RowCount(); ++i) {
            labels.push_back(panel->RowAt(i)->labelText.CStr());
            values.push_back(panel->RowAt(i)->CellAt(0)->DisplayText().CStr());
        }
        VokTestWritePicture(host.Handle(), "item-info-panel.png");
    }});
    // Description, three lettered dims, the option, quantity and the unit
    // choice; an unknown field gives no row.
    ASSERT_EQ(7u, labels.size());
    EXPECT_EQ(u"Duct", values[0]);
    EXPECT_EQ(u'A', labels[1][0]);
    EXPECT_EQ(u'C', labels[3][0]);
    EXPECT_EQ(u"500.0", values[1]);
    EXPECT_EQ(u"1200.0", values[3]);
    // The option's position is 0, and its label counts from 1.
    EXPECT_EQ(u"1) ", labels[4].substr(0, 3));
    EXPECT_EQ(std::u16string(UiText(4002)), values[4]);
    EXPECT_EQ(u"2", values[5]);
}

TEST_F(ItemInfoPanelTest, WithoutARecordThereAreNoRows)
{
    PanelHost host(nullptr, {3, 28, 151});
    // Starts at a value the panel cannot return, so a step that did not run would not pass for an
    // empty panel.
    int32_t rows = -1;
    Run(host, {[&] { rows = host.panel->RowCount(); }});
    EXPECT_EQ(0, rows);
}

TEST_F(ItemInfoPanelTest, ATypedDimensionGoesIntoThePatternInEachUnitSystem)
{
    struct Case
    {
        bool setupImperial;
        bool feetInches;
        int32_t unitChoice;
        double start;
        std::u16string typed;
        double stored;
        bool feetShown;
    } cases[] = {
        {false, false, 0, 500, u"750", 750, false},
        {true, true, 0, 24, u"5' 6\"", 66, true},
        {true, false, 0, 24, u"30.5", 30.5, false},
        // A metric setup showing the other system: inches in, millimetres kept.
        {false, true, 1, 500, u"2'", 609.6, true},
    };
    // Worked values: 5' 6" is 5 * 12 + 6 = 66 inches, stored as such in the imperial setup. In the
    // metric setup 2' is 24 inches, times 25.4 gives the 609.6 millimetres that are stored.
    for (const Case& c : cases) {
        // The units and the start value must be in place before the host runs, since the panel
        // takes them up when it is filled. The probe and the item are shared by the cases, so each
        // one sets its own start.
        Imperial(c.setupImperial, c.feetInches);
        probe->GetDim(0)->value = c.start;
        PanelHost host(&item, {5310, 28});
        std::u16string shownBefore;
        bool feetShown = false;
        Run(host, {[&] {
                       EnterItemInfo* panel = host.panel;
                       if (c.unitChoice) {
                           // The unit row's own list, picked as a user picks it.
                           panel->SetCurrentRow(0, true, 0);
                           HWND combo = GetFocus();
                           // CB_SETCURSEL changes the selection without notifying the parent. The
                           // CBN_SELCHANGE that a user's pick would cause is therefore sent by
                           // hand, or the panel would not learn of the new unit.
                           SendMessageW(combo, CB_SETCURSEL, WPARAM(c.unitChoice), 0);
                           SendMessageW(host.panel->Handle(), WM_COMMAND,
                                        MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                                        LPARAM(combo));
                       }
                       // Row 0 is the unit choice, so dim A is row 1 and dim B, where Tab should
                       // lead, is row 2.
                       Click(panel, CellCentre(panel, 1));
                   },
                   [&] {
                       // A step later than the click, because the click was posted and the editor
                       // opens when the queue is worked off.
                       shownBefore = TextOf(GetFocus());
                       feetShown = shownBefore.find(u'\'') != std::u16string::npos
                                   || shownBefore.find(u'"') != std::u16string::npos;
                       Type(c.typed);
                       Key(VK_TAB);
                   },
                   [&] {
                       // The keyboard moved on to dim B.
                       EXPECT_EQ(2, host.panel->CurrentRow());
                       // The run ends with Cancel, so the value is stored here or not at all.
                       EXPECT_EQ(1, host.panel->Save());
                   }});
        EXPECT_NEAR(c.stored, probe->GetDim(0)->value, 1e-6) << c.typed.size();
        EXPECT_EQ(c.feetShown, feetShown) << std::string(shownBefore.begin(), shownBefore.end());
        // Save also copies the three dims to the item. The count stays at 3 from case to case, so
        // the list is refilled and does not grow.
        ASSERT_EQ(3, item.savedDimValues.Count());
        EXPECT_NEAR(c.stored, item.savedDimValues.At(0), 1e-6);
    }
}

// Switching the unit changes the text of the dim and not its value: after a change to the other
// system and a Save, the pattern still has 500 and no rounded conversion of it.
TEST_F(ItemInfoPanelTest, UnitChoiceReshowsDimsWithoutChangingThem)
{
    PanelHost host(&item, {5310, 28});
    std::u16string metric;
    std::u16string imperial;
    LONG dropHeight = 0;
    LONG itemHeight = 0;
    Run(host, {[&] {
        EnterItemInfo* panel = host.panel;
        metric = panel->RowAt(1)->CellAt(0)->DisplayText().CStr();
        panel->SetCurrentRow(0, true, 0);
        HWND combo = GetFocus();
        RECT dropped = {};
        SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
        const RECT& cell = panel->RowAt(0)->cellRects.At(0);
        // The rectangle of the dropped combo includes its closed part, so the height of the cell
        // is taken off to leave the list alone.
        dropHeight = (dropped.bottom - dropped.top) - (cell.bottom - cell.top);
        itemHeight = LONG(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
        SendMessageW(combo, CB_SETCURSEL, 1, 0);
        SendMessageW(panel->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                     LPARAM(combo));
        imperial = panel->RowAt(1)->CellAt(0)->DisplayText().CStr();
        EXPECT_EQ(1, panel->Save());
    }});
    EXPECT_EQ(u"500.0", metric);
    // The unit list drops 100 pixels below its row (in whole list lines).
    EXPECT_LE(dropHeight, 100);
    EXPECT_GT(dropHeight, 100 - 2 * itemHeight);
    EXPECT_NE(metric, imperial);
    EXPECT_NEAR(500, probe->GetDim(0)->value, 1e-6);
}

// Follows one editor through three states: typed text taken back with Escape, text that is no
// number, and two attempts to leave it. Neither Tab nor a click on another row may take the
// keyboard away while the value is bad.
TEST_F(ItemInfoPanelTest, EscapeRestoresTheEditorAndABadValueKeepsTheKeyboard)
{
    PanelHost host(&item, {28});
    std::u16string afterEscape;
    int32_t rowAfterBadTab = -1;
    HWND badEditor = nullptr;
    bool focusKept = false;
    Run(host, {[&] { Click(host.panel, CellCentre(host.panel, 0)); },
               [&] {
                   Type(u"999");
                   Key(VK_ESCAPE);
               },
               [&] {
                   // Escape brings the stored value back and leaves the editor open with the
                   // focus, so the next text goes into the same window.
                   afterEscape = TextOf(GetFocus());
                   Type(u"abc");
                   badEditor = GetFocus();
                   Key(VK_TAB);
               },
               [&] {
                   rowAfterBadTab = host.panel->CurrentRow();
                   focusKept = GetFocus() == badEditor;
                   // Clicking another row leaves the keyboard there too.
                   Click(host.panel, CellCentre(host.panel, 2));
               },
               [&] {
                   EXPECT_EQ(0, host.panel->CurrentRow());
                   EXPECT_EQ(badEditor, GetFocus());
                   // Asking directly gives the same refusal as Tab and the click: Save returns 0,
                   // and the pattern keeps 500.
                   EXPECT_FALSE(host.panel->Validate());
                   EXPECT_EQ(0, host.panel->Save());
               }});
    EXPECT_EQ(u"500.0", afterEscape);
    EXPECT_EQ(0, rowAfterBadTab);
    EXPECT_TRUE(focusKept);
    EXPECT_NEAR(500, probe->GetDim(0)->value, 1e-6);
}

// Rows are the description and the dims A to C, numbers 0 to 3. The walk goes down to 3, back to 2
// with Shift+Tab, down to 3 again and then out of the panel.
TEST_F(ItemInfoPanelTest, TabWalksTheRowsAndLeavesThePanelAfterTheLast)
{
    PanelHost host(&item, {3, 28});
    std::vector<int32_t> rows;
    HWND afterLast = nullptr;
    bool leftPanel = false;
    int regenerated = 0;
    // Derives from EvtFul so that Bind can make a handler from its method; the count lives outside
    // and is still there after the run.
    struct Counter : public EvtFul
    {
        int* count;
        LRESULT On(const WinMessage&)
        {
            ++*count;
            return 1;
        }
    } counter;
    counter.count = &regenerated;
    Run(host, {[&] {
                   // Added inside the first step, as there is no panel to add it to before the
                   // dialog runs.
                   host.panel->AddRegenerateHandler(Bind(&counter, &Counter::On));
                   Click(host.panel, CellCentre(host.panel, 0));
               },
               [&] { rows.push_back(host.panel->CurrentRow()); Key(VK_TAB); },
               [&] { rows.push_back(host.panel->CurrentRow()); Key(VK_TAB); },
               [&] { rows.push_back(host.panel->CurrentRow()); Key(VK_TAB); },
               [&] {
                   rows.push_back(host.panel->CurrentRow());
                   // Shift+Tab goes back one row.
                   BYTE keys[256];
                   GetKeyboardState(keys);
                   // The high bit marks the key as held in this thread's own key table. Posted key
                   // messages do not set that table, so Shift has to be put there by hand.
                   keys[VK_SHIFT] = 0x80;
                   SetKeyboardState(keys);
                   Key(VK_TAB);
               },
               [&] {
                   BYTE keys[256];
                   GetKeyboardState(keys);
                   // Released one step later on purpose. The Tab was posted and is handled after
                   // the previous step returned; with Shift released in that step it would count
                   // as a plain Tab.
                   keys[VK_SHIFT] = 0;
                   SetKeyboardState(keys);
                   rows.push_back(host.panel->CurrentRow());
                   Key(VK_TAB);
               },
               [&] {
                   Key(VK_TAB);
               },
               [&] {
                   afterLast = GetFocus();
                   // The editors are children of the panel, so it takes both tests to show that
                   // the focus is really outside.
                   leftPanel = afterLast && afterLast != host.panel->Handle()
                               && !IsChild(host.panel->Handle(), afterLast);
               }});
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 2}), rows);
    // Past the last dim the focus left the panel for the dialog's next control.
    EXPECT_NE(nullptr, afterLast);
    EXPECT_TRUE(leftPanel);
    // Leaving the dimension group asks the owner to regenerate the item.
    EXPECT_GE(regenerated, 1);
}

// Opens an editor by moving the mouse over a cell, with no click, and then checks that its text
// moves into the cell when the editor goes away.
TEST_F(ItemInfoPanelTest, HoverOpensEditorsAndMovingAwayKeepsTheirValues)
{
    item.quantity = 3;
    PanelHost host(&item, {3, 29});
    HWND hoverEditor = nullptr;
    std::u16string kept;
    Run(host, {[&] {
                   const POINT p = CellCentre(host.panel, 1);
                   PostMessageW(host.panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
               },
               [&] {
                   EXPECT_EQ(1, host.panel->OpenRow());
                   hoverEditor = host.panel->RowAt(1)->EditorAt(0);
                   SetWindowTextW(hoverEditor, reinterpret_cast<LPCWSTR>(u"7"));
                   // Away from every cell: the editors go, the value stays.
                   PostMessageW(host.panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 100));
               },
               [&] {
                   // The value -1 means that no row has editors open, and the editor pointer of
                   // the row is null again. The cell still shows 7, which Save then writes to the
                   // quantity.
                   EXPECT_EQ(-1, host.panel->OpenRow());
                   EXPECT_EQ(nullptr, host.panel->RowAt(1)->EditorAt(0));
                   kept = host.panel->RowAt(1)->CellAt(0)->DisplayText().CStr();
                   EXPECT_EQ(1, host.panel->Save());
               }});
    EXPECT_NE(nullptr, hoverEditor);
    EXPECT_EQ(u"7", kept);
    EXPECT_EQ(7, item.quantity);
}

// Each click is posted, so the lock it produced is read at the start of the following step: 0
// becomes 1, the second click gives 0 again, and the typed 15 sets it to 1 without the button.
TEST_F(ItemInfoPanelTest, LockButtonCyclesTheLockAndAnEditedValueLocksItself)
{
    item.cost.values[ItemCost::MetalWeight].locked = 0;
    item.cost.values[ItemCost::MetalWeight].value = 12;
    PanelHost host(&item, {30});
    std::vector<int32_t> locks;
    Run(host, {[&] {
                   const RECT& b = host.panel->RowAt(0)->button;
                   Click(host.panel, POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
               },
               [&] {
                   locks.push_back(host.panel->RowAt(0)->lockValue);
                   const RECT& b = host.panel->RowAt(0)->button;
                   Click(host.panel, POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
               },
               [&] {
                   locks.push_back(host.panel->RowAt(0)->lockValue);
                   Click(host.panel, CellCentre(host.panel, 0));
               },
               [&] {
                   Type(u"15");
                   Key(VK_TAB);
               },
               [&] { locks.push_back(host.panel->RowAt(0)->lockValue); }});
    // The row shows the lock; the item keeps its own until the panel saves.
    EXPECT_EQ((std::vector<int32_t>{1, 0, 1}), locks);
    // Still 0 because the run ended in Cancel and no step called Save.
    EXPECT_EQ(0, item.cost.values[ItemCost::MetalWeight].locked);
}

// Checks the two row helpers by table, without a dialog. A specification row knows two more
// values, 2 and 4, shown in red; a click leads from them to plain 0 or 1. A three-state row goes
// from question to closed to open and back to question. In a plain row a value such as 5 counts as
// closed.
TEST_F(ItemInfoPanelTest, LockImagesAndClicksFollowTheRowKind)
{
    const int32_t q = ItemInfoRow::TriStateValue;
    struct Case
    {
        bool spec;
        bool tri;
        int32_t value;
        int32_t image;
        int32_t next;
    } cases[] = {
        {true, false, 1, ItemInfoRow::LockClosed, 0},
        {true, false, 2, ItemInfoRow::LockRedClosed, 0},
        {true, false, 0, ItemInfoRow::LockOpen, 1},
        {true, false, 4, ItemInfoRow::LockRedOpen, 1},
        {false, true, q, ItemInfoRow::LockQuestion, 1},
        {false, true, 1, ItemInfoRow::LockClosed, 0},
        {false, true, 0, ItemInfoRow::LockOpen, q},
        {false, false, 5, ItemInfoRow::LockClosed, 0},
        {false, false, 0, ItemInfoRow::LockOpen, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.image, ItemInfoRow::LockImageFor(c.spec, c.tri, c.value)) << c.value;
        EXPECT_EQ(c.next, ItemInfoRow::NextLockValue(c.spec, c.tri, c.value)) << c.value;
    }
}

// The panel is 40 pixels high for six rows, so there is something to scroll.
TEST_F(ItemInfoPanelTest, ScrollingMovesAnOpenEditorWithItsRow)
{
    PanelHost host(&item, {3, 28, 151, 29}, 40);
    int32_t moved = 0;
    int32_t pitch = 0;
    Run(host, {[&] {
        EnterItemInfo* panel = host.panel;
        pitch = panel->RowPitch();
        panel->SetCurrentRow(1, true, 0);
        HWND editor = panel->RowAt(1)->EditorAt(0);
        RECT before;
        GetWindowRect(editor, &before);
        const int32_t position = panel->ScrollPosition();
        // Sent, not posted, so the scrolling is finished when the new position is read on the next
        // lines.
        SendMessageW(panel->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
        RECT after;
        GetWindowRect(editor, &after);
        EXPECT_EQ(position + 1, panel->ScrollPosition());
        // Scrolling down moves the rows up, which makes this difference positive. It should be
        // about one row pitch, as one line moves the scroll position by 1.
        moved = before.top - after.top;
    }});
    EXPECT_GT(pitch, 0);
    EXPECT_NEAR(pitch, moved, 4);
}

TEST(ItemInfoCellsTest, OptionCellTakesNumbersAndChoiceTexts)
{
    double value = 5;
    // The cell takes numbers from 0 to 100 and writes to the variable above when it saves.
    InfoRealCell cell(&value, 0, 100, 0, 2, false);
    // The choice stands for a number far outside the range, so the checks below can tell a choice
    // from a typed value.
    cell.AddChoice(VokText(u"Auto"), 1000000);
    struct Case
    {
        const char16_t* text;
        bool ok;
        double value;
    } cases[] = {
        {u"12.5", true, 12.5}, {u"auto", true, 1000000}, {u"", false, 0}, {u"x1", false, 0},
    };
    // A number in the text is taken as it is, and a choice is found whatever its case: "auto"
    // gives 1000000. Empty text and text with a stray letter are refused.
    for (const Case& c : cases) {
        double out = 0;
        EXPECT_EQ(c.ok, cell.Parse(VokText(c.text), out)) << std::string(c.text, c.text + 2);
        if (c.ok)
            EXPECT_DOUBLE_EQ(c.value, out);
    }
    EXPECT_EQ(VokText(u"Auto"), cell.TextOf(1000000));
    // A choice passes the range; a number outside it does not.
    cell.SetHeldReal(1000000);
    EXPECT_TRUE(cell.Validate());
    cell.SetHeldReal(150);
    EXPECT_FALSE(cell.Validate());
    // A refused Save returns 0 and does not touch the variable, which keeps its 5.
    EXPECT_EQ(0, cell.Save());
    EXPECT_DOUBLE_EQ(5, value);
}

// Nine fields are asked for and seven rows come back: 5128 and 5028 give none. The item is set up
// so that rows depend on its state: a catalogue item, a special quantity, and two stored option
// values.
TEST_F(ItemInfoPanelTest, TheBuilderGivesEachFieldItsCellsAndSettings)
{
    item.catalogue = 1;
    item.quantity = -100000;
    // Two values are stored, -360 and 30. They are enough for field 386, which shows two cells,
    // and too few for 5128.
    item.savedOptionValues.InsertAt(-360, -1);
    item.savedOptionValues.InsertAt(30, -1);
    struct Row
    {
        int32_t field;
        int32_t cells;
        bool label;
        bool enabled;
        int32_t choices;
    };
    std::vector<Row> rows;
    PanelHost host(&item, {17, 20, 20, 446, 5185, 29, 386, 5128, 5028}, 200);
    Run(host, {[&] {
        for (int32_t i = 0; i < host.panel->RowCount(); ++i) {
            const ItemInfoRow* row = host.panel->RowAt(i);
            // The cast gives null for other kinds of cell; these are recorded as -1, so that they
            // differ from a number cell with 0 choices.
            InfoRealCell* option = dynamic_cast<InfoRealCell*>(row->CellAt(0));
            rows.push_back({row->fieldId, row->CellCount(), !row->labelText.IsEmpty(),
                            row->enabled != 0, option ? option->ChoiceCount() : -1});
        }
        VokTestWritePicture(host.Handle(), "item-info-fields.png");
    }});
    // A field named twice shows twice; 5128 needs a third stored option and
    // 5028 never shows.
    ASSERT_EQ(7u, rows.size());
    EXPECT_EQ(17, rows[0].field);
    EXPECT_EQ(20, rows[1].field);
    EXPECT_EQ(20, rows[2].field);
    // Bought out: a switch without a label, not for a catalogue item.
    EXPECT_FALSE(rows[3].label);
    // The item's catalogue flag, set at the start, is what disables this row.
    EXPECT_FALSE(rows[3].enabled);
    EXPECT_EQ(2, rows[4].cells);
    // A quantity that varies offers its special choice.
    EXPECT_EQ(29, rows[5].field);
    EXPECT_EQ(1, rows[5].choices);
    // Angles: the first value of -360 is a choice of its own.
    EXPECT_EQ(2, rows[6].cells);
    EXPECT_EQ(1, rows[6].choices);
}

// With a list of texts, the description has to be one of them. "Duct" is not, so the first Save
// returns 0; "M8" is, so the second returns 1.
TEST_F(ItemInfoPanelTest, SaveRefusesADescriptionOutsideTheDescriptionList)
{
    // Declared before the host, so the texts are still there while the panel uses them.
    DynPtrArray<VokText> texts(true);
    texts.InsertAt(new VokText(u"M10"), -1);
    texts.InsertAt(new VokText(u"M8"), -1);
    PanelHost host(&item, {3});
    std::vector<int32_t> saves;
    int32_t missing = 0;
    Run(host, {[&] {
        // Sets the same item again, this time with the texts. The mask -1 has its bits all set, so
        // no group is left out.
        host.panel->SetItem(&item, -1, &texts, nullptr);
        saves.push_back(host.panel->Save());
        item.description = u"M8";
        // The row holds its own copy of the description. Without the Load it would go on holding
        // "Duct", and the second Save would be refused too.
        host.panel->Load();
        saves.push_back(host.panel->Save());
        // There is no row for field 151 in this panel, and the answer for that is -1.
        missing = host.panel->FocusField(151, 0, 0, 0);
    }});
    EXPECT_EQ((std::vector<int32_t>{0, 1}), saves);
    EXPECT_EQ(-1, missing);
}

// The owner hears of a change through a handler. The test asks for at least one call and not an
// exact number, so it does not fix how often typing and leaving the cell report.
TEST_F(ItemInfoPanelTest, ACellChangeTellsTheOwner)
{
    struct Counter : public EvtFul
    {
        int count = 0;
        LRESULT On(const WinMessage&)
        {
            ++count;
            return 1;
        }
    } counter;
    PanelHost host(&item, {3, 29});
    Run(host, {[&] {
                   host.panel->AddChangedHandler(Bind(&counter, &Counter::On));
                   Click(host.panel, CellCentre(host.panel, 1));
               },
               [&] {
                   Type(u"9");
                   Key(VK_TAB);
               },
               [&] { EXPECT_EQ(1, host.panel->Save()); }});
    EXPECT_EQ(9, item.quantity);
    EXPECT_GE(counter.count, 1);
}

// A weight typed by hand must still be there after Save. The edit sets the row's lock, Save writes
// lock and value together, and the item ends with lock 1 and 42.5.
TEST_F(ItemInfoPanelTest, ATypedWeightLocksItselfAndOutlivesTheCostRecalculation)
{
    item.cost.values[ItemCost::MetalWeight].locked = 0;
    PanelHost host(&item, {30});
    Run(host, {[&] { Click(host.panel, CellCentre(host.panel, 0)); },
               [&] {
                   Type(u"42.5");
                   Key(VK_TAB);
               },
               [&] { EXPECT_EQ(1, host.panel->Save()); }});
    EXPECT_EQ(1, item.cost.values[ItemCost::MetalWeight].locked);
    EXPECT_DOUBLE_EQ(42.5, item.cost.values[ItemCost::MetalWeight].value);
}

TEST_F(ItemInfoPanelTest, OnlyALabelTooWideForItsColumnGetsATip)
{
    item.notes = u"";
    PanelHost host(&item, {8, 3});
    // Both flags start at the opposite of what is expected, so the test fails if the step does not
    // run.
    bool wideTip = false;
    bool shortTip = true;
    VokText tip;
    const VokText longLabel(u"A label far too long to fit into the label column of this panel");
    Run(host, {[&] {
        EnterItemInfo* panel = host.panel;
        panel->RowAt(0)->labelText = longLabel;
        panel->RowAt(1)->labelText = u"Short";
        // The labels were changed behind the panel's back; the layout has to be done again before
        // the cells are measured and the tip is asked for.
        panel->Layout();
        const RECT& wide = panel->RowAt(0)->cellRects.At(0);
        const RECT& narrow = panel->RowAt(1)->cellRects.At(0);
        // The point lies near the left edge, in the label column, at the height of the row's cell.
        wideTip = panel->GetTipText(tip, POINT{4, (wide.top + wide.bottom) / 2});
        VokText ignored;
        shortTip = panel->GetTipText(ignored, POINT{4, (narrow.top + narrow.bottom) / 2});
    }});
    EXPECT_TRUE(wideTip);
    EXPECT_EQ(longLabel, tip);
    EXPECT_FALSE(shortTip);
}

// From row 0 there are three more rows to walk through with Tab; with Ctrl held, a single Tab
// takes the focus out of the panel.
TEST_F(ItemInfoPanelTest, CtrlTabLeavesThePanelAtOnce)
{
    PanelHost host(&item, {3, 28});
    bool left = false;
    Run(host, {[&] { Click(host.panel, CellCentre(host.panel, 0)); },
               [&] {
                   BYTE keys[256];
                   GetKeyboardState(keys);
                   keys[VK_CONTROL] = 0x80;
                   SetKeyboardState(keys);
                   Key(VK_TAB);
               },
               [&] {
                   BYTE keys[256];
                   GetKeyboardState(keys);
                   // Ctrl stays down until the posted Tab has been handled, hence the release in
                   // this later step and not right after the key.
                   keys[VK_CONTROL] = 0;
                   SetKeyboardState(keys);
                   HWND focus = GetFocus();
                   left = focus && focus != host.panel->Handle()
                          && !IsChild(host.panel->Handle(), focus);
               }});
    EXPECT_TRUE(left);
}

namespace {

// A straight that may have a second skin.
class WallProbe : public ProbeStraight
{
public:
    WallProbe() : ProbeStraight(866) {}
    // The switch and the second skin rows depend on this answer; the number given to the base is
    // the same as in the fixture.
    bool CanDoubleWall() override { return true; }
};

} // namespace

// Clicks the switch twice and records the rows before, between and after. Hidden rows stay in the
// list with their flag at 0, so the row numbers do not shift.
TEST_F(ItemInfoPanelTest, TheDoubleWallSwitchShowsAndHidesTheSecondSkinRows)
{
    WallProbe* wall = new WallProbe();
    wall->SetItem(&item);
    // The item's earlier pattern is deleted before the new one takes its place; from here on the
    // fixture's probe pointer is no longer usable.
    delete item.pattern;
    item.pattern = wall;
    item.doubleWall = 1;
    struct Counter : public EvtFul
    {
        int count = 0;
        LRESULT On(const WinMessage&)
        {
            ++count;
            return 1;
        }
    } layouts;
    PanelHost host(&item, {5, 5064}, 200);
    // Gives one number for each row, in panel order: 1 for shown, 0 for hidden.
    auto arrangement = [&] {
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < host.panel->RowCount(); ++i)
            shown.push_back(host.panel->RowAt(i)->shown);
        return shown;
    };
    std::vector<std::vector<int32_t>> seen;
    std::vector<int> messages;
    auto clickSwitch = [&] {
        // The second argument picks among the rows of one field, counted from 0. Row 0 of field 5
        // is the material and row 1 the switch.
        const int32_t row = host.panel->FindRow(5, 1, 0);
        host.panel->SetCurrentRow(row, true, 0);
        HWND box = host.panel->RowAt(row)->EditorAt(0);
        // BM_CLICK acts like a user's click, including the message to the parent. The result is
        // read in the next step.
        SendMessageW(box, BM_CLICK, 0, 0);
    };
    Run(host, {[&] {
                   host.panel->AddLayoutChangedHandler(Bind(&layouts, &Counter::On));
                   seen.push_back(arrangement());
                   clickSwitch();
               },
               [&] {
                   seen.push_back(arrangement());
                   messages.push_back(layouts.count);
                   clickSwitch();
               },
               [&] {
                   seen.push_back(arrangement());
                   messages.push_back(layouts.count);
               }});
    // Material, switch, skin material, insulation material, dimension side,
    // skin side and the single-wall side switch.
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1, 1, 1, 0}), seen[0]);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 0, 0, 0, 0, 1}), seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    // One message for each click, so the owner is told once for hiding and once for showing.
    EXPECT_EQ((std::vector<int>{1, 2}), messages);
    EXPECT_EQ(1, item.doubleWall);
}

// Shape 1 has its key size in dim B: leaving A tells nothing, leaving B gives the one call,
// leaving C adds none, hence 0, 1, 1. Shape 2 has it in dim A, so the first Tab already gives the
// call and the count stays at 1.
TEST_F(ItemInfoPanelTest, LeavingTheKeySizeRowTellsTheOwner)
{
    // The first run end closes with its depth, or a round end with its width.
    struct Case
    {
        int32_t shape;
        std::vector<int> afterEachTab;
    } cases[] = {
        {1, {0, 1, 1}},
        {2, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Each case has an item of its own, because the connectors added below would otherwise
        // pile up.
        ItemStruct one;
        ProbeStraight* straight = new ProbeStraight(866);
        straight->SetItem(&one);
        for (int32_t i = 0; i < straight->GetDimCount(); ++i)
            straight->GetDim(i)->position = i;
        one.pattern = straight;
        one.AddConnector(c.shape, u"End", 0);
        one.AddConnector(c.shape, u"End", 0);
        struct Counter : public EvtFul
        {
            int count = 0;
            LRESULT On(const WinMessage&)
            {
                ++count;
                return 1;
            }
        } keys;
        // The dims come first, so dim A is row 0; the description after them gives Tab a row to
        // reach when it leaves dim C.
        PanelHost host(&one, {28, 3});
        std::vector<int> seen;
        Run(host, {[&] {
                       host.panel->AddKeySizeHandler(Bind(&keys, &Counter::On));
                       Click(host.panel, CellCentre(host.panel, 0));
                   },
                   [&] { Key(VK_TAB); },
                   [&] {
                       seen.push_back(keys.count);
                       Key(VK_TAB);
                   },
                   [&] {
                       seen.push_back(keys.count);
                       Key(VK_TAB);
                   },
                   [&] { seen.push_back(keys.count); }});
        EXPECT_EQ(c.afterEachTab, seen) << c.shape;
    }
}

// The rows are the description at 0, dims A to C at 1 to 3 and the quantity at 4. Without the flag
// the answer is the first row after the dims, 4; with it, the dim after the key size, 3.
TEST_F(ItemInfoPanelTest, FocusAfterKeySizeMovesPastTheDimensions)
{
    item.AddConnector(1, u"End", 0);
    item.AddConnector(1, u"End", 0);
    PanelHost host(&item, {3, 28, 29});
    std::vector<int32_t> rows;
    Run(host, {[&] {
        rows.push_back(host.panel->FocusAfterKeySize(false));
        // The key size of a rectangular end is its depth (dim B): dim C follows.
        rows.push_back(host.panel->FocusAfterKeySize(true));
        // Looks up the third dim by its own number, to confirm that 3 above is indeed dim C.
        rows.push_back(host.panel->FindRow(28, 2, 0));
    }});
    EXPECT_EQ((std::vector<int32_t>{4, 3, 3}), rows);
}

namespace {

// Writes the item through the archive and returns the bytes as a string. Two states can then be
// compared whole, including stored values that a test does not name.
std::string InfoItemBytes(ItemStruct& item)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&item, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// Makes a material with one gauge for each thickness given. Gauges are later addressed by their
// place in this order, counted from 0.
MaterialDef* InfoMaterial(const char16_t* name, int32_t kind, std::vector<double> gauges)
{
    MaterialDef* material = new MaterialDef(kind);
    material->name = name;
    for (double thickness : gauges)
        material->AddGauge(new GaugeDef(thickness, 0));
    return material;
}

} // namespace

class ItemInfoMaterialTest : public ItemInfoPanelTest
{
protected:
    void SetUp() override
    {
        // Must run first: it fills the database with its defaults, and the indices of the
        // materials added below depend on what is already there.
        ItemInfoPanelTest::SetUp();
        // Sheet materials 0 and 2, insulation 1.
        database.materials.AddMaterial(InfoMaterial(u"Galv", MaterialDef::KindSheet, {0.8, 1.0}));
        database.materials.AddMaterial(InfoMaterial(u"Wool", MaterialDef::KindInsulation, {25}));
        database.materials.AddMaterial(InfoMaterial(u"Alu", MaterialDef::KindSheet, {1.2}));
        // The item starts with Galv and its second gauge, 1.0, unlocked. A change to Alu, which
        // has a single gauge, can then not keep the gauge index.
        item.material = 0;
        item.gauge = 1;
        item.gaugeLock = 0;
    }
    // Opens the material cell of the panel's first row and picks the next
    // material with the down key.
    std::vector<std::function<void()>> PickNextMaterial(PanelHost& host)
    {
        // The click and the key are separate steps, since the combo exists only after the posted
        // click has been handled.
        return {[&host] { Click(host.panel, CellCentre(host.panel, 0, 0)); },
                [&host] {
                    HWND combo = host.panel->RowAt(0)->EditorAt(0);
                    ASSERT_TRUE(combo);
                    SetFocus(combo);
                    // On a closed combo the down key selects the next entry and notifies the
                    // parent, just as it does for a user.
                    PostMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
                    PostMessageW(combo, WM_KEYUP, VK_DOWN, 0);
                }};
    }
};

TEST_F(ItemInfoMaterialTest, TheMaterialRowOffersSheetMaterialsAndTheGaugesOfTheChosenOne)
{
    item.doubleWall = 0;
    PanelHost host(&item, {5}, 60);
    int32_t materials = -1, gauges = -1;
    std::u16string shown;
    bool enabled = true;
    Run(host, {[&] {
        // The material group is not in the panel's mask: shown, not editable.
        enabled = host.panel->RowAt(0)->enabled != 0;
        ASSERT_EQ(1, host.panel->RowCount());
        ItemInfoRow* row = host.panel->RowAt(0);
        ASSERT_EQ(2, row->CellCount());
        // The casts rely on the order of the cells in this row: the material first, its gauge
        // second.
        materials = static_cast<MaterialCell*>(row->CellAt(0))->ChoiceCount();
        gauges = static_cast<GaugeCell*>(row->CellAt(1))->ChoiceCount();
        shown = row->CellAt(0)->DisplayText().CStr();
        EXPECT_EQ(3001, row->lockId);
        // There is one entry for each cell: a change to the gauge locks the row, a change to the
        // material alone does not.
        EXPECT_EQ(0, row->autoLock.At(0));
        EXPECT_EQ(1, row->autoLock.At(1));
    }});
    // None and the two sheet materials; none and the two gauges of Galv.
    EXPECT_EQ(3, materials);
    EXPECT_EQ(3, gauges);
    EXPECT_EQ(u"Galv", shown);
    EXPECT_FALSE(enabled);
}

TEST_F(ItemInfoMaterialTest, AChosenMaterialReachesTheItemOnOkWithAGaugeOfItsOwn)
{
    PanelHost host(&item, {5, 3}, 110);
    // The host's default mask ends in 0x74 and so lacks bit 0x2. Without it the material row is
    // disabled, as the test above shows, and the key would change nothing.
    host.groupMask |= 2;
    std::vector<std::function<void()>> steps = PickNextMaterial(host);
    int32_t gaugeChoices = -1;
    steps.push_back([&] {
        gaugeChoices = static_cast<GaugeCell*>(host.panel->RowAt(0)->CellAt(1))->ChoiceCount();
        VokTestWritePicture(host.Handle(), "item-info-material.png");
        // Pressed as a step of this walk, because Run would finish with Cancel.
        ModalSteps::Click(host.Handle(), IDOK);
    });
    ModalSteps walk(steps);
    walk.WaitFor([&] { return host.panel && IsWindowVisible(host.panel->Handle()); });
    host.Run(true);
    EXPECT_TRUE(walk.AllDone());
    EXPECT_FALSE(walk.Rescued());
    // Alu has one gauge: the old gauge 1 gives way to its first and locks.
    EXPECT_EQ(2, gaugeChoices);
    // Index 2 although it is the next entry in the list: Wool, index 1, is insulation and is not
    // offered here.
    EXPECT_EQ(2, item.material);
    EXPECT_EQ(0, item.gauge);
    EXPECT_EQ(1, item.gaugeLock);
}

TEST_F(ItemInfoMaterialTest, CancelLeavesTheItemByteForByte)
{
    // Taken before the panel exists, so a change made merely by loading the item would show up as
    // well.
    const std::string before = InfoItemBytes(item);
    PanelHost host(&item, {5, 3}, 110);
    host.groupMask |= 2;
    // Run closes with Cancel after the choice, so the changes stay in the cells and are dropped
    // with them.
    Run(host, PickNextMaterial(host));
    // Neither the material, the gauge that gave way, nor the gauge lock.
    EXPECT_EQ(before, InfoItemBytes(item));
    EXPECT_EQ(0, item.material);
    EXPECT_EQ(1, item.gauge);
    EXPECT_EQ(0, item.gaugeLock);
}

TEST_F(ItemInfoMaterialTest, AFacingTheDatabaseLacksShowsAsMissingAndIsKept)
{
    // The database has no facing with this index. The row then shows the text for none with a
    // star, to tell it from a real none.
    item.facing = 7;
    item.insulation.facing = 0;
    PanelHost host(&item, {330, 433}, 60);
    std::vector<std::u16string> shown;
    std::vector<int32_t> locks;
    Run(host, {[&] {
        for (int32_t i = 0; i < host.panel->RowCount(); ++i) {
            shown.push_back(host.panel->RowAt(i)->CellAt(0)->DisplayText().CStr());
            locks.push_back(host.panel->RowAt(i)->lockId);
        }
        // Save has to write back the index that was loaded and not the none that is displayed; the
        // checks at the end look for the 7.
        host.panel->Save();
    }});
    const std::u16string none = UiText(38);
    EXPECT_EQ((std::vector<std::u16string>{none, none + u"*"}), shown);
    EXPECT_EQ((std::vector<int32_t>{3510, 3509}), locks);
    EXPECT_EQ(7, item.facing);
    EXPECT_EQ(0, item.insulation.facing);
}

namespace {

// The text source that was in use before; it answers for ids without a caption here and is put
// back in TearDown.
UiTextSource g_otherTexts = nullptr;

// The captions of the rows below, so that their picture reads as the program's.
const char16_t* EntryRowTexts(int32_t id)
{
    switch (id) {
    case 38: return u"None";
    case 114: return u"Outside";
    case 115: return u"Inside";
    case 129: return u"Specification";
    case 131: return u"Seam";
    case 184: return u"None";
    case 1213: return u"Material";
    case 1217: return u"Insulation";
    case 1218: return u"Insulation";
    case 1231: return u"Dimensions";
    case 1258: return u"Connector";
    case 4826: return u"Double wall";
    case 4870: return u"Skin";
    case 6454: return u"Skin material";
    case 7656: return u"Insulation specification";
    // Other ids go on to the earlier source, or give an empty text if there was none.
    default: return g_otherTexts ? g_otherTexts(id) : u"";
    }
}

// Rows over database entries: the specification and material interlock,
// the insulation, connectors and seams.
class ItemInfoEntryRowsTest : public ItemInfoMaterialTest
{
protected:
    void SetUp() override
    {
        // Replaced before the base fixture starts and put back after it has finished, so the
        // captions hold for the fixture's whole life.
        g_otherTexts = SetUiTextSource(&EntryRowTexts);
        ItemInfoMaterialTest::SetUp();
        // The rules made by AddSpec accept category bits 2, 4 and 8, so this item passes them and
        // the material decides.
        item.categoryFlags = 2;
        // Tests use these entries by index: Slip is 1 and Drive 2. In the same way Pittsburgh is
        // seam 1 and Button punch seam 2.
        for (const char16_t* name : {u"Slip", u"Drive"})
            database.connectors.AddEntry(new RectangularConnector(name));
        database.connectors.AddEntry(new CircularConnector(u"Spigot"));
        for (const char16_t* name : {u"Pittsburgh", u"Button punch"})
            database.seams.AddEntry(new SeamInfo(name));
    }
    void TearDown() override
    {
        ItemInfoMaterialTest::TearDown();
        SetUiTextSource(g_otherTexts);
    }
    // An item specification with a rule for each material.
    int32_t AddSpec(const char16_t* name, std::vector<int32_t> materials, int32_t preferred)
    {
        SpecInfo* spec = new SpecInfo(SpecInfo::KindItem, name);
        for (int32_t material : materials) {
            // Each material gets a rule of its own. Category and the large limits for width, depth
            // and length let the test items through, so a specification is accepted or refused by
            // its material alone.
            SpecCauseEffect* rule = spec->AddRule(-1);
            rule->ValueOf(SpecField::Category) = 2 | 4 | 8;
            rule->ValueOf(SpecField::Material) = material;
            rule->ValueOf(SpecField::Width) = 99999;
            rule->ValueOf(SpecField::Depth) = 99999;
            rule->ValueOf(SpecField::Length) = 99999;
        }
        // May name a material that none of the rules accepts, which one test uses on purpose.
        spec->defaultMaterial = preferred;
        return database.specs.Add(spec);
    }
    ConnDef* AddEnd(int32_t shape, int32_t connector, bool sized = true)
    {
        // Adds an end to both connector lists, one for each skin, and returns the one in the
        // item's main list. An end that is not sized gets a width and depth of 0.
        for (int32_t skin = 0; skin < 2; ++skin) {
            ConnDef* end = new ConnDef(connector, nullptr, shape, 0);
            end->width = end->depth = sized ? 300 : 0;
            item.GetConnectorList(skin == 0).InsertAt(end, -1);
        }
        return item.connectors.Items()[item.connectors.Count() - 1];
    }
    SeamDef* AddSeam(int32_t seam, int32_t flags)
    {
        SeamDef* def = new SeamDef(seam, 0, 1);
        // The flags go to the seam of the main skin; its partner on the second skin keeps those it
        // was made with.
        def->flags = flags;
        item.seams.InsertAt(def, -1);
        item.skinSeams.InsertAt(new SeamDef(seam, 0, 1), -1);
        return def;
    }
    // Opens an editor of a row and moves its choice by one with the key.
    static std::vector<std::function<void()>> PickNext(PanelHost& host, int32_t field,
                                                       int32_t sub = 0, int32_t cell = 0,
                                                       UINT key = VK_DOWN)
    {
        // The host is captured by reference and the rest by value, because the steps run long
        // after this call has returned. The row is looked up when the step runs, as an earlier
        // step may have changed the rows.
        return {[&host, field, sub, cell] {
                    const int32_t row = host.panel->FindRow(field, sub, 0);
                    ASSERT_GE(row, 0);
                    Click(host.panel, CellCentre(host.panel, row, cell));
                },
                [&host, field, sub, cell, key] {
                    const int32_t row = host.panel->FindRow(field, sub, 0);
                    HWND editor = host.panel->RowAt(row)->EditorAt(cell);
                    ASSERT_TRUE(editor);
                    SetFocus(editor);
                    // The last argument says repeat count 1; in the release below, the two top
                    // bits add that the key was down and is now going up, as a real key press
                    // reports it.
                    PostMessageW(editor, WM_KEYDOWN, key, 1);
                    PostMessageW(editor, WM_KEYUP, key, 0xC0000001);
                }};
    }
    // Runs the steps, then OK or Cancel.
    void Finish(PanelHost& host, std::vector<std::function<void()>> steps, bool ok)
    {
        // Captures the choice of button by value; the host must outlive the walk, which it does,
        // as it is the caller's.
        steps.push_back([&host, ok] { ModalSteps::Click(host.Handle(), ok ? IDOK : IDCANCEL); });
        ModalSteps walk(steps);
        walk.WaitFor([&] { return host.panel && IsWindowVisible(host.panel->Handle()); });
        host.Run(true);
        EXPECT_TRUE(walk.AllDone());
        EXPECT_FALSE(walk.Rescued());
    }
};

} // namespace

TEST_F(ItemInfoEntryRowsTest, ASpecificationAboveTheMaterialReplacesAMaterialItsRulesExclude)
{
    // Its own default (Galv) has no rule: the first material it accepts, Alu.
    const int32_t aluOnly = AddSpec(u"Alu only", {2}, 0);
    // Starts from specification 0 without a lock, so the lock found at the end comes from the
    // choice.
    item.specification = 0;
    item.specLock = 0;
    // Cancel goes first: it must leave the item untouched, and the second pass, which ends with
    // OK, then starts from the same state.
    for (bool ok : {false, true}) {
        const std::string before = InfoItemBytes(item);
        // Field 19 stands above field 5, and with the interlock on that order decides who leads:
        // here the specification drives the material.
        PanelHost host(&item, {19, 5}, 110);
        host.groupMask |= 2 | 8;
        host.specInterlock = true;
        int32_t heldMaterial = -1;
        int32_t itemMaterialMeanwhile = -1;
        bool drives = false;
        struct Counter : public EvtFul
        {
            int count = 0;
            LRESULT On(const WinMessage&)
            {
                ++count;
                return 1;
            }
        } regenerations;
        std::vector<std::function<void()>> steps = {
            [&] { host.panel->AddRegenerateHandler(Bind(&regenerations, &Counter::On)); }};
        for (auto& step : PickNext(host, 19))
            steps.push_back(step);
        // Looks while the dialog is still open: the material cell already holds Alu, but the item
        // still has Galv.
        steps.push_back([&] {
            drives = host.panel->SpecDrivesMaterial();
            heldMaterial = host.panel->RowAt(host.panel->FindRow(5, 0, 0))->CellAt(0)->HeldInt();
            itemMaterialMeanwhile = item.material;
        });
        Finish(host, steps, ok);
        EXPECT_TRUE(drives);
        EXPECT_EQ(2, heldMaterial);
        EXPECT_EQ(0, itemMaterialMeanwhile) << "the item changes only when the panel saves";
        EXPECT_EQ(1, regenerations.count) << "a new specification asks for the item again";
        if (!ok) {
            EXPECT_EQ(before, InfoItemBytes(item));
            continue;
        }
        EXPECT_EQ(aluOnly, item.specification);
        EXPECT_EQ(2, item.material);
        // The item had gauge 1, which Alu does not have, so it falls to the first gauge.
        EXPECT_EQ(0, item.gauge);
        EXPECT_EQ(1, item.specLock);
    }
}

// The reverse order of the test before: the material stands above the specification, so it decides
// which specifications are offered.
TEST_F(ItemInfoEntryRowsTest, AMaterialAboveTheSpecificationRefiltersTheSpecifications)
{
    const int32_t galv = AddSpec(u"Galv", {0}, 0);
    const int32_t alu = AddSpec(u"Alu", {2}, 2);
    item.specification = galv;
    PanelHost host(&item, {5, 19}, 110);
    host.groupMask |= 2 | 8;
    host.specInterlock = true;
    std::vector<bool> filtered;
    int32_t heldSpec = -1;
    std::vector<std::function<void()>> steps = {[&] {
        SpecCell* spec = static_cast<SpecCell*>(host.panel->RowAt(1)->CellAt(0));
        // Galv is the item's material at the start, so its filter is set and the specification for
        // Alu is not accepted, which shows as null.
        filtered = {spec->HasCauseFilter(SpecField::Material, 0), spec->Accepts(alu) != nullptr};
    }};
    for (auto& step : PickNext(host, 5))
        steps.push_back(step);
    steps.push_back([&] {
        SpecCell* spec = static_cast<SpecCell*>(host.panel->RowAt(1)->CellAt(0));
        filtered.push_back(spec->HasCauseFilter(SpecField::Material, 0));
        filtered.push_back(spec->HasCauseFilter(SpecField::Material, 2));
        heldSpec = spec->HeldInt();
    });
    Finish(host, steps, true);
    // Galv's filter left Alu out; Alu's filter took its place.
    EXPECT_EQ((std::vector<bool>{true, false, false, true}), filtered);
    EXPECT_FALSE(host.panel->SpecDrivesMaterial());
    // The held specification accepts only material 0, so it gives way to the one that accepts the
    // new material.
    EXPECT_EQ(alu, heldSpec);
    EXPECT_EQ(alu, item.specification);
    EXPECT_EQ(2, item.material);
}

TEST_F(ItemInfoEntryRowsTest, WithoutAMaterialTheSpecificationsAreNotFiltered)
{
    const int32_t alu = AddSpec(u"Alu", {2}, 2);
    // With -1 the item has no material, and so there is nothing to filter by. The specification it
    // already has stays held, even though its one rule names material 2.
    item.material = -1;
    item.gauge = -1;
    item.specification = alu;
    PanelHost host(&item, {5, 19}, 110);
    host.groupMask |= 2 | 8;
    host.specInterlock = true;
    bool filtered = true;
    int32_t held = -1;
    Run(host, {[&] {
        SpecCell* spec = static_cast<SpecCell*>(host.panel->RowAt(1)->CellAt(0));
        // Removing the filters returns their number; 0 shows that none was set.
        filtered = spec->RemoveCauseFilters(SpecField::Material) > 0;
        held = spec->HeldInt();
    }});
    EXPECT_FALSE(filtered);
    EXPECT_EQ(alu, held);
}

TEST_F(ItemInfoEntryRowsTest, EntriesTheDatabaseLacksShowAsMissingAndAreKept)
{
    item.specification = 9;
    item.insSpec = 7;
    // Connector 42 and seam 33, like the two specifications above, are indices the database has no
    // entry for.
    AddEnd(1, 42);
    SeamDef* seam = AddSeam(33, SeamDef::FlagSwitchedOff);
    PanelHost host(&item, {19, 5171, 33, 259}, 110);
    host.groupMask |= 8;
    std::vector<std::u16string> shown;
    int32_t reached = -1;
    const int32_t seamRow = 3;
    Run(host, {[&] {
                   for (int32_t i = 0; i < host.panel->RowCount(); ++i)
                       shown.push_back(host.panel->RowAt(i)->CellAt(0)->DisplayText().CStr());
                   // Starts on the first row and tabs three times. A missing entry that counted as
                   // a bad value would hold the focus, and the walk would not reach row 3.
                   Click(host.panel, CellCentre(host.panel, 0));
               },
               [&] { Key(VK_TAB); },
               [&] { Key(VK_TAB); },
               [&] { Key(VK_TAB); },
               [&] {
                   reached = host.panel->CurrentRow();
                   // The seam's lock button: one bit of its flags.
                   const RECT& b = host.panel->RowAt(seamRow)->button;
                   Click(host.panel, POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
               },
               [&] { EXPECT_EQ(1, host.panel->Save()); }});
    const std::u16string missing = std::u16string(UiText(38)) + u"*";
    EXPECT_EQ((std::vector<std::u16string>(4, missing)), shown);
    EXPECT_EQ(seamRow, reached) << "no missing entry keeps the keyboard";
    EXPECT_EQ(9, item.specification);
    EXPECT_EQ(7, item.insSpec);
    EXPECT_EQ(42, item.connectors.Items()[0]->connector);
    EXPECT_EQ(33, seam->seam);
    // The click adds the lock bit and leaves the other flag that was set at the start.
    EXPECT_EQ(SeamDef::FlagSwitchedOff | SeamDef::FlagLocked, seam->flags);
}

TEST_F(ItemInfoEntryRowsTest, ConnectorAndSeamRowsFollowTheSecondSkin)
{
    WallProbe* wall = new WallProbe();
    wall->SetItem(&item);
    delete item.pattern;
    item.pattern = wall;
    item.doubleWall = 1;
    AddEnd(1, 1);
    // The second end has shape 0 and no size, which is the case whose rows must come up disabled.
    AddEnd(0, 0, false);
    AddSeam(1, 0);
    // Unlocked at the start, so the lock checked at the end can only come from the new choice.
    item.connectors.Items()[0]->locked = 0;
    PanelHost host(&item, {19, 5171, 5, 33, 259}, 340, TallPanelHostTemplate());
    host.groupMask |= 2 | 8;
    std::vector<std::u16string> labels;
    std::vector<int32_t> shownBefore, shownAfter, enabled;
    // Collects the shown flags of the connector and seam rows alone, since field 5 has rows in the
    // same panel that follow the second skin too.
    auto endRows = [&](std::vector<int32_t>& out) {
        for (int32_t i = 0; i < host.panel->RowCount(); ++i)
            if (host.panel->RowAt(i)->fieldId == 33 || host.panel->RowAt(i)->fieldId == 259)
                out.push_back(host.panel->RowAt(i)->shown);
    };
    std::vector<std::function<void()>> steps = {[&] {
        for (int32_t i = 0; i < host.panel->RowCount(); ++i) {
            ItemInfoRow* row = host.panel->RowAt(i);
            if (row->fieldId != 33 && row->fieldId != 259)
                continue;
            labels.push_back(row->labelText.CStr());
            enabled.push_back(row->enabled);
        }
        endRows(shownBefore);
        VokTestWritePicture(host.Handle(), "item-info-entry-rows.png");
    }};
    // Connectors are listed by name: Drive comes before Slip.
    for (auto& step : PickNext(host, 33, 0, 0, VK_UP))
        steps.push_back(step);
    steps.push_back([&] {
        const int32_t row = host.panel->FindRow(5, 1, 0);
        host.panel->SetCurrentRow(row, true, 0);
        SendMessageW(host.panel->RowAt(row)->EditorAt(0), BM_CLICK, 0, 0);
    });
    steps.push_back([&] { endRows(shownAfter); });
    Finish(host, steps, true);
    const std::u16string c = UiText(1258), s = UiText(131), k = UiText(4870);
    // The order is the main skin's ends, the second skin's ends, then the seam of each skin. The
    // skin rows are the third, fourth and sixth, and those are the ones that go to 0 when the
    // second skin is switched off.
    EXPECT_EQ((std::vector<std::u16string>{c + u" 1", c + u" 2", k + u" " + c + u" 1",
                                           k + u" " + c + u" 2", s + u" 1", k + u" " + s + u" 1"}),
              labels);
    // The end without a shape takes no connector, on either skin.
    EXPECT_EQ((std::vector<int32_t>{1, 0, 1, 0, 1, 1}), enabled);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1, 1, 1}), shownBefore);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 0, 0, 1, 0}), shownAfter);
    // Slip gave way to Drive, which locked the end.
    EXPECT_EQ(2, item.connectors.Items()[0]->connector);
    EXPECT_EQ(1, item.connectors.Items()[0]->locked);
    EXPECT_EQ(0, item.doubleWall);
}

TEST_F(ItemInfoEntryRowsTest, TheInsulationChoiceSwitchesItsMaterialOnAndOff)
{
    // No insulation at the start: the second cell of the row, for material and gauge, is disabled
    // and shows the text for none.
    item.insulation.status = 0;
    item.insulation.material = -1;
    item.insulation.gauge = -1;
    item.insulation.materialLock = 0;
    PanelHost host(&item, {9}, 60);
    std::vector<int32_t> disabled;
    std::u16string off;
    std::vector<std::function<void()>> steps = {[&] {
        MaterialGaugeCell* pair = static_cast<MaterialGaugeCell*>(host.panel->RowAt(0)->CellAt(1));
        disabled.push_back(pair->IsDisabled());
        off = pair->DisplayText().CStr();
    }};
    for (auto& step : PickNext(host, 9, 0, 0))
        steps.push_back(step);
    // The first choice enabled the second cell, so its editor can now be used; a second key press
    // picks the material with its gauge.
    steps.push_back([&] {
        disabled.push_back(host.panel->RowAt(0)->CellAt(1)->IsDisabled());
        HWND pair = host.panel->RowAt(0)->EditorAt(1);
        ASSERT_TRUE(pair);
        SetFocus(pair);
        PostMessageW(pair, WM_KEYDOWN, VK_DOWN, 1);
        PostMessageW(pair, WM_KEYUP, VK_DOWN, 0xC0000001);
    });
    Finish(host, steps, true);
    EXPECT_EQ((std::vector<int32_t>{1, 0}), disabled);
    EXPECT_EQ(std::u16string(UiText(38)), off);
    // Inside, with the only insulation material (Wool) and its gauge.
    EXPECT_EQ(1, item.insulation.status);
    // Material 1 is Wool, and its one gauge has index 0. The choice also sets the material lock,
    // which was 0 at the start.
    EXPECT_EQ(1, item.insulation.material);
    EXPECT_EQ(0, item.insulation.gauge);
    EXPECT_EQ(1, item.insulation.materialLock);
}

TEST_F(ItemInfoEntryRowsTest, CancelAfterChoicesInTheNewRowsLeavesTheItemByteForByte)
{
    item.insulation.status = 0;
    AddEnd(1, 1);
    AddSeam(1, 0);
    const std::string before = InfoItemBytes(item);
    PanelHost host(&item, {9, 33, 259}, 110);
    std::vector<std::function<void()>> steps = PickNext(host, 9);
    for (auto& step : PickNext(host, 33, 0, 0, VK_UP))
        steps.push_back(step);
    // Seams are listed by name too: Button punch before Pittsburgh.
    for (auto& step : PickNext(host, 259, 0, 0, VK_UP))
        steps.push_back(step);
    std::vector<int32_t> held;
    // Reads the cells before Cancel. They show that the keys did take effect, so equal bytes
    // afterwards mean that the changes were dropped and not that none were made.
    steps.push_back([&] {
        for (int32_t field : {9, 33, 259})
            held.push_back(host.panel->RowAt(host.panel->FindRow(field, 0, 0))->CellAt(0)->HeldInt());
    });
    Finish(host, steps, false);
    // Insulation went from 0 to 1, the connector from Slip at 1 to Drive at 2, and the seam from
    // Pittsburgh at 1 to Button punch at 2.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 2}), held);
    EXPECT_EQ(before, InfoItemBytes(item));
}

TEST_F(ItemInfoEntryRowsTest, AColumnListOfTheDictionaryBringsTheSeamRows)
{
    // The column list needs the dictionary. It is built here if it is empty, and then emptied
    // again at the end; one that is already filled is left alone.
    const bool built = DataDictionary::Instance().Count() == 0;
    if (built)
        BuildDataDictionary(0x1 | 0x20);
    AddSeam(1, 0);
    AddSeam(2, 0);
    DynArray<CustomTakeOffInfo> columns;
    for (int32_t field : {20, 259})
        columns.InsertAt(CustomTakeOffInfo(field, -1), -1);
    CustomOrderList list;
    list.ReadTakeOffInfo(columns);
    PanelHost host(&item, {}, 110);
    std::vector<int32_t> fields;
    Run(host, {[&] {
        // The host started without fields, so the rows counted below come from this list.
        host.panel->SetFields(&list, true);
        for (int32_t i = 0; i < host.panel->RowCount(); ++i)
            fields.push_back(host.panel->RowAt(i)->fieldId);
    }});
    if (built)
        DataDictionary::Instance().Clear();
    // Field 259 is named once in the list and gives a row for each of the item's two seams.
    EXPECT_EQ((std::vector<int32_t>{20, 259, 259}), fields);
}
