// ProductRegistry: the pool of catalogue tables that items share: equal
// tables (by their checksum) are kept once and counted per use.
#ifndef VOK_DESIGN_PRODUCTREGISTRY_H
#define VOK_DESIGN_PRODUCTREGISTRY_H

#include <cstdint>

class CatLibList;

class ProductRegistry
{
public:
    static ProductRegistry& Instance();

    // One more use of a registered table; false when it is not registered.
    bool AddRef(CatLibList* list);
    // The registered table equal to list (list is then deleted), or list
    // itself registered with one use. Null for null.
    CatLibList* Intern(CatLibList* list);
    // One use less of exactly this table; deleted at no uses.
    void Release(CatLibList* list);
    // The uses of the table, 0 when it is not registered.
    int32_t UseCount(const CatLibList* list) const;
    int32_t Count() const { return m_count; }

    ~ProductRegistry();

private:
    ProductRegistry();
    ProductRegistry(const ProductRegistry&) = delete;
    ProductRegistry& operator=(const ProductRegistry&) = delete;
    int32_t Find(const CatLibList* list) const;

    struct Entry
    {
        CatLibList* list;
        uint32_t key[3];
        int32_t uses;
    };
    Entry* m_entries;
    int32_t m_count;
    int32_t m_capacity;
};

#endif
