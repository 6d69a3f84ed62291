/*
 * Reads an item record that holds only its differing values and turns it into a full item.
 * Serialise moves the fields in their stored order, with three optional owned objects behind
 * presence flags. Expand then clones a base item and overwrites the clone, giving it its own
 * copies so that the record can still delete what it owns.
 */
#include "job/document/DuplicatedItem.h"

#include <new>

#include "estimating/ItemCostVariation.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/CadPosInfo.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "persist/StoreArchive.h"

namespace {

// An owned object behind a presence flag; reading makes it through the
// class registry and drops an object of another class.
template <class T>
void TransferFlaggedObject(StoreArchive& archive, T*& object)
{
    // The old object goes first, so an absent flag or a failed read leaves null and not a dangling
    // pointer.
    if (archive.IsReading()) {
        delete object;
        object = nullptr;
    }
    int32_t present = object ? 1 : 0;
    if (!archive.Transfer(present) || !present)
        return;
    if (!archive.IsReading()) {
        archive.WriteObject(object);
        return;
    }
    Storable* made = archive.ReadNewObjectSkipping();
    object = dynamic_cast<T*>(made);
    if (!object)
        delete made;
}

} // namespace

DuplicatedItem::DuplicatedItem()
    : quantity(0), length(0.0), objectId(0), section(0), costVariation(nullptr),
      cadPosition(nullptr), transform(nullptr)
{
}

DuplicatedItem::~DuplicatedItem()
{
    delete costVariation;
    delete cadPosition;
    delete transform;
}

Storable* DuplicatedItem::Create()
{
    return new (std::nothrow) DuplicatedItem();
}

void DuplicatedItem::Serialise(StoreArchive& archive)
{
    archive.TransferText(number);
    archive.Transfer(quantity);
    archive.TransferDouble(length);
    archive.Transfer(section);
    archive.TransferText(sectionText);
    archive.TransferText(pallet);
    archive.TransferText(notes);
    archive.TransferText(auxText);
    archive.TransferText(orderNumber);
    TransferFlaggedObject(archive, costVariation);
    TransferFlaggedObject(archive, cadPosition);
    TransferFlaggedObject(archive, transform);
    archive.Transfer(objectId);
    // Writing stores 1, so a record written here is not transposed again when it is read back.
    int32_t orientation = archive.IsReading() ? 0 : 1;
    archive.Transfer(orientation);
    archive.EndObject();
    // Older records kept the rotation of the transform the other way round.
    if (archive.IsReading() && orientation == 0 && transform)
        transform->TransposeAxes();
}

ItemStruct* DuplicatedItem::Expand(const ItemStruct& base) const
{
    ItemStruct* item = ItemStruct::Clone(&base, false, false);
    if (!item)
        return nullptr;
    item->number = number;
    // ChangeQuantity takes a difference: a base of 3 and a record of 5 pass 2.
    if (quantity != item->quantity)
        item->ChangeQuantity(quantity - item->quantity, nullptr);
    item->section = section;
    item->sectionName = sectionText;
    item->pallet = pallet;
    item->notes = notes;
    item->comment = auxText;
    item->order = orderNumber;
    item->handle = uint64_t(objectId);
    // A null in the record also counts as a value: it clears what the clone took from the base.
    delete item->costVariation;
    item->costVariation = costVariation ? costVariation->Clone() : nullptr;
    delete item->cadPosition;
    item->cadPosition = cadPosition ? new CadPosInfo(cadPosition->point) : nullptr;
    delete item->transform;
    // Cleared before SetTransform runs, which would otherwise find the deleted matrix still
    // attached.
    item->transform = nullptr;
    if (transform)
        item->SetTransform(*transform);
    // The stored length matters only for patterns costed by length; for others it is ignored.
    if (item->pattern && item->IsCostedByLength())
        item->pattern->SetStraightLength(length);
    return item;
}
