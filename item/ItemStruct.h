// ItemStruct: the record of one item of a job or item file (a fitting, a
// straight, a flat part or an ancillary): its pattern, attribute records,
// stored parts, texts, database references, costs, status, custom data and
// sub-items.
#ifndef VOK_ITEM_ITEMSTRUCT_H
#define VOK_ITEM_ITEMSTRUCT_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/DbLocker.h"
#include "database/CustomTakeOffInfo.h"
#include "database/UnitCode.h"
#include "estimating/ItemCost.h"
#include "item/CustomUniData.h"
#include "item/InsulationInfo.h"
#include "item/StatusDef.h"

class AirturnDef;
class CadPosInfo;
class CatLibList;
class CollarDef;
class ConnDef;
class CustomTakeOffInfo;
class DamperDef;
class DecoilerInfo;
class Def;
class DisplayableInformation;
class ExpandedPart;
class ExtFileLink;
class FlowInfo;
class FreeAncillaryEntry;
class ItemCostVariation;
class Matrix3D;
class Pattern;
class Pattern3D;
class Point3D;
class SealantDef;
class SeamDef;
class SilencerDef;
class SplitterDef;
class StiffenerDef;
class StoreArchive;
class StoredPart;
class SubAssemblyInfo;
class SupportDef;
class TimeLineItemInfo;
class VokFile;
struct ItemOldValues;

// One per-unit placement of an item: the X, Y and Z axes and the origin.
struct ItemPlacement
{
    double xAxis[3];
    double yAxis[3];
    double zAxis[3];
    double origin[3];
};
static_assert(sizeof(ItemPlacement) == 96, "a placement is stored as 96 bytes");

class ItemStruct : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 3180996;
    static constexpr double Unset = -1000000.0;
    // Marks a specification lock that an older stream did not hold.
    static constexpr int32_t LockAbsent = -1234;
    // Written in place of the old extra times (older streams hold others).
    static constexpr int32_t ExtraTimeMarker = 81099;

    ItemStruct();
    ~ItemStruct() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    // The current stream (ItemStream.cpp).
    void Serialise(StoreArchive& archive) override;
    // Reads an item of the older layout; never writes.
    void ReadLegacy(StoreArchive& archive);
    // Streams of this version and later hold the current layout.
    static constexpr int32_t CurrentLayoutVersion = 3;
    // Reads the item object with the reader the stream's version word
    // calls for; false when the archive reports an error.
    bool ReadItemObject(StoreArchive& archive);
    static Storable* Create();
    // Registers the item and the records it creates while reading.
    static void RegisterStoredClass();

    // ---- copies (ItemStruct.cpp) ----------------------------------------------
    // Makes this item a copy of source: records, lists, the pattern and the
    // sub-assembly always copied; stored and expanded parts copied when deep,
    // else shared. With markSubItems the source's sub-items are copied even
    // when its sub-assembly only refers to them. Returns this item.
    ItemStruct* Assign(const ItemStruct& source, bool deep, bool markSubItems);
    ItemStruct& operator=(const ItemStruct& source)
    {
        Assign(source, true, false);
        return *this;
    }
    // A new deep copy of source; asNew gives it a new identity, withSubItems
    // copies the sub-items of a sub-assembly that only refers to them.
    static ItemStruct* Clone(const ItemStruct* source, bool asNew, bool withSubItems);
    // Keeps extraInts ascending; the first non-zero mark goes to auxIndex.
    void AddJobEntryIndex(int32_t index, int32_t mark);
    // The entry of extraInts at i, -1 for a bad index.
    int32_t GetJobEntryIndex(int32_t i) const;
    void SetOptionBits(int32_t mask, bool on) { optionBits = on ? (optionBits | mask) : (optionBits & ~mask); }
    bool TestOptionBits(int32_t mask) const { return (optionBits & mask) != 0; }
    // Creates or deletes flow to match the kind (1 and 2 carry flow data).
    void SetFlowKind(int32_t kind);
    // The edit lock of the item's file: the first take creates the lock
    // file, the last release deletes it.
    bool TakeEditLock(const char16_t* lockedPath);
    void ReleaseEditLock(bool completely);

    // ---- attribute slots (ItemSlots.cpp) ----------------------------------------
    // The list slot, or a shared slot that reads null for a bad index.
    ConnDef** GetConnectorSlot(int32_t index, bool skin);
    SeamDef** GetSeamSlot(int32_t index, bool skin);
    ConnDef* GetConnector(int32_t index, bool skin) { return *GetConnectorSlot(index, skin); }
    SeamDef* GetSeam(int32_t index, bool skin) { return *GetSeamSlot(index, skin); }
    int32_t CountConnectors(bool skin, bool sizedOnly);
    void AddConnector(int32_t shape, const char16_t* name, int32_t kind);
    // n is 1-based; 0, -1 or a number past the end removes the last end.
    int32_t RemoveConnector(int32_t n);
    void InsertSeam(int32_t firstEnd, int32_t lastEnd, const char16_t* name, int32_t position);
    int32_t RemoveSeam(int32_t n);
    void ClearConnectors(bool lock);
    void ClearSeams(bool lock);
    void DeleteConnectors();
    void SetSeamValue(int32_t index, int32_t value, bool skin);
    void MarkSeam(int32_t index, bool lock, bool switchOff);
    void SwitchSeamOn(int32_t index);
    bool IsSeamSwitchedOff(int32_t index);
    void SetCollarValue(int32_t index, int32_t value);
    void SetSplitterValue(int32_t index, int32_t value);
    void SetAirturnValue(int32_t index, int32_t value);
    void RefreshDamperValue(int32_t index);
    void SyncSplitters();
    void SyncAirturns();
    int32_t* GetLockFlag(int32_t code, int32_t index, bool skin);
    int32_t GetCategoryFor(int32_t code, int32_t index);
    void RememberSkinDefaults();
    bool IsConnectorPartOfMainBody(int32_t index, bool skin);

    // The second-skin connector per shape (1-3) and the second-skin seam
    // remembered for the run; they seed every end and seam added later.
    struct SkinDefaults
    {
        int32_t connector[3] = {0, 0, 0};
        int32_t seam = 0;
    };
    static SkinDefaults& RememberedSkinDefaults();

    // ---- fields, in declared order ------------------------------------------------
    VokFile* editLock;
    int32_t editLockCount;
    DecoilerInfo* decoiler;
    DecoilerInfo* skinDecoiler;
    DynPtrArray<SeamDef> seams;
    DynPtrArray<SeamDef> skinSeams;
    DynPtrArray<ConnDef> connectors;
    DynPtrArray<ConnDef> skinConnectors;
    DynPtrArray<Def> planSymbol;
    Box2D planSymbolBox;
    CadPosInfo* cadPosition;
    DynPtrArray<SplitterDef> splitters;
    DynPtrArray<AirturnDef> airturns;
    DynPtrArray<CollarDef> collars;
    DynPtrArray<StiffenerDef> stiffeners;
    SealantDef* sealant;
    SilencerDef* silencer;
    DynPtrArray<DamperDef> dampers;
    DynPtrArray<FreeAncillaryEntry> ancillaries;
    DynPtrArray<ExpandedPart> expandedParts;
    DynPtrArray<StoredPart> storedParts;
    VokText path;
    VokText fileName;
    VokText number;
    int32_t fileRefIndex;
    VokText specName;
    VokText priceListName;
    VokText supplierGroupName;
    VokText fabTableName;
    VokText installTableName;
    VokText sectionName;
    VokText insSpecName;
    int32_t storedOption1;
    int32_t copiedOption;
    int32_t supplierGroup;
    int32_t priceList;
    int32_t fabTable;
    int32_t installTable;
    int32_t storedOption2;
    int32_t noEdit;
    int32_t extraOver;
    double extraFabTime;
    double extraInstallTime;
    UnitCode extraFabTimeUnit;
    UnitCode extraInstallTimeUnit;
    int32_t extraInstallRate;
    int32_t extraFabRate;
    ItemCost cost;
    int32_t costType;
    ItemCostVariation* costVariation;
    TimeLineItemInfo* timeLineInfo;
    DynArray<double> savedOptionValues;
    DynArray<double> savedDimValues;
    DynArray<double> reservedValues;
    DynPtrArray<ExtFileLink> links;
    int32_t categoryFlags;
    int32_t material;
    int32_t gauge;
    int32_t specification;
    int32_t insSpec;
    int32_t cutType;
    int32_t storedOption3;
    int32_t facing;
    int32_t specLock;
    int32_t insSpecLock;
    int32_t storedOption4;
    int32_t partCount;
    int32_t section;
    int32_t skinMaterial;
    int32_t skinGauge;
    int32_t skinMaterialLock;
    int32_t dimSideLock;
    int32_t doubleWallLock;
    int32_t facingLock;
    int32_t doubleWall;
    int32_t storedOption5;
    int32_t cid;
    VokText databaseId;
    VokText description;
    VokText alias;
    int32_t box;
    VokText order;
    VokText comment;
    VokText notes;
    VokText bitmap;
    VokText pallet;
    VokText cadBlock;
    VokText buttonCode;
    VokText buttonAlias;
    int32_t nestPriority;
    int32_t quantity;
    VokText drawing;
    VokText zone;
    VokText spool;
    VokText eTag;
    double alternate;
    int32_t boughtOut;
    int32_t fixRelative;
    int32_t fixCentreLine;
    int32_t spoolColour;
    double scale;
    int32_t scanCount;
    VokText layer;
    int32_t colour;
    double minStretch;
    double maxStretch;
    int32_t gaugeLock;
    int32_t storedOption6;
    int32_t optionBits;
    InsulationInfo insulation;
    int32_t itemVariant;
    int32_t storedOption8;
    int32_t storedOption9;
    int32_t storedOption10;
    int32_t catalogue;
    int32_t wasCatalogue;
    int32_t catalogueFlag;
    int32_t subItemsFixed;
    int32_t latheCut;
    int32_t rotary;
    DynArray<int32_t> partsCut;
    int32_t dimOutside;
    int32_t skinOutside;
    SupportDef* support;
    int32_t storedOption11;
    DynArray<CustomTakeOffInfo> customTakeOff;
    CustomUniData customData;
    StatusDef status;
    int32_t serviceType;
    int32_t service;
    int32_t systemGroupId;
    int32_t systemProductId;
    int32_t structureType;
    CatLibList* product;            // shared, not owned
    int32_t productLinked;
    SubAssemblyInfo* subAssembly;
    uint64_t parentHandle;
    ItemStruct* parentItem;         // not owned
    FlowInfo* flow;
    int32_t flowKind;
    uint64_t handle;
    DbLocker locker;
    Pattern* pattern;
    DynArray<Point3D>* pointCache;  // never stored
    DynPtrArray<Pattern3D>* modelHolder;   // not owned, never stored
    ItemPlacement* placements;
    int32_t placementCount;
    int32_t placementCapacity;
    int32_t usePlacements;
    int32_t dimInsideSingle;
    Matrix3D* transform;
    DynPtrArray<DisplayableInformation> displayInfo;
    uint64_t created;               // FILETIME
    DynArray<int32_t> extraInts;
    int32_t auxIndex;

    // ---- the placement block --------------------------------------------------
    // Capacity rounded up to a multiple of step; false when memory is short.
    bool ReservePlacements(int32_t n, int32_t step = 8);
    void AssignPlacements(const ItemStruct& source);
    void FreePlacements();

private:
    ItemStruct(const ItemStruct&) = delete;

    void DeleteRecords();
    // ItemStream.cpp
    void SerialisePlacements(StoreArchive& archive, bool reading);
    void BindParts();
    void ApplyReadFixUps(const ItemOldValues& old);
};

#endif
