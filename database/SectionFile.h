// One section's own file in the database folder: where it lives, whether the
// database may write it, and reading and writing the section's one object
// with the user's compression. Sections read into a fresh copy and take it
// over only when the whole file read; a file that is there but does not read
// is a failed load, and a section whose load failed is never written.
#ifndef VOK_DATABASE_SECTIONFILE_H
#define VOK_DATABASE_SECTIONFILE_H

#include <cstdint>
#include <type_traits>

#include "core/VokText.h"

class StoreArchive;
class Storable;

class SectionFile
{
public:
    enum ReadResult { Read = 0, Missing = 1, Damaged = 2 };

    // The file in the folder given, else in the active profile's database
    // folder, else in the configured database folder.
    explicit SectionFile(const char16_t* fileName, const char16_t* folder = nullptr);
    // The file at a full path, for sections read from or written elsewhere.
    static SectionFile AtPath(const char16_t* path);
    // The section's own file; while it is missing, a file under the older
    // name is renamed to it, or read where it stands when it cannot be.
    static SectionFile OwnOrLegacy(const char16_t* fileName, const char16_t* legacyName,
                                   const char16_t* folder = nullptr);

    const VokText& Path() const { return path; }
    bool Exists() const;

    // True when section files may be written: the database in use is the
    // main one, the user may edit the database, and the section's own load
    // did not fail.
    static bool MayWrite(bool loadFailed);
    // True when the user has database files written compressed.
    static bool Compressed();

    // Opens the file, reads the object header and hands the archive to
    // `read`, which fills a fresh copy of the section. accepted lists older
    // versions read too (ended by -1, or null). report lets the archive show
    // its errors (a missing file is never reported).
    template <class F>
    ReadResult ReadObject(int32_t version, const int32_t* accepted, bool report, F&& read) const
    {
        using Fn = std::remove_reference_t<F>;
        return ReadWith(version, accepted, report,
                        [](void* f, StoreArchive& a) { (*static_cast<Fn*>(f))(a); }, &read);
    }

    // Writes `object` through `write` with the user's compression for
    // database files. The archive writes beside the target and replaces it
    // only when everything was written; true when it was.
    template <class F>
    bool WriteObject(int32_t version, Storable* object, F&& write) const
    {
        using Fn = std::remove_reference_t<F>;
        return WriteWith(version, object,
                         [](void* f, StoreArchive& a) { (*static_cast<Fn*>(f))(a); }, &write);
    }

private:
    SectionFile() = default;
    typedef void (*Thunk)(void* function, StoreArchive& archive);
    ReadResult ReadWith(int32_t version, const int32_t* accepted, bool report, Thunk thunk,
                        void* function) const;
    bool WriteWith(int32_t version, Storable* object, Thunk thunk, void* function) const;

    VokText path;
};

#endif
