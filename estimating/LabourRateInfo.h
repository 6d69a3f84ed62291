// LabourRateInfo: a named amount of money per hour in one of the estimating
// set-up's labour-rate lists, optionally standing for a gang.
#ifndef VOK_ESTIMATING_LABOURRATEINFO_H
#define VOK_ESTIMATING_LABOURRATEINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class VokDatabase;

class LabourRateInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1180299;
    // Kinds 0 to 3 are the built-in rates of a list; user rates are 4.
    static constexpr int32_t UserKind = 4;

    // An empty or null name becomes the default name of the kind.
    LabourRateInfo(int32_t kind = -1, const char16_t* rateName = nullptr, double perHour = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    LabourRateInfo* Clone() const;

    // The built-in name of a kind; kind < 0 means this rate's own kind.
    VokText DefaultName(int32_t ofKind = -1) const;
    // The name, "*" with star, then " (rate)" with showRate.
    VokText DisplayText(bool showRate, bool star) const;
    // The name and " {annotation}" when there is one.
    VokText TaggedName() const;
    void MarkUsed(bool mark) { if (mark) ++usageCount; }
    // Names equal (case kept); mode 1 also needs the same gang (this rate's
    // in the database in use, the other's in database) or, without a gang,
    // the same rate.
    bool Matches(VokDatabase* database, const LabourRateInfo& other, int32_t mode) const;
    // Every stored field equal.
    bool Equals(const LabourRateInfo& other) const;

    int32_t usageCount = 0;     // not stored
    VokText name;
    VokText annotation;
    double rate = 0;            // money per hour
    int32_t kind = -1;
    int32_t gangIndex = 0;      // 1-based; 0 none
};

#endif
