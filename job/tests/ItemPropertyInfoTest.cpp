/*
 * Checks the item info page, shown as the only page of a plain property dialog. The fixture puts
 * its own database and a quiet message handler in place, and RunPage opens the dialog, runs the
 * test's steps while the page is live and then presses OK. Steps copy what they see into locals of
 * the test, because the page's windows are gone when RunPage returns. The tests cover an item with
 * a pattern, whose dims are shown but locked, and one without, whose stored dims can be edited.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "job/itemprops/EnterDims.h"
#include "job/itemprops/ItemPropertyInfo.h"
#include "patterns/model/PatternOption.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/VokTestPicture.h"

namespace {

// Answers each box at once, so that no message can hold up the modal loop.
int32_t InfoPageQuietBox(const UiMessageRequest&)
{
    return IDOK;
}

class ItemPropertyInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        RegisterProbe();
        previousBox = SetUiMessageHandler(&InfoPageQuietBox);
        // Remembered before the override is replaced, so that TearDown can put it back.
        previousDatabase = VokDatabase::GetCurrentOverride();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        item.comment = u"Info";
    }
    void TearDown() override
    {
        // The database is a member of the fixture, so the global pointer has to leave it before
        // the fixture is destroyed.
        VokDatabase::SetCurrent(previousDatabase);
        SetUiMessageHandler(previousBox);
        delete app;
    }
    ProbeStraight* GivePattern()
    {
        ProbeStraight* probe = new ProbeStraight(866);
        probe->SetItem(&item);
        // Gives each dim its index as its position, in line with the order 0, 1, 2 that the first
        // test expects from the grid rows.
        for (int32_t i = 0; i < probe->GetDimCount(); ++i)
            probe->GetDim(i)->position = i;
        item.pattern = probe;
        return probe;
    }
    // Shows the page, runs the steps, then OK; true when the dialog closed.
    bool RunPage(ItemPropertyInfo*& page, std::vector<std::function<void()>> steps)
    {
        StandardPropertyDialog dialog(nullptr, u"Item", 0, true, true, nullptr);
        // Set through the reference before the dialog runs, so a step that captured the caller's
        // variable by reference finds the page there. The page must not be used after this
        // function returns.
        page = new ItemPropertyInfo(&dialog, &item);
        dialog.AddPage(page, 0);
        steps.push_back([&] { ModalSteps::Click(dialog.Handle(), IDOK); });
        // A way out in case OK is refused: the dialog stays open, this step runs and closes it.
        steps.push_back([&] { ModalSteps::Click(dialog.Handle(), IDCANCEL); });
        ModalSteps walk(steps);
        dialog.Run(true);
        EXPECT_FALSE(walk.Rescued());
        // With one step from the caller there are three in all. If OK closes the dialog two are
        // done, which equals 3 - 1; if Cancel was needed all three are done and the result is
        // false.
        return walk.Done() == steps.size() - 1;
    }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    VokDatabase* previousDatabase = nullptr;
    VokDatabase database;
    ItemStruct item;
};

} // namespace

TEST_F(ItemPropertyInfoTest, APatternShowsItsDimsAndItsOptionsWithChoiceTexts)
{
    ProbeStraight* probe = GivePattern();
    PatternOption* select = probe->GetOption(0);
    select->kind = PatternOption::KindSelect;
    select->choices.InsertAt(4001, -1);
    select->choices.InsertAt(4002, -1);
    // The value is an index from 0 into the choices, so 1 stands for text 4002, which the last
    // check looks for.
    select->value = 1;
    PatternOption* plain = new PatternOption(-1, 0, 311, 0, 0);
    plain->kind = PatternOption::KindPlain;
    probe->options.InsertAt(plain, -1);
    ItemPropertyInfo* page = nullptr;
    std::vector<PatternDim*> dims;
    int32_t optionRows = -1;
    std::u16string optionValue;
    bool dimsReadOnly = false;
    RunPage(page, {[&] {
        EnterDims* grid = page->DimsGrid();
        ASSERT_NE(nullptr, grid);
        // Dim rows count from 1 here, while the first row of the options grid read below is 0.
        for (int32_t r = 1; r <= grid->DimRowCount(); ++r)
            dims.push_back(grid->RowDim(r));
        BoundCell* first = dynamic_cast<BoundCell*>(grid->GetCell(EnterDims::ColValue, 1));
        // A cell counts as read-only if it has no edit control or a disabled one. If the cell is
        // not a BoundCell the result is false and the test fails.
        dimsReadOnly = first && (!first->Control() || !IsWindowEnabled(first->Control()));
        optionRows = page->OptionsGrid()->RowCount();
        if (BoundCell* cell = dynamic_cast<BoundCell*>(page->OptionsGrid()->GetCell(1, 0)))
            optionValue = cell->DisplayText().CStr();
        // Climbs from the page to the outermost window, so that the picture shows the whole
        // dialog.
        HWND sheet = GetParent(page->Handle());
        while (GetParent(sheet))
            sheet = GetParent(sheet);
        VokTestWritePicture(sheet, "item-info-page.png");
    }});
    // Compares addresses, so the grid must show the pattern's own dims and not copies. They belong
    // to the pattern and are still valid after the page has closed.
    EXPECT_EQ((std::vector<PatternDim*>{probe->GetDim(0), probe->GetDim(1), probe->GetDim(2)}),
              dims);
    // The dims of a pattern change on the pages that redevelop it.
    EXPECT_TRUE(dimsReadOnly);
    // The plain option is left out; the select option shows its choice.
    EXPECT_EQ(1, optionRows);
    EXPECT_EQ(std::u16string(UiText(4002)), optionValue);
}

TEST_F(ItemPropertyInfoTest, PlainOptionsOnlyGiveAnEmptyGridWithItsTwoColumns)
{
    // The probe's only option is made plain, which leaves no row to show. The columns must still
    // be there.
    ProbeStraight* probe = GivePattern();
    probe->GetOption(0)->kind = PatternOption::KindPlain;
    ItemPropertyInfo* page = nullptr;
    int32_t rows = -1;
    int32_t columns = -1;
    RunPage(page, {[&] {
        rows = page->OptionsGrid()->RowCount();
        columns = page->OptionsGrid()->ColumnCount();
    }});
    EXPECT_EQ(0, rows);
    EXPECT_EQ(2, columns);
}

TEST_F(ItemPropertyInfoTest, WithoutAPatternTheStoredDimsFillThePageAndAreEdited)
{
    // No pattern is given, so these two stored values are all that the page has to show.
    item.savedDimValues.InsertAt(100, -1);
    item.savedDimValues.InsertAt(200, -1);
    ItemPropertyInfo* page = nullptr;
    bool optionsShown = true;
    LONG gridBottom = 0;
    LONG optionsBottom = 0;
    const bool closed = RunPage(page, {[&] {
        HWND h = page->Handle();
        optionsShown = IsWindowVisible(GetDlgItem(h, ItemPropertyInfo::IdOptions));
        RECT grid;
        RECT options;
        GetWindowRect(page->DimsGrid()->Handle(), &grid);
        // A hidden window keeps its rectangle, so the unused options list can still be measured.
        // Equal bottoms show that the dims grid has grown over its space.
        GetWindowRect(GetDlgItem(h, ItemPropertyInfo::IdOptions), &options);
        gridBottom = grid.bottom;
        optionsBottom = options.bottom;
        BoundCell* value =
            dynamic_cast<BoundCell*>(page->DimsGrid()->GetCell(EnterDims::ColItemValue, 1));
        ASSERT_NE(nullptr, value);
        ASSERT_NE(nullptr, value->Control());
        // Typed into the live control only; the stored value follows when RunPage presses OK. Row
        // 1 matches index 1 of the stored values, so the 200 becomes 250.
        SetWindowTextW(value->Control(), reinterpret_cast<LPCWSTR>(u"250"));
    }});
    EXPECT_TRUE(closed);
    EXPECT_FALSE(optionsShown);
    EXPECT_EQ(optionsBottom, gridBottom);
    ASSERT_EQ(2, item.savedDimValues.Count());
    EXPECT_DOUBLE_EQ(250, item.savedDimValues.At(1));
    // The page was accepted with its comment untouched, and that must not change or clear it.
    EXPECT_EQ(VokText(u"Info"), item.comment);
}

TEST_F(ItemPropertyInfoTest, RealOptionsShowAsLengthsInTheSetupsUnits)
{
    PatternRealOption option(-1, 30, 0, 100, 312);
    option.kind = PatternOption::KindReal;
    // Called without a page or a dialog: the text depends only on the option and the arguments.
    EXPECT_EQ(VokText(u"30.0"), ItemPropertyInfo::OptionValueText(option, 1, 2, false));
    // Requires only that the last argument changes the text, and leaves the other form open.
    EXPECT_NE(ItemPropertyInfo::OptionValueText(option, 1, 2, false),
              ItemPropertyInfo::OptionValueText(option, 1, 2, true));
}
