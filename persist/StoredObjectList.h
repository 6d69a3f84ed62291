// StoredObjectList: the stream form of an owning list of stored objects of one
// class: a count, then the objects. Reading checks the count against the
// section and drops objects of other classes; the count written always
// matches the records that follow.
#ifndef VOK_PERSIST_STOREDOBJECTLIST_H
#define VOK_PERSIST_STOREDOBJECTLIST_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/StoreArchive.h"

// KeepSlots: an object of another class leaves an empty slot, and an empty
// slot is written as a record of no class, so later objects keep their
// positions; Drop: neither is kept. Empty slots at the end are dropped.
enum class StoredListSlots { Drop, KeepSlots };

template <class T>
void ReadStoredObjectList(StoreArchive& archive, DynPtrArray<T>& list,
                          StoredListSlots slots = StoredListSlots::Drop)
{
    list.DeleteAll();
    int32_t n = 0;
    archive.Transfer(n);
    if (n < 0 || !archive.CountFits(n, 4)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        n = 0;
    }
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        Storable* made = archive.ReadNewObjectSkipping();
        T* object = dynamic_cast<T*>(made);
        if (!object)
            delete made;
        if (object || slots == StoredListSlots::KeepSlots)
            list.InsertAt(object, -1);
    }
    while (list.Count() > 0 && !list.Last())
        list.RemoveAt(list.Count() - 1, true);
}

template <class T>
void WriteStoredObjectList(StoreArchive& archive, const DynPtrArray<T>& list,
                           StoredListSlots slots = StoredListSlots::Drop)
{
    const bool keep = slots == StoredListSlots::KeepSlots;
    int32_t n = 0;
    for (int32_t i = 0; i < list.Count(); ++i)
        n += keep || list.Items()[i] ? 1 : 0;
    archive.Transfer(n);
    for (int32_t i = 0; i < list.Count(); ++i) {
        T* object = list.Items()[i];
        if (object) {
            archive.WriteObject(object);
        } else if (keep) {
            // A record of no class keeps the count and reads back as empty.
            Storable none;
            archive.BeginObject(&none);
            archive.EndObject();
        }
    }
}

template <class T>
void TransferStoredObjectList(StoreArchive& archive, DynPtrArray<T>& list,
                              StoredListSlots slots = StoredListSlots::Drop)
{
    if (archive.IsReading())
        ReadStoredObjectList(archive, list, slots);
    else
        WriteStoredObjectList(archive, list, slots);
}

// Replaces the list with copies of the other's objects; empty slots stay.
template <class T>
void CopyStoredObjectList(DynPtrArray<T>& list, const DynPtrArray<T>& from)
{
    if (&list == &from)
        return;
    list.DeleteAll();
    for (int32_t i = 0; i < from.Count(); ++i) {
        const T* object = from.Items()[i];
        list.InsertAt(object ? new T(*object) : nullptr, -1);
    }
}

// Equal counts and, slot by slot, both empty or equal by T::Equals.
template <class T>
bool StoredObjectListsEqual(const DynPtrArray<T>& a, const DynPtrArray<T>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int32_t i = 0; i < a.Count(); ++i) {
        const T* mine = a.Items()[i];
        const T* theirs = b.Items()[i];
        if (!mine || !theirs ? mine != theirs : !mine->Equals(*theirs))
            return false;
    }
    return true;
}

#endif
