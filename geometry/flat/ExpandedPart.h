// ExpandedPart: a stored part that was split into pieces: the unsplit Part,
// the lines it was cut along and the split it was itself a piece of.
#ifndef VOK_GEOMETRY_FLAT_EXPANDEDPART_H
#define VOK_GEOMETRY_FLAT_EXPANDEDPART_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/Storable.h"

class Def;
class ItemStruct;
class Part;

class ExpandedPart : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 26069801;

    explicit ExpandedPart(ItemStruct* owner = nullptr);
    ~ExpandedPart() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // A copy for the target item (Part and split lines cloned); its parent
    // is the target's expanded part at the parent's index in this item.
    ExpandedPart* Clone(ItemStruct* target);
    // Sets the item and finds the parent by parentIndex.
    void AttachToItem(ItemStruct* owner);

    int32_t parentIndex;
    ExpandedPart* parent;       // not owned
    ItemStruct* item;           // not owned
    Part* part;                 // owned, may be null
    int32_t checkFlags;
    int32_t number;
    int32_t pieceCount;
    double fixedAngle;
    double angleFreedom;
    DynPtrArray<Def> splitLines;   // owning

private:
    ExpandedPart(const ExpandedPart&) = delete;
    ExpandedPart& operator=(const ExpandedPart&) = delete;
};

#endif
