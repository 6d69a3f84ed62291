/*
 * Exercises three stores for many short texts. The table keeps its texts in one run of slots whose
 * sizes come in bands, so editing one entry can move those behind it, and pointers from Get must
 * not be kept across a change. The pool appends texts and finds them by index. The grid splits one
 * text at column and row separators and addresses the cells by row and column.
 */
#include "testing/VokTest.h"
#include "core/TextGrid.h"
#include "core/TextPool.h"
#include "core/TextTable.h"
#include "core/VokText.h"

#include <string>

TEST(TextTable, SlotsFollowTheSizeBands)
{
    // Sizes and slots are counted in characters including the terminator. An empty text has size 1
    // and takes no slot at all, "a" has size 2 and takes 8, and forty characters have size 41 and
    // take 64.
    const struct { int64_t size, slot; } bands[] = {
        { 0, 0 }, { 1, 0 }, { 2, 8 }, { 9, 16 }, { 32, 32 }, { 33, 64 }, { 129, 256 },
        { 1024, 1024 }, { 1025, 4096 }, { 4097, 8192 },
    };
    for (const auto& b : bands)
        EXPECT_EQ(TextTable::SlotSize(b.size), b.slot) << b.size;

    TextTable t;
    EXPECT_EQ(t.Insert(u"a"), 0);
    EXPECT_EQ(t.Insert(u""), 1);
    EXPECT_EQ(t.Insert(u"abc"), 2);
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Get(1)[0], 0);
    // An empty entry owns no storage, so there is nothing to write to, although Get still returns
    // a readable empty text.
    EXPECT_EQ(t.Buffer(1), nullptr);
    EXPECT_EQ(t.Get(2) - t.Get(0), 8); // 16 bytes behind the start
    EXPECT_EQ(t.Length(2), 3);
    EXPECT_EQ(t.Get(3)[0], 0);
    EXPECT_EQ(t.Get(-1)[0], 0);
}

TEST(TextTable, EditingMovesTheSlotsBehind)
{
    TextTable t;
    t.Insert(u"first");
    t.Insert(u"second");
    t.Insert(u"third");
    const std::u16string forty(40, u'x');
    t.Set(0, forty.c_str());
    EXPECT_EQ(t.Get(1) - t.Get(0), 64);
    EXPECT_EQ(VokTestNarrow(t.Get(0)), std::string(40, 'x'));
    EXPECT_EQ(VokTestNarrow(t.Get(1)), "second");
    EXPECT_EQ(VokTestNarrow(t.Get(2)), "third");

    // Shrinking moves them back down; insertion in the middle shifts entries.
    t.Set(0, u"1");
    EXPECT_EQ(t.Get(1) - t.Get(0), 8);
    EXPECT_EQ(t.Insert(u"between", 1), 1);
    // An index past the end appends, and the index really used is returned.
    EXPECT_EQ(t.Insert(u"end", 99), 4);
    const char* expected[] = { "1", "between", "second", "third", "end" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(VokTestNarrow(t.Get(i)), expected[i]) << i;

    EXPECT_EQ(t.Remove(1), 1);
    // Remove returns the index it removed: -1 stands for the last entry, here 3 of four. An index
    // out of range removes nothing and gives -1.
    EXPECT_EQ(t.Remove(-1), 3);
    EXPECT_EQ(t.Remove(7), -1);
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(VokTestNarrow(t.Get(1)), "second");
    EXPECT_EQ(VokTestNarrow(t.Get(2)), "third");
    t.Set(9, u"nothing");
    EXPECT_EQ(t.Count(), 3);

    // A text taken from the table itself survives the move of its slot.
    t.Set(0, t.Get(2));
    t.Insert(t.Get(1), 0);
    EXPECT_EQ(VokTestNarrow(t.Get(0)), "second");
    EXPECT_EQ(VokTestNarrow(t.Get(1)), "third");

    TextTable copy(t);
    t.Clear();
    EXPECT_EQ(t.Remove(-1), -1);
    EXPECT_EQ(copy.Count(), 4);
    EXPECT_EQ(VokTestNarrow(copy.Get(3)), "third");
}

TEST(TextTable, PresizedEntries)
{
    // Three entries of size 5: each has room for 4 characters plus the terminator and takes a slot
    // of 8, so entry 2 starts 16 characters behind entry 0.
    TextTable t(3, 5);
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Length(1), 4);
    EXPECT_EQ(t.Get(2) - t.Get(0), 16);
    char16_t* b = t.Buffer(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b[0], 0);
    b[0] = u'q';
    t.AddEntries(2, 0);
    EXPECT_EQ(t.Count(), 5);
    EXPECT_EQ(t.Length(4), 0);
    t.SetEntrySize(1, 40);
    EXPECT_EQ(VokTestNarrow(t.Get(1)), "q");
    EXPECT_EQ(t.Get(2) - t.Get(1), 64);
    // Size 1 leaves room for the terminator alone, so the text is dropped and the slot vanishes;
    // entry 2 then follows entry 0 directly.
    t.SetEntrySize(1, 1);
    EXPECT_EQ(t.Get(1)[0], 0);
    EXPECT_EQ(t.Get(2) - t.Get(0), 8);

    // Many entries: the per-entry array moves between its bands.
    TextTable many;
    for (int i = 0; i < 300; ++i)
        many.Insert(VokText().SetInteger(i).CStr());
    for (int i = 0; i < 250; ++i)
        many.Remove(0);
    // The first 250 numbers were removed from the front, so 250 to 299 remain.
    ASSERT_EQ(many.Count(), 50);
    EXPECT_EQ(VokTestNarrow(many.Get(0)), "250");
    EXPECT_EQ(VokTestNarrow(many.Get(49)), "299");
}

TEST(TextPool, AppendsAndAddressesByIndex)
{
    TextPool pool;
    EXPECT_EQ(pool.Add(u"alpha"), 0);
    EXPECT_EQ(pool.Add(u""), 1);
    // Room for a terminator alone is not stored, but the entry still counts and uses up index 2.
    EXPECT_EQ(pool.AddSpace(1), nullptr);
    char16_t* space = pool.AddSpace(4);
    ASSERT_NE(space, nullptr);
    space[0] = u'x';
    space[1] = u'y';
    EXPECT_EQ(pool.Count(), 4);
    // "alpha" takes 6 characters with its terminator and the reserved space takes 4; the two empty
    // entries take none.
    EXPECT_EQ(pool.Used(), 10);
    EXPECT_EQ(VokTestNarrow(pool.Get(0)), "alpha");
    EXPECT_EQ(pool.Get(1)[0], 0);
    EXPECT_EQ(pool.Length(1), 0);
    // No terminator was written after "xy", so the reserved space has to arrive zeroed.
    EXPECT_EQ(VokTestNarrow(pool.Get(3)), "xy");
    EXPECT_EQ(pool.Length(3), 2);
    EXPECT_EQ(pool.Get(4)[0], 0);
    EXPECT_EQ(pool.Length(-1), 0);

    // Enough texts to cross the block bands; one taken from the pool itself.
    for (int i = 0; i < 2000; ++i)
        pool.Add(VokText().SetInteger(i).CStr());
    pool.Add(pool.Get(0));
    // Four entries were there before the numbers, so number n sits at index 4 + n.
    EXPECT_EQ(VokTestNarrow(pool.Get(4 + 1999)), "1999");
    EXPECT_EQ(VokTestNarrow(pool.Get(pool.Count() - 1)), "alpha");

    TextPool copy(pool);
    pool.Clear();
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(VokTestNarrow(copy.Get(4 + 1000)), "1000");
}

TEST(TextGrid, RowsColumnsAndTransposition)
{
    TextGrid grid(VokText(u"a;b\nc;d"), false, u';', u'\n');
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Columns(), 2);
    EXPECT_EQ(VokTestNarrow(grid.Cell(1, 0).CStr()), "c");
    EXPECT_EQ(VokTestNarrow(grid.Cell(0, 1).CStr()), "b");
    EXPECT_TRUE(grid.Cell(2, 0).IsEmpty());
    EXPECT_TRUE(grid.Cell(-1, 0).IsEmpty());

    // With true the first index runs along the columns of the text, so "b" moves from (0, 1) to
    // (1, 0).
    TextGrid turned(VokText(u"a;b\nc;d"), true, u';', u'\n');
    EXPECT_EQ(VokTestNarrow(turned.Cell(0, 1).CStr()), "c");
    EXPECT_EQ(VokTestNarrow(turned.Cell(1, 0).CStr()), "b");

    // Quoted separators do not split; the last row's cell count is the stride.
    TextGrid ragged(VokText(u"\"x;y\";b;c\n\"p\nq\";e"), false, u';', u'\n');
    EXPECT_EQ(ragged.Rows(), 2);
    EXPECT_EQ(ragged.Columns(), 2);
    EXPECT_EQ(ragged.Count(), 5);
    EXPECT_EQ(VokTestNarrow(ragged.Cell(0, 0).CStr()), "\"x;y\"");
    // Cells lie in one run and are found at row x 2 + column. The first row has three cells, so
    // its "c" at position 2 answers as (1, 0), and "e" at position 4 answers as (2, 0) although
    // Rows() is 2.
    EXPECT_EQ(VokTestNarrow(ragged.Cell(1, 0).CStr()), "c");
    EXPECT_TRUE(ragged.Cell(1, 1).Equals(VokText(u"\"p\nq\""))) << VokTestNarrow(ragged.Cell(1, 1).CStr());
    EXPECT_EQ(VokTestNarrow(ragged.Cell(2, 0).CStr()), "e");
}
