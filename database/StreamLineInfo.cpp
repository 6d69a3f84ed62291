#include "database/StreamLineInfo.h"

#include <new>

#include "persist/StoreArchive.h"

StreamLineInfo::StreamLineInfo() : fourth(20.0), enabled(1)
{
    limits[0] = limits[1] = limits[2] = 2147483647.0;
}

StreamLineInfo::~StreamLineInfo() {}

uint32_t StreamLineInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* StreamLineInfo::Create()
{
    return new (std::nothrow) StreamLineInfo();
}

void StreamLineInfo::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(limits[0]);
    archive.TransferDouble(limits[1]);
    archive.TransferDouble(limits[2]);
    // The second limit is stored twice; the later copy wins.
    archive.TransferDouble(limits[1]);
    archive.TransferDouble(fourth);
    archive.Transfer(enabled);
    archive.EndObject();
}

void StreamLineInfo::Assign(const StreamLineInfo& other)
{
    for (int32_t i = 0; i < 3; ++i)
        limits[i] = other.limits[i];
    fourth = other.fourth;
    enabled = other.enabled;
}
