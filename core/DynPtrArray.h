// DynPtrArray: a growable array of object pointers on the program heap, which
// may own (and then deletes) the objects it points to.
#ifndef VOK_CORE_DYNPTRARRAY_H
#define VOK_CORE_DYNPTRARRAY_H

#include <cstdint>

#include "core/Containers.h"
#include "core/VokHeap.h"

// Pointer sharing: Assign, AppendAll and MoveRange without removal leave the
// same objects in two arrays and change no owns flag; only one of the two may
// own them, so the caller clears the other's flag (SetOwns(false)) or empties
// it with Clear before it is destroyed.
template <class T>
class DynPtrArray
{
public:
    // Returns non-zero when a may stand before b.
    typedef int (*ConditionFn)(const T* a, const T* b);

    explicit DynPtrArray(bool owns = false);
    DynPtrArray(const DynPtrArray&) = delete;
    DynPtrArray& operator=(const DynPtrArray&) = delete;
    ~DynPtrArray();

    // Sets the count; the block grows and shrinks in steps. New slots are null.
    void SetSize(int32_t n);
    void Clear() { SetSize(0); }
    // Slot i, or the null cell for a bad index.
    T*& At(int32_t i);
    T*& Last();
    // Inserts p before slot i; i < 0 or i > count appends. Returns p.
    T* InsertAt(T* p, int32_t i, int32_t* ok = nullptr);
    // Appends n slots holding fill (null when none). Returns the new count.
    int32_t AppendSlots(int32_t n, T* fill = nullptr);
    // Takes slot i out (i < 0 or beyond the end: the last). An owning array
    // deletes the object when asked and returns null; otherwise the pointer
    // is returned and the caller has it.
    T* RemoveAt(int32_t i, bool deleteObject);
    // Takes n slots from start out; returns the number taken, or the
    // unchanged count when start or n is out of range.
    int32_t RemoveRange(int32_t start, int32_t n, bool deleteObjects);
    // An owning array (or any, when forced) deletes every object; then the
    // array is empty.
    void DeleteAll(bool force = false);
    // Takes the other's pointers (shared) or copies of its objects.
    void Assign(const DynPtrArray& other);
    void AssignClones(const DynPtrArray& other);
    void AppendAll(const DynPtrArray& other);
    // Appends n of the other's pointers from start; with remove they leave
    // the other array (not deleted). Returns this array's count.
    int32_t MoveRange(DynPtrArray& other, int32_t start, int32_t n, bool remove);
    // Appends p unless it is among the first limit slots (all when limit < 0).
    // Returns 1 when appended, 0 when found.
    int32_t AddUnique(T* p, int32_t limit = -1);
    // Moves the first pointer to the end n times; n < 0 counts from count.
    void Rotate(int32_t n);
    // Sort slots first..last with the condition; without one nothing moves
    // and an error is shown.
    void Sort(int32_t first, int32_t last);
    void SortAll() { Sort(0, m_count - 1); }

    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }
    T** Items() const { return m_items; }
    bool Owns() const { return m_owns != 0; }
    void SetOwns(bool owns) { m_owns = owns ? 1 : 0; }
    ConditionFn Condition() const { return m_condition; }
    void SetCondition(ConditionFn condition) { m_condition = condition; }

    // Capacity the stepping rule gives for n slots (0 for n <= 0).
    static int32_t SteppedCapacity(int32_t n);

private:
    static void DeleteObject(T* p);
    void SortSpan(int32_t f, int32_t l);
    void Reverse(int32_t from, int32_t to);

    T** m_items;
    int32_t m_capacity;
    int32_t m_count;
    ConditionFn m_condition;
    int32_t m_owns;
};

template <class T>
DynPtrArray<T>::DynPtrArray(bool owns)
    : m_items(nullptr), m_capacity(0), m_count(0), m_condition(nullptr), m_owns(owns ? 1 : 0)
{
}

template <class T>
DynPtrArray<T>::~DynPtrArray()
{
    if (m_owns)
        DeleteAll();
    SetSize(0);
}

template <class T>
int32_t DynPtrArray<T>::SteppedCapacity(int32_t n)
{
    if (n <= 0)
        return 0;
    int64_t g;
    if (n < 4)
        g = 4;
    else if (n <= 64)
        g = 8;
    else if (n <= 512)
        g = 128;
    else if (n <= 4096)
        g = 1024;
    else if (n <= 65536)
        g = 8192;
    else if (n <= 500000)
        g = 131072;
    else
        g = 1000000;
    int64_t capacity = (n / g + 1) * g;
    return capacity > INT32_MAX ? INT32_MAX : static_cast<int32_t>(capacity);
}

template <class T>
void DynPtrArray<T>::SetSize(int32_t n)
{
    if (n <= 0) {
        VokHeap::Instance()->Free(m_items);
        m_items = nullptr;
        m_capacity = 0;
        m_count = 0;
        return;
    }
    int32_t capacity = SteppedCapacity(n);
    if (capacity != m_capacity) {
        uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(T*);
        if (m_items)
            m_items = static_cast<T**>(VokHeap::Instance()->Realloc(m_items, bytes));
        else
            m_items = static_cast<T**>(VokHeap::Instance()->Alloc(bytes));
        m_capacity = capacity;
    }
    for (int32_t k = m_count; k < n; ++k)
        m_items[k] = nullptr;
    m_count = n;
}

// Deleting through an incomplete type would skip the destructor.
template <class T>
void DynPtrArray<T>::DeleteObject(T* p)
{
    static_assert(sizeof(T) > 0, "DynPtrArray deletes objects of a complete type only");
    delete p;
}

template <class T>
T*& DynPtrArray<T>::At(int32_t i)
{
    if (m_items && i >= 0 && i < m_count)
        return m_items[i];
    return ContainerDefaultCell<T*>();
}

template <class T>
T*& DynPtrArray<T>::Last()
{
    return At(m_count - 1);
}

template <class T>
T* DynPtrArray<T>::InsertAt(T* p, int32_t i, int32_t* ok)
{
    if (ok)
        *ok = 0;
    if (i < 0 || i > m_count)
        i = m_count;
    SetSize(m_count + 1);
    for (int32_t k = m_count - 1; k > i; --k)
        m_items[k] = m_items[k - 1];
    m_items[i] = p;
    if (ok)
        *ok = 1;
    return p;
}

template <class T>
int32_t DynPtrArray<T>::AppendSlots(int32_t n, T* fill)
{
    if (n > 0) {
        int32_t from = m_count;
        SetSize(m_count + n);
        if (fill) {
            for (int32_t k = from; k < m_count; ++k)
                m_items[k] = fill;
        }
    }
    return m_count;
}

template <class T>
T* DynPtrArray<T>::RemoveAt(int32_t i, bool deleteObject)
{
    if (m_count <= 0 || !m_items)
        return nullptr;
    if (i < 0 || i >= m_count)
        i = m_count - 1;
    T* p = m_items[i];
    for (int32_t k = i; k < m_count - 1; ++k)
        m_items[k] = m_items[k + 1];
    SetSize(m_count - 1);
    if (m_owns && deleteObject) {
        DeleteObject(p);
        return nullptr;
    }
    return p;
}

template <class T>
int32_t DynPtrArray<T>::RemoveRange(int32_t start, int32_t n, bool deleteObjects)
{
    if (start < 0 || start >= m_count || n <= 0)
        return m_count;
    if (n > m_count - start)
        n = m_count - start;
    if (m_owns && deleteObjects) {
        for (int32_t k = start + n - 1; k >= start; --k) {
            T* p = m_items[k];
            m_items[k] = nullptr;
            DeleteObject(p);
        }
    }
    for (int32_t k = start; k + n < m_count; ++k)
        m_items[k] = m_items[k + n];
    m_count -= n;
    return n;
}

template <class T>
void DynPtrArray<T>::DeleteAll(bool force)
{
    if (force)
        m_owns = 1;
    if (m_owns) {
        const bool merging = m_count >= VokHeap::MergeListLength;
        int32_t sinceMerge = 0;
        for (int32_t k = m_count - 1; k >= 0; --k) {
            T* p = m_items[k];
            if (p) {
                m_items[k] = nullptr;
                DeleteObject(p);
                if (merging && ++sinceMerge == VokHeap::MergeRun) {
                    VokHeap::MergeFreedBlocks();
                    sinceMerge = 0;
                }
            }
        }
    }
    SetSize(0);
}

template <class T>
void DynPtrArray<T>::Assign(const DynPtrArray& other)
{
    if (&other == this)
        return;
    if (m_owns)
        DeleteAll();
    SetSize(other.m_count);
    for (int32_t k = 0; k < m_count; ++k)
        m_items[k] = other.m_items[k];
}

template <class T>
void DynPtrArray<T>::AssignClones(const DynPtrArray& other)
{
    if (&other == this)
        return;
    if (m_owns)
        DeleteAll();
    SetSize(other.m_count);
    for (int32_t k = 0; k < m_count; ++k) {
        T* p = other.m_items[k];
        m_items[k] = p ? new T(*p) : nullptr;
    }
}

template <class T>
void DynPtrArray<T>::AppendAll(const DynPtrArray& other)
{
    int32_t n = other.m_count;
    int32_t from = m_count;
    if (n <= 0)
        return;
    SetSize(m_count + n);
    // other may be this array: read its slots only after the block moved
    for (int32_t k = 0; k < n; ++k)
        m_items[from + k] = other.m_items[k];
}

template <class T>
int32_t DynPtrArray<T>::MoveRange(DynPtrArray& other, int32_t start, int32_t n, bool remove)
{
    if (start < 0 || start >= other.m_count)
        return m_count;
    if (n > other.m_count - start)
        n = other.m_count - start;
    if (n <= 0)
        return m_count;
    int32_t from = m_count;
    SetSize(m_count + n);
    for (int32_t k = 0; k < n; ++k)
        m_items[from + k] = other.m_items[start + k];
    if (remove)
        other.RemoveRange(start, n, false);
    return m_count;
}

template <class T>
int32_t DynPtrArray<T>::AddUnique(T* p, int32_t limit)
{
    int32_t k = (limit < 0 || limit > m_count) ? m_count : limit;
    for (int32_t j = 0; j <= k - 1 - j; ++j) {
        if (m_items[j] == p || m_items[k - 1 - j] == p)
            return 0;
    }
    InsertAt(p, -1);
    return 1;
}

template <class T>
void DynPtrArray<T>::Reverse(int32_t from, int32_t to)
{
    while (from < to) {
        T* t = m_items[from];
        m_items[from] = m_items[to];
        m_items[to] = t;
        ++from;
        --to;
    }
}

template <class T>
void DynPtrArray<T>::Rotate(int32_t n)
{
    if (n < 0)
        n += m_count;
    if (n <= 0 || m_count <= 1)
        return;
    n %= m_count;
    if (n == 0)
        return;
    // moving the first pointer to the end n times is a left rotation by n
    Reverse(0, n - 1);
    Reverse(n, m_count - 1);
    Reverse(0, m_count - 1);
}

template <class T>
void DynPtrArray<T>::Sort(int32_t first, int32_t last)
{
    if (!m_condition) {
        ContainerNotice::Error(u"Sort has no Condition defined", u"DynPtrArray Error");
        return;
    }
    SortSpan(first, last);
}

// Partitions around slot l; recurses into the smaller part and loops on the
// larger one, so the depth stays logarithmic.
template <class T>
void DynPtrArray<T>::SortSpan(int32_t f, int32_t l)
{
    for (;;) {
        if (f < 0)
            f = 0;
        if (l > m_count - 1)
            l = m_count - 1;
        if (l <= f)
            return;
        T* pivot = m_items[l];
        int32_t i = f - 1;
        int32_t j = l;
        for (;;) {
            while (i < l) {
                ++i;
                if (!m_condition(m_items[i], pivot))
                    break;
            }
            while (j > f) {
                --j;
                if (!m_condition(pivot, m_items[j]))
                    break;
            }
            if (i >= j)
                break;
            T* t = m_items[i];
            m_items[i] = m_items[j];
            m_items[j] = t;
        }
        m_items[l] = m_items[i];
        m_items[i] = pivot;
        if (i - f < l - i) {
            SortSpan(f, i - 1);
            f = i + 1;
        } else {
            SortSpan(i + 1, l);
            l = i - 1;
        }
    }
}

#endif
