// ScratchBlocks: keeps the large work blocks an end index's sort and searches
// give back, so that a later block of no greater size reuses memory already
// in use instead of pages the system must first hand over and clear.
#ifndef VOK_GEOMETRY_PROFILE_ISLANDS_SCRATCHBLOCKS_H
#define VOK_GEOMETRY_PROFILE_ISLANDS_SCRATCHBLOCKS_H

#include <cstdint>

class ScratchBlocks
{
public:
    // Blocks below this size come from the heap and go back to it at once.
    static constexpr uint64_t SmallestKept = 64 * 1024;

    ScratchBlocks() = default;
    ~ScratchBlocks() { Clear(); }
    ScratchBlocks(const ScratchBlocks&) = delete;
    ScratchBlocks& operator=(const ScratchBlocks&) = delete;

    // The smallest kept block of at least bytes, else a new one; null when
    // memory ran out. With no keeper the block comes from the heap.
    static void* Take(ScratchBlocks* keeper, uint64_t bytes);
    // Gives back a block Take handed out (null is ignored).
    static void Give(ScratchBlocks* keeper, void* block);
    // Frees every kept block; blocks handed out stay theirs to give back.
    void Clear();

    int32_t KeptCount() const { return keptCount; }

private:
    struct Block
    {
        void* block;
        uint64_t bytes;
    };
    enum : int32_t { MostKept = 16, MostOut = 32 };
    void* TakeBlock(uint64_t bytes);
    void GiveBlock(void* block);

    Block kept[MostKept] = {};
    int32_t keptCount = 0;
    // Blocks handed out with their sizes, so that they can be kept again.
    Block out[MostOut] = {};
    int32_t outCount = 0;
};

#endif
