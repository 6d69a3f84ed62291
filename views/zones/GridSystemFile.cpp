/*
 * Saves and loads a module size and a grid system as two objects in one archive. Writing stores
 * copies made in file mode, the module size first. Reading expects the same order and changes the
 * definition only after both objects have passed their checks.
 */
#include "views/zones/GridSystemFile.h"

#include <memory>

#include "persist/StoreArchive.h"
#include "views/zones/ZoneClasses.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"

namespace {

// A copy for a file: the module size and the grid system without the ids
// of a fill or painted tiles.
constexpr int32_t kFileCopyMode = 2;

}  // namespace

bool WriteGridSystemFile(const char16_t* path, const ZoneDefinition& definition)
{
    if (!path || !definition.gridInfo || !definition.gridSystem)
        return false;
    RegisterZoneClasses();
    // Both copies are made before the archive opens the path, so a failed copy does not touch the
    // file.
    std::unique_ptr<ZoneGridInfo> info(definition.gridInfo->Clone(kFileCopyMode));
    std::unique_ptr<ZoneGridSystemInfo> system(definition.gridSystem->Clone(kFileCopyMode));
    if (!info || !system)
        return false;
    StoreArchive archive(path, StoreArchive::Writing, 0, 0, nullptr, false, 0);
    if (archive.HasError())
        return false;
    archive.WriteObject(info.get());
    archive.WriteObject(system.get());
    // The file is closed before the error state is read, so errors from closing count too.
    const bool closed = archive.CloseFile();
    return closed && archive.HasError() == 0;
}

bool ReadGridSystemFile(const char16_t* path, ZoneDefinition& definition, bool quiet)
{
    if (!path || !definition.gridInfo || !definition.gridSystem)
        return false;
    RegisterZoneClasses();
    StoreArchive archive(path, StoreArchive::Reading, 0, quiet ? 0xFFFFFFFFu : 0u, nullptr, false,
                         0);
    if (archive.ErrorBits())
        return false;
    std::unique_ptr<Storable> first(archive.ReadNewObject());
    std::unique_ptr<Storable> second(archive.ReadNewObject());
    // An object of another class, or the two in reverse order, gives null here and the file is
    // refused.
    ZoneGridInfo* info = dynamic_cast<ZoneGridInfo*>(first.get());
    ZoneGridSystemInfo* system = dynamic_cast<ZoneGridSystemInfo*>(second.get());
    if (archive.ErrorBits() || !info || !system)
        return false;
    definition.gridInfo->CopyModuleSize(*info);
    definition.gridSystem->MergeFrom(*system);
    return true;
}
