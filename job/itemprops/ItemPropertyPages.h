// ItemPropertyPages: the modal property dialog of one item. Its pages edit a
// working copy of the item; ApplyToItems writes the copy back after OK and,
// where the change reaches the developed parts, redevelops the item.
#ifndef VOK_JOB_ITEMPROPS_ITEMPROPERTYPAGES_H
#define VOK_JOB_ITEMPROPS_ITEMPROPERTYPAGES_H

#include <climits>
#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"

#include "core/VokText.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "item/ItemStruct.h"

class EnterFlowInfo;
class ItemDevelopments;
class ItemPropertyGeneral;
class ItemPropertyInfo;
class ItemPropertyOther;
class ItemPropertyPages;

// The pages other parts of the program give the item property dialog: the
// entry pages by kind and the options page. The dialog leaves out a page
// its source makes no page for.
class ItemPropertyPageSource
{
public:
    virtual ~ItemPropertyPageSource() = default;
    // The entry page of the kind (0 to 7) on the dialog's working item.
    virtual PropertyPage* MakeEntryPage(ItemPropertyPages& dialog, int32_t kind,
                                        int32_t entryOption)
    {
        (void)dialog, (void)kind, (void)entryOption;
        return nullptr;
    }
    virtual PropertyPage* MakeOptionsPage(ItemPropertyPages& dialog, const VokText& itemFilePath)
    {
        (void)dialog, (void)itemFilePath;
        return nullptr;
    }
    // The one entry page of the multiple-item form over the working item's
    // own property list; cutTypes are the cut types every item allows.
    virtual PropertyPage* MakeMultiEntryPage(ItemPropertyPages& dialog,
                                             const DynArray<int32_t>& cutTypes,
                                             int32_t entryOption)
    {
        (void)dialog, (void)cutTypes, (void)entryOption;
        return nullptr;
    }
    // Carries an entry page's materials into the item's stored parts before
    // the write-back; 0 stops the write-back.
    virtual int32_t ApplyMaterials(PropertyPage* entryPage, Window* parent)
    {
        (void)entryPage, (void)parent;
        return 1;
    }
};

// One property that the multiple-item form offers: the data-dictionary
// field, the custom-data index (field 438), whether it takes part and
// whether every item had the same value.
struct ItemMultiProperty
{
    int32_t fieldId;
    int32_t customIndex;
    int32_t included;
    int32_t common;
};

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
    static constexpr int32_t ModeNesting = 0x1000000;

    // Entry page kinds.
    enum : int32_t {
        EntryCustomData = 0, EntryItem = 1, EntryNone = 2, EntryExtra = 3, EntryQuantity = 4,
        EntryDesign = 5, EntrySetUp = 6, EntryLinks = 7
    };
    // The caption text and default field list (ending with 0) of an entry
    // page kind; null fields for a kind out of range.
    static int32_t EntryCaption(int32_t kind);
    static const int32_t* EntryFields(int32_t kind);

    // The source of the entry and options pages; null gives none.
    static void SetPageSource(ItemPropertyPageSource* source);
    static ItemPropertyPageSource* GetPageSource();

    // title empty or null: the standard title. flags 0: the defaults for
    // the item. startRole picks the page shown first.
    ItemPropertyPages(Window* parent, ItemStruct* item, const char16_t* title, int32_t flags,
                      const char16_t* itemFilePath, int32_t entryOption, int32_t startRole,
                      int32_t mode);
    // The multiple-item form: the items (not owned) are changed together.
    ItemPropertyPages(Window* parent, const DynPtrArray<ItemStruct>& items, int32_t flags,
                      int32_t entryOption, int32_t mode);
    // The design-flow form: the flow page alone.
    ItemPropertyPages(Window* parent, const char16_t* title, ItemStruct* item);
    ~ItemPropertyPages() override;

    // Writes the working item back into the item after every page accepted;
    // 0 when the user declined, the dialog was read-only or the
    // redevelopment failed.
    int32_t ApplyToItems(Window* parent);

    // The first offered property of the field, or null.
    ItemMultiProperty* FindProperty(int32_t fieldId);
    int32_t GetPropertyCount() const { return properties.Count(); }
    ItemMultiProperty* GetProperty(int32_t i) { return &properties.At(i); }
    // Merge mode: the items' own property lists are merged, and nothing is
    // offered for redevelopment.
    bool IsMergeMode() const { return (mode & 0x418000) == 0x10000; }
    int32_t GetSharedQuantity() const { return sharedQuantity; }
    DynArray<double>& GetSharedSizes() { return sharedSizes; }
    DynArray<int32_t>& GetAllowedCutTypes() { return allowedCutTypes; }
    PropertyPage* MultiPage() const { return multiPage; }
    // What the multiple-item entry page edits beside the working item: the
    // main sizes (width, depth, angle) and the stored parts' direction and
    // spread angles.
    DynArray<double>& WorkingSizes() { return workingSizes; }
    double& PartDirection() { return multiDirection; }
    double& PartSpread() { return multiSpread; }

    // Unchanged markers of the multiple-item form.
    static constexpr int32_t KeepIndex = -100000;
    static constexpr int32_t KeepSwitch = INT32_MIN;
    static constexpr int32_t KeepCode = -1;
    static constexpr double KeepReal = -100000.0;
    static constexpr double KeepSize = 1000000.0;
    static constexpr double KeepAngle = -360.0;

    // The properties the multiple-item form can offer as pairs of field and
    // offered-by-default flag, ending with 0 (a property list's default table).
    static const int32_t* MultiPropertyTable();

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
    int32_t GetEntryOption() const { return entryOption; }
    ItemStruct& WorkingItem() { return workingItem; }
    ItemStruct& GetWorkingItem() { return workingItem; }
    ItemStruct* SourceItem() const { return sourceItem; }
    PropertyPage* ItemPage() const { return itemPage; }
    PropertyPage* ExtraPage() const { return extraPage; }
    PropertyPage* DesignPage() const { return designPage; }
    PropertyPage* OptionsPage() const { return optionsPage; }
    EnterFlowInfo* FlowPage() const { return flowPage; }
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
    // Adds the entry page of the kind when the source makes one.
    PropertyPage* AddEntryPage(int32_t kind);
    void AddOptionsPage(const VokText& itemFilePath);
    void AddFlowPage();
    void SetTabPicture(PropertyPage* page, const VokText& itemFilePath);
    // The multiple-item form's steps.
    void CollectProperties();
    void GatherCommonValues();
    void ExcludeProperty(int32_t fieldId);
    int32_t ApplyToSeveral(Window* parent);
    // Writes the offered properties into the item; true when something its
    // developments depend on changed; required is set by a change that
    // cannot be kept without redeveloping.
    bool ApplyProperties(ItemStruct& target, Window* parent, bool& required);

    ItemDevelopments* developmentsPage = nullptr;
    ItemPropertyGeneral* generalPage = nullptr;
    ItemPropertyInfo* infoPage = nullptr;
    ItemPropertyOther* connectionsPage = nullptr;
    PropertyPage* itemPage = nullptr;
    PropertyPage* extraPage = nullptr;
    PropertyPage* designPage = nullptr;
    PropertyPage* optionsPage = nullptr;
    EnterFlowInfo* flowPage = nullptr;
    PropertyPage* multiPage = nullptr;
    DynArray<double> sharedSizes;
    DynArray<double> workingSizes;
    double multiDirection = KeepAngle;
    double multiSpread = KeepAngle;
    ItemStruct workingItem;
    ItemStruct* sourceItem;
    int32_t mode;
    int32_t flags;
    int32_t entryOption = 0;
    DynPtrArray<ItemStruct> items{false};
    DynArray<ItemMultiProperty> properties;
    DynArray<int32_t> allowedCutTypes;
    int32_t sharedQuantity = 0;
    int32_t setUpCase = 0;
    int32_t readOnly = 0;
};

#endif
