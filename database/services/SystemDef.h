// SystemDef: a service template: its button tabs (ButtonTab, each holding
// service buttons) and its product groups (ProductGroupSpec, named size bands
// that items refer to by group id).
#ifndef VOK_DATABASE_SERVICES_SYSTEMDEF_H
#define VOK_DATABASE_SERVICES_SYSTEMDEF_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ButtonMapping;
class ItemStruct;
class ItemSwapKey;
class CacheItem;
class DatabaseConverter;
class DesignConstraints;
class ProgressBar;
class ServiceType;
class ScriptCmds;
class SpecInfo;
class SupportSizeCatalogue;
class VokDatabase;

// One size band: bounds are not set when negative; above is exclusive, up to
// inclusive.
class ProductGroupSpec : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 6030302;

    ProductGroupSpec() = default;
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    ProductGroupSpec* Clone() const;
    void CopyFrom(const ProductGroupSpec& other);
    bool IsUnrestricted() const { return sizeUpTo < 0 && sizeAbove < 0; }
    // The band test of the database's working size.
    bool AcceptsWorkingSize() const;
    bool HasSameBounds(const ProductGroupSpec& other) const
    {
        return sizeUpTo == other.sizeUpTo && sizeAbove == other.sizeAbove;
    }

    double sizeUpTo = -1.0;
    double sizeAbove = -1.0;
    int32_t groupId = 0;
    VokText name;
    int32_t hangerSpec = 0;     // 1-based; 0 none
};

class ButtonTab : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2110401;

    ButtonTab() = default;
    ~ButtonTab() override;
    ButtonTab(const ButtonTab&) = delete;
    ButtonTab& operator=(const ButtonTab&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    ButtonTab* Clone() const;
    // Adds a one-item button for a dropped item file unless a button holds
    // that file alone; 1 when added, else 0.
    int32_t AddItemButton(const char16_t* path, int32_t productGroupId);

    VokText name;
    int32_t excludeFromFill = 0;
    DynPtrArray<ScriptCmds> buttons{true};
};

class SystemDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 6030301;
    static constexpr int32_t MaxGroupId = 99999999;
    static constexpr int32_t DefaultGroupText = 1585;

    // The empty template for reading.
    SystemDef();
    SystemDef(int32_t specNumber, const char16_t* name, const char16_t* groupName,
              bool addDefaultGroup);
    ~SystemDef() override;
    SystemDef(const SystemDef&) = delete;
    SystemDef& operator=(const SystemDef&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Copies everything but the specification name and the legacy tab names;
    // the tabs are deep copies.
    void Assign(const SystemDef& other);
    static SystemDef* Clone(const SystemDef& other);

    ButtonTab* AddTab(const char16_t* tabName);

    // ---- product groups ---------------------------------------------------
    // A new group id: one above every id the template has ever used (the
    // highest of a deleted group is not handed out again); 0 when none is left.
    int32_t NextFreeGroupId() const;
    // Appends a group with the next free id; null when no id is left.
    ProductGroupSpec* AddGroup(const char16_t* groupName);
    // Deletes the group with that id; false when there is none.
    bool DeleteGroup(int32_t groupId);
    ProductGroupSpec* FindGroup(int32_t groupId) const;
    // True when no group has the id or its group has no bounds.
    bool IsGroupUnrestricted(int32_t groupId) const;

    // ---- size bands and size lookups (TemplateSizeBands.cpp) ---------------
    // The item's own band (when a bound is above 0), then every group with
    // the id, against the working size.
    bool GroupAcceptsSize(int32_t groupId, double itemSizeAbove, double itemSizeUpTo) const;
    // The first group that accepts the size and names a hanger spec; null.
    SpecInfo* HangerSpecForSize(double width, double depth) const;
    // Sets the item's matched product; the working size is read, not set.
    bool ItemFitsSize(CacheItem* item, bool allowSwap) const;
    CacheItem* FindItemByPattern(int32_t patternNumber, int32_t shape, double width,
                                 double depth) const;
    CacheItem* FindItemByKindShape(int32_t shape, int32_t kind, double width, double depth) const;
    void CollectFittingItems(DynPtrArray<CacheItem>& list, int32_t kind, int32_t shape,
                             bool wholeButton) const;
    int32_t PickFittingItem(const DynPtrArray<CacheItem>& items, int32_t start, int32_t enable,
                            int32_t angleDirection, double angle, int32_t shapeFilter,
                            bool fixedTolerance) const;
    int32_t AddSizeConstraints(DynPtrArray<DesignConstraints>& list) const;
    void CollectRoundSizes(DynArray<double>& list) const;
    void BuildSupportSizes(SupportSizeCatalogue& catalogue) const;

    // ---- buttons ----------------------------------------------------------
    ScriptCmds* FindButtonByCode(const char16_t* code, const char16_t* title,
                                 const char16_t* tabName) const;
    ScriptCmds* NextButtonWithCode(const char16_t* code, const ScriptCmds* previous) const;
    void CollectButtonsWithCode(const char16_t* code, DynPtrArray<ScriptCmds>& list) const;
    int32_t CollectItemsByPattern(int32_t patternNumber, DynPtrArray<CacheItem>& list) const;
    int32_t ClearItemCaches();
    // A new item read from the first entry of the key's name whose file reads
    // (TemplateSwapItem.cpp); null with the reason when there is none.
    ItemStruct* FindSwapItem(const ItemSwapKey& key, VokText* reason) const;

    // ---- refresh and button codes (TemplateRefresh.cpp) ---------------------
    // Re-reads the changed item files of every button; failures and the log
    // lines of each button go into report. The number of buttons visited.
    int32_t Refresh(bool clearFirst, ProgressBar* progress, VokText* report, void* mappingContext,
                    int32_t addMode);
    // Appends every way of placing the code: buttons carrying it, then the
    // enabled lookups of the service followed code by code. budget bounds
    // the depth; negative afterwards means aborted (results to be discarded).
    void ResolveButtonCode(const char16_t* code, DynPtrArray<ButtonMapping>& results,
                           const ServiceType* service, int32_t& budget) const;
    // The resolution of every code that matters to the service, as text;
    // false when the file could not be written.
    bool WriteMappingReport(const char16_t* path, const ServiceType* service) const;
    VokText MappingReportText(const ServiceType* service) const;

    // ---- database references ---------------------------------------------
    // Mode 2 (after reading): number from name; otherwise name from number.
    void SyncSpecificationName(int32_t mode, VokDatabase* database);
    // The specification and the product groups' hanger specifications into
    // the numbering of the converter's target.
    void MapDatabaseRefs(DatabaseConverter& converter);

    VokText specName;
    DynPtrArray<ButtonTab> tabs{true};
    DynPtrArray<VokText> legacyTabNames{true};
    int32_t templateId = 0;
    DynPtrArray<ProductGroupSpec> groups{true};
    int32_t inUse = 1;
    VokText name;
    VokText groupName;
    VokText note;
    int32_t specNumber = 0;
    int32_t settingA = 2;
    int32_t settingB = 0;
    int32_t category = 0;       // 0 ductwork, 1 pipework, 2 cable containment

private:
    void AddDefaultGroup();
    void RaiseGroupCounter();

    // Lowest id a new group may take; only grows. Stored after the lists.
    int32_t m_nextGroupId = 0;
};

// Registers the template, tab, group and button classes.
void RegisterServiceTemplateClasses();

#endif
