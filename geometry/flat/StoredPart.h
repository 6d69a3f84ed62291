// StoredPart: one flat part kept by an item, with its material and gauge,
// copy counts, nesting angles, number, note, cached size and area and drill
// list. The item owns its stored parts; a stored part owns its Part.
#ifndef VOK_GEOMETRY_FLAT_STOREDPART_H
#define VOK_GEOMETRY_FLAT_STOREDPART_H

#include <cstdint>

#include "core/Size2D.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ExpandedPart;
class ItemStruct;
class MachineInfo;
class Part;
class Point2D;
class StoredPart;
template <class T> class DynArray;

// What a stored part reads from its item, the split records, the lathe and
// pipe records of its Part, the shop-database flags and the element-group
// check (installed with StoredPart::SetItemAccess). Without one, every query
// answers as for a missing item or record.
class StoredPartItemAccess
{
public:
    virtual ~StoredPartItemAccess();

    virtual int32_t GetQuantity(const ItemStruct* item) = 0;
    virtual int32_t GetMaterial(const ItemStruct* item) = 0;
    virtual int32_t GetGauge(const ItemStruct* item) = 0;
    virtual int32_t GetAltMaterialMode(const ItemStruct* item) = 0;
    virtual int32_t GetAltMaterial(const ItemStruct* item) = 0;
    virtual int32_t GetAltGauge(const ItemStruct* item) = 0;
    // The item's list of stored parts (position -1 when the record is not in it)
    // and its part count.
    virtual int32_t IndexOfPart(const ItemStruct* item, const StoredPart* part) = 0;
    virtual int32_t GetPartCount(const ItemStruct* item) = 0;
    // The item's list of expanded parts.
    virtual int32_t GetExpandedCount(const ItemStruct* item) = 0;
    virtual ExpandedPart* GetExpanded(const ItemStruct* item, int32_t index) = 0;
    virtual VokText GetItemNumber(const ItemStruct* item) = 0;
    // The item's pattern id (its "CID" property); empty without one.
    virtual VokText GetPatternId(const ItemStruct* item) = 0;
    virtual bool HasPattern(const ItemStruct* item) = 0;
    virtual uint32_t GetOptionBits(const ItemStruct* item) = 0;
    virtual bool IsBoughtOut(const ItemStruct* item) = 0;
    virtual int32_t GetItemType(const ItemStruct* item) = 0;
    virtual bool IsDevelopedFitting(const ItemStruct* item) = 0;
    // The item's "NESTPRIORITY" property.
    virtual int32_t GetNestPriority(const ItemStruct* item) = 0;

    // Split records.
    virtual VokText GetExpandedName(const ExpandedPart* expanded) = 0;
    virtual int32_t GetPieceCount(const ExpandedPart* expanded) = 0;
    virtual ExpandedPart* GetParent(const ExpandedPart* expanded) = 0;
    // The unsplit Part the split keeps.
    virtual Part* GetExpandedPart(const ExpandedPart* expanded) = 0;

    // The lathe kind of the Part's lathe record (0 without one) and the
    // diameter of its rotary pipe model (0 without one).
    virtual int32_t GetLatheKind(const Part* part) = 0;
    virtual double GetRotaryDiameter(const Part* part) = 0;
    // The material's sheet-nesting flag, the gauge's not-on-sheets flag and
    // the database's nest-priority option.
    virtual bool NestsOnSheets(int32_t material) = 0;
    virtual bool KeptOffSheets(int32_t material, int32_t gauge) = 0;
    virtual bool NestPriorityOn() = 0;
    // The element-group check over the Part: whole-part, or with (-2, 1).
    virtual int32_t RunGroupCheck(Part* part, bool whole) = 0;
};

class StoredPart : public Storable
{
public:
    static constexpr uint32_t StoredPartClassId = 7180996;

    // Part kinds (nesting).
    enum : int32_t { KindOrdinary = 0, KindForceSheet = 3, KindMarginFit = 5, KindLathe = 6,
                     KindRotary = 7 };
    // checkFlags bit: the element-group analysis has run.
    static constexpr int32_t CheckedBit = 0x1;
    // MakeNestPart flags: mode in bits 0-5, then the options.
    enum : int32_t { NestModeMask = 0x3F, NestTakeCopy = 0x40, NestKeepInactive = 0x80,
                     NestNoRotation = 0x100 };
    static constexpr double FreeAngle = 360.0;

    explicit StoredPart(ItemStruct* item = nullptr, bool secondMaterial = false);
    StoredPart(ItemStruct* item, Part* part, int32_t material, int32_t gauge,
               int32_t altMaterialMode, int32_t quantity, int32_t remaining, int32_t unlimited);
    // A settings copy: no Part, split, drill list or note.
    StoredPart(const StoredPart& other);
    ~StoredPart() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    static void SetItemAccess(StoredPartItemAccess* access);
    static StoredPartItemAccess* GetItemAccess();

    // Also records the index of the split in this item (expandedIndex).
    StoredPart* Clone(ItemStruct* targetItem);
    void AttachToItem(ItemStruct* owner);

    // Naming.
    VokText GetName() const;
    VokText GetFullName() const;
    VokText GetItemRef() const;

    // Quantities.
    int32_t GetQuantity() const { return quantity; }
    int32_t SetQuantity(int32_t n);
    int32_t GetNestedCount() const { return nestedCount; }
    int32_t GetRemaining() const;
    bool HasRemaining() const { return unlimited != 0 || remaining > 0; }
    bool Place(int32_t n, bool force);
    bool Unplace(int32_t n, bool onlyRemaining);
    bool AddQuantity(Part* duplicate, int32_t n, bool perItem);
    int32_t GetCutTotal() const;
    int32_t GetLatheRemaining() const;
    int32_t GetRotaryRemaining() const;
    int32_t CountCuts() const;

    // Kinds and tests.
    bool IsNestable() const;
    bool IsLathePart() const;
    bool IsRotaryPart() const;
    int32_t GetMachineKind() const;
    double GetRotaryDiameter() const;
    int32_t GetInfillMark() const;
    int32_t GetWallNumber() const;
    bool IsSkinPart() const;
    bool IsMaterialLocked() const { return altMaterialMode != 0; }
    int32_t GetNestPriority() const;
    bool IsChecked() const { return (checkFlags & CheckedBit) != 0; }
    int32_t GetCheckFlags(int32_t mask) const;
    int32_t RunCheck(bool whole);
    bool IsExpanded() const { return expanded != nullptr; }
    ExpandedPart* GetExpandedPart(bool root) const;
    Part* GetOriginalPart(bool root) const;
    bool IsSameAs(const StoredPart& other) const;
    VokText GetSeamCodes() const;
    double GetPathLengths(double& travel, double& cut) const;
    int32_t CheckLeads();

    // Nest part, size and area.
    Part* MakeNestPart(int32_t flags, MachineInfo* machine, bool toolPaths,
                       DynArray<int32_t>* list);
    // The working copy the part viewer and the oversize splitter ask for.
    Part* MakePart(int32_t flags, MachineInfo* machine = nullptr);
    Point2D GetSize();
    double GetArea();
    void ResetSizes(int32_t value);
    double GetTotalArea(bool fromNest, bool perQuantity);
    // 1 when the part fits on no sheet considered, else 0.
    int32_t CheckOversize(bool search, Size2D* outSize, int32_t machineArg);
    bool IsOversize(bool search = false, Size2D* outSize = nullptr, int32_t machineArg = 0);

    // Drills.
    Storable* GetDrillInfo() const { return drillInfo; }

    // Angles.
    void SetNestAngle(double angle) { nestAngle = angle; }
    void ClearNestAngle() { nestAngle = FreeAngle; }
    bool HasNestAngle() const { return nestAngle != FreeAngle; }
    double GetAngleFreedom() const { return angleFreedom; }
    // The oversize splitter's name for the angle freedom.
    double GetAllowedRotation() const { return angleFreedom; }
    bool IsFreeAngle() const { return angleFreedom == FreeAngle; }
    bool HasFreeRotation() const { return angleFreedom == FreeAngle; }
    bool HasFixedAngle() const { return angleFreedom != FreeAngle; }
    bool IsAngleSet() const { return angleFreedom != FreeAngle || nestAngle != FreeAngle; }
    double GetNestRotation() const;

    int32_t quantity;
    int32_t nestedCount;
    int32_t expandedIndex;
    ItemStruct* item;           // not owned
    ExpandedPart* expanded;     // not owned; the split this record is a piece of
    Part* part;                 // owned, may be null
    int32_t checkFlags;
    int32_t material;
    int32_t gauge;
    int32_t number;
    int32_t remaining;
    int32_t unlimited;
    int32_t altMaterialMode;
    double area;                // cached, not stored
    Size2D size;                // cached, not stored
    int32_t areaValid;
    int32_t sizeValid;
    double fixedAngle;          // degrees
    double angleFreedom;        // degrees, 360 = free
    double nestAngle;           // degrees, 360 = none
    double gaugeRange;
    // Nesting kind, the sheet-fit code's status: 0 ordinary, 3 sheet test
    // ignored, 5 fits only in the margin, 6 lathe, 7 rotary pipe.
    int32_t partKind;
    VokText note;
    Storable* drillInfo;        // owned DrillInfo, may be null

private:
    StoredPart& operator=(const StoredPart&) = delete;
};

#endif
