/*
 * Copies, saves and reloads a split part together with its link to a parent split in the same
 * item. The parent is a bare pointer, so it travels as parentIndex, its position among the item's
 * expanded parts: Serialise and Clone work the index out from the pointer, and AttachToItem turns
 * it back into a pointer once the item's list is filled. That list is reached through the access
 * object of StoredPart; without one, no parent is found.
 */
#include "geometry/flat/ExpandedPart.h"

#include <new>

#include "geometry/elements/Def.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

namespace {

int32_t ExpandedIndexIn(const ItemStruct* item, const ExpandedPart* expanded)
{
    StoredPartItemAccess* access = StoredPart::GetItemAccess();
    if (!item || !expanded || !access)
        return -1;
    const int32_t n = access->GetExpandedCount(item);
    for (int32_t i = 0; i < n; ++i)
        if (access->GetExpanded(item, i) == expanded)
            return i;
    return -1;
}

ExpandedPart* ExpandedAt(const ItemStruct* item, int32_t index)
{
    StoredPartItemAccess* access = StoredPart::GetItemAccess();
    if (!item || !access || index < 0 || index >= access->GetExpandedCount(item))
        return nullptr;
    return access->GetExpanded(item, index);
}

} // namespace

ExpandedPart::ExpandedPart(ItemStruct* owner)
    : parentIndex(-1), parent(nullptr), item(owner), part(nullptr), checkFlags(0), number(0),
      pieceCount(0), fixedAngle(0), angleFreedom(360.0), splitLines(true)
{
}

ExpandedPart::~ExpandedPart()
{
    delete part;
    part = nullptr;
    splitLines.DeleteAll();
}

Storable* ExpandedPart::Create()
{
    return new (std::nothrow) ExpandedPart();
}

void ExpandedPart::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ExpandedPart::Create, ClassIdValue, u"ExpandedPart");
}

ExpandedPart* ExpandedPart::Clone(ItemStruct* target)
{
    ExpandedPart* copy = new (std::nothrow) ExpandedPart(target);
    if (!copy)
        return nullptr;
    copy->part = part ? part->Clone(0) : nullptr;
    // Null entries are skipped, so a line can have a lower index in the copy.
    for (int32_t i = 0; i < splitLines.Count(); ++i)
        if (const Def* line = splitLines.Items()[i])
            copy->splitLines.InsertAt(line->Clone(), -1);
    copy->checkFlags = checkFlags;
    copy->number = number;
    copy->pieceCount = pieceCount;
    copy->fixedAngle = fixedAngle;
    copy->angleFreedom = angleFreedom;
    if (parent && item && target) {
        // The parent's position is looked up in this item and used in the target: a parent at
        // index 2 becomes the target's entry 2, or null while the target holds only two entries.
        // AttachToItem can set it later from the index kept in the copy.
        parentIndex = ExpandedIndexIn(item, parent);
        copy->parentIndex = parentIndex;
        copy->parent = ExpandedAt(target, parentIndex);
    }
    return copy;
}

void ExpandedPart::AttachToItem(ItemStruct* owner)
{
    item = owner;
    parent = ExpandedAt(item, parentIndex);
}

void ExpandedPart::Serialise(StoreArchive& archive)
{
    // The position is worked out afresh, as the list may have changed since parentIndex was last
    // set.
    if (archive.IsWriting())
        parentIndex = parent ? ExpandedIndexIn(item, parent) : -1;
    archive.Transfer(number);
    archive.Transfer(checkFlags);
    archive.Transfer(pieceCount);
    archive.Transfer(parentIndex);
    archive.TransferDouble(fixedAngle);
    archive.TransferDouble(angleFreedom);
    archive.NextSection();
    int32_t present = part ? 1 : 0;
    if (archive.IsReading()) {
        delete part;
        part = nullptr;
        present = 0;
    }
    archive.Transfer(present);
    if (present == 1) {
        if (archive.IsWriting()) {
            archive.WriteObject(part);
        } else {
            // An object of another class is deleted and part stays null.
            Storable* read = archive.ReadNewObjectSkipping();
            if (read && read->IsClass(Part::ClassIdValue))
                part = static_cast<Part*>(read);
            else
                delete read;
        }
    }
    archive.NextSection();
    int32_t n = splitLines.Count();
    archive.Transfer(n);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < n; ++i)
            archive.WriteObject(splitLines.At(i));
    } else {
        splitLines.DeleteAll();
        if (n != 0 && archive.CountFits(n, 8)) {
            for (int32_t i = 0; i < n && !archive.HasError(); ++i) {
                Storable* read = archive.ReadNewObjectSkipping();
                Def* line = dynamic_cast<Def*>(read);
                if (!line)
                    delete read;
                // An object that is not a Def keeps its place as null; only nulls at the end are
                // removed below, so A, null, B, null becomes A, null, B.
                splitLines.InsertAt(line, -1);
            }
            while (splitLines.Count() > 0 && !splitLines.Last())
                splitLines.RemoveAt(-1, false);
        }
    }
    archive.EndObject();
}
