#pragma once

#include "persist/StoreArchive.h"

#include <cstdint>

// A stored object a record may or may not hold: a flag (1 held, 0 not)
// followed by the object when held. Reading replaces what the pointer held;
// an object of another class than expected is dropped, leaving none.
template <class T>
void TransferOptionalObject(StoreArchive& archive, T*& object)
{
    int32_t present = object ? 1 : 0;
    if (archive.IsReading()) {
        delete object;
        object = nullptr;
        present = 0;
        archive.Transfer(present);
        if (present == 1) {
            Storable* made = archive.ReadNewObject();
            object = dynamic_cast<T*>(made);
            if (!object)
                delete made;
        }
    } else {
        archive.Transfer(present);
        if (present)
            archive.WriteObject(object);
    }
}
