/*
 * Keeps named groups of machine names and stores them all in the database folder's MCGROUPS.VOK. A
 * group holds names only, and GetMachine looks the machine up in the current database at each
 * call, so a listed name may have no machine behind it. Load reads into a separate object, takes
 * its slots over when the read went well, and fills the default group when no group lists a name.
 * It also sets loadFailed, which Save checks before it overwrites the file. Both classes read and
 * write through one Serialise each, so the order of the transfers there is the file format.
 */
#include "manufacture/machines/MachineGroup.h"

#include <new>

#include "app/UserInfo.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/ProfileManager.h"
#include "database/VokDatabase.h"
#include "manufacture/machines/MachineInfo.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// A negative index stands for an unknown name. The machine stays in the database's own list, so
// callers must not delete it.
MachineInfo* DatabaseMachine(const char16_t* name)
{
    VokDatabase* database = VokDatabase::Get();
    int32_t index = database->FindMachineByName(name, -1);
    return index >= 0 ? database->machines.At(index) : nullptr;
}

// An empty path means there is no database folder, and Load and Save both then leave the file
// alone. The file name is appended without a separator, so the folder text has to end in one
// already.
VokText GroupsFile()
{
    VokText path = ProfileManager::Get().GetDatabaseFolder();
    if (!path.IsEmpty())
        path.AppendStr(u"MCGROUPS.VOK");
    return path;
}

} // namespace

MachineGroup::MachineGroup(const char16_t* groupName) : machineNames(true), name(groupName) {}

MachineGroup::~MachineGroup() {}

uint32_t MachineGroup::ClassId() const
{
    return ClassIdValue;
}

Storable* MachineGroup::Create()
{
    return new (std::nothrow) MachineGroup();
}

// The layout is the name, the count, then that many texts. Reading and writing share the sequence,
// so a change to it changes what existing files mean.
void MachineGroup::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    int32_t count = machineNames.Count();
    // The old names go before the count is read, so a failed transfer leaves the list empty and
    // not half old.
    if (archive.IsReading()) {
        machineNames.DeleteAll();
        count = 0;
    }
    if (archive.Transfer(count)) {
        if (archive.IsReading()) {
            // The count comes from the file and is checked before it drives the loop: a negative
            // one, one above MaxStoredNames or one that CountFits refuses marks the file as
            // damaged, and no name is read.
            if (count < 0 || count > MaxStoredNames || !archive.CountFits(count, 4)) {
                archive.RaiseError(StoreArchive::ErrorDamaged);
                return;
            }
            for (int32_t i = 0; i < count; ++i) {
                VokText* text = new (std::nothrow) VokText();
                if (!text)
                    break;
                archive.TransferText(*text);
                machineNames.InsertAt(text, -1);
            }
        } else {
            for (int32_t i = 0; i < count; ++i) {
                // A null slot is written as an empty text, so that the number of texts matches the
                // count already written. It comes back as an empty text, not as null.
                VokText empty;
                VokText* text = machineNames.At(i);
                archive.TransferText(text ? *text : empty);
            }
        }
    }
    archive.EndObject();
}

// The result is -1 for a name the group lists when the database has no such machine, so -1 does
// not prove that the name is absent from machineNames.
int32_t MachineGroup::IndexOfMachine(const char16_t* machineName) const
{
    if (!DatabaseMachine(machineName))
        return -1;
    for (int32_t i = 0; i < machineNames.Count(); ++i) {
        const VokText* text = machineNames.Items()[i];
        if (text && text->EqualsNoCase(machineName ? machineName : u""))
            return i;
    }
    return -1;
}

// The result does not tell whether the name was added. In a group of 3 names a known new machine
// returns 3, its own index, while an unknown one leaves the list alone and returns 2; in an empty
// group an unknown one returns -1.
int32_t MachineGroup::AddMachine(const char16_t* machineName)
{
    if (IndexOfMachine(machineName) >= 0)
        return -1;
    if (DatabaseMachine(machineName)) {
        VokText* text = new (std::nothrow) VokText(machineName);
        if (text)
            machineNames.InsertAt(text, -1);
    }
    return machineNames.Count() - 1;
}

// Compares the texts directly, without asking the database as IndexOfMachine does, so a name whose
// machine has gone can still be removed. Only the first match goes, and the names behind it move
// down by one.
int32_t MachineGroup::RemoveMachine(const char16_t* machineName)
{
    for (int32_t i = 0; i < machineNames.Count(); ++i) {
        const VokText* text = machineNames.At(i);
        if (text && text->EqualsNoCase(machineName ? machineName : u"")) {
            machineNames.RemoveAt(i, true);
            return i;
        }
    }
    return -1;
}

MachineInfo* MachineGroup::GetMachine(int32_t i) const
{
    if (i < 0 || i >= machineNames.Count() || !machineNames.Items()[i])
        return nullptr;
    return DatabaseMachine(machineNames.Items()[i]->CStr());
}

void MachineGroup::Assign(const MachineGroup& other)
{
    // Without this test DeleteAll below would empty the source before it is copied.
    if (&other == this)
        return;
    name = other.name;
    machineNames.DeleteAll();
    for (int32_t i = 0; i < other.machineNames.Count(); ++i) {
        const VokText* text = other.machineNames.Items()[i];
        // A null slot is copied as an empty text, which keeps the later names at the same index as
        // in the source.
        VokText* copy = new (std::nothrow) VokText(text ? *text : VokText());
        if (copy)
            machineNames.InsertAt(copy, -1);
    }
}

MachineGroupInfo::MachineGroupInfo() : groups(true), loadFailed(0) {}

MachineGroupInfo::~MachineGroupInfo() {}

uint32_t MachineGroupInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* MachineGroupInfo::Create()
{
    return new (std::nothrow) MachineGroupInfo();
}

// The HasClass tests let this be called repeatedly; each class id is registered once with the
// factory that makes an empty object for it.
void MachineGroupInfo::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(MachineGroup::ClassIdValue))
        RegisterStorableClass(registry, &MachineGroup::Create, MachineGroup::ClassIdValue,
                              u"MachineGroup");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &MachineGroupInfo::Create, ClassIdValue,
                              u"MachineGroupInfo");
}

// The layout is the count, then a flag for each slot: 0 with a group after it, or 1 for an empty
// slot with nothing after it. Groups A, null, B are stored as 3, 0 A, 1, 0 B.
void MachineGroupInfo::Serialise(StoreArchive& archive)
{
    int32_t count = groups.Count();
    if (archive.IsReading()) {
        groups.DeleteAll();
        count = 0;
    }
    if (archive.Transfer(count)) {
        if (archive.IsReading()) {
            if (count < 0 || count > MaxStoredGroups || !archive.CountFits(count, 4)) {
                archive.RaiseError(StoreArchive::ErrorDamaged);
                return;
            }
            for (int32_t i = 0; i < count; ++i) {
                int32_t empty = 1;
                if (!archive.Transfer(empty))
                    break;
                MachineGroup* group = nullptr;
                if (empty == 0) {
                    Storable* read = archive.ReadNewObject();
                    // The archive can hand back an object of another stored class, so the id is
                    // checked before the cast. A wrong object belongs to nobody yet and is deleted
                    // here.
                    if (read && read->ClassId() == MachineGroup::ClassIdValue) {
                        group = static_cast<MachineGroup*>(read);
                    } else {
                        delete read;
                        archive.RaiseError(StoreArchive::ErrorDamaged);
                    }
                }
                // Null goes in as well, so that an empty slot keeps its place in the order.
                groups.InsertAt(group, -1);
                if (archive.ErrorBits())
                    break;
            }
        } else {
            for (int32_t i = 0; i < count; ++i) {
                MachineGroup* group = groups.At(i);
                int32_t empty = group ? 0 : 1;
                archive.Transfer(empty);
                if (group)
                    archive.WriteObject(group);
            }
        }
    }
    archive.EndObject();
}

MachineGroup* MachineGroupInfo::GetGroup(int32_t i) const
{
    return i >= 0 && i < groups.Count() ? groups.Items()[i] : nullptr;
}

int32_t MachineGroupInfo::FindGroup(const char16_t* groupName) const
{
    for (int32_t i = 0; i < groups.Count(); ++i) {
        const MachineGroup* group = groups.Items()[i];
        if (group && group->name.EqualsNoCase(groupName ? groupName : u""))
            return i;
    }
    return -1;
}

// Names are not compared here. Of two groups with the same name, FindGroup and RemoveGroup reach
// only the first.
int32_t MachineGroupInfo::AddGroup(MachineGroup* group)
{
    if (group)
        groups.InsertAt(group, -1);
    return groups.Count();
}

// The match is by name and not by pointer, so the argument may be a copy from another list. If it
// is the group in this list, it is deleted and the caller's pointer is dead afterwards.
int32_t MachineGroupInfo::RemoveGroup(const MachineGroup* group)
{
    if (!group)
        return -1;
    int32_t i = FindGroup(group->name.CStr());
    if (i >= 0)
        groups.RemoveAt(i, true);
    return i;
}

// Copies the groups deeply; an empty slot becomes a group without a name. loadFailed is not
// copied, so whether this object may be saved still depends on its own last Load.
void MachineGroupInfo::Assign(const MachineGroupInfo& other)
{
    if (&other == this)
        return;
    groups.DeleteAll();
    for (int32_t i = 0; i < other.groups.Count(); ++i) {
        const MachineGroup* source = other.groups.Items()[i];
        MachineGroup* copy = new (std::nothrow) MachineGroup();
        if (!copy)
            break;
        if (source)
            copy->Assign(*source);
        groups.InsertAt(copy, -1);
    }
}

// The result tells only whether the file was read. With no file it is false even though the
// default group has been filled.
bool MachineGroupInfo::Load(bool reportErrors)
{
    VokText path = GroupsFile();
    bool ok = false;
    if (!path.IsEmpty()) {
        // A database without a groups file is normal, so a missing file and an early end stay
        // quiet even when errors are to be reported.
        const uint32_t silent = reportErrors
                                    ? StoreArchive::ErrorNoFile | StoreArchive::ErrorEndOfFile
                                    : 0xFFFFFFFFu;
        // Read apart, so that a damaged file leaves the groups as they were.
        MachineGroupInfo read;
        {
            StoreArchive archive(path.CStr(), StoreArchive::Reading, 0, silent, nullptr, false,
                                 StoreArchive::TextModeDefault);
            if (archive.ErrorBits() == 0)
                archive.TransferObject(&read);
            ok = archive.ErrorBits() == 0;
        }
        if (ok) {
            // Taken over as read, empty slots included.
            groups.DeleteAll();
            for (int32_t i = 0; i < read.groups.Count(); ++i)
                groups.InsertAt(read.groups.At(i), -1);
            // The groups now belong to this object. Ownership must be given up before the list is
            // cleared, or read would delete them here or in its destructor.
            read.groups.SetOwns(false);
            read.groups.Clear();
        }
        // Only a file that exists but did not read blocks Save. A missing one leaves the flag at
        // 0, so that Save can create it.
        loadFailed = !ok && FileExists(path.CStr()) ? 1 : 0;
    }
    int32_t names = 0;
    int32_t defaultGroup = -1;
    const char16_t* defaultName = UiText(1664);
    for (int32_t i = 0; i < groups.Count(); ++i) {
        const MachineGroup* group = groups.At(i);
        if (!group)
            continue;
        names += group->MachineCount();
        if (group->name.EqualsNoCase(defaultName))
            defaultGroup = i;
    }
    // One name in one group is enough to leave the groups as they are.
    if (names > 0)
        return ok;
    if (defaultGroup < 0) {
        MachineGroup* group = new (std::nothrow) MachineGroup(defaultName);
        if (!group)
            return ok;
        groups.InsertAt(group, -1);
        defaultGroup = groups.Count() - 1;
    }
    VokDatabase* database = VokDatabase::Get();
    // This also runs after a failed read, but then only in memory: loadFailed keeps Save from
    // putting the filled default group over the unread file. AddMachine skips names the group
    // already lists.
    for (int32_t i = 0; i < database->machines.Count(); ++i)
        if (MachineInfo* machine = database->machines.At(i))
            groups.At(defaultGroup)->AddMachine(machine->name.CStr());
    return ok;
}

bool MachineGroupInfo::Save()
{
    VokDatabase* database = VokDatabase::Get();
    if (loadFailed || database->IsArchived() || !CurrentUser().HasRights(2))
        return false;
    VokText path = GroupsFile();
    if (path.IsEmpty())
        return false;
    bool compress = database->userOptions.GetFileCompression(3) != 0;
    StoreArchive archive(path.CStr(), StoreArchive::Writing, 0, 0, nullptr, compress,
                         StoreArchive::TextModeDefault);
    archive.WriteObject(this);
    bool closed = archive.CloseFile();
    // The file is closed before the error state is read, so a failure during closing counts too.
    return closed && !archive.HasError();
}
