// bIntList: the toolkit's list of 32-bit integers (paths of tag ids); its
// capacity is always exactly its count.
#ifndef VOK_EXCHANGE_TOOLKIT_BINTLIST_H
#define VOK_EXCHANGE_TOOLKIT_BINTLIST_H

#include <cstdint>

#include "exchange/toolkit/bBlock.h"

class bIntList
{
public:
    bIntList() { Init(); }
    ~bIntList() { Clear(); }
    bIntList(const bIntList& other);
    bIntList& operator=(const bIntList& other);

    void Init();
    int32_t Count() const { return count; }
    void Clear();
    // Element i; out of range a scratch element, -1 on every such access.
    int32_t& At(int32_t i);
    void SetCount(int32_t n);
    int32_t IndexOf(int32_t value) const;
    void Append(int32_t value);
    int AddUnique(int32_t value);

private:
    bBlock block;
    int32_t count;
};

#endif
