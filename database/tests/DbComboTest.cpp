/*
 * Tests how a record holder's entries are offered and shown in a combo box and in a grid cell.
 * Both are bound to an int32_t that holds a record number or a special value such as
 * DbValueVaries, and they write to it only when saved. Expected rows are written as one string,
 * where "T38" stands for the dictionary text with id 38 and square brackets mark a group heading.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "core/UiText.h"
#include "database/DbCell.h"
#include "database/DbCombo.h"
#include "database/tests/DbTestEntry.h"
#include "gui/dataviews/MultiBox.h"
#include "database/tests/RecordComboFixture.h"
#include "gui/tests/ControlFixture.h"
#include "gui/window/StdSize.h"

namespace {

class DbComboTest : public RecordComboFixture
{
protected:
    DbHolder m_holder;
};

} // namespace

TEST_F(DbComboTest, RecordsSortNaturallyAndGroupOnlyWhenGrouped)
{
    m_holder.AddEntry(new TestEntry(u"B1"));
    m_holder.AddEntry(new TestEntry(u"A10"));
    m_holder.AddEntry(new TestEntry(u"a2"));
    // Records are numbered from 1 in the order added, so 2 is A10 although it is listed third.
    // Sorting ignores case and compares digits as numbers, which puts a2 before A10.
    int32_t value = 2;
    DbCombo combo(m_dialog, ComboId, &value, &m_holder, true, false, false, -1);
    EXPECT_EQ("T38,a2,A10,B1", Rows(combo));
    EXPECT_FALSE(combo.HasGroups());
    EXPECT_EQ(2, combo.GetSelectedId());

    // One grouped record among ungrouped ones brings the headings, the
    // ungrouped heading first; the extra items come under their own.
    m_holder.AddEntry(new TestEntry(u"Z", u"Round"));
    combo.AddExtraItem(u"Extra", 55);
    // Fill counts selectable rows without headings: the none row, four records and the extra item
    // make 6.
    EXPECT_EQ(6, combo.Fill());
    EXPECT_EQ("T38,[T4644],a2,A10,B1,[Round],Z,[T224],Extra", Rows(combo));
    combo.SelectById(55);
    combo.Save();
    EXPECT_EQ(55, value);
}

TEST_F(DbComboTest, SpecialValuesOfferedOnlyWhenAsked)
{
    m_holder.AddEntry(new TestEntry(u"One"));
    // The varies row needs both its flag and a bound value that varies: with value 1 it is left
    // out. In the last case the value varies but the flag is off, so nothing matches and the
    // selected id is -1.
    struct Case {
        int32_t bound;
        bool showDefault, showVaries;
        const char* rows;
        int64_t selected;
    } cases[] = {
        {DbValueVaries, false, true, "T38,One,T2463", DbValueVaries},
        {1, false, true, "T38,One", 1},
        {DbValueDefault, true, false, "T38,One,T44", DbValueDefault},
        {DbValueVaries, true, false, "T38,One,T44", -1},
    };
    for (const Case& c : cases) {
        int32_t value = c.bound;
        DbCombo combo(m_dialog, ComboId, &value, &m_holder, true, c.showDefault, c.showVaries,
                      -1);
        EXPECT_EQ(c.rows, Rows(combo)) << c.bound;
        EXPECT_EQ(c.selected, combo.GetSelectedId()) << c.bound;
    }
    // Without a holder only the special items.
    int32_t value = DbValueVaries;
    // The last argument replaces the text of the none row, so T4000 stands where T38 would.
    DbCombo bare(m_dialog, ComboId, &value, nullptr, true, false, true, 4000);
    bare.Fill();
    EXPECT_EQ("T4000,T2463", Rows(bare));
}

TEST_F(DbComboTest, CellShowsLabelNoneTextAndSpecials)
{
    for (int i = 0; i < 5; ++i)
        m_holder.AddEntry(new TestEntry(i == 1 ? u"Second" : u"x"));
    // With five records, 7 is a number without a record and shows the none text with a star, while
    // 0 is a plain "none" without one.
    struct Case {
        int32_t value;
        int32_t noneTextId;
        const char16_t* shown;
    } cases[] = {
        {2, -1, u"Second"},       {0, -1, u"T38"},           {7, -1, u"T38*"},
        {7, 4000, u"T4000*"},     {DbValueVaries, -1, u"T2463"},
        {DbValueDefault, -1, u"T44"},
    };
    for (const Case& c : cases) {
        int32_t value = c.value;
        DbCell cell(nullptr, &value, &m_holder, false, false, c.noneTextId, 0);
        EXPECT_TRUE(cell.GetDisplayText().EqualsExact(VokText(c.shown))) << c.value;
        EXPECT_EQ(c.value == DbValueVaries, cell.varies);
        EXPECT_TRUE(cell.GetTipText().IsEmpty());
    }
    int32_t value = 2;
    DbCell unheld(nullptr, &value, nullptr, false, false, -1, 0);
    EXPECT_TRUE(unheld.GetDisplayText().IsEmpty());

    // The editor's rectangle starts one pixel above the cell, at 19, and is 21 * 13 = 273 high, so
    // it ends at 292, far below the cell's own bottom of 39.
    RECT edit = DatabaseCell::GetEditRect(RECT{10, 20, 50, 39});
    EXPECT_EQ(19, edit.top);
    EXPECT_EQ(19 + 21 * 13, edit.bottom);
}

TEST_F(DbComboTest, CellEditorStoresThePickedRecord)
{
    m_holder.AddEntry(new TestEntry(u"First"));
    m_holder.AddEntry(new TestEntry(u"Second"));
    Pane* host = new Pane(nullptr, StdSize::FromRect({0, 0, 300, 200}), WS_POPUP, 0);
    MultiBox* grid = new MultiBox(host, RECT{0, 0, 300, 200}, 101, nullptr);
    MultiBoxColumn column;
    grid->SetColumns(&column, 1);
    int32_t value = DbValueVaries;
    int changes = 0;
    grid->AddCellChangedHandler([&changes](int32_t, int32_t) { ++changes; });
    const int32_t row = grid->InsertRows(0, 1);
    DbCell* cell = new DbCell(grid, &value, &m_holder, false, true, -1, 0);
    grid->SetCell(0, row, cell);
    grid->LayoutRows();
    ASSERT_NE(nullptr, cell->Editor());
    EXPECT_EQ(DbValueVaries, cell->Editor()->GetSelectedId()); // varies offered and shown

    // The notifying selection raises the grid's changed handler once and updates the shown text,
    // while the bound value still waits for SaveCells.
    cell->Editor()->SelectByIdNotify(2);
    EXPECT_EQ(1, changes);
    EXPECT_TRUE(cell->GetDisplayText().EqualsExact(VokText(u"Second")));
    EXPECT_EQ(DbValueVaries, value); // stored only on save
    grid->SaveCells();
    EXPECT_EQ(2, value);
    delete host;
}
