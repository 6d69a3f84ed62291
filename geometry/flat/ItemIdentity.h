// ItemIdentity: the identification an item record embeds: two texts, the
// item number and an index.
#ifndef VOK_GEOMETRY_FLAT_ITEMIDENTITY_H
#define VOK_GEOMETRY_FLAT_ITEMIDENTITY_H

#include <cstdint>

#include "core/VokText.h"

class ItemIdentity
{
public:
    ItemIdentity();
    ItemIdentity(const VokText& first, const VokText& second, const VokText& itemNumber);
    ItemIdentity(const ItemIdentity& other) = default;
    ItemIdentity& operator=(const ItemIdentity& other);
    bool operator==(const ItemIdentity& other) const;
    bool operator!=(const ItemIdentity& other) const { return !(*this == other); }

    VokText first;
    VokText second;
    VokText itemNumber;
    int32_t index;
};

#endif
