// ItemFolder: one folder of the item library as the folder list names it:
// a shown name, the disk folder, a kind mark and whether it takes part.
// Folders form a tree of their own; a folder does not own its children.
#ifndef VOK_JOB_ITEMLIB_ITEMFOLDER_H
#define VOK_JOB_ITEMLIB_ITEMFOLDER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ItemFolder : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 14050301;
    // Kind 1 is the folder the job text import takes item files from.
    enum : int32_t { KindPlain = 0, KindExchange = 1, KindLast = 5 };

    ItemFolder();
    // Not added to the parent's children.
    ItemFolder(const char16_t* name, const char16_t* path, int32_t enabled, ItemFolder* parent);
    ~ItemFolder() override;
    ItemFolder(const ItemFolder&) = delete;
    ItemFolder& operator=(const ItemFolder&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    // Children are read as new objects without their parent link.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // A copy without a parent; deep copies the children too.
    ItemFolder* Clone(int32_t deep) const;
    static ItemFolder* CreateChild(ItemFolder* parent, const char16_t* name, const char16_t* path,
                                   int32_t enabled);
    ItemFolder* AddChild(ItemFolder* folder);
    ItemFolder* NextSibling() const;
    // Case and separators ignored.
    ItemFolder* FindChildByPath(const char16_t* path) const;
    // The name of a kind (-1: this folder's).
    VokText KindText(int32_t kind = -1) const;
    // Appends the full path of every "*.ITM" file of the folder (and, with
    // recurse, of the folders below); returns the number appended.
    int32_t ListItemFiles(DynPtrArray<VokText>& out, int32_t recurse) const;

    VokText name;
    VokText path;
    int32_t kind = KindPlain;
    int32_t enabled = 1;
    DynPtrArray<ItemFolder> children{false};
    ItemFolder* parent = nullptr;
};

#endif
