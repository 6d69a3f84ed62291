// ItemOversizeAccess: what the oversize splitter asks of an item: its
// category, pattern and material thickness, and the replacement of a stored
// part by its pieces. ItemOversizeGuard installs it for the length of a
// split when no other access is installed.
#ifndef VOK_ITEM_ITEMOVERSIZEACCESS_H
#define VOK_ITEM_ITEMOVERSIZEACCESS_H

#include "geometry/profile/oversize/OversizeSplitter.h"

class ItemOversizeAccess : public OversizeItemAccess
{
public:
    int32_t GetCategory(const ItemStruct* item) override;
    bool IsKnockDown(const ItemStruct* item) override;
    bool HasPattern(const ItemStruct* item) override;
    double GetMaterialThickness(const ItemStruct* item) override;
    int32_t IndexOfPart(const ItemStruct* item, const StoredPart* part) override;
    // The item splits its stored part into the pieces; the lines go with the
    // split, and with retest each piece is split again when still too large.
    int32_t ReplaceStoredPart(ItemStruct* item, int32_t index, DynPtrArray<Part>& pieces,
                              DynPtrArray<Def>& lines, int32_t retest,
                              int32_t partOptions) override;
};

class ItemOversizeGuard
{
public:
    ItemOversizeGuard();
    ~ItemOversizeGuard();

private:
    ItemOversizeGuard(const ItemOversizeGuard&) = delete;
    ItemOversizeGuard& operator=(const ItemOversizeGuard&) = delete;

    ItemOversizeAccess m_access;
    bool m_installed;
};

#endif
