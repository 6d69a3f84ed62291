// MachineGroup: a named list of machine names; MachineGroupInfo: all groups
// of the database in order ("MCGROUPS.VOK").
#ifndef VOK_MANUFACTURE_MACHINES_MACHINEGROUP_H
#define VOK_MANUFACTURE_MACHINES_MACHINEGROUP_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class MachineInfo;

class MachineGroup : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 100092801;
    // Longest name list read from a file.
    static constexpr int32_t MaxStoredNames = 100000;

    explicit MachineGroup(const char16_t* name = nullptr);
    ~MachineGroup() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t MachineCount() const { return machineNames.Count(); }
    const VokText& Name() const { return name; }
    // -1 when the group lists the name already; otherwise the name is
    // appended when the database has such a machine, and the count - 1 is
    // returned either way.
    int32_t AddMachine(const char16_t* machineName);
    int32_t RemoveMachine(const char16_t* machineName);
    // The index of the name (case ignored) when the database has that machine.
    int32_t IndexOfMachine(const char16_t* machineName) const;
    // The machine of name i in the database in use; null when there is none.
    MachineInfo* GetMachine(int32_t i) const;
    void Assign(const MachineGroup& other);

    DynPtrArray<VokText> machineNames;   // owning
    VokText name;

private:
    MachineGroup(const MachineGroup&) = delete;
    MachineGroup& operator=(const MachineGroup&) = delete;
};

class MachineGroupInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 100092802;
    static constexpr int32_t MaxStoredGroups = 100000;

    MachineGroupInfo();
    ~MachineGroupInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClasses();

    int32_t GroupCount() const { return groups.Count(); }
    MachineGroup* GetGroup(int32_t i) const;
    int32_t FindGroup(const char16_t* groupName) const;
    // Takes the group; returns the number of groups.
    int32_t AddGroup(MachineGroup* group);
    // Deletes the first group of the same name; its index, or -1.
    int32_t RemoveGroup(const MachineGroup* group);
    void Assign(const MachineGroupInfo& other);

    // "MCGROUPS.VOK" of the database folder. When no group names a machine
    // afterwards, every machine of the database goes into the default group.
    bool Load(bool reportErrors);
    // Refused for a job's archived database, without the edit right and
    // while the file is there but did not read.
    bool Save();
    bool LoadFailed() const { return loadFailed != 0; }

    DynPtrArray<MachineGroup> groups;    // owning; a slot may be null
    // Not stored: set while the file is there but does not read.
    int32_t loadFailed;

private:
    MachineGroupInfo(const MachineGroupInfo&) = delete;
    MachineGroupInfo& operator=(const MachineGroupInfo&) = delete;
};

#endif
