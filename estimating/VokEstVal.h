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
    bool Equals(const VokEstVal& other) const
    {
        return computed == other.computed && value == other.value && locked == other.locked;
    }

    double computed;
    double value;
    int32_t locked;
};

#endif
