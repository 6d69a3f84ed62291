/*
 * Checks a table of values over row and column breakpoints with one or more pages: looking up
 * cells, interpolating, editing and storing. Make fills a table so that each value tells its page,
 * row and column, which lets a test see where a cell has gone after a move or a deletion.
 * RoundTrip writes an object to a buffer and reads it into a table under a chosen archive version.
 * RawTable writes loose fields under the table's class id, so the reader can be given older
 * layouts and damaged counts.
 */
#include "database/BreakpointTable.h"
#include "database/tests/DatabaseTestSupport.h"
#include "core/ByteBuffer.h"
#include "persist/StoreArchive.h"
#include "testing/VokTest.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// rows x columns, value at (r, c, p) = 100 p + 10 r + c; breakpoints given.
void Make(BreakpointTable& t, const std::vector<double>& rows, const std::vector<double>& columns,
          int pages = 1)
{
    // Clearing leaves one page, so the loop below adds just the missing ones, even for a table
    // reused from an earlier case.
    t.Clear();
    t.Resize(int32_t(rows.size()), int32_t(columns.size()), false);
    while (t.PageCount() < pages)
        t.AddPage(-1);
    for (size_t r = 0; r < rows.size(); ++r)
        t.RowValue(int32_t(r)) = rows[r];
    for (size_t c = 0; c < columns.size(); ++c)
        t.ColumnValue(int32_t(c)) = columns[c];
    // Page 1, row 2, column 3 gives 123.
    for (int p = 0; p < pages; ++p)
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < columns.size(); ++c)
                t.Value(int32_t(r), int32_t(c), p) = 100.0 * p + 10.0 * r + double(c);
}

std::vector<double> RowBreaks(BreakpointTable& t)
{
    std::vector<double> v;
    for (int32_t i = 0; i < t.RowCount(); ++i)
        v.push_back(t.RowValue(i));
    return v;
}

std::vector<double> Column(BreakpointTable& t, int32_t c, int32_t p)
{
    std::vector<double> v;
    for (int32_t r = 0; r < t.RowCount(); ++r)
        v.push_back(t.Value(r, c, p));
    return v;
}

// Writes an object and reads it into table; the archives carry version.
uint32_t RoundTrip(Storable& writer, BreakpointTable& table, int32_t version)
{
    RegisterDatabaseClasses();
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, version, 0, nullptr, StoreArchive::TextModeUnicode);
    // A failed write returns a value other than 0, so a test expecting no errors cannot pass on an
    // empty buffer.
    if (!out.WriteObjectToBuffer(&writer, block))
        return 0xFFFFFFFFu;
    StoreArchive in(StoreArchive::Reading, version, 0xFFFFFFFFu, nullptr, 0);
    // The read goes into the caller's table as it stands, so a test can fill it first and see
    // whether the old contents are replaced.
    in.ReadIntoObjectFromBuffer(&table, block);
    return in.ErrorBits();
}

// A stored table written field by field, for old layouts and damaged counts.
class RawTable : public Storable
{
public:
    std::vector<int32_t> counts;   // written first
    std::vector<double> values;    // then through the double transfer
    std::vector<int32_t> tail;     // then these
    // Passes for a stored table, so the reader treats the fields written below as the table's own.
    uint32_t ClassId() const override { return BreakpointTable::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        for (int32_t c : counts)
            archive.Transfer(c);
        for (double v : values)
            archive.TransferDouble(v);
        for (int32_t c : tail)
            archive.Transfer(c);
        archive.EndObject();
    }
};

} // namespace

TEST(BreakpointTableTest, FindCellAtBetweenAndOutsideBreakpoints)
{
    InstalledDatabase db;   // metric: t = 0.001
    BreakpointTable t;
    // Start values that no result here uses, so the -1 below must have been written by the failed
    // lookup.
    int32_t row = 7, column = 7;
    EXPECT_FALSE(t.FindCell(row, column, 10, 10, 1, 1));   // a new table
    EXPECT_EQ(-1, row);
    EXPECT_EQ(-1, column);
    EXPECT_EQ(1, t.PageCount());
    EXPECT_EQ(0, t.Interpolate(1, 1, false));

    Make(t, {100, 200, 300}, {100, 200, 300});
    struct Case { double size; int32_t mode; int32_t row; int32_t column; };
    // Each size is tried on both axes. The other axis is asked for 150 in mode 1, which finds
    // index 1, so only the axis under test can make the lookup fail.
    const Case cases[] = {
        {50, 1, 0, 0},        // below the smallest: the smallest
        {150, 1, 1, 1},       // between: the upper breakpoint
        {200, 1, 1, 1},       // at
        {200.0005, 1, 1, 1},  // within t above
        {200.002, 1, 2, 2},
        {300.0009, 1, 2, 2},
        {300.002, 1, -1, -1}, // beyond the largest
        {200.0005, 0, 1, 1},  // exact within t
        {150, 0, -1, -1},
        {200, 2, -1, -1},     // unknown mode matches nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        SCOPED_TRACE(c.mode);
        // One axis without a match makes the whole lookup fail, and that axis gets -1.
        EXPECT_EQ(c.row >= 0, t.FindCell(row, column, c.size, 150, c.mode, 1));
        EXPECT_EQ(c.row, row);
        EXPECT_EQ(c.row >= 0, t.FindCell(row, column, 150, c.size, 1, c.mode));
        EXPECT_EQ(c.column, column);
    }

    // A size not given takes the last row or column; both not given fail.
    EXPECT_TRUE(t.FindCell(row, column, BreakpointTable::NotGiven, 120, 1, 1));
    EXPECT_EQ(2, row);
    EXPECT_EQ(1, column);
    EXPECT_TRUE(t.FindCell(row, column, 120, BreakpointTable::NotGiven, 1, 1));
    EXPECT_EQ(1, row);
    EXPECT_EQ(2, column);
    EXPECT_FALSE(t.FindCell(row, column, BreakpointTable::NotGiven, BreakpointTable::NotGiven, 1, 1));

    // A difference of exactly -t: rows take it, columns do not.
    Make(t, {0, 10}, {0, 10});
    // The breakpoint 0 lies 0.001 below the size asked for. The row settles for index 0, while the
    // column goes on to 10 at index 1.
    EXPECT_TRUE(t.FindCell(row, column, 0.001, 0.001, 1, 1));
    EXPECT_EQ(0, row);
    EXPECT_EQ(1, column);

    // Unsorted and repeated breakpoints: mode 1 takes the smallest not
    // below (the first of equals), mode 0 the last equal one.
    Make(t, {300, 200, 200, 100}, {5});
    EXPECT_TRUE(t.FindCell(row, column, 150, 5, 1, 1));
    // For 150 the candidates are 300 and the two 200s; the smallest is 200 and index 1 is the
    // first of them.
    EXPECT_EQ(1, row);
    EXPECT_TRUE(t.FindCell(row, column, 200, 5, 0, 1));
    EXPECT_EQ(2, row);
}

TEST(BreakpointTableTest, FindCellUsesImperialTolerance)
{
    InstalledDatabase db(true);   // t = 0.00005
    BreakpointTable t;
    Make(t, {1, 2}, {1});
    int32_t row, column;
    EXPECT_TRUE(t.FindCell(row, column, 1.00004, 1, 1, 1));
    EXPECT_EQ(0, row);
    // 1.0002 is beyond the tolerance and moves up to the breakpoint 2. With the metric 0.001 it
    // would still count as 1, so the tolerance must follow the database in use.
    EXPECT_TRUE(t.FindCell(row, column, 1.0002, 1, 1, 1));
    EXPECT_EQ(1, row);
}

TEST(BreakpointTableTest, Interpolates)
{
    InstalledDatabase db;
    BreakpointTable t;
    Make(t, {0, 10}, {7});
    t.Value(0, 0, 0) = 1;
    t.Value(1, 0, 0) = 3;
    struct Case { double size; bool nearest; double result; };
    // The value runs from 1 at size 0 to 3 at size 10, so 2.5 gives 1 + 2 x 0.25 = 1.5. In nearest
    // mode the tie at 5 goes to the lower breakpoint. Sizes outside the range take the value at
    // the end and are not extended beyond it.
    const Case cases[] = {
        {5, false, 2}, {5, true, 1}, {4.9, true, 1}, {5.1, true, 3}, {2.5, false, 1.5},
        {-5, false, 1}, {50, false, 3}, {10.0005, false, 3}, {0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_DOUBLE_EQ(c.result, t.Interpolate(c.size, 7, c.nearest));
    }

    // Both axes: a 2 x 2 grid asked in the middle gives the mean.
    Make(t, {0, 10}, {0, 20});
    t.Value(0, 0, 0) = 0;
    t.Value(1, 0, 0) = 10;
    t.Value(0, 1, 0) = 20;
    t.Value(1, 1, 0) = 30;
    // Halfway on both axes: (0 + 10 + 20 + 30) / 4 = 15.
    EXPECT_DOUBLE_EQ(15, t.Interpolate(5, 10, false));
    // Halfway between the rows, column 0 gives 5 and column 1 gives 25. Size 15 of 20 weighs them
    // 1 to 3: 5 x 0.25 + 25 x 0.75 = 20.
    EXPECT_DOUBLE_EQ(20, t.Interpolate(5, 15, false));   // a quarter towards column 0
}

TEST(BreakpointTableTest, InsertsDeletesAndMovesRowsAndColumns)
{
    InstalledDatabase db;
    BreakpointTable t;
    Make(t, {1, 2}, {1, 2, 3}, 2);
    // Position -1 appends. The new row gets its breakpoint and zeros on every page, which is why
    // page 1 is looked at below.
    ASSERT_TRUE(t.InsertRow(-1, 7));
    EXPECT_EQ((std::vector<double>{1, 2, 7}), RowBreaks(t));
    EXPECT_EQ((std::vector<double>{100, 110, 0}), Column(t, 0, 1));
    // Any other position inserts before that row. The repeated breakpoint 7 is accepted, and the
    // rows are not sorted.
    ASSERT_TRUE(t.InsertRow(0, 7));
    EXPECT_EQ((std::vector<double>{7, 1, 2, 7}), RowBreaks(t));
    EXPECT_EQ((std::vector<double>{0, 2, 12, 0}), Column(t, 2, 0));

    Make(t, {1, 2}, {1});
    // A range that runs past the last row is refused as a whole and not cut short, so both rows
    // are still there afterwards.
    EXPECT_FALSE(t.DeleteRows(1, 2));
    EXPECT_FALSE(t.DeleteRows(-1, 1));
    EXPECT_FALSE(t.DeleteRows(0, 0));
    EXPECT_EQ(2, t.RowCount());
    EXPECT_TRUE(t.DeleteRows(0, 1));
    EXPECT_EQ((std::vector<double>{2}), RowBreaks(t));
    EXPECT_EQ((std::vector<double>{10}), Column(t, 0, 0));

    struct Move { int32_t shift, first, count; std::vector<double> order; bool ok; };
    // A block of count rows starting at first moves by shift places, and the rows it passes close
    // up. Shifting rows 2 and 3 by -1 puts them ahead of row 1. A shift of 0, or one that would
    // take the block past either end, is refused and changes nothing.
    const Move moves[] = {
        {-1, 2, 2, {0, 2, 3, 1, 4}, true},
        {1, 0, 2, {2, 0, 1, 3, 4}, true},
        {3, 0, 2, {2, 3, 4, 0, 1}, true},
        {4, 0, 2, {0, 1, 2, 3, 4}, false},   // past the end
        {0, 1, 1, {0, 1, 2, 3, 4}, false},
        {-2, 1, 1, {0, 1, 2, 3, 4}, false},
    };
    for (const Move& m : moves) {
        // Packs the three numbers into one, just to tell the cases apart in a failure message.
        SCOPED_TRACE(m.shift * 100 + m.first * 10 + m.count);
        Make(t, {0, 1, 2, 3, 4}, {0, 1}, 2);
        EXPECT_EQ(m.ok, t.MoveRows(m.shift, m.first, m.count));
        EXPECT_EQ(m.order, RowBreaks(t));
        std::vector<double> col1, page1;
        // The breakpoints equal the original row numbers, so the expected cells follow from the
        // order: row r held 10 r + 1 in column 1 and 100 + 10 r on page 1.
        for (double r : m.order) {
            col1.push_back(10 * r + 1);
            page1.push_back(100 + 10 * r);
        }
        EXPECT_EQ(col1, Column(t, 1, 0));
        EXPECT_EQ(page1, Column(t, 0, 1));
    }

    // Columns: the same operations along the other axis.
    Make(t, {0, 1}, {0, 1, 2, 3}, 2);
    ASSERT_TRUE(t.MoveColumns(-1, 2, 2));
    const double cols[] = {0, 2, 3, 1};
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(cols[c], t.ColumnValue(c));
        EXPECT_EQ(10 + cols[c], t.Value(1, c, 0));
        EXPECT_EQ(100 + cols[c], t.Value(0, c, 1));
    }
    // The columns now read 0, 9, 2, 3, 1, with zeros below the new 9.
    ASSERT_TRUE(t.InsertColumn(1, 9));
    EXPECT_EQ(9, t.ColumnValue(1));
    EXPECT_EQ(0, t.Value(1, 1, 0));
    EXPECT_EQ(12, t.Value(1, 2, 0));
    // Removes the 0 and the 9, so the column that held 2 comes first and its cell in row 1 is 12.
    ASSERT_TRUE(t.DeleteColumns(0, 2));
    EXPECT_EQ(3, t.ColumnCount());
    EXPECT_EQ(12, t.Value(1, 0, 0));
    // Columns 2 and 3 are asked for, but only three columns are left.
    EXPECT_FALSE(t.DeleteColumns(2, 2));
}

TEST(BreakpointTableTest, ResizePagesAndAccessors)
{
    InstalledDatabase db;
    BreakpointTable t;
    Make(t, {1, 2}, {1, 2});
    // With true the cells and breakpoints keep their row and column while the table grows, and the
    // new ones are 0.
    t.Resize(3, 3, true);
    EXPECT_EQ((std::vector<double>{0, 10, 0}), Column(t, 0, 0));
    EXPECT_EQ((std::vector<double>{1, 11, 0}), Column(t, 1, 0));
    EXPECT_EQ((std::vector<double>{0, 0, 0}), Column(t, 2, 0));
    EXPECT_EQ((std::vector<double>{1, 2, 0}), RowBreaks(t));

    // Out of range references read 0 and swallow writes.
    t.Value(3, 0, 0) = 5;
    t.Value(0, 0, 1) = 5;
    t.RowValue(-1) = 5;
    EXPECT_EQ(0, t.Value(3, 0, 0));
    EXPECT_EQ(0, t.RowValue(-1));
    EXPECT_EQ(0, t.ColumnValue(3));

    // Adding a page copies the page named and returns the index of the new one, so 11 turns up
    // again on page 1.
    EXPECT_EQ(1, t.AddPage(0));
    EXPECT_EQ(11, t.Value(1, 1, 1));
    // There is no page 9 to copy, so the new page holds zeros.
    EXPECT_EQ(2, t.AddPage(9));
    EXPECT_TRUE(t.IsZero(2));
    // Page -1 means all pages together, here and in Offset and Fill below.
    EXPECT_FALSE(t.IsZero(-1));
    t.Scale(2, 1);
    t.Offset(1, -1);
    // Page 1 was doubled and then raised by 1: 11 x 2 + 1 = 23. Page 0 was only raised, which
    // gives 12.
    EXPECT_EQ(23, t.Value(1, 1, 1));
    EXPECT_EQ(12, t.Value(1, 1, 0));
    EXPECT_EQ(1, t.Value(2, 2, 2));
    t.Fill(0, -1);
    EXPECT_TRUE(t.IsZero(-1));
    t.Value(0, 0, 2) = std::numeric_limits<double>::quiet_NaN();
    // Not a number must not pass for zero. An ordinary comparison with it is false, so a check
    // that only looks for values above or below a limit would miss it.
    EXPECT_FALSE(t.IsZero(2));
    EXPECT_TRUE(t.IsZero(1));
    // The later page moves down, so the cell that is not a number is found on page 1 at the end,
    // and index 2 no longer exists.
    EXPECT_TRUE(t.RemovePage(1));
    EXPECT_FALSE(t.RemovePage(2));
    EXPECT_EQ(2, t.PageCount());
    EXPECT_TRUE(std::isnan(t.Value(0, 0, 1)));
}

TEST(BreakpointTableTest, EqualsCloneAndAssign)
{
    InstalledDatabase db;
    BreakpointTable a, b;
    Make(a, {1, 2}, {1, 2}, 2);
    Make(b, {5, 6}, {7, 8}, 2);
    EXPECT_TRUE(a.Equals(b));   // breakpoints are not compared
    // A difference of 0.00011 in a single cell on the last page is enough to make the tables
    // unequal.
    b.Value(1, 1, 1) += 0.00011;
    EXPECT_FALSE(a.Equals(b));
    b.AddPage(-1);
    // A different number of pages makes tables unequal whatever the cells hold.
    EXPECT_FALSE(a.Equals(b));

    BreakpointTable* c = BreakpointTable::Clone(b);
    ASSERT_NE(nullptr, c);
    EXPECT_TRUE(c->Equals(b));
    EXPECT_EQ(3, c->PageCount());
    EXPECT_EQ(6, c->RowValue(1));
    c->Value(0, 0, 0) = 99;   // a deep copy
    EXPECT_EQ(0, b.Value(0, 0, 0));
    // Assigning a table to itself must keep its contents, so it must not clear the target before
    // copying.
    c->Assign(*c);
    EXPECT_EQ(99, c->Value(0, 0, 0));
    c->Clear();
    EXPECT_EQ(0, c->RowCount());
    // A cleared table has no rows but still one page, like a new one.
    EXPECT_EQ(1, c->PageCount());
    // The clone belongs to the caller.
    delete c;
}

TEST(BreakpointTableTest, StoredAndReadBack)
{
    InstalledDatabase db;
    BreakpointTable a, b;
    Make(a, {100, 200, 300}, {10, 20}, 3);
    a.Value(2, 1, 2) = 1e-40;   // raw blocks keep even tiny values
    // The target differs in rows, columns and pages, so anything left over from it would show
    // after the read.
    Make(b, {1}, {1}, 5);
    ASSERT_EQ(0u, RoundTrip(a, b, 5));
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(3, b.PageCount());
    EXPECT_EQ((std::vector<double>{100, 200, 300}), RowBreaks(b));
    EXPECT_EQ(20, b.ColumnValue(1));
    EXPECT_EQ(1e-40, b.Value(2, 1, 2));

    BreakpointTable empty, back;
    // Two pages without a single cell: the page count has to survive although there are no values
    // to store.
    empty.AddPage(-1);
    ASSERT_EQ(0u, RoundTrip(empty, back, 4));
    EXPECT_EQ(0, back.RowCount());
    EXPECT_EQ(0, back.ColumnCount());
    EXPECT_EQ(2, back.PageCount());
}

TEST(BreakpointTableTest, ReadsOlderLayout)
{
    InstalledDatabase db;
    // 2 x 1 with page 0 and no page count: one page.
    RawTable old;
    old.counts = {2, 1};
    // In the order of the old layout: two row breakpoints, one column breakpoint, then the two
    // cells of page 0. The 1e-35 goes through the double transfer, which brings it back as 0,
    // unlike the raw blocks above.
    old.values = {100, 1e-35, 5, 7, 8};
    BreakpointTable t;
    // Starts with four pages, so the single page expected below must come from the read.
    Make(t, {1}, {1}, 4);
    ASSERT_EQ(0u, RoundTrip(old, t, 3));
    EXPECT_EQ(2, t.RowCount());
    EXPECT_EQ(1, t.ColumnCount());
    EXPECT_EQ(1, t.PageCount());
    EXPECT_EQ((std::vector<double>{100, 0}), RowBreaks(t));   // tiny read as 0
    EXPECT_EQ(5, t.ColumnValue(0));
    EXPECT_EQ((std::vector<double>{7, 8}), Column(t, 0, 0));

    // A page count of 3: two more pages follow it.
    old.tail = {3};
    RawTable later;
    // Four cells for two more pages of 2 x 1: 3 and 4 on page 1, 5 and 6 on page 2.
    later.values = {3, 4, 5, 6};
    // RawTable cannot write doubles after its tail. This class writes all of the first table's
    // fields and then the second one's values as one object, so the object ends only after the
    // last page.
    class Joined : public Storable
    {
    public:
        RawTable* a;
        RawTable* b;
        uint32_t ClassId() const override { return BreakpointTable::ClassIdValue; }
        void Serialise(StoreArchive& archive) override
        {
            for (int32_t c : a->counts)
                archive.Transfer(c);
            for (double v : a->values)
                archive.TransferDouble(v);
            for (int32_t c : a->tail)
                archive.Transfer(c);
            for (double v : b->values)
                archive.TransferDouble(v);
            archive.EndObject();
        }
    } joined;
    joined.a = &old;
    joined.b = &later;
    ASSERT_EQ(0u, RoundTrip(joined, t, 3));
    EXPECT_EQ(3, t.PageCount());
    EXPECT_EQ((std::vector<double>{7, 8}), Column(t, 0, 0));
    EXPECT_EQ((std::vector<double>{3, 4}), Column(t, 0, 1));
    EXPECT_EQ((std::vector<double>{5, 6}), Column(t, 0, 2));
}

TEST(BreakpointTableTest, RefusesDamagedCounts)
{
    InstalledDatabase db;
    struct Case { std::vector<int32_t> counts; std::vector<double> values; std::vector<int32_t> tail;
                  int32_t version; };
    // Version 5 starts with rows, columns and pages. Version 3 starts with rows and columns, and
    // its page count follows page 0: in the last case the values 1, 2, 3 are the two breakpoints
    // and the one cell, and then 999999 pages are claimed. In the third case 100000 x 100000 is 10
    // 000 000 000 cells, which does not fit in 32 bits.
    const Case cases[] = {
        {{-1, 2, 1}, {}, {}, 5},             // negative rows
        {{2, 2, -3}, {}, {}, 5},             // negative pages
        {{100000, 100000, 1}, {}, {}, 5},    // far more cells than the object holds
        {{2, 2, 2000000}, {}, {}, 5},        // page count beyond any table
        {{0, 0, 2000000000}, {}, {}, 5},     // empty pages, absurd count
        {{50000, 2}, {}, {}, 3},             // old layout, rows beyond the object
        {{1, 1}, {1, 2, 3}, {999999}, 3},    // old layout, pages beyond the object
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counts[0]);
        RawTable raw;
        raw.counts = c.counts;
        raw.values = c.values;
        raw.tail = c.tail;
        BreakpointTable t;
        // The table has contents beforehand, so the checks below show that a refused read empties
        // it instead of leaving old or half-read data.
        Make(t, {1, 2}, {1}, 2);
        uint32_t errors = RoundTrip(raw, t, c.version);
        // Only the damage bit is asked for; other error bits may be set with it.
        EXPECT_NE(0u, errors & StoreArchive::ErrorDamaged);
        EXPECT_EQ(0, t.RowCount());
        EXPECT_EQ(0, t.ColumnCount());
        EXPECT_EQ(1, t.PageCount());
    }
}
