// The dimension grid: rows of a pattern's lettered dims, the unit systems a
// value is shown and typed in, and the plain value list of an item without
// a pattern.
#include "testing/VokTest.h"
#include "testing/VokTestPicture.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "database/VokDatabase.h"
#include "database/cad/CatLibList.h"
#include "gui/dataviews/OptionRealCell.h"
#include "gui/dataviews/TextButtonCell.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "job/itemprops/EnterDims.h"
#include "gui/tests/ModalSteps.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternDimPropertiesDlg.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// Handles what is queued and returns as soon as the queue is empty, without waiting for more.
// Posted keys and the work they trigger take effect only here, so the tests pump before they
// check.
void DimsPump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::string DimsText(HWND control)
{
    WCHAR text[80] = {};
    GetWindowTextW(control, text, 80);
    return VokTestNarrow(reinterpret_cast<const char16_t*>(text));
}

// Each test gets a visible host window, a metric database made current, and a probe pattern with
// three named dims. The first dim starts at 500 and the third at 1200, both in millimetres; the
// expected texts and conversions build on these.
class EnterDimsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        RegisterProbe();
        // Kept because the current database is global state: the fixture's own database is a
        // member and dies with it, so TearDown must put the earlier one back.
        previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        database.InitDefaults();
        database.setup.decimalPlaces = 2;
        VokDatabase::SetCurrent(&database);
        // The window is really shown and brought to the front because the typing helpers work
        // through keyboard focus.
        host = new Pane(nullptr, StdSize::FromRect({40, 40, 360, 240}), WS_POPUP | WS_BORDER, 0);
        ShowWindow(host->Handle(), SW_SHOW);
        SetForegroundWindow(host->Handle());
        probe = new ProbeStraight(866);
        probe->ResetDimOrder();
        const char16_t* names[] = {u"Width", u"Depth", u"Length"};
        for (int32_t i = 0; i < 3; ++i)
            probe->GetDim(i)->SetName(names[i]);
        // The link is set both ways: the pattern knows its item and the item its pattern. A test
        // can then put a catalogue on the item and see it govern the pattern's dims.
        probe->SetItem(&item);
        item.pattern = probe;
    }
    void TearDown() override
    {
        delete host;
        // A test may have pointed this at a catalogue that was local to its body and is gone by
        // now. The item is a member and outlives this call, so it must not keep that pointer.
        item.product = nullptr;
        VokDatabase::SetCurrent(previous);
        delete app;
    }

    // Call this before the grid is made, as the imperial test does. The feet and inches choice is
    // set in two places, entry 5 of the ticked list and value5, and both have to agree.
    void Imperial(bool feetInches)
    {
        database.setup.unitSystem = SetupInfo::UnitsImperial;
        bool ticked[LocalSettings::SettingCount] = {};
        ticked[5] = feetInches;
        database.localSettings.SetLocalIds(ticked);
        database.localSettings.value5 = feetInches ? 1 : 0;
    }
    EnterDims* PatternGrid(bool letterButtons = false, bool readOnly = false)
    {
        return new EnterDims(host, RECT{0, 0, 320, 200}, nullptr, 300, probe, true,
                             letterButtons, readOnly);
    }
    // Gives null when there is no cell at that place or the cell is not a BoundCell. Fetch the
    // handle again after anything that rebuilds the grid, such as SetPattern or the add button, as
    // the old window may be gone.
    static HWND Control(EnterDims* grid, int32_t column, int32_t row)
    {
        BoundCell* cell = dynamic_cast<BoundCell*>(grid->GetCell(column, row));
        return cell ? cell->Control() : nullptr;
    }
    // Types into a cell's edit as a user would, then leaves it.
    void Type(EnterDims* grid, int32_t column, int32_t row, const char16_t* text)
    {
        HWND edit = Control(grid, column, row);
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_NE(nullptr, edit);
        SetFocus(edit);
        // Selects the whole old text so that the first character typed replaces it.
        SendMessageW(edit, EM_SETSEL, 0, -1);
        for (const char16_t* c = text; *c; ++c)
            PostMessageW(edit, WM_CHAR, WPARAM(*c), 1);
        // The characters must reach the edit before the focus moves away. The second pump handles
        // whatever the loss of focus posted.
        DimsPump();
        SetFocus(host->Handle());
        DimsPump();
    }
    // Picks an entry of the unit choice drop-down with the keyboard.
    void ChooseUnits(EnterDims* grid, int32_t choice)
    {
        // The unit choice sits in the value column of row 0, above the dims.
        HWND combo = Control(grid, EnterDims::ColValue, 0);
        ASSERT_NE(nullptr, combo);
        SetFocus(combo);
        // One key press moves one entry, so this can switch only between choices 0 and 1; any
        // other non-zero choice also moves just one down.
        PostMessageW(combo, WM_KEYDOWN, choice ? VK_DOWN : VK_UP, 1);
        DimsPump();
    }
    // Reads the value stored in the pattern, which stays as it was until the grid's Save, whatever
    // the cell shows.
    double Dim(int32_t i) { return probe->GetDim(i)->value; }

    Application* app = nullptr;
    VokDatabase database;
    VokDatabase* previous = nullptr;
    Pane* host = nullptr;
    ItemStruct item;
    ProbeStraight* probe = nullptr;
};

} // namespace

// The storage unit stays in the setup's system, and the display unit changes to the other system
// when that is chosen. Feet and inches turns a display in feet into inches: a large imperial dim
// is stored in feet and shown in inches. A large metric dim is stored in millimetres in its own
// system, but in metres when the other one is chosen.
TEST(EnterDimsUnits, StorageAndDisplayUnitFollowSystemChoiceAndFeetInches)
{
    const int32_t mm = EnterDims::MetricLength, m = EnterDims::MetricLarge;
    const int32_t in = EnterDims::ImperialLength, ft = EnterDims::ImperialLarge;
    struct Case { bool large, imperial, other, feet; int32_t storage, display; };
    const Case cases[] = {
        {false, false, false, true, mm, mm},  {false, true, false, true, in, in},
        {true, false, false, false, mm, mm},  {true, true, false, false, ft, ft},
        {true, true, false, true, ft, in},    {true, true, true, true, ft, m},
        {true, false, true, false, m, ft},    {true, false, true, true, m, in},
        {false, true, true, true, in, mm},    {false, false, true, true, mm, in},
    };
    for (const Case& c : cases) {
        EnterDims::Units u = EnterDims::DimUnits(true, true, c.large, c.imperial, c.other, c.feet);
        // The flags are printed after a failure to identify the case: 1101 is large, imperial, not
        // other, feet and inches.
        EXPECT_EQ(c.storage, u.storage) << c.large << c.imperial << c.other << c.feet;
        EXPECT_EQ(c.display, u.display) << c.large << c.imperial << c.other << c.feet;
    }
    // With the second argument false the storage unit is 0, and with the first one false the
    // display unit is 0, even though the other system is chosen.
    EnterDims::Units none = EnterDims::DimUnits(true, false, false, false, true, false);
    EXPECT_EQ(0, none.storage);
    EXPECT_EQ(0, EnterDims::DimUnits(false, true, false, false, true, false).display);
}

TEST_F(EnterDimsTest, RowsShowTheLetteredDimsWithChoicesAndReadOnlyRules)
{
    PatternDim* depth = probe->GetDim(1);
    depth->status = PatternDim::Display;
    PatternDim* length = probe->GetDim(2);
    // The -1 ends the list and is no choice itself, so this dim has two choices of its own.
    length->SetValueList(std::initializer_list<int32_t>{401, 402, -1}.begin(), false);
    length->properties = new PatternDimProperties;
    // The link with its table entry and the formula each add one more entry to the drop-down,
    // after the dim's own choices.
    length->properties->linkedDimId = 1;
    length->properties->entries.InsertAt(new PatternDimDependentEntry(1, 2), -1);
    length->properties->formula = u"A*2";
    // A value can hold a code instead of a length. ChoiceBase + 1 means the second choice, which
    // is why the drop-down has index 1 selected below.
    length->value = EnterDims::ChoiceBase + 1;

    EnterDims* grid = PatternGrid();
    // Three lettered dims and the unit row make four. The unit row is row 0, so dim i is found in
    // row i + 1.
    ASSERT_EQ(4, grid->RowCount());
    EXPECT_EQ(3, grid->DimRowCount());
    for (int32_t row = 1; row <= 3; ++row)
        EXPECT_EQ(std::string(1, char('A' + row - 1)),
                  VokTestNarrow(dynamic_cast<BoundCell*>(grid->GetCell(EnterDims::ColLetter, row))
                                    ->DisplayText().CStr()));
    EXPECT_TRUE(IsWindowEnabled(Control(grid, EnterDims::ColValue, 1)));
    EXPECT_FALSE(IsWindowEnabled(Control(grid, EnterDims::ColValue, 2)));  // Display
    EXPECT_EQ("500", DimsText(Control(grid, EnterDims::ColValue, 1)));
    // The first editable value at or below a row: the Display dim is passed.
    ASSERT_TRUE(grid->FocusFirstEditable(2));
    EXPECT_EQ(3, grid->SelectedRow());
    EXPECT_EQ(EnterDims::ColValue, grid->SelectedColumn());

    // The dim's own choices, then the table and the formula entries.
    OptionRealCell* choices = dynamic_cast<OptionRealCell*>(grid->GetCell(EnterDims::ColValue, 3));
    ASSERT_NE(nullptr, choices);
    ASSERT_EQ(4, choices->ChoiceCount());
    EXPECT_EQ(EnterDims::ChoiceBase, choices->ChoiceValue(0));
    EXPECT_EQ(EnterDims::ChoiceBase + 1, choices->ChoiceValue(1));
    EXPECT_EQ(EnterDims::TableChoice, choices->ChoiceValue(2));
    EXPECT_EQ(EnterDims::FormulaChoice, choices->ChoiceValue(3));
    EXPECT_EQ(1, SendMessageW(choices->Control(), CB_GETCURSEL, 0, 0));
    EXPECT_EQ(1, length->hasChoices);

    // A locked dim is left out, unless its lock can be undone here; a
    // catalogue-controlled dim is read-only and has no lock toggle.
    depth->status = PatternDim::Input;
    depth->lockInfo.locked = 1;
    // This grid was made without letter buttons and so offers no way to unlock: the locked Depth
    // drops out and three dim rows become two.
    grid->SetPattern(probe, true, false);
    EXPECT_EQ(2, grid->DimRowCount());
    CatLibList catalogue;
    // The catalogue refers to the first dim by its id, and that puts the dim under catalogue
    // control.
    catalogue.dimDefs.InsertAt(new DimOptDef(probe->GetDim(0)->id), -1);
    item.product = &catalogue;
    // Letter buttons are chosen in the constructor and SetPattern has no argument for them, so a
    // new grid is needed.
    delete grid;
    grid = PatternGrid(true);
    ASSERT_EQ(3, grid->DimRowCount());
    EXPECT_EQ(nullptr, grid->GetCell(EnterDims::ColLock, 1));
    EXPECT_FALSE(IsWindowEnabled(Control(grid, EnterDims::ColValue, 1)));
    EXPECT_NE(nullptr, dynamic_cast<ToggleButtonCell*>(grid->GetCell(EnterDims::ColLock, 2)));
    EXPECT_TRUE(IsWindowEnabled(Control(grid, EnterDims::ColValue, 2)));  // unlockable here
    EXPECT_NE(nullptr, dynamic_cast<TextButtonCell*>(grid->GetCell(EnterDims::ColLetter, 2)));

    // No lettered dims: only the unit row.
    for (int32_t i = 0; i < 3; ++i)
        probe->GetDim(i)->status = PatternDim::NotUsed;
    grid->SetPattern(probe, true, false);
    EXPECT_EQ(1, grid->RowCount());
    // A null pattern makes SetPattern return false and removes even the unit row.
    EXPECT_FALSE(grid->SetPattern(nullptr, true, false));
    EXPECT_EQ(0, grid->RowCount());
}

TEST_F(EnterDimsTest, TypedMillimetresAndInchesReachThePatternOnlyOnSave)
{
    probe->GetDim(1)->value = EnterDims::ChoiceBase;  // a choice code
    probe->GetDim(1)->SetValueList(std::initializer_list<int32_t>{401, -1}.begin(), false);
    EnterDims* grid = PatternGrid();
    Type(grid, EnterDims::ColValue, 1, u"640");
    EXPECT_DOUBLE_EQ(500, Dim(0));  // nothing written before Save
    grid->Save();
    EXPECT_DOUBLE_EQ(640, Dim(0));

    // The other system: inches on the screen, millimetres in the pattern.
    ChooseUnits(grid, 1);
    EXPECT_EQ(1, grid->UnitChoice());
    // 1200 / 25.4 is 47.2441, shown as 47.244.
    EXPECT_EQ("47.244", DimsText(Control(grid, EnterDims::ColValue, 3)));  // 1200 mm
    Type(grid, EnterDims::ColValue, 1, u"10");
    grid->Save();
    EXPECT_NEAR(254, Dim(0), 1e-9);
    // Converting the shown 47.244 back would give 1199.9976. The exact comparison proves that Save
    // skips a cell nobody typed in.
    EXPECT_EQ(1200, Dim(2));  // shown rounded, left alone: unchanged
    // A choice code is no length, so neither the change of units nor Save may convert it.
    EXPECT_EQ(EnterDims::ChoiceBase, Dim(1));
    VokTestWritePicture(host->Handle(), "enter-dims-inches.png");

    // The choice was 1 before the call; the call returns 1 while the cells go back to millimetres,
    // so do not read the result as the new choice.
    EXPECT_EQ(1, grid->ToggleUnits());
    EXPECT_EQ("254", DimsText(Control(grid, EnterDims::ColValue, 1)));
}

TEST_F(EnterDimsTest, ImperialSetupTypesFeetAndInchesAndMillimetres)
{
    Imperial(true);
    probe->GetDim(0)->value = 20;
    EnterDims* grid = PatternGrid();
    // 20 inches are one foot and 8 inches.
    EXPECT_EQ("1'-8\"", DimsText(Control(grid, EnterDims::ColValue, 1)));
    Type(grid, EnterDims::ColValue, 1, u"3'-4 1/2\"");
    grid->Save();
    // 3 feet are 36 inches, and 4 1/2 more make 40.5.
    EXPECT_DOUBLE_EQ(40.5, Dim(0));
    VokTestWritePicture(host->Handle(), "enter-dims-feet-inches.png");

    // Choice 1 is the system the setup does not use, so here it means millimetres: 508 / 25.4
    // gives 20 inches.
    ChooseUnits(grid, 1);
    Type(grid, EnterDims::ColValue, 1, u"508");
    grid->Save();
    EXPECT_NEAR(20, Dim(0), 1e-9);
}

TEST_F(EnterDimsTest, ItemValuesAreAddedAndDeletedWithTheButtons)
{
    ItemStruct plain;
    // Without a pattern the grid lists the item's own saved values, which SetItem supplies.
    EnterDims* grid = new EnterDims(host, RECT{0, 0, 320, 200}, nullptr, 301, nullptr, true,
                                    false, false);
    ASSERT_TRUE(grid->SetItem(&plain, true, false));
    ASSERT_EQ(1, grid->RowCount());  // the add row
    // With no values yet, the add row is row 0. Adding puts a 0 into the item at once, without
    // Save, and the selection moves to the new value in row 0 while the add row moves down to row
    // 1.
    SendMessageW(Control(grid, EnterDims::ColNumber, 0), BM_CLICK, 0, 0);
    DimsPump();
    ASSERT_EQ(1, plain.savedDimValues.Count());
    EXPECT_EQ(0, plain.savedDimValues.At(0));
    ASSERT_EQ(2, grid->RowCount());
    EXPECT_EQ(EnterDims::ColItemValue, grid->SelectedColumn());
    EXPECT_EQ(0, grid->SelectedRow());
    Type(grid, EnterDims::ColItemValue, 0, u"75");
    grid->Save();
    EXPECT_DOUBLE_EQ(75, plain.savedDimValues.At(0));

    // Deleting also changes the item at once; only typed values wait for Save.
    SendMessageW(Control(grid, EnterDims::ColDelete, 0), BM_CLICK, 0, 0);
    DimsPump();
    EXPECT_EQ(0, plain.savedDimValues.Count());
    EXPECT_EQ(1, grid->RowCount());

    plain.savedDimValues.InsertAt(5, -1);
    // Read-only, the grid has no add row, so the single value makes a single row.
    grid->SetItem(&plain, true, true);
    EXPECT_EQ(2, grid->ColumnCount());
    EXPECT_EQ(1, grid->RowCount());
    EXPECT_FALSE(IsWindowEnabled(Control(grid, EnterDims::ColItemValue, 0)));
}

namespace {

// Answers the delete question with Yes and remembers the key it showed.
class DimsAnsweringDialog : public PatternDimPropertiesDlg
{
public:
    using PatternDimPropertiesDlg::PatternDimPropertiesDlg;
    // Holds the text of the latest delete question, for the test to check after the dialog has
    // closed.
    VokText asked;

protected:
    // Answers in place of a message box, which would stop the test until someone pressed a button.
    int32_t AskDelete(const VokText& text, const VokText&) override
    {
        asked = text;
        return IDYES;
    }
};

} // namespace

TEST_F(EnterDimsTest, LetterButtonOpensTheDimPropertiesAndAcceptedTablesOfferTheirChoice)
{
    EnterDims* grid = PatternGrid(true);
    PatternDim* width = probe->GetDim(0);
    ASSERT_EQ(nullptr, width->properties);
    // The steps must be set up before the click: the letter button opens a modal dialog, so the
    // SendMessage below returns only after these steps have closed it.
    ModalSteps steps({[&] {
        HWND dialog = ModalSteps::FindDialogWithItem(PatternDimPropertiesDlg::IdAddRow);
        ASSERT_NE(nullptr, dialog);
        ModalSteps::Click(dialog, PatternDimPropertiesDlg::IdAddRow);
        HWND link = GetDlgItem(dialog, PatternDimPropertiesDlg::IdLink);
        SendMessageW(link, CB_SETCURSEL, 2, 0);  // after "none": the first dim, then Depth
        // CB_SETCURSEL does not notify the parent window, so the change a user would cause is
        // reported by hand.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(PatternDimPropertiesDlg::IdLink, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(link));
        ModalSteps::Click(dialog, IDOK);
    }});
    SendMessageW(Control(grid, EnterDims::ColLetter, 1), BM_CLICK, 0, 0);
    DimsPump();
    EXPECT_FALSE(steps.Rescued());
    ASSERT_NE(nullptr, width->properties);
    EXPECT_EQ(probe->GetDim(1)->id, width->properties->linkedDimId);
    EXPECT_EQ(1, width->properties->entries.Count());
    // Rebuilt: the dim's value may now come from its table.
    OptionRealCell* cell = dynamic_cast<OptionRealCell*>(grid->GetCell(EnterDims::ColValue, 1));
    ASSERT_NE(nullptr, cell);
    // The dim has neither choices of its own nor a formula, so the table is the last entry.
    EXPECT_EQ(EnterDims::TableChoice, cell->ChoiceValue(cell->ChoiceCount() - 1));
}

TEST_F(EnterDimsTest, DimPropertiesKeepViewsAndTableRowsAndDropWhatIsLeftEmpty)
{
    PatternDim* dim = probe->GetDim(2);
    dim->flags = 0x100;
    dim->name.Clear();
    dim->properties = new PatternDimProperties;
    for (double key : {10.0, 20.0, 30.0})
        dim->properties->entries.InsertAt(new PatternDimDependentEntry(key, key * 2), -1);
    dim->properties->linkedDimId = 0;
    // The value says that it comes from the table; the last part of the test checks what becomes
    // of this code once the table is gone.
    dim->value = EnterDims::TableChoice;
    dim->hasChoices = 1;
    {
        // Cancel leaves the dim as it was.
        PatternDimPropertiesDlg dialog(host, u"", u"", dim, probe);
        ModalSteps steps({[&] {
            ModalSteps::Click(dialog.Handle(), PatternDimPropertiesDlg::IdAddRow);
            ModalSteps::Click(dialog.Handle(), IDCANCEL);
        }});
        dialog.Run(true);
        // The row added in the dialog is not in the dim, so rows are edited apart from it until
        // OK.
        EXPECT_EQ(3, dim->properties->entries.Count());
        EXPECT_EQ(0x100, dim->flags);
    }
    DimsAnsweringDialog dialog(host, u"", u"", dim, probe);
    bool viewsEnabled = true, isometric = false;
    ModalSteps steps({[&] {
        viewsEnabled = IsWindowEnabled(GetDlgItem(dialog.Handle(), 3414)) != 0;
        isometric = IsDlgButtonChecked(dialog.Handle(), 3420) == BST_CHECKED;
        // The rows run from the last entry to the first, 30, 20, 10, so row 1 is key 20. That is
        // the key the delete question shows, and 10 and 30 are left in their stored order.
        ASSERT_EQ(3, dialog.Table()->RowCount());
        // The second row shown is the second entry from the end.
        SendMessageW(dynamic_cast<BoundCell*>(dialog.Table()->GetCell(2, 1))->Control(), BM_CLICK,
                     0, 0);
        DimsPump();
        VokTestWritePicture(dialog.Handle(), "dim-properties.png");
        ModalSteps::Click(dialog.Handle(), IDOK);
    }});
    dialog.Run(true);
    EXPECT_FALSE(viewsEnabled);
    EXPECT_TRUE(isometric);
    EXPECT_EQ("20.000", VokTestNarrow(dialog.asked.CStr()));
    ASSERT_NE(nullptr, dim->properties);
    ASSERT_EQ(2, dim->properties->entries.Count());
    EXPECT_EQ(10, dim->properties->entries.Items()[0]->key);
    EXPECT_EQ(30, dim->properties->entries.Items()[1]->key);
    // OK keeps 0x100 and adds 0x80 and 0x40: 0x100 + 0x80 + 0x40 is 0x1C0.
    EXPECT_EQ(0x1C0, dim->flags);

    // Without link, formula and name the properties go, and so does the
    // table's code in the value.
    dim->properties->linkedDimId = -1;
    dim->properties->entries.DeleteAll();
    PatternDimPropertiesDlg plain(host, u"", u"", dim, probe);
    ModalSteps clear({[&] {
        HWND link = GetDlgItem(plain.Handle(), PatternDimPropertiesDlg::IdLink);
        SendMessageW(link, CB_SETCURSEL, 0, 0);
        ModalSteps::Click(plain.Handle(), IDOK);
    }});
    plain.Run(true);
    EXPECT_EQ(nullptr, dim->properties);
    EXPECT_EQ(0, dim->hasChoices);
    // The table code would refer to properties that no longer exist, so the value falls back to 0.
    EXPECT_EQ(0, dim->value);
}
