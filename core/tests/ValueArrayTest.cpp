/*
 * Checks a fixed-size array that starts zeroed, tolerates bad indexes and can take over the
 * contents of a list, along with its length.
 */
#include "testing/VokTest.h"
#include "core/ValueArray.h"

TEST(ValueArray, StartsZeroedAndAnswersBadIndexesWithAFreshDefault)
{
    ValueArray<int32_t> flags(5);
    ASSERT_EQ(flags.Count(), 5);
    ASSERT_NE(flags.Items(), nullptr);
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(flags.At(k), 0) << k;
    flags.At(4) = 7;
    EXPECT_EQ(flags.Items()[4], 7);

    for (int32_t bad : {-1, 5, 1000}) {
        // A bad index yields a writable cell outside the array that is reset on each call, so the
        // 42 written here does not appear at the next bad index.
        int32_t& cell = flags.At(bad);
        EXPECT_EQ(cell, 0) << bad;
        cell = 42;
    }
    EXPECT_EQ(flags.At(-1), 0);

    for (int32_t n : {0, -4}) {
        // Zero and negative sizes both give an array without storage.
        ValueArray<int32_t> none(n);
        EXPECT_EQ(none.Count(), 0);
        EXPECT_EQ(none.Items(), nullptr);
        none.At(0) = 3;
        EXPECT_EQ(none.At(0), 0);
    }
}

TEST(ValueArray, AssignListCopiesInListOrder)
{
    DynArray<int32_t> list;
    for (int32_t v : {30, 10, 20})
        list.InsertAt(v, -1);
    list.At(1); // the cursor position does not matter

    ValueArray<int32_t> copy(8);
    copy.AssignList(list);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.At(0), 30);
    EXPECT_EQ(copy.At(1), 10);
    EXPECT_EQ(copy.At(2), 20);
    EXPECT_EQ(copy.At(3), 0);

    DynArray<int32_t> empty;
    copy.AssignList(empty);
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(copy.Items(), nullptr);
}
