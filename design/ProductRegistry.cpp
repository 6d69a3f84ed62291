/*
 * Pools catalogue tables so that items with equal tables share one. Intern takes over a table and
 * hands back the one to use, AddRef and Release count uses by pointer, and the last Release
 * deletes the table. What counts as equal is decided by a key made from the table's checksum,
 * taken at registration and not renewed later.
 */
#include "design/ProductRegistry.h"

#include <new>

#include "core/Checksum64.h"
#include "core/VokHeap.h"
#include "database/cad/CatLibList.h"

namespace {

void ProductRegistryKey(CatLibList* list, uint32_t key[3])
{
    Checksum64 sum;
    list->AddToChecksum(sum, 4);
    key[0] = sum.Count();
    key[1] = sum.Low();
    key[2] = sum.High();
}

} // namespace

ProductRegistry& ProductRegistry::Instance()
{
    // Never destroyed: items released at exit still find it.
    alignas(ProductRegistry) static unsigned char storage[sizeof(ProductRegistry)];
    static ProductRegistry* registry = new (storage) ProductRegistry();
    return *registry;
}

ProductRegistry::ProductRegistry() : m_entries(nullptr), m_count(0), m_capacity(0) {}

ProductRegistry::~ProductRegistry()
{
    // Deletes the tables whatever their use counts; the registry made by Instance does not come
    // here.
    for (int32_t i = 0; i < m_count; ++i)
        delete m_entries[i].list;
    VokHeap::Instance()->Free(m_entries);
}

int32_t ProductRegistry::Find(const CatLibList* list) const
{
    if (!list)
        return -1;
    for (int32_t i = 0; i < m_count; ++i)
        if (m_entries[i].list == list)
            return i;
    return -1;
}

bool ProductRegistry::AddRef(CatLibList* list)
{
    const int32_t i = Find(list);
    if (i < 0)
        return false;
    ++m_entries[i].uses;
    return true;
}

CatLibList* ProductRegistry::Intern(CatLibList* list)
{
    if (!list)
        return nullptr;
    // Tested first, because the key search below would find this same table and delete the very
    // pointer it returns.
    if (AddRef(list))
        return list;
    uint32_t key[3];
    ProductRegistryKey(list, key);
    for (int32_t i = 0; i < m_count; ++i) {
        Entry& entry = m_entries[i];
        if (entry.key[0] == key[0] && entry.key[1] == key[1] && entry.key[2] == key[2]) {
            ++entry.uses;
            delete list;
            return entry.list;
        }
    }
    // Grows to 8, 16, 32 entries and so on. The old array and count stay in force until Realloc
    // has succeeded.
    if (m_count == m_capacity) {
        const int32_t capacity = m_capacity ? m_capacity * 2 : 8;
        Entry* grown = static_cast<Entry*>(VokHeap::Instance()->Realloc(
            m_entries, uint64_t(capacity) * sizeof(Entry), uint64_t(m_count) * sizeof(Entry)));
        if (!grown)
            return list;    // unpooled: the caller still holds a sound table
        m_entries = grown;
        m_capacity = capacity;
    }
    Entry& entry = m_entries[m_count++];
    entry.list = list;
    entry.key[0] = key[0];
    entry.key[1] = key[1];
    entry.key[2] = key[2];
    entry.uses = 1;
    return list;
}

void ProductRegistry::Release(CatLibList* list)
{
    const int32_t i = Find(list);
    if (i < 0)
        return;
    if (--m_entries[i].uses > 0)
        return;
    delete m_entries[i].list;
    // The last entry fills the gap, so the order changes and an index from Find does not outlast a
    // Release.
    m_entries[i] = m_entries[--m_count];
}

int32_t ProductRegistry::UseCount(const CatLibList* list) const
{
    const int32_t i = Find(list);
    return i < 0 ? 0 : m_entries[i].uses;
}
