/*
 * Writes an object to a temporary file next to the target and swaps it in only after a complete
 * write, so a failure leaves the old file in place.
 */
#include "reports/layout/StoredObjectFile.h"

#include <windows.h>

#include "core/VokText.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

bool WriteStoredObjectFile(const char16_t* path, Storable* object, int32_t version,
                           uint32_t silentErrors)
{
    if (!path || !*path || !object)
        return false;
    VokText temp(path);
    temp += u".new~";
    bool ok;
    {
        // The inner block destroys the archive before the file is swapped or deleted.
        StoreArchive archive(temp.CStr(), StoreArchive::Writing, version, silentErrors, nullptr,
                             false, StoreArchive::TextModeDefault);
        ok = archive.ErrorBits() == 0;
        if (ok) {
            archive.WriteObject(object);
            // Errors are checked after closing, so those raised by the close count too.
            ok = archive.CloseFile() && archive.ErrorBits() == 0;
        }
    }
    if (ok)
        ok = VokFile::ReplaceWithFile(temp.CStr(), path);
    if (!ok)
        DeleteFileW(temp.CStr());
    return ok;
}
