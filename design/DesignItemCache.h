// DesignItemCache: prototypes of items already built for design fills, by
// name, behind a named mutex private to the process. Stores keep a deep
// copy and every lookup hands back a new deep copy.
#ifndef VOK_DESIGN_DESIGNITEMCACHE_H
#define VOK_DESIGN_DESIGNITEMCACHE_H

#include <cstdint>

#include "app/NamedMutex.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "core/wSystemTime.h"

class ItemStruct;

class DesignItemCache
{
public:
    static constexpr uint32_t WaitMs = 1000;

    struct Entry
    {
        ~Entry();
        ItemStruct* item = nullptr;
        wSystemTime stored;
        VokText name;
    };

    DesignItemCache(int32_t maxEntries, int32_t copyOnGetAndStore);
    ~DesignItemCache();
    DesignItemCache(const DesignItemCache&) = delete;
    DesignItemCache& operator=(const DesignItemCache&) = delete;

    // Creates the mutex unowned as prefix "_%p" of this cache, "_" and the
    // process id; false (the cache then runs unguarded) when the name is
    // too long or the system refuses.
    bool CreateMutex(const char16_t* prefix);
    bool HasMutex() const { return m_mutex.Handle() != nullptr; }
    const char16_t* MutexName() const { return m_mutex.Name(); }

    // A copy of the item stored under the name (case ignored); null when
    // none is held or the mutex could not be had.
    ItemStruct* Get(const char16_t* name);
    // Keeps a copy under the name, replacing an older one; false when the
    // mutex could not be had or no copy could be made. With the cache
    // full the oldest entry goes.
    bool Store(const char16_t* name, const ItemStruct* item);
    // Deletes every entry with its item.
    void Flush();
    int32_t Count() const { return m_entries.Count(); }
    // Closes the mutex; the entries stay.
    void CloseMutex() { m_mutex.Close(); }

private:
    bool Lock();
    void Unlock(bool locked);
    int32_t IndexOf(const char16_t* name) const;

    NamedMutex m_mutex;
    int32_t m_maxEntries;
    int32_t m_copy;
    DynPtrArray<Entry> m_entries{true};
};

#endif
