// GangRate, GangElement and GangDay: a crew that an installation labour rate
// can stand for: its trades with head count, hourly rates, the hours of each
// day of a week and the amounts paid per man for each day worked.
#ifndef VOK_ESTIMATING_RATES_GANGRATE_H
#define VOK_ESTIMATING_RATES_GANGRATE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class VokDatabase;

class GangDay : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 25051102;

    explicit GangDay(double first = 0, double second = 0) : firstHours(first), secondHours(second) {}
    GangDay(const GangDay& other) : Storable(), firstHours(other.firstHours), secondHours(other.secondHours) {}
    GangDay& operator=(const GangDay& other)
    {
        firstHours = other.firstHours;
        secondHours = other.secondHours;
        return *this;
    }
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    bool IsWorked() const { return firstHours > 0 || secondHours > 0; }

    double firstHours;
    double secondHours;
};

class GangElement : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 25051101;
    static constexpr int32_t DayCount = 7;

    GangElement();
    GangElement(const GangElement& other);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    double WeeklyHours() const;
    double WeeklyWages() const;
    int32_t DaysWorked() const;
    double WeeklyCost() const;

    VokText name;
    GangDay days[DayCount];
    double men = 1;
    double firstRate = 0;
    double secondRate = 0;
    double hoursFactor = 1;
    double dailyAmountA = 0;
    double dailyAmountB = 0;

private:
    GangElement& operator=(const GangElement&) = delete;
};

class GangRate : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 25051103;
    // Most elements read from a stream (bounds a damaged count).
    static constexpr int32_t MaxStoredCount = 10000;

    explicit GangRate(const char16_t* gangName = nullptr);
    ~GangRate() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Name, annotation and copies of the elements, empty places kept.
    void Assign(const GangRate& other);
    GangRate* Clone() const;
    VokText TaggedName() const;
    // Names equal (case kept); mode 1 also compares every element's name,
    // men, rates, factor and day hours (not the daily amounts).
    bool Matches(VokDatabase* database, const GangRate& other, int32_t mode) const;
    bool Matches(const GangRate& other) const { return Matches(nullptr, other, 1); }

    double WeeklyHours() const;
    double WeeklyWages() const;
    double WeeklyAmountA() const;
    double WeeklyAmountB() const;
    double WeeklyCost() const;
    // -1 without elements or without weekly hours.
    double WeeksFor(double hours) const;
    double CostForWeeks(double weeks) const;
    double CostPerHour(double minutes) const;

    VokText name;
    VokText annotation;
    DynPtrArray<GangElement> elements{true};   // empty places allowed

private:
    GangRate(const GangRate&) = delete;
    GangRate& operator=(const GangRate&) = delete;
};

#endif
