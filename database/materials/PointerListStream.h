// Stored lists of owned objects with empty slots: a count, then per slot an
// absent flag and, when present, the object with its class id.
#ifndef VOK_DATABASE_MATERIALS_POINTERLISTSTREAM_H
#define VOK_DATABASE_MATERIALS_POINTERLISTSTREAM_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/StoreArchive.h"

template <class T>
void TrimTrailingNulls(DynPtrArray<T>& list)
{
    while (list.Count() > 0 && !list.At(list.Count() - 1))
        list.RemoveAt(list.Count() - 1, true);
}

// Without absent flags (the old layout) every slot holds an object. Objects
// of another class than T count as damage.
template <class T>
void TransferPointerList(StoreArchive& archive, DynPtrArray<T>& list, bool absentFlags)
{
    if (archive.IsWriting()) {
        TrimTrailingNulls(list);
        int32_t n = list.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i) {
            T* item = list.At(i);
            int32_t absent = item ? 0 : 1;
            if (absentFlags)
                archive.Transfer(absent);
            if (item)
                archive.WriteObject(item);
        }
        return;
    }
    list.DeleteAll();
    int32_t n = 0;
    archive.Transfer(n);
    if (n < 0 || !archive.CountFits(n, 4)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    list.AppendSlots(n, nullptr);
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        int32_t absent = 0;
        if (absentFlags && (!archive.Transfer(absent) || absent != 0))
            continue;
        Storable* made = archive.ReadNewObject();
        T* item = dynamic_cast<T*>(made);
        if (made && !item) {
            delete made;
            archive.RaiseError(StoreArchive::ErrorDamaged);
        }
        list.At(i) = item;
    }
    TrimTrailingNulls(list);
}

#endif
