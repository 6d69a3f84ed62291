// SubAssemblyDim: one linked dimension of a sub-assembly with the links
// (SubAssemblyDimLink) that tie it to dimensions of its sub-items.
#ifndef VOK_ITEM_SUBASSEMBLYDIM_H
#define VOK_ITEM_SUBASSEMBLYDIM_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

// Ties a dimension to one dimension of a sub-item, by the numbers subItem and dimId. Both default
// to -1, the state Create hands over before Serialise fills them in.
class SubAssemblyDimLink : public Storable
{
public:
    // Compared through IsClass when a dimension reads its links back, so it has to match the ids
    // in stored archives.
    static constexpr uint32_t ClassIdValue = 2110501;

    SubAssemblyDimLink(int32_t item = -1, int32_t id = -1) : subItem(item), dimId(id) {}
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    SubAssemblyDimLink* Clone() const;

    int32_t subItem;
    int32_t dimId;
    VokText label;
};

class SubAssemblyDim : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2110502;

    SubAssemblyDim();
    ~SubAssemblyDim() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    SubAssemblyDim* Clone() const;

    VokText name;
    double value;
    int32_t endFlags;
    DynPtrArray<SubAssemblyDimLink> links;   // owning

private:
    // Copying is barred because links owns its pointers, and a member-wise copy would give them
    // two owners; Clone makes new links instead.
    SubAssemblyDim(const SubAssemblyDim&) = delete;
    SubAssemblyDim& operator=(const SubAssemblyDim&) = delete;
};

#endif
