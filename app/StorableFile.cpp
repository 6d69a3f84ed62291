/*
 * Loads or saves a single Storable object as a whole file through a StoreArchive, with the same
 * version number and text mode both ways. A read goes ahead only when the class in the file
 * matches the caller's object.
 */
#include "app/StorableFile.h"

#include "persist/Storable.h"
#include "persist/StoreArchive.h"

namespace {

const int32_t StorableFileVersion = 1;

} // namespace

bool ReadStorableFile(Storable* object, const char16_t* path, bool reportErrors)
{
    if (!object || !path || !*path)
        return false;
    // Even with reporting on, a missing file and an early end stay silent; with it off, every
    // error bit is set in the mask.
    uint32_t silent = reportErrors ? (StoreArchive::ErrorNoFile | StoreArchive::ErrorEndOfFile)
                                   : ~0u;
    StoreArchive archive(path, StoreArchive::Reading, StorableFileVersion, silent, nullptr, false,
                         StoreArchive::TextModeDefault);
    if (archive.ErrorBits() != 0)
        return false;
    // The header tells the file's class; an object of another class is
    // skipped instead of read into this one.
    Storable* probe = archive.ReadObjectHeader(true, false);
    if (!probe) {
        if (archive.ErrorBits() == 0)
            archive.EndObject();
        return false;
    }
    bool sameClass = probe->ClassId() == object->ClassId();
    // The probe served just to compare class ids; the data goes into the caller's object.
    delete probe;
    if (!sameClass) {
        archive.EndObject();
        return false;
    }
    object->Serialise(archive);
    // On false the object may already be partly filled.
    return archive.ErrorBits() == 0;
}

bool WriteStorableFile(Storable* object, const char16_t* path)
{
    if (!object || !path || !*path)
        return false;
    StoreArchive archive(path, StoreArchive::Writing, StorableFileVersion, 0, nullptr, false,
                         StoreArchive::TextModeDefault);
    if (archive.ErrorBits() != 0)
        return false;
    archive.TransferObject(object);
    // The file is closed before the error bits are read, so errors raised while closing count as
    // well.
    return archive.CloseFile() && archive.ErrorBits() == 0;
}
