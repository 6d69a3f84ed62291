// ConnectionFiller: the chain of adaptor fittings that joins one item end to
// another when the two do not mate, found by a bounded search among the
// service template's fittings; also whether two item ends mate at all.
#ifndef VOK_DESIGN_CONNECTIONFILLER_H
#define VOK_DESIGN_CONNECTIONFILLER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"

class DesignInterface;
class ItemStruct;
class SystemDef;

// True when either item or either end's connector is missing, or when the
// two ends have the same connector and size (a connector of the database
// mates only across kinds 0 and 1).
bool ItemEndsMate(ItemStruct* a, int32_t endA, ItemStruct* b, int32_t endB);

class ConnectionFiller
{
public:
    // The longest chain tried, and the most template fittings looked at.
    static constexpr int32_t MaxLinks = 3;
    static constexpr int32_t MaxCandidates = 24;

    ConnectionFiller(DesignInterface& di, ItemStruct* item1, int32_t end1, ItemStruct* item2,
                     int32_t end2, const SystemDef* systemDef);
    ~ConnectionFiller();
    ConnectionFiller(const ConnectionFiller&) = delete;
    ConnectionFiller& operator=(const ConnectionFiller&) = delete;

    // Makes the chain from end 1 (from end 2 when reversed), placed link by
    // link onto the previous end; false, with nothing listed, when the ends
    // mate or no chain within the bounds joins them.
    bool Fill(bool reverse);
    // The chain's length between the two ends without keeping it; -1 when
    // an item is missing, the ends mate or no chain is found.
    double Measure(ItemStruct* item1, int32_t end1, ItemStruct* item2, int32_t end2);
    // Deletes the items still listed.
    void Clear();

    // The made items in chain order, each with the end it continues from.
    DynPtrArray<ItemStruct> items{false};
    DynArray<int32_t> itemEnds;
    double total = 0;

private:
    bool Search(ItemStruct* from, int32_t fromEnd, ItemStruct* to, int32_t toEnd, bool keep);
    void LoadCandidates(ItemStruct* from, int32_t fromEnd, ItemStruct* to, int32_t toEnd);

    DesignInterface& di;
    ItemStruct* item1;
    int32_t end1;
    ItemStruct* item2;
    int32_t end2;
    const SystemDef* systemDef;
    DynPtrArray<ItemStruct> candidates{true};
};

#endif
