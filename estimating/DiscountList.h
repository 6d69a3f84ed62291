// DiscountList: the coded discounts of a supplier group or a times-table
// database, applied to a price or time by the entry's code.
#ifndef VOK_ESTIMATING_DISCOUNTLIST_H
#define VOK_ESTIMATING_DISCOUNTLIST_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class DiscountInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 15120402;

    DiscountInfo();
    DiscountInfo(const DiscountInfo& other);
    DiscountInfo& operator=(const DiscountInfo& other);
    ~DiscountInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    VokText code;
    VokText description;
    double value = 0.0;   // a percentage in modes 0 and 2, a factor in mode 1
};

class DiscountList : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 15120401;
    // Modes.
    static constexpr int32_t PercentOff = 0;
    static constexpr int32_t Factor = 1;
    static constexpr int32_t PercentOn = 2;
    // The value of a code that is not listed.
    static constexpr double NotFound = -1000000.0;
    // Most entries read from a stream (bounds a damaged count).
    static constexpr int32_t MaxStoredCount = 1000000;

    DiscountList();
    DiscountList(const DiscountList& other);
    ~DiscountList() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void Assign(const DiscountList& other);
    void Clear();
    int32_t GetCount() const { return entries.Count(); }
    // A shared empty entry when i is out of range.
    const DiscountInfo& GetAt(int32_t i) const;
    // Codes compared ignoring case; NotFound / empty when not listed.
    double GetValue(const VokText& code) const;
    VokText GetDescription(const VokText& code) const;
    // The value of the code's entry (filling an empty description), else a
    // new entry with these values.
    double FindOrAdd(const VokText& code, double value, const VokText& description);
    // The code's discount by the mode, then the uplift percentage. note, when
    // given, receives the text of each step applied.
    double ApplyDiscount(double value, const VokText& code, double uplift, VokText* note) const;

    int32_t mode = PercentOff;
    DynPtrArray<DiscountInfo> entries{true};

private:
    DiscountList& operator=(const DiscountList&) = delete;
};

#endif
