#include "manufacture/nesting/NestRecords.h"

#include <new>

#include "geometry/flat/StitchCutInfo.h"
#include "manufacture/nesting/CutOrderPos.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

NestLink::~NestLink() {}

uint32_t NestLink::ClassId() const
{
    return ClassIdValue;
}

Storable* NestLink::Create()
{
    return new (std::nothrow) NestLink();
}

void NestLink::Serialise(StoreArchive& archive)
{
    archive.Transfer(Id);
    archive.EndObject();
}

IslandPosition::IslandPosition(int32_t islandIndex)
    : IslandIndex(islandIndex), CurrentIslandIndex(islandIndex), Stitch(nullptr)
{
}

IslandPosition::~IslandPosition()
{
    delete Stitch;
}

uint32_t IslandPosition::ClassId() const
{
    return ClassIdValue;
}

Storable* IslandPosition::Create()
{
    return new (std::nothrow) IslandPosition(-1);
}

IslandPosition* IslandPosition::Clone() const
{
    IslandPosition* copy = new (std::nothrow) IslandPosition(IslandIndex);
    if (!copy)
        return nullptr;
    copy->CurrentIslandIndex = CurrentIslandIndex;
    copy->Link = Link;
    copy->SetStitch(Stitch);
    return copy;
}

int32_t IslandPosition::SetStitch(const StitchCutInfo* info)
{
    ClearStitch();
    if (info)
        Stitch = info->Clone();
    return 1;
}

void IslandPosition::ClearStitch()
{
    delete Stitch;
    Stitch = nullptr;
}

void IslandPosition::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&Link);
    archive.Transfer(IslandIndex);
    int32_t present = Stitch ? 1 : 0;
    archive.Transfer(present);
    if (archive.IsReading()) {
        ClearStitch();
        CurrentIslandIndex = IslandIndex;
        if (present)
            Stitch = dynamic_cast<StitchCutInfo*>(archive.ReadNewObject());
    } else if (present) {
        archive.WriteObject(Stitch);
    }
    archive.EndObject();
}

MachiningOptions& MachiningOptions::operator=(const MachiningOptions& other)
{
    MachineName = other.MachineName;
    Reprocess = other.Reprocess;
    RebuildMarking = other.RebuildMarking;
    ExtraOption = other.ExtraOption;
    return *this;
}

MachiningOptions::~MachiningOptions() {}

uint32_t MachiningOptions::ClassId() const
{
    return ClassIdValue;
}

Storable* MachiningOptions::Create()
{
    return new (std::nothrow) MachiningOptions();
}

void MachiningOptions::Serialise(StoreArchive& archive)
{
    archive.TransferText(MachineName);
    archive.Transfer(Reprocess);
    archive.Transfer(RebuildMarking);
    archive.Transfer(ExtraOption);
    archive.EndObject();
}

void nestrecords::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry)
        return;
    struct Row {
        uint32_t id;
        StorableFactory factory;
        const char16_t* name;
    };
    const Row rows[] = {
        {NestLink::ClassIdValue, &NestLink::Create, u"NestLink"},
        {IslandPosition::ClassIdValue, &IslandPosition::Create, u"IslandPosition"},
        {MachiningOptions::ClassIdValue, &MachiningOptions::Create, u"MachiningOptions"},
        {CutOrderPos::ClassIdValue, &CutOrderPos::Create, u"CutOrderPos"},
    };
    for (const Row& row : rows)
        if (!registry->HasClass(row.id))
            RegisterStorableClass(registry, row.factory, row.id, row.name);
}
