/*
 * Drives two database pages, the currency table and the layer table, inside a modal dialog. Each
 * test puts a page into a StandardPropertyDialog and passes a list of steps that type, click and
 * read while the dialog is open; stored data is checked once it has closed. Cell controls are
 * looked up by column and row, and what the steps read is kept in locals because the controls are
 * gone afterwards. OK must write the edits back, while Cancel must leave the data as it was.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/UserInfo.h"
#include "database/LayerDatabase.h"
#include "database/cad/EditLayer.h"
#include "database/cad/SetupCurrency.h"
#include "database/tests/DatabaseTestSupport.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/menus/TabBar.h"
#include "gui/tests/ModalSteps.h"
#include "manufacture/machines/MachineInfo.h"

namespace {
class CadPagesTest : public ::testing::Test
{
protected:
    CadPagesTest() : m_app(new Application(GetModuleHandleW(nullptr), nullptr))
    {
        RegisterDatabaseClasses();
    }
    ~CadPagesTest() override { delete m_app; }

    // Runs the dialog with its one page; the steps run while it is open and
    // the last one ends it. True when the dialog was accepted.
    bool Run(StandardPropertyDialog& dialog, std::vector<std::function<void()>> steps)
    {
        // Must exist before Run, which does not return until a step has closed the dialog. The
        // steps capture locals of the test by reference, which stay valid because the test waits
        // in this call.
        ModalSteps walk(std::move(steps));
        dialog.Run(true);
        EXPECT_FALSE(walk.Rescued());
        EXPECT_TRUE(walk.AllDone());
        return dialog.AllPagesAccepted();
    }

    // Gives null for a cell that is not bound or has no control, such as a fixed text. Rows move
    // up when one is deleted, so look the control up again after a deletion.
    static HWND ControlOf(MultiBox* grid, int32_t column, int32_t row)
    {
        BoundCell* cell = dynamic_cast<BoundCell*>(grid->GetCell(column, row));
        return cell ? cell->Control() : nullptr;
    }
    // Reads at most 127 characters, which is enough for the texts compared here.
    static std::u16string ControlText(MultiBox* grid, int32_t column, int32_t row)
    {
        WCHAR text[128] = {};
        GetWindowTextW(ControlOf(grid, column, row), text, 128);
        return reinterpret_cast<const char16_t*>(text);
    }
    // Types into the cell's control and leaves it, as the user does.
    static void Type(MultiBox* grid, int32_t column, int32_t row, const char16_t* text,
                     int32_t leave)
    {
        HWND control = ControlOf(grid, column, row);
        // The assertion leaves only this helper, not the test, and it needs a function that
        // returns void.
        ASSERT_NE(control, nullptr);
        SetWindowTextW(control, reinterpret_cast<LPCWSTR>(text));
        // Setting the text does not tell the grid that the user is done. The leave code does, and
        // it depends on the control: CBN_KILLFOCUS for the combo box of the code column,
        // EN_KILLFOCUS for an edit.
        Notify(grid, control, leave);
    }
    // Sends the grid the message a child control would send: control id in the low word and
    // notification code in the high word. It is handled before the call returns.
    static void Notify(MultiBox* grid, HWND control, int32_t code)
    {
        SendMessageW(grid->Handle(), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
    }

    Application* m_app;
};

// ---- currency page ------------------------------------------------------------------

TEST_F(CadPagesTest, CurrencyPageShowsTheTableAndOkStoresTheEdits)
{
    InstalledDatabase db;
    SetupInfo& setup = db.Setup();
    ASSERT_EQ(setup.currencies.Count(), 16);
    // An old name in row 1 shows that a known code replaces what was there and does not just fill
    // an empty cell.
    setup.currencies.At(1)->name = u"Old";
    // Row 0 becomes the base currency, so its rate cannot be edited while row 1 accepts 11.25.
    setup.currentCurrency = 0;
    StandardPropertyDialog dialog(nullptr, u"Db", 0, true, true, nullptr);
    // The page gets pointers to the table and the current index in the setup, which is where OK
    // stores the edits.
    SetupCurrency* page = new SetupCurrency(&dialog, &setup.currencies, &setup.currentCurrency);
    dialog.AddPage(page, SetupCurrency::PageValue);
    int32_t rows = 0;
    std::u16string baseRate, name, prefix, suffix;
    const bool accepted = Run(dialog, {[&] {
        MultiBox* grid = page->Grid();
        ASSERT_NE(grid, nullptr);
        rows = grid->RowCount();
        // The base row's rate is a fixed text, not an edit.
        EXPECT_EQ(ControlOf(grid, CurrencyTableEdit::ColumnRate, 0), nullptr);
        BoundCell* base = dynamic_cast<BoundCell*>(grid->GetCell(CurrencyTableEdit::ColumnRate, 0));
        ASSERT_NE(base, nullptr);
        baseRate = Text(base->DisplayText());
        // A known code in lower case fills name and symbols and keeps its letters.
        Type(grid, CurrencyTableEdit::ColumnCode, 1, u"nok", CBN_KILLFOCUS);
        // Read while the dialog is still open: the lookup must show in the row as soon as the code
        // cell is left, not only after OK.
        name = ControlText(grid, CurrencyTableEdit::ColumnName, 1);
        prefix = ControlText(grid, CurrencyTableEdit::ColumnPrefix, 1);
        suffix = ControlText(grid, CurrencyTableEdit::ColumnSuffix, 1);
        // An unknown code leaves the row as it was.
        Type(grid, CurrencyTableEdit::ColumnName, 2, u"Krona", EN_KILLFOCUS);
        // The name is typed before the code on purpose. A lookup that cleared the row on an
        // unknown code would wipe out Krona.
        Type(grid, CurrencyTableEdit::ColumnCode, 2, u"SEK", CBN_KILLFOCUS);
        EXPECT_EQ(ControlText(grid, CurrencyTableEdit::ColumnName, 2), u"Krona");
        Type(grid, CurrencyTableEdit::ColumnRate, 1, u"11.25", EN_KILLFOCUS);
    }, [&] { ModalSteps::Click(dialog.Handle(), IDOK); }});
    EXPECT_TRUE(accepted);
    EXPECT_EQ(rows, 16);
    EXPECT_EQ(baseRate, IdText(1604));
    EXPECT_EQ(name, u"Norway, Krone");
    EXPECT_EQ(prefix, u"");
    EXPECT_EQ(suffix, u"kr");
    ASSERT_EQ(setup.currencies.Count(), 16);
    const CurrencyInfo* nok = setup.currencies.At(1);
    // The code stays in lower case as typed, although the lookup found the currency by it.
    EXPECT_EQ(Text(nok->code), u"nok");
    EXPECT_EQ(Text(nok->name), u"Norway, Krone");
    EXPECT_EQ(Text(nok->suffix), u"kr");
    EXPECT_DOUBLE_EQ(nok->rate, 11.25);
    EXPECT_EQ(Text(setup.currencies.At(2)->code), u"SEK");
    EXPECT_EQ(Text(setup.currencies.At(2)->name), u"Krona");
    EXPECT_EQ(setup.currentCurrency, 0);
}

TEST_F(CadPagesTest, CurrencyPageRefusesARateOutOfRangeAndCancelKeepsTheTable)
{
    InstalledDatabase db;
    SetupInfo& setup = db.Setup();
    setup.currencies.At(3)->name = u"Kept";
    setup.currencies.At(3)->rate = 2.0;
    // Kept to show that Cancel leaves the very same entry in the table, not an equal one put in
    // its place.
    const CurrencyInfo* before = setup.currencies.At(3);
    StandardPropertyDialog dialog(nullptr, u"Db", 0, true, true, nullptr);
    SetupCurrency* page = new SetupCurrency(&dialog, &setup.currencies, &setup.currentCurrency);
    dialog.AddPage(page, SetupCurrency::PageValue);
    bool stillOpen = false;
    const bool accepted = Run(dialog, {[&] {
        MultiBox* grid = page->Grid();
        Type(grid, CurrencyTableEdit::ColumnName, 3, u"Changed", EN_KILLFOCUS);
        // A rate of 0 is out of range, so the OK that follows must be refused. The valid name
        // typed before it must not be stored on its own either.
        Type(grid, CurrencyTableEdit::ColumnRate, 3, u"0", EN_KILLFOCUS);
        ModalSteps::Click(dialog.Handle(), IDOK);
    }, [&] {
        // Taken before Cancel is pressed, so it tells whether the refused OK left the dialog open.
        stillOpen = IsWindowVisible(dialog.Handle()) != 0;
        ModalSteps::Click(dialog.Handle(), IDCANCEL);
    }});
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(setup.currencies.Count(), 16);
    EXPECT_EQ(setup.currencies.At(3), before);
    EXPECT_EQ(Text(before->name), u"Kept");
    EXPECT_DOUBLE_EQ(before->rate, 2.0);
}

// ---- layer page ---------------------------------------------------------------------

class LayerPageTest : public CadPagesTest
{
protected:
    LayerPageTest() : m_folder(u"vokpages")
    {
        m_db.Database().SetArchived(false);
        // Starting from an empty list makes the slots predictable: Outline gets 1, Marking 2 and
        // Notes 3. The tests below look the layers up by these numbers.
        Layers().DeleteAll();
        // Tool layers: one with a tag no entry of the choice lists, one "NT0".
        Add(u"Outline", u"CT7", 0, 1);
        Add(u"Marking", u"NT0", 0, 1);
        Add(u"Notes", u"NT0", 1, 0);
    }

    LayerDatabase& Layers() { return *m_db.Database().layers; }
    // A kind of 0 puts the layer on the first tab of the page and 1 on the second. The layer goes
    // into the next free slot, so the order of the calls decides its number.
    void Add(const char16_t* description, const char16_t* tag, int32_t kind, int32_t visible)
    {
        LayerInfo* layer = new LayerInfo(description, tag, description, RGBColour(), -3, nullptr);
        layer->LineType = kind;
        layer->Visible = visible;
        Layers().SetLayer(Layers().FreeSlot(), layer);
    }

    // These members are built after the Application of the base class and destroyed before it, so
    // the database never outlives the application.
    InstalledDatabase m_db;
    DatabaseFolder m_folder;
};

TEST_F(LayerPageTest, OkStoresEditsAndDeletesKeepsUnlistedTagsAndSaves)
{
    StandardPropertyDialog dialog(nullptr, u"Db", 0, true, true, nullptr);
    EditLayer* page = new EditLayer(&dialog, &m_db.Database());
    dialog.AddPage(page, 9);
    std::vector<std::u16string> shown;
    int32_t rowsAfterDelete = -1;
    std::u16string tagShown;
    const bool accepted = Run(dialog, {[&] {
        MultiBox* grid = page->Grid();
        ASSERT_NE(grid, nullptr);
        // The first tab lists only layers of kind 0, so Notes does not appear although it is in
        // the database.
        for (int32_t row = 0; row < grid->RowCount(); ++row)
            shown.push_back(ControlText(grid, EditLayer::ColumnDescription, row));
        // Without a machine the choice has only its "NT0" entry: the unlisted tag shows it.
        tagShown = ControlText(grid, EditLayer::ColumnTag, 0);
        Type(grid, EditLayer::ColumnDescription, 0, u"Cut outline", EN_KILLFOCUS);
        // Row 1 is Marking in slot 2. The row leaves the grid at once, while the layer itself must
        // stay in the database until OK.
        Notify(grid, ControlOf(grid, EditLayer::ColumnDelete, 1), BN_CLICKED);
        rowsAfterDelete = grid->RowCount();
    }, [&] { ModalSteps::Click(dialog.Handle(), IDOK); }});
    EXPECT_TRUE(accepted);
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Outline", u"Marking"}));
    EXPECT_EQ(tagShown, IdText(43));
    EXPECT_EQ(rowsAfterDelete, 1);
    LayerInfo* outline = Layers().GetLayer(1, true);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(Text(outline->Description), u"Cut outline");
    // The cell showed the NT0 entry for lack of a matching one, but nobody chose it. Storing must
    // therefore keep CT7 and not write back what was displayed.
    EXPECT_EQ(Text(outline->Tag), u"CT7");
    // Deleting empties slot 2 without closing the gap, so Notes keeps number 3. The count of 3
    // read from the file below includes this empty slot.
    EXPECT_EQ(Layers().GetLayer(2, true), nullptr);
    ASSERT_NE(Layers().GetLayer(3, true), nullptr);
    EXPECT_EQ(Text(Layers().GetLayer(3, true)->Description), u"Notes");
    // Saved: a fresh database reads the edits back.
    LayerDatabase read;
    // A separate object can know the edits only from the file, so this shows that OK saved them
    // and did not just change memory.
    ASSERT_TRUE(read.LoadFromFile(true));
    EXPECT_EQ(read.Count(true), 3);
    EXPECT_EQ(read.GetLayer(2, true), nullptr);
    ASSERT_NE(read.GetLayer(1, true), nullptr);
    EXPECT_EQ(Text(read.GetLayer(1, true)->Description), u"Cut outline");
}

TEST_F(LayerPageTest, DeletingARowKeepsEachRowsTagChoiceWithItsLayer)
{
    VokDatabase& db = m_db.Database();
    // With the list emptied, the machine added below is number 0, which SetCurrentMachine then
    // selects.
    db.machines.DeleteAll();
    db.setup.toolText1 = u"";
    MachineInfo* machine = new MachineInfo();
    machine->kind = 0;
    machine->name = u"Plasma";
    // The tool's tag gives the choice a second entry beside NT0, so there is something to pick.
    machine->AddTool(u"Torch", u"CT2");
    db.machines.InsertAt(machine, -1);
    db.SetCurrentMachine(0, 0);
    Add(u"Third", u"NT0", 0, 1);   // slot 4, the third tool row
    StandardPropertyDialog dialog(nullptr, u"Db", 0, true, true, nullptr);
    EditLayer* page = new EditLayer(&dialog, &db);
    dialog.AddPage(page, 9);
    int32_t torch = -1;
    Run(dialog, {[&] {
        MultiBox* grid = page->Grid();
        // The position is looked up rather than assumed. The check that it is above 0 shows that
        // the tag was found and is not the first entry.
        torch = page->Rows().FindTag(VokText(u"CT2"));
        Notify(grid, ControlOf(grid, EditLayer::ColumnDelete, 0), BN_CLICKED);
        // The third layer's row is now the second.
        HWND choice = ControlOf(grid, EditLayer::ColumnTag, 1);
        // CB_SETCURSEL sends no change notice, so the grid is told by the Notify call that
        // follows.
        SendMessageW(choice, CB_SETCURSEL, torch, 0);
        Notify(grid, choice, CBN_SELCHANGE);
    }, [&] { ModalSteps::Click(dialog.Handle(), IDOK); }});
    EXPECT_GT(torch, 0);
    EXPECT_EQ(Layers().GetLayer(1, true), nullptr);
    ASSERT_NE(Layers().GetLayer(2, true), nullptr);
    ASSERT_NE(Layers().GetLayer(4, true), nullptr);
    // After the deletion the rows are Marking in slot 2 and Third in slot 4. Had the choices
    // stayed with the old row numbers, CT2 would have landed on Marking.
    EXPECT_EQ(Text(Layers().GetLayer(2, true)->Tag), u"NT0");
    EXPECT_EQ(Text(Layers().GetLayer(4, true)->Tag), u"CT2");
}

TEST_F(LayerPageTest, SecondTabTogglesAndAddsButCancelStoresNothing)
{
    StandardPropertyDialog dialog(nullptr, u"Db", 0, true, true, nullptr);
    EditLayer* page = new EditLayer(&dialog, &m_db.Database());
    dialog.AddPage(page, 9);
    int32_t rows = -1, added = -1, visibleAfterToggle = -1;
    bool editorHidden = false, editorShown = false;
    const bool accepted = Run(dialog, {[&] {
        page->Tabs()->SetCurSel(1);
        page->OnTabChanged(WinMessage());
        // Fetched after the tab change, so the rows counted are those of the second tab, where
        // Notes is the only layer.
        MultiBox* grid = page->Grid();
        rows = grid->RowCount();
        // A hidden layer shows no editors but its toggle and delete button.
        editorHidden = !IsWindowVisible(ControlOf(grid, EditLayer::ColumnDescription, 0));
        Notify(grid, ControlOf(grid, EditLayer::ColumnVisible, 0), BN_CLICKED);
        editorShown = IsWindowVisible(ControlOf(grid, EditLayer::ColumnDescription, 0)) != 0;
        // Rows holds the page's own state: it reads 1 here, while the database still has 0 for the
        // same layer after Cancel.
        visibleAfterToggle = page->Rows().RowLayer(0)->Visible;
        ModalSteps::Click(page->Handle(), EditLayer::IdAdd);
        // The added row makes two on this tab, yet the database must still count three slots at
        // the end.
        added = grid->RowCount();
    }, [&] { ModalSteps::Click(dialog.Handle(), IDCANCEL); }});
    EXPECT_FALSE(accepted);
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(editorHidden);
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(visibleAfterToggle, 1);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(Layers().Count(true), 3);
    EXPECT_EQ(Layers().GetLayer(3, true)->Visible, 0);
    // The folder helper gives this text when the file does not exist, so Cancel wrote none.
    EXPECT_EQ(m_folder.Read(LayerDatabase::FileName), "<missing>");
}

TEST_F(LayerPageTest, WithoutTheEditingRightTheGridIsReadOnly)
{
    // Declared before the page is built and alive until the test ends, so the right is missing for
    // the whole life of the dialog.
    DatabaseRight none(false);
    StandardPropertyDialog dialog(nullptr, u"Db", 0, true, true, nullptr);
    EditLayer* page = new EditLayer(&dialog, &m_db.Database());
    dialog.AddPage(page, 9);
    bool readOnly = false, editEnabled = true;
    int32_t rowsAfterAdd = -1;
    Run(dialog, {[&] {
        MultiBox* grid = page->Grid();
        readOnly = grid->IsReadOnly();
        editEnabled = IsWindowEnabled(ControlOf(grid, EditLayer::ColumnDescription, 0)) != 0;
        // Add must have no effect without the right: the two tool layers, Outline and Marking,
        // remain the only rows.
        ModalSteps::Click(page->Handle(), EditLayer::IdAdd);
        rowsAfterAdd = grid->RowCount();
    }, [&] { ModalSteps::Click(dialog.Handle(), IDCANCEL); }});
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(editEnabled);
    EXPECT_EQ(rowsAfterAdd, 2);
}

} // namespace
