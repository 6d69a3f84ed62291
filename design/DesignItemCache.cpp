/*
 * Keeps finished items by name and deals only in clones: Store clones what it is given and Get
 * clones what it holds, so caller and cache do not share an item. Get, Store and Flush go through
 * Lock, which waits up to WaitMs and succeeds at once when there is no mutex. New entries go to
 * the end of the list, so the front one is the oldest stored; Get does not change that order.
 */
#include "design/DesignItemCache.h"

#include <cstdio>
#include <new>

#include "item/ItemStruct.h"

DesignItemCache::Entry::~Entry()
{
    delete item;
}

// A limit below 1 becomes 1, because with 0 the eviction loop in Store would never find the list
// short enough.
DesignItemCache::DesignItemCache(int32_t maxEntries, int32_t copyOnGetAndStore)
    : m_maxEntries(maxEntries > 0 ? maxEntries : 1), m_copy(copyOnGetAndStore)
{
}

DesignItemCache::~DesignItemCache()
{
    m_mutex.Close();
    Flush();
}

bool DesignItemCache::CreateMutex(const char16_t* prefix)
{
    char address[32];
    std::snprintf(address, sizeof(address), "_%p", static_cast<const void*>(this));
    VokText name(prefix);
    for (const char* p = address; *p; ++p)
        name.AppendChar(char16_t(*p));
    // The process id goes on as "_" and eight digits.
    if (name.Length() + 10 > NamedMutex::MaxName)
        return false;
    return m_mutex.Create(name.CStr(), true);
}

bool DesignItemCache::Lock()
{
    if (!HasMutex())
        return true;
    return m_mutex.Wait(WaitMs);
}

void DesignItemCache::Unlock(bool locked)
{
    if (locked && HasMutex())
        m_mutex.Release();
}

int32_t DesignItemCache::IndexOf(const char16_t* name) const
{
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        const Entry* e = m_entries.Items()[i];
        if (e && e->name.EqualsNoCase(name))
            return i;
    }
    return -1;
}

ItemStruct* DesignItemCache::Get(const char16_t* name)
{
    if (!name || !*name || !Lock())
        return nullptr;
    ItemStruct* copy = nullptr;
    const int32_t at = IndexOf(name);
    // Cloned while the lock is held, so that a Store waiting on the mutex cannot replace the entry
    // meanwhile.
    if (at >= 0 && m_entries.Items()[at]->item)
        copy = ItemStruct::Clone(m_entries.Items()[at]->item, false, true);
    Unlock(true);
    return copy;
}

bool DesignItemCache::Store(const char16_t* name, const ItemStruct* item)
{
    if (!name || !*name || !item || !Lock())
        return false;
    ItemStruct* copy = ItemStruct::Clone(item, false, true);
    Entry* entry = copy ? new (std::nothrow) Entry() : nullptr;
    if (!entry) {
        delete copy;
        Unlock(true);
        return false;
    }
    entry->item = copy;
    entry->stored = wSystemTime::Current(false);
    entry->name = name;
    const int32_t at = IndexOf(name);
    // The old entry goes before the limit is checked, so a replacement evicts nothing else: with
    // limit 3 and A, B, C held, storing B leaves A, C, B.
    if (at >= 0)
        m_entries.RemoveAt(at, true);
    while (m_entries.Count() >= m_maxEntries)
        m_entries.RemoveAt(0, true);
    m_entries.InsertAt(entry, -1);
    Unlock(true);
    return true;
}

void DesignItemCache::Flush()
{
    const bool locked = Lock();
    m_entries.DeleteAll();
    m_entries.Clear();
    Unlock(locked);
}
