// ItemPropertyPages: the modal property dialog of one item. Its pages edit a
// working copy of the item; ApplyToItems writes the copy back after OK and,
// where the change reaches the developed parts, redevelops the item.
#ifndef VOK_JOB_ITEMPROPS_ITEMPROPERTYPAGES_H
#define VOK_JOB_ITEMPROPS_ITEMPROPERTYPAGES_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "item/ItemStruct.h"

class ItemDevelopments;
class ItemPropertyGeneral;
class ItemPropertyInfo;
class ItemPropertyOther;

class ItemPropertyPages : public StandardPropertyDialog
{
public:
    // Flags bits the dialog itself reads.
    static constexpr int32_t FlagNumberRequired = 0x1;
    static constexpr int32_t FlagPartMaterials = 0x2;
    static constexpr int32_t FlagQuantityPage = 0x4;
    static constexpr int32_t FlagNeedsRight = 0x8000;
    static constexpr int32_t CutPartsMask = 0x23A;
    static constexpr int32_t DefaultCatalogueFlags = int32_t(0x8006D37E);
    static constexpr int32_t DefaultFlags = int32_t(0x8006D374);
    static constexpr uint32_t RightFlag15 = 0x10;
    static constexpr int32_t ModeExtraOver = 0x10;

    // title empty or null: the standard title. flags 0: the defaults for
    // the item. startRole picks the page shown first.
    ItemPropertyPages(Window* parent, ItemStruct* item, const char16_t* title, int32_t flags,
                      const char16_t* itemFilePath, int32_t entryOption, int32_t startRole,
                      int32_t mode);
    ~ItemPropertyPages() override;

    // Writes the working item back into the item after every page accepted;
    // 0 when the user declined, the dialog was read-only or the
    // redevelopment failed.
    int32_t ApplyToItems(Window* parent);

    // The flags a dialog on the item starts with when the opener gives none.
    static int32_t DefaultFlagsFor(const ItemStruct& item, bool hasRight);
    // Pieces of the item's stored parts that are already cut.
    static int32_t CutPartCount(const ItemStruct& item);

    // Read-only: every page shows its values but takes no edits, and
    // ApplyToItems writes nothing.
    void SetReadOnly(bool on) { readOnly = on ? 1 : 0; }
    bool IsReadOnly() const { return readOnly != 0; }
    bool IsSetUpCase() const { return setUpCase != 0; }
    int32_t GetFlags() const { return flags; }
    int32_t GetMode() const { return mode; }
    ItemStruct& WorkingItem() { return workingItem; }
    ItemPropertyGeneral* GeneralPage() const { return generalPage; }
    ItemPropertyInfo* InfoPage() const { return infoPage; }
    ItemPropertyOther* ConnectionsPage() const { return connectionsPage; }
    ItemDevelopments* DevelopmentsPage() const { return developmentsPage; }

protected:
    // The redevelop question: IDYES, IDNO or IDCANCEL (keep the parts).
    virtual int32_t AskRedevelop(Window* parent, bool offerKeep);
    virtual void ShowMessage(Window* parent, const char16_t* text, const char16_t* caption,
                             uint32_t flags);

private:
    void AddPages(const VokText& itemFilePath);

    ItemDevelopments* developmentsPage = nullptr;
    ItemPropertyGeneral* generalPage = nullptr;
    ItemPropertyInfo* infoPage = nullptr;
    ItemPropertyOther* connectionsPage = nullptr;
    ItemStruct workingItem;
    ItemStruct* sourceItem;
    int32_t mode;
    int32_t flags;
    int32_t setUpCase = 0;
    int32_t readOnly = 0;
};

#endif
