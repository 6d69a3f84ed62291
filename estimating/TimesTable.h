// TimesTable: a labour-times table giving one time per value column, looked
// up by an item's sizes (breakpoint grid) or by product code (product lines).
#ifndef VOK_ESTIMATING_TIMESTABLE_H
#define VOK_ESTIMATING_TIMESTABLE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/BreakpointTable.h"
#include "database/DbLocker.h"
#include "database/UnitCode.h"
#include "exchange/filter/FilterNode.h"
#include "persist/Storable.h"

class CostBreakdownLine;
class ItemStruct;
class ProductEntry;

class TimesTable : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1090299;
    // Kinds.
    static constexpr int32_t KindSize = 0;
    static constexpr int32_t KindProduct = 1;
    // Column defaults.
    static constexpr int32_t ConditionAlways = 3;
    static constexpr int32_t ConditionCustom = 1000000;
    // A value that is not given.
    static constexpr double NoValue = -1000000.0;
    // Most columns or lines read from a stream (bounds a damaged count).
    static constexpr int32_t MaxStoredCount = 1000000;

    explicit TimesTable(UnitCode timeUnit = UnitCode());
    ~TimesTable() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void CopyFrom(const TimesTable& other);
    TimesTable* Clone() const;
    bool Equals(const TimesTable& other) const;

    // First line whose code equals ignoring case; -1 when none.
    int32_t FindRow(const VokText& code) const;
    // First column of the name ignoring case (an unnamed column answers to
    // its 1-based number); -1 when none.
    int32_t FindColumn(const VokText& label) const;
    // Appends a column (values copied from copyFrom when valid); its index.
    int32_t AddColumn(int32_t copyFrom);
    // 0 for a column out of range or a line that refuses; else 1.
    int32_t DeleteColumn(int32_t column);
    // Column -1: every column.
    void MultiplyValues(double factor, int32_t column);
    void AddToValues(double amount, int32_t column);
    void SetAllValues(double value);
    // The other's column count and clones of its product lines.
    void CopyRowsFrom(const TimesTable& other);
    // 0 for other names; owned entries compare their owner records; else 1
    // (deep: Equals).
    int32_t SameEntry(const TimesTable& other, int32_t deep) const;
    void ClearConditions() { parsedConditions.DeleteAll(true); parsedConditions.Clear(); }

    // ---- an item's times (TimesTableLookup.cpp) --------------------------------
    // The item's measure for an axis (1 first, 2 second) in the axis unit;
    // NoValue for kind 0 or no item.
    double AxisValue(int32_t axisKind, const ItemStruct* item, int32_t axis) const;
    bool ColumnApplies(int32_t column, const ItemStruct* item) const;
    // The parsed custom condition of a column of the custom kind, else null.
    const FilterNode* GetConditionExpression(int32_t column) const;
    // A stored value as the column's time for the item (item may be null).
    double AdjustColumnValue(const ItemStruct* item, int32_t column, double value,
                             int32_t perLength, double factor, double percent,
                             int32_t fabrication) const;
    double ColumnTime(const ItemStruct* item, int32_t column, int32_t fabrication, double factor,
                      double percent) const;
    // rateFilter >= 0 sums the columns of that labour rate only.
    double ItemTime(const ItemStruct* item, int32_t fabrication, double factor, double percent,
                    int32_t rateFilter) const;
    // The labour cost over the columns; time (optional) receives their time.
    double ItemLabour(const ItemStruct* item, int32_t fabricationRates, double factor,
                      double percent, CostBreakdownLine* breakdown, double* time = nullptr) const;
    double ColumnLabour(const ItemStruct* item, int32_t column, double value, int32_t perLength,
                        int32_t fabricationRates, double factor, double percent,
                        CostBreakdownLine* breakdown, double* time = nullptr) const;
    bool FindCell(const ItemStruct* item, int32_t* first, int32_t* second) const;
    // The names costing calls them by.
    double GetTime(const ItemStruct* item, int32_t fabrication, double factor, double percent,
                   int32_t rateIndex) const
    {
        return ItemTime(item, fabrication, factor, percent, rateIndex);
    }
    double GetLabourCost(const ItemStruct* item, int32_t fabrication, double factor,
                         double percent, CostBreakdownLine* breakdown) const
    {
        return ItemLabour(item, fabrication, factor, percent, breakdown);
    }
    double GetColumnTime(const ItemStruct* item, int32_t column, int32_t fabrication,
                         double factor, double percent) const
    {
        return ColumnTime(item, column, fabrication, factor, percent);
    }

    // Times without an item: the line's columns summed, each brought to the
    // table's time unit and through the database's discount (fabrication or
    // installation database). perLength is set to 1 when a record is per
    // length. 0 when no line has the code.
    double TimeForRow(const VokText& code, int32_t* perLength, int32_t fabrication) const;
    // The cell of two sizes in the base length unit (NoValue: axis not
    // given), summed over the columns as above; 0 when no cell.
    double TimeForValues(double first, double second, int32_t fabrication) const;

    // The unit an axis of the kind takes when none is set.
    static int32_t AxisDefaultUnit(int32_t axisKind);
    // The database's discount applied to a time (none without a code).
    double ApplyDiscount(double value, int32_t fabrication) const;

    int32_t useCount = 0;
    // Parsed custom conditions by column, made on first use; never stored.
    mutable DynPtrArray<FilterNode> parsedConditions{true};
    int32_t kind = KindSize;
    BreakpointTable breakpoints;
    int32_t columnCount = 1;
    VokText name;
    VokText description;
    VokText group;
    VokText discountCode;
    int32_t axis1Kind = 0;
    int32_t axis2Kind = 0;
    UnitCode axis1Unit;
    UnitCode axis2Unit;
    UnitCode timeUnit;
    // One element per value column.
    DynArray<int32_t> labourRates;
    DynArray<int32_t> conditions;
    DynArray<int32_t> quantityOptions;
    DynArray<int32_t> columnUnits;
    DynArray<int32_t> perUnits;
    DynPtrArray<VokText> customConditions{true};
    DynPtrArray<VokText> columnNames{true};
    int32_t perLength = 0;
    DynPtrArray<ProductEntry> products{true};
    DbLocker locker{0xFFFF};

private:
    TimesTable(const TimesTable&) = delete;
    TimesTable& operator=(const TimesTable&) = delete;

    void ClearColumns();
    void AppendColumnDefaults();
    void ReadOldLayout(StoreArchive& archive);
    // After a read: old conditions converted, per length cleared by rates.
    void UpgradeColumns();
    void ReadProducts(StoreArchive& archive);
    double ColumnToTableUnit(double value, int32_t column) const;
    // The stored value and per-length flag of a column for the item: its
    // product line or its size cell; false when there is none.
    bool StoredValue(const ItemStruct* item, int32_t column, double& value,
                     int32_t& valuePerLength) const;
};

#endif
