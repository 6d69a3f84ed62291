// StiffenerDef: the stiffening of one stiffened section of an item: the
// stiffener entry, spacing or quantity, the section's geometry and the
// computed positions.
#ifndef VOK_ITEM_STIFFENERDEF_H
#define VOK_ITEM_STIFFENERDEF_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Size2D.h"
#include "core/VokText.h"
#include "item/StiffenerPos.h"
#include "persist/Storable.h"

class DbEntry;
class ItemStruct;

class StiffenerDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 25019901;
    // Most entries a stream may declare for the position and per-end lists.
    static constexpr int32_t MaxListEntries = 100000;
    // Which size list SizeAt reads.
    static constexpr int32_t SizesA = 0;
    static constexpr int32_t SizesB = 1;

    explicit StiffenerDef(int32_t sideStiffeningAllowed = 1);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    StiffenerDef* Clone() const;

    // The entry, null for 0 or a missing number.
    DbEntry* Entry() const;
    // The entry's name; text 38 ("*" added for a number above 0) without one.
    VokText EntryName() const;

    // Deletes every position; quantity 0.
    void ClearPositions();
    // ClearPositions, then empties the per-end lists.
    void Reset();
    // Intermediate stiffeners that fit over x at the spacing; one that would
    // land at the far end is dropped.
    int32_t CountForLength(double x) const;
    // The size of list which at distance d, between ends 0 and 1.
    Size2D SizeAt(double d, int32_t which) const;
    // Positions placed again from quantity or spacing; the number of
    // positions placed. item (may be null) gives the end connectors.
    int32_t RecalcByQuantity(ItemStruct* item);
    int32_t RecalcBySpacing(ItemStruct* item);
    // An end position at end a (0 or 1) of the section; 1 when one was added.
    int32_t AddEndStiffener(ItemStruct* item, int32_t a);
    // n stiffeners evenly over length starting at offset, with the end
    // positions; the number of positions added.
    int32_t PlaceIntermediate(int32_t n, double length, double offset, ItemStruct* item);
    // False while the entry exists but no calculation is installed.
    bool CanPlace() const;

    // What a stiffener entry computes for one position, installed by the
    // stiffener entries; without it an entry stiffens nothing and sets no
    // option bit. kind: 0 intermediate, 1 end.
    static void (*calcSection)(DbEntry* entry, const Size2D& sizeA, const Size2D& sizeB,
                               int32_t kind, bool sideFlag, StiffenPos& out);
    // Option bit 1 or 2 of the entry for the kind of position.
    static bool (*entryOptionBit)(DbEntry* entry, int32_t kind, int32_t bit);

    // Script keys VALUE, SPACING (read), QTY and LOCKED.
    ScriptValue GetProperty(const char16_t* key, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index) override;

    int32_t formatMark;
    int32_t stiffenerEntry;   // 1-based; 0 none
    int32_t quantity;
    double spacing;
    double pitch;
    int32_t locked;
    int32_t recalcNeeded;     // not stored
    DynArray<int32_t> endNumbers;
    DynArray<Size2D> endSizesB;
    DynArray<Size2D> endSizesA;
    double sectionLength;     // not stored
    double pieceLength;
    DynPtrArray<StiffenerPos> positions{true};   // owning
    int32_t sideStiffening;

private:
    StiffenerDef(const StiffenerDef&) = delete;
    StiffenerDef& operator=(const StiffenerDef&) = delete;
};

#endif
