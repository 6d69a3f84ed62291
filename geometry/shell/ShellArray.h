// ShellArray: the growable block of plain values that a shell keeps its
// vertices, facets and tables in: data, a count of used entries and a
// capacity, on the program heap.
#ifndef VOK_GEOMETRY_SHELLARRAY_H
#define VOK_GEOMETRY_SHELLARRAY_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/VokHeap.h"

template <class T>
class ShellArray
{
    static_assert(std::is_trivially_copyable<T>::value, "ShellArray holds plain values only");

public:
    ShellArray() : data(nullptr), count(0), capacity(0) {}
    ShellArray(const ShellArray&) = delete;
    ShellArray& operator=(const ShellArray&) = delete;
    ~ShellArray() { Free(); }

    // Sets the capacity exactly (never below the count); false when memory is short.
    bool SetCapacity(int32_t n)
    {
        if (n < count)
            n = count;
        if (n == capacity)
            return true;
        if (n <= 0) {
            Free();
            return true;
        }
        T* block = static_cast<T*>(VokHeap::Instance()->Alloc(uint64_t(n) * sizeof(T)));
        if (!block)
            return false;
        if (count > 0)
            memcpy(static_cast<void*>(block), data, size_t(count) * sizeof(T));
        VokHeap::Instance()->Free(data);
        data = block;
        capacity = n;
        return true;
    }
    // Room for extra more entries: a capacity that is too small becomes exactly enough.
    bool ReserveMore(int32_t extra)
    {
        if (extra <= 0 || count + extra <= capacity)
            return true;
        return SetCapacity(count + extra);
    }
    // Room for extra more entries, growing geometrically when there is none.
    bool EnsureRoom(int32_t extra)
    {
        if (extra <= 0 || count + extra <= capacity)
            return true;
        int32_t want = count + extra;
        return SetCapacity(want > capacity * 2 ? want : capacity * 2);
    }
    bool Append(const T& v)
    {
        if (count >= capacity && !SetCapacity(count + 1 > capacity * 2 ? count + 1 : capacity * 2))
            return false;
        data[count++] = v;
        return true;
    }
    // Removes n entries from index i; later entries move down.
    void RemoveRange(int32_t i, int32_t n)
    {
        if (i < 0 || n <= 0 || i >= count)
            return;
        if (i + n > count)
            n = count - i;
        memmove(static_cast<void*>(data + i), data + i + n, size_t(count - i - n) * sizeof(T));
        count -= n;
    }
    void Free()
    {
        VokHeap::Instance()->Free(data);
        data = nullptr;
        count = 0;
        capacity = 0;
    }
    void Shrink() { SetCapacity(count); }
    bool IsValid(int32_t i) const { return i >= 0 && i < count; }
    T& operator[](int32_t i) { return data[i]; }
    const T& operator[](int32_t i) const { return data[i]; }

    T* data;
    int32_t count;
    int32_t capacity;
};

#endif
