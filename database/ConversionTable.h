// ConversionTable: pairs of values that stand for each other in two units
// (a metric size and the imperial size the trade uses for it); the unit
// conversion of the setup consults it before it calculates.
#ifndef VOK_DATABASE_CONVERSIONTABLE_H
#define VOK_DATABASE_CONVERSIONTABLE_H

#include <cstdint>

#include "core/DynArray.h"
#include "persist/Storable.h"

class ConversionTable : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 27100401;
    // No stored list is longer than this.
    static constexpr int32_t MaxValues = 1000000;

    ConversionTable();
    ~ConversionTable() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void SetUnits(int32_t from, int32_t to) { fromUnit = from; toUnit = to; }
    int32_t GetFromUnit() const { return fromUnit; }
    int32_t GetToUnit() const { return toUnit; }
    // Empties both lists; the units stay.
    void Clear();
    void Assign(const ConversionTable& other);
    // 1 when a listed value within tolerance of value (in unit a) gave its
    // partner, converted into unit b; else 0 and value is untouched.
    int32_t Lookup(double& value, int32_t a, int32_t b, double tolerance);

    int32_t fromUnit;
    int32_t toUnit;
    DynArray<double> fromValues;
    DynArray<double> toValues;
};

#endif
