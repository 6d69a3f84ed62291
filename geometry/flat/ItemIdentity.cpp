/*
 * Builds, copies and compares item identifications. The index is -1 until it is set, and equality
 * includes it, so the same texts under different indexes are unequal.
 */
#include "geometry/flat/ItemIdentity.h"

ItemIdentity::ItemIdentity() : index(-1) {}

ItemIdentity::ItemIdentity(const VokText& a, const VokText& b, const VokText& itemNo)
    : first(a), second(b), itemNumber(itemNo), index(-1)
{
}

ItemIdentity& ItemIdentity::operator=(const ItemIdentity& other)
{
    first = other.first;
    second = other.second;
    itemNumber = other.itemNumber;
    index = other.index;
    return *this;
}

bool ItemIdentity::operator==(const ItemIdentity& other) const
{
    return first == other.first && second == other.second && itemNumber == other.itemNumber
           && index == other.index;
}
