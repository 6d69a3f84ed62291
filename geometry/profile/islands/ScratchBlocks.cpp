// The kept work blocks of an end index.
#include "geometry/profile/islands/ScratchBlocks.h"

#include "core/VokHeap.h"

// With a keeper, a request of 65536 bytes or more goes through its lists, while one of 65535 goes
// straight to the heap. Give must get the same keeper, whose out list holds the block's size.
void* ScratchBlocks::Take(ScratchBlocks* keeper, uint64_t bytes)
{
    if (bytes == 0)
        bytes = 1;
    if (!keeper || bytes < SmallestKept)
        return VokHeap::Instance()->Alloc(bytes);
    return keeper->TakeBlock(bytes);
}

void ScratchBlocks::Give(ScratchBlocks* keeper, void* block)
{
    if (!block)
        return;
    if (!keeper)
        VokHeap::Instance()->Free(block);
    else
        keeper->GiveBlock(block);
}

void* ScratchBlocks::TakeBlock(uint64_t bytes)
{
    int32_t best = -1;
    for (int32_t k = 0; k < keptCount; ++k) {
        if (kept[k].bytes >= bytes && (best < 0 || kept[k].bytes < kept[best].bytes))
            best = k;
    }
    Block taken{nullptr, bytes};
    if (best >= 0) {
        // The entry carries the block's true size, not the requested one: a 300000-byte block lent
        // for 100000 bytes comes back as 300000.
        taken = kept[best];
        // The last entry fills the gap, as the order of kept blocks carries no meaning.
        kept[best] = kept[--keptCount];
    } else {
        taken.block = VokHeap::Instance()->Alloc(bytes);
        if (!taken.block)
            return nullptr;
    }
    if (outCount < MostOut)
        out[outCount++] = taken;
    // A block not listed goes back to the heap when given back.
    return taken.block;
}

void ScratchBlocks::GiveBlock(void* block)
{
    int32_t at = -1;
    for (int32_t k = outCount - 1; k >= 0 && at < 0; --k) {
        if (out[k].block == block)
            at = k;
    }
    // Not listed: the block was below SmallestKept, or was taken while all 32 out entries were in
    // use.
    if (at < 0) {
        VokHeap::Instance()->Free(block);
        return;
    }
    const Block given = out[at];
    out[at] = out[--outCount];
    if (keptCount < MostKept) {
        kept[keptCount++] = given;
        return;
    }
    // Full: the smallest kept block makes room when it is smaller.
    int32_t smallest = 0;
    for (int32_t k = 1; k < keptCount; ++k) {
        if (kept[k].bytes < kept[smallest].bytes)
            smallest = k;
    }
    // If the smallest kept block has 70000 bytes, a returned 90000 replaces it and a returned
    // 66000 is freed.
    if (kept[smallest].bytes < given.bytes) {
        VokHeap::Instance()->Free(kept[smallest].block);
        kept[smallest] = given;
    } else {
        VokHeap::Instance()->Free(given.block);
    }
}

void ScratchBlocks::Clear()
{
    for (int32_t k = 0; k < keptCount; ++k)
        VokHeap::Instance()->Free(kept[k].block);
    // The out list stays as it is, so a block given back after this can still be kept.
    keptCount = 0;
}
