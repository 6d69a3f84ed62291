// ViewCollection: the list box of an item collection's members, each shown
// with its quantity and name; it writes the collection's shared values into
// the members. With it, the collection operations of the quick take-off:
// gathering the members' common values and reloading a member from its file.
#ifndef VOK_JOB_ITEMPROPS_VIEWCOLLECTION_H
#define VOK_JOB_ITEMPROPS_VIEWCOLLECTION_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/controls/ListBox.h"

class ItemStruct;

class ViewCollection : public ListBox
{
public:
    // The list box of a dialog template.
    ViewCollection(DialogFrame* dialog, int32_t controlId);
    // A list box of its own window (control id -1: none is made).
    ViewCollection(Window* parent, int32_t controlId);
    ~ViewCollection() override;

    // Shows the members; prefix (the collection's name) may be null.
    void Fill(const DynPtrArray<ItemStruct>& members, const char16_t* prefixText);
    void Clear();
    // The member of the selected line; null without one.
    ItemStruct* GetSelectedItem();
    // Writes the shared values (QTY multiplies, texts and section where
    // set) into every member; a prefix goes in front of each number.
    void ApplyToItems(DynPtrArray<ItemStruct>& members, const ItemStruct& values,
                      const char16_t* prefixText);
    // The member files (".ITM", then ".LNK") of a collection folder; 0 when
    // the folder does not exist. With a master item, the folder's own item
    // file beside it is loaded into it.
    int32_t ListFolderFiles(const VokText& folderPath, ItemStruct* masterItem);

    const DynPtrArray<VokText>& FileNames() const { return fileNames; }
    const DynPtrArray<ItemStruct>& Members() const { return items; }
    int32_t LineCount();
    VokText LineText(int32_t line);

    int32_t palletDiffers = 0;
    int32_t orderDiffers = 0;
    int32_t notesDiffers = 0;
    int32_t sectionDiffers = 0;

private:
    int32_t selection = -1;
    VokText prefix;
    DynPtrArray<ItemStruct> items{false};
    DynPtrArray<VokText> fileNames{true};
};

// Gathers PALLET, NOTES, ORDER and SECTION shared by the members into
// values and sets the view's difference flags. fromFolder 1 leaves out the
// fields the database's maintained information hands on.
void CollectCommonItemValues(ViewCollection* view, const DynPtrArray<ItemStruct>& members,
                             ItemStruct& values, int32_t fromFolder);
// Reloads a member from folder + name (".ITM", else its ".LNK" target),
// keeping its collection quantity, texts, section and number; false when
// no file was loaded.
bool ReloadCollectionItem(ItemStruct& item, const VokText& folderPath, const VokText& itemName);
// The quick take-off's default item columns (field id, enabled; ends with 0).
const int32_t* GetQuickTakeoffColumnTable(int32_t kind);

#endif
