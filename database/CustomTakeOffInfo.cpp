/*
 * Stores and copies one take-off column. Serialise moves id, caption and width in the same order
 * for reading and writing, and Create starts from id 0 and width -1.
 */
#include "database/CustomTakeOffInfo.h"

#include <new>

#include "persist/StoreArchive.h"

CustomTakeOffInfo::~CustomTakeOffInfo() {}

uint32_t CustomTakeOffInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* CustomTakeOffInfo::Create()
{
    return new (std::nothrow) CustomTakeOffInfo(0, -1);
}

void CustomTakeOffInfo::Serialise(StoreArchive& archive)
{
    archive.Transfer(columnId);
    archive.TransferText(caption);
    archive.Transfer(width);
    archive.EndObject();
}

void CustomTakeOffInfo::Assign(const CustomTakeOffInfo& other)
{
    columnId = other.columnId;
    caption = other.caption;
    width = other.width;
}
