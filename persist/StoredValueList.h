// StoredValueList: the stream form of a list of plain values (32- or 64-bit
// integers, reals, texts, or points as embedded objects): a count, then the
// values.
// Reading empties the list first and checks the count against the section.
#ifndef VOK_PERSIST_STOREDVALUELIST_H
#define VOK_PERSIST_STOREDVALUELIST_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/StoreArchive.h"

// Reading: a count no list can have, or one the section cannot hold, damages
// the stream.
inline bool StoredListCountFits(StoreArchive& archive, int32_t n, uint32_t bytesEach)
{
    if (n >= 0 && archive.CountFits(n, bytesEach))
        return true;
    if (!archive.ErrorBits())
        archive.RaiseError(StoreArchive::ErrorDamaged);
    return false;
}

template <class T>
void TransferStoredValueList(StoreArchive& archive, DynArray<T>& list)
{
    int32_t n = list.Count();
    archive.Transfer(n);
    if (!archive.IsReading()) {
        for (int32_t i = 0; i < n; ++i)
            archive.Transfer(list.At(i));
        return;
    }
    list.RemoveAll();
    if (!StoredListCountFits(archive, n, uint32_t(sizeof(T))))
        return;
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        T value = 0;
        archive.Transfer(value);
        list.InsertAt(value, -1);
    }
}

// A list of reals, each stored as the archive stores doubles.
inline void TransferStoredRealList(StoreArchive& archive, DynArray<double>& list)
{
    int32_t n = list.Count();
    archive.Transfer(n);
    if (!archive.IsReading()) {
        for (int32_t i = 0; i < n; ++i)
            archive.TransferDouble(list.At(i));
        return;
    }
    list.RemoveAll();
    if (!StoredListCountFits(archive, n, 4))
        return;
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        double value = 0;
        archive.TransferDouble(value);
        list.InsertAt(value, -1);
    }
}

// Each element written as an embedded object of its own (a point).
template <class T>
void TransferStoredObjectValues(StoreArchive& archive, DynArray<T>& list)
{
    int32_t n = list.Count();
    archive.Transfer(n);
    if (!archive.IsReading()) {
        for (int32_t i = 0; i < n; ++i)
            archive.TransferObject(&list.At(i));
        return;
    }
    list.RemoveAll();
    if (!StoredListCountFits(archive, n, 4))
        return;
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        T value;
        archive.TransferObject(&value);
        list.InsertAt(value, -1);
    }
}

// A list of texts: a count, then each text; an empty slot is written as an
// empty text. A count the section cannot hold is a damaged stream.
inline void TransferStoredTextList(StoreArchive& archive, DynPtrArray<VokText>& list)
{
    if (archive.IsReading()) {
        list.DeleteAll();
        int32_t n = 0;
        archive.Transfer(n);
        if (!StoredListCountFits(archive, n, 1))
            return;
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            VokText* text = new VokText();
            archive.TransferText(*text);
            list.InsertAt(text, -1);
        }
        return;
    }
    int32_t n = list.Count();
    archive.Transfer(n);
    for (int32_t i = 0; i < n; ++i) {
        VokText empty;
        archive.TransferText(list.At(i) ? *list.At(i) : empty);
    }
}

#endif
