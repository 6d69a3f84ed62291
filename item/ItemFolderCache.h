// ItemFolderCache: what the item library has read of one item folder (the
// names of its entries and when they were read), so that browsing it again
// need not scan the folder. Flushing makes the next use read it afresh.
#ifndef VOK_ITEM_ITEMFOLDERCACHE_H
#define VOK_ITEM_ITEMFOLDERCACHE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "core/wFileTime.h"

class ItemFolderCache
{
public:
    ItemFolderCache() = default;
    ItemFolderCache(const ItemFolderCache&) = delete;
    ItemFolderCache& operator=(const ItemFolderCache&) = delete;

    // Forgets the entries and the time stamp; does nothing (false) while the
    // cache is being read or used.
    bool Flush();
    bool IsRead() const { return !readTime.IsNull(); }

    VokText folder;
    DynPtrArray<VokText> entries{true};
    wFileTime readTime;
    // Set while the folder is being read and while a caller walks entries.
    int32_t reading = 0;
    int32_t inUse = 0;
};

#endif
