/*
 * Keeps 32-bit integers in one block that is resized on every change of count, with SetCount as
 * the step through which Append and AddUnique grow it.
 */
#include "exchange/toolkit/bIntList.h"

namespace {
int32_t bIntScratch = -1;
}

bIntList::bIntList(const bIntList& other)
{
    Init();
    block.CopyFrom(other.block);
    // A copy that ends up with no bytes gives an empty list, so count does not promise elements
    // the block lacks.
    count = block.size ? other.count : 0;
}

bIntList& bIntList::operator=(const bIntList& other)
{
    if (this != &other) {
        block.CopyFrom(other.block);
        count = block.size ? other.count : 0;
    }
    return *this;
}

void bIntList::Init()
{
    block.Init(0);
    count = 0;
}

void bIntList::Clear()
{
    block.Free();
    count = 0;
}

int32_t& bIntList::At(int32_t i)
{
    if (i < 0 || i >= count) {
        bIntScratch = -1;
        return bIntScratch;
    }
    return reinterpret_cast<int32_t*>(block.data)[i];
}

void bIntList::SetCount(int32_t n)
{
    if (n < 0)
        n = 0;
    block.Resize(uint64_t(n) * 4);
    // Unless the block has exactly the size asked for, such as 12 bytes for 3 elements, the list
    // becomes empty.
    count = block.size == uint64_t(n) * 4 ? n : 0;
}

int32_t bIntList::IndexOf(int32_t value) const
{
    const int32_t* items = reinterpret_cast<const int32_t*>(block.data);
    for (int32_t i = 0; i < count; ++i)
        if (items[i] == value)
            return i;
    return -1;
}

void bIntList::Append(int32_t value)
{
    const int32_t old = count;
    SetCount(count + 1);
    // SetCount may have fallen back to 0, and then nothing is stored.
    if (count == old + 1)
        reinterpret_cast<int32_t*>(block.data)[old] = value;
}

int bIntList::AddUnique(int32_t value)
{
    if (IndexOf(value) >= 0)
        return 0;
    Append(value);
    return 1;
}
