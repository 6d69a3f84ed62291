// DynArray: a list of values addressed by index, held in doubly linked nodes
// with a cursor, so that walking it by ascending or descending index is linear.
#ifndef VOK_CORE_DYNARRAY_H
#define VOK_CORE_DYNARRAY_H

#include <cstdint>

#include "core/Containers.h"

class VokText;

// Value equality used by DynArray::Find: texts match with ASCII letters
// folded, everything else by its own ==.
template <class T>
inline bool DynArraySame(const T& a, const T& b)
{
    return a == b;
}
bool DynArraySame(const VokText& a, const VokText& b);

template <class T>
class DynArray
{
public:
    struct Node
    {
        Node* next;
        Node* prev;
        T value;
    };

    // Returns non-zero when a may stand before b.
    typedef int (*CompareFn)(const T* a, const T* b);

    // The argument exists for old callers and must be 0; anything else is
    // reported and still gives an empty list.
    explicit DynArray(int32_t mustBeZero = 0);
    // Copies are deep: every value is copied into a node of the new list.
    DynArray(const DynArray& other);
    DynArray& operator=(const DynArray& other) { return Assign(other); }
    ~DynArray();

    // Moves the cursor to node i and returns it; null when i is not in the
    // list (the cursor is then lost).
    Node* Seek(int32_t i);
    // The value at i, or the default cell for a bad index.
    T& At(int32_t i);
    // Inserts a copy before node i; i < 0 or i > count appends. The new node
    // becomes current. Returns the new count, -1 when node i is unreachable.
    int32_t InsertAt(const T& value, int32_t i);
    int32_t AppendCopies(int32_t n, const T& value);
    // Removes node i; i < 0 or i >= count removes the last one. Returns the
    // new count (0 for an empty list), -1 when node i is unreachable.
    int32_t RemoveAt(int32_t i);
    void RemoveAll();
    // Index of the first value at or after start equal to value, or -1.
    int32_t Find(const T& value, int32_t start = 0);
    // Replaces the values by copies of the other list's; the compare
    // function stays.
    DynArray& Assign(const DynArray& other);
    // Exchanges the positions of two nodes; values stay in their nodes.
    void SwapNodes(int32_t a, int32_t b);
    // Sorts nodes first..last with the compare function; nodes move, so
    // references to values stay valid and keep their values.
    void QuickSort(int32_t first, int32_t last);

    int32_t Count() const { return m_count; }
    int32_t CurrentIndex() const { return m_currentIndex; }
    Node* FirstNode() const { return m_first; }
    Node* LastNode() const { return m_last; }
    Node* CurrentNode() const { return m_current; }
    CompareFn Compare() const { return m_compare; }
    void SetCompare(CompareFn compare) { m_compare = compare; }

private:
    void Relink(Node* x, Node* y);
    void SortSpan(Node* head, int32_t f, int32_t l);

    Node* m_first;
    Node* m_last;
    Node* m_current;
    int32_t m_count;
    int32_t m_currentIndex;
    CompareFn m_compare;
};

template <class T>
DynArray<T>::DynArray(int32_t mustBeZero)
    : m_first(nullptr), m_last(nullptr), m_current(nullptr), m_count(0),
      m_currentIndex(-1), m_compare(nullptr)
{
    if (mustBeZero != 0)
        ContainerNotice::Inform(u"DynArray Constructor - passed a value");
}

template <class T>
DynArray<T>::DynArray(const DynArray& other)
    : m_first(nullptr), m_last(nullptr), m_current(nullptr), m_count(0),
      m_currentIndex(-1), m_compare(other.m_compare)
{
    Assign(other);
}

template <class T>
DynArray<T>::~DynArray()
{
    RemoveAll();
}

template <class T>
typename DynArray<T>::Node* DynArray<T>::Seek(int32_t i)
{
    if (i == m_currentIndex || m_count == 0)
        return m_current;
    if (i == 0 && m_first) {
        m_current = m_first;
        m_currentIndex = 0;
        return m_current;
    }
    if (i == m_count - 1 && m_last) {
        m_current = m_last;
        m_currentIndex = m_count - 1;
        return m_current;
    }
    if (i > m_currentIndex) {
        if (!m_current) {
            m_current = m_first;
            m_currentIndex = 0;
        }
        while (m_current && m_currentIndex != i) {
            m_current = m_current->next;
            ++m_currentIndex;
        }
    } else {
        while (m_current && m_currentIndex != i) {
            m_current = m_current->prev;
            --m_currentIndex;
        }
    }
    if (!m_current)
        m_currentIndex = -1;
    return m_current;
}

template <class T>
T& DynArray<T>::At(int32_t i)
{
    if (i >= 0 && i < m_count) {
        Node* node = Seek(i);
        if (node)
            return node->value;
    }
    return ContainerDefaultCell<T>();
}

template <class T>
int32_t DynArray<T>::InsertAt(const T& value, int32_t i)
{
    if (i < 0 || i > m_count)
        i = m_count;
    Node* at = nullptr;
    if (i < m_count) {
        at = Seek(i);
        if (!at)
            return -1;
    }
    Node* node = new Node{nullptr, nullptr, value};
    if (!at) {
        node->prev = m_last;
        if (m_last)
            m_last->next = node;
        else
            m_first = node;
        m_last = node;
    } else {
        node->next = at;
        node->prev = at->prev;
        if (at->prev)
            at->prev->next = node;
        else
            m_first = node;
        at->prev = node;
    }
    m_current = node;
    m_currentIndex = i;
    return ++m_count;
}

template <class T>
int32_t DynArray<T>::AppendCopies(int32_t n, const T& value)
{
    for (int32_t k = 0; k < n; ++k)
        InsertAt(value, -1);
    return m_count;
}

template <class T>
int32_t DynArray<T>::RemoveAt(int32_t i)
{
    if (m_count == 0)
        return 0;
    if (i < 0 || i >= m_count)
        i = m_count - 1;
    Node* node = Seek(i);
    if (!node)
        return -1;
    Node* prev = node->prev;
    Node* next = node->next;
    if (prev)
        prev->next = next;
    else
        m_first = next;
    if (next)
        next->prev = prev;
    else
        m_last = prev;
    delete node;
    if (next) {
        m_current = next;
        m_currentIndex = i;
    } else {
        m_current = prev;
        m_currentIndex = prev ? i - 1 : -1;
    }
    return --m_count;
}

template <class T>
void DynArray<T>::RemoveAll()
{
    Node* node = m_first;
    while (node) {
        Node* next = node->next;
        delete node;
        node = next;
    }
    m_first = m_last = m_current = nullptr;
    m_count = 0;
    m_currentIndex = -1;
}

template <class T>
int32_t DynArray<T>::Find(const T& value, int32_t start)
{
    if (start >= m_count)
        return -1;
    if (start < 0)
        start = 0;
    int32_t index = start;
    for (Node* node = Seek(start); node; node = node->next, ++index) {
        if (DynArraySame(value, node->value)) {
            m_current = node;
            m_currentIndex = index;
            return index;
        }
    }
    return -1;
}

template <class T>
DynArray<T>& DynArray<T>::Assign(const DynArray& other)
{
    if (&other == this)
        return *this;
    RemoveAll();
    for (Node* node = other.m_first; node; node = node->next)
        InsertAt(node->value, -1);
    if (m_first) {
        m_current = m_first;
        m_currentIndex = 0;
    }
    return *this;
}

// Exchanges the places of two distinct nodes, x standing before y.
template <class T>
void DynArray<T>::Relink(Node* x, Node* y)
{
    Node* xPrev = x->prev;
    Node* yNext = y->next;
    if (x->next == y) {
        y->prev = xPrev;
        y->next = x;
        x->prev = y;
        x->next = yNext;
    } else {
        Node* xNext = x->next;
        Node* yPrev = y->prev;
        y->prev = xPrev;
        y->next = xNext;
        xNext->prev = y;
        x->prev = yPrev;
        x->next = yNext;
        yPrev->next = x;
    }
    if (xPrev)
        xPrev->next = y;
    else
        m_first = y;
    if (yNext)
        yNext->prev = x;
    else
        m_last = x;
}

template <class T>
void DynArray<T>::SwapNodes(int32_t a, int32_t b)
{
    if (a < 0 || b < 0 || a >= m_count || b >= m_count || a == b)
        return;
    if (a > b) {
        int32_t t = a;
        a = b;
        b = t;
    }
    Node* keptNode = m_current;
    int32_t keptIndex = m_currentIndex;
    Node* x = Seek(a);
    Node* y = Seek(b);
    if (!x || !y)
        return;
    Relink(x, y);
    if (keptIndex == a)
        keptNode = y;
    else if (keptIndex == b)
        keptNode = x;
    m_current = keptNode;
    m_currentIndex = keptIndex;
}

template <class T>
void DynArray<T>::QuickSort(int32_t first, int32_t last)
{
    if (!m_compare)
        return;
    if (first < 0)
        first = 0;
    if (last >= m_count)
        last = m_count - 1;
    if (last <= first)
        return;
    int32_t keptIndex = m_currentIndex;
    SortSpan(Seek(first), first, last);
    m_current = nullptr;
    m_currentIndex = -1;
    if (keptIndex >= 0)
        Seek(keptIndex);
}

// Sorts the nodes f..l, head being the node at f. Partitions around the node
// at l; recurses into the smaller part and loops on the larger one, so the
// depth stays logarithmic. Each exchange moves both cursors on, so a compare
// function that is false for equal values cannot stall the partition.
template <class T>
void DynArray<T>::SortSpan(Node* head, int32_t f, int32_t l)
{
    while (l > f) {
        Node* pivot = head;
        for (int32_t k = f; k < l; ++k)
            pivot = pivot->next;
        Node* before = head->prev;
        Node* left = head;
        Node* right = pivot->prev;
        int32_t i = f;
        int32_t j = l - 1;
        for (;;) {
            while (i < l && m_compare(&left->value, &pivot->value)) {
                left = left->next;
                ++i;
            }
            while (j > f && m_compare(&pivot->value, &right->value)) {
                right = right->prev;
                --j;
            }
            if (i >= j)
                break;
            Relink(left, right);
            Node* t = left;
            left = right->next;
            right = t->prev;
            ++i;
            --j;
        }
        if (left != pivot)
            Relink(left, pivot);
        Node* leftHead = before ? before->next : m_first;
        Node* rightHead = pivot->next;
        if (i - f < l - i) {
            SortSpan(leftHead, f, i - 1);
            head = rightHead;
            f = i + 1;
        } else {
            SortSpan(rightHead, i + 1, l);
            head = leftHead;
            l = i - 1;
        }
    }
}

#endif
