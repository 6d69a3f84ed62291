/*
 * Copies, compares and stores the values of one wall opening. Copying, comparison and Serialise
 * each name the fields one by one, so a new field has to be added to all of them.
 */
#include "views/zones/SurfaceItem.h"

#include <new>

#include "persist/StoreArchive.h"

SurfaceItem::SurfaceItem(const SurfaceItem& other)
    : Storable(other),
      elevation(other.elevation),
      position(other.position),
      width(other.width),
      height(other.height),
      category(other.category),
      name(other.name)
{
}

SurfaceItem& SurfaceItem::operator=(const SurfaceItem& other)
{
    if (this == &other)
        return *this;
    elevation = other.elevation;
    position = other.position;
    width = other.width;
    height = other.height;
    category = other.category;
    name = other.name;
    return *this;
}

SurfaceItem::~SurfaceItem() = default;

uint32_t SurfaceItem::ClassId() const
{
    return ClassIdValue;
}

// Returns null when memory runs out instead of throwing.
Storable* SurfaceItem::Create()
{
    return new (std::nothrow) SurfaceItem();
}

// Sizes are compared exactly, without tolerance, so values differing only by rounding count as
// different.
bool SurfaceItem::operator==(const SurfaceItem& other) const
{
    return elevation == other.elevation && position == other.position && width == other.width &&
           height == other.height && category.EqualsExact(other.category) &&
           name.EqualsExact(other.name);
}

// The same calls serve reading and writing; their order is the stored layout and must not change.
void SurfaceItem::Serialise(StoreArchive& archive)
{
    archive.NextSection();
    archive.TransferDouble(elevation);
    archive.TransferDouble(position);
    archive.TransferDouble(width);
    archive.TransferDouble(height);
    archive.TransferText(category);
    archive.TransferText(name);
    archive.EndObject();
}
