// bPtrArray: the toolkit's array of object pointers. Each instance owns the
// objects it points to: DeleteAll and RemoveAt destroy them.
#ifndef VOK_EXCHANGE_TOOLKIT_BPTRARRAY_H
#define VOK_EXCHANGE_TOOLKIT_BPTRARRAY_H

#include <cstdint>
#include <cstring>

#include "exchange/toolkit/bBlock.h"

// Destroys one element; element types that need more than delete give
// their own overload.
template <class T>
void bDestroy(T* object)
{
    // Null is allowed, since delete ignores it; bNode's DetachChild depends on this.
    delete object;
}

template <class T>
class bPtrArray
{
public:
    bPtrArray() { Init(); }
    ~bPtrArray() { DeleteAll(); }
    // A copied array would point to the same objects, and both destructors would destroy them.
    bPtrArray(const bPtrArray&) = delete;
    bPtrArray& operator=(const bPtrArray&) = delete;

    void Init()
    {
        block.Init(0);
        count = 0;
    }
    int32_t Count() const { return count; }
    // Slot i; out of range a scratch slot, null on every such access.
    T*& At(int32_t i)
    {
        if (i < 0 || i >= count) {
            // The slot is shared by all arrays of the same T, so it is set to null again on each
            // bad access and must not be used for storing.
            scratch = nullptr;
            return scratch;
        }
        return Slots()[i];
    }
    // Changes only the slots: shrinking destroys no object and growing leaves new slots unset, so
    // callers take care of both.
    void SetCount(int32_t n)
    {
        if (n < 0)
            n = 0;
        // The step follows the count before the change, so larger arrays grow in larger jumps and
        // are resized less often.
        int32_t step = 1;
        if (count >= 50000)
            step = 100000;
        else if (count >= 5000)
            step = 10000;
        else if (count >= 500)
            step = 5000;
        else if (count >= 50)
            step = 100;
        else if (count >= 5)
            step = 10;
        // Going from 60 to 61 elements gives 100 * (61 / 100 + 1) = 100 slots. Below 5 elements
        // the fit is exact, and n = 0 asks for no slots.
        const int64_t slots = n != 0 && step > 1 ? int64_t(step) * (n / step + 1) : n;
        block.Resize(uint64_t(slots) * sizeof(T*));
        count = block.size >= uint64_t(n) * sizeof(T*) ? n : 0;
    }
    void AppendNulls(int32_t n)
    {
        if (n <= 0)
            return;
        const int32_t old = count;
        SetCount(count + n);
        for (int32_t i = old; i < count; ++i)
            Slots()[i] = nullptr;
    }
    void InsertAt(T* object, int32_t index)
    {
        // An index outside the array, usually -1, means append.
        if (index < 0 || index > count)
            index = count;
        const int32_t old = count;
        SetCount(count + 1);
        // The object was not stored and still belongs to the caller, who can tell by comparing
        // Count before and after.
        if (count != old + 1)
            return;
        std::memmove(Slots() + index + 1, Slots() + index, size_t(old - index) * sizeof(T*));
        Slots()[index] = object;
    }
    // Hands the object over to the caller instead of destroying it.
    T* RemoveLast()
    {
        if (count == 0)
            return nullptr;
        T* last = Slots()[count - 1];
        SetCount(count - 1);
        return last;
    }
    int32_t IndexOf(const T* object) const
    {
        for (int32_t i = 0; i < count; ++i)
            if (Slots()[i] == object)
                return i;
        return -1;
    }
    void RemoveAt(int32_t start, int32_t n)
    {
        if (start < 0 || start >= count || n <= 0)
            return;
        if (n > count - start)
            n = count - start;
        for (int32_t i = start + n - 1; i >= start; --i) {
            bDestroy(Slots()[i]);
            Slots()[i] = nullptr;
        }
        // Closes the gap: with 6 elements, start 1 and n 2, the 3 pointers from slot 3 on move to
        // slot 1.
        std::memmove(Slots() + start, Slots() + start + n, size_t(count - start - n) * sizeof(T*));
        SetCount(count - n);
    }
    // Destroys the object as well, so the caller's pointer is invalid after a result of 1.
    int Remove(T* object)
    {
        const int32_t at = IndexOf(object);
        if (at < 0)
            return 0;
        RemoveAt(at, 1);
        return 1;
    }
    void DeleteAll()
    {
        // Destroys from the last element to the first, then frees the slots.
        for (int32_t i = count - 1; i >= 0; --i) {
            bDestroy(Slots()[i]);
            Slots()[i] = nullptr;
        }
        Clear();
    }
    // Frees the slots; the objects stay.
    void Clear()
    {
        block.Free();
        count = 0;
    }
    uint64_t CapacityBytes() const { return block.size; }

private:
    T** Slots() const { return static_cast<T**>(block.data); }

    bBlock block;
    int32_t count;
    static T* scratch;
};

template <class T>
T* bPtrArray<T>::scratch = nullptr;

#endif
