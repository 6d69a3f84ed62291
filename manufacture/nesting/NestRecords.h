// Small records of the nest model: the id that ties a placed part's island to
// the sheet's cut order, one cut island of a placed part, and the machine a
// sheet is to be cut on with its rebuild switches.
#ifndef VOK_MANUFACTURE_NESTING_NESTRECORDS_H
#define VOK_MANUFACTURE_NESTING_NESTRECORDS_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class StitchCutInfo;

class NestLink : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060001;

    NestLink() = default;
    explicit NestLink(int32_t id) : Id(id) {}
    NestLink(const NestLink& other) : Storable(), Id(other.Id) {}
    NestLink& operator=(const NestLink& other)
    {
        Id = other.Id;
        return *this;
    }
    ~NestLink() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t IsSet() const { return Id > 0 ? 1 : 0; }
    void Clear() { Id = 0; }

    // -1 never linked, 0 cleared, else an id unique within the nest group.
    int32_t Id = -1;
};

class IslandPosition : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060002;

    explicit IslandPosition(int32_t islandIndex = -1);
    ~IslandPosition() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    IslandPosition* Clone() const;
    // Holds a copy of info (none when null); returns 1.
    int32_t SetStitch(const StitchCutInfo* info);
    void ClearStitch();

    int32_t IslandIndex;
    int32_t CurrentIslandIndex;             // not stored
    NestLink Link;
    StitchCutInfo* Stitch;                  // owned, may be null

private:
    IslandPosition(const IslandPosition&) = delete;
    IslandPosition& operator=(const IslandPosition&) = delete;
};

class MachiningOptions : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 100071301;

    MachiningOptions() = default;
    MachiningOptions(const MachiningOptions& other) : Storable() { *this = other; }
    MachiningOptions& operator=(const MachiningOptions& other);
    ~MachiningOptions() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    VokText MachineName;
    // Rebuild the sheet's cutting data when a machine is assigned.
    int32_t Reprocess = 1;
    // Rebuild the marking texts of the part positions.
    int32_t RebuildMarking = 1;
    // The third switch: cut the common lines of the nest once.
    int32_t ExtraOption = 0;
};

namespace nestrecords {
// Registers the classes of the nest model built so far.
void RegisterStoredClasses();
}

#endif
