// ValueArray: a fixed-size block of plain values on the program heap, used as a
// scratch table (flags per element, a sortable copy of a DynArray).
#ifndef VOK_CORE_VALUEARRAY_H
#define VOK_CORE_VALUEARRAY_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/Containers.h"
#include "core/DynArray.h"
#include "core/VokHeap.h"

template <class T>
class ValueArray
{
    static_assert(std::is_trivially_copyable<T>::value,
                  "ValueArray holds plain values only");

public:
    // n values, all bits 0; n <= 0 gives an empty array.
    explicit ValueArray(int32_t n = 0);
    ValueArray(const ValueArray&) = delete;
    ValueArray& operator=(const ValueArray&) = delete;
    ~ValueArray();

    // Replaces the values by those of the list, in list order.
    void AssignList(const DynArray<T>& list);
    // Value i, or the default cell for a bad index.
    T& At(int32_t i);

    int32_t Count() const { return m_count; }
    T* Items() const { return m_items; }

private:
    void Release();

    T* m_items;
    int32_t m_count;
    int32_t m_reserved;
};

template <class T>
ValueArray<T>::ValueArray(int32_t n)
    : m_items(nullptr), m_count(0), m_reserved(0)
{
    if (n > 0) {
        uint64_t bytes = static_cast<uint64_t>(n) * sizeof(T);
        m_items = static_cast<T*>(VokHeap::Instance()->Alloc(bytes));
        memset(static_cast<void*>(m_items), 0, bytes);
        m_count = n;
    }
}

template <class T>
ValueArray<T>::~ValueArray()
{
    Release();
}

template <class T>
void ValueArray<T>::Release()
{
    VokHeap::Instance()->Free(m_items);
    m_items = nullptr;
    m_count = 0;
    m_reserved = 0;
}

template <class T>
void ValueArray<T>::AssignList(const DynArray<T>& list)
{
    Release();
    int32_t n = list.Count();
    if (n <= 0)
        return;
    m_items = static_cast<T*>(VokHeap::Instance()->Alloc(static_cast<uint64_t>(n) * sizeof(T)));
    m_count = n;
    int32_t k = 0;
    for (const typename DynArray<T>::Node* node = list.FirstNode(); node && k < n;
         node = node->next)
        m_items[k++] = node->value;
}

template <class T>
T& ValueArray<T>::At(int32_t i)
{
    if (m_items && i >= 0 && i < m_count)
        return m_items[i];
    return ContainerDefaultCell<T>();
}

#endif
