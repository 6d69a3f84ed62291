/*
 * Empties a folder cache unless it is being read or used.
 */
#include "item/ItemFolderCache.h"

bool ItemFolderCache::Flush()
{
    if (reading || inUse)
        return false;
    entries.DeleteAll();
    readTime.Clear();
    return true;
}
