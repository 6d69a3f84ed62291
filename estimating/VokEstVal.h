// VokEstVal: one estimate value of an item's cost record: the computed
// value, the value in use and whether the user's value is kept.
#ifndef VOK_ESTIMATING_VOKESTVAL_H
#define VOK_ESTIMATING_VOKESTVAL_H

#include <cstdint>

#include "persist/Storable.h"

class VokEstVal : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5050201;

    VokEstVal() : computed(0), value(0), locked(0) {}
    VokEstVal(const VokEstVal& other)
        : Storable(), computed(other.computed), value(other.value), locked(other.locked)
    {
    }
    VokEstVal& operator=(const VokEstVal& other)
    {
        computed = other.computed;
        value = other.value;
        locked = other.locked;
        return *this;
    }
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void Reset() { computed = value = 0; locked = 0; }
    // The value in use follows unless the user's value is kept.
    void SetUnlessLocked(double v)
    {
        computed = v;
        if (!locked)
            value = v;
    }
    // Equal locks and used values within 0.001.
    bool SameValue(const VokEstVal& other) const
    {
        const double d = value - other.value;
        return locked == other.locked && d < 0.001 && d > -0.001;
    }
    // Unless locked: computed less the other's value (times length unless
    // perUnit), never below 0.
    void DeductFrom(const VokEstVal& other, double length, int32_t perUnit)
    {
        if (locked)
            return;
        const double d = perUnit ? other.value : other.value * length;
        value = computed - d < 0 ? 0 : computed - d;
    }
    bool Equals(const VokEstVal& other) const
    {
        return computed == other.computed && value == other.value && locked == other.locked;
    }

    double computed;
    double value;
    int32_t locked;
};

#endif
