// The pressure-loss tables' own file in the database folder.
#include "database/losses/ResistanceInfo.h"

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/VokPath.h"
#include "database/ProfileManager.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

constexpr int kDatabaseFolder = 9;
constexpr uint32_t kRightEditDatabase = 0x2;
constexpr const char16_t* kFileName = u"RESISTANCE.VOK";

// Always the active profile's folder, whichever folder the other sections
// came from.
VokText ResistancePath()
{
    VokText path = ProfileManager::Get().GetDatabaseFolder();
    if (path.IsEmpty()) {
        GetProgramPath(path, kDatabaseFolder, kFileName);
        return path;
    }
    path.EnsureLast(u'/', false);
    path += kFileName;
    return path;
}

} // namespace

bool LoadResistanceFile(ResistanceInfo& set, bool report)
{
    const VokText path = ResistancePath();
    const bool existed = !path.IsEmpty() && FileExists(path.CStr());
    const uint32_t silent =
        report ? (StoreArchive::ErrorNoFile | StoreArchive::ErrorEndOfFile) : 0xFFFFFFFFu;
    // Read aside: a damaged file must not leave half a set behind.
    ResistanceInfo read;
    bool ok = false;
    {
        StoreArchive archive(path.CStr(), StoreArchive::Reading, ResistanceInfo::FileVersion,
                             silent, nullptr, false, StoreArchive::TextModeDefault);
        if (archive.ErrorBits() == 0) {
            archive.ReadObjectHeader(false, false);
            if (archive.ErrorBits() == 0)
                read.Serialise(archive);
        }
        ok = archive.ErrorBits() == 0;
    }
    if (ok)
        set.CopyFrom(read);
    set.SetLoadFailed(!ok && existed);
    return ok;
}

bool SaveResistanceFile(ResistanceInfo& set)
{
    VokDatabase* database = VokDatabase::Get();
    if (database->IsArchived() || !CurrentUser().HasRights(kRightEditDatabase) ||
        set.LoadFailed())
        return false;
    const VokText path = ResistancePath();
    if (path.IsEmpty())
        return false;
    const bool compress =
        database->userOptions.GetFileCompression(UserInterfaceOptions::KindDatabase) != 0;
    // The archive writes beside the target and replaces it only when
    // everything was written.
    StoreArchive archive(path.CStr(), StoreArchive::Writing, ResistanceInfo::FileVersion, 0,
                         nullptr, compress, StoreArchive::TextModeDefault);
    if (archive.ErrorBits() == 0) {
        archive.BeginObject(&set);
        set.Serialise(archive);
    }
    return archive.CloseFile() && archive.ErrorBits() == 0;
}
