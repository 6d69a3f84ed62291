// FallData: the fall of a design-line section, as a gradient, a ratio of
// 1 in N or an angle below the horizontal.
#ifndef VOK_DESIGN_FALLDATA_H
#define VOK_DESIGN_FALLDATA_H

#include <cstdint>

#include "persist/Storable.h"

class FallData : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 26100701;

    // Kinds; any other value means no fall.
    static constexpr int32_t KindGradient = 1;
    static constexpr int32_t KindRatio = 2;
    static constexpr int32_t KindAngle = 3;

    FallData() = default;
    FallData(int32_t kind, double value) : Kind(kind), Value(value) {}
    FallData(const FallData& other) : Storable(other), Kind(other.Kind), Value(other.Value) {}
    FallData& operator=(const FallData&) = delete;
    ~FallData() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void Assign(const FallData& other)
    {
        Kind = other.Kind;
        Value = other.Value;
    }
    FallData* Clone() const;
    double GetKindAndValue(int32_t& kind) const
    {
        kind = Kind;
        return Value;
    }
    // Drop per unit of horizontal run; a ratio of 1 in (nearly) 0 gives the
    // largest gradient of its sign.
    double GetGradient() const;

    int32_t Kind = 0;
    double Value = 0;
};

#endif
