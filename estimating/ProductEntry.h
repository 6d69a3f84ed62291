// ProductEntry: one product line of a price list or times table: a product
// code and its value records (a price or one time per column).
#ifndef VOK_ESTIMATING_PRODUCTENTRY_H
#define VOK_ESTIMATING_PRODUCTENTRY_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

// The SYSTEMTIME layout, kept without the Windows headers.
struct ProductDate
{
    uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
    uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
    bool SameDay(const ProductDate& other) const
    {
        return year == other.year && month == other.month && day == other.day;
    }
    bool operator==(const ProductDate& other) const;
};

class ProductEntryInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 20080401;
    // Status values.
    static constexpr int32_t StatusNormal = 0;
    static constexpr int32_t StatusDiscontinued = 1;
    static constexpr int32_t StatusOnApplication = 2;

    ProductEntryInfo();
    ProductEntryInfo(const ProductEntryInfo& other);
    ProductEntryInfo& operator=(const ProductEntryInfo& other);
    ~ProductEntryInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Prices within 0.001, codes case-sensitive, dates by day.
    bool Equals(const ProductEntryInfo& other) const;

    double price = 0.0;
    VokText discountCode;
    int32_t perLength = 0;
    ProductDate date;
    int32_t status = StatusNormal;
};

class ProductEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1070604;
    // Most records read from a stream (bounds a damaged count).
    static constexpr int32_t MaxStoredCount = 100000;

    ProductEntry();
    ProductEntry(const VokText& code, int32_t records);
    ProductEntry(const ProductEntry& other);
    ~ProductEntry() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    ProductEntry* Clone() const;
    // Codes equal (case-sensitive) and the records equal one by one.
    bool Equals(const ProductEntry& other) const;
    // Record i takes the other's record i where they differ (a negative i
    // uses the shared defaults); true when anything was copied.
    bool UpdateFrom(const ProductEntry& other, int32_t i);

    int32_t GetRecordCount() const { return records.Count(); }
    // Returns the new count.
    int32_t AddRecord();
    bool RemoveRecord(int32_t i);
    // Out of range: a shared default record (reset on each such access).
    ProductEntryInfo& Record(int32_t i);
    const ProductEntryInfo& Record(int32_t i) const;
    double& GetPrice(int32_t i) { return Record(i).price; }
    int32_t& GetPerLength(int32_t i) { return Record(i).perLength; }
    VokText& GetDiscountCode(int32_t i) { return Record(i).discountCode; }
    ProductDate& GetDate(int32_t i) { return Record(i).date; }
    int32_t& GetStatus(int32_t i) { return Record(i).status; }

    int32_t productIndex = -1;   // product database cache: -1 not looked up
    VokText code;
    DynPtrArray<ProductEntryInfo> records{true};

private:
    ProductEntry& operator=(const ProductEntry&) = delete;
};

#endif
