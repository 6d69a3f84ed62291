// ItemStruct: the record of one item of a job or item file (a fitting, a
// straight, a flat part or an ancillary): its pattern, attribute records,
// stored parts, texts, database references, costs, status, custom data and
// sub-items.
#ifndef VOK_ITEM_ITEMSTRUCT_H
#define VOK_ITEM_ITEMSTRUCT_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/Size2D.h"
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
class CADEndInfo3D;
class CatLibList;
class CollarDef;
class CostBreakdownLine;
class DbEntry;
class ConnDef;
class CustomDataDef;
class CustomTakeOffInfo;
class DamperDef;
class DatabaseConverter;
class DecoilerInfo;
class DesignEndRecord;
class Def;
class DisplayableInformation;
class ExpandedPart;
class ExtFileLink;
class FlowInfo;
class FreeAncillaryEntry;
class GaugeDef;
class ItemCostVariation;
class Matrix3D;
class Part;
class Pattern;
class Pattern3D;
class Point3D;
class ProductEntry;
class Rect3D;
class SealantDef;
class ServiceEntry;
class ServiceType;
class SpecInfo;
class MaterialDef;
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
struct SubItemEntry;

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

    // ---- kinds, names and small operations (ItemKinds.cpp) ---------------------
    // Category bits that mark a fitting made from the pattern's own geometry.
    static constexpr int32_t FabricationMask = 0x1B39E;
    // Tests one category bit (0-16); false for any other bit number.
    bool HasCategory(int32_t bit) const;
    bool IsFabricated() const { return (categoryFlags & FabricationMask) != 0; }
    int32_t GetFabricationBits() const { return categoryFlags & FabricationMask; }
    bool MatchFabricationBits(int32_t bits, bool exact) const;
    bool HasNoCategory() const { return categoryFlags == 0; }
    // Cable tray, pipework, rectangular, round, oval, then sheet part; 0 when none.
    int32_t GetMainCategory() const;
    // The names of the set bits joined by "/"; the "none" text when none.
    VokText GetCategoryNames() const;
    // The pattern number, 0 without a pattern.
    int32_t GetPatternNumber() const;
    bool IsLengthItem() const;
    bool IsDesignInlineComponent() const;
    bool IsDesignCoupledItem() const;
    bool IsCapEnd() const;
    bool IsSupport() const;
    bool IsFlangeOrOvalBranch() const;
    bool IsFlexible(bool testOption) const;
    bool GetSpecialOptionValue(double* out, bool flag) const;
    bool CanDoubleWall() const;
    bool CanHaveSplitters() const;
    bool HasDecoilerCut() const;
    bool UsesPriceList() const;
    bool UsesFabTimes() const;
    bool UsesInstallTimes() const;
    // Settles an undecided by-length flag of the cost record to 1.
    bool IsCostedByLength();
    // The costing area of quantity parts of the area and bounds, with the
    // estimating set-up's allowance (the second set's for kind 1) and
    // rounding.
    double CostedArea(double area, const Size2D& bounds, int32_t quantity, int32_t kind);
    const char16_t* GetIfcEntityName();
    VokText GetDisplayName() const;
    const VokText& GetListName() const;
    // A negative argument takes the item's own value.
    VokText GetCutTypeName(int32_t type) const;
    VokText GetCostTypeName(int32_t type) const;
    VokText GetFlowKindName(int32_t kind) const;
    // The GUID from created (high half) and handle (low half): 36 characters,
    // or 22 base-64 digits when compact.
    VokText GetGuidText(bool compact) const;
    bool HasPattern() const { return pattern != nullptr; }
    bool IsCatalogueItem() const { return catalogue != 0; }
    bool WasCatalogueItem() const { return wasCatalogue != 0; }
    int32_t GetCatalogueFlag() const { return catalogueFlag; }
    int32_t SetCatalogueFlag(int32_t value);
    bool IsBoughtOut() const { return boughtOut != 0; }
    // Answers whether the value was 0 or 1.
    bool SetBoughtOut(int32_t value);
    bool TestOptionBit(int32_t bit) const;
    bool SetOptionBit(bool on, int32_t bit);
    int32_t GetFixCentreLine() const;
    int32_t GetExtraInt(int32_t i) const;
    int32_t GetExtraIntCount() const { return extraInts.Count(); }
    int32_t GetCopiedOption2() const { return auxIndex; }
    bool ClearExtraInts();
    bool NeedsMaterial() const;
    // The pattern's cut type for the item; without a pattern 9 for an item
    // without parts or of category 0x20, else 1.
    int32_t GetDefaultCutType() const;
    // Whether the item may take the cut type.
    bool IsCutTypeAllowed(int32_t type) const;
    // Entries of the database in use; null when missing.
    ServiceType* GetService() const;
    ServiceEntry* GetServiceTypeRecord() const;
    SpecInfo* GetSpecEntry() const;
    // The class the specification rules test: 255 without a pattern or for a
    // flat part, 2 for coil-made items, else 1 (ItemSpecItem.cpp).
    int32_t GetSpecClass();
    // The insulation's material while insulation is on.
    MaterialDef* GetInsulationMaterial() const;
    // Kinds 0 and 4: the first and second text of the item's service-type
    // record; 5: the name of the current status; other kinds are empty.
    VokText GetFieldText(int32_t kind) const;
    DynPtrArray<DamperDef>& GetDampers() { return dampers; }
    const DynPtrArray<Def>& GetPlanSymbol(Box2D* boxOut) const;
    // The pattern's other main end; -1 without main ends.
    int32_t GetOtherMainEnd(int32_t end) const;
    // The material kind the item's choices are filtered by: 255 without a
    // pattern or for a plain sheet part, 2 for coil cut types and the
    // length patterns, else 1.
    int32_t GetMaterialKind() const;
    // The silencer's sizes from the pattern dims it names.
    void ResizeSilencer();
    // Refused without a support or for a locked one; 0 on items other than
    // supports when supports carry the spacing.
    bool SetSupportValue(int32_t value);
    void SetSealantValue(int32_t value);
    // Position index of the fold record of piece fold; 0 when absent.
    double GetDecoilerFoldValue(int32_t fold, int32_t index, bool main) const;
    static ItemPlacement IdentityPlacement();
    // With a pattern and setting 7 on, the current size pair takes the size
    // of the connector at end.
    void SetCurrentSizeFromEnd(int32_t end);
    int32_t GetShapeIndex() const;
    void DoNothing() {}
    bool HasDisplayInfo() const { return displayInfo.Count() > 0; }
    int32_t GetMaterialIndex(bool skin) const { return skin ? skinMaterial : material; }
    int32_t GetGaugeIndex(bool skin) const { return skin ? skinGauge : gauge; }
    DynPtrArray<ConnDef>& GetConnectorList(bool main) { return main ? connectors : skinConnectors; }
    DynPtrArray<SeamDef>& GetSeamList(bool main) { return main ? seams : skinSeams; }
    DecoilerInfo*& GetDecoilerSlot(bool main) { return main ? decoiler : skinDecoiler; }
    // The pattern's centre-line length, 0 without a pattern.
    double GetLength() const;
    // A decoiler record and its second-skin copy, when there is none.
    void CreateDecoilers();
    // A length item (or pattern 32, 33, 150, 340) with a positive width
    // gets the record of that skin, its width set unless fixed (force sets
    // and fixes it); any other item loses the record.
    void SetDecoilerWidth(double width, bool secondSkin, bool force);
    // The second-skin record follows the first's coil width and fixed flag;
    // it goes when there is no first record.
    void SyncSkinDecoiler();
    // Whether either record's width was fixed; clears both.
    bool TakeDecoilerChanged();
    // Present at the time line's viewed date: always without a time line or
    // a creation time.
    bool IsPresentAtView() const;
    // Clones of the elements (and the box) appended into the item, or out of
    // it; replace deletes the target's elements first. Answers the target's
    // element count.
    int32_t SetPlanSymbol(const DynPtrArray<Def>& elements, const Box2D& box, bool replace);
    int32_t CopyPlanSymbol(DynPtrArray<Def>& elements, Box2D& box, bool replace) const;
    // Flow records exist for flow kinds 1 and 2.
    bool HasFlowRecord() const { return flow != nullptr; }
    void SyncFlowRecord();
    double SetFlow(double value);
    double GetFlow() const;
    // Sub-assembly links.
    bool LinkSubItem(ItemStruct* subItem);
    int32_t FindSubItem(const ItemStruct* subItem) const;
    bool HasParent() const { return parentHandle != 0; }
    bool IsSubAssembly() const { return subAssembly != nullptr; }
    // created becomes the system time when forced or unset; sub-items too.
    void StampCreated(bool force);
    // The item transform, created as identity when missing.
    Matrix3D* EnsureTransform();
    void SetTransform(const Matrix3D& matrix);
    // The first placement combined with the transform when placements are in
    // use; false without a transform.
    bool GetTransform(Matrix3D& out) const;
    Point3D TransformPoint(const Point3D& point) const;
    // The item's catalogue table through the shared pool. Adopt: list is
    // already pooled and counts one more use; else list is handed over and
    // the pool's equal table (or list itself) is taken. The old one is
    // released; null clears the product.
    void SetProduct(CatLibList* list, bool adopt);

    // ---- script properties (ItemScript.cpp) ------------------------------------
    // The registered fields first, then the item's own keys; a key not
    // known gives no value. Set fails for an unknown key, a value of the
    // wrong kind or a name that finds no entry, leaving the item as it was.
    ScriptValue GetProperty(const char16_t* name, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* name, const char16_t* index) override;
    // Registers the fields scripts read and write by name (once).
    static void RegisterScriptProperties();

    // ---- end sizes from pattern dims (ItemEndSizes.cpp) ------------------------
    // Outputs are optional; the part sizes are filled only when both are given.
    Size2D GetEndDimSize(int32_t end, Size2D* firstPart = nullptr, Size2D* secondPart = nullptr,
                         int32_t* split = nullptr);
    Size2D GetLargestEndSize(int32_t code, bool withParts);
    Size2D GetSmallestEndSize();
    Size2D GetWidestEndSize();
    Size2D GetEndSizeBounds();
    Size2D GetLargestEndSizeOfShape(int32_t shape);
    Size2D GetSeamEndSize(const SeamDef* seam);
    Size2D GetConnectorSize(int32_t index, bool skin);
    Size2D GetSizeFor(int32_t code, int32_t index);
    void ApplyEndSize(int32_t index, int32_t value, bool skin, bool pipework);
    void UpdateConnectorSizes(bool skin);
    void ApplyDamperSize(int32_t index, int32_t value);

    // ---- references by name and custom data import (ItemRefsByName.cpp) -------
    // "[group]name", or the name alone without a group.
    static VokText FormatGroupedName(const VokText& group, const VokText& name);
    // Splits "[group]name" at the first ']'; else the whole text is the name.
    static void SplitGroupedName(const VokText& text, VokText& group, VokText& name);
    // Direction 2: indexes from the cached names (-1 for a name not found,
    // which is kept); direction 1: the cached names from the indexes. The
    // switches include the specification and the job section.
    void ResolveReferences(int32_t direction, bool withSpecification, bool withSection);
    // The first product line (case ignored) of the item's price list named by
    // databaseId; null unless the list exists and holds products.
    ProductEntry* GetPriceListProduct() const;
    // ---- the catalogue table at work (ItemProducts.cpp) -------------------------
    // The first entry whose keys equal the pattern's values (the entered
    // columns; without any, every column not named in the lists); -1 none.
    int32_t FindCatalogueEntry(const DynArray<int32_t>* skipDims,
                               const DynArray<int32_t>* skipOptions) const;
    // Appends the entries that match the current size pair at the first run
    // end; the number appended.
    int32_t FindProductEntriesForCurrentSize(DynArray<int32_t>& list) const;
    // The entry's values and columns into the item and its pattern: 0 when
    // refused or the update failed, else 1.
    int32_t ApplyProductEntry(int32_t index, bool update);
    // The first entry matching the current size is applied; several give the
    // description their shared beginning, none empties it.
    void ApplyMatchingProduct(bool apply);
    // The gauge entry of the insulation's material and gauge, null when the
    // insulation is not set.
    GaugeDef* GetInsulationGauge() const;
    // Texts "NAME=VALUE" set the custom data values named in definitions;
    // unknown names become definitions when create is set. Empties texts and
    // kinds; answers 0.
    int32_t ImportCustomData(DynArray<VokText>& texts, DynArray<int32_t>& kinds, bool create,
                             CustomDataDef& definitions);
    // The custom data values made anew from the definitions (create), or
    // brought into line with them; true when values remain.
    bool InitCustomData(bool create, const CustomDataDef& definitions);

    // ---- set-up from the pattern (ItemSetUp.cpp) --------------------------------
    // An item whose parts still come from the pattern; false for a catalogue
    // item or without a pattern. full makes the item a catalogue item.
    bool SetUpFromPattern(bool full, bool currentSize);
    // A catalogue item brought level with its pattern; false otherwise.
    bool RefreshCatalogued(bool product, bool specification, bool calculate);
    // The set-up of the item and, with recurse, of its sub-items.
    bool Update(bool recurse, bool takeOffSpecification, bool currentSize, bool full,
                VokText* message);
    // After reading: bit 0 takes folder, name and description from filePath,
    // bit 1 runs the set-up.
    void ResetAfterLoad(int32_t flags, const char16_t* filePath, bool conformCustomData);
    // The database's current size pair into the width and depth dims of an
    // end (-1: the pattern's first run end), unlocked dims only.
    void ApplyCurrentSizeToEnd(int32_t end);

    // ---- rebuilding ends (ItemEnds.cpp) -----------------------------------------
    // The pattern declares its ends and seams again; the user's choices are
    // carried over position by position.
    void RebuildEnds();

    // ---- ends of the item's model (ItemEndQueries.cpp) ----------------------------
    // End indexes are positions in the model's end list; every query answers
    // its neutral value (0, null, -1, the zero point) for a missing end.
    // The pattern's own model, else the shared one of its cache entry.
    Pattern3D* GetEndModel() const;
    int32_t GetEndCount() const;
    CADEndInfo3D* GetEndInfo(int32_t i) const;
    int32_t GetEndNumber(int32_t i) const;
    // Both untouched without a pattern.
    void GetMainEnds(int32_t& start, int32_t& finish);
    void GetMainEndNumbers(int32_t& start, int32_t& finish);
    // World connection point (the frozen one while ends are frozen).
    Point3D GetEndPoint(int32_t i) const;
    // Signed length of the connector's allowance along the end's facing.
    double GetEndAllowance(int32_t i);
    // The item's box: in the world (the frozen box while ends are frozen)
    // or, with modelFrame, in model coordinates.
    Rect3D GetBox(bool modelFrame);
    // Axes of an end turned by the transform's rotation: facing, width,
    // depth from the cross product (unit) and depth as stored.
    Point3D GetEndUpPoint(int32_t i) const;
    Point3D GetEndDirectionPoint(int32_t i) const;
    Point3D GetEndSidePoint(int32_t i) const;
    Point3D GetEndDepthVector(int32_t i) const;
    // The end's connector; the second-skin list when the sizes belong to
    // the second skin, unless mainOnly.
    ConnDef* GetEndConnDef(int32_t i, bool mainOnly);
    // The same for an end record: a sub-assembly's record names its sub-item.
    ConnDef* GetEndConnector(const CADEndInfo3D* record, bool mainOnly);
    double GetEndConnWidth(int32_t i);
    double GetEndConnDepth(int32_t i);
    // 3 rectangular, 4 round, 5 flat oval, 0 none.
    int32_t GetEndShape(int32_t i);
    // Read through the database's current size pair, which is put back.
    void GetEndSize(int32_t i, double& width, double& depth);
    // Keeps the world end points of the live model, or drops them.
    void FreezeEnds(bool freeze);
    // The current size pair from end record i, or from the main end.
    void SetSizeFromEndRecord(int32_t i);
    void SetSizeFromMainEnd();

    // ---- end-driven resizing (ItemResizing.cpp) -------------------------------------
    // The dims that size an end (a round end's depth dim is its width dim).
    bool GetEndSizeDims(int32_t end, int32_t& widthDim, int32_t& depthDim);
    // Sets (or with checkOnly compares) an end's size; on a refusal the
    // dims are as they were. wantedShape 0 takes any shape.
    bool SetEndSize(int32_t end, double width, double depth, double diameter, bool checkOnly,
                    int32_t wantedShape);
    double GetEndExtension(int32_t end);
    // Sets the end's length dim within the stretch limits, backing off
    // while the pattern refuses it; the value reached, or 0 with the dim
    // as it was.
    double SetEndExtension(int32_t end, double value);
    // The length dim's value before any change; -1 without one.
    double AccessLength(double& value, bool set);
    // Moves an end to target by its dims, keeping the other main end in
    // place; true when the end reached it and the dims are valid.
    bool MoveEndTo(int32_t end, const Point3D& target);
    void GetEndOffsets(int32_t end, const Point3D& target, double& across, double& up);
    void GetRunOffsets(double& across, double& up);
    bool FindOffsetDims(int32_t& dimAcross, double& rateAcross, int32_t& dimUp, double& rateUp);
    void FitOffsetTo(const Point3D& move, int32_t end, const Point3D& target);
    // Whether the end's length dim may take the end to target: fittings
    // only, within the fitting length limits (transitions have their own
    // maximum).
    bool CanExtendEndTo(int32_t end, const Point3D& target);
    void SetFlexPath(const Point3D& start, const Point3D& startDirection, const Point3D& finish,
                     const Point3D& finishDirection);
    void MoveFlexEnd(bool finishEnd, const Point3D& move);
    void FitStraightBetween(const Point3D& a, const Point3D& b);
    // Ends the pattern's use of its model and builds it again.
    void ReleaseEndModel();
    void RebuildEndModel();

    // ---- connector, seam and damper operations (ItemConnOps.cpp) ---------------
    // The setup's default connector entry for shapes 1-3; for other shapes the
    // connector database's next entry of the shape.
    static int32_t DefaultConnectorFor(int32_t shape);
    // end and seam count from 1; both lists must hold the record.
    void SetConnectorName(int32_t end, const char16_t* name);
    void SetSeamName(int32_t seamNumber, const char16_t* name);
    int32_t GetConnectorCount() const { return connectors.Count(); }
    int32_t GetEndKind(int32_t i);
    // 1 when the first-list connector changed, else its lock (0 without one).
    int32_t SetConnectorShape(int32_t i, int32_t shape, const char16_t* name, bool force);
    void AddDamper(int32_t entry, int32_t end, const char16_t* name);
    // The 1-based position of the first damper at the 1-based end; 0 none.
    int32_t FindDamperAtEnd(int32_t end);
    // A sealant record exactly for rectangular, round and oval fittings.
    void UpdateSealant();

    // ---- update and developed parts (ItemUpdate.cpp) ------------------------------
    // Sets the pattern up from the item again, brings the records to it and,
    // with develop, develops the parts and takes them over. currentSize and
    // takeOffSpecification go to the set-up; developValue to the pattern.
    bool RebuildItem(bool develop, bool currentSize, bool takeOffSpecification,
                     bool showMessages, double developValue);
    bool UpdateItem(bool showMessages, double developValue)
    {
        return RebuildItem(true, false, false, showMessages, developValue);
    }
    // The update with messages, then the first non-zero oversize answer of
    // the stored parts; 0 when none.
    int32_t UpdateAndCheckOversize();
    // Makes a developed pattern the item's (the old one is deleted) and takes
    // its category, input values and, with takeParts, its parts over.
    void TakePattern(Pattern* developed, bool setCatalogue, bool takeParts);
    // End sizes into the connectors, dampers and support. With apply, the
    // item's insulation specification and then its specification are applied
    // first; an applied specification's answer is returned at once.
    int32_t ApplySpecifications(bool apply);
    // Applies a specification entry to the item; its answer (ItemSpecItem
    // by default; null applies nothing).
    static int32_t (*specApplier)(ItemStruct* item, const SpecInfo* spec);
    // Whether the item meets its specification; with a window a shortfall
    // is shown there and the item passes (ItemSpecItem.cpp).
    bool CheckSpecification(void* window);
    // As many stiffener records as the pattern has stiffened sections, placed.
    void SyncStiffeners();
    // Pieces of stored parts already placed in nests.
    int32_t GetPlacedPartCount() const;

    // ---- fitting to a description (ItemFitting.cpp) -------------------------------
    // Takes the description's materials, specifications, wall and end sizes;
    // on failure the pattern's dims are as before and message (when given)
    // says why.
    bool FitToDescription(const DesignEndRecord& description, VokText* message);
    // The item's names, materials and sized ends; the number of ends added.
    int32_t FillDesignEnds(DesignEndRecord& record);

    // ---- stiffeners, supports and coil figures (ItemStiffeners.cpp) -------------
    // 1 rectangular, 2 round, 3 flat oval; 0 for pipework, cable tray and none.
    int32_t GetStiffenerShape() const;
    // Sets the entry unless locked; record 0 takes the item's geometry.
    void ApplyStiffener(int32_t index, int32_t entry);
    void UpdateStiffeners();
    void ClearStiffeners(bool lock);
    // Stiffened intermediate positions over every record.
    int32_t CountIntermediateStiffeners();
    // The stiffener count of the n-th (from 1) stiffened intermediate position.
    int32_t GetIntermediateStiffener(bool firstAxis, double* offset, int32_t* endNumber,
                                     double* size, bool* sizeSet, int32_t n, double limit);
    // The stiffener count at the end (from 1); the last match wins.
    int32_t GetEndStiffener(int32_t end, bool firstAxis, double* position, double* size,
                            bool* sizeSet);
    // The hole row of the end stiffener at end n (from 1) along an edge of
    // side s (non-zero: the first axis); the hole count.
    int32_t GetEndStiffenerHoles(int32_t end, int32_t side, double* inset, double* diameter,
                                 bool* present);
    // Record index from 0; an index out of range does nothing and gives 0.
    int32_t SetStiffenerSpacing(int32_t index, double value);
    int32_t SetStiffenerQuantity(int32_t index, int32_t n);
    void SyncSupport();
    void UpdateSupport();
    void SetSupportSpacing(double spacing);
    // From the decoiler record (the second skin's with skin); 0 without one.
    double GetCoilWidth(bool net, bool skin);
    double GetSmallLength(bool asStored, bool skin);
    double GetSmallLengthRatio(bool ratio, bool skin);
    // The length of the blank of fold record index (from 0); 0 when absent.
    double GetDecoilerFold(int32_t index, bool skin) const;
    double GetCoilFigure(bool smallLength, bool display, bool skin);
    // The first allowances of the connector entries of ends 0 and 1.
    double GetEndAllowances(bool skin);

    // ---- quantity, placements and sub-items (ItemQuantity.cpp) ------------------
    // All or nothing over sub-items and stored parts; a failure is shown on
    // the window when one is given.
    bool ChangeQuantity(int32_t difference, void* window);
    // The first line's leading integer becomes the quantity.
    void SetQuantityFromText(const VokText& text);
    // One placement per unit while placements are in use; new ones identity.
    void ResizePlacements();
    // The sub-item entry, or a shared empty entry for a bad index.
    SubItemEntry* GetSubItemEntry(int32_t index);
    // Drops the sub-assembly; with on the item becomes an empty one.
    void MakeSubAssembly(bool on);
    // An existing picture (.png or .bmp) for the item named name, looked for
    // by bitmap, beside the name, in the program's picture folder and in a
    // catalogue folder; else name with ".png".
    VokText FindImageFile(const VokText& name) const;

    // ---- costing (estimating/costing/) ----------------------------------------------
    // Costing keeps three flags in stored options the item itself does not
    // read: priced from its supplier price list (storedOption2), the last
    // price-list lookup found no price (storedOption3) and the breakdown shows
    // net figures (storedOption4); copiedOption says a price was found.
    bool IsPricedByList() const { return storedOption2 != 0; }
    void SetPricedByList(bool on) { storedOption2 = on ? 1 : 0; }
    bool IsSupplyItem() const { return IsPricedByList(); }
    bool PriceLookupFailed() const { return storedOption3 != 0; }
    void SetPriceLookupFailed(bool on) { storedOption3 = on ? 1 : 0; }
    bool IsNetBreakdown() const { return storedOption4 != 0; }
    void SetNetBreakdown(bool on) { storedOption4 = on ? 1 : 0; }
    bool PriceFound() const { return copiedOption != 0; }
    void SetPriceFound(bool on) { copiedOption = on ? 1 : 0; }
    // The product code price lists and times tables look items up by.
    const VokText& GetProductCode() const { return databaseId; }
    bool HasMaterialCost() const { return UsesPriceList(); }
    bool HasFabCost() const { return UsesFabTimes(); }
    bool HasInstallCost() const { return UsesInstallTimes(); }
    // Costing of the item (ItemCosting.cpp).
    void CalculateCosts(CostBreakdownLine* breakdown);
    double GetTotalCost(int32_t flags, CostBreakdownLine* breakdown);
    double ScaleToItem(double value, bool withQuantity);
    double PerUnitCost(double value);
    double ToCostBasis(double value, bool pricedPerLength);
    UnitCode GetCostBasisUnit();
    bool IsCostedByLengthChecked();
    // The pattern's centre-line length in the costing length unit; 0 without
    // a pattern.
    double GetCostingLength();
    // value / costing length for an item costed per length (a zero length
    // divides nothing).
    double PerCostingLength(double value);
    VokText GetCostCaption();
    bool IsFixedCostItem() const;
    // Material, weight and insulation (ItemMaterialCosting.cpp).
    double GetPartArea(int32_t index);
    double CalculateArea();
    double CalculateWeight();
    double GetPriceListCost(bool withDiscounts, CostBreakdownLine* breakdown);
    double GetSheetMaterialCost(CostBreakdownLine* breakdown);
    void CalculateMaterialCost(CostBreakdownLine* breakdown);
    double CalculateInsulationArea();
    double CalculateInsulationWeight();
    double CalculateInsulationCost(CostBreakdownLine* breakdown);
    double GetFacingCost(CostBreakdownLine* breakdown);
    double GetInsulationFacingCost(CostBreakdownLine* breakdown);
    double GetSurcharge(double value);
    double GetSurchargeOfCosts();
    double GetBreakpointRate(double quantity);
    bool HasPriceListEntry();
    // Labour (ItemLabourCosting.cpp).
    double CalculateFabTime();
    void CalculateFabLabour(CostBreakdownLine* breakdown);
    double CalculateInstallTime(int32_t rateIndex);
    void CalculateInstallLabour(CostBreakdownLine* breakdown);
    double GetFabTableLabour(CostBreakdownLine* breakdown);
    double GetInstallTableLabour(double factor, double percent, CostBreakdownLine* breakdown);
    int32_t GetFabTableColumnCount();
    int32_t GetInstallTableColumnCount();
    double GetFabTableColumnTime(int32_t column);
    double GetInstallTableColumnTime(int32_t column);
    double GetExtraFabTime();
    double GetExtraInstallTime(double factor, double percent, int32_t rateIndex);
    double GetCuttingTime();
    double GetCuttingLabour(CostBreakdownLine* breakdown);
    double GetInsulationFabTime();
    double GetInsulationFabLabour(CostBreakdownLine* breakdown);
    double GetInsulationInstallTime(double factor, double percent, int32_t rateIndex);
    double GetInsulationInstallLabour(double factor, double percent, CostBreakdownLine* breakdown);
    double GetFacingFabTime();
    double GetInsulationFacingFabTime();
    double GetFacingFabLabour(CostBreakdownLine* breakdown);
    double GetInsulationFacingFabLabour(CostBreakdownLine* breakdown);
    double GetSectionFactor();
    double GetSectionPercent();
    bool HasSectionPercent();
    void GetSectionAdjustments(double& factor, double& percent);
    static double GetFabLabourRate(int32_t index);
    static double GetInstallLabourRate(int32_t index);
    // Extras (ItemExtrasCosting.cpp).
    double GetExtrasCost(CostBreakdownLine* breakdown);
    double GetExtrasFabLabour(CostBreakdownLine* breakdown);
    double GetExtrasInstallLabour(double factor, double percent, CostBreakdownLine* breakdown);
    double GetExtrasFabTime();
    double GetExtrasInstallTime(double factor, double percent, int32_t rateIndex);
    double GetExtrasWeight(CostBreakdownLine* breakdown);
    // Figures for lists, reports and views (ItemCostServices.cpp).
    int32_t GetPricingKind() const;
    VokText GetPricingKindText(int32_t kind) const;
    int32_t GetCostClass();
    VokText GetCostClassText(int32_t costClass);
    bool IsExtraOverMarked() const { return extraOver == 1; }
    bool SetExtraOverState(int32_t state);
    bool IsExtraOverItem();
    bool CanServeAsExtraOverStraight();
    double GetExtraOverLength();
    bool IsCostEquivalent(ItemStruct& other, bool compareFactors);
    double GetArea() const { return cost.Get(ItemCost::SheetArea); }
    double GetWeight() const { return cost.Get(ItemCost::MetalWeight); }
    double GetTotalWeight() const { return cost.Get(ItemCost::TotalWeight); }
    double GetInsulationArea() const { return cost.Get(ItemCost::InsulationArea); }
    double GetFabTime() const { return cost.Get(ItemCost::FabTime); }
    double GetInstallTime() const { return cost.Get(ItemCost::InstallTime); }
    double GetMaterialFigure(bool withMarkup) const;
    double GetInsulationFigure(bool withMarkup) const;
    double GetFabFigure(bool withMarkup) const;
    double GetInstallFigure(bool withMarkup) const;
    double GetVolume() const;
    double GetSkinArea(bool stored, int32_t skin);
    double GetSkinWeight(int32_t skin);
    DbEntry* GetFacing(bool allowNull) const;
    DbEntry* GetInsulationFacing(bool allowNull) const;
    // The cost record's sub-item flag: members of a sub-assembly are costed
    // one by one.
    bool CostsMembersApart() const { return cost.costByMembers != 0; }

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
    Rect3D* frozenBox;              // kept with pointCache, never stored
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
    // The file whose last load into this item failed; never saved over.
    VokText loadFailedPath;         // never stored

    // ---- the placement block --------------------------------------------------
    // Capacity rounded up to a multiple of step; false when memory is short.
    bool ReservePlacements(int32_t n, int32_t step = 8);
    void AssignPlacements(const ItemStruct& source);
    void FreePlacements();

    // ---- item files (ItemFiles.cpp) --------------------------------------------
    // File kinds: the filter pattern when asked, else the extension.
    static const char16_t* ItemFileKind(bool filter);
    static const char16_t* CollectionKind(bool filter);
    static const char16_t* CatalogueKind(bool filter);
    static const char16_t* LinkKind(bool filter);
    // path + fileName + ".ITM".
    VokText GetFileName() const;
    void SetFilePath(const char16_t* fullPath, bool keepExisting);
    bool IsInCollection(bool checkCollection, bool checkCatalogue) const;
    // The edit lock of an item file, counted; another path is refused.
    bool LockFile(void* window, const char16_t* filePath);
    bool UnlockFile();
    // Writes the item with copies of the database entries it uses; the item
    // in memory is left as it was. The target is replaced only by a whole file.
    bool SaveFile(const char16_t* filePath, uint32_t silentErrors);
    // Reads the item object only; the database copy after it is not read.
    bool ReadFile(const char16_t* filePath, uint32_t silentErrors, int32_t flags);
    // Reads the item and carries its database entries into the database in
    // use; the ids of sections that received entries go to addedSections.
    bool LoadFile(const char16_t* filePath, uint32_t silentErrors, int32_t flags, bool nameSource,
                  DynArray<int32_t>* addedSections);
    // A product-linked item takes the product of its own item file; false
    // (and nothing changed) when the file gives none.
    bool RefreshProductFromFile();

    // ---- small record operations (ItemRecordOps.cpp) --------------------------------
    // The pattern's model, else the first of the model holder; null.
    Pattern3D* GetModel3D() const;
    // Switches per-unit placements and brings their number to the quantity.
    void SetUsePlacements(bool on);
    // The end's width axis as the transform carries its two points; the
    // origin for a missing end.
    Point3D GetEndDirection(int32_t end) const;
    // A new silencer record on the three pattern dims, sized from them.
    void ReplaceSilencer(int32_t dimA, int32_t dimB, int32_t dimC);
    // The annotation's record of variant 0, else a new one of the variant;
    // the layout's placement is set on it.
    DisplayableInformation* AddDisplayInfo(uint64_t layout, int32_t annotation, const Point3D& a,
                                           const Point3D& b, double size, int32_t variant,
                                           const Point3D& c, double value, const VokText& text,
                                           const VokText& text2);

    // ---- cost variations (ItemCostVariations.cpp) -------------------------------
    // Records that variation id added the item (kind 1) or removed it
    // (kind 2); rule is the replacement flag. The history is made on first use.
    void AddCostVariation(int32_t id, double value, int32_t rule);
    void AddCostVariationRemoval(int32_t id, double value, int32_t rule);
    // Without a history: not added, not excluded, present.
    int32_t CostVariationAddedIn(int32_t id) const;
    int32_t IsExcludedInVariation(int32_t id) const;
    int32_t IsPresentInVariation(int32_t id) const;

    // ---- database references (ItemRefMapping.cpp) -------------------------------
    // Walks every database reference of this item (not its sub-items)
    // through the converter; always true.
    bool ConvertReferences(DatabaseConverter& converter, bool mapSpecification);

    // ---- stored parts (ItemStoredParts.cpp) -------------------------------------
    int32_t AddStoredPart(Part* part, int32_t partMaterial, int32_t partGauge, int32_t perItem,
                          bool separateCount, bool select, bool merge, bool normalise);
    int32_t AddNestedPart(const Part* part, int32_t partMaterial, int32_t partGauge);
    // Splits stored part index into the pieces (taken over; the list is
    // emptied); extras go to the split's record; with autoSplit each new
    // stored part is split again for its sheet. 0 when refused: no such
    // part, pieces placed in nests, or several pieces of a part counted apart.
    int32_t ExpandStoredPart(int32_t index, DynPtrArray<Part>& pieces, DynPtrArray<Def>* extras,
                             bool autoSplit, int32_t flags);
    // Puts the pieces of split index back into one stored part, splits of
    // the pieces first; null when refused (pieces placed in nests).
    StoredPart* CollapseExpandedPart(int32_t index);
    bool HasExpandedParts() const;
    double GetCutArea();

    // ---- oversize parts (ItemOversize.cpp) ------------------------------------------
    // Splits the stored part for the sheet of its material and gauge; 1 when
    // split.
    int32_t AutoSplitStoredPart(int32_t index);
    // Seam edges of the stored parts (seam INT_MAX: every seam; else only
    // parts of the skin and edges of seam number seam + 1), times each
    // part's quantity.
    double GetSeamEdgeLength(int32_t seam, int32_t skin);
    // The stored parts too large for their sheet, when any part is cut from
    // sheet; true when the list is not empty.
    bool ChooseOversizeParts(DynArray<int32_t>& list, bool ask, void* window, int32_t option,
                             int32_t* chosen);
    // Clearing the flag drops the stored parts (those placed in nests stay)
    // and the material, gauge, specification and number.
    int32_t SetCatalogue(bool flag);
    // Deletes the stored and expanded parts that no nest holds.
    void DropUnnestedParts();
    void ClearSeamCaches();
    // The stock bars a report's linear nesting cut the item from (sorted bar
    // numbers from 0) and its tag: 0 for a job item, -1, -2 or -3 for the
    // allowance pieces the nesting adds. Neither is stored.
    DynArray<int32_t> barList;
    int32_t barTag = 0;
    // One DXF file per piece to cut; returns the number of files written.
    int32_t WriteDxfFiles(const char16_t* baseName, bool asIs, bool machineReady);

private:
    ItemStruct(const ItemStruct&) = delete;

    void DeleteRecords();
    // ItemStream.cpp
    void SerialisePlacements(StoreArchive& archive, bool reading);
    void BindParts();
    void ApplyReadFixUps(const ItemOldValues& old);
    // Puts a product read with the item into the shared pool (takes it).
    void TakeReadProduct(CatLibList* read);
};

#endif
