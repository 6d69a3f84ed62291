/*
 * Copies and streams one placed component: a mapping id with two points.
 */
#include "views/zones/ComponentPlacement.h"

#include <new>

#include "persist/StoreArchive.h"

ComponentPlacement::ComponentPlacement(int32_t id, const Point2D& where, const Point2D& along)
    : componentId(id), position(where), direction(along)
{
}

ComponentPlacement::ComponentPlacement(const ComponentPlacement& other)
    : Storable(other), componentId(other.componentId), position(other.position),
      direction(other.direction)
{
}

ComponentPlacement& ComponentPlacement::operator=(const ComponentPlacement& other)
{
    if (this == &other)
        return *this;
    componentId = other.componentId;
    // The coordinates go in through Set rather than by assigning the points, which is how the
    // target keeps its own tolerances.
    position.Set(other.position.X(), other.position.Y());
    direction.Set(other.direction.X(), other.direction.Y());
    return *this;
}

ComponentPlacement::~ComponentPlacement() = default;

uint32_t ComponentPlacement::ClassId() const
{
    return ClassIdValue;
}

Storable* ComponentPlacement::Create()
{
    return new (std::nothrow) ComponentPlacement();
}

void ComponentPlacement::Serialise(StoreArchive& archive)
{
    // The mapping is stored by its id alone, so a placement means something only beside the
    // mappings that carry those ids.
    archive.NextSection();
    archive.TransferInt32(componentId);
    archive.TransferPoint2D(position);
    archive.TransferPoint2D(direction);
    archive.EndObject();
}
