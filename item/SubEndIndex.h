// SubEndIndex names one end of one sub-item of a sub-assembly;
// ConnectedSubPair records two sub-item ends that meet.
#ifndef VOK_ITEM_SUBENDINDEX_H
#define VOK_ITEM_SUBENDINDEX_H

#include <cstdint>

#include "persist/Storable.h"

// A small value type that names a sub-item end by two numbers. It can be copied freely, unlike
// classes that own pointers, which lets SubAssemblyInfo keep ends and pairs directly in its
// arrays.
class SubEndIndex : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13110702;

    // Not explicit, so a plain integer converts to an end of that sub-item with end number -1.
    SubEndIndex(int32_t item = -1, int32_t endNumber = -1) : subItem(item), end(endNumber) {}
    // The base is default-constructed, so only the two numbers are carried over; a new field must
    // be added here, in operator= and in operator==.
    SubEndIndex(const SubEndIndex& other) : Storable(), subItem(other.subItem), end(other.end) {}
    SubEndIndex& operator=(const SubEndIndex& other)
    {
        subItem = other.subItem;
        end = other.end;
        return *this;
    }
    bool operator==(const SubEndIndex& other) const
    {
        return subItem == other.subItem && end == other.end;
    }
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t subItem;
    int32_t end;
};

class ConnectedSubPair : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13110701;

    ConnectedSubPair() = default;
    ConnectedSubPair(const ConnectedSubPair& other)
        : Storable(), first(other.first), second(other.second)
    {
    }
    ConnectedSubPair& operator=(const ConnectedSubPair& other)
    {
        first = other.first;
        second = other.second;
        return *this;
    }
    // Order matters: the pair (0,1)-(2,0) does not equal (2,0)-(0,1), although both name the same
    // two ends.
    bool operator==(const ConnectedSubPair& other) const
    {
        return first == other.first && second == other.second;
    }
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    SubEndIndex first;
    SubEndIndex second;
};

#endif
