// The grid row selection with and without a grid window.

#include "gui/tests/ListViewFixture.h"

#include "gui/views/GridEditSupport.h"

namespace {

std::vector<int32_t> Rows(const DynArray<int32_t>& rows)
{
    // The rows are read from a local copy, so the caller's array is left as it was.
    DynArray<int32_t> copy(rows);
    std::vector<int32_t> out;
    for (int32_t i = 0; i < copy.Count(); ++i)
        out.push_back(copy.At(i));
    return out;
}

DynArray<int32_t> Array(const std::vector<int32_t>& rows)
{
    DynArray<int32_t> out;
    for (int32_t row : rows)
        out.InsertAt(row, -1);
    return out;
}

} // namespace

class GridEditSupportTest : public ListViewFixture
{
};

TEST_F(GridEditSupportTest, SelectionKeepsValidRowsWithoutAWindow)
{
    GridRowSelection selection;
    DynArray<int32_t> rows;
    selection.Set(nullptr, 3, Array({2, -1, 0, 3}));
    // With 3 rows the valid indices are 0 to 2, so -1 and 3 drop out. Asking for sorted rows
    // changes nothing without a window: 2 still comes before 0.
    EXPECT_EQ(selection.Get(nullptr, 3, true, rows), 2);
    EXPECT_EQ(Rows(rows), (std::vector<int32_t>{2, 0})) << "kept in the order given";
    // The row count is checked again on reading: with one row left, row 2 no longer fits and row 0
    // stays.
    EXPECT_EQ(selection.Get(nullptr, 1, false, rows), 1) << "rows since removed drop out";
    EXPECT_EQ(Rows(rows), (std::vector<int32_t>{0}));
    selection.Clear();
    EXPECT_EQ(selection.Get(nullptr, 3, false, rows), 0);
}

TEST_F(GridEditSupportTest, SelectionGoesThroughTheGridWindow)
{
    TextSortView* grid = MakeReport({u"a", u"b", u"c", u"d"});
    GridRowSelection selection;
    DynArray<int32_t> rows;
    grid->Select(1, false);
    // Row 9 lies past the 4 rows and is dropped.
    selection.Set(grid, 4, Array({3, 0, 9}));
    EXPECT_FALSE(grid->IsSelected(1)) << "earlier selection cleared";
    struct Case { bool sorted; std::vector<int32_t> expected; };
    // The order given survives the trip through the window, and sorting is applied on reading.
    for (const Case& c : {Case{false, {3, 0}}, Case{true, {0, 3}}}) {
        EXPECT_EQ(selection.Get(grid, 4, c.sorted, rows), 2);
        EXPECT_EQ(Rows(rows), c.expected) << "sorted " << c.sorted;
    }
}
