// Reading and writing one section's own file.
#include "database/SectionFile.h"

#include <windows.h>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/VokPath.h"
#include "database/DatabaseIds.h"
#include "database/ProfileManager.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

SectionFile::SectionFile(const char16_t* fileName, const char16_t* folder)
{
    if (folder && *folder) {
        path = folder;
    } else {
        path = ProfileManager::Get().GetDatabaseFolder();
        // GetProgramPath is given the file name as well, so this branch returns before the name is
        // appended below.
        if (path.IsEmpty()) {
            GetProgramPath(path, kDatabaseFolder, fileName);
            return;
        }
    }
    path.EnsureLast(u'/', false);
    path += fileName;
}

SectionFile SectionFile::AtPath(const char16_t* path)
{
    SectionFile file;
    file.path = path;
    return file;
}

SectionFile SectionFile::OwnOrLegacy(const char16_t* fileName, const char16_t* legacyName,
                                     const char16_t* folder)
{
    SectionFile file(fileName, folder);
    if (file.Exists())
        return file;
    const SectionFile legacy(legacyName, folder);
    // With neither file there, the current name is returned, so a first write creates the file
    // under it.
    if (!legacy.Exists())
        return file;
    // The slashes are turned in copies, which leaves both stored paths in their own form.
    VokText from(legacy.Path()), to(file.Path());
    from.ReplaceChar(u'/', u'\\');
    to.ReplaceChar(u'/', u'\\');
    // MoveFileW does not replace an existing target; when the move fails, the old file is still in
    // place and can be read there.
    if (!MoveFileW(reinterpret_cast<LPCWSTR>(from.CStr()), reinterpret_cast<LPCWSTR>(to.CStr())))
        return legacy;
    return file;
}

bool SectionFile::Exists() const
{
    return FileExists(path.CStr());
}

bool SectionFile::MayWrite(bool loadFailed)
{
    if (loadFailed)
        return false;
    // Writing needs a database in use, whereas Compressed takes a missing one to mean
    // uncompressed.
    VokDatabase* database = VokDatabase::Get();
    return database && !database->IsArchived() && CurrentUser().HasRights(kRightEditDatabase);
}

bool SectionFile::Compressed()
{
    VokDatabase* database = VokDatabase::Get();
    return database &&
           database->userOptions.GetFileCompression(UserInterfaceOptions::KindDatabase) != 0;
}

SectionFile::ReadResult SectionFile::ReadWith(int32_t version, const int32_t* accepted,
                                              bool report, Thunk thunk, void* function) const
{
    if (!Exists())
        return Missing;
    // With report, only a missing file and an early end stay silent; without it, every error bit
    // is masked.
    const uint32_t silent =
        report ? (StoreArchive::ErrorNoFile | StoreArchive::ErrorEndOfFile) : 0xFFFFFFFFu;
    StoreArchive archive(path.CStr(), StoreArchive::Reading, version, silent, accepted, false,
                         StoreArchive::TextModeDefault);
    // Errors are checked after opening, after the header and after the content, so the callback
    // runs only on an archive with a good header.
    if (archive.ErrorBits() != 0)
        return Damaged;
    archive.ReadObjectHeader(false, false);
    if (archive.ErrorBits() != 0)
        return Damaged;
    thunk(function, archive);
    return archive.ErrorBits() == 0 ? Read : Damaged;
}

bool SectionFile::WriteWith(int32_t version, Storable* object, Thunk thunk, void* function) const
{
    StoreArchive archive(path.CStr(), StoreArchive::Writing, version, 0, nullptr, Compressed(),
                         StoreArchive::TextModeDefault);
    if (archive.ErrorBits() != 0)
        return false;
    archive.BeginObject(object);
    thunk(function, archive);
    // Closing comes first, so that errors raised while the file is finished also turn the result
    // false.
    return archive.CloseFile() && archive.ErrorBits() == 0;
}
