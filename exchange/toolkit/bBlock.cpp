/*
 * Holds one growable buffer on the Windows process heap. CopyFrom sizes its target through Resize,
 * which allocates, moves or frees the memory and sets data and size together. There is no
 * constructor or destructor, so a block needs Init before its first use and Free after its last.
 */
#include "exchange/toolkit/bBlock.h"

#include <windows.h>

#include <cstring>

namespace {

void bOutOfMemory()
{
    MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(u"Out of memory!"),
                reinterpret_cast<LPCWSTR>(u"Error"), MB_OK | MB_ICONERROR);
}

} // namespace

void bBlock::Init(uint64_t bytes)
{
    data = nullptr;
    size = 0;
    if (bytes)
        Resize(bytes);
}

uint8_t* bBlock::At(uint64_t offset) const
{
    uint8_t* start = static_cast<uint8_t*>(data);
    return offset < size ? start + offset : start;
}

void bBlock::Resize(uint64_t bytes)
{
    if (bytes == size)
        return;
    if (bytes == 0) {
        Free();
        return;
    }
    void* moved = data ? HeapReAlloc(GetProcessHeap(), 0, data, SIZE_T(bytes))
                       : HeapAlloc(GetProcessHeap(), 0, SIZE_T(bytes));
    // After a failed HeapReAlloc the old memory is still allocated, so Free has to release it.
    if (!moved) {
        Free();
        bOutOfMemory();
        return;
    }
    data = moved;
    size = bytes;
}

void bBlock::CopyFrom(const bBlock& other)
{
    Resize(other.size);
    if (size == other.size && size)
        std::memcpy(data, other.data, size_t(size));
}

void bBlock::Free()
{
    if (data)
        HeapFree(GetProcessHeap(), 0, data);
    data = nullptr;
    size = 0;
}
