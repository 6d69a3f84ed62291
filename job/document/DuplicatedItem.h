// DuplicatedItem: an item of an older job archive stored as its differences
// from an earlier item of the same archive; it is only ever read, and the
// archive reader expands it into a full item.
#ifndef VOK_JOB_DOCUMENT_DUPLICATEDITEM_H
#define VOK_JOB_DOCUMENT_DUPLICATEDITEM_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class CadPosInfo;
class ItemCostVariation;
class ItemStruct;
class Matrix3D;

class DuplicatedItem : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 14020101;

    DuplicatedItem();
    ~DuplicatedItem() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // A new item (the caller's): a copy of the base with this record's
    // values applied.
    ItemStruct* Expand(const ItemStruct& base) const;

    VokText number;
    int32_t quantity;
    double length;
    int64_t objectId;
    int32_t section;
    VokText sectionText;
    VokText notes;
    VokText auxText;
    VokText orderNumber;
    VokText pallet;
    ItemCostVariation* costVariation;   // owned, may be null
    CadPosInfo* cadPosition;            // owned, may be null
    Matrix3D* transform;                // owned, may be null

private:
    DuplicatedItem(const DuplicatedItem&) = delete;
    DuplicatedItem& operator=(const DuplicatedItem&) = delete;
};

#endif
