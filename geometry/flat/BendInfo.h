// BendInfo: one entry of a flat part's bend list (a bend, or an entry of the
// second kind) with its angle, count, length and position.
#ifndef VOK_GEOMETRY_FLAT_BENDINFO_H
#define VOK_GEOMETRY_FLAT_BENDINFO_H

#include <cstdint>

#include "persist/Storable.h"

class BendInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 30070198;
    enum { KindBend = 1, KindSecond = 2 };

    BendInfo(int kind, double length, double angle, int count, double position);
    ~BendInfo() override;
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    static Storable* Create();

    BendInfo* Clone() const;
    // Angle negated; a bend's length too.
    void Negate();
    // Every field equal, doubles exactly.
    bool Equals(const BendInfo& other) const;

    int32_t kind;
    double angle;
    int32_t count;
    double length;
    double position;
};

#endif
