/*
 * Stores, copies and compares a link to a model file and tells whether that model must be read. An
 * owning link counts as loaded once loadedWriteTime is nonzero, while a borrowed one goes by the
 * loaded flag. ClearLoaded resets both marks, so after it a link that has a path asks to be loaded
 * again.
 */
#include "views/layout/ExtJobLink.h"

#include <new>

#include "core/RelativePath.h"
#include "core/VokPath.h"
#include "core/wFileTime.h"
#include "database/VokDatabase.h"
#include "job/document/ManualNestJob.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

ExtJobLink::ExtJobLink(const char16_t* linkPath, int32_t isBorrowed)
    : loadedWriteTime(0), borrowed(isBorrowed), loaded(0), id(0), database(nullptr),
      job(nullptr), path(linkPath), visible(1), locked(0), angle(0.0)
{
}

ExtJobLink::~ExtJobLink()
{
    // A borrowed link leaves both objects to their owner. In an owning link that was never loaded
    // both pointers are null and the deletes do nothing.
    if (!borrowed) {
        delete job;
        delete database;
    }
}

Storable* ExtJobLink::Create()
{
    return new (std::nothrow) ExtJobLink(nullptr, 0);
}

void ExtJobLink::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ExtJobLink::Create, ClassIdValue, u"ExtJobLink");
}

ExtJobLink* ExtJobLink::Clone() const
{
    // The copy starts as an owning link with null job and database, even when the source is
    // borrowed, so two links never delete the same model.
    ExtJobLink* copy = new (std::nothrow) ExtJobLink(path.CStr(), 0);
    if (!copy)
        return nullptr;
    copy->id = id;
    copy->position = position;
    copy->angle = angle;
    copy->visible = visible;
    copy->locked = locked;
    return copy;
}

bool ExtJobLink::Equals(const ExtJobLink& o) const
{
    // Load state, note and caption are left out, so loading a model does not make its link differ
    // from a clone.
    return path.ComparePath(o.path.CStr()) == 0 && id == o.id && position.x == o.position.x &&
           position.y == o.position.y && position.z == o.position.z && angle == o.angle &&
           visible == o.visible && locked == o.locked;
}

void ExtJobLink::Serialise(StoreArchive& archive)
{
    const VokText projects = ProgramFolderOf(4);
    VokText stored;
    if (!archive.IsReading())
        stored = projects.IsEmpty() ? path : MakeRelativePath(path.CStr(), projects.CStr(),
                                                              nullptr, false);
    archive.TransferText(stored);
    if (archive.IsReading())
        path = projects.IsEmpty() ? stored : ResolvePath(stored.CStr(), projects.CStr(), nullptr);
    archive.Transfer(id);
    archive.TransferObject(&position);
    archive.TransferDouble(angle);
    archive.Transfer(visible);
    archive.Transfer(locked);
    archive.EndObject();
}

bool ExtJobLink::IsLoaded() const
{
    return borrowed ? loaded != 0 : loadedWriteTime != 0;
}

void ExtJobLink::ClearLoaded()
{
    loadedWriteTime = 0;
    loaded = 0;
}

bool ExtJobLink::NeedsLoading() const
{
    if (borrowed)
        return !IsLoaded();
    if (path.IsEmpty())
        return false;
    VokFile file(path.CStr());
    wFileTime written;
    // When the file is gone or its time can't be read, a model already loaded is kept; only one
    // never loaded still asks.
    if (!FileExists(path.CStr()) || !file.GetTimes(nullptr, &written, nullptr))
        return loadedWriteTime == 0;
    // Any difference counts, not just a newer time, so putting back an older file also causes a
    // reload.
    return loadedWriteTime == 0 || written.Get() != loadedWriteTime;
}

VokText ExtJobLink::GetFileName() const
{
    return FileNameOf(path.CStr(), false);
}
