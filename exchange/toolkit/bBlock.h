// bBlock: the raw memory block of the XML and STEP toolkit, taken from the
// process heap directly; empty (no data) exactly when its size is 0.
#ifndef VOK_EXCHANGE_TOOLKIT_BBLOCK_H
#define VOK_EXCHANGE_TOOLKIT_BBLOCK_H

#include <cstdint>

struct bBlock
{
    void* data;
    uint64_t size;

    void Init(uint64_t bytes);
    uint64_t Size() const { return size; }
    // The address of the offset; the start of the block when the offset is
    // beyond it (null for an empty block).
    uint8_t* At(uint64_t offset) const;
    // Keeps the common prefix; 0 frees. When the heap cannot supply the
    // memory the user is told and the block is left empty.
    void Resize(uint64_t bytes);
    void CopyFrom(const bBlock& other);
    void Free();
};

#endif
