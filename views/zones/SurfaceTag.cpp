/*
 * Holds and stores the openings of one outline edge as a count followed by that many item objects.
 * Reading replaces the present items, while writing leaves them as they are.
 */
#include "views/zones/SurfaceTag.h"

#include <new>

#include "persist/StoreArchive.h"

SurfaceTag::SurfaceTag(const SurfaceTag& other) : Storable(other), items(other.items) {}

SurfaceTag& SurfaceTag::operator=(const SurfaceTag& other)
{
    if (this != &other)
        items = other.items;
    return *this;
}

SurfaceTag::~SurfaceTag()
{
    items.RemoveAll();
}

uint32_t SurfaceTag::ClassId() const
{
    return ClassIdValue;
}

Storable* SurfaceTag::Create()
{
    return new (std::nothrow) SurfaceTag();
}

void SurfaceTag::Serialise(StoreArchive& archive)
{
    archive.NextSection();
    const bool reading = archive.IsReading();
    // Cleared before the count is taken; otherwise items read would be added to the old ones.
    if (reading)
        items.RemoveAll();
    int32_t count = items.Count();
    archive.TransferInt32(count);
    if (reading) {
        // A stored count the section cannot hold damages the stream; no
        // items are read then.
        if (!archive.CountFits(count, 8))
            count = 0;
        // Stops at the first archive error; the item being read when it occurred is still
        // appended.
        for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
            SurfaceItem blank;
            archive.TransferObject(&blank);
            items.InsertAt(blank, -1);
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.TransferObject(&items.At(i));
    }
    archive.EndObject();
}
