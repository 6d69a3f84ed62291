// NodeExpansion: the record of the job items that fill a design-line node or
// section, by run-time pointer and stored 64-bit item id, with the item and
// end that serve each inlet and outlet of the owner.
#ifndef VOK_DESIGN_NODEEXPANSION_H
#define VOK_DESIGN_NODEEXPANSION_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ItemStruct;
class LineNode;
class LineSection;
class Point3D;

// The item's pattern is a straight; with straightLike also the patterns
// that run like one.
bool DesignItemIsStraight(const ItemStruct* item, bool straightLike);

class NodeExpansion : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1907061;

    // Flags.
    static constexpr int32_t FlagFixed = 1;
    static constexpr int32_t FlagComplexMask = 0x40 | 0x80 | 0x100 | 0x200;
    // Item flag of an item another expansion owns (the later lines of a
    // hose run share its items with the first): never deleted from here.
    static constexpr int32_t ItemShared = 2;

    NodeExpansion();
    NodeExpansion(const NodeExpansion&) = delete;
    NodeExpansion& operator=(const NodeExpansion&) = delete;
    ~NodeExpansion() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // A new expansion with the lists of this one (no item pointers).
    virtual NodeExpansion* Clone() const;

    // Item flags, ids and the four connection lists; Items stays.
    void CopyLists(const NodeExpansion& other);
    // The other takes this one's lists and item pointers; null does nothing.
    void CopyTo(NodeExpansion* other) const;
    void CopyFrom(const NodeExpansion* other);

    // ---- flags ------------------------------------------------------------
    void SetFixed() { Flags |= FlagFixed; }
    int32_t IsFixed() const { return Flags & FlagFixed; }
    void AddFlags(int32_t bits) { Flags |= bits; }
    int32_t TestFlags(int32_t bits) const { return Flags & bits; }
    void ClearFlags() { Flags = 0; }
    int32_t HasNoFlags() const { return Flags == 0 ? 1 : 0; }
    int32_t HasComplexFlags() const { return (Flags & FlagComplexMask) ? 1 : 0; }
    int32_t AnyItemFlagged() const;

    // ---- items --------------------------------------------------------------
    int32_t ItemCount() const { return ItemIds.Count(); }
    ItemStruct* GetItem(int32_t index) const;
    int64_t GetItemId(int32_t index) const;
    int32_t GetItemFlag(int32_t index) const;
    void SetItemFlag(int32_t index, int32_t value);
    // Nothing when the item is already held.
    void AddItem(int64_t id, ItemStruct* item);
    int32_t SetItemAt(int32_t index, int64_t id, ItemStruct* item);
    void ClearItemAt(int32_t index);
    int32_t RemoveItem(ItemStruct* item);
    // Drops the null entries of Items with their ids.
    void Compact();
    void RefreshIds();
    int32_t ContainsHose() const;
    // The index of the item pointer, searched from both ends; -1 none.
    int32_t IndexOfItem(const ItemStruct* item) const;

    void SetInletItem(int32_t inlet, int64_t id, ItemStruct* item, int32_t end);
    void SetOutletItem(int32_t outlet, int64_t id, ItemStruct* item, int32_t end);
    void GetInletItem(int32_t inlet, int64_t& id, int32_t& end, ItemStruct*& item) const;
    void GetOutletItem(int32_t outlet, int64_t& id, int32_t& end, ItemStruct*& item) const;

    // ---- resetting ------------------------------------------------------------
    void Clear();
    void Reset();
    void ResetForNode(const LineNode* node);
    void ResetConnections(bool ownsFlag);

    // ---- geometric queries over the items -------------------------------------
    void LimitForAlignedFittings(const Point3D& direction, double& limitA, double& limitB) const;
    void CollectAlignedItems(const Point3D& origin, const Point3D& direction,
                             DynPtrArray<ItemStruct>* items, DynArray<double>* lengths,
                             DynArray<double>* keys, DynPtrArray<NodeExpansion>* owners,
                             bool straightsOnly, LineSection* section);
    int64_t FindFarthestItemEnd(const LineSection* section, const Point3D& point, int32_t& end,
                                ItemStruct*& item) const;
    // The item and end nearest the point (the first found wins a tie);
    // null and -1 when the expansion holds no item with an end.
    ItemStruct* FindNearestItemEnd(const Point3D& point, int32_t& end) const;
    int32_t IsSameAs(const NodeExpansion& other) const;

    int32_t Mark = 0;
    VokText Message;
    Storable* Attachment = nullptr;
    int32_t Flags = 0;
    DynArray<int32_t> ItemFlags;
    DynPtrArray<ItemStruct> Items{false};
    DynArray<int64_t> ItemIds;
    DynArray<int32_t> InletItem;
    DynArray<int32_t> InletEnd;
    DynArray<int32_t> OutletItem;
    DynArray<int32_t> OutletEnd;
};

#endif
