#include "testing/VokTest.h"

#include <vector>

#include "geometry/profile/islands/ScratchBlocks.h"

// A block given back serves the next request it is large enough for, the
// smallest such first; small blocks and blocks beyond the keeper's room go
// back to the heap.
TEST(ScratchBlocksTest, KeepsLargeBlocksForTheNextRequestTheyFit)
{
    const uint64_t big = ScratchBlocks::SmallestKept;
    ScratchBlocks keeper;
    void* large = ScratchBlocks::Take(&keeper, 4 * big);
    void* middle = ScratchBlocks::Take(&keeper, 2 * big);
    void* small = ScratchBlocks::Take(&keeper, 100);
    ASSERT_TRUE(large && middle && small);
    ScratchBlocks::Give(&keeper, large);
    ScratchBlocks::Give(&keeper, middle);
    ScratchBlocks::Give(&keeper, small);
    EXPECT_EQ(keeper.KeptCount(), 2);
    EXPECT_EQ(ScratchBlocks::Take(&keeper, big), middle);       // the smallest that fits
    EXPECT_EQ(ScratchBlocks::Take(&keeper, 3 * big), large);
    void* fresh = ScratchBlocks::Take(&keeper, 3 * big);         // none kept fits
    EXPECT_TRUE(fresh && fresh != large && fresh != middle);
    for (void* block : {large, middle, fresh})
        ScratchBlocks::Give(&keeper, block);
    EXPECT_EQ(keeper.KeptCount(), 3);

    // A full keeper lets its smallest block go for a larger one only.
    std::vector<void*> blocks;
    for (int i = 0; i < 20; ++i)
        blocks.push_back(ScratchBlocks::Take(&keeper, big * static_cast<uint64_t>(5 + i)));
    for (void* block : blocks)
        ScratchBlocks::Give(&keeper, block);
    EXPECT_EQ(keeper.KeptCount(), 16);
    void* largest = ScratchBlocks::Take(&keeper, big * 24);
    EXPECT_EQ(largest, blocks.back());
    ScratchBlocks::Give(&keeper, largest);
    keeper.Clear();
    EXPECT_EQ(keeper.KeptCount(), 0);

    // Without a keeper every block is the heap's.
    void* plain = ScratchBlocks::Take(nullptr, 4 * big);
    ASSERT_TRUE(plain);
    ScratchBlocks::Give(nullptr, plain);
}
