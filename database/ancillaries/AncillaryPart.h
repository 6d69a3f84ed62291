// AncillaryPart: a bought-in or stock item carried beside the sheet-metal
// parts, with per-item and per-length cost, weight and times; class 0xFFFF
// is a kit of other ancillaries.
#ifndef VOK_DATABASE_ANCILLARIES_ANCILLARYPART_H
#define VOK_DATABASE_ANCILLARIES_ANCILLARYPART_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/DbEntry.h"
#include "database/ancillaries/AncillaryKit.h"
#include "database/ancillaries/ProductSizeTable.h"

class AncillaryDatabase;
class AncillaryUsageList;
class CostBreakdownLine;
class DatabaseConverter;
class PriceLinkList;
class SupplierGroupDatabase;
class TimesTableDatabase;
class VokDatabase;

// Name, tag, group, use count and locker are the DbEntry members `name`,
// `source`, `group`, `useCount` and `locker`.
class AncillaryPart : public DbEntry
{
public:
    static constexpr uint32_t ClassIdValue = 20049801;
    static constexpr int32_t KitClass = 0xFFFF;
    static constexpr int32_t ObsoleteClass = 4;
    // Width and height both this: no size given.
    static constexpr double NoSize = -1000000.0;

    // Value bits of valueMask.
    enum ValueBit {
        CostEach = 0x001, WeightEach = 0x002, FabTimeEach = 0x004, InstallTimeEach = 0x008,
        CostPerLength = 0x100, WeightPerLength = 0x200, FabTimePerLength = 0x400,
        InstallTimePerLength = 0x800
    };
    // Break modes of kits.
    enum { BreakNone = 0, BreakByWidth = 1, BreakByWidthHeight = 2 };
    // SameAs flag: compare the content too.
    static constexpr int32_t SameDeep = 4;

    AncillaryPart();
    // An empty or null name becomes the default ancillary name.
    AncillaryPart(int32_t classCode, const char16_t* partName);
    ~AncillaryPart() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Registers the part, kit and size-table record classes.
    static void RegisterStoredClasses();

    // ---- class table ----------------------------------------------------
    static int32_t ClassValueMask(int32_t classCode);
    static int32_t ClassNameText(int32_t classCode);
    static bool ClassUsesSizeTable(int32_t classCode);
    bool IsKit() const { return classCode == KitClass; }

    // Class mask for the values; the values, indexes, use count and product
    // code cleared. Names, tables, breaks and locker stay.
    void Reset();

    // Name, " {owner vN - tag}" as far as present, " (kit)" when asked.
    VokText DisplayName(bool kitSuffix, bool withLocker) const;
    void DisplayName(VokText& out, bool kitSuffix, bool withLocker) const;
    // The size table's code for the size when the class uses one and it has
    // rows, unless no size is given; otherwise productCode.
    VokText ProductCodeFor(double width, double height) const;
    bool UsesSizeTable() const { return ClassUsesSizeTable(classCode); }
    // Views without labour (flags lacking 0x08 and 0x10) see cost and
    // weight only.
    bool HasValue(int32_t bit, int32_t viewFlags) const;
    bool IsOfClass(int32_t wantedClass, bool allowUnclassified, bool allowKit) const;
    bool MatchesValues(int32_t wantedClass, double costEach_, double costPerLength_,
                       double weightEach_, double weightPerLength_, double fabTimeEach_,
                       double fabTimePerLength_, double installTimeEach_,
                       double installTimePerLength_) const;
    // Quantity text, a blank and the unit text of the value.
    static VokText ValueLabel(int32_t bit);
    // The value of one bit (0 for an unknown bit).
    double& Value(int32_t bit);
    double Value(int32_t bit) const;

    // ---- copies ---------------------------------------------------------
    void Assign(const AncillaryPart& other);
    AncillaryPart* Clone() const override;
    // Copies this part's non-zero values onto the incoming part.
    void KeepLocalValues(AncillaryPart& incoming) const;

    // ---- comparison -----------------------------------------------------
    bool SameAs(VokDatabase* database, const AncillaryPart& other, int32_t flags) const;
    bool ContentEquals(const AncillaryPart& other, AncillaryDatabase* ownDb,
                       AncillaryDatabase* otherDb) const;
    // 0 unrelated, 1 the same, 2 other supersedes this part.
    int32_t Matches(AncillaryDatabase* otherDb, const AncillaryPart& other,
                    AncillaryDatabase* ownDb, int32_t mode) const;

    // ---- references -----------------------------------------------------
    // Stored names from the indexes; with a database the kit's parts too.
    void RefreshReferenceNames(AncillaryDatabase* database, SupplierGroupDatabase* suppliers,
                               TimesTableDatabase* fabTables, TimesTableDatabase* installTables);
    // Indexes from the stored names (-1 not found); with a database the
    // kit's parts too.
    void ResolveReferences(AncillaryDatabase* database, SupplierGroupDatabase* suppliers,
                           TimesTableDatabase* fabTables, TimesTableDatabase* installTables);
    void CountUses(VokDatabase* database, bool countSelf);
    // Translates the kit entries' numbers; false at the first failure.
    bool MapKitReferences(DatabaseConverter* converter);
    // Registers the product codes (own, then the size table's) with the
    // price list and the times tables the part refers to.
    void AddPriceLinks(PriceLinkList& links) const;
    // Deletes the kit entries referring to index; true when one went.
    bool RemoveKitReferences(int32_t index);
    bool KitUses(int32_t index) const;

    // ---- DbEntry --------------------------------------------------------
    bool RegisterReferences(DatabaseConverter* converter) override;
    bool SameContent(const DbEntry* other) const override;
    bool SameDetails(VokDatabase* database, const DbEntry* other, int32_t fields) const override;
    int32_t Match(VokDatabase* database, const DbEntry* other, int32_t mode,
                  bool useOwnership) const override;
    bool Equals(VokDatabase* database, const DbEntry* other, int32_t fields) const override;
    void MarkUsed(VokDatabase* database, bool mark) override;

    int32_t classCode = 0;
    VokText productCode;
    double costEach = 0;
    double weightEach = 0;
    double fabTimeEach = 0;
    double installTimeEach = 0;
    double costPerLength = 0;
    double weightPerLength = 0;
    double fabTimePerLength = 0;
    double installTimePerLength = 0;
    int32_t valueMask = 0;
    int32_t breakMode = BreakNone;
    // 1-based; 0 none, -1 stored name not found. Not stored.
    int32_t supplierGroupIndex = 0;
    int32_t priceListIndex = 0;
    int32_t installTableIndex = 0;
    int32_t fabTableIndex = 0;
    VokText supplierGroupName;
    VokText priceListName;
    VokText installTableRef;    // "[qualifier]name"
    VokText fabTableRef;
    ProductSizeTable sizeTable;
    DynPtrArray<AncillaryKitBreak> kitBreaks{true};     // owned

    // ---- kits: content by size (AncillaryKits.cpp) ----------------------
    // Mode 0 keeps exactly one break, other modes sort them; non-kits as
    // they are.
    void NormaliseKit();
    // The first break the size fits (mode 0: the only one); null beyond
    // every break.
    AncillaryKitBreak* FindKitBreak(double width, double height);

    // ---- valuation (AncillaryValuation.cpp) -----------------------------
    // A use is a quantity of pieces, their total length (unit 0x100) and a
    // size (NoSize: not given). Lines are written under a non-null parent.
    // Kits value their members for one piece and multiply once.
    double Cost(double quantity, double length, double width, double height,
                CostBreakdownLine* parent = nullptr);
    double Cost(double quantity, double length, CostBreakdownLine* parent = nullptr);
    double Weight(double quantity, double length, double width, double height,
                  CostBreakdownLine* parent = nullptr);
    double Weight(double quantity, double length, CostBreakdownLine* parent = nullptr);
    // Minutes.
    double FabTime(double quantity, double length, double width, double height,
                   CostBreakdownLine* parent = nullptr);
    double FabTime(double quantity, double length, CostBreakdownLine* parent = nullptr);
    // rateIndex: 0-based into the estimating set-up's fabrication rates.
    double FabCost(double quantity, double length, int32_t rateIndex, double width,
                   double height, CostBreakdownLine* parent = nullptr);
    double FabCost(double quantity, double length, int32_t rateIndex,
                   CostBreakdownLine* parent = nullptr);
    // Minutes, times factor, plus percentage.
    double InstallTime(double quantity, double length, double width, double height,
                       double factor, double percentage, CostBreakdownLine* parent = nullptr);
    double InstallTime(double quantity, double length, double factor, double percentage,
                       CostBreakdownLine* parent = nullptr);
    double InstallCost(double quantity, double length, int32_t rateIndex, double width,
                       double height, double factor, double percentage,
                       CostBreakdownLine* parent = nullptr);
    double InstallCost(double quantity, double length, int32_t rateIndex, double factor,
                       double percentage, CostBreakdownLine* parent = nullptr);
    // The part's totals (a kit's members') into the list under the source.
    void AddToUsage(int32_t sourceKind, const Storable* source, AncillaryUsageList& list,
                    double quantity, double length, double width, double height);
    void AddToUsage(int32_t sourceKind, const Storable* source, AncillaryUsageList& list,
                    double quantity, double length);
    // The cost from the supplier price list; NoValue when it gives none.
    double PriceListValue(double width, double height, const VokText& code, double quantity,
                          double length, CostBreakdownLine* parent = nullptr);
    // The time from the fabrication (kind 2) or installation (kind 3)
    // times table; NoValue when it gives none.
    double TimesTableValue(int32_t kind, double width, double height, const VokText& code,
                           double quantity, double length, double factor, double percentage,
                           CostBreakdownLine* parent = nullptr);
    // A value the outside source did not give.
    static constexpr double NoValue = -1000000.0;

    // ---- listing (AncillaryListing.cpp) ---------------------------------
    // The text of one value as lists show it: the price list or times table
    // that gives it, else the number; empty for a bit not in valueMask.
    VokText ValueText(int32_t bit) const;

private:
    void SerialiseKit(StoreArchive& archive);

    AncillaryPart(const AncillaryPart&) = delete;
    AncillaryPart& operator=(const AncillaryPart&) = delete;
};

#endif
