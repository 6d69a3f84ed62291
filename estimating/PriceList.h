// PriceList: a supplier's price list, priced either by product code (product
// lines) or by size (one breakpoint table per material).
#ifndef VOK_ESTIMATING_PRICELIST_H
#define VOK_ESTIMATING_PRICELIST_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/UnitCode.h"
#include "persist/Storable.h"

class BreakpointTable;
class CostBreakdownLine;
class ItemStruct;
class ProductEntry;

class PriceList : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16039901;
    // Kinds.
    static constexpr int32_t KindSizeTables = 0;
    static constexpr int32_t KindProducts = 1;
    // A value that is not given, and a price on application.
    static constexpr double NoValue = -1000000.0;
    static constexpr double OnApplication = -1000001.0;
    // Size-table cells above this in old files mean price on application.
    static constexpr double OldOnApplication = 2000000.0;
    // Most tables or lines read from a stream (bounds a damaged count).
    static constexpr int32_t MaxStoredCount = 1000000;

    PriceList();
    PriceList(const PriceList& other);
    ~PriceList() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void Assign(const PriceList& other);
    PriceList* Clone() const { return new PriceList(*this); }
    void CopyProductsFrom(const PriceList& other);

    // ---- product lines ----------------------------------------------------
    // Searched from both ends at once; -1 when no code matches (case kept).
    int32_t FindProduct(const VokText& code) const;
    // Record 0's price of the code's line (0 when absent), through the
    // group's discounts when asked. perLength and line (index + 1) are set
    // only when the line exists; note receives the discount steps.
    double GetProductPrice(const VokText& code, int32_t groupNumber, bool applyDiscounts,
                           int32_t* perLength, int32_t* line, VokText* note) const;
    // A new line (status on application) for an unknown code; false for "".
    bool SetProductPrice(const VokText& code, int32_t perLength, double price);

    // ---- size tables ------------------------------------------------------
    // Table 0 for a negative material index, else the first table named ""
    // or after the material; -1 when none.
    int32_t FindTableForMaterial(int32_t material) const;
    // The cell price for the two axis values (0 when no cell; OnApplication
    // returned as it is), through the table and group discounts when asked.
    double GetTablePrice(double value1, double value2, int32_t material, int32_t groupNumber,
                         bool applyDiscounts, VokText* note, int32_t* cell) const;
    // The cell of the two axis values; false without a table, axis or cell.
    bool SetTablePrice(double value1, double value2, int32_t material, double price);
    // Record 0 of every line, or every cell of every table.
    void SetAllPrices(double price);
    int32_t AddTable(const VokText& name, double discount, int32_t copyFrom);
    bool RemoveTable(int32_t index);
    int32_t TableCount() const { return tables.Count(); }

    // ---- items (rates/PriceListItems.cpp) ----------------------------------
    // The item's price: by product code or by its two axis values; a line
    // (text 2710) under the breakdown unless priced on application
    // (OnApplication is returned as it is).
    double PriceItem(ItemStruct* item, int32_t groupNumber, int32_t material,
                     bool applyDiscounts, int32_t* perLengthOut, int32_t* line,
                     CostBreakdownLine* breakdown);
    bool CanPriceItem(ItemStruct* item, const VokText& code, int32_t material);
    bool SetItemPrice(ItemStruct* item, const VokText& code, int32_t material, double price);
    // The item's value for an axis kind in the axis unit; NoValue when the
    // kind measures nothing.
    double GetAxisValue(int32_t axisKind, ItemStruct* item, const UnitCode& axisUnit) const;
    static UnitCode GetAxisDefaultUnit(int32_t axisKind);
    // The names costing calls them by.
    double Lookup(ItemStruct* item, int32_t groupNumber, int32_t material, bool applyDiscounts,
                  int32_t* perLengthOut, int32_t* line, CostBreakdownLine* breakdown)
    {
        return PriceItem(item, groupNumber, material, applyDiscounts, perLengthOut, line,
                         breakdown);
    }
    BreakpointTable* Table(int32_t index) const;

    int32_t useCount = 0;
    int32_t kind = KindSizeTables;
    VokText name;
    VokText notes;
    VokText reference;
    int32_t axis1Kind = 0;
    int32_t axis1Rule = 1;   // 1 the next breakpoint up, 0 equal
    int32_t axis2Kind = 0;
    int32_t axis2Rule = 1;
    UnitCode axis1Unit;
    UnitCode axis2Unit;
    DynPtrArray<BreakpointTable> tables{true};
    DynArray<double> tableDiscounts;
    DynPtrArray<VokText> tableNames{true};
    DynPtrArray<ProductEntry> products{true};
    int32_t perLength = 0;

private:
    PriceList& operator=(const PriceList&) = delete;
    void ApplyTableDiscount(double& price, int32_t table, int32_t groupNumber, VokText* note) const;
};

#endif
