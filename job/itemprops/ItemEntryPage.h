// EnterItem: the property page that shows a list of item fields in an item
// information panel and edits the item through it; it keeps the item's first
// materials and quantity so that ApplyMaterials can carry their changes into
// the stored parts.
#ifndef VOK_JOB_ITEMPROPS_ITEMENTRYPAGE_H
#define VOK_JOB_ITEMPROPS_ITEMENTRYPAGE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"
#include "item/InsulationInfo.h"

class CustomOrderList;
class EnterItemInfo;
class ItemStruct;
class wBitmap;

class EnterItem : public PropertyPage
{
public:
    // What the field list holds.
    enum : int32_t {
        ContentNumber = 0x1, ContentMaterials = 0x2, ContentQuantity = 0x4,
        ContentInsulation = 0x10, ContentSubAssembly = 0x40000
    };
    // Marks a material or gauge the multiple-item dialog leaves unchanged.
    static constexpr int32_t Unchanged = -100000;

    // A page of a kind (0-7) with the kind's caption and default fields; the
    // bitmap (not kept) becomes the tab's icon.
    EnterItem(PropertyDialog* dialog, int32_t kind, ItemStruct* item, int32_t panelFlags,
              wBitmap* tabIcon, int32_t entryOption, const DynArray<int32_t>* presetList,
              int32_t mode, const DynPtrArray<VokText>* textList);
    // A page of kind 0 over the item's own property list, else the given
    // field table (ends with 0), else the item's default fields.
    EnterItem(PropertyDialog* dialog, const int32_t* fieldTable, ItemStruct* item,
              int32_t panelFlags, wBitmap* tabIcon, bool designReapply, int32_t entryOption,
              const DynArray<int32_t>* presetList, int32_t mode,
              const DynPtrArray<VokText>* textList);
    ~EnterItem() override;

    // The kind's caption text and default field ids (ending with 0); null
    // for kind 2 and unknown kinds.
    static int32_t KindCaption(int32_t kind);
    static const int32_t* KindFields(int32_t kind);

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    // Carries quantity and material changes into the stored parts after the
    // panel wrote them into the item; 0 when the quantity change failed.
    int32_t ApplyMaterials(Window* parent);
    LRESULT OnItemChanged(const WinMessage& message);
    void ItemChanged(bool storeFirst);

    EnterItemInfo* Panel() const { return panel; }
    const CustomOrderList* FieldList() const { return fieldList; }
    int32_t ContentFlags() const { return contentFlags; }
    int32_t PanelFlags() const { return panelFlags; }
    int32_t Kind() const { return kind; }

protected:
    // The material question; IDYES or IDNO.
    virtual int32_t AskPartMaterials(Window* parent);

private:
    void TakeInitialValues();
    void SetContentFlags(bool secondForm);
    void CopyLists(const DynArray<int32_t>* presetList, const DynPtrArray<VokText>* texts);
    void TakeTabIcon(wBitmap* bitmap);

    int32_t initialMaterial = 0;
    int32_t initialGauge = 0;
    int32_t initialQuantity = 0;
    int32_t initialSkinMaterial = 0;
    int32_t initialSkinGauge = 0;
    InsulationInfo initialInsulation;
    DynArray<int32_t> presetList;
    int32_t hasPresetList = 0;
    EnterItemInfo* panel = nullptr;
    CustomOrderList* fieldList = nullptr;
    int32_t contentFlags = 0;
    int32_t kind = 0;
    ItemStruct* item;
    int32_t panelFlags;
    int32_t mode;
    int32_t entryOption;
    int32_t designReapply = 0;
    DynPtrArray<VokText> textList{true};
};

#endif
